// The school's students in the working folder: the office's list brought in
// as a cohort's roster and class lists, the April move up a year, transfers
// in and out, corrections and graduated cohorts put away. Qt-free: the
// students window and `norvane-report roster` both call these.
//
// Every text in this interface is UTF-8; the files stay CP932. Every change
// is planned whole first, checked, and only then written: each file
// atomically, each replaced file kept in backup/ first. When any check
// fails nothing is written.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/backups.h"
#include "roster/office_list.h"

namespace roster {

// ---- What the folder holds -------------------------------------------------

inline constexpr int school_years = 4;

// One roster line as the window shows it.
struct roster_entry {
  int row = 0;  // line of the roster, from 1; row of both data files
  std::string student_id, status, name, kana, sex, birth_date;
  std::array<std::string, school_years> classes;  // school years 1..4 at 0..3
  const std::string& class_of(int school_year) const { return classes[school_year - 1]; }
};

// The cohorts of the folder that have a roster, in the pickers' order.
std::vector<std::string> cohort_captions(const std::string& folder);

// Every line of the cohort's roster; empty when it has none. Bytes that are
// not CP932 are shown as U+FFFD.
std::vector<roster_entry> read_roster(const std::string& folder, std::string_view caption);

// The lines of Class.TXT; empty when it is missing.
std::vector<std::string> class_names(const std::string& folder);

// The ID lines of a class list in file order, which is number order:
// the first line is number 1.
std::vector<std::string> class_list_ids(const std::string& folder, std::string_view class_name);

// ---- The lock --------------------------------------------------------------

// Takes the lock of a cohort's data file ("身体09.CSV") for the time of a
// change. The window and the command fill it (the lock itself needs Qt);
// locks taken are released when the object goes.
class lock_taker {
 public:
  virtual ~lock_taker() = default;
  // Nothing when the lock is now held by us, else the holder's name.
  virtual std::optional<std::string> take(const std::string& data_path) = 0;
};

// For folders nobody else opens (tests, a fresh folder).
class no_locks final : public lock_taker {
 public:
  std::optional<std::string> take(const std::string&) override { return std::nullopt; }
};

// ---- The result of every change -------------------------------------------

struct change_result {
  bool done = false;                  // files were written
  std::vector<std::string> problems;  // why nothing was written (for the user)
  std::vector<std::string> notes;     // what the user should know after writing
  std::vector<std::string> written;   // paths written or moved, in order
  std::vector<std::string> backups;   // backups taken of replaced files
};

// ---- Bringing in the office's list ----------------------------------------

// A student as the office's list gives them, normalised.
struct student {
  std::string student_id;
  std::string name;        // spaces between parts become one wide space
  std::string kana;        // hiragana, parts joined by one wide space
  std::string sex;         // "男" or "女"
  std::string birth_date;  // yyyy/MM/dd
  std::string class_name;  // "1-2": school year, "-", class
  int number = 0;          // 出席番号; 0 when the list gives none
};

struct preview_row {
  int line = 0;  // row number in the list, from 1, headings included
  student values;
  std::vector<std::string> problems;  // empty: the row can be written
};

struct import_preview {
  std::string caption;             // the cohort, "令和09年度"
  std::string source;              // what the list was read as: "CSV（UTF-8、BOM付き）"
  column_match columns;            // the headings' match, as used
  std::vector<std::string> problems;  // about the whole list (a missing column)
  std::vector<preview_row> rows;      // every row under the headings
  bool writable() const;              // no problem anywhere, at least one row
};

// Reads the list's rows under the columns given, normalises them and finds
// every row's problems against the folder as it is now.
import_preview preview_import(const std::string& folder, std::string_view caption, const office_list& list,
                              const column_match& columns);

// Finds every row's problems again, after the rows were edited.
void check_import(const std::string& folder, import_preview& preview);

// Every problem of the preview as a line for the user: "12 行目：性別「？」が
// 分かりません（男か女）".
std::vector<std::string> problem_lines(const import_preview& preview);

// Writes the preview's students: their roster lines after the cohort's last
// one (status 在学), their class-list lines, new classes into Class.TXT and,
// when the cohort has data files, their rows with default records. Checks
// everything again first; the lock of both data files is taken.
change_result write_import(const std::string& folder, const import_preview& preview, lock_taker& locks,
                           const cohort::clock_time& now = cohort::local_now());

}  // namespace roster
