#include "health/growth.h"

#include "cohort/codec.h"
#include "health/checkup_year.h"

namespace health {

student_growth growth_of(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                         const checkup_plan& plan) {
  const auto& roster = row.roster;
  student_growth growth;
  growth.student_id = cohort::from_cp932_lossy(roster[cohort::student_id]);
  growth.name = cohort::from_cp932_lossy(roster[cohort::name]);
  growth.sex = cohort::from_cp932_lossy(roster[cohort::sex]);
  growth.birth_date = cohort::from_cp932_lossy(roster[cohort::birth_date]);
  for (int school_year = 1; school_year <= cohort::school_years; ++school_year) {
    const general_year reading =
        read_general_year(roster, row.year(school_year), school_year, admission_year + school_year - 1, plan);
    growth_year& year = growth.years[school_year - 1];
    year.school_year = school_year;
    year.academic_year = reading.academic_year;
    year.check_date = reading.check_date;
    year.measured = reading.examined;
    year.age = reading.age;
    year.height = reading.height;
    year.weight = reading.weight;
    year.sitting_height = reading.sitting_height;
    year.bmi = reading.bmi;
    year.obesity_degree = reading.obesity_degree;
    year.obesity = reading.obesity;
  }
  return growth;
}

}  // namespace health
