#include "health/growth.h"

#include <gtest/gtest.h>

#include "cohort/codec.h"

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

}  // namespace
}  // namespace health
