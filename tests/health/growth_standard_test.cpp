#include "health/growth_standard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace health {
namespace {

double rounded(double value) { return std::round(value * 10) / 10; }

double value_at_percentile(growth_measure measure, sex s, double age, int percentile) {
  const auto standard = standard_lms(measure, s, age);
  for (const auto& line : percentile_lines)
    if (line.percentile == percentile) return *value_at_z(standard->values, line.z);
  ADD_FAILURE() << "no line " << percentile;
  return 0;
}

// Values worked out from the tables, rounded to 0.1: the tables, the formula
// and the lines' z-scores together.
TEST(GrowthStandard, PercentilesMatchTheReferenceValues) {
  struct {
    growth_measure measure;
    double age;
    sex s;
    double p3, p50, p97;
  } cases[] = {
      {growth_measure::height, 6.0, sex::male, 104.7, 113.3, 122.5},
      {growth_measure::height, 12.0, sex::female, 137.9, 150.0, 161.1},
      {growth_measure::height, 15.0, sex::male, 155.8, 167.3, 179.9},
      {growth_measure::height, 15.0, sex::female, 148.0, 157.0, 166.3},
      {growth_measure::height, 17.0, sex::male, 160.1, 170.5, 182.0},
      {growth_measure::weight, 12.0, sex::male, 29.0, 40.7, 64.4},
      {growth_measure::weight, 15.0, sex::male, 42.1, 55.9, 80.7},
      {growth_measure::weight, 15.0, sex::female, 39.9, 50.6, 68.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.measure == growth_measure::height ? "height " : "weight ") << c.age
                                    << (c.s == sex::male ? " boys" : " girls"));
    EXPECT_DOUBLE_EQ(rounded(value_at_percentile(c.measure, c.s, c.age, 3)), c.p3);
    EXPECT_DOUBLE_EQ(rounded(value_at_percentile(c.measure, c.s, c.age, 50)), c.p50);
    EXPECT_DOUBLE_EQ(rounded(value_at_percentile(c.measure, c.s, c.age, 97)), c.p97);
  }
}

// From value to z and percentile and back, for L below, at and above 0 (boys'
// height at 17.5 has L = 0).
TEST(GrowthStandard, ZAndPercentileRoundTrip) {
  for (const double age : {6.0, 9.3, 12.75, 17.5})
    for (const sex s : {sex::male, sex::female})
      for (const auto measure : {growth_measure::height, growth_measure::weight})
        for (const double z : {-3.0, -1.881, -0.5, 0.0, 1.0, 2.5}) {
          const auto standard = standard_lms(measure, s, age);
          ASSERT_TRUE(standard);
          const auto value = value_at_z(standard->values, z);
          ASSERT_TRUE(value);
          EXPECT_NEAR(z_score(standard->values, *value), z, 1e-9) << age << " " << z;
        }
  EXPECT_NEAR(percentile_of_z(0), 50, 1e-12);
  for (const auto& line : percentile_lines) EXPECT_NEAR(percentile_of_z(line.z), line.percentile, 0.0005);
  EXPECT_NEAR(percentile_of_z(-2.5), 0.62, 0.005);
}

TEST(GrowthStandard, LmsIsInterpolatedLinearlyBetweenRows) {
  // Boys' height at 12 (L −0.275, M 149.0, S 0.0519) and 12.5 (0.428, 153.1, 0.0526).
  const auto quarter = standard_lms(growth_measure::height, sex::male, 12.125);
  ASSERT_TRUE(quarter);
  EXPECT_NEAR(quarter->values.l, -0.275 + 0.25 * (0.428 + 0.275), 1e-12);
  EXPECT_NEAR(quarter->values.m, 149.0 + 0.25 * 4.1, 1e-12);
  EXPECT_NEAR(quarter->values.s, 0.0519 + 0.25 * 0.0007, 1e-12);
  EXPECT_FALSE(quarter->beyond_table);
  // On a row, the row itself.
  const auto row = standard_lms(growth_measure::weight, sex::female, 12.0);
  EXPECT_DOUBLE_EQ(row->values.m, 41.5);
  EXPECT_DOUBLE_EQ(standard_lms(growth_measure::height, sex::female, 0)->values.m, 48.5);
}

TEST(GrowthStandard, PastTheLastRowItsRowIsUsedAndMarked) {
  const auto last = standard_lms(growth_measure::weight, sex::male, last_standard_age);
  const auto older = standard_lms(growth_measure::weight, sex::male, 18.9);
  ASSERT_TRUE(last && older);
  EXPECT_FALSE(last->beyond_table);
  EXPECT_TRUE(older->beyond_table);
  EXPECT_DOUBLE_EQ(older->values.m, 60.9);
  EXPECT_DOUBLE_EQ(older->values.l, -1.739);
  EXPECT_FALSE(standard_lms(growth_measure::height, sex::other, 12));
  EXPECT_FALSE(standard_lms(growth_measure::height, sex::male, -0.1));
}

TEST(GrowthStandard, CurveRunsOverTheRangeAndMarksWhatIsPastTheTable) {
  const auto curve = percentile_curve(growth_measure::height, sex::female, 0, 6, 18, 0.5);
  ASSERT_EQ(curve.size(), 25u);
  EXPECT_DOUBLE_EQ(curve.front().age, 6);
  EXPECT_DOUBLE_EQ(curve.front().value, 112.7);
  EXPECT_DOUBLE_EQ(curve.back().age, 18);
  EXPECT_DOUBLE_EQ(curve.back().value, 157.8);
  for (const auto& point : curve) EXPECT_EQ(point.beyond_table, point.age > last_standard_age) << point.age;
  // A step that does not divide the range still ends on its end.
  const auto uneven = percentile_curve(growth_measure::weight, sex::male, 1.881, 6, 7, 0.3);
  ASSERT_EQ(uneven.size(), 5u);
  EXPECT_DOUBLE_EQ(uneven.back().age, 7);
}

TEST(GrowthStandard, ExactAgeCountsDays) {
  struct {
    birth_date birth, day;
    std::optional<double> age;
  } cases[] = {
      {{2014, 4, 2}, {2026, 4, 2}, 4383 / 365.25},  // twelve years with three leap days
      {{2014, 4, 2}, {2014, 4, 2}, 0.0},
      {{2012, 2, 29}, {2013, 3, 1}, 366 / 365.25},
      {{2014, 4, 2}, {2014, 4, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto age = exact_age(c.birth, c.day);
    ASSERT_EQ(age.has_value(), c.age.has_value());
    if (age) {
      EXPECT_DOUBLE_EQ(*age, *c.age);
    }
  }
}

}  // namespace
}  // namespace health
