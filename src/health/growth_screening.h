// The growth of a cohort's or an academic year's students with the
// screening flags, read from the working folder: the list of the students
// the school doctor should see, and each year's figures for the pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "health/forms.h"
#include "health/growth.h"
#include "health/tables.h"

namespace health {

struct screened_student {
  int admission_year = 0;
  int school_year = 0;     // listed in: the latest measured up to last_school_year, or else with a class
  std::string class_name;  // of that school year (UTF-8)
  int last_school_year = 0;  // the years judged are 1..this
  card_header header;  // who, for the pages (without the class lists' readings)
  student_growth growth;
  std::vector<growth_flag> flags;  // in rule order
  bool has_important_flag() const;
};

struct growth_screening {
  // By school year, then the cohort file's order.
  std::vector<screened_student> students;
  // Files that could not be read, then each measured year's problems.
  std::vector<std::string> messages;
  std::vector<std::string> missing_files;  // measurement files not made yet, "身体07.CSV"
};

// The enrolled students of the cohort `caption` ("令和07年度") over all its
// school years, those the filter takes.
growth_screening screen_cohort(const std::string& folder, std::string_view caption, const form_filter& filter = {});
// The enrolled students of every cohort in school in `academic_year`, each
// over its school years up to that year's.
growth_screening screen_academic_year(const std::string& folder, int academic_year, const form_filter& filter = {});

// The students with any flag: those with an important flag first, each
// group in the screening's order.
std::vector<const screened_student*> doctor_list(const growth_screening& screening);

// The flags' rule numbers: "2, 4".
std::string rule_numbers(const std::vector<growth_flag>& flags);

// The doctor's list as a table (class, ID, name, sex, 重要, rules, each flag
// in words), for the statistics window, the workbook and CSV.
inline constexpr const char* doctor_list_title = "成長曲線の確認";
table doctor_list_table(const growth_screening& screening);
// The list of every cohort in school in `academic_year` over the working
// folders given, one folder after another.
table doctor_list_table(int academic_year, const std::vector<std::string>& folders);

}  // namespace health
