#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <exception>
#include <new>

#include "cohort/store/files.h"

namespace ui {

namespace {

const QString box_title = QStringLiteral("ノルヴァン");

// The boxes speak Japanese whatever translations are installed.
QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton by_enter = QMessageBox::No) {
  QMessageBox box(icon, box_title, text, buttons, parent);
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"},
      {QMessageBox::Cancel, "キャンセル"}};
  for (const auto& [which, caption] : captions)
    if (QAbstractButton* shown = box.button(which)) shown->setText(QString::fromUtf8(caption));
  if (buttons & by_enter) box.setDefaultButton(by_enter);
  if (buttons & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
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
  answer confirm_keeping(QWidget* parent, const QString& text) override {
    const auto chosen = ask(parent, QMessageBox::Question, text,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (chosen == QMessageBox::Yes) return answer::yes;
    if (chosen == QMessageBox::No) return answer::no;
    return answer::cancel;
  }
  void report(QWidget* parent, const QString& summary, const QString& details) override {
    if (details.isEmpty()) return message(parent, summary);
    QDialog box(parent);
    box.setObjectName("ReportBox");
    box.setWindowTitle(box_title);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(summary, &box));
    auto* lines = new QPlainTextEdit(details, &box);
    lines->setObjectName("ReportLines");
    lines->setReadOnly(true);
    layout->addWidget(lines);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ReportOk");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    // The whole result, to paste into a mail or a note for whoever fixes the list.
    QPushButton* copy = buttons->addButton(QStringLiteral("コピー"), QDialogButtonBox::ActionRole);
    copy->setObjectName("ReportCopy");
    copy->setAutoDefault(false);
    QObject::connect(copy, &QPushButton::clicked, &box,
                     [summary, details] { QGuiApplication::clipboard()->setText(summary + QLatin1Char('\n') + details); });
    layout->addWidget(buttons);
    // At most two thirds of the screen, so that OK stays on it.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    box.resize(std::min(720, room.width() * 9 / 10), std::min(520, room.height() * 2 / 3));
    box.exec();
  }
  void error(QWidget* parent, const QString& text) override {
    ask(parent, QMessageBox::Critical, text, QMessageBox::Ok);
  }
  answer choose(QWidget* parent, const QString& text, const QString& yes, const QString& no,
                const QString& cancel) override {
    QMessageBox box(QMessageBox::Question, box_title, text, QMessageBox::NoButton, parent);
    QAbstractButton* yes_button = box.addButton(yes, QMessageBox::YesRole);
    QAbstractButton* no_button = box.addButton(no, QMessageBox::NoRole);
    box.setEscapeButton(box.addButton(cancel, QMessageBox::RejectRole));
    box.setDefaultButton(static_cast<QPushButton*>(yes_button));
    box.exec();
    if (box.clickedButton() == yes_button) return answer::yes;
    if (box.clickedButton() == no_button) return answer::no;
    return answer::cancel;
  }
  bool offer(QWidget* parent, const QString& text, const QString& action) override {
    QMessageBox box(QMessageBox::Information, box_title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    QAbstractButton* chosen = box.addButton(action, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == chosen;
  }
};

QtDialogs qt_dialogs;
Dialogs* current = &qt_dialogs;

}  // namespace

QString Dialogs::open_file(QWidget* parent, const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool Dialogs::offer(QWidget* parent, const QString& text, const QString&) {
  message(parent, text);
  return false;
}

Dialogs& dialogs() { return *current; }

QString report_lines(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << QString::fromStdString(line);
  return shown.join(QLatin1Char('\n'));
}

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
