// Small working folders for the statistics tests: data lines built from a
// record's defaults with a few fields set, written as the program writes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cohort/text/codec.h"
#include "cohort/records/records.h"
#include "cohort/school/school_details.h"
#include "health/school_settings.h"
#include "../cohort/temp_folder.h"

namespace health::testing {

using field_values = std::vector<std::pair<const char*, const char*>>;  // name, UTF-8 value

struct student {
  std::string id = "1";
  const char* sex = "男";
  const char* birth = "2019/05/01";
  field_values values = {};  // the record of the school year written; empty: not examined
  const char* status = "在学";
  const char* name = "生徒";
  const char* classes = "4-1,3-1,2-1,1-1";  // school years 4 to 1
};

// One data line: the roster columns, then four school years; only
// `school_year` holds the student's values, with a check date when any.
template <class Record>
std::string data_line(const student& s, int school_year) {
  std::string line = cohort::cp932(s.id + "," + s.status + "," + s.classes + "," + s.name + "," + s.sex + "," + s.birth);
  for (int year = 1; year <= 4; ++year) {
    Record record{Record::defaults()};
    if (year == school_year && !s.values.empty()) {
      record.field[cohort::field_index<Record>("check_date")] = "2026/05/12";
      for (const auto& [name, value] : s.values) record.field[cohort::field_index<Record>(name)] = cohort::cp932(value);
    }
    for (const auto& field : record.field) line += "," + field;
  }
  return line;
}

// Writes `file` ("身体08.CSV") with one line per student.
template <class Record>
void write_cohort(const cohort::testing::temp_folder& folder, const std::string& file, int school_year,
                  const std::vector<student>& students) {
  std::vector<std::string> lines;
  for (const auto& s : students) lines.push_back(data_line<Record>(s, school_year));
  folder.write(file, cohort::testing::crlf(lines));
}

// Writes the folder's school settings: the default plan with `item` examined
// (or not) in `school_year`.
inline void plan_item(const cohort::testing::temp_folder& folder, checkup_item item, int school_year, bool examined) {
  school_settings settings = read_school_settings(folder.path());
  settings.plan.set(item, school_year, examined);
  cohort::school_details details = cohort::read_school_details(folder.path());
  put_settings(details, settings);
  cohort::write_school_details(folder.path(), details);
}

}  // namespace health::testing
