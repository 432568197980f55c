#include "health/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <optional>
#include <string>

#include "school_fixture.h"

namespace health {
namespace {

using cohort::t_sika;
using cohort::t_sokutei;
using cohort::testing::temp_folder;
using testing::student;
using testing::write_cohort;

constexpr int year = 2026;  // school year 1 is 令和08年度, 2 is 令和07, 3 令和06, 4 令和05
constexpr auto male = sex_column::male;
constexpr auto female = sex_column::female;
constexpr auto total = sex_column::total;

school_statistics of(const temp_folder& folder) { return compute_statistics(year, {folder.path()}); }

bool has_problem(const school_statistics& s, const std::string& id, const std::string& part) {
  for (const auto& p : s.problems)
    if (p.student_id == id && p.text.find(part) != std::string::npos) return true;
  return false;
}

// A group's rows are found by their sex, whatever their order; a group
// lacking one is not shown.
TEST(Statistics, GroupsTakeEachRowBySex) {
  school_statistics s;
  const auto row = [](int school_year, sex_column sex) {
    statistics_row r;
    r.school_year = school_year;
    r.sex = sex;
    return r;
  };
  s.rows = {row(1, sex_column::total), row(1, sex_column::female), row(1, sex_column::male),
            row(2, sex_column::male), row(2, sex_column::female), row(0, sex_column::male),
            row(0, sex_column::female), row(0, sex_column::total)};
  const std::vector<sex_group> groups = s.groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group, 1);
  EXPECT_EQ(groups[1].group, whole_school);
  for (const sex_group& g : groups)
    for (const sex_column sex : sex_columns) EXPECT_EQ(g[sex].sex, sex) << g.group;
  EXPECT_EQ(&groups[0][sex_column::male], &s.rows[2]);
}

TEST(Statistics, EnrolledAndExaminedBySexAndSchoolYear) {
  temp_folder folder;
  const testing::field_values examined = {{"height", "120.0"}};
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .values = examined},
                           {.id = "2"},  // enrolled, no record this year
                           {.id = "3", .sex = "女", .values = examined},
                           {.id = "4", .sex = "", .values = examined},  // only in 計
                           {.id = "5", .values = examined, .status = "退学"},
                           {.id = "6", .sex = "女", .values = examined, .status = "転入"},
                           {.id = "", .values = examined}});
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2, {{.id = "7", .sex = "女", .values = examined}});
  const auto s = of(folder);
  ASSERT_EQ(s.rows.size(), 15u);
  struct {
    int school_year;
    sex_column sex;
    int enrolled, examined;
  } cases[] = {
      {1, male, 2, 1},    {1, female, 2, 2},  {1, total, 5, 4},  {2, female, 1, 1}, {2, total, 1, 1},
      {3, total, 0, 0},   {4, total, 0, 0},   {0, male, 2, 1},   {0, female, 3, 3}, {0, total, 6, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.school_year) + sex_column_label(c.sex));
    const auto& row = s.row(c.school_year, c.sex);
    EXPECT_EQ(row.school_year, c.school_year);
    EXPECT_EQ(row.sex, c.sex);
    EXPECT_EQ(row.enrolled, c.enrolled);
    EXPECT_EQ(row.examined, c.examined);
  }
  EXPECT_EQ(s.row(1, total).cohort, "令和08年度");
  EXPECT_EQ(s.row(4, male).cohort, "令和05年度");
  EXPECT_EQ(s.row(0, male).cohort, "");
  EXPECT_TRUE(has_problem(s, "2", "この年度の記録がありません"));
  EXPECT_TRUE(has_problem(s, "4", "性別がありません"));
  EXPECT_FALSE(has_problem(s, "5", ""));
}

TEST(Statistics, MeasuresReadAsPlainDecimalsWithMeanAndSampleSd) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"height", "150.0"}, {"weight", "40"}, {"sitting_height", "80.5"}}},
                           {.id = "2", .values = {{"height", "152.0"}, {"weight", "abc"}}},
                           {.id = "3", .values = {{"height", "157.0"}, {"weight", ""}, {"sitting_height", "x"}}},
                           {.id = "4", .values = {{"height", "-150.0"}, {"weight", "0"}}},
                           {.id = "5", .sex = "女", .values = {{"height", "160.5"}}}});
  // Sitting height is read only where the plan examines it.
  EXPECT_EQ(of(folder).row(1, male).sitting_height.n(), 0);
  EXPECT_FALSE(has_problem(of(folder), "3", "座高"));
  testing::plan_item(folder, checkup_item::sitting_height, 1, true);
  const auto s = of(folder);
  const auto& boys = s.row(1, male);
  EXPECT_EQ(boys.height.n(), 3);
  EXPECT_DOUBLE_EQ(*boys.height.mean(), 153.0);
  EXPECT_DOUBLE_EQ(*boys.height.sd(), std::sqrt(13.0));  // (9 + 1 + 16) / 2
  EXPECT_EQ(boys.weight.n(), 1);
  EXPECT_DOUBLE_EQ(*boys.weight.mean(), 40.0);
  EXPECT_FALSE(boys.weight.sd());
  EXPECT_EQ(boys.sitting_height.n(), 1);
  const auto& girls = s.row(1, female);
  EXPECT_EQ(girls.weight.n(), 0);
  EXPECT_FALSE(girls.weight.mean());
  EXPECT_FALSE(girls.weight.sd());
  EXPECT_EQ(s.row(1, total).height.n(), 4);
  EXPECT_DOUBLE_EQ(*s.row(0, total).height.mean(), (150.0 + 152.0 + 157.0 + 160.5) / 4);

  EXPECT_TRUE(has_problem(s, "2", "体重「abc」"));
  EXPECT_TRUE(has_problem(s, "3", "体重がありません"));
  EXPECT_TRUE(has_problem(s, "3", "座高「x」"));
  EXPECT_TRUE(has_problem(s, "4", "身長「-150.0」"));
  EXPECT_TRUE(has_problem(s, "4", "体重「0」"));
  EXPECT_TRUE(has_problem(s, "5", "体重がありません"));
  EXPECT_FALSE(has_problem(s, "1", ""));
  EXPECT_FALSE(has_problem(s, "2", "座高"));  // not measured is no problem
}

TEST(Statistics, ObesityByAgeOnAprilFirstAndCategories) {
  temp_folder folder;
  // 男 6 at height 120.0 has the standard 22.938; at 7 it is 22.682, so 27.3 kg
  // is 普通 (+19.0%) at 6 and 軽度肥満 (+20.4%) at 7.
  const auto at = [](const char* id, const char* sex, const char* birth, const char* height, const char* weight) {
    return student{.id = id, .sex = sex, .birth = birth, .values = {{"height", height}, {"weight", weight}}};
  };
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {at("1", "男", "2019/04/01", "120.0", "27.3"),    // 7: mild
                           at("2", "男", "2019/04/02", "120.0", "27.3"),    // 6: normal
                           at("3", "男", "2019/4/2", "120.0", "18.3504"),   // −20 exactly: thin
                           at("4", "男", "2019-05-01", "120.0", "27.5256"),  // +20 exactly: mild
                           at("5", "男", "2019/05/01", "120.0", "29.8194"),  // +30 exactly: moderate
                           at("6", "男", "2019/05/01", "120.0", "34.407"),   // +50 exactly: severe
                           at("7", "男", "2021/04/02", "105.0", "30"),       // 4: left out
                           // 26: the row of 17 (60.598 at 170.0) gives +18.8%; the row of 16 would give +20.6%
                           at("8", "男", "2000/01/01", "170.0", "72.0"),
                           at("9", "女", "2013/01/01", "150.0", "66.024"),  // 13, +50 exactly: severe
                           at("10", "", "2019/05/01", "120.0", "40"),       // no sex: left out
                           at("11", "男", "2019/06/31", "120.0", "40"),     // not a date
                           at("12", "男", "", "120.0", "40"),               // no birth date
                           at("13", "男", "2019/05/01", "120.0", "")});     // no weight
  const auto s = of(folder);
  const auto& boys = s.row(1, male);
  EXPECT_EQ(boys.obesity_n, 7);
  EXPECT_EQ(boys.obesity, (std::array{1, 2, 2, 1, 1}));  // thin, normal, mild, moderate, severe
  EXPECT_EQ(s.row(1, female).obesity, (std::array{0, 0, 0, 0, 1}));
  EXPECT_EQ(s.row(1, total).obesity_n, 8);
  EXPECT_EQ(s.row(1, total).obesity, (std::array{1, 2, 2, 1, 2}));
  EXPECT_EQ(s.row(0, total).obesity, s.row(1, total).obesity);
  EXPECT_TRUE(has_problem(s, "11", "生年月日「2019/06/31」が日付として読めません"));
  EXPECT_TRUE(has_problem(s, "12", "生年月日がありません"));
}

TEST(Statistics, UnreadableBirthDatesAreLeftOutAndListed) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .birth = "2019/02/30", .values = {{"height", "120.0"}, {"weight", "30"}}},
                           {.id = "2", .birth = "H31.4.1", .values = {{"height", "120.0"}, {"weight", "30"}}},
                           {.id = "3", .birth = "2019/05/01", .values = {{"height", "120.0"}, {"weight", "30"}}}});
  const auto s = of(folder);
  EXPECT_EQ(s.row(1, male).obesity_n, 1);
  EXPECT_EQ(s.row(1, male).height.n(), 3);
  EXPECT_TRUE(has_problem(s, "1", "生年月日「2019/02/30」が日付として読めません"));
  EXPECT_TRUE(has_problem(s, "2", "生年月日「H31.4.1」"));
}

TEST(Statistics, NakedEyesightOfTheWorseEyeOrOmitted) {
  temp_folder folder;
  const auto eyes = [](const char* id, const char* r, const char* l, const char* cr, const char* cl) {
    return student{.id = id,
                   .values = {{"vision_right", r}, {"vision_left", l}, {"corrected_vision_right", cr},
                              {"corrected_vision_left", cl}}};
  };
  write_cohort<t_sokutei>(folder, "身体06.CSV", 3,
                          {eyes("1", "A", "A", "", ""), eyes("2", "A", "C", "", ""), eyes("3", "D", "B", "A", "A"),
                           eyes("4", "", "B", "", ""), eyes("5", "", "", "A", ""), eyes("6", "", "", "", "B"),
                           eyes("7", "", "", "", ""), eyes("8", "1.0", "a", "", "")});
  const auto s = of(folder);
  const auto& row = s.row(3, total);
  EXPECT_EQ(row.vision, (std::array{1, 1, 1, 1}));
  EXPECT_EQ(row.vision_omitted, 2);
}

TEST(Statistics, HearingOfTheWorseEar) {
  temp_folder folder;
  const auto ears = [](const char* id, const char* r, const char* l) {
    return student{.id = id, .values = {{"hearing_right", r}, {"hearing_left", l}}};
  };
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {ears("1", "異常なし", "異常なし"), ears("2", "異常なし", "異常あり"),
                           ears("3", "難聴", "異常あり"), ears("4", "", ""), ears("5", "?", "異常なし")});
  const auto s = of(folder);
  const auto& row = s.row(1, total);
  EXPECT_EQ(row.hearing_n, 4);
  EXPECT_EQ(row.hearing, (std::array{2, 1, 1}));
}

// An item the plan leaves out that year is no finding and counts in no
// denominator, whatever the file holds; rates are over the item's examined.
TEST(Statistics, ItemsThePlanLeavesOutAreNotCounted) {
  temp_folder folder;
  // School year 2 of a high school: no 心電図.
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2,
                          {{.id = "1", .values = {{"ecg", "要精検"}, {"eye_disease", "斜視"}}},
                           {.id = "2", .values = {{"height", "150.0"}}}});
  testing::plan_item(folder, checkup_item::eye, 2, false);
  testing::plan_item(folder, checkup_item::vision, 2, true);
  const auto s = of(folder);
  EXPECT_TRUE(s.findings.empty());
  const auto& row = s.row(2, total);
  EXPECT_EQ(row.examined, 2);
  EXPECT_EQ(row.items[static_cast<int>(checkup_item::ecg)], 0);
  EXPECT_EQ(row.items[static_cast<int>(checkup_item::eye)], 0);
  EXPECT_EQ(row.items[static_cast<int>(checkup_item::body)], 2);

  testing::plan_item(folder, checkup_item::ecg, 2, true);
  testing::plan_item(folder, checkup_item::eye, 2, true);
  testing::plan_item(folder, checkup_item::ear_nose_throat, 2, false);
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2,
                          {{.id = "1", .values = {{"ecg", "要精検"}, {"ear_disease", "外耳炎"}}},
                           {.id = "2", .values = {{"height", "150.0"}}}});
  const auto planned = of(folder);
  ASSERT_EQ(planned.findings.size(), 1u);
  EXPECT_EQ(planned.findings[0].label, "心電図");
  EXPECT_EQ(planned.row(2, total).findings[0], 1);
  EXPECT_DOUBLE_EQ(*finding_rate(planned, planned.row(2, total), 0), 50.0);
}

TEST(Statistics, FindingsAreEveryValueOtherThanTheNormalOne) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"eye_disease", "アレルギー結膜炎"}, {"other_disease", "貧血"}}},
                           {.id = "2", .values = {{"eye_disease", "正常"}, {"other_disease", "なし"}}},
                           {.id = "3", .sex = "女", .values = {{"eye_disease", "アレルギー結膜炎"},
                                                              {"nose_sinus_disease", "鼻づまり"},
                                                              {"nutrition", "やせ気味"}}},
                           {.id = "4", .sex = "女", .values = {{"eye_disease", "斜視"}, {"spine_chest", ""}}}});
  const auto s = of(folder);
  std::vector<std::string> listed;
  for (const auto& f : s.findings) listed.push_back(f.label + ":" + f.value);
  // Field order, then the picker's order; a typed value after the items.
  EXPECT_EQ(listed, (std::vector<std::string>{"栄養状態:やせ気味", "眼の疾病及び異常:斜視",
                                              "眼の疾病及び異常:アレルギー結膜炎", "鼻・副鼻腔疾患:鼻づまり",
                                              "その他の疾病及び異常:貧血"}));
  EXPECT_EQ(s.findings[2].name, "eye_disease");
  EXPECT_EQ(s.row(1, male).findings, (std::vector<int>{0, 0, 1, 0, 1}));
  EXPECT_EQ(s.row(1, female).findings, (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(s.row(1, total).findings, (std::vector<int>{1, 1, 2, 1, 1}));
  EXPECT_EQ(s.row(0, total).findings, s.row(1, total).findings);
  EXPECT_EQ(s.row(2, total).findings, (std::vector<int>(5, 0)));
  EXPECT_EQ(finding_rate(s, s.row(1, total), 2), 50.0);  // 2 of the 4 examined
  EXPECT_FALSE(finding_rate(s, s.row(2, total), 2));     // none examined: no rate
}

TEST(Statistics, DentalCategoriesDmfAndChartFindings) {
  temp_folder folder;
  // Every chart is the new record's 28 sound permanent teeth with the marks
  // below, and its counts say the same unless a case is about them.
  write_cohort<t_sika>(
      folder, "歯科08.CSV", 1,
      {{.id = "1", .values = {{"plaque", "1"}}},  // caries free
       {.id = "2", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}, {"gingiva", "2"}}},  // untreated
       {.id = "3",
        .values = {{"deci_ur_e", "○"}, {"deci_present", "1"}, {"deci_treated", "1"}, {"perm_ur_7", "CO"}}},
       {.id = "4",
        .values = {{"deci_ur_e", "Ｃ"}, {"deci_present", "1"}, {"deci_untreated", "1"}, {"perm_ur_7", "△"},
                   {"perm_present", "27"}, {"perm_lost", "1"}, {"perm_ul_6", "○"}, {"perm_treated", "1"}}},
       {.id = "5", .sex = "女", .values = {{"perm_ll_6", "○"}, {"perm_treated", "1"}, {"perm_ll_7", "CO"},
                                           {"perm_lr_7", "CO"}}},  // all treated
       {.id = "6", .sex = "女", .values = {{"perm_untreated", "x"}, {"jaw_joint", "3"}}},  // unreadable: 0
       {.id = "7", .sex = "女", .values = {{"perm_untreated", "2"}}},  // disagrees with the chart
       {.id = "8", .sex = "女"}});                                      // not examined
  const auto s = of(folder);
  // enrolled, examined, caries free, all treated, untreated, CO teeth, students with CO
  const auto counts = [](const dental_figures& d) {
    return std::array{d.enrolled, d.examined, d.caries_free, d.treated_all, d.untreated, d.co_teeth, d.co_students};
  };
  const auto& boys = s.row(1, male).dental;
  EXPECT_EQ(counts(boys), (std::array{4, 4, 1, 1, 2, 1, 1}));
  EXPECT_DOUBLE_EQ(*boys.dmf_mean(), (0 + 1 + 0 + 2) / 4.0);
  const auto& girls = s.row(1, female).dental;
  EXPECT_EQ(counts(girls), (std::array{4, 3, 1, 1, 1, 2, 1}));
  EXPECT_DOUBLE_EQ(*girls.dmf_mean(), 1.0);
  const auto& all = s.row(0, total).dental;
  EXPECT_EQ(all.examined, 7);
  EXPECT_EQ(all.caries_free + all.treated_all + all.untreated, 7);
  EXPECT_DOUBLE_EQ(*all.dmf_mean(), (3 + 3) / 7.0);  // both sexes' teeth over both's examined
  EXPECT_EQ(all.scores[2], (std::array{6, 1, 0}));  // plaque
  EXPECT_EQ(all.scores[3], (std::array{6, 0, 1}));  // gingiva
  EXPECT_EQ(all.scores[1], (std::array{6, 0, 0}));  // jaw joint: "3" is no score
  EXPECT_FALSE(s.row(2, total).dental.dmf_mean());
  EXPECT_EQ(s.row(1, total).enrolled, 0);  // measurement file missing

  EXPECT_TRUE(has_problem(s, "6", "永久歯未処置歯数「x」"));
  EXPECT_TRUE(has_problem(s, "7", "歯式と合いません"));
  EXPECT_FALSE(has_problem(s, "6", "歯式と合いません"));  // already listed as unreadable
  EXPECT_TRUE(has_problem(s, "8", "この年度の記録がありません"));
  for (const char* id : {"1", "2", "3", "4", "5"}) EXPECT_FALSE(has_problem(s, id, "")) << id;
}

// The measurement files alone give the enrolled and examined counts of every
// row, by either split, and count nothing of the dental files; a row only
// the dental files make (a dental student's age) has no one enrolled.
TEST(Statistics, MeasurementFilesAloneGiveTheEnrolmentOfEveryRow) {
  temp_folder folder;
  const testing::field_values measured = {{"height", "150.0"}};
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .birth = "2011/04/01", .values = measured},
                           {.id = "2", .sex = "女", .birth = "2011/04/02"},
                           {.id = "3", .birth = "2000/01/01", .values = measured}});
  write_cohort<t_sokutei>(folder, "身体06.CSV", 3, {{.id = "4", .sex = "女", .birth = "2009/05/01", .values = measured}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1, {{.id = "1", .birth = "2019/05/01", .values = {{"plaque", "1"}}}});
  for (const split by : {split::school_year, split::age}) {
    SCOPED_TRACE(by == split::age ? "by age" : "by school year");
    const auto all = compute_statistics(year, {folder.path()}, by);
    const auto measured_only = compute_statistics(year, {folder.path()}, by, files_read::measurements);
    int missing = 0;
    for (const auto& row : all.rows) {
      const int group = all.group_of(row);
      SCOPED_TRACE(std::to_string(group) + sex_column_label(row.sex));
      const auto found = std::find_if(measured_only.rows.begin(), measured_only.rows.end(), [&](const auto& other) {
        return measured_only.group_of(other) == group && other.sex == row.sex;
      });
      const bool made_by_dental = found == measured_only.rows.end();
      missing += made_by_dental;
      EXPECT_EQ(made_by_dental ? 0 : found->enrolled, row.enrolled);
      EXPECT_EQ(made_by_dental ? 0 : found->examined, row.examined);
      if (!made_by_dental) {
        EXPECT_EQ(found->dental.enrolled, 0);
      }
    }
    EXPECT_EQ(measured_only.rows.size() + missing, all.rows.size());
    EXPECT_EQ(missing, by == split::age ? 3 : 0);  // age 6, only in the dental file
    EXPECT_EQ(measured_only.row(measured_only.group_of(measured_only.rows.front()), total).enrolled,
              by == split::age ? 1 : 3);
  }
}

// Ages on April 1 of 2026: a birthday on April 1 is reached by then, one on
// April 2 is not; ages outside 5 to 17 stand after their total, outside it.
TEST(Statistics, ByAgeOnAprilFirstWithOtherAgesApart) {
  temp_folder folder;
  const testing::field_values measured = {{"height", "160.0"}, {"weight", "50.0"}};
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .birth = "2011/03/31", .values = measured},
                           {.id = "2", .birth = "2011/04/01", .values = measured},
                           {.id = "3", .birth = "2011/04/02", .values = measured},
                           {.id = "4", .sex = "女", .birth = "2010/04/01", .values = measured},
                           {.id = "5", .sex = "女", .birth = "2010/04/02"},
                           {.id = "6", .birth = "2008/01/10", .values = measured},
                           {.id = "7", .birth = "", .values = measured}});
  write_cohort<t_sokutei>(folder, "身体05.CSV", 4, {{.id = "8", .sex = "女", .birth = "1990/04/02", .values = measured}});
  const auto s = compute_statistics(year, {folder.path()}, split::age);
  EXPECT_EQ(s.by, split::age);
  std::vector<std::pair<int, sex_column>> order;
  for (const auto& row : s.rows) order.emplace_back(row.age, row.sex);
  EXPECT_EQ(order, (std::vector<std::pair<int, sex_column>>{{14, male}, {14, female}, {14, total},
                                                            {15, male}, {15, female}, {15, total},
                                                            {16, male}, {16, female}, {16, total},
                                                            {survey_ages, male}, {survey_ages, female}, {survey_ages, total},
                                                            {18, male}, {18, female}, {18, total},
                                                            {35, male}, {35, female}, {35, total}}));
  struct {
    int age;
    sex_column sex;
    int enrolled, examined;
  } cases[] = {
      {14, male, 1, 1},          {15, male, 2, 2},         {15, female, 1, 0},         {16, female, 1, 1},
      {survey_ages, male, 3, 3}, {survey_ages, total, 5, 4}, {18, total, 1, 1},        {35, female, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.age) + sex_column_label(c.sex));
    const auto& row = s.row(c.age, c.sex);
    EXPECT_EQ(row.school_year, 0);
    EXPECT_TRUE(row.cohort.empty());
    EXPECT_EQ(row.enrolled, c.enrolled);
    EXPECT_EQ(row.examined, c.examined);
    EXPECT_EQ(row.height.n(), c.examined);
  }
  // The student without a birth date is in no row but listed.
  EXPECT_TRUE(has_problem(s, "7", "生年月日がありません"));
  // By school year nobody is left out.
  EXPECT_EQ(of(folder).row(whole_school, total).enrolled, 8);
}

// Each item counts over the students the plan examines it for: 心電図 in the
// first year only, so the second-years' values are neither planned nor found.
TEST(Statistics, EachItemOverThoseThePlanAndTheRecordExamine) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"height", "150.0"}, {"weight", "40.0"}, {"ecg", "要精検"}}},
                           {.id = "2", .values = {{"height", "150.0"}, {"weight", "40.0"}, {"ecg", "正常"}}},
                           {.id = "3", .values = {{"height", "150.0"}, {"ecg", "放置可"}}},  // no weight
                           {.id = "4"}});                                                       // not examined
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2,
                          {{.id = "5", .values = {{"height", "160.0"}, {"weight", "50.0"}, {"ecg", "要精検"},
                                                  {"vision_right", "C"}, {"hearing_left", "難聴"}}},
                           {.id = "6", .values = {{"height", "x"}, {"weight", "50.0"}, {"vision_left", "A"}}}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1,
                       {{.id = "1", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}}},
                        {.id = "2", .values = {{"perm_ur_6", "○"}}},  // counts left at 0: they disagree
                        {.id = "3"}});
  const auto s = of(folder);
  const auto figures = [&](int school_year, checkup_item item) {
    return s.row(school_year, total).item_counts[static_cast<int>(item)];
  };
  struct {
    int school_year;
    checkup_item item;
    int planned, examined, unexamined, problems, findings;
  } cases[] = {
      {1, checkup_item::ecg, 4, 3, 1, 0, 2},
      {2, checkup_item::ecg, 0, 0, 0, 0, 0},
      {whole_school, checkup_item::ecg, 4, 3, 1, 0, 2},
      {whole_school, checkup_item::body, 6, 5, 1, 2, 0},
      {2, checkup_item::vision, 2, 2, 0, 0, 1},
      {2, checkup_item::hearing, 2, 2, 0, 0, 1},
      {whole_school, checkup_item::sitting_height, 0, 0, 0, 0, 0},
      {1, checkup_item::dental, 3, 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.school_year) + " item " + std::to_string(static_cast<int>(c.item)));
    const item_figures f = figures(c.school_year, c.item);
    EXPECT_EQ(f.planned, c.planned);
    EXPECT_EQ(f.examined, c.examined);
    EXPECT_EQ(f.unexamined, c.unexamined);
    EXPECT_EQ(f.problems, c.problems);
    EXPECT_EQ(f.findings, c.findings);
  }
  // 2 of the 3 first-years tested, not of the whole school's 5 examined.
  EXPECT_EQ(survey_percent(figures(whole_school, checkup_item::ecg).findings,
                           figures(whole_school, checkup_item::ecg).examined),
            66.7);
}

// 結核 is any 指導区分 but D3 (健康・健康), or none at all.
TEST(Statistics, TuberculosisIsAGuidanceOtherThanHealthy) {
  const std::tuple<std::optional<char>, std::optional<int>, bool> cases[] = {
      {'C', 2, true}, {'D', 2, true}, {'A', 3, true}, {'D', 3, false}, {std::nullopt, std::nullopt, false},
      {'D', std::nullopt, false}, {std::nullopt, 1, true},
  };
  for (const auto& [life, medical, counted] : cases) {
    general_year year;
    year.tb_life = life, year.tb_medical = medical;
    EXPECT_EQ(has_tuberculosis(year), counted) << life.value_or('-') << medical.value_or(0);
  }
}

TEST(Statistics, SurveyPercentRoundsHalvesUpExactly) {
  struct {
    int count, of;
    std::optional<double> percent;
  } cases[] = {
      {1, 16, 6.3},      // 6.25: a binary double would print 6.2
      {3, 16, 18.8},     // 18.75
      {1, 400, 0.3},     // 0.25
      {3, 2000, 0.2},    // 0.15, just below it as a double
      {1, 2000, 0.1},    // 0.05
      {13, 80, 16.3},    // 16.25
      {1244, 10000, 12.4},
      {1, 3, 33.3},      {2, 3, 66.7},
      {7, 8, 87.5},      {0, 5, 0.0},
      {5, 5, 100.0},     {1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.of));
    EXPECT_EQ(survey_percent(c.count, c.of), c.percent);
  }
}

TEST(Statistics, RatiosToTwoPlacesRoundHalvesUpExactly) {
  struct {
    long long count, of;
    std::optional<double> ratio;
  } cases[] = {
      {201, 200, 1.01},  // 1.005: a binary double is just below it
      {29, 200, 0.15},   // 0.145, likewise
      {1, 8, 0.13},      {5, 3, 1.67},
      {1, 3, 0.33},      {0, 4, 0.0},
      {3, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.of));
    EXPECT_EQ(rounded_ratio(c.count, c.of, 2), c.ratio);
  }
}

// The permanent teeth of those aged 12 on April 1 (born 2013/04/02 to
// 2014/04/01), whatever the rows' split.
TEST(Statistics, DmfOfTheTwelveYearOlds) {
  temp_folder folder;
  write_cohort<t_sika>(
      folder, "歯科08.CSV", 1,
      {{.id = "1", .birth = "2014/04/01", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}}},
       {.id = "2", .birth = "2013/04/02",
        .values = {{"perm_ur_7", "△"}, {"perm_present", "27"}, {"perm_lost", "1"}, {"perm_ul_6", "○"},
                   {"perm_treated", "1"}, {"deci_ur_e", "Ｃ"}, {"deci_present", "1"}, {"deci_untreated", "1"}}},
       {.id = "3", .sex = "女", .birth = "2013/05/01",
        .values = {{"perm_ll_6", "○"}, {"perm_ll_7", "○"}, {"perm_treated", "2"}}},
       {.id = "4", .sex = "女", .birth = "2013/06/01"},  // not examined
       {.id = "5", .birth = "2013/04/01", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}}},  // 13
       {.id = "6", .sex = "女", .birth = "2014/04/02", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}}}});
  for (const split by : {split::school_year, split::age}) {
    const auto s = compute_statistics(year, {folder.path()}, by);
    ASSERT_TRUE(s.has_age_12());
    struct {
      sex_column sex;
      int enrolled, examined, decayed, missing, filled;
      double dmf;
    } cases[] = {{male, 2, 2, 1, 1, 1, 1.5}, {female, 2, 1, 0, 0, 2, 2.0}, {total, 4, 3, 1, 1, 3, 1.67}};
    for (const auto& c : cases) {
      SCOPED_TRACE(sex_column_label(c.sex));
      const dmf_figures& d = s.dmf_at_12[static_cast<int>(c.sex)];
      EXPECT_EQ((std::array{d.enrolled, d.examined, d.decayed, d.missing, d.filled}),
                (std::array{c.enrolled, c.examined, c.decayed, c.missing, c.filled}));
      EXPECT_EQ(d.per_examinee(d.dmf()), c.dmf);
    }
  }
  temp_folder none;
  write_cohort<t_sika>(none, "歯科08.CSV", 1, {{.id = "5", .birth = "2013/04/01"}});
  EXPECT_FALSE(of(none).has_age_12());
}

// Every picker value of every field of both records, and the category the
// survey counts it in: one category for every finding of most fields, only
// the extremes of 栄養状態, only a dental score of 2, none for the fields the
// survey does not ask.
TEST(SurveyCategories, EveryPickerValueFallsInItsCategory) {
  using c = survey_category;
  const std::map<std::string, c> every_finding = {
      {"spine_chest", c::spine},         {"eye_disease", c::eye},
      {"ear_disease", c::ear},           {"nose_sinus_disease", c::nose_sinus},
      {"mouth_throat_disease", c::mouth_throat}, {"atopic_dermatitis", c::atopic_dermatitis},
      {"other_skin_disease", c::other_skin},     {"tuberculosis", c::tuberculosis_close_exam},
      {"heart_disease", c::heart},       {"ecg", c::ecg},
      {"urine_protein", c::protein},     {"urine_sugar", c::sugar},
      {"asthma", c::asthma},             {"kidney_disease", c::kidney},
      {"speech_disorder", c::speech},    {"anemia_test", c::other},
      {"other_disease", c::other}};
  const std::map<std::pair<std::string, std::string>, c> single_values = {
      {{"nutrition", "やせすぎ"}, c::nutrition},       {{"nutrition", "太りすぎ"}, c::nutrition},
      {{"hearing_right", "異常あり"}, c::hearing_loss}, {{"hearing_right", "難聴"}, c::hearing_loss},
      {{"hearing_left", "異常あり"}, c::hearing_loss},  {{"hearing_left", "難聴"}, c::hearing_loss},
      {{"dentition_occlusion", "2"}, c::dentition_occlusion}, {{"jaw_joint", "2"}, c::jaw_joint},
      {{"plaque", "2"}, c::plaque},                    {{"gingiva", "2"}, c::gingiva}};
  int placed = 0;
  const auto check = [&](std::span<const cohort::field_description> fields) {
    for (const auto& field : fields) {
      // A position past the picker's items is a value off the list: no category.
      EXPECT_EQ(survey_category_of_item(field, field.items.size()), std::nullopt) << field.name;
      for (std::size_t item = 0; item < field.items.size(); ++item) {
        const char* value = field.items[item];
        SCOPED_TRACE(std::string(field.name) + " " + value);
        std::optional<c> expected;
        const bool finding = *value != '\0' && !(field.normal && std::string(value) == field.normal);
        if (const auto all = every_finding.find(field.name); all != every_finding.end() && finding) expected = all->second;
        if (const auto one = single_values.find({field.name, value}); one != single_values.end()) expected = one->second;
        EXPECT_EQ(survey_category_of(field, value), expected);
        EXPECT_EQ(survey_category_of_item(field, item), expected);  // by position, as a picked score or level
        placed += expected.has_value();
      }
    }
  };
  check(t_sokutei::fields());
  check(t_sika::fields());
  EXPECT_GT(placed, 80);
  // Every rule's value is one its picker offers (its field is found while compiling).
  for (const auto& rule : cohort::survey_category_rules) {
    SCOPED_TRACE(rule.field->name);
    if (rule.value)
      EXPECT_NE(std::find(rule.field->items.begin(), rule.field->items.end(), std::string(rule.value)),
                rule.field->items.end());
  }
}

// A student counts once in a category however many of its values they have;
// each category's denominator is its item's examined.
TEST(SurveyCategories, StudentsCountOncePerCategory) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"hearing_right", "異常あり"}, {"hearing_left", "難聴"},
                                                  {"urine_protein", "±"}, {"nutrition", "やせ気味"}}},
                           {.id = "2", .values = {{"urine_protein", "＋"}, {"urine_sugar", "＋"},
                                                  {"asthma", "有り"}, {"other_disease", "貧血"}}},
                           {.id = "3", .values = {{"vision_right", "B"}, {"corrected_vision_right", "A"}}},
                           {.id = "4", .values = {{"vision_right", "D"}, {"vision_left", "C"}}},
                           {.id = "5", .values = {{"corrected_vision_left", "A"}}}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1,
                       {{.id = "1", .values = {{"plaque", "2"}, {"gingiva", "1"}}}, {.id = "2"}});
  const auto s = of(folder);
  const auto& row = s.row(1, total);
  const auto in = [&](survey_category category) { return row.categories[static_cast<int>(category)]; };
  EXPECT_EQ(in(survey_category::hearing_loss), 1);
  EXPECT_EQ(in(survey_category::protein), 2);
  EXPECT_EQ(in(survey_category::sugar), 1);
  EXPECT_EQ(in(survey_category::nutrition), 0);
  EXPECT_EQ(in(survey_category::asthma), 1);
  EXPECT_EQ(in(survey_category::other), 1);
  EXPECT_EQ(in(survey_category::plaque), 1);
  EXPECT_EQ(in(survey_category::gingiva), 0);
  EXPECT_EQ(row.vision_corrected, (std::array{0, 1, 0, 0}));
  EXPECT_EQ(row.vision_uncorrected, (std::array{0, 0, 0, 1}));
  EXPECT_EQ(row.vision_omitted, 1);
  EXPECT_EQ(row.item_counts[static_cast<int>(checkup_item::urine)].examined, 5);
}

TEST(Statistics, MissingFilesGiveZeroCountsAndNameTheFile) {
  temp_folder folder;
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2, {{.id = "1", .values = {{"height", "130.0"}}}});
  const auto s = of(folder);
  EXPECT_EQ(s.row(2, total).examined, 1);
  EXPECT_EQ(s.row(2, total).dental.enrolled, 0);
  EXPECT_EQ(s.row(0, total).enrolled, 1);
  ASSERT_EQ(s.messages.size(), 7u);
  const auto said = [&](const std::string& part) {
    for (const auto& m : s.messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  };
  for (const char* file : {"身体08.CSV", "歯科08.CSV", "歯科07.CSV", "身体06.CSV", "歯科06.CSV", "身体05.CSV",
                           "歯科05.CSV"})
    EXPECT_TRUE(said(file)) << file;
  EXPECT_FALSE(said("身体07.CSV"));
}

TEST(Statistics, SeveralFoldersCountTogether) {
  temp_folder first, second;
  write_cohort<t_sokutei>(first, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"height", "110.0"}, {"eye_disease", "斜視"}}}, {.id = "2"}});
  write_cohort<t_sokutei>(second, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"height", "120.0"}}},
                           {.id = "2", .sex = "女", .values = {{"height", "130.0"}, {"eye_disease", "斜視"}}}});
  write_cohort<t_sika>(second, "歯科08.CSV", 1, {{.id = "1", .values = {{"plaque", "0"}}}});
  const auto s = compute_statistics(year, {first.path(), second.path()});
  EXPECT_EQ(s.folders, (std::vector<std::string>{first.path(), second.path()}));
  EXPECT_EQ(s.row(1, male).enrolled, 3);
  EXPECT_EQ(s.row(1, total).examined, 3);
  EXPECT_DOUBLE_EQ(*s.row(1, male).height.mean(), 115.0);
  EXPECT_DOUBLE_EQ(*s.row(1, total).height.sd(), 10.0);
  ASSERT_EQ(s.findings.size(), 1u);
  EXPECT_EQ(s.row(0, total).findings, std::vector<int>{2});
  EXPECT_EQ(s.row(1, total).dental.examined, 1);
  // Messages and problems say which folder they come from.
  ASSERT_FALSE(s.messages.empty());
  EXPECT_EQ(s.messages[0].rfind(first.path() + ": ", 0), 0u) << s.messages[0];
  ASSERT_EQ(s.problems.size(), 4u);  // no weights anywhere, and one record missing
  const auto& missing = s.problems[1];
  EXPECT_EQ(missing.text, "この年度の記録がありません");
  EXPECT_EQ(missing.folder, first.path());
  EXPECT_EQ(missing.file, "身体08.CSV");
  EXPECT_EQ(missing.line, 2);
  EXPECT_EQ(s.problems[3].folder, second.path());
  EXPECT_EQ(s.problems[3].name, "生徒");
}

}  // namespace
}  // namespace health
