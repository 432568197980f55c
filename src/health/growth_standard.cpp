#include "health/growth_standard.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "health/growth_standard_tables.h"

namespace health {

namespace {

constexpr double zero_l = 1e-12;

const standard_tables::lms_values& of_sex(const standard_tables::lms_row& row, sex s) {
  return s == sex::male ? row.boys : row.girls;
}

lms to_lms(const standard_tables::lms_values& v) { return {v.l, v.m, v.s}; }

double between(double from, double to, double fraction) { return from + (to - from) * fraction; }

std::chrono::sys_days day_of(const birth_date& date) {
  return std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(date.month)} /
         std::chrono::day{static_cast<unsigned>(date.day)};
}

}  // namespace

std::optional<standard_at_age> standard_lms(growth_measure measure, sex s, double age) {
  if (s == sex::other || !(age >= 0)) return std::nullopt;
  const auto& table = measure == growth_measure::height ? standard_tables::height : standard_tables::weight;
  if (age >= last_standard_age) return standard_at_age{to_lms(of_sex(table.back(), s)), age > last_standard_age};
  const auto above = std::upper_bound(table.begin(), table.end(), age,
                                      [](double a, const standard_tables::lms_row& row) { return a < row.age; });
  const auto& upper = of_sex(*above, s);
  const auto& lower = of_sex(*(above - 1), s);
  const double fraction = (age - (above - 1)->age) / (above->age - (above - 1)->age);
  return standard_at_age{{between(lower.l, upper.l, fraction), between(lower.m, upper.m, fraction),
                          between(lower.s, upper.s, fraction)}};
}

double z_score(const lms& v, double x) {
  if (std::abs(v.l) < zero_l) return std::log(x / v.m) / v.s;
  return (std::pow(x / v.m, v.l) - 1) / (v.l * v.s);
}

std::optional<double> value_at_z(const lms& v, double z) {
  if (std::abs(v.l) < zero_l) return v.m * std::exp(v.s * z);
  const double base = 1 + v.l * v.s * z;
  if (!(base > 0)) return std::nullopt;
  return v.m * std::pow(base, 1 / v.l);
}

double percentile_of_z(double z) { return 50 * std::erfc(-z / std::sqrt(2.0)); }

std::vector<curve_point> percentile_curve(growth_measure measure, sex s, double z, double from_age, double to_age,
                                          double step) {
  std::vector<curve_point> curve;
  if (!(step > 0) || !(to_age >= from_age)) return curve;
  const int steps = static_cast<int>(std::ceil((to_age - from_age) / step - 1e-9));
  curve.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    const double age = std::min(from_age + i * step, to_age);
    const auto standard = standard_lms(measure, s, age);
    if (!standard) continue;
    if (const auto value = value_at_z(standard->values, z)) curve.push_back({age, *value, standard->beyond_table});
  }
  return curve;
}

std::optional<double> exact_age(const birth_date& birth, const birth_date& day) {
  const auto days = (day_of(day) - day_of(birth)).count();
  if (days < 0) return std::nullopt;
  return days / 365.25;
}

}  // namespace health
