// norvane-report roster, run as a user runs it.
#include <gtest/gtest.h>

#ifdef _WIN32
// On Windows this is the suite's single test, so a run there reports a skip with its reason.
TEST(RosterCommand, NeedsAPosixShell) {
  GTEST_SKIP() << "runs norvane-report through a POSIX shell, which Windows lacks";
}
#else
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "cohort/records/calendar.h"
#include "cohort/store/backups.h"
#include "cohort/text/codec.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::snapshot;
using testing::temp_folder;

struct run_result {
  // Stays -1 when the shell did not end by exiting, so a crash cannot pass for one of the codes 0,
  // 1 or 2 that the tests expect.
  int exit_code = -1;
  std::string out, err;
};

// Runs norvane-report with the arguments (already quoted) in the folder,
// with the environment's variables given ("NAME=value").
run_result run(const temp_folder& folder, const std::string& arguments, const std::string& environment = "") {
  // The captured output lies inside the test's own folder, so it must be gone again before a test
  // takes a snapshot of that folder.
  const std::string out = folder / ".out", err = folder / ".err";
  // The environment text stands directly before the program, where the shell reads NAME=value as
  // an assignment for that one command. The arguments are pasted in as they are: a value with a
  // space or a tab needs its own single quotes, as in --name '山田 一郎'.
  const std::string command = "cd '" + folder.path() + "' && " + environment + " '" NORVANE_REPORT "' " + arguments +
                              " >'" + out +
                              "' 2>'" + err + "'";
  // system() returns a wait status, not the exit code, so it has to be unpacked: an exit with 2
  // would otherwise read as 512 on Linux.
  const int status = std::system(command.c_str());
  // Both files are read here, before the removals below. Left in place, .out and .err would appear
  // in each later snapshot and break the comparisons.
  run_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read(".out"), folder.read(".err")};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

const char* good_list =
    "\xEF\xBB\xBF学籍番号,氏名,フリガナ,性別,生年月日,組,番号\r\n"
    "27001,山田 太郎,ヤマダ タロウ,男,H21.4.5,1-1,1\r\n";

// The first-years of today's academic year, and the cohort after them. The
// lists here are of first-years and a change's date must fall in this
// academic year or the next, so both are taken from today, whenever the
// tests run.
struct first_years {
  int year = 0;  // the academic year, from April 1
  // A caption reads like 令和09年度 and goes to --cohort; the nendo is its two digits, 09, which the
  // cohort's file names carry, as in 入学09.CSV.
  std::string caption, nendo, next_caption, next_nendo;
  // The month and day bring their own leading slash, and are passed on unpadded: with year 2026,
  // date(1, "/4/10") gives 2027/4/10. Only days from April on lie in the academic year asked for,
  // since January to March belong to the one before.
  std::string date(int years_on, const char* month_day) const { return std::to_string(year + years_on) + month_day; }
};

first_years first_years_today() {
  // The clock is read once, so year and month belong together: March 2027 still gives academic
  // year 2026, April 2027 gives 2027.
  const auto now = cohort::local_now();
  first_years today;
  today.year = cohort::academic_year_of(now.year, now.month);
  today.caption = *cohort::cohort_caption(today.year);
  today.next_caption = *cohort::cohort_caption(today.year + 1);
  // The offset counts bytes: the caption is UTF-8, where 令 and 和 take three each, so the two
  // digits start at 6.
  today.nendo = today.caption.substr(6, 2);  // after 令和
  today.next_nendo = today.next_caption.substr(6, 2);
  return today;
}

TEST(RosterCommand, HelpListsEveryChange) {
  temp_folder folder;
  const auto help = run(folder, "roster --help");
  EXPECT_EQ(help.exit_code, 0);
  // Only the names are looked for, so the help's wording and order can change freely.
  for (const char* change : {"roster import", "roster promote", "roster add", "roster leave", "roster correct",
                             "roster repeat", "roster archive", "--stay"})
    EXPECT_NE(help.out.find(change), std::string::npos) << change;
  EXPECT_NE(run(folder, "--help").out.find("roster import"), std::string::npos);
  // Listing takes no --check: it writes nothing anyway.
  EXPECT_EQ(run(folder, "roster archived --check").exit_code, 2);
}

// Each change of a student or a cohort, checked: what it would change is
// printed field by field, and every file stays as it was.
TEST(RosterCommand, EveryChangeCanBeCheckedWithoutWriting) {
  temp_folder folder;
  const auto today = first_years_today();
  const std::string cohort = " --cohort " + today.caption;
  folder.write("list.csv", good_list);
  // The checks below work on student 27001 and the files this import makes, so the test stops here
  // if it fails.
  ASSERT_EQ(run(folder, "roster import list.csv" + cohort).exit_code, 0);
  // After number and status come four class columns, from the fourth year down to the first. This
  // student has filled all four; a first-year has three empty ones and then the class.
  folder.write("class/入学03.CSV", testing::cp932_file({"21001,在学,4-1,3-1,2-1,1-1,古川　一,ふるかわ　はじめ,男,2003/04/02"}));
  // The next cohort already holds one student, so the repeating student checked below is expected
  // as row 2 of this file.
  folder.write("class/入学" + today.next_nendo + ".CSV",
               testing::cp932_file({"28001,在学,,,,1-2,北村　光,きたむら　ひかる,女,2013/04/02"}));
  // Done before the snapshot, so the state compared holds no backups from the import. remove_all
  // accepts a folder that is not there.
  std::filesystem::remove_all(folder / "backup");
  const auto before = snapshot(folder);
  // Each command is paired with a line its output must contain. Dates go in unpadded and are
  // expected padded (5/10 becomes 05/10), so the preview has to show the value as it would be
  // stored, not as it was typed.
  const std::pair<std::string, std::string> checks[] = {
      {"roster leave" + cohort + " --id 27001 --date " + today.date(0, "/5/10") + " --kind 退学 --check",
       "class/入学" + today.nendo + ".CSV 1 行目 2 列目：「在学」→「退学 " + today.date(0, "/05/10") + "」"},
      {"roster correct" + cohort + " --id 27001 --name 山田太朗 --check",
       "class/1-1.CSV 1 行目 2 列目：「山田　太郎」→「山田太朗」"},
      {"roster add" + cohort + " --id 27002 --name 佐藤花子 --kana さとうはなこ --sex 女 --birth 2009/5/6 "
       "--class 1-1 --date " + today.date(0, "/6/1") + " --check",
       "class/入学" + today.nendo + ".CSV 2 行目を加える：27002,転入 " + today.date(0, "/06/01") +
           ",,,,1-1,佐藤花子,さとうはなこ,女,2009/05/06"},
      {"roster archive --cohort 令和03年度 --check", "移す：class/入学03.CSV → 卒業/令和03年度/class/入学03.CSV"},
      {"roster repeat" + cohort + " --id 27001 --class 1-1 --date " + today.date(1, "/4/10") + " --check",
       "class/入学" + today.next_nendo + ".CSV 2 行目を加える：27001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2009/04/05"},
  };
  for (const auto& [command, line] : checks) {
    const auto checked = run(folder, command);
    EXPECT_EQ(checked.exit_code, 0) << command << "\n" << checked.err;
    EXPECT_NE(checked.out.find(line), std::string::npos) << command << "\n" << checked.out;
    // Compared inside the loop, so a check that writes is named by its own command and not blamed
    // on a later one.
    EXPECT_EQ(snapshot(folder), before) << command;
  }
  // A check of a change that cannot be made says why, with exit 1.
  const auto refused = run(folder, "roster leave" + cohort + " --id 99999 --date " + today.date(0, "/5/10") + " --check");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("99999"), std::string::npos);
  EXPECT_EQ(snapshot(folder), before);
}

// Without --cohort the list's 学年 names the cohort; a list of two school
// years names none and is refused.
TEST(RosterCommand, ImportFindsTheCohortFromTheListsSchoolYear) {
  temp_folder folder;
  folder.write("third.csv", "学籍番号,氏名,性別,生年月日,学年,組\r\n31001,山田 太郎,男,2010/05/01,3,1\r\n");
  // School year and class are separate columns here and are joined to a class: 2 and 1 make 2-1,
  // the name the refusal of row 3 uses further down.
  folder.write("mixed.csv",
               "学籍番号,氏名,性別,生年月日,学年,組\r\n31001,山田 太郎,男,2010/05/01,3,1\r\n"
               "32001,佐藤 花子,女,2011/05/01,2,1\r\n");
  const cohort::clock_time now = cohort::local_now();
  // Third-years entered two years earlier: in academic year 2026 they are the cohort 令和06年度.
  // Taking it from today keeps the expectation right in later years.
  const std::string third = *cohort::cohort_in_school_year(cohort::academic_year_of(now.year, now.month), 3);
  const auto checked = run(folder, "roster import third.csv --check");
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  const auto written = run(folder, "roster import third.csv");
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_NE(written.out.find(third), std::string::npos) << written.out;
  // In CP932 令 and 和 take two bytes each, so the digits start at 4 here and not at 6 as in the
  // UTF-8 caption.
  EXPECT_TRUE(folder.exists("class/入学" + cohort::cp932(third).substr(4, 2) + ".CSV")) << third;

  // Taken after the successful import, so both refusals must also leave the cohort just written
  // untouched.
  const auto before = snapshot(folder);
  const auto mixed = run(folder, "roster import mixed.csv");
  EXPECT_EQ(mixed.exit_code, 1);
  EXPECT_NE(mixed.err.find("--cohort で入学年度を指定してください"), std::string::npos) << mixed.err;
  // Named, the cohort takes only its own school year's rows.
  const auto named = run(folder, "roster import mixed.csv --cohort " + third + " --check");
  EXPECT_EQ(named.exit_code, 1);
  EXPECT_NE(named.err.find("3 行目：クラス「2-1」は2年ですが"), std::string::npos) << named.err;
  EXPECT_EQ(snapshot(folder), before);
}

TEST(RosterCommand, CheckPrintsThePreviewAndWritesNothing) {
  temp_folder folder;
  const auto today = first_years_today();
  folder.write("list.csv", good_list);
  const auto checked = run(folder, "roster import list.csv --cohort " + today.caption + " --check");
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  // The preview is tab-separated and shows the converted values, not the text of the list.
  EXPECT_NE(checked.out.find("27001\t山田　太郎\tやまだ　たろう\t男\t2009/04/05\t1-1\t1"), std::string::npos) << checked.out;
  // The one file is list.csv itself; run() has already removed its captured output.
  EXPECT_EQ(snapshot(folder).size(), 1u);

  // The same command without --check must write, which shows that the empty folder above was due
  // to the option and not to a list that could not be imported.
  const auto written = run(folder, "roster import list.csv --cohort " + today.caption);
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_TRUE(folder.exists("class/入学" + today.nendo + ".CSV"));
}

TEST(RosterCommand, AProblemGoesToStandardErrorWithItsRowAndNothingIsWritten) {
  temp_folder folder;
  // The added row has two faults, an unknown sex and a 30th of February. Both must be reported for
  // row 3, so reading may not stop at the first, and the good row 2 must not be written on its
  // own.
  folder.write("list.csv", std::string(good_list) + "27002,佐藤 花子,サトウ ハナコ,?,2009/2/30,1-1,2\r\n");
  folder.write("Class.TXT", testing::cp932_file({"1-1"}));
  const auto before = snapshot(folder);
  const auto refused = run(folder, "roster import list.csv --cohort " + first_years_today().caption);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("3 行目：性別「?」が分かりません"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("3 行目：生年月日「2009/2/30」は日付として読めません"), std::string::npos) << refused.err;
  EXPECT_EQ(snapshot(folder), before);
}

TEST(RosterCommand, ColumnsCanBeNamedWhenTheirHeadingsAreUnknown) {
  temp_folder folder;
  const std::string cohort = " --cohort " + first_years_today().caption;
  folder.write("list.csv", "番号,ID,漢字,カナ氏名,男女,誕生,クラス\r\n1,27001,山田 太郎,ヤマダ タロウ,男,2009/4/5,1-1\r\n");
  const auto refused = run(folder, "roster import list.csv" + cohort + " --check");
  EXPECT_EQ(refused.exit_code, 1);
  // A column can be named by its heading or by its letter: F is the sixth, 誕生. ID, 男女 and クラス are
  // left unnamed, and the row read back below shows that they are recognised without help.
  const auto named = run(folder, "roster import list.csv" + cohort + " --column 氏名=漢字 --column ふりがな=カナ氏名 "
                                 "--column 生年月日=F");
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(folder.read("class/1-1.CSV"), testing::cp932_file({"27001,山田　太郎,やまだ　たろう,男,2009/04/05,,,,1-1"}));
}

// 26001 stays in the first year: refused until marked with --stay, which
// --check shows and the write carries out.
TEST(RosterCommand, AStudentMarkedToStayJoinsTheCohortBelow) {
  temp_folder folder;
  // 令和08 is 2026 and 令和09 is 2027, so in the year 2027 promoted to below, 26001's cohort is due in
  // the second year while the list puts the student in class 1-1.
  folder.write("class/入学08.CSV", testing::cp932_file({"26001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/04/05"}));
  folder.write("class/入学09.CSV", testing::cp932_file({"27001,在学,,,,1-1,鈴木　一郎,すずき　いちろう,男,2011/06/07"}));
  folder.write("class/1-1.CSV", testing::cp932_file({"26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
  folder.write("list.csv", "学籍番号,学年,組,番号\r\n27001,1,1,1\r\n26001,1,1,2\r\n");
  const auto before = snapshot(folder);
  const auto refused = run(folder, "roster promote list.csv --year 2027");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("3 行目：令和08年度の生徒は2027年度に2年生です"), std::string::npos) << refused.err;
  const auto checked = run(folder, "roster promote list.csv --year 2027 --stay 26001 --check");
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  // The preview gives the list's row, the student, the class and number, then the cohort the
  // student comes from and the mark for staying.
  EXPECT_NE(checked.out.find("3\t26001\t1-1\t2\t令和08年度\t原級留置"), std::string::npos) << checked.out;
  EXPECT_EQ(snapshot(folder), before);

  // One unknown number in --stay refuses the whole command, even though 26001 beside it is valid.
  const auto written = run(folder, "roster promote list.csv --year 2027 --stay 99999,26001");
  EXPECT_EQ(written.exit_code, 1);
  EXPECT_NE(written.err.find("原級留置の学籍番号「99999」"), std::string::npos) << written.err;
  ASSERT_EQ(run(folder, "roster promote list.csv --year 2027 --stay 26001").exit_code, 0);
  // The staying student is added after those already in the lower cohort, with the record
  // otherwise unchanged.
  EXPECT_EQ(folder.read("class/入学09.CSV"),
            testing::cp932_file({"27001,在学,,,,1-1,鈴木　一郎,すずき　いちろう,男,2011/06/07",
                                 "26001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/04/05"}));
  // The class list is made anew in the order of the promotion list, which puts 27001 first.
  EXPECT_EQ(folder.read("class/1-1.CSV"),
            testing::cp932_file({"27001,鈴木　一郎,すずき　いちろう,男,2011/06/07,,,,1-1",
                                 "26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
}

// --new brings the new first-years in with the move up, as one change:
// the year before's lists are kept as they were, the new ones hold the new
// students alone.
TEST(RosterCommand, TheMoveUpTakesTheNewFirstYearsInTheSameChange) {
  temp_folder folder;
  // Only 1-1 is listed at the start, so the 2-1 expected at the end has to come from the move up.
  folder.write("Class.TXT", testing::cp932_file({"1-1"}));
  folder.write("class/入学08.CSV", testing::cp932_file({"26001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/04/05"}));
  folder.write("class/1-1.CSV", testing::cp932_file({"26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
  folder.write("list.csv", "学籍番号,学年,組,番号\r\n26001,2,1,1\r\n");
  folder.write("new.csv", "学籍番号,氏名,ふりがな,性別,生年月日,組,番号\r\n27001,鈴木 一郎,すずき いちろう,男,2013/06/07,1-1,1\r\n");
  const auto before = snapshot(folder);
  const auto checked = run(folder, "roster promote list.csv --year 2027 --new new.csv --check");
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  EXPECT_NE(checked.out.find("移す：class/1-1.CSV → class/2026/1-1.CSV"), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("新しく作る：class/入学09.CSV"), std::string::npos) << checked.out;
  EXPECT_EQ(snapshot(folder), before);

  const auto written = run(folder, "roster promote list.csv --year 2027 --new new.csv");
  ASSERT_EQ(written.exit_code, 0) << written.err;
  // The old list is kept under the year being left, 2026, and must equal its former contents byte
  // for byte. The snapshot maps each relative path to the file's contents.
  EXPECT_EQ(folder.read("class/2026/1-1.CSV"), before.at("class/1-1.CSV"));
  EXPECT_EQ(folder.read("class/1-1.CSV"), testing::cp932_file({"27001,鈴木　一郎,すずき　いちろう,男,2013/06/07,,,,1-1"}));
  // The new class fills the second-year column, just before the 1-1 of the first year, so the
  // student's earlier class stays on record.
  EXPECT_EQ(folder.read("class/2-1.CSV"), testing::cp932_file({"26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,2-1,1-1"}));
  EXPECT_EQ(folder.read("Class.TXT"), testing::cp932_file({"1-1", "2-1"}));
}

// A change killed at a step is finished or undone by the next command,
// whatever it is, which says so; one still being written is waited for.
TEST(RosterCommand, TheNextCommandMendsAChangeKilledHalfWay) {
  // Serves as a template: each case works on its own copy, so what one stopped command leaves
  // behind cannot reach the next.
  temp_folder model;
  model.write("Class.TXT", testing::cp932_file({"1-1"}));
  model.write("class/入学08.CSV", testing::cp932_file({"26001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/04/05"}));
  model.write("class/1-1.CSV", testing::cp932_file({"26001,山田　太郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
  const std::string correct = "roster correct --cohort 令和08年度 --id 26001 --name '山田 一郎'";
  // The journal decides the outcome. Stopped before it is written, the change is undone without a
  // word; stopped once it is there, the change is carried through to the end and reported.
  const struct {
    const char* stop;
    bool made;
    const char* message;
  } cases[] = {
      {"temporaries", false, ""},
      {"journal", true, "前回の「名簿の訂正（26001）」は途中で止まっていたため、最後まで書き込みました。"},
      {"install 1", true, "前回の「名簿の訂正（26001）」は途中で止まっていたため、最後まで書き込みました。"},
  };
  const auto before = snapshot(model);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    temp_folder folder;
    std::filesystem::copy(model.path(), folder.path(), std::filesystem::copy_options::recursive);
    // The variable makes the command end at the named step; its value is quoted because "install
    // 1" contains a space. 137 is how a shell reports a process ended by SIGKILL, 128 + 9.
    EXPECT_EQ(run(folder, correct, "NORVANE_STOP_AT='" + std::string(c.stop) + "'")
                  .exit_code,
              137);
    // This command only lists, so whatever changes in the folder now comes from mending the
    // earlier change.
    const auto next = run(folder, "roster archived");
    EXPECT_EQ(next.exit_code, 0) << next.err;
    // The whole of standard error is compared: the message with its line end, or nothing at all.
    EXPECT_EQ(next.err, c.message + std::string(*c.message ? "\n" : ""));
    std::vector<std::string> left;
    for (const auto& name : folder.entries()) if (name.starts_with(".norvane-")) left.push_back(name);
    for (const auto& name : folder.entries("class")) if (name.starts_with(".norvane-")) left.push_back(name);
    // front() is safe to name here although the list should be empty, because gtest evaluates the
    // streamed text only when the expectation fails.
    EXPECT_TRUE(left.empty()) << left.front();
    if (!c.made) {
      // The killed command's lock is left, and taken over by the next.
      auto now = snapshot(folder);
      std::erase_if(now, [](const auto& file) { return file.first.ends_with(".lock"); });
      EXPECT_EQ(now, before);
      continue;
    }
    // The correction touches both the class list and the cohort's file, so both are checked; one
    // new name beside an old one would be a change half made.
    EXPECT_EQ(folder.read("class/1-1.CSV"), testing::cp932_file({"26001,山田　一郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
    EXPECT_TRUE(folder.read("class/入学08.CSV").starts_with(cohort::cp932("26001,在学,,,,1-1,山田　一郎,")));
  }

  // Held a second at its journal by a slow disk, the change is waited for:
  // the next command neither refuses nor touches it.
  temp_folder folder;
  std::filesystem::copy(model.path(), folder.path(), std::filesystem::copy_options::recursive);
  // The trailing & puts the subshell in the background, so system() returns 0 at once while the
  // change is still running. Its exit code goes to .first, which therefore appears only after the
  // command has ended.
  ASSERT_EQ(std::system(("cd '" + folder.path() + "' && (NORVANE_PAUSE_AT=journal '" NORVANE_REPORT "' " + correct +
                         " >/dev/null 2>&1; echo $? >.first) &")
                            .c_str()),
            0);
  const auto journal_written = [&] {
    for (const auto& name : folder.entries())
      if (name.starts_with(".norvane-journal-")) return true;
    return false;
  };
  // Polls for at most 500 times 10 ms, about five seconds, and gives up early if the first command
  // has already finished.
  for (int tries = 0; tries < 500 && !journal_written() && !folder.exists(".first"); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Without a journal on disk at this moment the next command would meet no change in progress,
  // and the test would prove nothing about waiting.
  ASSERT_TRUE(journal_written());
  const auto next = run(folder, "roster archived");
  EXPECT_EQ(next.exit_code, 0) << next.err;
  // Silence shows that the running change was not taken for a stopped one, which would have
  // brought the message seen above.
  EXPECT_EQ(next.err, "");
  for (int tries = 0; tries < 500 && !folder.exists(".first"); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(folder.read(".first"), "0\n");
  EXPECT_EQ(folder.read("class/1-1.CSV"), testing::cp932_file({"26001,山田　一郎,やまだ　たろう,男,2010/04/05,,,,1-1"}));
}

// Command lines that could mean two things, or name what cannot be, are
// refused and change nothing.
TEST(RosterCommand, CommandLinesThatMeanNoOneThingAreRefused) {
  temp_folder folder;
  const auto now = cohort::local_now();
  const auto today = first_years_today();
  const int year = today.year;
  const std::string y = std::to_string(year);
  // One student for each state the cases need: S01 attending, S02 already gone, S03 kept back.
  // Leaving is refused for the last two because a status is already set.
  folder.write("class/入学" + today.nendo + ".CSV",
               testing::cp932_file({"S01,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2012/04/05",
                                    "S02,退学 " + y + "/05/10,,,,1-1,佐藤　花子,さとう　はなこ,女,2012/05/06",
                                    "S03,原級留置 " + y + "/04/01,,,,1-1,鈴木　一郎,すずき　いちろう,男,2012/06/07"}));
  folder.write("list.csv", good_list);
  const std::string cohort = " --cohort " + today.caption;
  const std::string add = "roster add" + cohort + " --name 北村光 --kana きたむらひかる --sex 女 --number 3";
  // A complete, acceptable addition. The cases below vary one part of it, and because this form
  // passes its check first, their refusals can be put down to the part that was varied.
  const std::string fine_add = add + " --id S04 --birth 2012/7/8 --class 1-1 --date " + y + "/06/01";
  ASSERT_EQ(run(folder, fine_add + " --check").exit_code, 0) << run(folder, fine_add + " --check").err;
  const auto before = snapshot(folder);
  // Each case holds the command, its exit code and a piece of the message. Code 2 stands for a
  // command line wrong in itself, such as a repeated option or a folder that is not there, and 1
  // for one that is understood but whose values are refused. The future birth date uses the
  // calendar year: in February 2027 the academic year is still 2026, and 2027/1/1 would already be
  // past.
  const std::tuple<std::string, int, const char*> cases[] = {
      {"roster archive --cohort 令和04年度 --cohort 令和05年度", 2, "--cohort が二度指定されています"},
      {"roster import list.csv" + cohort + " --check --check", 2, "--check が二度指定されています"},
      {"roster leave" + cohort + " --id S01 --id S02 --date " + y + "/6/1", 2, "--id が二度指定されています"},
      {"roster import list.csv" + cohort + " --folder nowhere", 2, "フォルダー「nowhere」がありません"},
      {add + " --id S04 --birth 2012/7/8 --class 3-1 --date " + y + "/06/01", 1,
       "に1年生です（クラス「3-1」）"},
      {add + " --id S04 --birth " + std::to_string(now.year + 1) + "/1/1 --class 1-1", 1, "は今日より後です"},
      {add + " --id S04 --birth 1989/12/31 --class 1-1", 1, "は 1990 年より前です"},
      {add + " --id S04 --birth 2012/7/8 --class 1-1 --date 1900/4/1", 1, "年度の日付にして下さい"},
      {add + " --id S04 --birth 2012/7/8 --class 1-1 --date " + std::to_string(year + 2) + "/4/1", 1,
       "年度の日付にして下さい"},
      {add + " --id 'S\t04' --birth 2012/7/8 --class 1-1", 1, "学籍番号に制御文字"},
      {add + " --id ../x --birth 2012/7/8 --class 1-1", 1, "には英字と数字のほかは使えません"},
      {add + " --id " + std::string(1000, '7') + " --birth 2012/7/8 --class 1-1", 1, "（1000 バイト）は長すぎます"},
      {"roster leave" + cohort + " --id S02 --date " + y + "/6/1", 1, "はすでに「退学 " },
      {"roster leave" + cohort + " --id S03 --date " + y + "/6/1 --kind 転出", 1, "はすでに「原級留置 "},
      {"roster leave" + cohort + " --id S01 --date 1900/6/1", 1, "年度の日付にして下さい"},
      {"roster correct" + cohort + " --id S01 --kana ''", 1, "ふりがなを空にはできません"},
      {"roster correct" + cohort + " --id S01 --birth 12345678901234567890", 1, "は日付として読めません"},
  };
  for (const auto& [command, code, message] : cases) {
    const auto refused = run(folder, command);
    EXPECT_EQ(refused.exit_code, code) << command << "\n" << refused.err;
    EXPECT_NE(refused.err.find(message), std::string::npos) << command << "\n" << refused.err;
    // A number too long for std::stol, like the twenty-digit birth date, throws an exception whose
    // text can be just "stol"; that must not reach the user.
    EXPECT_EQ(refused.err.find("stol"), std::string::npos) << command;
    EXPECT_EQ(snapshot(folder), before) << command;
  }
  // The refused --folder must not be created on the way to the refusal.
  EXPECT_FALSE(folder.exists("nowhere"));
  // An empty folder that is there takes a new cohort, as before.
  std::filesystem::create_directory(folder / "empty");
  EXPECT_EQ(run(folder, "roster import list.csv" + cohort + " --folder empty").exit_code, 0);
  EXPECT_TRUE(folder.exists("empty/class/入学" + today.nendo + ".CSV"));
}

// A lock as a screen of a running program leaves it (QLockFile's lines:
// process, program, computer): here this test's own process holds it.
TEST(RosterCommand, ACohortOpenOnAScreenIsNotChanged) {
  temp_folder folder;
  const auto today = first_years_today();
  folder.write("list.csv", good_list);
  char host[256] = {};
  // One byte less than the zeroed buffer, so the name stays terminated even if it is cut short.
  gethostname(host, sizeof host - 1);
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  // Process number, program name and computer are this test's real ones, so the lock describes a
  // program that is still running and cannot be dismissed as left over.
  folder.write("身体" + today.nendo + ".CSV.lock", std::to_string(getpid()) + "\n" + program + "\n" + host + "\n");
  const auto before = snapshot(folder);
  const auto refused = run(folder, "roster import list.csv --cohort " + today.caption);
  EXPECT_EQ(refused.exit_code, 1);
  // Another program of this computer is called so, not by the computer's name.
  EXPECT_NE(refused.err.find("身体" + today.nendo + ".CSV は このパソコンの別のノルヴァン で開かれている"), std::string::npos) << refused.err;
  EXPECT_EQ(snapshot(folder), before);
}

// A lock that cannot be used as one stops the change: a folder with
// something in it where a cohort's lock or the folder's lock goes.
TEST(RosterCommand, ALockThatIsNoLockRefusesTheChange) {
  const auto today = first_years_today();
  // The second name is made a std::string explicitly because a braced list in a range-for needs
  // elements of one type.
  for (const std::string& lock : {"身体" + today.nendo + ".CSV.lock", std::string("Class.TXT.lock")}) {
    SCOPED_TRACE(lock);
    temp_folder folder;
    folder.write("list.csv", good_list);
    // Writing a file below the lock's name makes that name a folder that is not empty. The
    // snapshot at the end also proves that kept.txt is not cleared away to make room for a lock.
    folder.write(lock + "/kept.txt", "mine");
    const auto before = snapshot(folder);
    const auto refused = run(folder, "roster import list.csv --cohort " + today.caption);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("ロック「" + lock + "」を使えないため、書き込みません。"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(snapshot(folder), before);
  }
}

}  // namespace
}  // namespace roster
#endif
