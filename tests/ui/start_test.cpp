// The command line and the working folder of a start from the desktop menu.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>

#include "shell/command_line.h"
#include "shell/school_start.h"
#include "shell/start_folder.h"
#include "cohort/text/codec.h"
#include "cohort/store/files.h"
#include "cohort/platform/paths.h"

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
      {{"--sample-school"}, false, false, folder_choice::sample, ""},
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
    return shell::start_folder(choice, program_folder_.path(), memory, [&](const QString& from) {
      asked_from = from;
      return answer;
    });
  }
  QString remembered() const { return QSettings(settings_file(), QSettings::IniFormat).value("work_folder").toString(); }

  QTemporaryDir home_, school_, other_school_, program_folder_;
  std::optional<QString> asked_from;
};

TEST_F(StartFolder, FromATerminalTheCurrentDirectoryWithoutAQuestion) {
  EXPECT_EQ(start(folder_choice::current, school_.path()), QDir::currentPath());
  EXPECT_FALSE(asked_from);
  EXPECT_EQ(remembered(), QString());
}

// From the desktop menu, or by a double click on the program in Windows'
// Explorer, which starts it in the program's own folder.
TEST_F(StartFolder, TheFirstStartAsksAndLaterStartsUseTheAnswer) {
  const QString started_in = QDir::currentPath();
  for (const bool double_click : {false, true}) {
    SCOPED_TRACE(double_click ? "a start in the program's folder" : "--last-folder");
    QFile::remove(settings_file());
    asked_from.reset();
    if (double_click) ASSERT_TRUE(QDir::setCurrent(program_folder_.path()));
    const folder_choice choice = double_click ? folder_choice::current : folder_choice::last;
    EXPECT_EQ(start(choice, school_.path()), school_.path());
    EXPECT_EQ(asked_from, QDir::homePath());
    EXPECT_EQ(remembered(), school_.path());

    asked_from.reset();
    EXPECT_EQ(start(choice, other_school_.path()), school_.path());
    EXPECT_FALSE(asked_from);
  }
  QDir::setCurrent(started_in);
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

// What a folder lacks before the entry screens can start.
TEST(SchoolStart, NamesWhatTheFolderLacks) {
  const std::string class_txt = "クラスの一覧（Class.TXT）", no_classes = "クラスの一覧（Class.TXT）に書かれたクラス",
                    rosters = "入学年度ごとの名簿（class/入学NN.CSV）";
  struct example {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path, UTF-8 text
    std::vector<std::string> missing;
  };
  const example examples[] = {
      {"an empty folder", {}, {class_txt, rosters}},
      {"an empty Class.TXT", {{"Class.TXT", ""}}, {no_classes, rosters}},
      {"classes without a roster", {{"Class.TXT", "1-1\r\n"}}, {rosters}},
      {"a roster without classes", {{"class/入学08.CSV", "1,在学,,,,1-1,山田,やまだ,男,2014/04/02\r\n"}}, {class_txt}},
      {"both", {{"class.txt", "1-1\r\n"}, {"class/入学08.CSV", "1,在学\r\n"}}, {}},
      {"a folder named Class.TXT", {{"Class.TXT/x", ""}, {"class/入学08.CSV", "1\r\n"}}, {class_txt}},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.what);
    QTemporaryDir school;
    for (const auto& [path, text] : e.files) {
      const std::filesystem::path file = cohort::platform::fs_path(school.path().toStdString() + "/" + path);
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << cohort::cp932(text);
    }
    EXPECT_EQ(shell::missing_school_files(school.path().toStdString()), e.missing);
  }
}

TEST(SchoolStart, TheSampleIsCopiedWholeIntoAnEmptyFolderOnly) {
  namespace fs = std::filesystem;
  QTemporaryDir sample, home;
  const fs::path from = cohort::platform::fs_path(sample.path().toStdString());
  fs::create_directories(from / "class");
  std::ofstream(from / "Class.TXT", std::ios::binary) << "1-1\r\n";
  const fs::path roster = from / cohort::platform::fs_path("class/入学08.CSV");
  std::ofstream(roster, std::ios::binary) << "1,\x8D\xDD\x8Aw\r\n";
  // An installed sample is read-only; its copy must not be.
  fs::permissions(roster, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const std::string first = shell::sample_copy_folder(home.path().toStdString());
  EXPECT_EQ(QDir::fromNativeSeparators(QString::fromStdString(first)), home.filePath(QStringLiteral("ノルヴァン見本校")));
  shell::copy_sample_school(cohort::platform::utf8_of(from), first);
  EXPECT_EQ(cohort::read_bytes(first + "/class/入学08.CSV"), "1,\x8D\xDD\x8Aw\r\n");
  EXPECT_EQ(cohort::read_bytes(first + "/Class.TXT"), "1-1\r\n");
  EXPECT_NE(fs::status(cohort::platform::fs_path(first + "/class/入学08.CSV")).permissions() & fs::perms::owner_write,
            fs::perms::none);

  // The next copy goes into a folder of its own; a folder holding anything
  // is refused and left as it was.
  EXPECT_EQ(QDir::fromNativeSeparators(QString::fromStdString(shell::sample_copy_folder(home.path().toStdString()))),
            home.filePath(QStringLiteral("ノルヴァン見本校2")));
  std::ofstream(cohort::platform::fs_path(first + "/Class.TXT"), std::ios::binary) << "mine";
  EXPECT_THROW(shell::copy_sample_school(cohort::platform::utf8_of(from), first), cohort::file_error);
  EXPECT_EQ(cohort::read_bytes(first + "/Class.TXT"), "mine");
  EXPECT_THROW(shell::copy_sample_school(cohort::platform::utf8_of(from / "none"), home.path().toStdString() + "/x"),
               cohort::file_error);
}

}  // namespace
