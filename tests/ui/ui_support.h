// Helpers for the window tests: boxes answered by the test, a scratch
// working folder, and the user's gestures on named controls.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui_testing {

struct shown_box {
  std::string kind;  // "message", "confirm", "error" or "file"
  QString text;
};

// Installed for its lifetime: records every box and answers confirmations
// from `answers` (a confirmation without one fails the test and gets No).
class recorded_dialogs final : public ui::Dialogs {
 public:
  recorded_dialogs() { ui::set_dialogs(this); }
  ~recorded_dialogs() override { ui::set_dialogs(nullptr); }
  recorded_dialogs(const recorded_dialogs&) = delete;
  recorded_dialogs& operator=(const recorded_dialogs&) = delete;

  void message(QWidget*, const QString& text) override { shown.push_back({"message", text}); }
  void error(QWidget*, const QString& text) override { shown.push_back({"error", text}); }
  // Presses the offered button when `press_offered` says so.
  bool offer(QWidget*, const QString& text, const QString& action) override {
    shown.push_back({"offer", text + " [" + action + "]"});
    return press_offered;
  }
  ui::answer confirm(QWidget*, const QString& text) override {
    shown.push_back({"confirm", text});
    if (answers.empty()) {
      ADD_FAILURE() << "unanswered confirmation: " << text.toStdString();
      return ui::answer::no;
    }
    const ui::answer given = answers.front();
    answers.pop_front();
    return given;
  }

  QString open_file(QWidget*, const QString& title, const QString&) override {
    shown.push_back({"file", title});
    if (files.empty()) return {};
    const QString given = files.front();
    files.pop_front();
    return given;
  }

  std::vector<std::string> kinds() const {
    std::vector<std::string> result;
    for (const auto& box : shown) result.push_back(box.kind);
    return result;
  }

  std::vector<shown_box> shown;
  std::deque<ui::answer> answers;
  std::deque<QString> files;  // chosen in the open-file dialogs
  bool press_offered = false;
};

// A fresh working folder, made the current directory for the test's lifetime.
class scratch_folder {
 public:
  scratch_folder() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
  ~scratch_folder() { QDir::setCurrent(previous_); }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  QString path(const QString& relative) const { return folder_.filePath(relative); }
  // `bytes` as they are; the folders on the way are made.
  void write(const QString& relative, const std::string& bytes) const {
    QDir(folder_.path()).mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string read(const QString& relative) const {
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
  }
  QStringList entries() const {
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

 private:
  QTemporaryDir folder_;
  QString previous_;
};

// The user picks `text` from the picker's list.
inline void pick(QComboBox* picker, const QString& text) {
  const int index = picker->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  picker->setCurrentIndex(index);
  emit picker->textActivated(text);
}

// Opens a modal window with `open` and runs `inside` while it is shown, then closes it.
inline void while_open(const std::function<void()>& open, const std::function<void(QWidget*)>& inside) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    QWidget* screen = QApplication::activeModalWidget();
    ran = true;
    inside(screen);
    if (screen) screen->close();
  });
  open();
  if (!ran) QCoreApplication::processEvents();  // the screen did not open: run the check now
  EXPECT_TRUE(ran);
}

}  // namespace ui_testing
