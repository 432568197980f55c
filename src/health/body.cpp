/*
 * Turns texts from a student's record into checked values and works out the obesity degree from
 * them. A parsed birth date gives the age, and age, sex, height and weight give the degree, which
 * is then sorted into a category and its label. The functions keep no state, and input that cannot
 * be used comes back as nothing or as sex::other, for which no degree is given.
 */
#include "health/body.h"

#include <array>
#include <cmath>

#include "cohort/records/bmi.h"

namespace health {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads 'min..max' digits at `pos`; moves `pos` past them.
std::optional<int> read_number(std::string_view text, std::size_t& pos, std::size_t min, std::size_t max) {
  std::size_t end = pos;
  while (end < text.size() && is_digit(text[end]) && end - pos < max) ++end;
  // Too few digits leave pos where it was. Digits beyond max are left for the caller, so in
  // "20245/1/1" the year reads 2024 and the 5 then fails as a separator.
  if (end - pos < min) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < end; ++i) value = value * 10 + (text[i] - '0');
  pos = end;
  return value;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, as it indexes the array unchecked.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Standard-weight coefficients in thousandths, so that the table holds its
// decimals exactly: standard = (a × height − b) / 1000.
struct coefficients {
  int a, b;
};
// Row 0 is the youngest age. Rows missing from a table would still compile and be filled with
// zeros, and obesity_degree would give nothing for those ages.
constexpr int table_ages = last_obesity_age - first_obesity_age + 1;
constexpr std::array<coefficients, table_ages> male_table = {{
    {386, 23699}, {461, 32382}, {513, 38878}, {592, 48804}, {687, 61390}, {752, 70461}, {782, 75106},
    {783, 75642}, {815, 81348}, {832, 83695}, {766, 70989}, {656, 51822}, {672, 53642},
}};
constexpr std::array<coefficients, table_ages> female_table = {{
    {377, 22750}, {458, 32079}, {508, 38367}, {561, 45006}, {652, 56992}, {730, 68091}, {803, 78846},
    {796, 76934}, {655, 54234}, {594, 43264}, {560, 37002}, {578, 39057}, {598, 42339},
}};

constexpr double bound_tolerance = 1e-9;

}  // namespace

std::optional<birth_date> parse_date(std::string_view text) {
  // From "2024/4/1" with 8 characters to "2024/04/01" with 10.
  if (text.size() < 8 || text.size() > 10) return std::nullopt;
  std::size_t pos = 0;
  const auto year = read_number(text, pos, 4, 4);
  if (!year || pos >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != '/' && separator != '-') return std::nullopt;
  // Slashes allow one-digit month and day; dashes want two.
  const std::size_t min_digits = separator == '/' ? 1 : 2;
  const auto month = read_number(text, pos, min_digits, 2);
  // The end is tested before the character is read, and the second separator must equal the first:
  // "2024/04-01" is refused.
  if (!month || pos >= text.size() || text[pos++] != separator) return std::nullopt;
  const auto day = read_number(text, pos, min_digits, 2);
  if (!day || pos != text.size()) return std::nullopt;
  // The month is checked before days_in_month uses it. 2024/2/29 passes, 2023/2/29 does not.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
  return birth_date{*year, *month, *day};
}

int age_on_april_first(const birth_date& birth, int academic_year) {
  // For academic year 2016, a birth on 2010/4/1 gives 6 and one on 2010/4/2 gives 5.
  const bool birthday_reached = birth.month < 4 || (birth.month == 4 && birth.day == 1);
  return academic_year - birth.year - (birthday_reached ? 0 : 1);
}

std::optional<double> parse_measure(std::string_view text) {
  const auto value = cohort::measure_value(text);
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

sex sex_of(std::string_view cp932_text) {
  if (cp932_text == "\x92\x6a") return sex::male;    // 男
  if (cp932_text == "\x8f\x97") return sex::female;  // 女
  return sex::other;
}

std::optional<double> obesity_degree(sex s, int age, double height_cm, double weight_kg) {
  if (s == sex::other || age < first_obesity_age) return std::nullopt;
  // Keeps the row within 0 to 12.
  const int row = (age > last_obesity_age ? last_obesity_age : age) - first_obesity_age;
  const coefficients c = (s == sex::male ? male_table : female_table)[row];
  // In grams, as the coefficients are in thousandths. A boy of 10 at 140 cm: 752 × 140 − 70461 =
  // 34819, so 42 kg gives 7181 / 34819, about 20.6 percent.
  const double standard_thousandths = c.a * height_cm - c.b;
  // Very small heights end here: for a boy of 5, 61 cm gives 386 × 61 − 23699 = −153.
  if (!(standard_thousandths > 0)) return std::nullopt;
  return (weight_kg * 1000 - standard_thousandths) / standard_thousandths * 100;
}

// The upper bounds are tested from the highest down, so each test needs only its lower limit.
// 19.9999999999 counts as 20 and is mild.
obesity_category obesity_category_of(double degree) {
  if (degree <= -20 + bound_tolerance) return obesity_category::thin;
  if (degree >= 50 - bound_tolerance) return obesity_category::severe;
  if (degree >= 30 - bound_tolerance) return obesity_category::moderate;
  if (degree >= 20 - bound_tolerance) return obesity_category::mild;
  return obesity_category::normal;
}

const char* obesity_category_label(obesity_category category) {
  switch (category) {
    case obesity_category::thin: return "痩身傾向";
    case obesity_category::normal: return "普通";
    case obesity_category::mild: return "軽度肥満";
    case obesity_category::moderate: return "中等度肥満";
    case obesity_category::severe: return "高度肥満";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, compilers can
  // warn when a new category has no label.
  return "";
}

}  // namespace health
