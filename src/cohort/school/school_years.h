// How many school years the school keeps, from its kind in the school's
// details: three in a junior high school and a full-time high school, four
// in a part-time one unless it runs three-year courses. The data files keep
// four yearly blocks whatever the school; a school of three leaves the
// fourth at its defaults. Also a class's school year and a student's class
// of a school year, worked out here once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cohort/records/calendar.h"
#include "cohort/school/school_details.h"
#include "cohort/text/lines.h"

namespace cohort {

enum class school_kind { elementary, junior_high, high_full_time, high_part_time };
inline constexpr school_kind school_kinds[] = {school_kind::elementary, school_kind::junior_high,
                                               school_kind::high_full_time, school_kind::high_part_time};
// "小学校", "中学校", "高等学校（全日制）", "高等学校（定時制）" (UTF-8)
const char* school_kind_label(school_kind kind);

// Keys of the kind and of a part-time school's three-year courses in the details.
inline constexpr const char* school_kind_key = "school_kind";
inline constexpr const char* three_year_course_key = "three_year_course";

// An elementary school's six years do not fit the files' four blocks, so
// the program does not keep one: a kind read as 小学校 is not understood.
inline bool keepable(school_kind kind) { return kind != school_kind::elementary; }

// 3 or 4; a part-time school of three-year courses has 3.
int school_years_of(school_kind kind, bool three_year_course);

// The kind the details name; a part-time high school, as the files were
// made for, when they name none the program keeps.
school_kind school_kind_of(const school_details& details);
bool three_year_course_of(const school_details& details);
int school_years_of(const school_details& details);
// The working folder's school years. A file error arrives as file_error.
int read_school_years(const std::string& folder);

// The classes of one school year (1..4), in order of the numbers in their
// names ("1-2" before "1-10"); with 0, every class as given.
std::vector<std::string> classes_of_school_year(const std::vector<std::string>& classes, int school_year);

// The school year 1..4 that the cohort admitted in `admission_year` is in
// during `academic_year`; 0 before it starts or after it has left.
int school_year_in(int admission_year, int academic_year);

// The roster column of a school year's class (1..4), and the class itself.
roster_column class_column(int school_year);
inline const std::string& class_of(const roster_row& roster, int school_year) {
  return roster[class_column(school_year)];
}

// A cohort whose students have records of school years past those a school
// keeps: what a school of fewer years would no longer show.
struct records_past {
  std::string caption;  // "令和05年度" (UTF-8)
  int students = 0;     // with a record in either data file
};
// Cohorts in the pickers' order. A file error arrives as file_error.
std::vector<records_past> records_past_school_years(const std::string& folder, int school_years);

}  // namespace cohort
