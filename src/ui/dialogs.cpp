#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <exception>
#include <new>

#include "cohort/files.h"

namespace ui {

namespace {

const QString box_title = QStringLiteral("ノルヴァン");

// The boxes speak Japanese whatever translations are installed.
QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, box_title, text, buttons, parent);
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"},
      {QMessageBox::Cancel, "キャンセル"}};
  for (const auto& [which, caption] : captions)
    if (QAbstractButton* shown = box.button(which)) shown->setText(QString::fromUtf8(caption));
  if (buttons & QMessageBox::No) box.setDefaultButton(QMessageBox::No);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

class QtDialogs final : public Dialogs {
 public:
  void message(QWidget* parent, const QString& text) override {
    ask(parent, QMessageBox::Information, text, QMessageBox::Ok);
  }
  answer confirm(QWidget* parent, const QString& text) override {
    const auto chosen =
        ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (chosen == QMessageBox::Yes) return answer::yes;
    if (chosen == QMessageBox::No) return answer::no;
    return answer::cancel;
  }
  void error(QWidget* parent, const QString& text) override {
    ask(parent, QMessageBox::Critical, text, QMessageBox::Ok);
  }
};

QtDialogs qt_dialogs;
Dialogs* current = &qt_dialogs;

}  // namespace

Dialogs& dialogs() { return *current; }

void set_dialogs(Dialogs* replacement) { current = replacement ? replacement : &qt_dialogs; }

void guarded(QWidget* parent, const std::function<void()>& action) {
  try {
    action();
  } catch (const cohort::file_error& failure) {
    dialogs().error(parent, QString::fromUtf8(failure.what()));
  } catch (const std::bad_alloc&) {
    dialogs().error(parent, QStringLiteral("メモリが足りないため、処理を中止しました。"));
  } catch (const std::exception& failure) {
    dialogs().error(parent, QStringLiteral("処理を中止しました。\n理由: ") + QString::fromUtf8(failure.what()));
  }
}

}  // namespace ui
