#include "health/measure_checks.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <vector>

#include "cohort/records/bmi.h"
#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"
#include "health/body.h"

namespace health {

namespace {

using cohort::t_sokutei;

// Ages 6 to 14; younger take the first row, older the last.
struct age_row {
  int age;
  measure_ranges ranges;
};
constexpr std::array<age_row, 9> ranges_by_age = {{
    {6, {{90, 140}, {10, 50}, {50, 78}}},
    {7, {{95, 145}, {12, 60}, {52, 80}}},
    {8, {{100, 150}, {13, 70}, {54, 82}}},
    {9, {{105, 160}, {15, 80}, {56, 86}}},
    {10, {{110, 165}, {17, 90}, {58, 90}}},
    {11, {{115, 175}, {19, 100}, {60, 94}}},
    {12, {{120, 185}, {22, 110}, {62, 98}}},
    {13, {{125, 190}, {25, 120}, {65, 100}}},
    {14, {{130, 200}, {28, 150}, {68, 105}}},
}};

struct checked_measure {
  int field;
  const char* unit;
  measure_range measure_ranges::*range;
};
constexpr checked_measure checked[] = {
    {cohort::field_no<t_sokutei>("height"), "cm", &measure_ranges::height},
    {cohort::field_no<t_sokutei>("weight"), "kg", &measure_ranges::weight},
    {cohort::field_no<t_sokutei>("sitting_height"), "cm", &measure_ranges::sitting_height},
};

std::optional<int> age_at_check(const t_sokutei& record, std::string_view birth_date) {
  const auto birth = parse_date(birth_date);
  const auto checked_on = parse_date(record.field[cohort::field_no<t_sokutei>("check_date")]);
  if (!birth || !checked_on) return std::nullopt;
  return age_on_april_first(*birth, cohort::academic_year_of(checked_on->year, checked_on->month));
}

}  // namespace

std::optional<std::string> obesity_hint(const t_sokutei& record, std::string_view birth_date, std::string_view sex_cp932) {
  const auto age = age_at_check(record, birth_date);
  const auto height = parse_measure(record.field[cohort::field_no<t_sokutei>("height")]);
  const auto weight = parse_measure(record.field[cohort::field_no<t_sokutei>("weight")]);
  if (!age || !height || !weight) return std::nullopt;
  const auto degree = obesity_degree(sex_of(sex_cp932), *age, *height, *weight);
  if (!degree || (*degree < 20 && *degree > -20)) return std::nullopt;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%+.1f", *degree);
  return std::string("肥満度 ") + shown + "%（" + obesity_category_label(obesity_category_of(*degree)) + "）";
}

measure_ranges plausible_ranges(std::optional<int> age) {
  if (!age) {
    const measure_ranges& youngest = ranges_by_age.front().ranges;
    const measure_ranges& oldest = ranges_by_age.back().ranges;
    return {{youngest.height.lowest, oldest.height.highest},
            {youngest.weight.lowest, oldest.weight.highest},
            {youngest.sitting_height.lowest, oldest.sitting_height.highest}};
  }
  const int row = std::clamp(*age, ranges_by_age.front().age, ranges_by_age.back().age) - ranges_by_age.front().age;
  return ranges_by_age[static_cast<std::size_t>(row)].ranges;
}

std::optional<cohort::recording_question> question_before_recording(const t_sokutei& record, std::string_view birth_date) {
  const std::optional<int> age = age_at_check(record, birth_date);
  const measure_ranges ranges = plausible_ranges(age);
  std::vector<std::string> problems;
  int first_field = -1;
  for (const checked_measure& measure : checked) {
    const int field = measure.field;
    const std::string& typed = record.field[field];
    if (typed.empty()) continue;
    const std::string shown = std::string(t_sokutei::fields()[field].printed) + "「" + cohort::from_cp932_lossy(typed) + "」";
    const auto value = cohort::measure_value(typed);
    const measure_range range = ranges.*measure.range;
    if (!value) {
      problems.push_back(shown + "は数値として読めません。");
    } else if (*value < range.lowest || *value > range.highest) {
      problems.push_back(shown + measure.unit + "は、" + (age ? std::to_string(*age) + "歳の" : std::string()) +
                         "ふつうの範囲（" + std::to_string(range.lowest) + "～" + std::to_string(range.highest) + measure.unit +
                         "）を外れています。");
    } else {
      continue;
    }
    if (first_field < 0) first_field = field;
  }
  if (problems.empty()) return std::nullopt;
  return cohort::recording_question{cohort::text::record_anyway(problems), first_field};
}

}  // namespace health
