#include "health/body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cohort/text/codec.h"

namespace health {
namespace {

TEST(Body, DatesInTheThreeWrittenForms) {
  struct {
    const char* text;
    std::optional<std::array<int, 3>> date;
  } cases[] = {
      {"2011/05/01", std::array{2011, 5, 1}},  {"2011/5/1", std::array{2011, 5, 1}},
      {"2011/12/31", std::array{2011, 12, 31}}, {"2011-05-01", std::array{2011, 5, 1}},
      {"2012/02/29", std::array{2012, 2, 29}},  {"2000/2/29", std::array{2000, 2, 29}},
      {"2011-5-1", std::nullopt},               {"2011/02/29", std::nullopt},
      {"1900/02/29", std::nullopt},             {"2011/04/31", std::nullopt},
      {"2011/13/01", std::nullopt},             {"2011/00/10", std::nullopt},
      {"2011/05/00", std::nullopt},             {"11/05/01", std::nullopt},
      {"2011/05-01", std::nullopt},             {"2011/05/01 ", std::nullopt},
      {" 2011/05/01", std::nullopt},            {"2011/005/01", std::nullopt},
      {"2011/05/", std::nullopt},               {"", std::nullopt},
      {"平成23年5月1日", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto date = parse_date(c.text);
    ASSERT_EQ(date.has_value(), c.date.has_value());
    if (date) {
      EXPECT_EQ((std::array{date->year, date->month, date->day}), *c.date);
    }
  }
}

TEST(Body, AgeIsCompletedYearsOnAprilFirst) {
  struct {
    birth_date birth;
    int age;
  } cases[] = {
      {{2019, 4, 1}, 7},  // the birthday on April 1 counts as reached
      {{2019, 4, 2}, 6},   {{2019, 3, 31}, 7}, {{2019, 1, 1}, 7}, {{2018, 12, 31}, 7},
      {{2020, 2, 29}, 6},  {{2008, 4, 2}, 17}, {{2008, 4, 1}, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.birth.year) + "/" + std::to_string(c.birth.month) + "/" +
                 std::to_string(c.birth.day));
    EXPECT_EQ(age_on_april_first(c.birth, 2026), c.age);
  }
}

TEST(Body, MeasuresArePlainPositiveDecimals) {
  struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"160.2", 160.2}, {"160", 160.0}, {"0.1", 0.1},       {"160.", 160.0},      {".5", 0.5},
      {"0", {}},        {"0.0", {}},    {"-1.0", {}},       {"+1.0", {}},         {"1.2.3", {}},
      {".", {}},        {"", {}},       {"1e2", {}},        {" 160.2", {}},       {"160.2 ", {}},
      {"160,2", {}},    {"inf", {}},    {"１６０", {}},     {"0x10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = parse_measure(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
    }
  }
}

TEST(Body, SexFromTheRosterBytes) {
  EXPECT_EQ(sex_of(cohort::cp932("男")), sex::male);
  EXPECT_EQ(sex_of(cohort::cp932("女")), sex::female);
  EXPECT_EQ(sex_of(""), sex::other);
  EXPECT_EQ(sex_of(cohort::cp932("男 ")), sex::other);
  EXPECT_EQ(sex_of("男"), sex::other);  // UTF-8 bytes are not the file's
  EXPECT_EQ(sex_of(cohort::cp932("不明")), sex::other);
}

TEST(Body, ObesityDegreeUsesTheRowOfSexAndAge) {
  // 男 6: standard = 0.461 × 120 − 32.382 = 22.938
  EXPECT_NEAR(*obesity_degree(sex::male, 6, 120.0, 22.938), 0.0, 1e-9);
  EXPECT_NEAR(*obesity_degree(sex::male, 6, 120.0, 34.407), 50.0, 1e-9);
  // 女 13: standard = 0.655 × 150 − 54.234 = 44.016
  EXPECT_NEAR(*obesity_degree(sex::female, 13, 150.0, 44.016 * 1.3), 30.0, 1e-9);
  // 男 13 has another row: 0.815 × 150 − 81.348 = 40.902
  EXPECT_NEAR(*obesity_degree(sex::male, 13, 150.0, 40.902 * 0.8), -20.0, 1e-9);
  // Above 17 the row of 17: 0.672 × 170 − 53.642 = 60.598
  for (int age : {17, 18, 25}) {
    SCOPED_TRACE(age);
    EXPECT_NEAR(*obesity_degree(sex::male, age, 170.0, 60.598), 0.0, 1e-9);
  }
  EXPECT_NEAR(*obesity_degree(sex::female, 5, 110.0, 0.377 * 110 - 22.750), 0.0, 1e-9);
  EXPECT_FALSE(obesity_degree(sex::male, 4, 105.0, 17.0));
  EXPECT_FALSE(obesity_degree(sex::other, 10, 140.0, 35.0));
  EXPECT_FALSE(obesity_degree(sex::male, 6, 70.0, 10.0));  // the standard weight would be negative
}

TEST(Body, EveryCategoryBoundExactlyAndJustBeside) {
  // 男 6, height 120.0: standard 22.938; weights written as a nurse would type
  // the exact decimal, so binary rounding lands on either side of the bound.
  struct {
    const char* weight;
    obesity_category category;
  } cases[] = {
      {"18.3503", obesity_category::thin},     {"18.3504", obesity_category::thin},  // −20 exactly
      {"18.3505", obesity_category::normal},   {"22.938", obesity_category::normal},
      {"27.5255", obesity_category::normal},   {"27.5256", obesity_category::mild},  // +20 exactly
      {"29.8193", obesity_category::mild},     {"29.8194", obesity_category::moderate},  // +30 exactly
      {"34.4069", obesity_category::moderate}, {"34.407", obesity_category::severe},  // +50 exactly
      {"60", obesity_category::severe},        {"5", obesity_category::thin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    const auto degree = obesity_degree(sex::male, 6, *parse_measure("120.0"), *parse_measure(c.weight));
    ASSERT_TRUE(degree);
    EXPECT_EQ(obesity_category_of(*degree), c.category);
  }
  // Other heights and sexes that hit the bounds exactly in decimal.
  struct {
    sex s;
    int age;
    const char* height;
    const char* weight;
    obesity_category category;
  } more[] = {
      {sex::female, 13, "150.0", "35.2128", obesity_category::thin},      // 44.016 × 0.8
      {sex::female, 13, "150.0", "52.8192", obesity_category::mild},      // × 1.2
      {sex::female, 13, "150.0", "57.2208", obesity_category::moderate},  // × 1.3
      {sex::female, 13, "150.0", "66.024", obesity_category::severe},     // × 1.5
      {sex::male, 10, "138.6", "37.31", obesity_category::normal},
      {sex::male, 11, "145.3", "46.22232", obesity_category::mild},  // 0.782 × 145.3 − 75.106 = 38.5186; × 1.2
  };
  for (const auto& c : more) {
    SCOPED_TRACE(std::string(c.height) + " " + c.weight);
    const auto degree = obesity_degree(c.s, c.age, *parse_measure(c.height), *parse_measure(c.weight));
    ASSERT_TRUE(degree);
    EXPECT_EQ(obesity_category_of(*degree), c.category);
  }
}

TEST(Body, CategoryLabels) {
  EXPECT_STREQ(obesity_category_label(obesity_category::thin), "痩身傾向");
  EXPECT_STREQ(obesity_category_label(obesity_category::normal), "普通");
  EXPECT_STREQ(obesity_category_label(obesity_category::mild), "軽度肥満");
  EXPECT_STREQ(obesity_category_label(obesity_category::moderate), "中等度肥満");
  EXPECT_STREQ(obesity_category_label(obesity_category::severe), "高度肥満");
}

}  // namespace
}  // namespace health
