// norvane-scenario FILE.scn [FILE.scn ...] [--keep] [--help]
//
// Runs each scenario against the real windows: a fresh main menu (which owns
// both screens' state) in a new empty working folder, offscreen. The script
// runs from the event loop one command per turn: each step schedules the next
// one and then does its own work, so after `open measurement` the following
// steps run inside the screen's modal loop, exactly as a user's clicks would.
// Message boxes go to a scripted Dialogs that queues them for the checks and
// answers confirmations from the queued `answer`s.
//
// Every command is one row of runner::commands(): parsing, running and
// --help read that table and nothing else.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QSysInfo>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "cohort/platform/paths.h"
#include "cohort/text/codec.h"
#include "printing/fonts.h"
#include "scenario_script.h"
#include "shell/NorvaneMain.h"
#include "statistics/statistics_window.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/memory.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace fs = std::filesystem;
// Paths named in scenarios are UTF-8, which a path made from a plain
// std::string does not read on Windows.
using cohort::platform::fs_path;
using cohort::platform::utf8_of;

namespace scenario {

namespace {

struct failure {
  int line;
  std::string expected;
  std::string found;
};

// A new folder of the runner's own under the system's temporary folder.
std::optional<fs::path> make_work_folder() {
  std::random_device random;
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  // A failure to find the temporary folder leaves error set, so the loop is not entered and the
  // result is nothing. The same test ends the loop after a real error from create_directory(), for
  // which another name would not help.
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    const fs::path candidate = temporary / ("norvane-scenario-" + std::to_string(random()));
    // create_directory() returns false without an error when a directory of that name is already
    // there; the loop then draws another number. A folder that is returned was thus newly made by
    // this call, and is empty.
    if (fs::create_directory(candidate, error)) {
      // Replaces the bits the process's umask left, so that owner access is all that remains on
      // the folder.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
      return candidate;
    }
  }
  return std::nullopt;
}

// Binary mode keeps CR LF as it stands on every platform, which the line checks depend on. A file
// that cannot be opened gives nothing while an empty file gives an empty string; snapshots rely on
// that difference to tell "missing" from "empty".
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text as the checks compare and show it: its CP932 bytes, or its UTF-8
// when a character has no CP932 form (an emoji a user typed).
struct text_value {
  // The flag takes part in the comparison, so equal bytes in different encodings do not match.
  // Both sides of a check must come from value_of() or a function built on it: a text with a CP932
  // form is then compared as CP932 on both sides, and one without as UTF-8 on both.
  bool cp932 = true;
  std::string bytes;
  bool operator==(const text_value&) const = default;
  std::string shown() const { return cp932 ? shown_bytes(bytes) : shown_text(bytes); }
};

text_value value_of(const QString& text) {
  // One character without a CP932 form turns the whole text to UTF-8, not just that character, so
  // a value is in one encoding throughout.
  if (auto bytes = ui::to_bytes(text)) return {true, *bytes};
  return {false, text.toStdString()};
}

text_value value_of(const argument& a) {
  if (a.cp932) return {true, *a.cp932};
  return {false, a.typed};
}

// Bytes that are already known win over a conversion of the shown text; the text is converted only
// when there are none.
text_value value_of(const std::optional<std::string>& cp932, const QString& text) {
  return cp932 ? text_value{true, *cp932} : value_of(text);
}

// True when a picker's item shows another text than the bytes it keeps
// (a student shown by class, number and name keeps the class-list line).
bool shows_other_text(const QVariant& bytes, const QString& text) {
  // An item without stored bytes gives false here, since there is nothing its text could differ
  // from. The stored bytes are decoded to text for the comparison, so the test is about what a
  // user reads.
  return bytes.isValid() && ui::from_bytes(bytes.toByteArray().toStdString()) != text;
}

// A picker's item as the user sees it and picks it: the bytes it was set
// from while it shows them, else its text.
text_value picker_item_value(const QVariant& bytes, const QString& text) {
  // An item set from the bytes of "1-A" and showing "1-A" is compared by those bytes. An item that
  // keeps a whole class-list line but shows a shorter text is compared by the shorter text, so a
  // scenario names what is on the screen.
  if (bytes.isValid() && !shows_other_text(bytes, text)) return {true, bytes.toByteArray().toStdString()};
  return value_of(text);
}

// What a control shows, as the program would take it.
std::optional<text_value> control_text(QWidget* control) {
  // The kinds are tried in turn and the result is nothing for a widget that is none of them, which
  // on_expect() reports as a failure. Edits and editable pickers give the bytes they hold when
  // they have them; labels, dates and buttons have just their text.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return value_of(ui::bytes_of(edit), edit->text());
  if (auto* picker = qobject_cast<QComboBox*>(control)) {
    // Decided before the editable case: when the shown item keeps other bytes than its text, the
    // visible text counts, even in an editable picker.
    if (const int item = ui::shown_item(picker);
        item >= 0 && shows_other_text(picker->itemData(item, ui::item_bytes_role), picker->itemText(item)))
      return value_of(picker->currentText());
    if (picker->isEditable()) return value_of(ui::bytes_of(picker), picker->currentText());
    return value_of(picker->currentText());
  }
  if (auto* date = qobject_cast<QDateEdit*>(control)) return value_of(date->text());
  if (auto* label = qobject_cast<QLabel*>(control)) return value_of(label->text());
  // The text is taken with its mnemonic mark, so a button showing an underlined letter has to be
  // checked with the `&` in the expected text. on_open() differs here and strips the mark before
  // it compares.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return value_of(button->text());
  return std::nullopt;
}

// An item of a picker or a list: the bytes it was set from, else its text.
text_value item_value(const QVariant& bytes, const QString& text) {
  // Unlike picker_item_value(), stored bytes win here even when the view shows another text.
  // on_expect_items() uses this one for lists and the other one for pickers.
  return bytes.isValid() ? text_value{true, bytes.toByteArray().toStdString()} : value_of(text);
}

// Lines of a file cut at CR LF; a last piece without CR LF is a line too.
std::vector<std::string> crlf_lines(const std::string& bytes) {
  // "a\r\nb" gives "a" and "b", "a\r\n" gives just "a", "\r\n" gives one empty line and an empty
  // file gives none. A lone CR or LF does not cut and stays inside its line, where
  // on_expect_lines() looks for it.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::optional<int> number(const std::string& text) {
  // Nine digits are the limit because 999999999 still fits an int, so stoi() cannot overflow or
  // throw. A sign, a space or an empty text is refused, which also means that no negative number
  // comes out of here; leading zeros are accepted, "007" being 7.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

std::string key_name(QKeyCombination key) {
  return QKeySequence(key).toString(QKeySequence::PortableText).toStdString();
}

// The name a user-visible control goes by: Qt's inner parts (the line edit of
// a picker, the spin box of a date) stand for the control they belong to.
QWidget* named(QWidget* widget) {
  // Climbs until a parent has a name of its own. With the focus on the line edit inside a date
  // field, whose name starts with "qt_", this gives the date field, which is the name a scenario
  // can use. The result is null when no parent qualifies.
  while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))))
    widget = widget->parentWidget();
  return widget;
}

// An offer with an extra button has no kind of its own: scripted_dialogs::offer() records it as a
// message, so scenarios check it with `message`.
enum class box_kind { message, confirm, error };

// The words are the names of the commands that check each kind, so a failure text reads like the
// line that would have matched.
const char* kind_name(box_kind kind) {
  switch (kind) {
    case box_kind::message: return "message";
    case box_kind::confirm: return "confirm";
    case box_kind::error: return "error";
  }
  return "";
}

struct box {
  box_kind kind;
  QString text;
};

// Stands in for the program's message boxes. No window opens and no call waits: each one hands the
// text to the runner and returns at once, so the program carries on within the same gesture and
// the box is checked by a later command.
class scripted_dialogs final : public ui::Dialogs {
 public:
  explicit scripted_dialogs(runner& owner) : owner_(owner) {}
  void message(QWidget*, const QString& text) override;
  ui::answer confirm(QWidget*, const QString& text) override;
  void error(QWidget*, const QString& text) override;
  QString open_file(QWidget*, const QString& title, const QString&) override;
  // Shown as a message; a queued `answer yes` presses its other button.
  bool offer(QWidget*, const QString& text, const QString& action) override;

 private:
  runner& owner_;
};

}  // namespace

// Runs one scenario, once: the position, the queues and the failure are not reset, so every file
// needs a new runner. Handlers report through fail() and return; step() looks at failure_
// afterwards and ends the run.
class runner {
 public:
  // The dialogs get a reference to this runner while it is still being built. That works because
  // their constructor just stores it; calling back into the runner from there would reach members
  // that do not exist yet.
  runner(fs::path scenario_file, bool keep) : file_(std::move(scenario_file)), keep_(keep), dialogs_(*this) {}

  static std::span<const command_kind> commands();

  // The failure of the file, or nothing when it passed.
  std::optional<failure> run();

  // Boxes are added at the back and check_box() takes them from the front, so a scenario has to
  // check them in the order in which they appeared.
  void box_shown(box_kind kind, const QString& text) { boxes_.push_back({kind, text}); }
  bool has_answer() const { return !answers_.empty(); }
  // Called while the program waits for its confirmation, so it must return some answer even after
  // a failure. current_line_ is the latest command begun, which inside a modal screen is the step
  // that caused the question and not the `open` that started the screen.
  ui::answer next_answer(const QString& question) {
    if (answers_.empty()) {
      fail(current_line_, "an answer queued for the confirmation " + value_of(question).shown(), "none");
      return ui::answer::no;  // the harmless answer; the scenario has failed anyway
    }
    const auto given = answers_.front().first;
    answers_.pop_front();
    return given;
  }
  // With nothing queued the dialog gives back an empty name besides recording the failure, so the
  // program's call still returns.
  QString next_file(const QString& title) {
    if (files_.empty()) {
      fail(current_line_, "a file queued for the dialog " + value_of(title).shown(), "none");
      return {};
    }
    const QString given = files_.front();
    files_.pop_front();
    return given;
  }

 private:
  void step();
  bool ready_for(const command& c);
  void finish();
  void close_screens();
  void restore_write_bits();
  // Keeps the first failure; later ones are often consequences of it and are dropped. It does not
  // stop anything by itself, so a caller has to return after it, and step() ends the scenario once
  // the handler is back.
  void fail(int line, std::string expected, std::string found) {
    if (!failure_) failure_ = failure{line, std::move(expected), std::move(found)};
  }
  bool check_quiet_before(const command& c);

  // Helpers
  void write_file(const command& c, const std::string& path, const std::string& bytes);
  QWidget* top_window() const;
  std::string window_name(QWidget* window) const;
  template <class Control>
  Control* control(const command& c, const std::string& name);
  QWidget* ready_control(const command& c, const std::string& name, const char* for_what);
  void pick(const command& c, int index_or_minus, const argument* item);
  void check_box(const command& c, box_kind kind, const argument* text);
  std::optional<std::string> file_bytes(const command& c, const std::string& path);
  const std::string* cp932(const command& c, const argument& a);
  std::optional<int> count(const command& c, const argument& a, int least);
  std::optional<bool> yes_no(const command& c, const argument& a);
  void compare(const command& c, const std::string& what, const std::string& expected, const std::string& found);
  void compare(const command& c, const std::string& what, const text_value& expected, const text_value& found);

  // The commands, one handler each (named after the command).
  void on_file(const command& c);
  void on_bytes(const command& c);
  void on_copy(const command& c);
  void on_remove(const command& c);
  void on_readonly(const command& c);
  void on_today(const command& c);
  void on_clock(const command& c);
  void on_lock_file(const command& c);
  void on_start(const command& c);
  void on_open(const command& c);
  void on_menu_date(const command& c);
  void on_pick(const command& c);
  void on_pick_index(const command& c);
  void on_type(const command& c);
  void on_key(const command& c);
  void on_click(const command& c);
  void on_check(const command& c);
  void on_answer(const command& c);
  void on_answer_file(const command& c);
  void on_close(const command& c);
  void on_screenshot(const command& c);
  void on_message(const command& c);
  void on_confirm(const command& c);
  void on_error(const command& c);
  void on_expect(const command& c);
  void on_expect_items(const command& c);
  void on_expect_window(const command& c);
  void on_expect_title(const command& c);
  void on_expect_focus(const command& c);
  void on_expect_checked(const command& c);
  void on_expect_enabled(const command& c);
  QLineEdit* typing_target(const command& c);
  void on_expect_tooltip(const command& c);
  void on_expect_missing(const command& c);
  void on_expect_lines(const command& c);
  void on_expect_line(const command& c);
  void on_snapshot(const command& c);
  void on_expect_unchanged(const command& c);

  // Has to be absolute, as main() makes it: run() changes the current folder before the commands
  // run, and on_copy() still resolves its source against this file's folder.
  fs::path file_;
  fs::path home_;  // where the runner was started
  bool keep_;
  scripted_dialogs dialogs_;
  script script_;
  // Index of the next command to run. It moves on before the handler is called, so a step that
  // runs inside that handler's modal loop takes the following command and not the same one again.
  std::size_t next_ = 0;
  int current_line_ = 0;
  // Set once by finish(). A step that was already scheduled still arrives afterwards, finds this
  // set and returns without running a command.
  bool finished_ = false;
  bool started_ = false;
  // Whether the latest command was a user gesture. The step after it uses this to see whether the
  // answers queued beforehand were taken; a command such as `answer` leaves it false, so several
  // answers can be queued in a row.
  bool last_was_gesture_ = false;
  // Held back here because `today` comes before `start`, when there is no menu whose date could be
  // set. Without the command the menu keeps the date it gives itself.
  std::optional<QDate> today_;
  // Owns the main menu. The global Form1 points to the same object while it lives, so the two have
  // to be set and cleared together, as on_start() and run() do.
  std::unique_ptr<TForm1> menu_;
  std::deque<box> boxes_;
  // The line is kept so that an answer nobody asked for is reported where the scenario queued it,
  // and not at the later gesture that failed to use it.
  std::deque<std::pair<ui::answer, int>> answers_;  // answer, its line
  std::deque<QString> files_;                        // answers of the open-file dialog
  // Two kinds of absence: no entry means that no snapshot was taken, which on_expect_unchanged()
  // reports, while an entry holding nothing means that the file was missing at that time, a state
  // that can itself be compared.
  std::map<std::string, std::optional<std::string>> snapshots_;
  std::vector<fs::path> made_readonly_;
  std::optional<failure> failure_;
  // The outermost event loop of the scenario. Modal screens run loops of their own on top of it,
  // which is why finish() closes those screens before this one can return control to run().
  QEventLoop loop_;
};

std::span<const command_kind> runner::commands() {
  using enum section;
  using enum need;
  // Handlers index c.args by the counts given here, so lowering a row's least count needs a
  // handler that copes with the shorter list, as on_message() does. Several rows share a handler,
  // which tells them apart by the command's name (`file` and `utf8-file`, `type`, `paste` and
  // `compose`, the `expect-line` family); renaming such a row without its handler changes what it
  // does.
  static const command_kind table[] = {
      // name, usage, least, most, content, needs, gesture, section, handler, meaning
      {"file", "PATH, then its lines, then a line `end`", 1, 1, true, nothing, false, stage, &runner::on_file,
       "create PATH (relative, / separators, folders made) holding those lines in CP932, each ended by CR LF; "
       "every line up to `end` is content as it stands, blank lines and lines starting with # included, spaces "
       "at either end kept, no quoting or escapes. Also between actions: a data file changed on disk, a lock "
       "file."},
      {"utf8-file", "PATH, then its lines, then a line `end`", 1, 1, true, nothing, false, stage,
       &runner::on_file,
       "the same as `file` with the lines in UTF-8 as written (for the program's own UTF-8 files such as "
       "norvane-school.ini)"},
      {"bytes", "PATH \"TEXT\"", 2, 2, false, nothing, false, stage, &runner::on_bytes,
       "create or replace PATH holding exactly TEXT's bytes (no line end added); also between actions"},
      {"copy", "FOLDER", 1, 1, false, nothing, false, stage, &runner::on_copy,
       "copy the folder FOLDER (relative to the scenario file) into the working folder"},
      {"remove", "PATH", 1, 1, false, nothing, false, stage, &runner::on_remove, "delete PATH (a file or a folder)"},
      {"readonly", "PATH", 1, 1, false, nothing, false, stage, &runner::on_readonly,
       "make the file or folder PATH read-only (its write bits cleared); the program honours the bits even for "
       "root"},
      {"today", "YYYY/MM/DD", 1, 1, false, before_start, false, stage, &runner::on_today,
       "the date the program takes as today"},
      {"clock", "\"YYYY/MM/DD HH:MM:SS\"", 1, 1, false, nothing, false, stage, &runner::on_clock,
       "the moment the program's clock shows from now on (it names backups); also between actions"},
      {"lock-file", "PATH PID HOST", 3, 3, false, nothing, false, stage, &runner::on_lock_file,
       "write PATH.lock as a program instance with process PID on the computer HOST holds it (`this`: this "
       "computer), in QLockFile's format; also between actions"},
      {"start", "", 0, 0, false, before_start, false, stage, &runner::on_start,
       "start the program: the main menu appears"},

      {"open", "NAME", 1, 1, false, menu, true, action, &runner::on_open,
       "click a main-menu button: `measurement` (身体計測入力), `dental` (歯科検診入力), or any button by its "
       "name (Button2) or its text (\"終　　了\")"},
      {"menu-date", "YYYY/MM/DD", 1, 1, false, menu, true, action, &runner::on_menu_date,
       "pick this date in the main menu's date picker"},
      {"pick", "CONTROL \"ITEM\"", 2, 2, false, window, true, action, &runner::on_pick,
       "open the picker's list and choose the item whose text is ITEM (fails when there is none); the change "
       "handler runs even when that item was already chosen, as when a user chooses the same cohort again to "
       "reload it. The picker keeps the keyboard focus, as after a click"},
      {"pick-index", "CONTROL N", 2, 2, false, window, true, action, &runner::on_pick_index,
       "choose item N (from 0) of the picker's list"},
      {"type", "CONTROL \"TEXT\"", 2, 2, false, window, true, action, &runner::on_type,
       "click into the control and replace its whole text with TEXT in one edit (select all, paste); a picker's "
       "change handler runs once. TEXT is any text a user can paste, characters with no CP932 form (an emoji) "
       "included; a control that checks what is put in may refuse it, and then nothing changes"},
      {"paste", "CONTROL \"TEXT\"", 2, 2, false, window, true, action, &runner::on_type,
       "click into the control and paste TEXT at the end of its text, in one edit; refused as with type"},
      {"compose", "CONTROL \"TEXT\"", 2, 2, false, window, true, action, &runner::on_type,
       "click into the control; an input method composes TEXT and commits it at the cursor; refused as with type"},
      {"key", "CONTROL \"KEYS\"", 2, 2, false, window, true, action, &runner::on_key,
       "give CONTROL the keyboard focus and press KEYS, one key or combination after another, separated by "
       "spaces, in Qt's names: \"Return\" (the main Enter key), \"Enter\" (the keypad's), \"Tab\", "
       "\"Shift+Tab\", \"Ctrl+Return\", \"Right\", \"Delete\", \"Backspace\", \"Space\", \"c\". Each key after "
       "the first goes where the focus is then. CONTROL `-` presses them on the control that has the focus now"},
      {"click", "CONTROL", 1, 1, false, window, true, action, &runner::on_click,
       "click the button with the mouse: it takes the keyboard focus from the control that had it"},
      {"check", "CONTROL yes|no", 2, 2, false, window, true, action, &runner::on_check,
       "click the check box unless it already shows that state (yes: ticked)"},
      {"answer", "yes|no|cancel", 1, 1, false, nothing, false, action, &runner::on_answer,
       "the answer the user gives to the next confirmation box (はい / いいえ / キャンセル); yes also presses "
       "the other button of a message that offers one (ロックを解除して開く)"},
      {"answer-file", "PATH", 1, 1, false, nothing, false, action, &runner::on_answer_file,
       "the file the user chooses in the next open-file dialog (PATH relative to the working folder)"},
      {"close", "", 0, 0, false, window, true, action, &runner::on_close,
       "close the window on top with its close box (the main menu too: the program ends)"},
      {"screenshot", "PATH.png", 1, 1, false, window, false, action, &runner::on_screenshot,
       "save the window on top, as the user sees it, as a PNG at PATH (relative to the directory the runner "
       "was started in, folders made); not a check"},

      {"message", "[\"TEXT\"]", 0, 1, false, nothing, false, check, &runner::on_message,
       "the oldest unchecked box is a message box with exactly TEXT; `message` alone accepts any text"},
      {"confirm", "\"TEXT\"", 1, 1, false, nothing, false, check, &runner::on_confirm,
       "the oldest unchecked box is a confirmation box with exactly TEXT"},
      {"error", "", 0, 0, false, nothing, false, check, &runner::on_error,
       "the oldest unchecked box is the error box (any text)"},
      {"expect", "CONTROL \"TEXT\"", 2, 2, false, window, false, check, &runner::on_expect,
       "the control's text is TEXT"},
      {"expect-count", "CONTROL N", 2, 2, false, window, false, check, &runner::on_expect_items,
       "the picker or list holds N items"},
      {"expect-item", "CONTROL N \"TEXT\"", 3, 3, false, window, false, check, &runner::on_expect_items,
       "item N (from 1) of the picker or list is TEXT"},
      {"expect-window", "NAME", 1, 1, false, program, false, check, &runner::on_expect_window,
       "that window is on top: `menu` (no screen open), `measurement`, `dental`, or the window's name "
       "(Form3)"},
      {"expect-title", "\"TEXT\"", 1, 1, false, window, false, check, &runner::on_expect_title,
       "the title of the window on top is TEXT"},
      {"expect-focus", "CONTROL", 1, 1, false, window, false, check, &runner::on_expect_focus,
       "CONTROL has the keyboard focus"},
      {"expect-checked", "CONTROL yes|no", 2, 2, false, window, false, check, &runner::on_expect_checked,
       "the check box is ticked (yes) or not (no)"},
      {"expect-enabled", "CONTROL yes|no", 2, 2, false, window, false, check, &runner::on_expect_enabled,
       "the control takes input (yes) or is greyed (no)"},
      {"expect-tooltip", "CONTROL \"TEXT\"", 2, 2, false, window, false, check, &runner::on_expect_tooltip,
       "the control's hint (tooltip) is exactly TEXT; CONTROL may also name the window on top itself"},
      {"expect-missing", "PATH", 1, 1, false, nothing, false, check, &runner::on_expect_missing,
       "PATH does not exist"},
      {"expect-lines", "PATH N", 2, 2, false, nothing, false, check, &runner::on_expect_lines,
       "PATH holds N lines, each ended by CR LF"},
      {"expect-line", "PATH N \"TEXT\"", 3, 3, false, nothing, false, check, &runner::on_expect_line,
       "line N (from 1) of PATH, without its CR LF, is TEXT"},
      {"expect-field", "PATH N F \"TEXT\"", 4, 4, false, nothing, false, check, &runner::on_expect_line,
       "field F (from 1, split at every comma) of line N of PATH is TEXT"},
      {"expect-utf8-line", "PATH N \"TEXT\"", 3, 3, false, nothing, false, check, &runner::on_expect_line,
       "line N (from 1) of the UTF-8 file PATH, without its CR LF, is TEXT"},
      {"snapshot", "PATH", 1, 1, false, nothing, false, check, &runner::on_snapshot,
       "remember PATH's bytes (or that it is missing) for expect-unchanged"},
      {"expect-unchanged", "PATH", 1, 1, false, nothing, false, check, &runner::on_expect_unchanged,
       "PATH's bytes are the same as at the last `snapshot` of it"},
  };
  return table;
}

namespace {

void scripted_dialogs::message(QWidget*, const QString& text) { owner_.box_shown(box_kind::message, text); }
ui::answer scripted_dialogs::confirm(QWidget*, const QString& text) {
  // Recorded before the answer is looked up, so the box is in the queue even when no answer was
  // waiting and the scenario fails.
  owner_.box_shown(box_kind::confirm, text);
  return owner_.next_answer(text);
}
void scripted_dialogs::error(QWidget*, const QString& text) { owner_.box_shown(box_kind::error, text); }
QString scripted_dialogs::open_file(QWidget*, const QString& title, const QString&) { return owner_.next_file(title); }
// An offer without a queued answer is no failure: it counts as the plain button, and has_answer()
// is asked first because next_answer() would fail the scenario. A queued `no` or `cancel` is used
// up here and gives false as well.
bool scripted_dialogs::offer(QWidget*, const QString& text, const QString&) {
  owner_.box_shown(box_kind::message, text);
  return owner_.has_answer() && owner_.next_answer(text) == ui::answer::yes;
}

}  // namespace

// Parses first, so that a mistake in the script is reported before any folder or window exists. It
// then sets up the folders, lets step() work through the commands inside the event loop, and takes
// everything down again in an order that matters. The result is the first failure recorded, or
// nothing.
std::optional<failure> runner::run() {
  const auto text = read_file(file_);
  if (!text) return failure{0, "a readable scenario file", "none"};
  script_ = parse(*text, commands());
  if (script_.failure) return failure{script_.failure->line, script_.failure->expected, script_.failure->found};

  std::error_code ignored;
  // Noted before the folder changes: screenshots are written relative to it, and it is made
  // current again at the end so that the next scenario starts from the same place.
  home_ = fs::current_path();
  const auto work = make_work_folder();
  if (!work) return failure{0, "a temporary working folder", "none could be made"};
  // From here on relative paths, in the scenario's commands as well as in the program under test,
  // lead into the new folder.
  fs::current_path(*work);
  // Each scenario starts on a computer that remembers nothing.
  const auto memory = make_work_folder();
  if (!memory) return failure{0, "a temporary folder for what the program remembers", "none could be made"};
  ui::remember_in(QString::fromStdString(utf8_of(*memory)));

  ui::set_dialogs(&dialogs_);
  // The first step is queued and not called directly, so it runs inside exec(). A finish() before
  // the loop was running would have its quit() ignored, and exec() would then wait without end.
  QTimer::singleShot(0, &loop_, [this] { step(); });
  loop_.exec();
  // The program's globals are put back while the objects behind them still exist: dialogs_ belongs
  // to this runner, and a clock set by a scenario would otherwise carry over into the next one.
  ui::set_dialogs(nullptr);
  ui::set_clock(std::nullopt);
  // Destroyed before the folders are removed, so that anything the windows do at their end still
  // finds its files. Form1 is cleared next, as it would point to a deleted menu.
  menu_.reset();
  Form1 = nullptr;
  // No event loop runs any more, so objects marked with deleteLater() would stay until the next
  // scenario's loop. Sending the deferred deletions here ends them with the scenario they belong
  // to.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Has to come before the removal below, because entries of a folder without its write bit cannot
  // be deleted by an ordinary user. The runner also leaves the folder first, since some systems
  // refuse to remove the current one.
  restore_write_bits();
  fs::current_path(home_);
  if (keep_) std::cout << "kept " << utf8_of(*work) << "\n";
  else fs::remove_all(*work, ignored);
  fs::remove_all(*memory, ignored);
  return failure_;
}

// One command per turn of the event loop; the next turn is scheduled first,
// so it also comes when this command enters a modal loop.
void runner::step() {
  if (finished_) return;
  // By now the gesture has either asked its question or it will not do so. With `answer yes`
  // followed by a click that asks nothing, the failure names the line of the `answer`. The test
  // also works while the gesture is still inside a modal loop, because this step then runs within
  // it.
  if (last_was_gesture_ && !answers_.empty()) {
    fail(answers_.front().second, "the answer to be used by the action after it", "no confirmation asked");
    return finish();
  }
  // At the end nothing may be left over: an unchecked box, an unused answer and an unused file
  // name each fail the scenario, in that order of precedence. A box is reported at the script's
  // last line, since boxes do not keep the line that caused them.
  if (next_ == script_.commands.size()) {
    if (!boxes_.empty()) {
      const box& oldest = boxes_.front();
      fail(script_.commands.empty() ? 0 : script_.commands.back().line, "every box checked before the end",
           std::string(kind_name(oldest.kind)) + " " + value_of(oldest.text).shown());
    } else if (!answers_.empty()) {
      fail(answers_.front().second, "the answer to be used by an action", "the end of the scenario");
    } else if (!files_.empty()) {
      fail(script_.commands.back().line, "the queued file to be chosen", "the end of the scenario");
    }
    return finish();
  }
  // The reference stays valid during the handler, however many steps are nested in it, because the
  // command list is not changed after parsing. The position, the line and the gesture flag are all
  // updated before the handler runs, since a nested step reads and overwrites them.
  const command& c = script_.commands[next_++];
  current_line_ = c.line;
  last_was_gesture_ = c.kind->gesture;
  if (!ready_for(c)) return finish();
  // The statistics window counts its later figures in the event loop, long
  // before a user's next gesture; every command sees them counted.
  if (auto* figures = dynamic_cast<statistics::StatisticsWindow*>(top_window())) figures->finish();
  // Placed after the readiness test, so that a command that is refused schedules nothing more. The
  // handler runs after it and may return much later: an `open` comes back when its screen closes,
  // with many later commands already done.
  QTimer::singleShot(0, &loop_, [this] { step(); });
  (this->*c.kind->handler)(c);
  // The failure may come from a nested step and not from this command. finish() may then have run
  // already, which is harmless as it acts just once.
  if (failure_) finish();
}

// What the command's row says it needs.
bool runner::ready_for(const command& c) {
  switch (c.kind->needs) {
    case need::nothing: break;
    case need::before_start:
      if (started_) fail(c.line, c.name + " before start", "the program already started");
      break;
    case need::program:
      if (!started_) fail(c.line, "start before " + c.name, "no program");
      break;
    case need::window:
      if (!started_) fail(c.line, "start before " + c.name, "no program");
      else if (!top_window()) fail(c.line, "a window on top for " + c.name, "no window");
      break;
    case need::menu:
      if (!started_) fail(c.line, "start before " + c.name, "no program");
      else if (QWidget* top = top_window(); !top || top != menu_.get())
        fail(c.line, "the menu on top for " + c.name, window_name(top));
      break;
  }
  // Only gestures demand that all boxes are checked. Queuing an answer, changing a file or taking
  // a screenshot is allowed while a box still waits for its check.
  return !failure_ && (!c.kind->gesture || check_quiet_before(c));
}

// Without this rule a box from one action could be checked after the next one and be taken for its
// result. Just the oldest unchecked box is named, as that is the one the scenario has to check
// first.
bool runner::check_quiet_before(const command& c) {
  if (boxes_.empty()) return true;
  const box& oldest = boxes_.front();
  fail(c.line, "every box checked before " + c.name,
       std::string(kind_name(oldest.kind)) + " " + value_of(oldest.text).shown());
  return false;
}

void runner::finish() {
  if (finished_) return;
  // Set before the screens are closed, so that anything arriving meanwhile finds the run finished.
  // Closing comes before quit() because loop_ cannot return while a modal screen's loop is still
  // running on top of it.
  finished_ = true;
  close_screens();
  loop_.quit();
}

void runner::close_screens() {
  // Ending a dialog hides it at once, so the next turn sees the modal window beneath it. The bound
  // of 16 keeps a window that stays modal from holding the runner here for ever.
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* top = QApplication::activeModalWidget();
    if (!top) return;
    // done() ends the dialog's exec() with a result; a modal window that is no QDialog has no such
    // loop to end and is just hidden.
    if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->done(0);
    else top->hide();
  }
}

// So that the working folder can be removed by a user the bits bind.
void runner::restore_write_bits() {
  std::error_code ignored;
  // Only the owner's bit is added back, which is enough for the removal. Errors are ignored
  // because a scenario may have deleted the file itself since.
  for (const fs::path& path : made_readonly_) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
}

// Gives the bytes, or null after recording the failure, so a caller can test and use it in one
// condition. The pointer leads into the argument and is valid as long as the script is.
const std::string* runner::cp932(const command& c, const argument& a) {
  if (a.cp932) return &*a.cp932;
  fail(c.line, "a text with a CP932 form", in_quotes(a.raw));
  return nullptr;
}

std::optional<int> runner::count(const command& c, const argument& a, int least) {
  const auto n = number(a.raw);
  if (!n || *n < least) fail(c.line, "a whole number from " + std::to_string(least), in_quotes(a.raw));
  // Tests failure_ and not just this number, so the result is also nothing when the scenario had
  // failed earlier. The lower bound is the caller's: `expect-count` takes 0, while item, line and
  // field numbers start at 1.
  return failure_ ? std::nullopt : n;
}

std::optional<bool> runner::yes_no(const command& c, const argument& a) {
  if (a.raw == "yes") return true;
  if (a.raw == "no") return false;
  fail(c.line, "yes or no", in_quotes(a.raw));
  return std::nullopt;
}

// For raw file bytes, compared without any decoding. The label in front has to end with a space,
// because the expected text is joined straight to it.
void runner::compare(const command& c, const std::string& what, const std::string& expected,
                     const std::string& found) {
  if (expected != found) fail(c.line, what + shown_bytes(expected), shown_bytes(found));
}

void runner::compare(const command& c, const std::string& what, const text_value& expected,
                     const text_value& found) {
  if (expected != found) fail(c.line, what + expected.shown(), found.shown());
}

void runner::write_file(const command& c, const std::string& path, const std::string& bytes) {
  std::error_code error;
  const fs::path target = fs_path(path);
  // Only a path with a folder part needs folders made; for a plain file name parent_path() is
  // empty. An error here is kept and reported below together with the outcome of the writing.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closed by hand before the test: buffered bytes may reach the disk only now, and a failure then
  // still shows in the stream's state. The destructor would write them too, but nobody would see
  // the error.
  out.close();
  if (error || !out) fail(c.line, "to write " + path, error ? error.message() : std::string("a write error"));
}

// The modal screen or dialog if one is open, else the window the user is
// in, else the main menu; nothing once the program has ended.
QWidget* runner::top_window() const {
  if (!started_) return nullptr;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
  return menu_ && menu_->isVisible() ? menu_.get() : nullptr;
}

std::string runner::window_name(QWidget* window) const {
  if (!window) return "no window";
  const std::string own = window->objectName().toStdString();
  std::string alias;
  if (window == menu_.get()) alias = "menu";
  else if (dynamic_cast<TForm2*>(window)) alias = "measurement";
  else if (dynamic_cast<TForm3*>(window)) alias = "dental";
  // A known screen reads as alias and object name, for instance "menu (Form1)". on_expect_window()
  // compares with the alias followed by " (", so this format and that test have to change
  // together.
  if (!alias.empty()) return own.empty() ? alias : alias + " (" + own + ")";
  if (!own.empty()) return own;
  return "a window " + value_of(window->windowTitle()).shown();
}

template <class Control>
Control* runner::control(const command& c, const std::string& name) {
  // The lookup is by object name in the window on top, including the window itself and children at
  // any depth. A control of a screen that lies below an open dialog is therefore not found, just
  // as a user could not reach it. Every way to null records a failure first, so callers simply
  // return.
  QWidget* window = top_window();
  if (!window) {
    fail(c.line, "a window with " + name, "no window");
    return nullptr;
  }
  const QString wanted = QString::fromStdString(name);
  auto* found = window->objectName() == wanted ? window : window->findChild<QWidget*>(wanted);
  if (!found) {
    fail(c.line, "a control " + name + " on the " + window_name(window), "none");
    return nullptr;
  }
  // The name was found but may belong to another kind of widget, for example `click` on an edit.
  // That is reported with the class found, apart from the case of no such name.
  auto* typed = qobject_cast<Control*>(found);
  if (!typed) fail(c.line, "a control " + name + " of another kind", found->metaObject()->className());
  return typed;
}

// A control the user can reach: shown and enabled.
QWidget* runner::ready_control(const command& c, const std::string& name, const char* for_what) {
  QWidget* target = control<QWidget>(c, name);
  // isVisible() is also false when a parent is hidden, so a control on a page that is not shown
  // counts as out of reach.
  if (target && (!target->isEnabled() || !target->isVisible())) {
    fail(c.line, name + " ready " + for_what, "a hidden or disabled control");
    return nullptr;
  }
  return target;
}

namespace {

// Focus moves as a window system moves it, out of the control that had it.
void give_focus(QWidget* control, Qt::FocusReason reason) {
  // A control that takes no focus leaves it where it was, as a click on it would; the field edited
  // before then does not report its editing finished. The window is activated first because the
  // focus takes effect only in an active window.
  if (control->focusPolicy() == Qt::NoFocus) return;
  control->activateWindow();
  control->setFocus(reason);
}

}  // namespace

// The user opens the list and chooses: the index changes and the picker
// reports the activation, also for the item already chosen.
void runner::pick(const command& c, int index, const argument* item) {
  // Serves `pick` and `pick-index`: a negative index means that the item has to be looked for by
  // its text, and item is null when the index came from the scenario.
  auto* picker = control<QComboBox>(c, c.args[0].raw);
  if (!picker) return;
  if (!picker->isEnabled() || !picker->isVisible())
    return fail(c.line, c.args[0].raw + " ready to be chosen from", "a hidden or disabled picker");
  if (item) {
    const text_value wanted = value_of(*item);
    // The search ends with the first match, as index is then no longer negative. Of two items that
    // read alike the upper one is chosen; `pick-index` can reach the other.
    for (int i = 0; i < picker->count() && index < 0; ++i)
      if (picker_item_value(picker->itemData(i, ui::item_bytes_role), picker->itemText(i)) == wanted) index = i;
    if (index < 0) return fail(c.line, "an item " + wanted.shown() + " in " + c.args[0].raw, "none");
  } else if (index >= picker->count()) {
    return fail(c.line, "an item " + std::to_string(index) + " in " + c.args[0].raw,
                std::to_string(picker->count()) + " items");
  }
  // The click that opens the list puts the keyboard focus into the picker,
  // and it stays there once the list is closed: leaving the picker later is
  // what a window system reports as its editing finished.
  give_focus(picker, Qt::MouseFocusReason);
  // setCurrentIndex() alone reports a change only when the index differs, and it does not report
  // an activation. The two signals below are therefore sent by hand, so choosing item 2 again
  // while it is already current still runs the program's handler.
  picker->setCurrentIndex(index);
  emit picker->activated(index);
  emit picker->textActivated(picker->itemText(index));
}

void runner::check_box(const command& c, box_kind kind, const argument* text) {
  // A null text accepts any wording, which `error` and a bare `message` use; the kind still has to
  // fit.
  const std::optional<text_value> wanted = text ? std::optional(value_of(*text)) : std::nullopt;
  const std::string expected = kind_name(kind) + (wanted ? " " + wanted->shown() : std::string());
  if (boxes_.empty()) return fail(c.line, expected, "no box");
  const box shown = boxes_.front();
  // The box is taken out of the queue whether it matches or not, since a mismatch ends the
  // scenario anyway.
  boxes_.pop_front();
  const text_value shown_value = value_of(shown.text);
  if (shown.kind != kind || (wanted && *wanted != shown_value))
    fail(c.line, expected, std::string(kind_name(shown.kind)) + " " + shown_value.shown());
}

std::optional<std::string> runner::file_bytes(const command& c, const std::string& path) {
  std::error_code error;
  // A folder is not a regular file either; the second look tells the two cases apart in the
  // failure text.
  if (!fs::is_regular_file(fs_path(path), error)) {
    fail(c.line, "a file " + path, fs::exists(fs_path(path), error) ? "a folder" : "none");
    return std::nullopt;
  }
  auto bytes = read_file(fs_path(path));
  if (!bytes) fail(c.line, "a readable file " + path, "a file that cannot be read");
  return bytes;
}

// ---- Setting the stage

// file and utf8-file.
void runner::on_file(const command& c) {
  std::string bytes;
  // Each content line gets its CR LF, the last one too, so "a" and an empty line give the bytes
  // "a\r\n\r\n", and no lines at all give an empty file. `utf8-file` passes the line through as it
  // is, while `file` fails at the first line without a CP932 form and then writes nothing.
  for (const auto& line : c.content) {
    const auto converted = c.name == "utf8-file" ? std::optional(line) : cohort::to_cp932(line);
    if (!converted) return fail(c.line, "lines with a CP932 form", in_quotes(line));
    bytes += *converted + "\r\n";
  }
  write_file(c, c.args[0].raw, bytes);
}

void runner::on_bytes(const command& c) {
  if (const std::string* bytes = cp932(c, c.args[1])) write_file(c, c.args[0].raw, *bytes);
}

// The folder's contents become the working folder's.
void runner::on_copy(const command& c) {
  // Resolved against the scenario's own folder, because the current folder is by now the empty
  // working folder. Files already there are overwritten and others stay, so several `copy`
  // commands add up.
  const fs::path source = file_.parent_path() / fs_path(c.args[0].raw);
  std::error_code error;
  if (!fs::is_directory(source, error)) return fail(c.line, "a folder " + utf8_of(source), "none");
  fs::copy(source, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  if (error) fail(c.line, "to copy " + utf8_of(source), error.message());
}

void runner::on_remove(const command& c) {
  std::error_code error;
  // Removing a path that is not there is no error for remove_all(), so `remove` passes for a
  // missing file too; `expect-missing` is the command that checks.
  fs::remove_all(fs_path(c.args[0].raw), error);
  if (error) fail(c.line, "to remove " + c.args[0].raw, error.message());
}

void runner::on_readonly(const command& c) {
  const fs::path path = fs_path(c.args[0].raw);
  std::error_code error;
  if (!fs::exists(path, error)) return fail(c.line, "a file or folder " + c.args[0].raw, "none");
  // All three write bits go, since one that is left would still mark the file as writable for
  // somebody.
  const auto write_bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(path, write_bits, fs::perm_options::remove, error);
  if (error) return fail(c.line, "to make " + c.args[0].raw + " read-only", error.message());
  // Remembered as an absolute path, so that restoring does not depend on which folder is current
  // at that time.
  made_readonly_.push_back(fs::absolute(path));
}

void runner::on_today(const command& c) {
  const QDate date = QDate::fromString(QString::fromStdString(c.args[0].raw), QStringLiteral("yyyy/MM/dd"));
  // A date that does not exist, such as 2023/02/30, is refused here and not moved to a
  // neighbouring day.
  if (!date.isValid()) return fail(c.line, "a date YYYY/MM/DD", in_quotes(c.args[0].raw));
  today_ = date;
}

void runner::on_clock(const command& c) {
  const QDateTime moment =
      QDateTime::fromString(QString::fromStdString(c.args[0].raw), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  if (!moment.isValid()) return fail(c.line, "a moment YYYY/MM/DD HH:MM:SS", in_quotes(c.args[0].raw));
  const QDate d = moment.date();
  const QTime t = moment.time();
  // The clock stands at this moment until the next `clock` command; it does not run on. run()
  // clears it at the end of the scenario.
  ui::set_clock(cohort::clock_time{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

void runner::on_lock_file(const command& c) {
  const std::string& host = c.args[2].raw;
  const QString machine = host == "this" ? QSysInfo::machineHostName() : QString::fromStdString(host);
  write_file(c, c.args[0].raw + ".lock", c.args[1].raw + "\nnorvane\n" + machine.toStdString() + "\n");
}

void runner::on_start(const command&) {
  started_ = true;
  menu_ = std::make_unique<TForm1>();
  Form1 = menu_.get();
  // Applied after the constructor, so it replaces whatever date the menu gave itself, and before
  // show(), so the menu first appears with the scenario's date.
  if (today_) menu_->DateTimePicker1->setDate(*today_);
  menu_->show();
}

// ---- Actions

void runner::on_open(const command& c) {
  const std::string& name = c.args[0].raw;
  // The two aliases map to the buttons' object names, and any other name is used as written.
  // Renaming Button1 or Button3 in the menu has to be followed here.
  const std::string object = name == "measurement" ? "Button1" : name == "dental" ? "Button3" : name;
  QAbstractButton* chosen = nullptr;
  const QString wanted = QString::fromStdString(object);
  for (auto* button : menu_->findChildren<QAbstractButton*>()) {
    QString caption = button->text();
    // The mnemonic mark is taken out so that a scenario can name the caption as it is read on the
    // screen. When several buttons match, the last one found is clicked.
    caption.remove(QLatin1Char('&'));
    if (button->objectName() == wanted || caption == wanted) chosen = button;
  }
  if (!chosen) return fail(c.line, "a main-menu button " + in_quotes(name), "none");
  if (!chosen->isEnabled() || !chosen->isVisible())
    return fail(c.line, in_quotes(name) + " ready to be clicked", "a hidden or disabled button");
  chosen->click();  // returns when the screen it opens closes
}

void runner::on_menu_date(const command& c) {
  const QDate date = QDate::fromString(QString::fromStdString(c.args[0].raw), QStringLiteral("yyyy/MM/dd"));
  if (!date.isValid()) return fail(c.line, "a date YYYY/MM/DD", in_quotes(c.args[0].raw));
  menu_->DateTimePicker1->setDate(date);
}

void runner::on_pick(const command& c) { pick(c, -1, &c.args[1]); }

void runner::on_pick_index(const command& c) {
  // number() accepts no sign, so the -1 by which on_pick() asks for a search by text cannot come
  // from a scenario's index.
  if (const auto n = count(c, c.args[1], 0)) pick(c, *n, nullptr);
}

// Select all, paste: one user edit of the whole text.
QLineEdit* runner::typing_target(const command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (!target) return nullptr;
  QLineEdit* edit = qobject_cast<QLineEdit*>(target);
  // A picker that is not editable has no line edit and gives null here, so it ends in the same
  // failure as a widget that takes no text.
  if (auto* picker = qobject_cast<QComboBox*>(target)) edit = picker->lineEdit();
  if (!edit) {
    fail(c.line, c.args[0].raw + " to be an edit or an editable picker", target->metaObject()->className());
    return nullptr;
  }
  if (!edit->isEnabled() || !edit->isVisible() || edit->isReadOnly()) {
    fail(c.line, c.args[0].raw + " ready for typing", "a hidden, disabled or read-only control");
    return nullptr;
  }
  give_focus(edit, Qt::MouseFocusReason);  // the click into the field
  return edit;
}

// `type` pastes over the whole text, `paste` at the end of it; `compose` is
// an input method's composition, committed. A control that checks what is
// put in may refuse it: then nothing changes, and no edit is made.
void runner::on_type(const command& c) {
  QLineEdit* edit = typing_target(c);
  if (!edit) return;
  // Uses the text as typed and not its CP932 bytes, so that characters without such a form reach
  // the control and its own check can accept or refuse them.
  const QString text = QString::fromStdString(c.args[1].typed);
  const QString before = edit->text();
  int edits = 0;
  // textEdited is emitted for edits made as a user makes them, not for a setText() by the program,
  // so a handler that rewrites the field does not raise the count. The connection is cut below
  // because it refers to a local variable.
  auto counter = QObject::connect(edit, &QLineEdit::textEdited, edit, [&edits] { ++edits; });
  if (c.name == "compose") {
    // The first event only shows the composition at the cursor and leaves the edit's text alone;
    // the commit in the second one is the edit that counts.
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(edit, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(edit, &committed);
  } else {
    // insert() replaces a selection: with everything selected the new text takes the place of the
    // old. For `paste`, end(false) moves the cursor to the end and selects nothing, so "ab"
    // becomes "abc" when "c" is pasted.
    if (c.name == "type") edit->selectAll();
    else edit->end(false);
    edit->insert(text);
  }
  QObject::disconnect(counter);
  // Typing "x" into a field whose validator takes digits leaves the text as it was with no edit
  // reported, and that passes as a refusal. No edit without a validator, or more than one edit,
  // fails, because the program's change handler would not have run exactly once.
  const bool refused = edit->validator() && edit->text() == before;
  if (edits != 1 && !(refused && edits == 0) && !failure_)
    fail(c.line, "one user edit of " + c.args[0].raw, std::to_string(edits) + " edits");
}

void runner::on_key(const command& c) {
  std::vector<QKeyCombination> keys;
  std::istringstream words(c.args[1].raw);
  // All words are read before a key is sent, so a misspelt key fails the command without the
  // earlier ones having been pressed. Each word must be one combination: "Shift+Tab" is one, while
  // a word that yields two in a row is refused.
  for (std::string word; words >> word;) {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(word), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
      return fail(c.line, "a key such as Return, Shift+Tab or c", in_quotes(word));
    keys.push_back(sequence[0]);
  }
  if (keys.empty()) return fail(c.line, "a key to press", in_quotes(c.args[1].raw));
  // A key can close the window and delete the control; the guarded pointer is then null instead of
  // pointing to freed memory.
  QPointer<QWidget> target;
  if (c.args[0].raw == "-") {
    // With `-` the focus is not moved, so no field is left and no editing finishes before the
    // first key arrives.
    target = QApplication::focusWidget();
    if (!target) return fail(c.line, "a control with the keyboard focus", "none");
  } else {
    target = ready_control(c, c.args[0].raw, "for keys");
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
  }
  for (const QKeyCombination key : keys) {
    // The text a keyboard gives with the key: a printable character unless
    // Ctrl or Meta is held (with Alt too, as an X11 keyboard gives it), the
    // control characters of Return, Tab, ...
    const auto modifiers = key.keyboardModifiers();
    QString text;
    if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
      // A key that yields no character gives 0 here and keeps its text empty. "c" is sent with the
      // text "c", "Shift+C" with "C" and "Ctrl+C" with none, so a shortcut does not type a letter.
      if (const char ascii = QTest::keyToAscii(key.key())) text = QString(QLatin1Char(ascii));
      if (modifiers & Qt::ShiftModifier) text = text.toUpper();
    }
    // Asked anew for every key, since "Tab" or a handler may have moved the focus. The control
    // named in the command is the fallback when nothing has the focus.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : target.data();
    if (!receiver) return fail(c.line, "a control for the key " + key_name(key), "none");
    QTest::sendKeyEvent(QTest::Click, receiver, key.key(), text, modifiers);
    // The key may have run later commands inside a modal screen. If one of them failed, the
    // remaining keys would go to windows that are being closed.
    if (failure_) return;
  }
}

void runner::on_click(const command& c) {
  auto* button = control<QAbstractButton>(c, c.args[0].raw);
  if (!button) return;
  if (!button->isEnabled() || !button->isVisible())
    return fail(c.line, c.args[0].raw + " ready to be clicked", "a hidden or disabled button");
  // A mouse click: the press takes the focus from the control that had it.
  QTest::mouseClick(button, Qt::LeftButton);
}

void runner::on_check(const command& c) {
  // A word other than yes or no has recorded its failure already, and the null control then ends
  // the command without a second lookup.
  const auto wanted = yes_no(c, c.args[1]);
  auto* box = wanted ? control<QAbstractButton>(c, c.args[0].raw) : nullptr;
  if (!box) return;
  if (!box->isCheckable()) return fail(c.line, c.args[0].raw + " to be a check box", "a button that is not");
  if (!box->isEnabled() || !box->isVisible())
    return fail(c.line, c.args[0].raw + " ready to be clicked", "a hidden or disabled check box");
  // Already in the wanted state, the box is left alone and the program's handler does not run.
  // click() toggles it and reports the click, but unlike on_click() it does not move the keyboard
  // focus.
  if (box->isChecked() != *wanted) box->click();
}

void runner::on_answer(const command& c) {
  const std::string& given = c.args[0].raw;
  if (given == "yes") answers_.emplace_back(ui::answer::yes, c.line);
  else if (given == "no") answers_.emplace_back(ui::answer::no, c.line);
  else if (given == "cancel") answers_.emplace_back(ui::answer::cancel, c.line);
  else fail(c.line, "yes, no or cancel", in_quotes(given));
}

void runner::on_answer_file(const command& c) {
  // Made absolute, as a file dialog returns it. Whether the file exists is not tested, so a
  // scenario can also choose a missing one.
  files_.push_back(QString::fromStdString(utf8_of(fs::current_path() / fs_path(c.args[0].raw))));
}

void runner::on_close(const command&) {
  // close() sends the window a close event, so the program can ask a question or refuse, as with
  // the real close box. Whether it did close is for the following commands to check.
  top_window()->close();
}

void runner::on_screenshot(const command& c) {
  const std::string& name = c.args[0].raw;
  if (!name.ends_with(".png")) return fail(c.line, "a PATH ending in .png", in_quotes(name));
  // Goes to the folder the runner was started in, because the working folder is removed at the end
  // unless --keep was given.
  const fs::path target = home_ / fs_path(name);
  std::error_code error;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  if (error || !top_window()->grab().save(QString::fromStdString(utf8_of(target)), "PNG"))
    fail(c.line, "to write " + utf8_of(target), error ? error.message() : std::string("a write error"));
}

// ---- Checks

void runner::on_message(const command& c) { check_box(c, box_kind::message, c.args.empty() ? nullptr : &c.args[0]); }
void runner::on_confirm(const command& c) { check_box(c, box_kind::confirm, &c.args[0]); }
void runner::on_error(const command& c) { check_box(c, box_kind::error, nullptr); }

void runner::on_expect(const command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (!target) return;
  const auto found = control_text(target);
  if (!found) return fail(c.line, c.args[0].raw + " to be a control with a text", target->metaObject()->className());
  compare(c, c.args[0].raw + " ", value_of(c.args[1]), *found);
}

// Pickers and lists, a QListWidget or any item view over a model.
void runner::on_expect_items(const command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (!target) return;
  auto* picker = qobject_cast<QComboBox*>(target);
  auto* view = qobject_cast<QAbstractItemView*>(target);
  // Both kinds are read through their item model, so a list widget and a plain view over a model
  // need no separate code.
  const QAbstractItemModel* model = picker ? picker->model() : view ? view->model() : nullptr;
  if (!model) return fail(c.line, c.args[0].raw + " to be a picker or a list", target->metaObject()->className());
  const int items = model->rowCount();
  // Both commands share the lookup above; `expect-count` ends here, and what follows is for
  // `expect-item` alone.
  if (c.name == "expect-count") {
    if (const auto n = count(c, c.args[1], 0); n && *n != items)
      fail(c.line, std::to_string(*n) + " items in " + c.args[0].raw, std::to_string(items));
    return;
  }
  const auto n = count(c, c.args[1], 1);
  if (!n) return;
  const text_value wanted = value_of(c.args[2]);
  if (*n > items)
    return fail(c.line, "item " + std::to_string(*n) + " of " + c.args[0].raw + " " + wanted.shown(),
                std::to_string(items) + " items");
  // Scenarios count items from 1 and the model from 0. A picker may show a column other than the
  // first, so its own model column is used.
  const QModelIndex item = model->index(*n - 1, picker ? picker->modelColumn() : 0);
  const QVariant bytes = item.data(ui::item_bytes_role);
  const QString text = item.data(Qt::DisplayRole).toString();
  const text_value found = picker ? picker_item_value(bytes, text) : item_value(bytes, text);
  compare(c, "item " + std::to_string(*n) + " of " + c.args[0].raw + " ", wanted, found);
}

void runner::on_expect_window(const command& c) {
  QWidget* top = top_window();
  const std::string& wanted = c.args[0].raw;
  const std::string found = window_name(top);
  // The alias (menu, measurement, dental) or the window's own name.
  const bool same = top && (found == wanted || found.starts_with(wanted + " (") ||
                            top->objectName() == QString::fromStdString(wanted));
  if (!same) fail(c.line, "the window " + wanted + " on top", found);
}

void runner::on_expect_title(const command& c) {
  compare(c, "the title ", value_of(c.args[0]), value_of(top_window()->windowTitle()));
}

void runner::on_expect_focus(const command& c) {
  // The focus often sits on an unnamed inner part, so the nearest named parent is compared.
  // Nothing focused reads as "no control".
  QWidget* focused = named(QApplication::focusWidget());
  const std::string found = focused ? focused->objectName().toStdString() : "no control";
  if (found != c.args[0].raw) fail(c.line, "the keyboard focus on " + c.args[0].raw, found);
}

void runner::on_expect_checked(const command& c) {
  const auto wanted = yes_no(c, c.args[1]);
  auto* box = wanted ? control<QAbstractButton>(c, c.args[0].raw) : nullptr;
  if (!box) return;
  if (!box->isCheckable()) return fail(c.line, c.args[0].raw + " to be a check box", "a button that is not");
  if (box->isChecked() != *wanted)
    fail(c.line, c.args[0].raw + (*wanted ? " ticked" : " not ticked"), box->isChecked() ? "ticked" : "not ticked");
}

void runner::on_expect_enabled(const command& c) {
  const auto wanted = yes_no(c, c.args[1]);
  QWidget* target = wanted ? control<QWidget>(c, c.args[0].raw) : nullptr;
  if (target && target->isEnabled() != *wanted)
    fail(c.line, c.args[0].raw + (*wanted ? " taking input" : " greyed"), target->isEnabled() ? "taking input" : "greyed");
}

void runner::on_expect_tooltip(const command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (target) compare(c, "the hint of " + c.args[0].raw + " ", value_of(c.args[1]), value_of(target->toolTip()));
}

void runner::on_expect_missing(const command& c) {
  std::error_code error;
  // Looks at the entry itself and does not follow a link, so a link whose target is gone still
  // counts as present.
  const auto status = fs::symlink_status(fs_path(c.args[0].raw), error);
  if (fs::exists(status)) fail(c.line, "no " + c.args[0].raw, fs::is_directory(status) ? "a folder" : "a file");
}

void runner::on_expect_lines(const command& c) {
  const auto& a = c.args;
  const auto n = count(c, a[1], 0);
  const auto bytes = n ? file_bytes(c, a[0].raw) : std::nullopt;
  if (!bytes) return;
  const auto lines = crlf_lines(*bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every piece but the last was cut at a CR LF, so only the last one can lack its ending; the
    // file's final two bytes decide. For "a\r\nb" the second line is reported as being without CR
    // LF.
    const bool ended = i + 1 < lines.size() || (bytes->size() >= 2 && bytes->compare(bytes->size() - 2, 2, "\r\n") == 0);
    // Cutting at CR LF leaves lone CR and LF characters inside the pieces. "a\nb\r\n" is one piece
    // holding a stray LF, so it fails even when one line is expected.
    const auto stray = lines[i].find_first_of("\r\n");
    if (stray != std::string::npos || !ended)
      return fail(c.line, std::to_string(*n) + " lines of " + a[0].raw + " each ended by CR LF",
                  "line " + std::to_string(i + 1) + " " + shown_bytes(lines[i]) + (ended ? "" : " without CR LF"));
  }
  if (static_cast<int>(lines.size()) != *n)
    fail(c.line, std::to_string(*n) + " lines in " + a[0].raw, std::to_string(lines.size()));
}

// expect-line, expect-utf8-line and expect-field.
void runner::on_expect_line(const command& c) {
  const auto& a = c.args;
  const auto n = count(c, a[1], 1);
  // The other two commands have no field number and get 0 here, which keeps nothing free to mean
  // "a bad number was given".
  const auto f = n && c.name == "expect-field" ? count(c, a[2], 1) : std::optional<int>(0);
  const bool utf8 = c.name == "expect-utf8-line";
  // The expected text is the last argument in all three commands, whatever their count.
  // `expect-utf8-line` takes it as written; the others need its CP932 bytes. A failure in any step
  // leaves wanted null, so the file is not even opened.
  const std::string* wanted = !n || !f ? nullptr : utf8 ? &a.back().raw : cp932(c, a.back());
  const auto bytes = wanted ? file_bytes(c, a[0].raw) : std::nullopt;
  if (!bytes) return;
  const auto lines = crlf_lines(*bytes);
  const std::string where = "line " + std::to_string(*n) + " of " + a[0].raw;
  if (*n > static_cast<int>(lines.size()))
    return fail(c.line, where + " " + text_value{!utf8, *wanted}.shown(), std::to_string(lines.size()) + " lines");
  const std::string& line = lines[*n - 1];
  if (utf8) return compare(c, where + " ", text_value{false, *wanted}, text_value{false, line});
  if (c.name == "expect-line") return compare(c, where + " ", *wanted, line);
  std::vector<std::string> fields;
  std::istringstream cutter(line);
  // getline() does not report an empty field after the last comma, nor any field of an empty line,
  // so the two lines below add them: "1,2," has three fields and an empty line has one. Cutting
  // the raw bytes is sound in CP932, where the second byte of a character is never a comma.
  for (std::string field; std::getline(cutter, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  if (line.empty()) fields.emplace_back();
  const std::string field_where = "field " + std::to_string(*f) + " of " + where;
  if (*f > static_cast<int>(fields.size()))
    return fail(c.line, field_where + " " + shown_bytes(*wanted), std::to_string(fields.size()) + " fields");
  compare(c, field_where + " ", *wanted, fields[*f - 1]);
}

// The path as written is the key, so `expect-unchanged` has to spell it the same way. A second
// snapshot of the same path replaces the first. A missing file is stored as nothing and is no
// failure.
void runner::on_snapshot(const command& c) { snapshots_[c.args[0].raw] = read_file(c.args[0].raw); }

void runner::on_expect_unchanged(const command& c) {
  const std::string& path = c.args[0].raw;
  const auto taken = snapshots_.find(path);
  if (taken == snapshots_.end()) return fail(c.line, "a snapshot of " + path + " before", "none");
  const auto now = read_file(path);
  // Also equal when the file was missing at the snapshot and still is.
  if (now == taken->second) return;
  auto describe = [](const std::optional<std::string>& bytes) {
    // Shows the full size but at most the first 120 bytes: a file of 500 bytes reads as "500
    // bytes", its beginning and "...". A difference further on may thus show in neither text.
    return bytes ? std::to_string(bytes->size()) + " bytes " + shown_bytes(bytes->substr(0, 120)) +
                       (bytes->size() > 120 ? "..." : "")
                 : std::string("no file");
  };
  fail(c.line, path + " as at the snapshot: " + describe(taken->second), describe(now));
}

}  // namespace scenario

int main(int argc, char** argv) {
  // A write past the file-size limit must fail with an error, not end the program.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Has to be set before the QApplication is made, since Qt picks its platform then. It replaces a
  // value from the caller's environment, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bool keep = false;
  // The name as given is what the results show. The path is made absolute at once, because run()
  // changes the current folder.
  std::vector<std::pair<std::string, fs::path>> files;  // as named, absolute
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Acts as soon as it is met, so `--help` anywhere on the command line prints the table and no
    // scenario runs.
    if (arg == "--help" || arg == "-h") {
      std::cout << scenario::help(scenario::runner::commands());
      return 0;
    }
    if (arg == "--keep") keep = true;
    else files.emplace_back(arg, fs::absolute(fs_path(arg)));
  }
  if (files.empty()) {
    std::cerr << "usage: norvane-scenario [--keep] FILE.scn [FILE.scn ...]   (--help: the commands)\n";
    // Exit status 2 means that no file was named; 0 and 1 at the end tell whether every scenario
    // passed.
    return 2;
  }
  // Qt is shown the program name alone, so it does not take scenario names or --keep for options
  // of its own. QApplication keeps a reference to this count, so the variable has to live as long
  // as app does.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  printing::install_fonts();

  int passed = 0;
  int failed = 0;
  for (const auto& [shown, file] : files) {
    // A new runner for each file, while the QApplication and the installed fonts are shared by all
    // of them. A failed scenario does not keep the following ones from running.
    scenario::runner run(file, keep);
    const auto result = run.run();
    if (!result) {
      ++passed;
      std::cout << "ok " << shown << "\n";
    } else {
      ++failed;
      std::cout << "FAIL " << shown << ":" << result->line << ": expected " << result->expected << " found "
                << result->found << "\n";
    }
    // Each result is written out at once, so it is not lost in a buffer if a later scenario ends
    // the process.
    std::cout.flush();
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
