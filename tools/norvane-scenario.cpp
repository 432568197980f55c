// norvane-scenario FILE.scn [FILE.scn ...] [--keep]
//
// Runs each scenario against the real windows: a fresh main menu (which owns
// both screens' state) in a new empty working folder, offscreen. The script
// runs from the event loop one command per turn: each step schedules the next
// one and then does its own work, so after `open measurement` the following
// steps run inside the screen's modal loop, exactly as a user's clicks would.
// Message boxes go to a scripted Dialogs that queues them for the checks and
// answers confirmations from the queued `answer`s.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "cohort/codec.h"
#include "scenario_script.h"
#include "shell/NorvaneMain.h"
#include "ui/dialogs.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace fs = std::filesystem;
using scenario::shown_bytes;

namespace {

struct failure {
  int line;
  std::string expected;
  std::string found;
};

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string cp932_of(const QString& text) {
  if (auto bytes = ui::to_bytes(text)) return *bytes;
  return text.toStdString();  // no CP932 form: shown (and compared) as it is
}

// The bytes a control shows, as the program would take them.
std::optional<std::string> control_text(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return ui::bytes_of(edit).value_or(cp932_of(edit->text()));
  if (auto* picker = qobject_cast<QComboBox*>(control)) {
    if (picker->isEditable()) return ui::bytes_of(picker).value_or(cp932_of(picker->currentText()));
    return cp932_of(picker->currentText());
  }
  if (auto* date = qobject_cast<QDateEdit*>(control)) return cp932_of(date->text());
  if (auto* label = qobject_cast<QLabel*>(control)) return cp932_of(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return cp932_of(button->text());
  return std::nullopt;
}

std::string item_bytes(const QVariant& bytes, const QString& text) {
  return bytes.isValid() ? bytes.toByteArray().toStdString() : cp932_of(text);
}

// Lines of a file cut at CR LF; a last piece without CR LF is a line too.
std::vector<std::string> crlf_lines(const std::string& bytes) {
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
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}

enum class box_kind { message, confirm, error };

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

class runner;

class scripted_dialogs final : public ui::Dialogs {
 public:
  explicit scripted_dialogs(runner& owner) : owner_(owner) {}
  void message(QWidget*, const QString& text) override;
  ui::answer confirm(QWidget*, const QString& text) override;
  void error(QWidget*, const QString& text) override;

 private:
  runner& owner_;
};

class runner {
 public:
  runner(fs::path scenario_file, bool keep) : file_(std::move(scenario_file)), keep_(keep), dialogs_(*this) {}

  // The failure of the file, or nothing when it passed.
  std::optional<failure> run();

  void box_shown(box_kind kind, const QString& text) { boxes_.push_back({kind, text}); }
  ui::answer next_answer(const QString& question) {
    if (answers_.empty()) {
      fail(current_line_, "an answer queued for the confirmation " + shown_bytes(cp932_of(question)), "none");
      return ui::answer::no;  // the harmless answer; the scenario has failed anyway
    }
    const auto given = answers_.front().first;
    answers_.pop_front();
    return given;
  }

 private:
  void step();
  void execute(const scenario::command& c);
  void finish();
  void close_screens();
  void fail(int line, std::string expected, std::string found) {
    if (!failure_) failure_ = failure{line, std::move(expected), std::move(found)};
  }
  bool check_quiet_before(const scenario::command& c);

  // Stage
  void write_file(const scenario::command& c, const std::string& path, const std::string& bytes);
  void copy_folder(const scenario::command& c);
  // Actions
  QWidget* top_window() const;
  std::string window_name(QWidget* window) const;
  template <class Control>
  Control* control(const scenario::command& c, const std::string& name);
  void pick(const scenario::command& c, int index_or_minus, const scenario::argument* item);
  void type(const scenario::command& c);
  // Checks
  void check_box(const scenario::command& c, box_kind kind, const scenario::argument* text);
  void check_items(const scenario::command& c);
  std::optional<std::string> file_bytes(const scenario::command& c, const std::string& path);
  const std::string* cp932(const scenario::command& c, const scenario::argument& a);
  std::optional<int> count(const scenario::command& c, const scenario::argument& a, int least);
  void compare(const scenario::command& c, const std::string& what, const std::string& expected,
               const std::string& found);

  fs::path file_;
  bool keep_;
  scripted_dialogs dialogs_;
  scenario::script script_;
  std::size_t next_ = 0;
  int current_line_ = 0;
  bool finished_ = false;
  bool started_ = false;
  bool last_was_action_ = false;
  std::optional<QDate> today_;
  std::unique_ptr<TForm1> menu_;
  std::deque<box> boxes_;
  std::deque<std::pair<ui::answer, int>> answers_;  // answer, its line
  std::map<std::string, std::optional<std::string>> snapshots_;
  std::optional<failure> failure_;
  QEventLoop loop_;
};

void scripted_dialogs::message(QWidget*, const QString& text) { owner_.box_shown(box_kind::message, text); }
ui::answer scripted_dialogs::confirm(QWidget*, const QString& text) {
  owner_.box_shown(box_kind::confirm, text);
  return owner_.next_answer(text);
}
void scripted_dialogs::error(QWidget*, const QString& text) { owner_.box_shown(box_kind::error, text); }

bool is_action(const std::string& name) {
  static const char* const actions[] = {"open", "menu-date", "pick", "pick-index", "type", "click", "close"};
  for (const char* action : actions)
    if (name == action) return true;
  return false;
}

std::optional<failure> runner::run() {
  const auto text = read_file(file_);
  if (!text) return failure{0, "a readable scenario file", "none"};
  script_ = scenario::parse(*text);
  if (script_.failure) return failure{script_.failure->line, script_.failure->expected, script_.failure->found};

  std::error_code ignored;
  const fs::path home = fs::current_path();
  fs::path work = fs::temp_directory_path() / "norvane-scenario-XXXXXX";
  std::string pattern = work.string();
  if (!mkdtemp(pattern.data())) return failure{0, "a temporary working folder", std::strerror(errno)};
  work = pattern;
  fs::current_path(work);

  ui::set_dialogs(&dialogs_);
  QTimer::singleShot(0, &loop_, [this] { step(); });
  loop_.exec();
  ui::set_dialogs(nullptr);
  menu_.reset();
  Form1 = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  fs::current_path(home);
  if (keep_) std::cout << "kept " << work.string() << "\n";
  else fs::remove_all(work, ignored);
  return failure_;
}

// One command per turn of the event loop; the next turn is scheduled first,
// so it also comes when this command enters a modal loop.
void runner::step() {
  if (finished_) return;
  if (last_was_action_ && !answers_.empty()) {
    const auto& [unused, line] = answers_.front();
    (void)unused;
    fail(line, "the answer to be used by the action after it", "no confirmation asked");
    return finish();
  }
  if (next_ == script_.commands.size()) {
    if (!boxes_.empty()) {
      const box& oldest = boxes_.front();
      fail(script_.commands.empty() ? 0 : script_.commands.back().line,
           "every box checked before the end",
           std::string(kind_name(oldest.kind)) + " " + shown_bytes(cp932_of(oldest.text)));
    } else if (!answers_.empty()) {
      fail(answers_.front().second, "the answer to be used by an action", "the end of the scenario");
    }
    return finish();
  }
  const scenario::command& c = script_.commands[next_++];
  current_line_ = c.line;
  last_was_action_ = is_action(c.name);
  if (last_was_action_ && !check_quiet_before(c)) return finish();
  QTimer::singleShot(0, &loop_, [this] { step(); });
  execute(c);
  if (failure_) finish();
}

bool runner::check_quiet_before(const scenario::command& c) {
  if (boxes_.empty()) return true;
  const box& oldest = boxes_.front();
  fail(c.line, "every box checked before " + c.name,
       std::string(kind_name(oldest.kind)) + " " + shown_bytes(cp932_of(oldest.text)));
  return false;
}

void runner::finish() {
  if (finished_) return;
  finished_ = true;
  close_screens();
  loop_.quit();
}

void runner::close_screens() {
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* top = QApplication::activeModalWidget();
    if (!top) return;
    if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->done(0);
    else top->hide();
  }
}

const std::string* runner::cp932(const scenario::command& c, const scenario::argument& a) {
  if (a.cp932) return &*a.cp932;
  fail(c.line, "a text with a CP932 form", "\"" + a.raw + "\"");
  return nullptr;
}

std::optional<int> runner::count(const scenario::command& c, const scenario::argument& a, int least) {
  const auto n = number(a.raw);
  if (!n || *n < least) fail(c.line, "a whole number from " + std::to_string(least), "\"" + a.raw + "\"");
  return failure_ ? std::nullopt : n;
}

void runner::compare(const scenario::command& c, const std::string& what, const std::string& expected,
                     const std::string& found) {
  if (expected != found) fail(c.line, what + shown_bytes(expected), shown_bytes(found));
}

void runner::write_file(const scenario::command& c, const std::string& path, const std::string& bytes) {
  std::error_code error;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (error || !out) fail(c.line, "to write " + path, error ? error.message() : std::string("a write error"));
}

// The folder's contents become the working folder's.
void runner::copy_folder(const scenario::command& c) {
  const fs::path source = file_.parent_path() / c.args[0].raw;
  std::error_code error;
  if (!fs::is_directory(source, error)) return fail(c.line, "a folder " + source.string(), "none");
  fs::copy(source, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  if (error) fail(c.line, "to copy " + source.string(), error.message());
}

QWidget* runner::top_window() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return menu_.get();
}

std::string runner::window_name(QWidget* window) const {
  if (!window) return "no window";
  if (window == menu_.get()) return "menu";
  if (dynamic_cast<TForm2*>(window)) return "measurement";
  if (dynamic_cast<TForm3*>(window)) return "dental";
  return "a window " + shown_bytes(cp932_of(window->windowTitle()));
}

template <class Control>
Control* runner::control(const scenario::command& c, const std::string& name) {
  QWidget* window = top_window();
  if (!window) {
    fail(c.line, "start before " + c.name, "no window");
    return nullptr;
  }
  auto* found = window->findChild<QWidget*>(QString::fromStdString(name));
  if (!found) {
    fail(c.line, "a control " + name + " on the " + window_name(window), "none");
    return nullptr;
  }
  auto* typed = qobject_cast<Control*>(found);
  if (!typed) fail(c.line, "a control " + name + " of another kind", found->metaObject()->className());
  return typed;
}

// The user opens the list and chooses: the index changes and the picker
// reports the activation, also for the item already chosen.
void runner::pick(const scenario::command& c, int index, const scenario::argument* item) {
  auto* picker = control<QComboBox>(c, c.args[0].raw);
  if (!picker) return;
  if (!picker->isEnabled() || !picker->isVisible())
    return fail(c.line, c.args[0].raw + " ready to be chosen from", "a hidden or disabled picker");
  if (item) {
    const std::string* wanted = cp932(c, *item);
    if (!wanted) return;
    for (int i = 0; i < picker->count() && index < 0; ++i)
      if (item_bytes(picker->itemData(i, ui::item_bytes_role), picker->itemText(i)) == *wanted) index = i;
    if (index < 0) return fail(c.line, "an item " + shown_bytes(*wanted) + " in " + c.args[0].raw, "none");
  } else if (index >= picker->count()) {
    return fail(c.line, "an item " + std::to_string(index) + " in " + c.args[0].raw,
                std::to_string(picker->count()) + " items");
  }
  picker->setCurrentIndex(index);
  emit picker->activated(index);
  emit picker->textActivated(picker->itemText(index));
}

// Select all, paste: one user edit of the whole text.
void runner::type(const scenario::command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (!target) return;
  QLineEdit* edit = qobject_cast<QLineEdit*>(target);
  if (auto* picker = qobject_cast<QComboBox*>(target)) edit = picker->lineEdit();
  if (!edit) return fail(c.line, c.args[0].raw + " to be an edit or an editable picker", target->metaObject()->className());
  if (!edit->isEnabled() || !edit->isVisible() || edit->isReadOnly())
    return fail(c.line, c.args[0].raw + " ready for typing", "a hidden, disabled or read-only control");
  const std::string* bytes = cp932(c, c.args[1]);
  if (!bytes) return;
  const QString text = ui::from_bytes(*bytes);
  int edits = 0;
  auto counter = QObject::connect(edit, &QLineEdit::textEdited, edit, [&edits] { ++edits; });
  edit->selectAll();
  edit->insert(text);
  QObject::disconnect(counter);
  if (edits != 1 && !failure_)
    fail(c.line, "one user edit of " + c.args[0].raw, std::to_string(edits) + " edits");
}

void runner::check_box(const scenario::command& c, box_kind kind, const scenario::argument* text) {
  const std::string wanted_kind = kind_name(kind);
  const std::string* wanted = text ? cp932(c, *text) : nullptr;
  if (text && !wanted) return;
  const std::string expected = wanted_kind + (wanted ? " " + shown_bytes(*wanted) : std::string());
  if (boxes_.empty()) return fail(c.line, expected, "no box");
  const box shown = boxes_.front();
  boxes_.pop_front();
  const std::string shown_text = cp932_of(shown.text);
  if (shown.kind != kind || (wanted && *wanted != shown_text))
    fail(c.line, expected, std::string(kind_name(shown.kind)) + " " + shown_bytes(shown_text));
}

void runner::check_items(const scenario::command& c) {
  QWidget* target = control<QWidget>(c, c.args[0].raw);
  if (!target) return;
  auto* picker = qobject_cast<QComboBox*>(target);
  auto* list = qobject_cast<QListWidget*>(target);
  if (!picker && !list) return fail(c.line, c.args[0].raw + " to be a picker or a list", target->metaObject()->className());
  const int items = picker ? picker->count() : list->count();
  if (c.name == "expect-count") {
    if (const auto n = count(c, c.args[1], 0); n && *n != items)
      fail(c.line, std::to_string(*n) + " items in " + c.args[0].raw, std::to_string(items));
    return;
  }
  const auto n = count(c, c.args[1], 1);
  const std::string* wanted = n ? cp932(c, c.args[2]) : nullptr;
  if (!wanted) return;
  if (*n > items)
    return fail(c.line, "item " + std::to_string(*n) + " of " + c.args[0].raw + " " + shown_bytes(*wanted),
                std::to_string(items) + " items");
  const std::string found = picker ? item_bytes(picker->itemData(*n - 1, ui::item_bytes_role), picker->itemText(*n - 1))
                                   : item_bytes(list->item(*n - 1)->data(ui::item_bytes_role), list->item(*n - 1)->text());
  compare(c, "item " + std::to_string(*n) + " of " + c.args[0].raw + " ", *wanted, found);
}

std::optional<std::string> runner::file_bytes(const scenario::command& c, const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    fail(c.line, "a file " + path, fs::exists(path, error) ? "a folder" : "none");
    return std::nullopt;
  }
  auto bytes = read_file(path);
  if (!bytes) fail(c.line, "a readable file " + path, "a file that cannot be read");
  return bytes;
}

void runner::execute(const scenario::command& c) {
  const std::string& name = c.name;
  const auto& a = c.args;
  const bool needs_start = is_action(name) || name == "expect" || name == "expect-count" || name == "expect-item" ||
                           name == "expect-window";
  if (needs_start && !started_) return fail(c.line, "start before " + name, "no program");

  if (name == "file") {
    std::string bytes;
    for (const auto& line : c.content) {
      const auto converted = cohort::to_cp932(line);
      if (!converted) return fail(c.line, "lines with a CP932 form", "\"" + line + "\"");
      bytes += *converted + "\r\n";
    }
    write_file(c, a[0].raw, bytes);
  } else if (name == "bytes") {
    if (const std::string* bytes = cp932(c, a[1])) write_file(c, a[0].raw, *bytes);
  } else if (name == "copy") {
    copy_folder(c);
  } else if (name == "remove") {
    std::error_code error;
    fs::remove_all(a[0].raw, error);
    if (error) fail(c.line, "to remove " + a[0].raw, error.message());
  } else if (name == "today") {
    const QDate date = QDate::fromString(QString::fromStdString(a[0].raw), QStringLiteral("yyyy/MM/dd"));
    if (started_) return fail(c.line, "today before start", "the program already started");
    if (!date.isValid()) return fail(c.line, "a date YYYY/MM/DD", "\"" + a[0].raw + "\"");
    today_ = date;
  } else if (name == "start") {
    if (started_) return fail(c.line, "one start", "a second start");
    started_ = true;
    menu_ = std::make_unique<TForm1>();
    Form1 = menu_.get();
    if (today_) menu_->DateTimePicker1->setDate(*today_);
    menu_->show();
  } else if (name == "open" || name == "menu-date") {
    if (QWidget* top = top_window(); top != menu_.get())
      return fail(c.line, "the menu on top for " + name, window_name(top));
    if (name == "menu-date") {
      const QDate date = QDate::fromString(QString::fromStdString(a[0].raw), QStringLiteral("yyyy/MM/dd"));
      if (!date.isValid()) return fail(c.line, "a date YYYY/MM/DD", "\"" + a[0].raw + "\"");
      menu_->DateTimePicker1->setDate(date);
      return;
    }
    const char* button = a[0].raw == "measurement" ? "Button1" : a[0].raw == "dental" ? "Button3" : nullptr;
    if (!button) return fail(c.line, "open measurement or open dental", "\"" + a[0].raw + "\"");
    if (auto* pressed = control<QPushButton>(c, button)) pressed->click();  // returns when the screen closes
  } else if (name == "pick") {
    pick(c, -1, &a[1]);
  } else if (name == "pick-index") {
    if (const auto n = count(c, a[1], 0)) pick(c, *n, nullptr);
  } else if (name == "type") {
    type(c);
  } else if (name == "click") {
    auto* button = control<QAbstractButton>(c, a[0].raw);
    if (!button) return;
    if (!button->isEnabled() || !button->isVisible())
      return fail(c.line, a[0].raw + " ready to be clicked", "a hidden or disabled button");
    button->click();
  } else if (name == "answer") {
    const std::string& given = a[0].raw;
    if (given == "yes") answers_.emplace_back(ui::answer::yes, c.line);
    else if (given == "no") answers_.emplace_back(ui::answer::no, c.line);
    else if (given == "cancel") answers_.emplace_back(ui::answer::cancel, c.line);
    else fail(c.line, "yes, no or cancel", "\"" + given + "\"");
  } else if (name == "close") {
    QWidget* top = top_window();
    if (top == menu_.get()) return fail(c.line, "a screen to close", "menu");
    top->close();
  } else if (name == "message") {
    check_box(c, box_kind::message, a.empty() ? nullptr : &a[0]);
  } else if (name == "confirm") {
    check_box(c, box_kind::confirm, &a[0]);
  } else if (name == "error") {
    check_box(c, box_kind::error, nullptr);
  } else if (name == "expect") {
    QWidget* target = control<QWidget>(c, a[0].raw);
    if (!target) return;
    const auto found = control_text(target);
    if (!found) return fail(c.line, a[0].raw + " to be a control with a text", target->metaObject()->className());
    if (const std::string* wanted = cp932(c, a[1])) compare(c, a[0].raw + " ", *wanted, *found);
  } else if (name == "expect-count" || name == "expect-item") {
    check_items(c);
  } else if (name == "expect-window") {
    const std::string found = window_name(top_window());
    if (a[0].raw != "menu" && a[0].raw != "measurement" && a[0].raw != "dental")
      return fail(c.line, "menu, measurement or dental", "\"" + a[0].raw + "\"");
    if (found != a[0].raw) fail(c.line, "the window " + a[0].raw + " on top", found);
  } else if (name == "expect-missing") {
    std::error_code error;
    const auto status = fs::symlink_status(a[0].raw, error);
    if (fs::exists(status)) fail(c.line, "no " + a[0].raw, fs::is_directory(status) ? "a folder" : "a file");
  } else if (name == "expect-lines") {
    const auto n = count(c, a[1], 0);
    const auto bytes = n ? file_bytes(c, a[0].raw) : std::nullopt;
    if (!bytes) return;
    const auto lines = crlf_lines(*bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool ended = i + 1 < lines.size() || (bytes->size() >= 2 && bytes->compare(bytes->size() - 2, 2, "\r\n") == 0);
      const auto stray = lines[i].find_first_of("\r\n");
      if (stray != std::string::npos || !ended)
        return fail(c.line, std::to_string(*n) + " lines of " + a[0].raw + " each ended by CR LF",
                    "line " + std::to_string(i + 1) + " " + shown_bytes(lines[i]) + (ended ? "" : " without CR LF"));
    }
    if (static_cast<int>(lines.size()) != *n)
      fail(c.line, std::to_string(*n) + " lines in " + a[0].raw, std::to_string(lines.size()));
  } else if (name == "expect-line" || name == "expect-field") {
    const auto n = count(c, a[1], 1);
    const auto f = n && name == "expect-field" ? count(c, a[2], 1) : std::optional<int>(0);
    const std::string* wanted = n && f ? cp932(c, a.back()) : nullptr;
    const auto bytes = wanted ? file_bytes(c, a[0].raw) : std::nullopt;
    if (!bytes) return;
    const auto lines = crlf_lines(*bytes);
    const std::string where = "line " + std::to_string(*n) + " of " + a[0].raw;
    if (*n > static_cast<int>(lines.size()))
      return fail(c.line, where + " " + shown_bytes(*wanted), std::to_string(lines.size()) + " lines");
    const std::string& line = lines[*n - 1];
    if (name == "expect-line") return compare(c, where + " ", *wanted, line);
    std::vector<std::string> fields;
    std::istringstream cutter(line);
    for (std::string field; std::getline(cutter, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    if (line.empty()) fields.emplace_back();
    const std::string field_where = "field " + std::to_string(*f) + " of " + where;
    if (*f > static_cast<int>(fields.size()))
      return fail(c.line, field_where + " " + shown_bytes(*wanted), std::to_string(fields.size()) + " fields");
    compare(c, field_where + " ", *wanted, fields[*f - 1]);
  } else if (name == "snapshot") {
    snapshots_[a[0].raw] = read_file(a[0].raw);
  } else if (name == "expect-unchanged") {
    const auto taken = snapshots_.find(a[0].raw);
    if (taken == snapshots_.end()) return fail(c.line, "a snapshot of " + a[0].raw + " before", "none");
    const auto now = read_file(a[0].raw);
    if (now == taken->second) return;
    auto describe = [](const std::optional<std::string>& bytes) {
      return bytes ? std::to_string(bytes->size()) + " bytes " + shown_bytes(bytes->substr(0, 120)) +
                         (bytes->size() > 120 ? "..." : "")
                   : std::string("no file");
    };
    fail(c.line, a[0].raw + " as at the snapshot: " + describe(taken->second), describe(now));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit must fail with an error, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bool keep = false;
  std::vector<std::pair<std::string, fs::path>> files;  // as named, absolute
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep") keep = true;
    else files.emplace_back(arg, fs::absolute(arg));
  }
  if (files.empty()) {
    std::cerr << "usage: norvane-scenario [--keep] FILE.scn [FILE.scn ...]\n";
    return 2;
  }
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  ui::install_font_substitutes();

  int passed = 0;
  int failed = 0;
  for (const auto& [shown, file] : files) {
    runner run(file, keep);
    const auto result = run.run();
    if (!result) {
      ++passed;
      std::cout << "ok " << shown << "\n";
    } else {
      ++failed;
      std::cout << "FAIL " << shown << ":" << result->line << ": expected " << result->expected << " found "
                << result->found << "\n";
    }
    std::cout.flush();
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
