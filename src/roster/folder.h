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
  std::array<std::string, cohort::school_years> classes;  // school years 1..4 at 0..3
  std::string name, kana, sex, birth_date;
};
roster_line parse_roster_line(std::string_view line);
std::string format_roster_line(const roster_line& line);
// The class-list line of a student: ID, name, reading, sex, birth date,
// then the classes of school years 4, 3, 2 and 1.
std::string class_list_line(const roster_line& line);
// The student ID of a class-list line.
std::string id_of_class_list_line(std::string_view line);

// CP932 bytes shown as UTF-8; bytes that are no CP932 as U+FFFD.
std::string shown(std::string_view cp932);

// The index of the roster line with the student ID (UTF-8); nothing when
// none has it.
std::optional<std::size_t> line_of_student(const std::vector<std::string>& roster_lines, std::string_view student_id);

// True when every cell of the row is empty or spaces.
bool blank_row(const std::vector<std::string>& row);

// A cell of a list's row; empty past its end.
std::string cell(const std::vector<std::string>& row, int index);

// A number counted from 1; 0 for an empty text, -1 for anything else.
int number_of(std::string_view text);

// The cohort key ("09", CP932) of a caption ("令和09年度", UTF-8).
std::string nendo_of_caption(std::string_view caption);
std::string roster_path(const std::string& folder, std::string_view caption);
// Empty when the name (UTF-8) is no usable file name.
std::string class_list_path(const std::string& folder, std::string_view class_name);

// The cohort captions (UTF-8) whose roster exists.
std::vector<std::string> rostered_cohorts(const std::string& folder);

// Why a class name (UTF-8) cannot be used by the entry screens; nothing
// when it can.
std::optional<std::string> class_name_problem(std::string_view class_name);

// Plans the roster columns of rows of both data files (when they exist) as
// the roster lines give them; a row past the file's end is added, with
// default records, after empty rows up to it. Other rows stay as they are.
struct numbered_line {
  int row = 0;  // from 1
  roster_line line;
  // The roster columns (cohort::roster_column) to set; none: all of them.
  // The screens record personal fields into the data files, so a change
  // sets only what it changes.
  std::vector<int> columns = {};
};
void plan_data_rows(plan& changes, std::string_view caption, const std::vector<numbered_line>& rows);

// Plans the records of school years 1..last_year of a row of one cohort's
// data files copied into a row of another's, where both files exist.
struct data_row {
  std::string caption;  // UTF-8
  int row = 0;          // from 1
};
void plan_records_copied(plan& changes, const data_row& from, const data_row& to, int last_year);

// Plans the student's 追記 rows (both kinds) of school years 1..last_year
// copied from one cohort's file into another's, under both files' locks;
// nothing, and no file made, when there is no such row.
void plan_beside_rows_copied(plan& changes, std::string_view from_caption, std::string_view to_caption,
                             std::string_view student_id_cp932, int last_year);

// Plans the student's line out of every class list of Class.TXT.
void plan_class_list_removal(plan& changes, std::string_view student_id_cp932);

// The student's roster line in the cohort, as the plan has it; nothing,
// with the reason added to problems, when there is none.
std::optional<numbered_line> find_student(const plan& changes, std::string_view caption, std::string_view student_id,
                                          std::vector<std::string>& problems);

// Plans the student's changed roster line and the data-file columns given.
void plan_roster_line(plan& changes, std::string_view caption, const numbered_line& student,
                      std::vector<int> data_columns);

// Plans every line of the class list with the student's ID to be their
// class-list line as the roster line gives it.
void plan_class_list_correction(plan& changes, std::string_view class_name, const roster_line& line);

// Plans the class-list line of the student into the class's list: in place
// of the line with the same ID, else at position `number` (1 = first; 0 or
// past the end: last).
void plan_class_list_line(plan& changes, std::string_view class_name, const roster_line& line, int number);

// Plans Class.TXT to list the classes given after those it lists.
void plan_classes_listed(plan& changes, const std::vector<std::string>& class_names);

// A preview can be written when neither the list nor a row has a problem
// and there is a row.
template <class Preview>
bool no_problem_in(const Preview& preview) {
  if (!preview.problems.empty() || preview.rows.empty()) return false;
  for (const auto& row : preview.rows)
    if (!row.problems.empty()) return false;
  return true;
}

// The preview's problems as lines for the user, each row's after its row
// number ("12 行目：") or, for a row typed in the window, its ID.
template <class Preview, class IdOf>
std::vector<std::string> problem_lines_of(const Preview& preview, IdOf id_of) {
  std::vector<std::string> lines = preview.problems;
  for (const auto& row : preview.rows)
    for (const auto& problem : row.problems)
      lines.push_back((row.line > 0 ? std::to_string(row.line) + " 行目：" : id_of(row) + "：") + problem);
  if (preview.problems.empty() && preview.rows.empty()) lines.push_back("名簿に生徒の行がありません");
  return lines;
}

}  // namespace roster::files

namespace roster {

// Plans students as new roster lines after the cohort's last one with the
// status given, their data-file rows, class-list lines and classes.
// The problem of adding the cohort's students to class lists that hold
// students of another cohort (this year's first-years' 1-1 before the move
// up), as the plan leaves the lists; none when every listed student is in
// the cohort's roster.
std::vector<std::string> other_cohorts_listed(const plan& changes, std::string_view caption,
                                              const std::vector<student>& students);

// The rows' problems of an import against the folder as it is, leaving
// out which class lists they join.
void check_import_rows(const std::string& folder, import_preview& preview, const cohort::clock_time& now);

void plan_new_students(plan& changes, std::string_view caption, const std::vector<student>& students,
                       std::string_view status);

}  // namespace roster
