#include "shell/school_offer.h"

#include <QCoreApplication>
#include <QDir>

#include "shell/school_start.h"
#include "ui/dialogs.h"

namespace shell {

QString sample_school_source() {
  // Installed under share/ on Linux, beside the program on Windows.
  const QString programs = QCoreApplication::applicationDirPath();
  QStringList places = {programs + QStringLiteral("/../share/norvane/sample-school"),
                        programs + QStringLiteral("/sample-school")};
#ifdef NORVANE_SOURCE_SAMPLE_SCHOOL
  places.append(QStringLiteral(NORVANE_SOURCE_SAMPLE_SCHOOL));
#endif
  for (const QString& place : places)
    if (QDir(place).exists(QStringLiteral("Class.TXT"))) return QDir(place).absolutePath();
  return {};
}

bool open_sample_copy(QWidget* parent, const folder_question& ask) {
  const QString source = sample_school_source();
  if (source.isEmpty()) {
    ui::dialogs().message(parent, QStringLiteral("見本の学校が見つかりません。ノルヴァンを入れ直してください。"));
    return false;
  }
  QString target = QString::fromStdString(sample_copy_folder(QDir::homePath().toStdString()));
  const ui::answer given = ui::dialogs().choose(
      parent,
      QStringLiteral("見本の学校（架空の生徒と記録）を次のフォルダーにコピーして、そこで作業します。\n%1\n"
                     "学校のファイルには触れません。")
          .arg(QDir::toNativeSeparators(target)),
      QStringLiteral("ここにコピー"), QStringLiteral("別のフォルダーを選ぶ"), QStringLiteral("やめる"));
  if (given == ui::answer::cancel) return false;
  if (given == ui::answer::no) {
    target = ask(QDir::homePath());
    if (target.isEmpty()) return false;
  }
  bool copied = false;
  ui::guarded(parent, [&] {
    copy_sample_school(source.toStdString(), target.toStdString());
    copied = true;
  });
  if (!copied) return false;
  if (!QDir::setCurrent(target)) {
    ui::dialogs().error(parent, QStringLiteral("作業フォルダーに移れません: ") + QDir::toNativeSeparators(target));
    return false;
  }
  ui::dialogs().message(parent, QStringLiteral("見本の学校を次のフォルダーにコピーしました。ここで入力や印刷を試せます。\n%1")
                                    .arg(QDir::toNativeSeparators(target)));
  return true;
}

}  // namespace shell
