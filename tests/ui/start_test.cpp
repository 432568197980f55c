// The command line and the working folder of a start from the desktop menu.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

#include "shell/command_line.h"
#include "shell/start_folder.h"

namespace {

using shell::folder_choice;

TEST(CommandLine, ReadsTheOptions) {
  struct example {
    std::vector<std::string> arguments;
    bool version, help;
    folder_choice folder;
    std::string unknown;
  };
  const example examples[] = {
      {{}, false, false, folder_choice::current, ""},
      {{"--version"}, true, false, folder_choice::current, ""},
      {{"-v"}, true, false, folder_choice::current, ""},
      {{"--help"}, false, true, folder_choice::current, ""},
      {{"--last-folder"}, false, false, folder_choice::last, ""},
      {{"--choose-folder"}, false, false, folder_choice::ask, ""},
      {{"--last-folder", "--choose-folder"}, false, false, folder_choice::ask, ""},
      {{"--folder", "/tmp", "--version"}, true, false, folder_choice::current, "--folder"},
      {{"身体21.CSV"}, false, false, folder_choice::current, "身体21.CSV"},
  };
  for (const auto& e : examples) {
    const auto read = shell::read_command_line(e.arguments);
    SCOPED_TRACE(e.arguments.empty() ? "(none)" : e.arguments.front());
    EXPECT_EQ(read.version, e.version);
    EXPECT_EQ(read.help, e.help);
    EXPECT_EQ(read.folder, e.folder);
    EXPECT_EQ(read.unknown, e.unknown);
  }
}

// A settings file of its own and a user who answers the folder question
// with `answer`, noting where the dialog opened.
class StartFolder : public testing::Test {
 protected:
  QString settings_file() const { return home_.filePath("norvane.conf"); }
  QString start(folder_choice choice, const QString& answer) {
    QSettings memory(settings_file(), QSettings::IniFormat);
    return shell::start_folder(choice, memory, [&](const QString& from) {
      asked_from = from;
      return answer;
    });
  }
  QString remembered() const { return QSettings(settings_file(), QSettings::IniFormat).value("work_folder").toString(); }

  QTemporaryDir home_, school_, other_school_;
  std::optional<QString> asked_from;
};

TEST_F(StartFolder, FromATerminalTheCurrentDirectoryWithoutAQuestion) {
  EXPECT_EQ(start(folder_choice::current, school_.path()), QDir::currentPath());
  EXPECT_FALSE(asked_from);
  EXPECT_EQ(remembered(), QString());
}

TEST_F(StartFolder, TheFirstStartAsksAndLaterStartsUseTheAnswer) {
  EXPECT_EQ(start(folder_choice::last, school_.path()), school_.path());
  EXPECT_EQ(asked_from, QDir::homePath());
  EXPECT_EQ(remembered(), school_.path());

  asked_from.reset();
  EXPECT_EQ(start(folder_choice::last, other_school_.path()), school_.path());
  EXPECT_FALSE(asked_from);
}

TEST_F(StartFolder, ChoosingAgainOpensAtTheLastFolderAndRemembersTheNewOne) {
  start(folder_choice::last, school_.path());
  EXPECT_EQ(start(folder_choice::ask, other_school_.path()), other_school_.path());
  EXPECT_EQ(asked_from, school_.path());
  EXPECT_EQ(remembered(), other_school_.path());
}

TEST_F(StartFolder, CancellingStartsNothingAndForgetsNothing) {
  start(folder_choice::last, school_.path());
  EXPECT_EQ(start(folder_choice::ask, QString()), QString());
  EXPECT_EQ(remembered(), school_.path());
}

TEST_F(StartFolder, AFolderThatIsGoneIsAskedForAgain) {
  QTemporaryDir stick;
  const QString gone = stick.path();
  start(folder_choice::last, gone);
  stick.remove();
  EXPECT_EQ(start(folder_choice::last, school_.path()), school_.path());
  EXPECT_EQ(asked_from, QDir::homePath());
  EXPECT_EQ(remembered(), school_.path());
}

}  // namespace
