// One entry screen's unit of work: the cohort it has loaded and the rules
// about it. A cohort_session owns the cohort table, the roster and data lines
// and the per-screen state; its methods are what the screen's controls do:
// cohort and class selection, the new file and the save, showing and
// recording a student, and the past-year selector. Each returns what the
// window must show; file failures arrive as file_error. Written once, used
// for both records.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/reading/reader.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/lines.h"

namespace cohort {

using messages = std::vector<std::string>;  // shown one after the other, UTF-8

// Choosing a class: the student picker's new items, or a refusal message.
struct class_selection {
  messages shown;
  std::optional<std::vector<std::string>> students;
};

// Choosing a student from the student picker.
template <class Record>
struct student_view {
  class_list_entry personal;  // always shown, found or not
  bool found = false;         // when set, status and record are to be shown
  std::string status;
  Record record;              // an empty date already replaced by measure_date
  beside_for<Record> beside;  // the record beside it, as in hand
  messages shown;
};

// The screen's texts to record. A text with no CP932 form is nullopt.
template <class Record>
struct student_entry {
  std::array<std::optional<std::string>, roster_column_count> roster;
  std::array<std::optional<std::string>, Record::field_count> record;
  // Fields recording leaves as stored, whatever `record` holds for them.
  std::array<bool, Record::field_count> kept{};
  // The record beside it (CP932); nothing leaves the one in hand as it is.
  std::optional<beside_for<Record>> beside;
};

// Recording: the data line number (from 1) that was replaced, or the refusal.
template <class Record>
struct recording {
  messages shown;
  int replaced_line = 0;
  // After a clash in the record beside: the panel's typing over the row in
  // hand, to show in the panel.
  std::optional<beside_for<Record>> beside_typed;
};

// The past-year selector's answer.
template <class Record>
struct past_year_choice {
  messages shown;
  bool reset_selector = false;
  std::optional<Record> record;  // to show, date exactly as stored
  beside_for<Record> beside;     // the record beside it, as in hand
};

// The cohort whose data lines are in hand.
struct loaded_cohort {
  std::string caption;  // CP932, as chosen
  std::string folder;   // the working folder (UTF-8)
  file_stamp file;      // the data file as read, or as last saved
};

// It lives for the whole run and outlives every opening of its screen. All
// texts are CP932 except the working folder (a UTF-8 path).
template <class Record>
class cohort_session {
 public:
  cohort_session();

  // --- what the screen's controls do -------------------------------------

  // Choosing a cohort: clears the table, reads the roster and the data file.
  // A selection that stops leaves no data lines and nothing loaded.
  messages select_cohort(std::string_view cohort_caption, std::string_view date_text);

  // Choosing a class: its school year becomes the one shown and edited.
  class_selection select_class(std::string_view class_text);

  // The new-file button: the refusal to show instead of asking, if any.
  std::optional<std::string> new_file_refusal() const;
  // The question it asks: when the cohort's file holds recordings, it names
  // how many students have them, that they are replaced and where the
  // backup keeps them.
  std::string new_file_question() const;
  // After the user said Yes: keeps the file it replaces as a backup, writes
  // the new 550-line file from the roster and loads it, so that recording
  // can start at once.
  messages create_data_file(const clock_time& now = local_now());

  // The save button: the refusal to show instead of asking, if any.
  std::optional<std::string> save_refusal(std::string_view cohort_caption) const;
  // After the user said Yes: writes the data lines to the cohort's file,
  // keeping the file it replaces as a backup first. When the file on disk
  // is no longer the one loaded (another program wrote it), nothing is
  // written and the recordings stay in hand. Rows of the record beside
  // recorded since are written with it, both files or neither, under the
  // record beside's own lock (the other screen and the class table write
  // that file too), merged field by field over it (merge_edits): a field
  // saved elsewhere since the load, and typed otherwise here, is a clash,
  // and nothing is written; the rows in hand then stand over the file's, so
  // that saving again keeps this screen's values.
  messages save_data_file(std::string_view cohort_caption, const clock_time& now = local_now());

  // Another program instance, on the computer holder_host (UTF-8), has the
  // chosen cohort's file open: the cohort is shown but not recorded, saved
  // or replaced until a cohort is chosen again. Gives the message to show.
  messages open_view_only(std::string_view holder_host);
  // The user broke the other program's lock: the cohort is this screen's.
  void end_view_only() { view_only_ = false; }
  bool view_only() const { return view_only_; }

  student_view<Record> show_student(std::string_view class_list_line);

  // True when recording may write: a loaded cohort, a student of it found,
  // its data line present and a school year 1..4 chosen.
  bool student_recordable() const;
  // Why recording `entry` would write nothing, if it would not.
  std::optional<std::string> recording_refusal(const student_entry<Record>& entry) const;
  // The record beside is merged field by field over the row in hand,
  // against the row the panel was shown with (merge_row): a save may have
  // brought another screen's fields in since. A field typed where that row
  // changed otherwise is a clash: nothing is recorded, and recording again
  // keeps the typing.
  recording<Record> record_student(const student_entry<Record>& entry);

  // A record made for the wrong student taken back: the shown student's
  // record of the school year being edited goes back to its defaults, in
  // memory as a recording does, unsaved until saved. The question to ask
  // first names the student and the school year (UTF-8).
  std::optional<std::string> clearing_refusal() const;
  std::string clearing_question() const;
  recording<Record> clear_record();

  // The shown student's row as it is in memory, with the cohort's admission
  // year and the record beside as the folder holds it, for the growth chart
  // and the card preview; nothing unless a student of a loaded cohort is
  // shown.
  struct shown_row {
    cohort_row<Record> row;
    int admission_year = 0;
  };
  std::optional<shown_row> shown_student() const;

  // The record beside the shown student's record being edited, as in hand;
  // empty when no student is shown.
  beside_for<Record> shown_beside() const;
  // The same, for the panel to show: its next recording is merged against it.
  beside_for<Record> show_beside();

  // The past-year selector: item 0 (this year), 1 (one year back), 2 (two
  // years back), or -1 when no item is selected.
  past_year_choice<Record> choose_past_year(int item, bool id_empty);

  // The screen is opened again: the lines of the last opening are gone and
  // the cohort must be chosen again before anything is saved.
  void reopen();

  // --- what is in hand -----------------------------------------------------

  const t_nendo_tab<Record>& table() const { return *table_; }
  const std::vector<std::string>& roster_lines() const { return roster_lines_; }
  const std::vector<std::string>& data_lines() const { return data_lines_; }
  const std::string& work_folder() const { return work_folder_; }
  const std::string& nendo() const { return nendo_; }
  int roster_count() const { return roster_count_; }
  const std::string& measure_date() const { return measure_date_; }
  const std::string& class_name() const { return class_name_; }
  int class_grade() const { return class_grade_; }
  int edit_grade() const { return edit_grade_; }
  int student_index() const { return student_index_; }

  bool is_loaded() const { return loaded_.has_value(); }
  const std::optional<loaded_cohort>& loaded() const { return loaded_; }
  std::optional<file_stamp> loaded_stamp() const;
  // True when a recording made a data line differ from the file as loaded
  // or last saved.
  bool has_unsaved_recordings() const { return changed_rows_ > 0 || !beside_changes_.empty(); }

 private:
  file_stamp write_as_one_change(const std::string& path, const std::vector<std::string>& lines, const clock_time& now);
  void forget_loaded();
  // Puts `record` into row `row` for the school year being edited and
  // rebuilds the row's data line; the line number replaced.
  int replace_record(int row, const Record& record);
  // The record beside row `row`'s record of `year`, as in hand.
  beside_for<Record> beside_in_hand(int row, int year) const;
  void replace_beside(int row, const beside_for<Record>& beside);
  // The roster's name of student `id` (UTF-8).
  std::string name_of(const std::string& id) const;
  // Nothing, or the message of a clash.
  std::optional<std::string> save_with_beside(const std::string& path, const clock_time& now);

  std::unique_ptr<t_nendo_tab<Record>> table_;  // large: kept on the heap
  std::vector<std::string> roster_lines_;
  std::vector<std::string> data_lines_;
  std::string work_folder_;
  std::string caption_;  // as last chosen
  std::string nendo_;
  int roster_count_ = 0;
  std::string measure_date_;
  std::string class_name_;
  int class_grade_ = 0;
  int edit_grade_ = 0;
  int student_index_ = 0;
  std::optional<loaded_cohort> loaded_;
  // Lines as loaded of the rows recorded since, and how many now differ.
  std::map<int, std::string> lines_as_loaded_;
  int changed_rows_ = 0;
  bool view_only_ = false;
  beside_file beside_;  // as read with the cohort, or as last saved
  // Rows recorded since that differ from beside_: (ID, school year) -> row.
  std::map<std::pair<std::string, int>, beside_for<Record>> beside_changes_;
  // The row the panel was last shown with, and whose it was.
  struct panel_row {
    int row = 0, year = 0;
    beside_for<Record> beside;
  };
  std::optional<panel_row> panel_read_;
};

}  // namespace cohort
