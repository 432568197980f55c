// A small working folder for the form tests: class lists, a roster and the
// two data files of a cohort, written through the core's own line format.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cohort/records/cohort_table.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"
#include "temp_folder.h"

namespace health::folder_testing {

using field_values = std::map<std::string, std::string>;  // field name -> UTF-8 value

struct fixture_student {
  std::string id, name, kana, sex, birth_date;
  std::array<std::string, cohort::school_years> classes;  // school years 1..4
  std::array<field_values, cohort::school_years> measured;  // each year's fields over the defaults
  std::array<field_values, cohort::school_years> dental;
  std::string status = "在学";  // 退学, 転出 for a student who has left
};

template <class Record>
std::string data_file(const std::vector<fixture_student>& students,
                      std::array<field_values, cohort::school_years> fixture_student::*years, int rows) {
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  cohort::clear_cohort_table(*table);
  for (std::size_t i = 0; i < students.size(); ++i) {
    const fixture_student& s = students[i];
    auto roster = table->roster(static_cast<int>(i) + 1);
    roster[cohort::student_id] = cohort::cp932(s.id);
    roster[cohort::status] = cohort::cp932(s.status);
    for (int y = 1; y <= cohort::school_years; ++y) roster[cohort::class_y1 - (y - 1)] = cohort::cp932(s.classes[y - 1]);
    roster[cohort::name] = cohort::cp932(s.name);
    roster[cohort::sex] = cohort::cp932(s.sex);
    roster[cohort::birth_date] = s.birth_date;
    table->set_roster(static_cast<int>(i) + 1, roster);
    for (int y = 1; y <= cohort::school_years; ++y) {
      auto record = table->record(static_cast<int>(i) + 1, y);
      for (const auto& [field, value] : (s.*years)[y - 1]) record.field[cohort::field_index<Record>(field)] = cohort::cp932(value);
      table->set_record(static_cast<int>(i) + 1, y, record);
    }
  }
  std::string bytes;
  for (int row = 1; row <= rows; ++row) bytes += cohort::format_data_line(*table, row) + "\r\n";
  return bytes;
}

// Writes the cohort `nendo` ("07"): roster, class lists, 身体 and 歯科 files
// with `rows` lines (rows past the students are empty, as in a new file).
inline void write_cohort(const cohort::testing::temp_folder& folder, const std::string& nendo,
                         const std::vector<fixture_student>& students, int rows) {
  std::string roster;
  std::map<std::string, std::string> class_lists;
  for (const auto& s : students) {
    roster += s.id + "," + s.status + "," + s.classes[3] + "," + s.classes[2] + "," + s.classes[1] + "," + s.classes[0] + "," +
              s.name + "," + s.kana + "," + s.sex + "," + s.birth_date + "\r\n";
    for (const auto& c : s.classes)
      if (!c.empty())
        class_lists[c] += s.id + "," + s.name + "," + s.kana + "," + s.sex + "," + s.birth_date + "," + s.classes[3] +
                          "," + s.classes[2] + "," + s.classes[1] + "," + s.classes[0] + "\r\n";
  }
  folder.write("class/入学" + nendo + ".CSV", cohort::cp932(roster));
  for (const auto& [name, lines] : class_lists) folder.write("class/" + name + ".CSV", cohort::cp932(lines));
  folder.write("身体" + nendo + ".CSV", data_file<cohort::t_sokutei>(students, &fixture_student::measured, rows));
  folder.write("歯科" + nendo + ".CSV", data_file<cohort::t_sika>(students, &fixture_student::dental, rows));
}

}  // namespace health::folder_testing
