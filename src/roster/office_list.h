// The school office's list of students as a table of texts: an .xlsx or
// .xls workbook's first sheet, or a CSV file in UTF-8 (with or without a
// byte-order mark) or CP932. The kind is found from the bytes and told to
// the user; a CSV that is neither encoding is refused, never guessed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roster {

struct office_list {
  std::string source;  // how it was read, for the user: "CSV（CP932）"
  std::vector<std::vector<std::string>> cells;  // rows of UTF-8 texts, in order
};

// Reads the list at path (UTF-8). A file that cannot be read, or whose kind
// or encoding is not one of the above, throws cohort::file_error with the
// program's own message.
office_list read_office_list(const std::string& path);

// The same for bytes in hand; `name` is only for messages.
office_list office_list_of_csv(std::string_view bytes, const std::string& name);

// The columns a list can give, in the order the preview shows them.
enum class column { student_id, name, kana, sex, birth_date, grade, class_name, number };
inline constexpr int column_count = 8;

// A column's letters as spreadsheets show them: 0 gives "A", 26 "AA".
std::string column_letters(long index);

// The heading the program uses for a column: "学籍番号", "氏名", ...
const char* column_label(column c);

// The column named by a heading as offices write it ("フリガナ", "ＩＤ",
// "出席番号", "組"), or nothing.
std::optional<column> column_of_heading(std::string_view heading);

// Where each column is in the list: a cell index from 0, or -1 when absent.
struct column_match {
  int heading_row = -1;  // index of the headings' row in cells; -1: none found
  std::array<int, column_count> index{-1, -1, -1, -1, -1, -1, -1, -1};
  int& operator[](column c) { return index[static_cast<int>(c)]; }
  int operator[](column c) const { return index[static_cast<int>(c)]; }
};

// Finds the headings' row (the first of the top rows naming at least two
// columns) and matches its cells.
column_match match_columns(const office_list& list);

// Sets a column by its label ("ふりがな") or a heading text, to the cell
// whose heading is `heading` or, when `heading` is a letter (A, B, ...),
// to that column. The answer is a message when it cannot.
std::optional<std::string> set_column(column_match& match, const office_list& list, std::string_view column_name,
                                      std::string_view heading);

// An .xls is read apart from the program (cohort/platform/apart.h): on
// Windows by the helper program of this name, which runs xls_cells on the
// file it is given and answers with what that returns.
inline constexpr const char* xls_helper = "norvane-xls";
std::string xls_cells(const std::string& path);

}  // namespace roster
