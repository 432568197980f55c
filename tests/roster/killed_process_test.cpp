// The changes without a command line (a screen's save and new file, a
// restore, putting a graduated cohort away) killed as processes at steps
// of their journal, then the next start of the program: the folder is as
// before the change or as after it, never a mix.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(KilledProcess, NeedsAPosixShell) {
  GTEST_SKIP() << "runs its processes through a POSIX shell, which Windows lacks";
}
#else
#include <sys/wait.h>

#include <cstdlib>

#include "roster_fixture.h"

namespace roster {
namespace {

using testing::snapshot;
using testing::temp_folder;

// Runs `program arguments` in the folder; its exit code, and what it said.
std::pair<int, std::string> run_in(const temp_folder& folder, const std::string& program, const std::string& arguments,
                                   const std::string& environment = "") {
  const std::string err = folder / ".err";
  const std::string command =
      "cd '" + folder.path() + "' && " + environment + " '" + program + "' " + arguments + " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  std::pair<int, std::string> result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read(".err")};
  std::filesystem::remove(err);
  return result;
}

// The folder as a user sees it: backups and the locks a killed process
// leaves (the next change takes them over) aside.
std::map<std::string, std::string> seen(const temp_folder& folder) {
  auto files = snapshot(folder);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".lock"); });
  return files;
}

std::vector<std::string> left_over(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files)
    if (name.find(".norvane-") != std::string::npos) names.push_back(name);
  return names;
}

// 令和08年度 in its first year with both students' files, 令和04年度
// graduated, a height recorded, and a correction of 26001 whose backups
// make a set.
void write_school(const temp_folder& folder) {
  folder.write("Class.TXT", testing::cp932_file({"1-1", "4-1"}));
  folder.write("class/入学08.CSV", testing::cp932_file({"26001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/04/05",
                                                        "26002,在学,,,,1-1,佐藤　花子,さとう　はなこ,女,2010/05/06"}));
  folder.write("class/1-1.CSV", testing::cp932_file({"26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,,1-1",
                                                     "26002,佐藤　花子,さとう　はなこ,女,2010/05/06,,,,1-1"}));
  folder.write("class/入学04.CSV", testing::cp932_file({"22001,在学,4-1,3-1,2-1,1-1,古川　一,ふるかわ　はじめ,男,2006/04/02"}));
  folder.write("class/4-1.CSV", testing::cp932_file({"22001,古川　一,ふるかわ　はじめ,男,2006/04/02,4-1,3-1,2-1,1-1"}));
  for (const char* caption : {"令和08年度", "令和04年度"})
    ASSERT_EQ(run_in(folder, NORVANE_CHANGE, std::string("new-file ") + caption).first, 0) << caption;
  ASSERT_EQ(run_in(folder, NORVANE_CHANGE, "save 令和08年度 1-1 188.8").first, 0);
  const auto corrected = run_in(folder, NORVANE_REPORT, "roster correct --cohort 令和08年度 --id 26001 --name '山田 一郎'");
  ASSERT_EQ(corrected.first, 0) << corrected.second;
}

TEST(KilledProcess, TheNextStartLeavesNoChangeHalfDone) {
  temp_folder model;
  write_school(model);
  const struct {
    const char* change;
    const char* stop;
    bool finished;  // the next start finds it written whole
  } cases[] = {
      {"save 令和08年度 1-1 170.1", "temporaries", false},
      {"save 令和08年度 1-1 170.1", "journal", true},
      {"save 令和08年度 1-1 170.1", "install 1", true},
      {"new-file 令和08年度", "temporaries", false},
      {"new-file 令和08年度", "install 1", true},
      {"restore class/入学08.CSV", "temporaries", false},
      {"restore class/入学08.CSV", "journal", true},
      {"restore class/入学08.CSV", "install 2", true},
      {"archive 令和04年度 2027/04/10", "temporaries", false},
      {"archive 令和04年度 2027/04/10", "journal", true},
      {"archive 令和04年度 2027/04/10", "move 2", true},
  };
  const auto before = seen(model);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.change) + " stopped at " + c.stop);
    temp_folder whole, killed;
    std::filesystem::copy(model.path(), whole.path(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(model.path(), killed.path(), std::filesystem::copy_options::recursive);
    const auto done = run_in(whole, NORVANE_CHANGE, c.change);
    ASSERT_EQ(done.first, 0) << done.second;
    const auto after = seen(whole);
    ASSERT_TRUE(after != before);

    EXPECT_EQ(run_in(killed, NORVANE_CHANGE, c.change, "NORVANE_STOP_AT='" + std::string(c.stop) + "'").first, 137);
    const auto next = run_in(killed, NORVANE_REPORT, "roster archived");
    EXPECT_EQ(next.first, 0) << next.second;
    const auto found = seen(killed);
    EXPECT_EQ(left_over(found), std::vector<std::string>{});
    EXPECT_TRUE(found == (c.finished ? after : before)) << (found == before ? "as before" : found == after ? "as after" : "mixed");
    // A change cut off with its journal written says so when it is finished.
    const bool journalled = std::string(c.change).starts_with("new-file") ? false : c.finished;
    EXPECT_EQ(next.second.find("最後まで書き込みました") != std::string::npos, journalled) << next.second;
  }
}

}  // namespace
}  // namespace roster
#endif
