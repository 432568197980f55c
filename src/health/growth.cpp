#include "health/growth.h"

#include <cmath>

#include "cohort/bmi.h"
#include "cohort/codec.h"
#include "health/record_fields.h"

namespace health {

namespace {

using cohort::t_sokutei;

std::optional<double> measure(const t_sokutei& record, std::string_view field) {
  return parse_measure(field_of(record, field));
}

// The screen's BMI rule works on tenths of a centimetre and a kilogram.
std::optional<double> bmi_of(double height_cm, double weight_kg) {
  const auto tenths = [](double value) { return static_cast<std::int32_t>(std::llround(value * 10)); };
  if (height_cm > 100000 || weight_kg > 100000) return std::nullopt;  // beyond any body; keeps tenths in range
  const auto text = cohort::bmi_text(tenths(height_cm), tenths(weight_kg));
  return text ? parse_measure(*text) : std::nullopt;
}

}  // namespace

student_growth growth_of(const cohort::cohort_row<t_sokutei>& row, int admission_year) {
  const auto& roster = row.roster;
  student_growth growth;
  growth.student_id = cohort::from_cp932_lossy(roster[cohort::student_id]);
  growth.name = cohort::from_cp932_lossy(roster[cohort::name]);
  growth.sex = cohort::from_cp932_lossy(roster[cohort::sex]);
  growth.birth_date = cohort::from_cp932_lossy(roster[cohort::birth_date]);
  const health::sex student_sex = sex_of(roster[cohort::sex]);
  const auto birth = parse_date(roster[cohort::birth_date]);

  for (int school_year = 1; school_year <= cohort::school_years; ++school_year) {
    growth_year& year = growth.years[school_year - 1];
    const t_sokutei& record = row.year(school_year);
    year.school_year = school_year;
    year.academic_year = admission_year + school_year - 1;
    year.check_date = cohort::from_cp932_lossy(field_of(record, "check_date"));
    year.measured = !year.check_date.empty();
    if (birth) year.age = age_on_april_first(*birth, year.academic_year);
    if (!year.measured) continue;
    year.height = measure(record, "height");
    year.weight = measure(record, "weight");
    year.sitting_height = measure(record, "sitting_height");
    if (!year.height || !year.weight) continue;
    year.bmi = bmi_of(*year.height, *year.weight);
    if (year.age) year.obesity_degree = obesity_degree(student_sex, *year.age, *year.height, *year.weight);
    if (year.obesity_degree) year.obesity = obesity_category_of(*year.obesity_degree);
  }
  return growth;
}

}  // namespace health
