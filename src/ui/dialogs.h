// The message boxes of the program behind one seam, so that tests and the
// scenario runner answer them instead of a person, and the guard that turns
// a file error into the error box.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

enum class answer { yes, no, cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message with an OK button.
  virtual void message(QWidget* parent, const QString& text) = 0;
  // A question with Yes, No and Cancel.
  virtual answer confirm(QWidget* parent, const QString& text) = 0;
  // The error box: something failed and the action ended.
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A question with Yes, No and Cancel whose No gives up work: Enter
  // answers Yes and Escape Cancel, never No. A replacement answers it as a
  // confirmation.
  virtual answer confirm_keeping(QWidget* parent, const QString& text) { return confirm(parent, text); }
  // A result too long for a message box: the summary line, then `details`
  // (problems first) in a list that scrolls, with OK always on the screen
  // and コピー, which puts the whole text on the clipboard.
  // A replacement shows it as one message of the summary and the details.
  virtual void report(QWidget* parent, const QString& summary, const QString& details) {
    message(parent, details.isEmpty() ? summary : summary + "\n" + details);
  }
  // A question whose three answers have captions of their own, given in the
  // order yes, no, cancel; a replacement answers it as a confirmation.
  virtual answer choose(QWidget* parent, const QString& text, const QString& /*yes*/, const QString& /*no*/,
                        const QString& /*cancel*/) {
    return confirm(parent, text);
  }
  // The open-file dialog: the chosen file's path, empty when the user
  // cancels. `filter` is the dialog's list of file kinds.
  virtual QString open_file(QWidget* parent, const QString& title, const QString& filter);
  // A message with OK and one more button, `action`; true when the user
  // pressed `action`. Boxes that offer nothing more show the message.
  virtual bool offer(QWidget* parent, const QString& text, const QString& action);
};

// The boxes in use: the real Qt boxes unless another Dialogs was installed.
Dialogs& dialogs();
// Installs `replacement` (not owned); nullptr restores the Qt boxes.
void set_dialogs(Dialogs* replacement);

// UTF-8 lines, one a line, as the details of Dialogs::report.
QString report_lines(const std::vector<std::string>& lines);

// Runs one user action. A file error (or any other failure) shows the error
// box and ends the action; the program goes on.
void guarded(QWidget* parent, const std::function<void()>& action);

}  // namespace ui
