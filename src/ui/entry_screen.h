// What the measurement and the dental screen have in common: the top bar,
// the personal controls, the data list, and the handlers that pass the
// user's gestures to the screen's cohort_session and show what comes back. A screen derives from
// entry_screen<its record>, builds its own panels with the record's controls
// (named as the record's field table says) and calls the shared handlers.
#pragma once

#include <QCloseEvent>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <filesystem>
#include <algorithm>
#include <array>
#include <future>

#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "cohort/school/school_years.h"
#include "cohort/text/messages.h"
#include "cohort/records/personal.h"
#include "cohort/platform/paths.h"
#include "cohort/session/session.h"
#include "ui/clock.h"
#include "ui/cohort_lock.h"
#include "ui/controls.h"
#include "cohort/session/student_search.h"
#include "cohort/records/typed_values.h"
#include "health/school_settings.h"
#include "ui/beside_panel.h"
#include "ui/dialogs.h"
#include "ui/student_actions.h"
#include "ui/text_bridge.h"
#include "ui/memory.h"
#include "ui/widgets.h"

namespace ui {

inline constexpr int modal_result_closed = 1000;

// A control with its sunken label, for the screen to place.
template <class Control>
struct labeled {
  QLabel* label;
  Control* control;
};

// The personal controls both screens show, as cohort::personal_fields
// describes them: edits, and the status picker.
struct personal_controls {
  std::array<labeled<QWidget>, cohort::personal_count> fields{};
  const labeled<QWidget>& operator[](cohort::personal field) const { return fields[static_cast<int>(field)]; }
};

struct screen_texts {
  QString caption;            // window caption
  QString title;              // title label of the top bar
  QString new_file_hint;
  QString exit_hint;
  QString save_hint;
  QString status_picker;      // objectName of the status picker
  QString past_year_picker;   // objectName of the past-year selector
};

template <class Record>
class entry_screen : public QDialog {
 public:
  entry_screen(cohort::cohort_session<Record>& session, const screen_texts& texts, student_actions<Record> actions,
               QWidget* parent);

  // Shared handlers, named after control and event as on both screens.
  void ComboBox1Change();
  void ComboBox2Change();
  void ComboBox3Change();
  void BitBtn1Click();
  void BitBtn5Click();
  void BitBtn3Click();
  void EditSearchChange();
  // 「この生徒の記録を消す」: the shown record back to its defaults, asked first.
  void BitBtnClearClick();
  // Shows the found student of row `row` of the search list as choosing
  // their class and class-list line would.
  void ListSearchChoose(int row);

  QLineEdit* date_edit() const { return date_edit_; }
  // The measurement date of the menu: in the date field, and said beside it
  // as the date new records take. The cohort picker offers the cohorts with
  // a roster and the one admitted in the date's school year.
  void set_measure_date(const QDate& date);
  QComboBox* class_picker() const { return class_picker_; }
  // The classes of Class.TXT (CP932); the picker offers those of the chosen
  // cohort's school year in order, every class while it is in none.
  void set_classes(std::vector<std::string> classes);

 protected:
  // The area between the top bar and the data list, for the screen's panels.
  QVBoxLayout* panel_area() const { return panel_area_; }
  // Creates the personal controls (unplaced) in `parent`; call once.
  personal_controls make_personal_controls(QWidget* parent);
  // The past-year selector " 過年度訂正 " (items "", "１年前", "２年前", in the
  // order choose_past_year counts them), unplaced and unconnected.
  labeled<QComboBox> make_past_year_selector(QWidget* parent);
  // The control of a record field as its field table describes it: an edit,
  // or a picker with the field's items showing the field's default.
  QWidget* make_record_control(QWidget* parent, int field, int width);

  // Records; with the advance box ticked, a recording that wrote moves on
  // to the next student of the class list.
  void record_student();
  // Asks what becomes of unsaved recordings; true when the gesture may go
  // on (saved, or the user gave them up), false to stay.
  bool settle_unsaved();
  void choose_past_year(QComboBox* selector);
  void show_record(const Record& record);
  // The class-list line of the student chosen in the student picker; a text
  // typed that is no item is read as a line.
  std::string picked_line() const;
  // Greys the controls of items the school's plan does not examine in the
  // school year being edited: they cannot be typed into and keep what the file holds.
  void show_plan();
  void close_screen();

  // The button 「この生徒の記録を消す」, unplaced, connected.
  QPushButton* make_clear_button(QWidget* parent);
  // The record beside the shown record, unplaced; recorded and saved with
  // it. Enter goes on into it from the record's last field.
  QWidget* make_beside_panel(QWidget* parent);
  // The box that makes recording move on to the next student; unplaced.
  // Its state is kept for the run, from one opening of the screen to the next.
  QCheckBox* make_advance_box(QWidget* parent);
  // The keys of entry, one line, unplaced; `more` is the screen's own part.
  QLabel* make_key_legend(QWidget* parent, const QString& more);
  // Call once every record control is made: Enter, Shift+Enter and
  // Ctrl+Enter on the record controls and the search field.
  void enable_keyboard_entry();
  // Puts the cursor into a record field's control.
  void focus_field(int field);
  // Puts the cursor into the status picker, its text selected.
  void focus_status();
  // Moves the cursor to the next (step 1) or previous (-1) field that takes input.
  void focus_next_field(int field, int step);
  // Fields Enter passes over: typed only now and then, reached with the mouse or Tab.
  virtual bool skipped_by_enter(int /*field*/) const { return false; }
  // The record field whose control is, or holds, `object`; -1 for none.
  int field_of(const QObject* object) const;
  QWidget* record_control(int field);
  // A button for an action the shell offered; hidden when it offered none.
  QPushButton* action_button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                             const student_action<Record>& action);
  // Runs the action for the shown student, or says that none is shown.
  void run_student_action(const student_action<Record>& action);
  const student_actions<Record>& actions() const { return actions_; }
  // The shown student's row, or nothing after telling the user that no
  // student is shown: for the buttons that act on the shown student.
  std::optional<typename cohort::cohort_session<Record>::shown_row> shown_student_or_say();
  // The reading of the shown student as the screen shows it (CP932).
  std::string shown_kana() const;
  // A personal control's text as shown (CP932; empty when it has no CP932 form).
  std::string personal_text(cohort::personal field) const;
  // After a record was shown or the greyed items changed; the screen
  // refreshes what depends on them.
  virtual void record_shown() {}
  // What to ask before recording values that look wrong.
  virtual std::optional<cohort::recording_question> question_before_recording(const Record& typed,
                                                                              const std::string& birth_date) = 0;

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  cohort::cohort_session<Record>& session_;

 private:
  void show_messages(const cohort::messages& shown);
  void show_lists();
  void show_replaced_line(int line);
  void show_title();
  // After taking the chosen cohort's lock: view-only, or the lock broken.
  void settle_lock(const std::optional<cohort::lock_refusal>& refusal);
  // Holds the cohort's lock before `what` writes; false after telling the
  // user who holds it, and a lock that cannot be made is a file error.
  bool hold_lock(std::string_view what);
  // Writes the lines in hand after the user said Yes: false when it did not.
  bool save(const std::string& caption);
  bool record_entries();
  // The fields of items the plan does not examine in the school year being edited.
  std::array<bool, Record::field_count> unexamined_fields();
  void show_recorded(const Record& recorded);
  void advance_to_next_student();
  void show_typed_item(int field, QComboBox* choice);
  bool search_key(QKeyEvent* key);
  void show_classes();
  void show_cohorts(int academic_year);
  void place_search_list();

  screen_texts texts_;
  student_actions<Record> actions_;
  cohort_lock lock_;
  QComboBox* cohort_picker_;
  QComboBox* class_picker_;
  std::vector<std::string> classes_;  // every class, as Class.TXT lists them
  QComboBox* student_picker_;
  QLineEdit* date_edit_;
  QLabel* measure_date_label_;
  QListView* roster_list_;
  QListView* data_list_;
  QLineEdit* search_edit_;
  QListWidget* search_list_;
  std::vector<cohort::found_student> found_;
  QCheckBox* advance_box_ = nullptr;
  int key_typed_into_ = -1;
  Record shown_{};            // the record last shown, as shown
  std::string shown_status_;  // the status last shown (CP932)
  QVBoxLayout* panel_area_;
  personal_controls personal_{};
  std::array<QWidget*, Record::field_count> record_controls_{};
  beside_panel<cohort::beside_for<Record>>* beside_panel_ = nullptr;
  void show_beside();
};

}  // namespace ui

#include "ui/entry_screen_impl.h"
