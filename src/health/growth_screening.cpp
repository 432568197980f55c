#include "health/growth_screening.h"

#include <algorithm>
#include <iterator>

#include "cohort/reading/reader.h"
#include "cohort/records/calendar.h"
#include "cohort/school/school_years.h"
#include "cohort/text/codec.h"
#include "health/checkup_year.h"
#include "health/school_settings.h"

namespace health {

namespace {

// The school year a student is listed in: the latest up to
// `last_school_year` that was measured, or else that has a class.
int listed_school_year(const cohort::cohort_row<cohort::t_sokutei>& row, int last_school_year) {
  for (int year = last_school_year; year >= 1; --year)
    if (!row.year(year).field[cohort::field_no<cohort::t_sokutei>("check_date")].empty()) return year;
  for (int year = last_school_year; year > 1; --year)
    if (!cohort::class_of(row.roster, year).empty()) return year;
  return 1;
}

void add_cohort(growth_screening& screening, const std::string& folder, const std::string& caption,
                int last_school_year, const school_settings& settings, const form_filter& filter) {
  const auto admission = cohort::admission_year(caption);
  if (!admission) return;
  const auto file = cohort::read_cohort<cohort::t_sokutei>(folder, caption);
  take_file_messages(file, screening.messages, screening.missing_files);
  for (const auto& row : file.rows) {
    if (!is_enrolled(row.roster) || !is_selected(row.roster, filter)) continue;
    screened_student student;
    student.admission_year = *admission;
    student.last_school_year = last_school_year;
    student.school_year = listed_school_year(row, last_school_year);
    student.class_name = cohort::from_cp932_lossy(cohort::class_of(row.roster, student.school_year));
    student.header = card_header_of(row.roster);
    student.growth = growth_of(row, *admission, settings.plan, settings.school_years());
    student.flags = growth_flags(student.growth, last_school_year);
    for (const auto& year : student.growth.years)
      if (year.school_year <= last_school_year)
        for (const auto& problem : year.problems)
          screening.messages.push_back(student.class_name + "　" + student.growth.name + "（" +
                                       std::to_string(year.school_year) + "年）: " + problem);
    screening.students.push_back(std::move(student));
  }
}

}  // namespace

bool screened_student::has_important_flag() const {
  return std::any_of(flags.begin(), flags.end(), [](const growth_flag& f) { return f.important; });
}

growth_screening screen_cohort(const std::string& folder, std::string_view caption, const form_filter& filter) {
  growth_screening screening;
  const school_settings settings = read_school_settings(folder);
  add_cohort(screening, folder, std::string(caption), settings.school_years(), settings, filter);
  return screening;
}

growth_screening screen_academic_year(const std::string& folder, int academic_year, const form_filter& filter) {
  growth_screening screening;
  const school_settings settings = read_school_settings(folder);
  const int only_year = cohort::school_year_of(filter.class_name);
  for (int school_year = 1; school_year <= settings.school_years(); ++school_year)
    if (filter.class_name.empty() || school_year == only_year)
      if (const auto caption = cohort::cohort_in_school_year(academic_year, school_year))
        add_cohort(screening, folder, *caption, school_year, settings, filter);
  return screening;
}

std::vector<const screened_student*> doctor_list(const growth_screening& screening) {
  std::vector<const screened_student*> listed;
  for (const auto& student : screening.students)
    if (!student.flags.empty()) listed.push_back(&student);
  std::stable_partition(listed.begin(), listed.end(), [](const auto* s) { return s->has_important_flag(); });
  return listed;
}

std::string rule_numbers(const std::vector<growth_flag>& flags) {
  std::string numbers;
  for (const auto& flag : flags) numbers += (numbers.empty() ? "" : ", ") + std::to_string(flag.rule);
  return numbers;
}

table doctor_list_table(const growth_screening& screening) {
  table list{doctor_list_title, {"組", "学籍番号", "氏名", "性別", "重要", "項目", "内容"}, {}};
  for (const auto* student : doctor_list(screening)) {
    std::string words;
    for (const auto& flag : student->flags)
      words += (words.empty() ? "" : "\n") + flag_line(flag);
    const auto& g = student->growth;
    list.rows.push_back({cell::of_text(student->class_name), cell::of_text(g.student_id), cell::of_text(g.name),
                         cell::of_text(g.sex), cell::of_text(student->has_important_flag() ? "◎" : ""),
                         cell::of_text(rule_numbers(student->flags)), cell::of_text(words)});
  }
  return list;
}

table doctor_list_table(int academic_year, const std::vector<std::string>& folders) {
  growth_screening all;
  for (const auto& folder : folders) {
    growth_screening screening = screen_academic_year(folder, academic_year);
    std::move(screening.students.begin(), screening.students.end(), std::back_inserter(all.students));
  }
  return doctor_list_table(all);
}

}  // namespace health
