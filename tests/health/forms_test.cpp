#include "health/forms.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cohort/school/school_details.h"
#include "health/body.h"
#include "folder_fixture.h"

namespace health {
namespace {

using cohort::testing::temp_folder;
using folder_testing::fixture_student;
using folder_testing::write_cohort;

// Cohort 令和07年度 (admitted 2025), in school year 2 during academic year 2026.
std::vector<fixture_student> cohort_07() {
  fixture_student taro{"7001", "山田　太郎", "やまだ　たろう", "男", "2012/04/01", {"1-1", "2-1", "", ""}, {}, {}};
  taro.measured[0] = {{"check_date", "2025/04/20"}, {"height", "160.0"}, {"weight", "62.0"},
                      {"vision_right", "C"}, {"corrected_vision_right", "A"}, {"vision_left", "B"},
                      {"ear_disease", "耳垢栓塞"}};
  // School year 2 not examined yet: its defaults must not show as results.
  taro.dental[0] = {{"check_date", "2025/05/10"}, {"perm_ur_6", "Ｃ"}, {"deci_ll_e", "○"}, {"perm_untreated", "1"},
                    {"gingiva", "1"}, {"other_findings", "歯列不正の疑い"}};

  fixture_student hanako{"7002", "佐藤　花子", "さとう　はなこ", "女", "2012/10/05", {"1-2", "2-2", "", ""}, {}, {}};
  hanako.measured[1] = {{"check_date", "2026/04/22"}, {"vision_left", "D"}, {"ecg", "要精検"},
                        {"urine_protein", "±"}, {"spine_chest", "円背"}};
  hanako.dental[1] = {{"check_date", "2026/05/11"}, {"plaque", "2"}};

  fixture_student jiro{"7003", "鈴木　次郎", "すずき　じろう", "男", "2012/07/07", {"1-1", "2-1", "", ""}, {}, {}};
  jiro.measured[1] = {{"check_date", "2026/04/22"}, {"hearing_left", "難聴"}, {"other_skin_disease", "毛髪疾患"}};
  // An unexamined dental year with findings typed in does not count.
  jiro.dental[1] = {{"perm_ur_6", "Ｃ"}};
  return {taro, hanako, jiro};
}

// Cohort 令和08年度, school year 1 in 2026.
std::vector<fixture_student> cohort_08() {
  fixture_student ken{"8001", "高橋　健", "たかはし　けん", "男", "2013/05/05", {"1-1", "", "", ""}, {}, {}};
  ken.measured[0] = {{"check_date", "2026/04/21"}, {"vision_right", "D"}, {"vision_left", "C"}};
  ken.dental[0] = {{"check_date", "2026/05/12"}, {"deci_untreated", "2"}};
  return {ken};
}

class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    write_cohort(folder, "07", cohort_07(), 6);
    write_cohort(folder, "08", cohort_08(), 550);
  }
  temp_folder folder;
};

const card_row& row_of(const general_card& card, const std::string& group, const std::string& label) {
  for (const auto& row : card.rows)
    if (row.group == group && row.label == label) return row;
  throw std::runtime_error("no row " + group + " " + label);
}

TEST_F(Forms, GeneralCardShowsEachSchoolYearAndLeavesUnexaminedYearsBlank) {
  const auto read = read_general_cards(folder.path(), "令和07年度");
  ASSERT_EQ(read.cards.size(), 3u);  // empty rows of the file are no students
  const general_card& card = read.cards[0];
  EXPECT_EQ(card.header.student_id, "7001");
  EXPECT_EQ(card.header.name, "山田　太郎");
  EXPECT_EQ(card.header.kana, "やまだ　たろう");  // from the class lists
  EXPECT_EQ(card.header.birth_date, "2012/04/01");
  EXPECT_EQ(card.header.classes, (std::array<std::string, 4>{"1-1", "2-1", "", ""}));

  using values = std::array<std::string, 4>;
  EXPECT_EQ(row_of(card, "", "年度").values, (values{"令和7年度", "令和8年度", "令和9年度", "令和10年度"}));
  // Born on April 1: that birthday counts as reached.
  EXPECT_EQ(row_of(card, "", "年齢").values, (values{"13歳", "14歳", "15歳", "16歳"}));
  EXPECT_EQ(row_of(card, "", "身長（cm）").values, (values{"160.0", "", "", ""}));
  EXPECT_EQ(row_of(card, "視力", "右　裸眼（矯正）").values, (values{"C（A）", "", "", ""}));
  EXPECT_EQ(row_of(card, "視力", "左　裸眼（矯正）").values, (values{"B", "", "", ""}));
  EXPECT_EQ(row_of(card, "", "耳疾患").values, (values{"耳垢栓塞", "", "", ""}));
  EXPECT_EQ(row_of(card, "", "栄養状態").values, (values{"普通", "", "", ""}));  // a default shown once examined

  const double degree = *obesity_degree(sex::male, 13, 160.0, 62.0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%+.1f", degree);
  const std::string obesity = row_of(card, "", "肥満度（％）").values[0];
  EXPECT_TRUE(obesity.starts_with(expected)) << obesity;
  if (obesity_category_of(degree) != obesity_category::normal) {
    EXPECT_NE(obesity.find(obesity_category_label(obesity_category_of(degree))), std::string::npos);
  }
  EXPECT_EQ(row_of(card, "", "肥満度（％）").values[1], "");

  const card_row& doctor = row_of(card, "学校医", "所見");
  EXPECT_TRUE(doctor.handwritten);
  EXPECT_EQ(doctor.values, values{});
  EXPECT_FALSE(row_of(card, "学校医", "月日").handwritten);
  EXPECT_TRUE(row_of(card, "", "事後措置").handwritten);
  EXPECT_TRUE(row_of(card, "", "備考").handwritten);
}

// What the plan leaves out prints a stroke whatever the file holds; rows of
// items no longer required print only when the plan examines them.
TEST_F(Forms, GeneralCardFollowsTheCheckupPlan) {
  using values = std::array<std::string, 4>;
  const auto hanako = read_general_cards(folder.path(), "令和07年度").cards[1];
  // 心電図 and 結核 are first-year tests in a high school: 要精検 of year 2 is not shown.
  EXPECT_EQ(row_of(hanako, "心臓", "臨床医学的検査（心電図等）").values, (values{"", "／", "", ""}));
  EXPECT_EQ(row_of(hanako, "結核", "疾病及び異常").values, (values{"", "／", "", ""}));
  EXPECT_EQ(row_of(hanako, "", "脊柱・胸郭・四肢").values, (values{"", "円背", "", ""}));
  EXPECT_THROW(row_of(hanako, "", "座高（cm）"), std::runtime_error);
  EXPECT_THROW(row_of(hanako, "", "寄生虫卵"), std::runtime_error);

  school_settings settings;
  settings.plan.set(checkup_item::sitting_height, 2, true);
  settings.plan.set(checkup_item::ecg, 2, true);
  cohort::school_details details;
  put_settings(details, settings);
  cohort::write_school_details(folder.path(), details);
  const auto planned = read_general_cards(folder.path(), "令和07年度").cards[1];
  EXPECT_EQ(row_of(planned, "心臓", "臨床医学的検査（心電図等）").values, (values{"", "要精検", "", ""}));
  EXPECT_EQ(row_of(planned, "", "座高（cm）").values, (values{"", "", "", ""}));  // examined, nothing typed
  EXPECT_THROW(row_of(planned, "", "寄生虫卵"), std::runtime_error);
}

// A notice may be dated on its checkup's day, never before: the refusal
// names each student and department whose checkup is later.
TEST_F(Forms, ANoticeDatedBeforeItsCheckupIsRefusedNamingTheStudents) {
  const std::set<department> all(std::begin(all_departments), std::end(all_departments));
  const auto pages = read_notices(folder.path(), 2026, all, {"", "8001"}).pages;  // eye 2026/04/21, dental 2026/05/12
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].number, 1);  // the first line of class 1-1
  const std::string dental = "1-1　高橋　健（歯科）：検査日 2026/05/12";
  const struct {
    int month, day;
    std::vector<std::string> lines;
  } cases[] = {
      {4, 20, {"お知らせの日付 2026/04/20 が次の検査日より前なので、印刷しません。日付を直してください：",
               "1-1　高橋　健（眼科）：検査日 2026/04/21", dental}},
      {4, 21, {"お知らせの日付 2026/04/21 が次の検査日より前なので、印刷しません。日付を直してください：", dental}},
      {5, 12, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(early_notice_refusal(dated_pages(pages), 2026, c.month, c.day), c.lines) << c.month << "/" << c.day;
}

// A sitting height in the file was measured: it is printed, even in a year
// the plan leaves it out, and the row comes back for it.
TEST_F(Forms, AStoredSittingHeightIsPrinted) {
  auto students = cohort_07();
  students[1].measured[1]["sitting_height"] = "84.2";
  write_cohort(folder, "07", students, 6);
  const auto card = read_general_cards(folder.path(), "令和07年度").cards[1];
  EXPECT_EQ(row_of(card, "", "座高（cm）").values, (std::array<std::string, 4>{"", "84.2", "", ""}));
}

// A value no item of its list, which the card cannot print, is named with
// the student, the school year and the field; values on their lists are not.
TEST_F(Forms, CardsNameTheValuesTheyCannotPrint) {
  EXPECT_TRUE(read_general_cards(folder.path(), "令和07年度").problems.empty());
  EXPECT_TRUE(read_dental_cards(folder.path(), "令和07年度").problems.empty());
  auto students = cohort_07();
  students[0].measured[0]["vision_left"] = "b";
  students[1].measured[1]["hearing_right"] = "ふつう";
  students[2].dental[1]["gingiva"] = "3";
  write_cohort(folder, "07", students, 6);
  EXPECT_EQ(read_general_cards(folder.path(), "令和07年度").problems,
            (std::vector<std::string>{"7001 山田　太郎 1年：視力（左）裸眼「b」はA・B・C・Dのどれでもありません",
                                      "7002 佐藤　花子 2年：聴力（右）「ふつう」は異常なし・異常あり・難聴のどれでもありません"}));
  EXPECT_EQ(read_dental_cards(folder.path(), "令和07年度").problems,
            (std::vector<std::string>{"7003 鈴木　次郎 2年：歯肉の状態「3」は0・1・2のどれでもありません"}));
  // A class's cards name that class's students only.
  EXPECT_EQ(read_general_cards(folder.path(), "令和07年度", {"2-2", ""}).problems.size(), 1u);
}

std::vector<std::string> labels_of(const general_card& card) {
  std::vector<std::string> labels;
  for (const auto& row : card.rows) labels.push_back(row.group.empty() ? row.label : row.group + "/" + row.label);
  return labels;
}

// A notice reporting a second urine test is of that test's day: it may not
// be dated before it, and its 21 days count from it. Another department's
// notice of the same record keeps the record's check date.
TEST_F(Forms, ANoticeOfTheSecondUrineTestIsOfThatTestsDay) {
  auto students = cohort_07();
  students[1].measured[1]["heart_disease"] = "心臓肥大";  // 内科 with or without the second test
  write_cohort(folder, "07", students, 6);
  const auto retest = [&](const char* date, const char* protein) {
    cohort::general_beside b;
    b.field[cohort::beside_index<cohort::general_beside>("urine_retest_date")] = date;
    b.field[cohort::beside_index<cohort::general_beside>("urine_retest_protein")] = cohort::cp932(protein);
    cohort::write_beside<cohort::general_beside>(folder.path(), "07", {{"7002", 2, b}});
  };
  const std::set<department> two = {department::internal, department::orthopedic};
  const auto dates = [&] {
    std::vector<std::string> found;
    for (const auto& page : read_notices(folder.path(), 2026, two, {"", "7002"}).pages)
      found.push_back(std::string(department_name(page.about.to)) + " " + page.check_date);
    return found;
  };
  // Checked on 2026/04/22 (ECG 要精検 and the heart: 内科; spine: 整形外科).
  EXPECT_EQ(dates(), (std::vector<std::string>{"内科 2026/04/22", "整形外科 2026/04/22"}));
  retest("2026/06/10", "＋");
  EXPECT_EQ(dates(), (std::vector<std::string>{"内科 2026/06/10", "整形外科 2026/04/22"}));
  const auto pages = dated_pages(read_notices(folder.path(), 2026, two, {"", "7002"}).pages);
  EXPECT_EQ(early_notice_refusal(pages, 2026, 6, 9),
            (std::vector<std::string>{"お知らせの日付 2026/06/09 が次の検査日より前なので、印刷しません。日付を直してください：",
                                      "2-2　佐藤　花子（内科）：検査日 2026/06/10"}));
  EXPECT_TRUE(early_notice_refusal(pages, 2026, 6, 10).empty());
  // On 2026/07/01, 21 days after the second test: only 整形外科's is late.
  const auto late = late_notice_warnings(pages, 2026, 7, 1);
  EXPECT_EQ(std::vector<std::string>(late.begin() + std::min<std::ptrdiff_t>(1, late.size()), late.end()),
            std::vector<std::string>{"2-2　佐藤　花子（整形外科）：検査日 2026/04/22から70日"});
  // A negative second test reports nothing of its own.
  retest("2026/06/10", "－");
  EXPECT_EQ(dates(), (std::vector<std::string>{"内科 2026/04/22", "整形外科 2026/04/22"}));
}

// The model form's rows in its order; the detailed layout adds the survey's
// split rows, BMI and 肥満度 between them. A 再検査 row only when a second
// urine test was recorded.
TEST_F(Forms, CardRowsInTheFormsOrderAndNames) {
  const auto by_form = read_general_cards(folder.path(), "令和07年度", {}, card_layout::by_form).cards[0];
  EXPECT_EQ(labels_of(by_form),
            (std::vector<std::string>{"年度", "年齢", "検査日", "身長（cm）", "体重（kg）", "栄養状態", "脊柱・胸郭・四肢",
                                      "視力/右　裸眼（矯正）", "視力/左　裸眼（矯正）", "眼の疾病及び異常", "聴力/右", "聴力/左",
                                      "耳鼻咽頭疾患", "皮膚疾患", "結核/疾病及び異常", "結核/指導区分",
                                      "心臓/臨床医学的検査（心電図等）", "心臓/疾病及び異常", "尿/蛋白", "尿/糖", "尿/潜血",
                                      "その他の疾病及び異常", "学校医/所見", "学校医/月日", "事後措置", "備考"}));
  const auto detailed = labels_of(read_general_cards(folder.path(), "令和07年度").cards[0]);
  const auto at = [&](const std::string& label) { return std::find(detailed.begin(), detailed.end(), label) - detailed.begin(); };
  for (const char* split : {"BMI", "肥満度（％）", "耳疾患", "アトピー性皮膚炎", "その他の皮膚疾患", "貧血検査", "ぜん息"})
    EXPECT_LT(at(split), static_cast<long>(detailed.size())) << split;
  EXPECT_LT(at("結核/指導区分"), at("心臓/臨床医学的検査（心電図等）"));
  EXPECT_LT(at("心臓/臨床医学的検査（心電図等）"), at("心臓/疾病及び異常"));
  EXPECT_LT(at("心臓/疾病及び異常"), at("尿/蛋白"));
  EXPECT_EQ(at("尿/再検査"), static_cast<long>(detailed.size()));
}

// The form's joined rows gather the findings of their fields.
TEST_F(Forms, FormLayoutJoinsTheSplitRows) {
  auto students = cohort_07();
  students[2].measured[1]["atopic_dermatitis"] = "あり";
  write_cohort(folder, "07", students, 6);
  const auto cards = read_general_cards(folder.path(), "令和07年度", {}, card_layout::by_form).cards;
  using values = std::array<std::string, 4>;
  EXPECT_EQ(row_of(cards[0], "", "耳鼻咽頭疾患").values, (values{"耳垢栓塞", "", "", ""}));
  EXPECT_EQ(row_of(cards[2], "", "皮膚疾患").values, (values{"", "アトピー性皮膚炎（あり）、毛髪疾患", "", ""}));
  EXPECT_EQ(row_of(cards[1], "", "皮膚疾患").values, (values{"", "なし", "", ""}));
  EXPECT_EQ(row_of(cards[1], "", "その他の疾病及び異常").values, (values{"", "異常なし", "", ""}));
}

// What the record beside holds reaches its rows and its band, whatever the
// year's check date; the header carries each year's 出席番号.
TEST_F(Forms, CardsPrintTheRecordBeside) {
  using cohort::cp932;
  const auto general = [](std::initializer_list<std::pair<const char*, const char*>> values) {
    cohort::general_beside b;
    for (const auto& [name, value] : values) b.field[cohort::beside_index<cohort::general_beside>(name)] = cp932(value);
    return b;
  };
  cohort::write_beside<cohort::general_beside>(
      folder.path(), "07",
      {{"7002", 2, general({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/05/20"}, {"aftercare", "専門医受診"},
                            {"remarks", "運動制限なし"}, {"tb_life", "C"}, {"tb_medical", "2"},
                            {"urine_retest_date", "2026/06/10"}, {"urine_retest_protein", "＋"}})},
       {"7002", 3, general({{"remarks", "来年度"}})},
       {"7001", 1, general({{"tb_life", "D"}, {"tb_medical", "3"}})}});
  cohort::dental_beside teeth;
  teeth.field[cohort::beside_index<cohort::dental_beside>("co_consult")] = cp932("CO要相談");
  teeth.field[cohort::beside_index<cohort::dental_beside>("dentist_findings")] = cp932("歯石");
  teeth.field[cohort::beside_index<cohort::dental_beside>("dentist_date")] = "2026/05/11";
  teeth.field[cohort::beside_index<cohort::dental_beside>("aftercare")] = cp932("歯みがき指導");
  cohort::write_beside<cohort::dental_beside>(folder.path(), "07", {{"7002", 2, teeth}});

  const auto card = read_general_cards(folder.path(), "令和07年度").cards[1];
  using values = std::array<std::string, 4>;
  EXPECT_EQ(row_of(card, "学校医", "所見").values, (values{"", "心雑音", "", ""}));
  EXPECT_EQ(row_of(card, "学校医", "月日").values, (values{"", "2026/05/20", "", ""}));
  EXPECT_EQ(row_of(card, "", "事後措置").values, (values{"", "専門医受診", "", ""}));
  EXPECT_EQ(row_of(card, "", "備考").values, (values{"", "運動制限なし", "来年度", ""}));
  // 結核 is a first-year item of a high school, yet the guidance the doctor
  // gave in year 2 is printed, as the doctor's other rows are.
  EXPECT_EQ(row_of(card, "結核", "指導区分").values, (values{"", "C2", "", ""}));
  EXPECT_EQ(row_of(card, "結核", "疾病及び異常").values, (values{"", "／", "", ""}));
  EXPECT_EQ(row_of(read_general_cards(folder.path(), "令和07年度").cards[0], "結核", "指導区分").values,
            (values{"D3", "", "", ""}));
  EXPECT_EQ(row_of(card, "尿", "再検査").values, (values{"", "蛋白＋（2026/06/10）", "", ""}));
  EXPECT_EQ(card.header.class_text(2), "2-2　1番");

  const auto band = read_dental_cards(folder.path(), "令和07年度").cards[1].bands[1];
  EXPECT_EQ(band.dentist_findings, "CO要相談　歯石");
  EXPECT_EQ(band.dentist_date, "2026/05/11");
  EXPECT_EQ(band.aftercare, "歯みがき指導");
}

// BMI and 肥満度 come from height and weight, never from the typed BMI; an
// 18-year-old's 肥満度 is marked as computed with the 17-year-old standard.
TEST(Cards, BmiFromHeightAndWeightAndTheOldestStandardMarked) {
  using cohort::t_sokutei;
  cohort::cohort_row<t_sokutei> row;
  row.roster[cohort::student_id] = "1";
  row.roster[cohort::sex] = cohort::cp932("男");
  row.roster[cohort::birth_date] = "2008/03/01";  // 18 on 2026/04/01
  for (auto& year : row.years) year.field = t_sokutei::defaults();
  auto& first = row.years[0].field;
  first[cohort::field_index<t_sokutei>("check_date")] = "2026/04/20";
  first[cohort::field_index<t_sokutei>("height")] = "157.2";
  first[cohort::field_index<t_sokutei>("weight")] = "48.1";
  first[cohort::field_index<t_sokutei>("bmi")] = "24.0";  // stale: left from other values
  const auto card = general_card_of(row, 2026, {}, default_plan(school_kind::high_part_time));
  const std::string bmi = row_of(card, "", "BMI").values[0];
  EXPECT_TRUE(bmi.starts_with("19.")) << bmi;
  EXPECT_TRUE(row_of(card, "", "肥満度（％）").values[0].ends_with(oldest_standard_mark));
  ASSERT_EQ(card.notes.size(), 1u);
  EXPECT_TRUE(card.notes[0].starts_with(oldest_standard_mark));
}

TEST_F(Forms, CardsForAClassOrOneStudentInFileOrder) {
  const auto ids = [](const general_cards& read) {
    std::vector<std::string> result;
    for (const auto& card : read.cards) result.push_back(card.header.student_id);
    return result;
  };
  EXPECT_EQ(ids(read_general_cards(folder.path(), "令和07年度", {"2-1", ""})), (std::vector<std::string>{"7001", "7003"}));
  EXPECT_EQ(ids(read_general_cards(folder.path(), "令和07年度", {"1-2", ""})), (std::vector<std::string>{"7002"}));
  EXPECT_EQ(ids(read_general_cards(folder.path(), "令和07年度", {"", "7003"})), (std::vector<std::string>{"7003"}));
  EXPECT_TRUE(read_general_cards(folder.path(), "令和07年度", {"X-1", ""}).cards.empty());
  EXPECT_EQ(read_general_cards(folder.path(), "令和08年度").cards.size(), 1u);  // 550 lines, one student

  // A file not made yet is named, not told as a message of its own.
  const auto missing = read_general_cards(folder.path(), "令和05年度");
  EXPECT_TRUE(missing.cards.empty());
  EXPECT_TRUE(missing.messages.empty());
  EXPECT_EQ(missing.missing_files, std::vector<std::string>{"身体05.CSV"});
  EXPECT_EQ(read_dental_cards(folder.path(), "令和05年度").missing_files, std::vector<std::string>{"歯科05.CSV"});
}

TEST_F(Forms, DentalCardKeepsChartOrderAndCounts) {
  const auto read = read_dental_cards(folder.path(), "令和07年度");
  ASSERT_EQ(read.cards.size(), 3u);
  const dental_band& first = read.cards[0].bands[0];
  EXPECT_EQ(first.academic_year, "令和7年度");
  EXPECT_EQ(first.check_date, "2025/05/10");
  EXPECT_EQ(first.teeth[0], "");    // upper right 8
  EXPECT_EQ(first.teeth[1], "／");  // upper right 7
  EXPECT_EQ(first.teeth[2], "Ｃ");  // upper right 6
  EXPECT_EQ(first.teeth[35], "○");  // deciduous lower left E, the last of its row
  EXPECT_EQ(first.scores, (std::array<std::string, 4>{"0", "0", "0", "1"}));  // 歯列・咬合, 顎関節, 歯垢, 歯肉
  EXPECT_EQ(first.counts, (std::array<std::string, 7>{"0", "0", "0", "28", "1", "0", "0"}));
  EXPECT_EQ(first.other_findings, "歯列不正の疑い");
  const dental_band& unexamined = read.cards[0].bands[1];
  EXPECT_EQ(unexamined.academic_year, "令和8年度");
  EXPECT_EQ(unexamined.age, "14歳");
  EXPECT_EQ(unexamined.teeth[1], "");
  EXPECT_EQ(unexamined.counts[3], "");
}

TEST_F(Forms, NoticesOfAnAcademicYearOnePerStudentAndDepartment) {
  const std::set<department> all(std::begin(all_departments), std::end(all_departments));
  const auto read = read_notices(folder.path(), 2026, all);
  struct page {
    int school_year;
    std::string class_name, id;
    department to;
    bool operator==(const page&) const = default;
  };
  std::vector<page> pages;
  for (const auto& n : read.pages) pages.push_back({n.school_year, n.class_name, n.student_id, n.about.to});
  using d = department;
  // School year 1 (令和08) first; in school year 2, class 2-1 before 2-2.
  // 7001's findings are of last year; 7003's dental year was not examined.
  const std::vector<page> expected = {
      {1, "1-1", "8001", d::eye},         {1, "1-1", "8001", d::dental},
      {2, "2-1", "7003", d::ear_nose_throat}, {2, "2-1", "7003", d::skin},
      {2, "2-2", "7002", d::eye},         {2, "2-2", "7002", d::orthopedic},
      {2, "2-2", "7002", d::dental},
  };
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(read.pages[0].name, "高橋　健");
  EXPECT_EQ(read.pages[0].about.findings, (std::vector<std::string>{"視力（右）：裸眼 D", "視力（左）：裸眼 C"}));
  EXPECT_EQ(read.pages[0].check_date, "2026/04/21");
  // 心電図 is not examined in school year 2; urine ± sends no notice.
  EXPECT_EQ(read.pages[5].about.findings, (std::vector<std::string>{"脊柱・胸郭・四肢：円背"}));
  // Cohorts of school years 3 and 4 have no files here: named, not told one by one.
  EXPECT_EQ(read.missing_files, (std::vector<std::string>{"身体06.CSV", "歯科06.CSV", "身体05.CSV", "歯科05.CSV"}));
  EXPECT_TRUE(read.messages.empty());

  const auto dental_only = read_notices(folder.path(), 2026, {d::dental});
  ASSERT_EQ(dental_only.pages.size(), 2u);
  EXPECT_EQ(dental_only.pages[1].about.findings, (std::vector<std::string>{"歯垢の状態：2（相当の付着あり）"}));
  EXPECT_EQ(read_notices(folder.path(), 2026, all, {"2-2", ""}).pages.size(), 3u);
  EXPECT_EQ(read_notices(folder.path(), 2026, all, {"", "8001"}).pages.size(), 2u);
  EXPECT_TRUE(read_notices(folder.path(), 2026, {}).pages.empty());
  // A year later 令和07 is in school year 3 and has no examined records there.
  EXPECT_TRUE(read_notices(folder.path(), 2027, all).pages.empty());
}

TEST(EraDate, NoticeDatesInTheEraOfTheDay) {
  EXPECT_EQ(era_date(2026, 6, 1), "令和8年6月1日");
  EXPECT_EQ(era_date(2019, 5, 1), "令和元年5月1日");
  EXPECT_EQ(era_date(2019, 4, 30), "平成31年4月30日");
  EXPECT_EQ(era_date(1989, 1, 8), "平成元年1月8日");
  EXPECT_EQ(era_date(1989, 1, 7), "1989年1月7日");
}

}  // namespace
}  // namespace health
