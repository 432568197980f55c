// What the two entry screens do, as plain functions over the per-screen
// state: cohort and class selection, the new file and the save, showing and
// recording a student, and the past-year selector. Each returns what the
// window must show; file failures arrive as file_error. Written once, used
// for both records.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/cohort_table.h"
#include "cohort/lines.h"

namespace cohort {

// The state of one screen unit; it lives for the whole run and outlives the
// window. All texts are CP932 except the working folder (a UTF-8 path).
template <class Record>
struct screen_state {
  t_nendo_tab<Record> table;
  std::string work_folder;
  std::string nendo;
  int roster_count = 0;
  int data_loaded = 0;
  std::string measure_date;
  std::string class_name;
  int class_grade = 0;
  int edit_grade = 0;
  int student_index = 0;
  // The cohort whose data lines are in hand, valid while data_loaded is set.
  std::string loaded_folder;
  std::string loaded_nendo;
};

// The cohort table is large; keep states on the heap.
template <class Record>
std::unique_ptr<screen_state<Record>> make_screen_state() {
  return std::make_unique<screen_state<Record>>();
}

// The roster lines and data lines of one opening of a screen.
struct screen_lists {
  std::vector<std::string> roster_lines;
  std::vector<std::string> data_lines;
};

using messages = std::vector<std::string>;  // shown one after the other, UTF-8

// The cohort key: bytes 5 and 6 of the caption ("平成21年度" gives "21"),
// empty for a caption shorter than 6 bytes.
std::string nendo_of(std::string_view cohort_caption);

// File names (UTF-8 paths) of the working folder's files.
std::string roster_path(const std::string& folder, std::string_view nendo);
template <class Record>
std::string data_path(const std::string& folder, std::string_view nendo);

// Choosing a cohort: clears the table, reads the roster and the data file.
// A selection that stops leaves no data lines and data_loaded 0.
template <class Record>
messages select_cohort(screen_state<Record>& state, screen_lists& lists, std::string_view cohort_caption,
                       std::string_view date_text);

// Choosing a class: the student picker's new items, or a refusal message.
struct class_selection {
  messages shown;
  std::optional<std::vector<std::string>> students;
};
template <class Record>
class_selection select_class(screen_state<Record>& state, std::string_view class_text);

// The new-file button: the refusal to show instead of asking, if any.
template <class Record>
std::optional<std::string> new_file_refusal(const screen_state<Record>& state);
// After the user said Yes: writes the new 550-line file from the roster.
template <class Record>
messages create_data_file(screen_state<Record>& state, screen_lists& lists);

// The save button: the refusal to show instead of asking, if any.
template <class Record>
std::optional<std::string> save_refusal(const screen_state<Record>& state, std::string_view cohort_caption);
// After the user said Yes: writes the data lines to the cohort's file.
template <class Record>
messages save_data_file(screen_state<Record>& state, const screen_lists& lists, std::string_view cohort_caption);

// Choosing a student from the student picker.
template <class Record>
struct student_view {
  class_list_entry personal;  // always shown, found or not
  bool found = false;         // when set, status and record are to be shown
  std::string status;
  Record record;              // an empty date already replaced by measure_date
  messages shown;
};
template <class Record>
student_view<Record> show_student(screen_state<Record>& state, std::string_view class_list_line);

// The screen's texts to record. A text with no CP932 form is nullopt.
template <class Record>
struct student_entry {
  std::array<std::optional<std::string>, roster_column_count> roster;
  std::array<std::optional<std::string>, Record::field_count> record;
};

// True when recording may write: a loaded cohort, a student of it found, its
// data line present and a school year 1..4 chosen.
template <class Record>
bool student_recordable(const screen_state<Record>& state, const screen_lists& lists);

// Recording: the data line number (from 1) that was replaced, or the refusal.
struct recording {
  messages shown;
  int replaced_line = 0;
};
template <class Record>
recording record_student(screen_state<Record>& state, screen_lists& lists, const student_entry<Record>& entry);

// The past-year selector: item 0 (this year), 1 (one year back), 2 (two
// years back), or -1 when no item is selected.
template <class Record>
struct past_year_choice {
  messages shown;
  bool reset_selector = false;
  std::optional<Record> record;  // to show, date exactly as stored
};
template <class Record>
past_year_choice<Record> choose_past_year(screen_state<Record>& state, int item, bool id_empty);

}  // namespace cohort
