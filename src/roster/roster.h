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
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/records/cohort_table.h"
#include "cohort/store/backups.h"
#include "cohort/store/locks.h"
#include "roster/office_list.h"

namespace roster {

// ---- What the folder holds -------------------------------------------------

// One roster line as the window shows it.
struct roster_entry {
  int row = 0;  // line of the roster, from 1; row of both data files
  std::string student_id, status, name, kana, sex, birth_date;
  std::array<std::string, cohort::school_years> classes;  // school years 1..4 at 0..3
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

// The locks of a change: the folder's, and those of each cohort's data
// files it writes ("身体09.CSV"), released when the object goes.
using lock_taker = cohort::lock_taker;
using no_locks = cohort::no_locks;

// ---- The result of every change -------------------------------------------

struct change_result {
  bool done = false;                  // files were written
  std::vector<std::string> problems;  // why nothing was written (for the user)
  std::vector<std::string> notes;     // what the user should know after writing
  std::vector<std::string> written;   // paths written or moved, in order
  std::vector<std::string> backups;   // backups taken of replaced files
  std::vector<std::string> preview;   // with mode::check: each move and changed line
  // Some steps were written and could not be put back: the next opening
  // of the folder finishes or undoes the change.
  bool left_half_done = false;
  // Locks were taken after the change had read: it must read and plan again.
  bool read_again = false;
};

// A change is written, or only checked and described with nothing written.
enum class mode { write, check };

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

// A student's texts as listed or typed, before normalising.
struct typed_student {
  std::string student_id, name, kana, sex, birth_date, grade, class_name, number;
};

// The student as the files keep them: name and reading in their forms, sex
// as 男 or 女, the birth date as yyyy/MM/dd, the class from grade and class.
// A text that cannot be normalised is kept as typed, for the check to name.
student normalised(const typed_student& typed);

struct preview_row {
  int line = 0;  // row number in the list, from 1, headings included
  student values;
  std::vector<std::string> problems;  // empty: the row can be written
};

struct import_preview {
  std::string caption;             // the cohort, "令和09年度"
  // The rows' school years are checked against the cohort's in this
  // academic year; 0: not checked.
  int academic_year = 0;
  std::string source;              // what the list was read as: "CSV（UTF-8、BOM付き）"
  column_match columns;            // the headings' match, as used
  std::vector<std::string> problems;  // about the whole list (a missing column)
  std::vector<preview_row> rows;      // every row under the headings
  bool writable() const;              // no problem anywhere, at least one row
};

// The cohort a list belongs to on the date: the one in the school year that
// its classes begin with (from 学年, or a class such as 3-1) during the
// academic year from April 1, but from January to March a list of first
// years is the new students' of the coming April. Nothing when the rows
// name no school year, or several.
std::optional<std::string> listed_cohort(const office_list& list, const column_match& columns, int year, int month);

// Reads the list's rows under the columns given, normalises them and finds
// every row's problems against the folder as it is now; `now` is today for
// the birth dates' check. With an academic year, a cohort not in school then
// is refused (but for the one starting the next April, whose list comes
// before it) and every row whose school year is not the cohort's is a
// problem, as is a list of several.
import_preview preview_import(const std::string& folder, std::string_view caption, const office_list& list,
                              const column_match& columns, const cohort::clock_time& now = cohort::local_now(),
                              int academic_year = 0);

// Finds every row's problems again, after the rows were edited.
void check_import(const std::string& folder, import_preview& preview,
                  const cohort::clock_time& now = cohort::local_now());

// Every problem of the preview as a line for the user: "12 行目：性別「？」が
// 分かりません（男か女）".
std::vector<std::string> problem_lines(const import_preview& preview);

// Writes the preview's students: their roster lines after the cohort's last
// one (status 在学), their class-list lines, new classes into Class.TXT and,
// when the cohort has data files, their rows with default records. Checks
// everything again first; the lock of both data files is taken.
change_result write_import(const std::string& folder, const import_preview& preview, lock_taker& locks,
                           const cohort::clock_time& now = cohort::local_now());

// ---- April: moving up a year ---------------------------------------------

// A student's class and number in the new school year.
struct placement {
  int line = 0;  // row number in the list, from 1; 0 when typed in the window
  std::string student_id;
  std::string class_name;  // "2-1"
  int number = 0;          // 0 when not given: after the numbered ones
  std::string caption;     // the student's cohort, found by the check
  std::vector<std::string> problems;
};

// A student in school in the new year whom the list does not place: to be
// decided (leaving, repeating a year) before or after moving up.
struct unplaced_student {
  std::string caption;
  roster_entry entry;
};

struct promotion_preview {
  int academic_year = 0;  // the new school year, 2027
  std::string source;
  // Students who stay in their school year (原級留置): their row of the list
  // places them in a class of the cohort admitted a year after theirs, which
  // they join.
  std::set<std::string> staying;
  std::vector<std::string> problems;  // about the whole list
  std::vector<placement> rows;
  std::vector<unplaced_student> unplaced;
  bool writable() const;
};

// From the office's list of the new year's classes (学籍番号, 組 or 学年 and
// 組, 番号).
promotion_preview preview_promotion(const std::string& folder, int academic_year, const office_list& list,
                                    const column_match& columns, const std::set<std::string>& staying = {});
// From placements typed in the window.
promotion_preview preview_promotion(const std::string& folder, int academic_year, std::vector<placement> rows,
                                    const std::set<std::string>& staying = {});
void check_promotion(const std::string& folder, promotion_preview& preview);
std::vector<std::string> problem_lines(const promotion_preview& preview);

// Moves the school up: the class lists of the year before go to
// class/<year before>/, each placed student's class of the new school year
// goes into the roster and both data files, the new class lists are written
// in number order and Class.TXT lists the new year's classes. No row moves;
// a student who stays joins the cohort below as in repeat_year().
change_result write_promotion(const std::string& folder, const promotion_preview& preview, lock_taker& locks,
                              const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

// The April in one step: the move up of write_promotion and the new
// first-years of write_import, checked together and written as one change,
// so that the lists kept of the year before never hold the new students
// and the new first-years' lists none of the year before's. The new
// students' cohort must be the one in its first school year in the
// promotion's academic year. Done alone, the move up comes first: an
// import into class lists that hold another cohort's students is refused.
change_result write_april(const std::string& folder, const promotion_preview& promotion,
                          const import_preview& newcomers, lock_taker& locks,
                          const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

// ---- During the year: transfer in, leave, correct -------------------------

// The problems of a student who is to join the cohort; empty when none.
std::vector<std::string> new_student_problems(const std::string& folder, std::string_view caption, const student& s,
                                              const cohort::clock_time& now = cohort::local_now());

// A student who transfers in: a roster line after the last, a row after the
// last of both data files (status 転入 followed by the date, "転入 2027/05/10",
// default records), a class-list line at their number.
change_result add_student(const std::string& folder, std::string_view caption, const student& s, std::string_view date,
                          lock_taker& locks,
                          const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

enum class leaving { withdrawn, transferred_out };  // 退学, 転出

// The student's status becomes 退学 or 転出 followed by the date
// ("退学 2027/05/10") in the roster and both data files; records stay.
change_result leave_student(const std::string& folder, std::string_view caption, std::string_view student_id,
                            leaving kind, std::string_view date, lock_taker& locks,
                            const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

// The personal fields to correct; those left empty stay as they are.
struct correction {
  std::optional<std::string> name, kana, sex, birth_date;
};

// Corrects the student in the roster, both data files and every class list
// that has them.
change_result correct_student(const std::string& folder, std::string_view caption, std::string_view student_id,
                              const correction& fix, lock_taker& locks,
                              const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

// A student who stays in their school year (原級留置) joins the cohort
// admitted a year after theirs, in the class given (of the school year that
// cohort is in on `date`) at its number: a roster line and data-file rows after the last,
// with their classes and records of the school years before it, and a
// class-list line. Their own row stays where it is, its records kept, its
// status "原級留置" followed by the date, so it is no longer counted.
change_result repeat_year(const std::string& folder, std::string_view caption, std::string_view student_id,
                          std::string_view class_name, int number, std::string_view date, lock_taker& locks,
                          const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

// ---- Graduated cohorts ----------------------------------------------------

inline constexpr const char* graduates_folder = "卒業";
inline constexpr int years_kept_after_graduation = 5;

struct archived_cohort {
  std::string caption;     // "令和05年度"
  std::string folder;      // its folder, a working folder of its own for reading and printing
  std::string graduated;   // "2027/03/31"
  std::string keep_until;  // "2032/03/31"
};

// The cohorts put away under 卒業/, oldest first.
std::vector<archived_cohort> archived_cohorts(const std::string& folder);

// Moves a cohort that has finished its last school year (by the date
// `now`) to 卒業/<cohort>/: its roster, measurement and dental files. Its
// files leave the pickers; nothing is deleted.
change_result archive_cohort(const std::string& folder, std::string_view caption, lock_taker& locks,
                             const cohort::clock_time& now = cohort::local_now(), mode how = mode::write);

}  // namespace roster
