#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "printing/fonts.h"
#include "shell/NorvaneMain.h"
#include "shell/command_line.h"
#include "shell/school_offer.h"
#include "shell/start_folder.h"
#include "ui/dialogs.h"

namespace {

std::vector<std::string> arguments_of(const QStringList& arguments) {
  std::vector<std::string> result;
  for (qsizetype i = 1; i < arguments.size(); ++i) result.push_back(arguments[i].toStdString());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // --version and --help answer before any window system is needed.
  const shell::command_line early = shell::read_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (early.help || early.version) {
    std::fputs((early.help ? shell::usage_text() : shell::version_text() + "\n").c_str(), stdout);
    return 0;
  }

  // A write past the file-size limit must fail with an error, not end the program.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QApplication app(argc, argv);
  // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
  const shell::command_line options = shell::read_command_line(arguments_of(QApplication::arguments()));
  if (!options.unknown.empty()) {
    std::fprintf(stderr, "norvane: 不明な引数です: %s\n\n%s", options.unknown.c_str(), shell::usage_text().c_str());
    return 2;
  }
  // Qt's own texts (the folder dialog, a text field's menu) in Japanese too.
  QTranslator qt_texts;
  if (qt_texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_texts);
  // Windows has no icon theme: there the icon lies beside the program.
  const QString icon_beside = QCoreApplication::applicationDirPath() + QStringLiteral("/norvane.ico");
  QApplication::setWindowIcon(QFileInfo::exists(icon_beside) ? QIcon(icon_beside)
                                                             : QIcon::fromTheme(QStringLiteral("norvane")));
  QGuiApplication::setDesktopFileName(QStringLiteral("norvane"));
  printing::install_fonts();

  if (options.folder == shell::folder_choice::sample) {
    if (!shell::open_sample_copy(nullptr, shell::ask_for_folder)) return 0;  // the user made no copy
  } else {
    QSettings memory(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvane"),
                     QStringLiteral("norvane"));
    const QString folder =
        shell::start_folder(options.folder, QCoreApplication::applicationDirPath(), memory, shell::ask_for_folder);
    if (folder.isEmpty()) return 0;  // the user chose no folder
    if (!QDir::setCurrent(folder)) {
      ui::dialogs().error(nullptr, QStringLiteral("作業フォルダーに移れません: ") + QDir::toNativeSeparators(folder));
      return 1;
    }
  }

  TForm1 menu;
  Form1 = &menu;
  menu.prepare_screens_once_shown();
  menu.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, menu.size(),
                                       app.primaryScreen()->availableGeometry()));
  menu.show();
  // A folder without the school's files: the menu says so at once.
  QTimer::singleShot(0, &menu, [&menu] { menu.school_files_ready(); });
  return app.exec();
}
