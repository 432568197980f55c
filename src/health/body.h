// Figures of one student's body: birth dates and ages for a school's
// academic year, measured values as typed, and the 肥満度 with its categories.
#pragma once

#include <optional>
#include <string_view>

namespace health {

struct birth_date {
  int year, month, day;
};

// "yyyy/mm/dd", also "yyyy/m/d" and "yyyy-mm-dd" (CP932 == ASCII here), a
// real calendar date; nothing otherwise.
std::optional<birth_date> parse_date(std::string_view text);

// Completed years on April 1 of the academic year; a birthday on April 1
// counts as reached.
int age_on_april_first(const birth_date& birth, int academic_year);

// A measure as cohort::measure_value reads it, when above 0; nothing otherwise.
std::optional<double> parse_measure(std::string_view text);

enum class sex { male, female, other };
sex sex_of(std::string_view cp932_text);  // "男" / "女" (CP932 bytes); anything else is other

// The youngest and oldest age of the standard-weight table; older students
// use the oldest row.
inline constexpr int first_obesity_age = 5;
inline constexpr int last_obesity_age = 17;

// 肥満度 in percent: (weight − standard) / standard × 100, standard =
// a × height − b (table by sex and age 5..17, above 17 uses 17); nothing for
// age < 5, sex other, or a height whose standard weight is not positive.
std::optional<double> obesity_degree(sex s, int age, double height_cm, double weight_kg);

enum class obesity_category { thin, normal, mild, moderate, severe };
inline constexpr int obesity_category_count = 5;

// thin <= -20; normal between; mild 20 to < 30; moderate 30 to < 50;
// severe >= 50. A degree within 1e-9 of a bound counts as on it, so that a
// value exactly on a bound in decimal is not moved by binary rounding.
obesity_category obesity_category_of(double degree);

// "痩身傾向", "普通", "軽度肥満", "中等度肥満", "高度肥満" (UTF-8)
const char* obesity_category_label(obesity_category category);

}  // namespace health
