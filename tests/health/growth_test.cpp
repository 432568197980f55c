#include "health/growth.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cohort/text/codec.h"

namespace health {
namespace {

using cohort::t_sokutei;

void set(t_sokutei& record, std::string_view field, const char* utf8) {
  record.field[cohort::field_index<t_sokutei>(field)] = cohort::cp932(utf8);
}

cohort::cohort_row<t_sokutei> student(const char* sex, const char* birth) {
  cohort::cohort_row<t_sokutei> row;
  row.roster[cohort::student_id] = "26101";
  row.roster[cohort::name] = cohort::cp932("山田　太郎");
  row.roster[cohort::sex] = cohort::cp932(sex);
  row.roster[cohort::birth_date] = birth;
  for (auto& record : row.years) record.field = t_sokutei::defaults();
  return row;
}

void measure(t_sokutei& record, const char* date, const char* height, const char* weight) {
  set(record, "check_date", date);
  set(record, "height", height);
  set(record, "weight", weight);
}

// Born the day after April 1: not yet 13 on April 1 of the first year.
TEST(Growth, EachMeasuredYearGetsAgeBmiAndObesity) {
  auto row = student("男", "2013/04/02");
  measure(row.years[0], "2026/04/20", "150.0", "50.2");
  measure(row.years[1], "2027/04/21", "155", "35");
  const student_growth growth = growth_of(row, 2026, default_plan(school_kind::high_part_time));

  EXPECT_EQ(growth.name, "山田　太郎");
  EXPECT_EQ(growth.sex, "男");
  const growth_year& first = growth.years[0];
  EXPECT_TRUE(first.measured);
  EXPECT_EQ(first.academic_year, 2026);
  EXPECT_EQ(first.check_date, "2026/04/20");
  EXPECT_EQ(first.age, 12);
  EXPECT_DOUBLE_EQ(*first.height, 150.0);
  // 50.2 / 1.5² = 22.31, to one decimal.
  EXPECT_DOUBLE_EQ(*first.bmi, 22.3);
  // Age 12 boy: standard 0.783 × 150 − 75.642 = 41.808 kg.
  EXPECT_NEAR(*first.obesity_degree, (50.2 - 41.808) / 41.808 * 100, 1e-9);
  EXPECT_EQ(first.obesity, obesity_category::mild);

  const growth_year& second = growth.years[1];
  EXPECT_EQ(second.age, 13);
  // Age 13 boy: standard 0.815 × 155 − 81.348 = 44.977 kg.
  EXPECT_NEAR(*second.obesity_degree, (35 - 44.977) / 44.977 * 100, 1e-9);
  EXPECT_EQ(second.obesity, obesity_category::thin);
  EXPECT_DOUBLE_EQ(*second.bmi, 14.6);  // 35 / 1.55² = 14.57

  for (int year : {2, 3}) {
    EXPECT_FALSE(growth.years[year].measured);
    EXPECT_EQ(growth.years[year].academic_year, 2026 + year);
    EXPECT_EQ(growth.years[year].age, 12 + year);
    EXPECT_FALSE(growth.years[year].height);
  }
}

TEST(Growth, WhatCannotBeReadIsLeftOut) {
  struct {
    const char* case_name;
    const char *sex, *birth, *date, *height, *weight;
    bool height_read, bmi, age, obesity;
  } cases[] = {
      {"no check date", "女", "2013/05/01", "", "150.0", "40.0", false, false, true, false},
      {"height with a comma", "女", "2013/05/01", "2026/04/20", "150,0", "40.0", false, false, true, false},
      {"weight missing", "女", "2013/05/01", "2026/04/20", "150.0", "", true, false, true, false},
      {"no birth date", "女", "", "2026/04/20", "150.0", "40.0", true, true, false, false},
      {"birth date in era form", "女", "平成25年5月1日", "2026/04/20", "150.0", "40.0", true, true, false, false},
      {"sex not given", "", "2013/05/01", "2026/04/20", "150.0", "40.0", true, true, true, false},
      {"everything there", "女", "2013/05/01", "2026/04/20", "150.0", "40.0", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    auto row = student(c.sex, cohort::cp932(c.birth).c_str());
    measure(row.years[0], c.date, c.height, c.weight);
    const growth_year first = growth_of(row, 2026, default_plan(school_kind::high_part_time)).years[0];
    EXPECT_EQ(first.height.has_value(), c.height_read);
    EXPECT_EQ(first.bmi.has_value(), c.bmi);
    EXPECT_EQ(first.age.has_value(), c.age);
    EXPECT_EQ(first.obesity_degree.has_value(), c.obesity);
    EXPECT_EQ(first.obesity.has_value(), c.obesity);
  }
}

// Against the standard at the exact age of the check: a girl checked on her
// 12th birthday at the 50th percentile's height (150.0 cm) has z 0.
TEST(Growth, MeasuresArePlacedOnTheStandardAtTheExactAge) {
  auto row = student("女", "2014/04/20");
  measure(row.years[0], "2026/04/20", "150.0", "41.5");
  measure(row.years[1], "2027/04/21", "", "45.0");
  measure(row.years[2], "2028/4/20", "150.0", "四十");
  measure(row.years[3], "2032/05/01", "157.8", "52.3");
  const student_growth growth = growth_of(row, 2026, default_plan(school_kind::high_part_time));

  const growth_year& first = growth.years[0];
  EXPECT_NEAR(*first.exact_age, 4383 / 365.25, 1e-12);
  EXPECT_NEAR(*first.height_z, 0, 1e-9);
  EXPECT_NEAR(*first.height_percentile, 50, 1e-9);
  EXPECT_NEAR(*first.weight_z, 0, 1e-9);
  EXPECT_FALSE(first.beyond_standard);
  EXPECT_TRUE(first.problems.empty());

  // A missing height is a problem of its year; the weight is still placed.
  const growth_year& second = growth.years[1];
  EXPECT_FALSE(second.height_z);
  EXPECT_TRUE(second.weight_z);
  EXPECT_EQ(second.problems, std::vector<std::string>{"身長がありません"});

  const growth_year& third = growth.years[2];
  EXPECT_TRUE(third.height_z);
  EXPECT_FALSE(third.weight_z);
  EXPECT_EQ(third.problems, std::vector<std::string>{"体重「四十」が数値として読めません"});

  // At 18, the standard's last row (girls 17.5: M 157.8 cm, 52.3 kg), marked.
  const growth_year& fourth = growth.years[3];
  EXPECT_NEAR(*fourth.height_z, 0, 1e-9);
  EXPECT_NEAR(*fourth.weight_z, 0, 1e-9);
  EXPECT_TRUE(fourth.beyond_standard);
}

TEST(Growth, WithoutAReadableDateOrSexNothingIsPlaced) {
  struct {
    const char *case_name, *sex, *birth, *date, *problem;
  } cases[] = {
      {"check date not a date", "男", "2014/04/20", "4月20日", "計測日「4月20日」が日付として読めません"},
      {"checked before birth", "男", "2027/04/20", "2026/04/20", "計測日が生年月日より前です"},
      {"no birth date", "男", "", "2026/04/20", "生年月日がありません"},
      {"sex not given", "", "2014/04/20", "2026/04/20", "性別がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    auto row = student(c.sex, cohort::cp932(c.birth).c_str());
    measure(row.years[0], c.date, "150.0", "40.0");
    const growth_year first = growth_of(row, 2026, default_plan(school_kind::high_part_time)).years[0];
    EXPECT_FALSE(first.height_z);
    EXPECT_FALSE(first.weight_percentile);
    EXPECT_NE(std::find(first.problems.begin(), first.problems.end(), c.problem), first.problems.end());
  }
}

}  // namespace
}  // namespace health
