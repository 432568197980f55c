// One student's growth over the four school years of the cohort: height,
// weight, BMI and 肥満度 of every school year that was measured.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "cohort/lines.h"
#include "cohort/reader.h"
#include "cohort/records.h"
#include "health/body.h"
#include "health/school_settings.h"

namespace health {

struct growth_year {
  int school_year = 0;    // 1..4
  int academic_year = 0;  // the cohort's admission year + school_year − 1
  bool measured = false;  // the record has a check date
  std::string check_date;       // UTF-8
  std::optional<int> age;       // on April 1 of academic_year; nothing without a birth date
  std::optional<double> height, weight, sitting_height;  // read as plain decimals
  std::optional<double> bmi;    // from height and weight, never the typed BMI
  std::optional<double> obesity_degree;
  std::optional<obesity_category> obesity;
};

struct student_growth {
  std::string student_id, name, sex, birth_date;  // UTF-8, as the roster holds them
  std::array<growth_year, cohort::school_years> years;  // school years 1..4 at 0..3
};

// Values of a school year without a check date, or whose measures the plan
// leaves out, are left out, as in the statistics; so are values that do not
// read as plain decimals.
student_growth growth_of(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                         const checkup_plan& plan);

}  // namespace health
