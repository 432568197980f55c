#include "health/checkup_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cohort/school/school_details.h"
#include "cohort/text/codec.h"

namespace health {
namespace {

using cohort::cp932;
using cohort::t_sika;
using cohort::t_sokutei;
using values = std::vector<std::pair<const char*, const char*>>;  // field name, UTF-8

cohort::roster_row student(const char* birth = "2010/05/01", const char* status = "在学", const char* sex = "女") {
  cohort::roster_row roster;
  roster[cohort::student_id] = "1";
  roster[cohort::status] = cp932(status);
  roster[cohort::sex] = cp932(sex);
  roster[cohort::birth_date] = cp932(birth);
  return roster;
}

template <class Record>
Record record_of(const values& set, const char* date = "2026/05/12") {
  Record record{Record::defaults()};
  record.field[cohort::field_index<Record>("check_date")] = date;
  for (const auto& [name, value] : set) record.field[cohort::field_index<Record>(name)] = cp932(value);
  return record;
}

general_year general(const values& set, int school_year = 1, const checkup_plan& plan = default_plan(school_kind::high_part_time),
                     const cohort::roster_row& roster = student()) {
  return read_general_year(roster, record_of<t_sokutei>(set), {}, school_year, 2026, plan);
}

// The rules' plan for each kind of school, item by item and year by year.
TEST(CheckupPlan, DefaultsOfTheRulesForEachKind) {
  using item = checkup_item;
  struct expected_years {
    school_kind kind;
    item what;
    std::array<bool, 4> years;
  };
  const expected_years cases[] = {
      {school_kind::high_full_time, item::ecg, {true, false, false, false}},
      {school_kind::high_full_time, item::tuberculosis, {true, false, false, false}},
      {school_kind::high_part_time, item::tuberculosis, {true, false, false, false}},
      {school_kind::junior_high, item::ecg, {true, false, false, false}},
      {school_kind::junior_high, item::tuberculosis, {true, true, true, true}},
      {school_kind::elementary, item::tuberculosis, {true, true, true, true}},
      {school_kind::elementary, item::ecg, {true, false, false, false}},
  };
  for (const auto& c : cases)
    for (int year = 1; year <= 4; ++year)
      EXPECT_EQ(default_plan(c.kind).examines(c.what, year), c.years[year - 1])
          << school_kind_label(c.kind) << " " << static_cast<int>(c.what) << " " << year;
  for (const school_kind kind : school_kinds)
    for (int year = 1; year <= 4; ++year) {
      const checkup_plan plan = default_plan(kind);
      EXPECT_FALSE(plan.examines(item::sitting_height, year));
      EXPECT_FALSE(plan.examines(item::parasite, year));
      for (const item every : {item::body, item::vision, item::hearing, item::urine, item::spine, item::dental})
        EXPECT_TRUE(plan.examines(every, year)) << school_kind_label(kind) << year;
      EXPECT_TRUE(plan.examines(item::none, year));
    }
}

// The fields an entry screen greys: those of the items the plan leaves out
// that school year; the check date never; nothing outside school years 1 to 4.
TEST(CheckupPlan, UnexaminedFieldsOfAYear) {
  const checkup_plan high = default_plan(school_kind::high_part_time);
  auto greyed = [](const auto& unexamined, auto fields) {
    std::vector<std::string> names;
    for (std::size_t f = 0; f < unexamined.size(); ++f)
      if (unexamined[f]) names.push_back(fields[f].name);
    return names;
  };
  using names = std::vector<std::string>;
  EXPECT_EQ(greyed(unexamined_fields<t_sokutei>(high, 1), t_sokutei::fields()),
            (names{"sitting_height", "parasite_test"}));
  EXPECT_EQ(greyed(unexamined_fields<t_sokutei>(high, 2), t_sokutei::fields()),
            (names{"sitting_height", "tuberculosis", "ecg", "parasite_test"}));
  for (const int outside : {0, 5, -1}) EXPECT_EQ(greyed(unexamined_fields<t_sokutei>(high, outside), t_sokutei::fields()), names{});

  checkup_plan no_dental_in_year_3 = high;
  no_dental_in_year_3.set(checkup_item::dental, 3, false);
  EXPECT_EQ(greyed(unexamined_fields<t_sika>(no_dental_in_year_3, 2), t_sika::fields()), names{});
  const auto dental = unexamined_fields<t_sika>(no_dental_in_year_3, 3);
  EXPECT_FALSE(dental[cohort::field_no<t_sika>("check_date")]);
  EXPECT_EQ(std::count(dental.begin(), dental.end(), true), t_sika::field_count - 1);
}

TEST(SchoolSettings, KeptInTheDetailsAndDefaultsWhereMissingOrUnread) {
  EXPECT_EQ(settings_of({}), school_settings{});
  school_settings changed;
  changed.kind = school_kind::junior_high;
  changed.plan = default_plan(school_kind::junior_high);
  changed.plan.set(checkup_item::hearing, 2, false);
  changed.referrals.naked_from = vision_band::c;
  changed.referrals.urine_from = 1;
  changed.referrals.sends[static_cast<int>(department::skin)] = false;
  cohort::school_details details;
  details.settings = {{"fax", "000"}};
  put_settings(details, changed);
  put_settings(details, changed);  // in place of the settings held, not beside them
  EXPECT_EQ(settings_of(details), changed);
  EXPECT_EQ(details.settings.front(), (std::pair<std::string, std::string>{"fax", "000"}));
  EXPECT_EQ(std::count_if(details.settings.begin(), details.settings.end(),
                          [](const auto& s) { return s.first == "school_kind"; }),
            1);

  cohort::school_details garbled;
  garbled.settings = {{"school_kind", "大学"}, {"plan.ecg", "11"}, {"plan.ecg", "1x11"}, {"referral.eye", "yes"},
                      {"referral.eye.naked", "E"}, {"referral.urine", "+"}};
  EXPECT_EQ(settings_of(garbled), school_settings{});
  // The kind's defaults first, then the items the school changed.
  garbled.settings = {{"plan.ecg", "0101"}, {"school_kind", "中学校"}};
  const school_settings read = settings_of(garbled);
  EXPECT_EQ(read.kind, school_kind::junior_high);
  EXPECT_TRUE(read.plan.examines(checkup_item::ecg, 2));
  EXPECT_FALSE(read.plan.examines(checkup_item::ecg, 1));
  EXPECT_TRUE(read.plan.examines(checkup_item::tuberculosis, 4));
  // Six school years do not fit the files: 小学校 is not a kind the program keeps.
  garbled.settings = {{"school_kind", "小学校"}};
  EXPECT_EQ(settings_of(garbled), school_settings{});
}

TEST(SchoolSettings, TheKindDecidesTheSchoolYears) {
  const struct {
    const char* kind;
    const char* three_year_course;
    int school_years;
  } cases[] = {
      {nullptr, nullptr, 4},           {"高等学校（定時制）", nullptr, 4}, {"高等学校（定時制）", "1", 3},
      {"高等学校（全日制）", nullptr, 3}, {"中学校", "0", 3},              {"中学校", "1", 3},
      {"小学校", nullptr, 4},          {"大学", "1", 3},
  };
  for (const auto& c : cases) {
    cohort::school_details details;
    if (c.kind) details.settings.emplace_back("school_kind", c.kind);
    if (c.three_year_course) details.settings.emplace_back("three_year_course", c.three_year_course);
    const school_settings read = settings_of(details);
    EXPECT_EQ(read.school_years(), c.school_years) << (c.kind ? c.kind : "-") << (c.three_year_course ? c.three_year_course : "-");
    EXPECT_EQ(cohort::school_years_of(details), c.school_years);
    // What is read is written back the same.
    cohort::school_details written;
    put_settings(written, read);
    EXPECT_EQ(settings_of(written), read);
  }
}

TEST(CheckupYear, EnrolledExaminedAndItemsByThePlan) {
  const general_year first = general({{"ecg", "要精検"}}, 1);
  EXPECT_TRUE(first.enrolled);
  EXPECT_TRUE(first.examined);
  EXPECT_TRUE(first.examines(checkup_item::ecg));
  ASSERT_NE(first.finding(cohort::field_no<t_sokutei>("ecg")), nullptr);
  EXPECT_TRUE(first.finding(cohort::field_no<t_sokutei>("ecg"))->is_finding);

  const general_year second = general({{"ecg", "要精検"}}, 2);
  EXPECT_FALSE(second.examines(checkup_item::ecg));
  EXPECT_EQ(second.finding(cohort::field_no<t_sokutei>("ecg")), nullptr);
  EXPECT_EQ(second.finding(cohort::field_no<t_sokutei>("parasite_test")), nullptr);

  const general_year left = general({}, 1, default_plan(school_kind::high_part_time), student("2010/05/01", "退学"));
  EXPECT_FALSE(left.enrolled);
  EXPECT_FALSE(general({}, 1, default_plan(school_kind::high_part_time), student("2010/05/01", "転出 2026/06/01")).enrolled);
  cohort::roster_row no_id = student();
  no_id[cohort::student_id].clear();
  EXPECT_FALSE(general({}, 1, default_plan(school_kind::high_part_time), no_id).enrolled);
  EXPECT_TRUE(general({}, 1, default_plan(school_kind::high_part_time), student("2010/05/01", "転入")).enrolled);

  const general_year unexamined = read_general_year(student(), record_of<t_sokutei>({{"ecg", "要精検"}}, ""), {}, 1, 2026,
                                                    default_plan(school_kind::high_part_time));
  EXPECT_FALSE(unexamined.examined);
  EXPECT_FALSE(unexamined.examines(checkup_item::body));
  EXPECT_TRUE(unexamined.findings.empty());
  EXPECT_EQ(unexamined.problems, std::vector<std::string>{"この年度の記録がありません"});
}

// Findings carry their printed label and whether the value is one.
TEST(CheckupYear, FindingsWithTheirPrintedLabels) {
  const general_year year = general({{"spine_chest", "側わん症"}, {"eye_disease", ""}, {"other_disease", "なし"},
                                     {"urine_protein", "＋"}, {"nutrition", "普通"}});
  const auto finding = [&](const char* name) { return year.finding(cohort::field_index<t_sokutei>(name)); };
  EXPECT_STREQ(finding("spine_chest")->label(), "脊柱・胸郭・四肢");
  EXPECT_EQ(finding("spine_chest")->value, "側わん症");
  EXPECT_TRUE(finding("spine_chest")->is_finding);
  EXPECT_FALSE(finding("eye_disease")->is_finding);  // left empty
  EXPECT_FALSE(finding("other_disease")->is_finding);
  EXPECT_FALSE(finding("nutrition")->is_finding);
  EXPECT_STREQ(finding("urine_protein")->label(), "尿蛋白");
  EXPECT_TRUE(finding("urine_protein")->is_finding);
  EXPECT_EQ(finding("height"), nullptr);  // a measure, not a finding
}

// BMI is computed from the height and weight read, never taken from the
// typed BMI, which may belong to values recorded earlier.
TEST(CheckupYear, BmiFromHeightAndWeightInEveryForm) {
  struct bmi_case {
    const char *height, *weight, *typed;
    std::optional<double> bmi;  // to one decimal
  };
  const bmi_case cases[] = {
      {"157.2", "48.1", "24.0", 19.5},  // stale typed BMI
      {"157", "48", "", 19.5},
      {"157.0", "48.0", "19", 19.5},
      {"160", "48.3", "", 18.9},  // 18.86, rounded
      {"", "48.1", "24.0", std::nullopt},
      {"157.2", "abc", "24.0", std::nullopt},
      {"0", "48.1", "24.0", std::nullopt},
      {"-157.2", "48.1", "24.0", std::nullopt},
      {"157,2", "48.1", "24.0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " / " + c.weight);
    const general_year year = general({{"height", c.height}, {"weight", c.weight}, {"bmi", c.typed}});
    EXPECT_EQ(year.bmi, c.bmi);
  }
  EXPECT_NE(general({{"height", "157.2"}, {"weight", "48.1"}, {"bmi", "24.0"}}).bmi, 24.0);
  // Measures the plan leaves out are not read.
  checkup_plan no_body = default_plan(school_kind::high_part_time);
  no_body.set(checkup_item::body, 1, false);
  const general_year unmeasured = general({{"height", "157.2"}, {"weight", "48.1"}}, 1, no_body);
  EXPECT_FALSE(unmeasured.height || unmeasured.weight || unmeasured.bmi || unmeasured.obesity_degree);
  EXPECT_TRUE(unmeasured.problems.empty());
}

TEST(CheckupYear, ObesityWithTheOldestStandardIsMarked) {
  // 17 and 18 on April 1, 2026.
  const general_year seventeen = general({{"height", "160.0"}, {"weight", "55.0"}}, 1,
                                         default_plan(school_kind::high_part_time), student("2008/05/01"));
  const general_year eighteen = general({{"height", "160.0"}, {"weight", "55.0"}}, 1,
                                        default_plan(school_kind::high_part_time), student("2008/04/01"));
  EXPECT_EQ(seventeen.age, 17);
  EXPECT_EQ(eighteen.age, 18);
  EXPECT_FALSE(seventeen.obesity_with_oldest_standard);
  EXPECT_TRUE(eighteen.obesity_with_oldest_standard);
  EXPECT_EQ(seventeen.obesity_degree, eighteen.obesity_degree);
}

TEST(CheckupYear, WorseEyeAndEarAndWhatWasNotRead) {
  const general_year year = general({{"vision_right", "B"}, {"vision_left", "D"}, {"corrected_vision_right", "A"},
                                     {"hearing_right", "難聴"}, {"hearing_left", "異常なし"}, {"weight", "x"}},
                                    1, default_plan(school_kind::high_part_time), student("", "在学", "?"));
  EXPECT_EQ(year.worse_naked, vision_band::d);
  EXPECT_EQ(year.worse_corrected, vision_band::a);
  EXPECT_EQ(year.corrected[1], std::nullopt);
  EXPECT_EQ(year.worse_hearing, 2);
  EXPECT_EQ(year.hearing[1], 0);
  // The cards print what was typed or picked, as it is.
  EXPECT_EQ(year.text_of(cohort::field_no<t_sokutei>("weight")), "x");
  EXPECT_EQ(year.text_of(cohort::field_no<t_sokutei>("hearing_right")), "難聴");
  EXPECT_EQ(year.problems, (std::vector<std::string>{"性別「?」が男・女ではありません", "生年月日がありません",
                                                      "身長がありません", "体重「x」が数値として読めません"}));
}

// A stored value its fixed list lacks ("a" typed before the lists folded)
// is a problem of its item, named with the field; free-text findings are not.
TEST(CheckupYear, ValuesOffTheirListAreProblemsNotDroppedSilently) {
  const general_year year = general({{"height", "150"}, {"weight", "40"}, {"vision_right", "a"}, {"vision_left", "B"},
                                     {"urine_sugar", "+"}, {"eye_disease", "ものもらい"}});
  EXPECT_EQ(year.worse_naked, vision_band::b);
  EXPECT_EQ(year.problems, (std::vector<std::string>{"視力（右）裸眼「a」はA・B・C・Dのどれでもありません",
                                                      "尿糖「+」は－・±・＋・＋＋のどれでもありません"}));
  EXPECT_TRUE(year.item_problems[static_cast<int>(checkup_item::vision)]);
  EXPECT_TRUE(year.item_problems[static_cast<int>(checkup_item::urine)]);
  EXPECT_FALSE(year.item_problems[static_cast<int>(checkup_item::eye)]);
  // Off its list a urine value is no level; the cards still show it.
  EXPECT_EQ(year.urine, (std::array<std::optional<int>, 3>{0, std::nullopt, 0}));
  EXPECT_EQ(year.text_of(cohort::field_no<t_sokutei>("urine_sugar")), "+");
  EXPECT_EQ(general({{"urine_protein", "＋＋"}, {"urine_occult_blood", "±"}}).urine,
            (std::array<std::optional<int>, 3>{3, 0, 1}));
  // An item the plan does not examine that year is not read at all.
  checkup_plan no_urine = default_plan(school_kind::high_part_time);
  no_urine.set(checkup_item::urine, 1, false);
  const general_year unplanned = general({{"height", "150"}, {"weight", "40"}, {"urine_sugar", "+"}}, 1, no_urine);
  EXPECT_TRUE(unplanned.problems.empty());
  // The value is still off its list, and a card that shows the field says so.
  EXPECT_EQ(unplanned.off_list, std::vector<std::string>{"尿糖「+」は－・±・＋・＋＋のどれでもありません"});
}

TEST(DentalYear, CountsScoresAndMarks) {
  const auto dental = [](const values& set, int school_year = 1) {
    return read_dental_year(student(), record_of<t_sika>(set), {}, school_year, 2026, default_plan(school_kind::high_part_time));
  };
  const dental_year year =
      dental({{"perm_ur_6", "Ｃ"}, {"perm_lr_7", "CO"}, {"perm_untreated", "1"}, {"perm_present", "28"}, {"gingiva", "2"}});
  EXPECT_TRUE(year.counts_read);
  EXPECT_TRUE(year.counts_agree);
  EXPECT_EQ(year.counts.perm_untreated, 1);
  EXPECT_EQ(year.co_teeth, 1);
  EXPECT_EQ(year.decayed, std::vector<int>{cohort::field_no<t_sika>("perm_ur_6")});
  EXPECT_EQ(year.scores[3], 2);
  EXPECT_EQ(year.teeth[cohort::field_no<t_sika>("perm_lr_7") - t_sika::first_tooth], "CO");
  EXPECT_EQ(year.count_texts[4], "1");  // perm_untreated

  const dental_year unread = dental({{"perm_untreated", "x"}, {"plaque", "3"}});
  EXPECT_FALSE(unread.counts_read);
  EXPECT_FALSE(unread.counts_agree);
  EXPECT_EQ(unread.scores[2], std::nullopt);
  EXPECT_EQ(unread.score_texts[2], "3");  // shown as recorded
  EXPECT_EQ(unread.problems, (std::vector<std::string>{"歯垢の状態「3」は0・1・2のどれでもありません",
                                                        "永久歯未処置歯数「x」が0以上の整数として読めません"}));

  // A sound deciduous tooth marked ／ is present.
  const dental_year deciduous = dental({{"deci_ur_e", "／"}, {"deci_present", "1"}});
  EXPECT_TRUE(deciduous.counts_agree);
}

template <class Beside>
Beside beside_of(const values& set) {
  Beside beside;
  for (const auto& [name, value] : set) beside.field[cohort::beside_index<Beside>(name)] = cp932(value);
  return beside;
}

// The record beside is read for what it says; a value out of its field's
// list, or a date that does not read, is told and counts for nothing.
TEST(GeneralYear, ReadsTheRecordBeside) {
  const auto read = [](const values& beside, const checkup_plan& plan = default_plan(school_kind::high_part_time)) {
    const auto record = record_of<t_sokutei>({{"height", "160.0"}, {"weight", "50.0"}});
    return read_general_year(student(), record, beside_of<cohort::general_beside>(beside), 1, 2026, plan);
  };
  const general_year year = read({{"doctor_findings", "心雑音"}, {"tb_life", "B"}, {"tb_medical", "1"}, {"eyewear", "コンタクト"},
                                  {"urine_retest_date", "2026/06/01"}, {"urine_retest_sugar", "＋"}});
  EXPECT_EQ(year.beside_text("doctor_findings"), "心雑音");
  EXPECT_EQ(year.tb_life, 'B');
  EXPECT_EQ(year.tb_medical, 1);
  EXPECT_EQ(year.eyewear, eyewear::contact_lenses);
  EXPECT_TRUE(year.urine_retested);
  EXPECT_EQ(year.urine_retest, (std::array<std::optional<int>, 3>{std::nullopt, 2, std::nullopt}));
  EXPECT_TRUE(year.problems.empty());

  const general_year wrong = read({{"tb_life", "E"}, {"tb_medical", "Ａ"}, {"doctor_date", "5月20日"}, {"urine_retest_protein", "+"}});
  EXPECT_EQ(wrong.tb_life, std::nullopt);
  EXPECT_EQ(wrong.tb_medical, std::nullopt);
  EXPECT_EQ(wrong.urine_retest[0], std::nullopt);
  EXPECT_TRUE(wrong.urine_retested);  // something was written for it
  EXPECT_EQ(wrong.beside_text("tb_life"), "E");
  EXPECT_EQ(wrong.problems, (std::vector<std::string>{"学校医 月日「5月20日」が日付として読めません",
                                                       "結核 指導区分（生活規正）「E」がこの欄の値として読めません",
                                                       "結核 指導区分（医療）「Ａ」がこの欄の値として読めません",
                                                       "尿 再検査 蛋白「+」がこの欄の値として読めません"}));

  // A second test of a year whose plan leaves the urine out is no test.
  checkup_plan no_urine = default_plan(school_kind::high_part_time);
  no_urine.set(checkup_item::urine, 1, false);
  EXPECT_FALSE(read({{"urine_retest_sugar", "＋"}}, no_urine).urine_retested);
}

TEST(DentalYear, ReadsTheDentistsMarks) {
  const dental_year year = read_dental_year(
      student(), record_of<t_sika>({}),
      beside_of<cohort::dental_beside>({{"co_consult", "CO要相談"}, {"g", "G"}, {"go", "go"}, {"dentist_findings", "歯石"}}), 1,
      2026, default_plan(school_kind::high_part_time));
  EXPECT_TRUE(year.co_consult);
  EXPECT_TRUE(year.g);
  EXPECT_FALSE(year.go);
  EXPECT_FALSE(year.orthodontic);
  EXPECT_EQ(year.beside_text("dentist_findings"), "歯石");
  EXPECT_EQ(year.problems, std::vector<std::string>{"GO「go」がこの欄の値として読めません"});
}

}  // namespace
}  // namespace health
