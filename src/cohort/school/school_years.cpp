/*
 * Works out how many years the school's course has from the saved settings, and applies school
 * years to classes, students and records. The settings decide the kind of school and whether the
 * course takes three years; school_years_of combines them. The other functions take a school year
 * or a number of years from the caller, and records_past_school_years reads the cohorts' records
 * to find those beyond that number.
 */
#include "cohort/school/school_years.h"

#include <algorithm>
#include <set>

#include "cohort/reading/reader.h"
#include "cohort/records/calendar.h"

namespace cohort {

// These labels are also the values school_kind_of compares with the saved setting, so changing one
// makes settings saved under the old label unrecognised.
const char* school_kind_label(school_kind kind) {
  switch (kind) {
    case school_kind::elementary: return "小学校";
    case school_kind::junior_high: return "中学校";
    case school_kind::high_full_time: return "高等学校（全日制）";
    case school_kind::high_part_time: return "高等学校（定時制）";
  }
  return "";
}

int school_years_of(school_kind kind, bool three_year_course) {
  return kind == school_kind::high_part_time && !three_year_course ? 4 : 3;
}

namespace {

// The result points into `details` and holds only while its settings stay unchanged; null when the
// key is absent.
const std::string* setting(const school_details& details, std::string_view key) {
  const std::string* found = nullptr;
  for (const auto& [k, value] : details.settings)
    if (k == key) found = &value;  // the last one holds, as the settings are read
  return found;
}

}  // namespace

school_kind school_kind_of(const school_details& details) {
  if (const std::string* value = setting(details, school_kind_key))
    for (const school_kind kind : school_kinds)
      if (keepable(kind) && *value == school_kind_label(kind)) return kind;
  // With no setting, or one that matches no keepable kind, the school counts as part-time, which
  // gives four years unless the three-year course is set to "1".
  return school_kind::high_part_time;
}

bool three_year_course_of(const school_details& details) {
  const std::string* value = setting(details, three_year_course_key);
  return value && *value == "1";
}

int school_years_of(const school_details& details) {
  return school_years_of(school_kind_of(details), three_year_course_of(details));
}

int read_school_years(const std::string& folder) { return school_years_of(read_school_details(folder)); }

namespace {

// Name order with each run of digits taken as a number.
bool before_in_name_order(std::string_view a, std::string_view b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      const std::size_t i0 = i, j0 = j;
      while (i < a.size() && digit(a[i])) ++i;
      while (j < b.size() && digit(b[j])) ++j;
      const std::string_view x = a.substr(i0, i - i0), y = b.substr(j0, j - j0);
      const std::size_t x_zeros = x.find_first_not_of('0'), y_zeros = y.find_first_not_of('0');
      const std::string_view xs = x_zeros == std::string_view::npos ? std::string_view() : x.substr(x_zeros);
      const std::string_view ys = y_zeros == std::string_view::npos ? std::string_view() : y.substr(y_zeros);
      // Without leading zeros the longer run is the larger number, so "2-9" comes before "2-10".
      // Comparing digits as text also avoids overflow on long runs. Equal numbers, such as "01"
      // and "1", leave the order to what follows.
      if (xs.size() != ys.size()) return xs.size() < ys.size();
      if (xs != ys) return xs < ys;
      continue;
    }
    // Bytes are compared as unsigned so that non-ASCII ones come after ASCII even where char is
    // signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

std::vector<std::string> classes_of_school_year(const std::vector<std::string>& classes, int school_year) {
  // Year 0 means no choice of year: the whole list comes back in its given order, unsorted.
  if (school_year == 0) return classes;
  std::vector<std::string> chosen;
  for (const std::string& name : classes)
    if (school_year_of(name) == school_year) chosen.push_back(name);
  std::stable_sort(chosen.begin(), chosen.end(), before_in_name_order);
  return chosen;
}

int school_year_in(int admission_year, int academic_year) {
  // Admission in 2025 gives year 3 in academic year 2027. A year before admission or past the last
  // school year gives 0.
  const int year = academic_year - admission_year + 1;
  return year >= 1 && year <= school_years ? year : 0;
}

namespace {

// IDs of the students of `caption` with a record of a school year past `school_years`.
template <class Record>
void add_students_past(std::set<std::string>& ids, const std::string& folder, const std::string& caption,
                       int school_years) {
  // The parameter hides the constant of the same name, hence the qualified one as the upper end. A
  // row counts only with a student ID and a field that differs from the defaults.
  for (int year = school_years + 1; year <= cohort::school_years; ++year)
    for (const auto& row : read_cohort<Record>(folder, caption, year).rows)
      if (!row.roster[student_id].empty() && row.year(year).field != Record::defaults())
        ids.insert(row.roster[student_id]);
}

}  // namespace

std::vector<records_past> records_past_school_years(const std::string& folder, int school_years) {
  std::vector<records_past> found;
  for (const std::string& caption : cohort_picker_captions()) {
    // One set serves both kinds of record and all the years, so a student found several times
    // counts once in the cohort.
    std::set<std::string> ids;
    add_students_past<t_sokutei>(ids, folder, caption, school_years);
    add_students_past<t_sika>(ids, folder, caption, school_years);
    if (!ids.empty()) found.push_back({caption, static_cast<int>(ids.size())});
  }
  return found;
}

// The class columns run backwards: year 1 is class_y1, year 2 the column before it. The year is
// not checked here, so 0 must not be passed in.
roster_column class_column(int school_year) { return static_cast<roster_column>(class_y1 - (school_year - 1)); }

}  // namespace cohort
