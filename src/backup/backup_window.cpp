#include "backup/backup_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLocale>

#include "cohort/records/calendar.h"
#include "cohort/store/backup_sets.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/text/messages.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace backup {

namespace {

QString line_of(const cohort::backup_entry& backup) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  return QStringLiteral("%1　　%2 バイト　　%3 人")
      .arg(QString::fromStdString(cohort::clock_text(backup.taken)))
      .arg(japanese.toString(static_cast<qulonglong>(backup.size)), 10)
      .arg(backup.students, 3);
}

}  // namespace

BackupWindow::BackupWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("FormBackup");
  setWindowTitle(QStringLiteral("バックアップ"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(620, 480);

  auto* file_label = ui::sunken_label(this, QStringLiteral(" データファイル "), "StaticText1");
  file_picker_ = ui::picker(this, "ComboBox1", {}, 0);
  file_picker_->setEditable(false);
  // Files of folders go by their paths ("卒業/令和05年度/class/入学05.CSV").
  file_picker_->setMinimumWidth(200);
  file_picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  file_picker_->setToolTip(QStringLiteral("バックアップを見るデータファイルを選択します！"));
  auto* list_label =
      ui::sunken_label(this, QStringLiteral(" バックアップ（新しい順）：日時・大きさ・生徒数 "), "StaticText2");
  backup_list_ = ui::list(this, "ListBox1");
  backup_list_->setFont(ui::form_font("ＭＳ ゴシック", 14));
  restore_button_ = ui::button(this, "BitBtn1", QStringLiteral(" 復 元 "),
                               QStringLiteral("選んだバックアップをデータファイルに戻します！"));
  auto* close_button = ui::button(this, "BitBtn2", QStringLiteral(" 閉じる "), QStringLiteral("メニューに戻ります！"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(file_label, 0, 0);
  grid->addWidget(file_picker_, 0, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(list_label, 1, 0, 1, 3);
  grid->addWidget(backup_list_, 2, 0, 1, 4);
  grid->addWidget(restore_button_, 3, 0);
  grid->addWidget(close_button, 3, 3);

  connect(file_picker_, &QComboBox::textActivated, this, [this] { ComboBox1Change(); });
  connect(restore_button_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(close_button, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  ui::guarded(this, [this] {
    work_folder_ = cohort::current_folder();
    show_files();
  });
}

void BackupWindow::show_files() {
  file_picker_->clear();
  for (const auto& name : cohort::backed_up_files(work_folder_)) file_picker_->addItem(QString::fromStdString(name));
  file_picker_->setCurrentIndex(file_picker_->count() > 0 ? 0 : -1);
  show_backups();
}

void BackupWindow::show_backups() {
  backup_list_->clear();
  backups_.clear();
  if (file_picker_->currentIndex() >= 0)
    backups_ = cohort::list_backups(work_folder_, file_picker_->currentText().toStdString());
  for (const auto& backup : backups_) backup_list_->addItem(line_of(backup));
  restore_button_->setEnabled(!backups_.empty());
}

void BackupWindow::ComboBox1Change() {
  ui::guarded(this, [this] { show_backups(); });
}

void BackupWindow::BitBtn1Click() {
  ui::guarded(this, [this] {
    const int row = backup_list_->currentRow();
    if (row < 0 || row >= static_cast<int>(backups_.size()) || !backup_list_->currentItem()->isSelected()) {
      ui::dialogs().message(this, QString::fromUtf8(cohort::text::no_backup_chosen));
      return;
    }
    const std::string file_name = file_picker_->currentText().toStdString();
    const std::string taken = cohort::clock_text(backups_[row].taken);
    // A screen or a change of this or another program instance has the
    // file, or the cohort a roster or class list belongs to, open.
    const cohort::clock_time now = ui::now();
    cohort::held_locks locks;
    const auto restore = cohort::plan_restore_locked(work_folder_, file_name, backups_[row], locks,
                                                     cohort::academic_year_of(now.year, now.month));
    if (restore.refusal) {
      ui::dialogs().message(this, QString::fromStdString(*restore.refusal));
      return;
    }
    const auto& plan = restore.plan;
    const bool alone = plan.steps.size() == 1;
    const std::string question = alone ? cohort::text::restore_question(file_name, taken)
                                       : cohort::text::restore_set_question(file_name, taken, plan.changes,
                                                                            cohort::restore_step_lines(plan));
    if (ui::dialogs().confirm(this, QString::fromStdString(question)) != ui::answer::yes) return;
    cohort::carry_out(work_folder_, plan, now);
    ui::dialogs().message(this, QString::fromStdString(alone ? cohort::text::restore_done(file_name, taken)
                                                             : cohort::text::restore_set_done(
                                                                   file_name, taken, plan.steps.size() - 1)));
  });
  // The backups changed, or a failure may have changed them: show them anew.
  ui::guarded(this, [this] { show_backups(); });
}

void BackupWindow::BitBtn2Click() { close(); }

}  // namespace backup
