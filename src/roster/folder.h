// The roster files of a working folder as the changes edit them: roster
// lines, class-list lines, Class.TXT and the roster columns of the data
// files. Texts here are CP932, as in the files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/plan.h"

namespace roster::files {

// A roster line's ten fields.
struct roster_line {
  std::string student_id, status;
  std::array<std::string, school_years> classes;  // school years 1..4 at 0..3
  std::string name, kana, sex, birth_date;
};
roster_line parse_roster_line(std::string_view line);
std::string format_roster_line(const roster_line& line);
// The class-list line of a student: ID, name, reading, sex, birth date,
// then the classes of school years 4, 3, 2 and 1.
std::string class_list_line(const roster_line& line);
// The student ID of a class-list line.
std::string id_of_class_list_line(std::string_view line);

// The cohort key ("09", CP932) of a caption ("令和09年度", UTF-8).
std::string nendo_of_caption(std::string_view caption);
std::string roster_path(const std::string& folder, std::string_view caption);
// Empty when the name (UTF-8) is no usable file name.
std::string class_list_path(const std::string& folder, std::string_view class_name);
std::string class_txt_path(const std::string& folder);

// The cohort captions (UTF-8) whose roster exists.
std::vector<std::string> rostered_cohorts(const std::string& folder);

// Why a class name (UTF-8) cannot be used by the entry screens; nothing
// when it can.
std::optional<std::string> class_name_problem(std::string_view class_name);

// The status a status text means for the counts: false for 退学 and 転出,
// with or without a date after them.
bool has_left(std::string_view status_cp932);

// Plans the roster columns of rows of both data files (when they exist) as
// the roster lines give them; a row past the file's end is added, with
// default records, after empty rows up to it. Other rows stay as they are.
struct numbered_line {
  int row = 0;  // from 1
  roster_line line;
};
void plan_data_rows(plan& changes, std::string_view caption, const std::vector<numbered_line>& rows);

// Plans the class-list line of the student into the class's list: in place
// of the line with the same ID, else at position `number` (1 = first; 0 or
// past the end: last).
void plan_class_list_line(plan& changes, std::string_view class_name, const roster_line& line, int number);

// Plans Class.TXT to list the classes given after those it lists.
void plan_classes_listed(plan& changes, const std::vector<std::string>& class_names);

}  // namespace roster::files

namespace roster {

// Plans students as new roster lines after the cohort's last one with the
// status given, their data-file rows, class-list lines and classes.
void plan_new_students(plan& changes, std::string_view caption, const std::vector<student>& students,
                       std::string_view status);

}  // namespace roster
