#include "shell/start_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace shell {

namespace {

const QString remembered_key = QStringLiteral("work_folder");

}  // namespace

QString start_folder(folder_choice choice, const QString& program_folder, QSettings& memory,
                     const folder_question& ask) {
  if (choice == folder_choice::current) {
    if (QDir::current() != QDir(program_folder)) return QDir::currentPath();
    choice = folder_choice::last;
  }
  const QString remembered = memory.value(remembered_key).toString();
  const bool still_there = !remembered.isEmpty() && QDir(remembered).exists();
  if (choice == folder_choice::last && still_there) return remembered;
  // A folder that went away (a removed USB stick) is asked for again.
  const QString chosen = ask(still_there ? remembered : QDir::homePath());
  if (chosen.isEmpty()) return {};
  memory.setValue(remembered_key, QDir(chosen).absolutePath());
  memory.sync();
  return QDir(chosen).absolutePath();
}

QString ask_for_folder(const QString& from) {
  QFileDialog dialog(nullptr, QStringLiteral("ノルヴァン: 作業フォルダーを選んでください"), from);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.resize(800, 500);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("フォルダー:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("種類:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選択"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace shell
