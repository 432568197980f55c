// A small school of four cohorts in academic year 2026 (令和05 in its fourth
// school year to 令和08 in its first), moved up, joined, left, corrected and
// graduated.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cohort/store/backup_sets.h"
#include "cohort/store/backups.h"
#include "cohort/reading/beside.h"
#include "cohort/reading/reader.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/platform/paths.h"
#include "cohort/school/school_details.h"
#include "cohort/store/transaction.h"
#include "cohort/session/session.h"
#include "health/statistics.h"
#include "roster/office_list.h"
#include "roster/roster.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using cohort::cp932;
using testing::backups;
using testing::cp932_file;
using testing::snapshot;
using testing::temp_folder;

const cohort::clock_time april_2027{2027, 4, 5, 9, 0, 0};
// Still the school year the folder below is in: 令和08年度 are first-years.
const cohort::clock_time march_2027{2027, 3, 5, 9, 0, 0};
const cohort::clock_time october_2026{2026, 10, 20, 9, 0, 0};

// Two students in each cohort, in classes <year>-1 and <year>-2 of 2026.
struct school {
  temp_folder folder;

  school() {
    std::vector<std::string> class_txt;
    std::map<std::string, std::vector<std::string>> lists;
    for (int year = 1; year <= 4; ++year) {
      const std::string nendo = "0" + std::to_string(9 - year);
      std::vector<std::string> roster;
      for (int k = 1; k <= 2; ++k) {
        const std::string klass = std::to_string(year) + "-" + std::to_string(k);
        std::array<std::string, 4> classes;  // school years 4..1
        for (int y = 1; y <= year; ++y) classes[4 - y] = std::to_string(y) + "-" + std::to_string(k);
        const std::string id = nendo + "00" + std::to_string(k);
        const std::string name = k == 1 ? "山田　太郎" : "佐藤　花子";
        const std::string kana = k == 1 ? "やまだ　たろう" : "さとう　はなこ";
        const std::string sex = k == 1 ? "男" : "女";
        const std::string birth = std::to_string(2011 - year) + "/05/0" + std::to_string(k);
        roster.push_back(id + ",在学," + classes[0] + "," + classes[1] + "," + classes[2] + "," + classes[3] + "," +
                         name + "," + kana + "," + sex + "," + birth);
        lists[klass].push_back(id + "," + name + "," + kana + "," + sex + "," + birth + "," + classes[0] + "," +
                               classes[1] + "," + classes[2] + "," + classes[3]);
        if (k == 1) class_txt.push_back(klass), class_txt.push_back(std::to_string(year) + "-2");
      }
      folder.write("class/入学" + nendo + ".CSV", cp932_file(roster));
    }
    for (const auto& [klass, lines] : lists) folder.write("class/" + klass + ".CSV", cp932_file(lines));
    folder.write("Class.TXT", cp932_file(class_txt));
    cohort::testing::current_directory here(folder.path());
    for (int year = 1; year <= 4; ++year) {
      const std::string caption = cp932("令和0" + std::to_string(9 - year) + "年度");
      cohort::cohort_session<cohort::t_sokutei> health;
      health.select_cohort(caption, "2026/04/10");
      health.create_data_file();
      cohort::cohort_session<cohort::t_sika> dental;
      dental.select_cohort(caption, "2026/04/10");
      dental.create_data_file();
    }
    // Backups of the making are not the test's.
    std::filesystem::remove_all(folder / "backup");
  }

  // A copy of another school's folder, quicker than making one anew.
  explicit school(const school& model) { cohort::testing::copy_into(model.folder.path(), folder.path()); }

  std::vector<std::string> lines(std::string_view relative) const { return cohort::read_lines(folder / relative); }
  std::string line(std::string_view relative, int row) const { return lines(relative).at(row - 1); }
};

// The data-file line after its nine roster columns.
std::string records_of(const std::string& line) {
  std::size_t at = 0;
  for (int comma = 0; comma < 9; ++comma) at = line.find(',', at) + 1;
  return line.substr(at);
}

office_list csv(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\r\n";
  return office_list_of_csv(text, "list.csv");
}

promotion_preview promotion_of(const school& s, const std::vector<std::string>& rows) {
  const auto list = csv(rows);
  return preview_promotion(s.folder.path(), 2027, list, match_columns(list));
}

// The new year's classes: class k of year y goes on to class k of year y + 1,
// but both of 令和08 join 2-1; 令和05 has graduated.
const std::vector<std::string> new_year = {
    "学籍番号,学年,組,番号", "06001,4,1,1", "06002,4,2,1", "07001,3,1,1", "07002,3,2,1", "08001,2,1,1", "08002,2,1,2",
};

// The new first-years of 2027, in classes 1-1 and 1-2.
import_preview newcomers_of(const school& s, const char* caption) {
  const auto list = csv({"学籍番号,氏名,ふりがな,性別,生年月日,組,番号", "09001,木村 一,きむら はじめ,男,2013/05/01,1-1,1",
                         "09002,森 二葉,もり ふたば,女,2013/06/02,1-2,1"});
  return preview_import(s.folder.path(), caption, list, match_columns(list), april_2027, 2027);
}

int enrolled_in(const school& s, int academic_year, int school_year) {
  for (const auto& row : health::compute_statistics(academic_year, {s.folder.path()}).rows)
    if (row.school_year == school_year && row.sex == health::sex_column::total) return row.enrolled;
  return -1;
}

// The row the measurement screen shows for the first student of the class
// list, when it can be recorded; 0 when not.
int row_on_screen(const school& s, const std::string& caption, const std::string& class_name) {
  cohort::testing::current_directory here(s.folder.path());
  cohort::cohort_session<cohort::t_sokutei> screen;
  screen.select_cohort(cp932(caption), "2027/04/10");
  const auto students = screen.select_class(cp932(class_name)).students;
  if (!students || students->empty() || !screen.show_student(students->front()).found || !screen.student_recordable())
    return 0;
  return screen.student_index();
}

// The April in one step: last year's lists are kept as they were, the new
// first-years' lists hold them alone, Class.TXT lists the new year.
TEST(April, TheMoveUpAndTheNewFirstYearsAreOneChange) {
  school s;
  const auto before = snapshot(s.folder);
  const auto old_list = s.folder.read("class/1-1.CSV");
  no_locks locks;
  const auto checked = write_april(s.folder.path(), promotion_of(s, new_year), newcomers_of(s, "令和09年度"), locks,
                                   april_2027, mode::check);
  ASSERT_TRUE(checked.problems.empty()) << checked.problems.front();
  for (const char* line : {"移す：class/1-1.CSV → class/2026/1-1.CSV", "新しく作る：class/入学09.CSV"})
    EXPECT_NE(std::find(checked.preview.begin(), checked.preview.end(), line), checked.preview.end()) << line;
  EXPECT_EQ(snapshot(s.folder), before);

  const auto result =
      write_april(s.folder.path(), promotion_of(s, new_year), newcomers_of(s, "令和09年度"), locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  EXPECT_EQ(s.folder.read("class/2026/1-1.CSV"), old_list);
  EXPECT_EQ(s.folder.read("class/1-1.CSV"), cp932_file({"09001,木村　一,きむら　はじめ,男,2013/05/01,,,,1-1"}));
  EXPECT_EQ(s.folder.read("class/1-2.CSV"), cp932_file({"09002,森　二葉,もり　ふたば,女,2013/06/02,,,,1-2"}));
  EXPECT_EQ(s.lines("class/入学09.CSV").size(), 2u);
  EXPECT_EQ(s.folder.read("Class.TXT"), cp932_file({"1-1", "1-2", "2-1", "3-1", "3-2", "4-1", "4-2"}));
  EXPECT_EQ(row_on_screen(s, "令和08年度", "2-1"), 1);

  // Lists of other years are refused whole, naming what is wrong.
  school other;
  const auto other_before = snapshot(other.folder);
  const auto wrong_cohort =
      write_april(other.folder.path(), promotion_of(other, new_year), newcomers_of(other, "令和08年度"), locks, april_2027);
  EXPECT_FALSE(wrong_cohort.done);
  ASSERT_FALSE(wrong_cohort.problems.empty());
  EXPECT_NE(wrong_cohort.problems.front().find("新入生："), std::string::npos) << wrong_cohort.problems.front();
  EXPECT_EQ(snapshot(other.folder), other_before);
}

// Done apart, the move up comes first: new first-years brought in before
// it would join the lists this year's first-years still hold.
TEST(April, NewFirstYearsBeforeTheMoveUpAreRefused) {
  school s;
  const auto before = snapshot(s.folder);
  const auto early = newcomers_of(s, "令和09年度");
  ASSERT_FALSE(early.writable());
  EXPECT_EQ(problem_lines(early).front(),
            "組の名簿 class/1-1.CSV には令和09年度ではない生徒（学籍番号 08001 など）がいるため、令和09年度の生徒を加え"
            "られません。新しい年度への進級を先にするか、進級と一緒に取り込んで下さい");
  no_locks locks;
  EXPECT_FALSE(write_import(s.folder.path(), early, locks, april_2027).done);
  EXPECT_EQ(snapshot(s.folder), before);

  ASSERT_TRUE(write_promotion(s.folder.path(), promotion_of(s, new_year), locks, april_2027).done);
  const auto kept = s.folder.read("class/2026/1-1.CSV");
  const auto late = write_import(s.folder.path(), newcomers_of(s, "令和09年度"), locks, april_2027);
  ASSERT_TRUE(late.done) << late.problems.front();
  EXPECT_EQ(s.folder.read("class/2026/1-1.CSV"), kept);
  EXPECT_EQ(s.lines("class/1-1.CSV").size(), 1u);
}

TEST(Promotion, AWholeSchoolMovesUpAndEveryRowStaysInPlace) {
  school s;
  const auto records_before = records_of(s.line("身体08.CSV", 2));
  const auto old_list = s.folder.read("class/1-1.CSV");
  const auto preview = promotion_of(s, new_year);
  ASSERT_TRUE(preview.writable()) << problem_lines(preview).front();
  EXPECT_TRUE(preview.unplaced.empty());
  no_locks locks;
  const auto result = write_promotion(s.folder.path(), preview, locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();

  // The class of the new school year in the roster and both data files.
  EXPECT_EQ(s.line("class/入学08.CSV", 2), cp932("08002,在学,,,2-1,1-2,佐藤　花子,さとう　はなこ,女,2010/05/02"));
  for (const char* file : {"身体08.CSV", "歯科08.CSV"})
    EXPECT_TRUE(s.line(file, 2).starts_with(cp932("08002,在学,,,2-1,1-2,佐藤　花子,女,2010/05/02,"))) << file;
  EXPECT_EQ(records_of(s.line("身体08.CSV", 2)), records_before);
  EXPECT_EQ(s.lines("身体08.CSV").size(), 550u);
  EXPECT_EQ(s.line("class/入学06.CSV", 1), cp932("06001,在学,4-1,3-1,2-1,1-1,山田　太郎,やまだ　たろう,男,2008/05/01"));

  // The new lists in number order, the old ones kept as they were.
  EXPECT_EQ(s.folder.read("class/2-1.CSV"),
            cp932_file({"08001,山田　太郎,やまだ　たろう,男,2010/05/01,,,2-1,1-1",
                        "08002,佐藤　花子,さとう　はなこ,女,2010/05/02,,,2-1,1-2"}));
  EXPECT_EQ(s.folder.read("class/2026/1-1.CSV"), old_list);
  for (const char* gone : {"class/1-1.CSV", "class/1-2.CSV", "class/2-2.CSV"}) EXPECT_FALSE(s.folder.exists(gone)) << gone;
  EXPECT_EQ(s.folder.read("Class.TXT"), cp932_file({"2-1", "3-1", "3-2", "4-1", "4-2"}));
  // Three rosters, six data files, five lists and Class.TXT replaced; the
  // lists of classes gone this year are kept under class/2026/ only.
  EXPECT_EQ(backups(s.folder).size(), 3u + 6u + 5u + 1u);

  // A second move into the same year finds last year's lists kept already.
  const auto before = snapshot(s.folder);
  const auto again = write_promotion(s.folder.path(), promotion_of(s, new_year), locks, april_2027);
  EXPECT_FALSE(again.done);
  EXPECT_EQ(snapshot(s.folder), before);
}

TEST(Promotion, StudentsLeftOutAreShownForADecision) {
  school s;
  auto rows = new_year;
  rows.pop_back();  // 08002
  const auto preview = promotion_of(s, rows);
  ASSERT_EQ(preview.unplaced.size(), 1u);
  EXPECT_EQ(preview.unplaced[0].caption, "令和08年度");
  EXPECT_EQ(preview.unplaced[0].entry.student_id, "08002");
  EXPECT_EQ(preview.unplaced[0].entry.row, 2);
  no_locks locks;
  const auto result = write_promotion(s.folder.path(), preview, locks, april_2027);
  ASSERT_TRUE(result.done);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_NE(result.notes[0].find("08002"), std::string::npos);
  // Their row keeps last year's classes only.
  EXPECT_EQ(s.line("class/入学08.CSV", 2), cp932("08002,在学,,,,1-2,佐藤　花子,さとう　はなこ,女,2010/05/02"));
}

TEST(Promotion, AnyProblemOrAHeldLockChangesNoFile) {
  school s;
  // Each replaces the last row, 08002 into 2-1 as number 2.
  const std::vector<std::pair<std::string, const char*>> wrong_rows = {
      {"09001,2,1,2", "名簿にありません"},        // nobody's
      {"08002,3,1,2", "2年生です"},               // a school year too far
      {"06001,4,1,5", "2 行目と重なっています"},  // twice
      {"08002,2,1,1", "の番号 1 が"},             // a number taken
  };
  no_locks locks;
  for (const auto& [row, problem] : wrong_rows) {
    auto rows = new_year;
    rows.back() = row;
    const auto before = snapshot(s.folder);
    const auto result = write_promotion(s.folder.path(), promotion_of(s, rows), locks, april_2027);
    EXPECT_FALSE(result.done) << row;
    const auto named = std::find_if(result.problems.begin(), result.problems.end(),
                                    [&](const std::string& p) { return p.find(problem) != std::string::npos; });
    EXPECT_NE(named, result.problems.end()) << row;
    EXPECT_EQ(snapshot(s.folder), before) << row;
    EXPECT_TRUE(backups(s.folder).empty());
  }
  const auto before = snapshot(s.folder);
  testing::held_elsewhere held;
  const auto result = write_promotion(s.folder.path(), promotion_of(s, new_year), held, april_2027);
  EXPECT_FALSE(result.done);
  EXPECT_NE(result.problems.at(0).find("HOKENSHITSU-PC"), std::string::npos);
  EXPECT_EQ(snapshot(s.folder), before);
}

TEST(Transfers, AStudentWhoTransfersInCanBeRecordedAndSavedAtOnce) {
  school s;
  const student newcomer = normalised({"08003", "鈴木 一郎", "ｽｽﾞｷ ｲﾁﾛｳ", "男", "H22.6.7", "", "1-1", "1"});
  EXPECT_TRUE(new_student_problems(s.folder.path(), "令和08年度", newcomer).empty());
  no_locks locks;
  const auto result = add_student(s.folder.path(), "令和08年度", newcomer, "2027/3/5", locks, march_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  EXPECT_EQ(s.line("class/入学08.CSV", 3), cp932("08003,転入 2027/03/05,,,,1-1,鈴木　一郎,すずき　いちろう,男,2010/06/07"));
  for (const char* file : {"身体08.CSV", "歯科08.CSV"}) {
    EXPECT_TRUE(s.line(file, 3).starts_with(cp932("08003,転入 2027/03/05,,,,1-1,鈴木　一郎,男,2010/06/07,"))) << file;
    EXPECT_EQ(s.lines(file).size(), 550u);
  }
  // The date reads back as written, and the student counts as enrolled.
  EXPECT_EQ(read_roster(s.folder.path(), "令和08年度").at(2).status, "転入 2027/03/05");
  EXPECT_EQ(enrolled_in(s, 2026, 1), 3);
  // At number 1, before the student who had it.
  EXPECT_EQ(s.line("class/1-1.CSV", 1), cp932("08003,鈴木　一郎,すずき　いちろう,男,2010/06/07,,,,1-1"));
  EXPECT_EQ(s.lines("class/1-1.CSV").size(), 2u);
  EXPECT_EQ(backups(s.folder).size(), 4u);  // roster, both data files, the list

  EXPECT_EQ(row_on_screen(s, "令和08年度", "1-1"), 3);

  // The same ID again is refused and changes nothing.
  const auto before = snapshot(s.folder);
  const auto twice = add_student(s.folder.path(), "令和08年度", newcomer, "2027/3/5", locks, march_2027);
  EXPECT_FALSE(twice.done);
  // So is a date that is no date.
  const student other = normalised({"08004", "鈴木 二郎", "ｽｽﾞｷ ｼﾞﾛｳ", "男", "H22.6.7", "", "1-1", ""});
  EXPECT_FALSE(add_student(s.folder.path(), "令和08年度", other, "4月5日", locks, march_2027).done);
  EXPECT_EQ(snapshot(s.folder), before);
}

// School year `year`'s height in a data-file line of 身体NN.CSV.
std::string height_of(const std::string& line, int year) {
  auto table = std::make_unique<cohort::t_nendo_tab<cohort::t_sokutei>>();
  table->parse(1, line);
  return std::string(table->record_field(1, year, 1));
}

void record_heights(school& s, std::string_view file, int row, const std::vector<std::string>& heights) {
  auto lines = s.lines(file);
  auto table = std::make_unique<cohort::t_nendo_tab<cohort::t_sokutei>>();
  table->parse(1, lines.at(row - 1));
  for (int year = 1; year <= static_cast<int>(heights.size()); ++year) {
    auto record = table->record(1, year);
    record.field[1] = heights[year - 1];
    table->set_record(1, year, record);
  }
  lines[row - 1] = table->line(1);
  cohort::write_lines(s.folder / file, lines);
}

// 07001 stays in the second school year in 2027: the list places them in
// 2-2, and they join 令和08 with their first year's records.
TEST(Repeating, AStudentWhoStaysJoinsTheCohortBelowWithTheirHistory) {
  school s;
  record_heights(s, "身体07.CSV", 1, {"121.5", "127.0"});
  const auto old_records = records_of(s.line("身体07.CSV", 1));
  std::vector<std::string> rows = new_year;
  rows[3] = "07001,2,2,1";
  // Without the mark the class of the second year is wrong for 令和07.
  EXPECT_FALSE(promotion_of(s, rows).writable());
  const auto list = csv(rows);
  const auto preview = preview_promotion(s.folder.path(), 2027, list, match_columns(list), {"07001"});
  ASSERT_TRUE(preview.writable()) << problem_lines(preview).front();
  no_locks locks;
  const auto result = write_promotion(s.folder.path(), preview, locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();

  EXPECT_EQ(s.line("class/入学07.CSV", 1), cp932("07001,原級留置 2027/04/01,,,2-1,1-1,山田　太郎,やまだ　たろう,男,2009/05/01"));
  EXPECT_EQ(records_of(s.line("身体07.CSV", 1)), old_records);
  EXPECT_EQ(s.lines("class/入学08.CSV").size(), 3u);
  EXPECT_EQ(s.line("class/入学08.CSV", 3), cp932("07001,在学,,,2-2,1-1,山田　太郎,やまだ　たろう,男,2009/05/01"));
  EXPECT_TRUE(s.line("歯科08.CSV", 3).starts_with(cp932("07001,在学,,,2-2,1-1,山田　太郎,男,2009/05/01,")));
  // The first year goes along; the year repeated is recorded anew.
  EXPECT_EQ(height_of(s.line("身体08.CSV", 3), 1), "121.5");
  EXPECT_EQ(height_of(s.line("身体08.CSV", 3), 2), height_of(s.line("身体08.CSV", 1), 2));
  EXPECT_EQ(s.folder.read("class/2-2.CSV"), cp932_file({"07001,山田　太郎,やまだ　たろう,男,2009/05/01,,,2-2,1-1"}));
  EXPECT_EQ(enrolled_in(s, 2027, 2), 3);
  EXPECT_EQ(enrolled_in(s, 2027, 3), 1);

  // The screens find them in their new cohort's row.
  EXPECT_EQ(row_on_screen(s, "令和08年度", "2-2"), 3);
}

cohort::general_beside doctor_found(const char* findings) {
  cohort::general_beside row;
  row.field[cohort::beside_no<cohort::general_beside>("doctor_findings")] = cp932(findings);
  return row;
}

cohort::dental_beside dentist_found(const char* findings) {
  cohort::dental_beside row;
  row.field[cohort::beside_no<cohort::dental_beside>("dentist_findings")] = cp932(findings);
  return row;
}

// 07001 kept back in the second year as the list of 2027 moves the school up.
change_result keep_back_07001(const school& s, lock_taker& locks) {
  std::vector<std::string> rows = new_year;
  rows[3] = "07001,2,2,1";
  const auto list = csv(rows);
  const auto preview = preview_promotion(s.folder.path(), 2027, list, match_columns(list), {"07001"});
  return write_promotion(s.folder.path(), preview, locks, april_2027);
}
change_result keep_back_07001(const school& s) {
  no_locks locks;
  return keep_back_07001(s, locks);
}

// The lock of one file held by another computer (an entry screen saving it).
class one_file_held final : public lock_taker {
 public:
  explicit one_file_held(std::string path) : path_(std::move(path)) {}
  std::optional<cohort::lock_refusal> take(const std::string& path) override {
    if (path == path_) return cohort::lock_refusal{true, "HOKENSHITSU-PC", std::nullopt, {}};
    return others_.take(path);
  }
  bool holds(const std::string& path) const override { return others_.holds(path); }

 private:
  std::string path_;
  no_locks others_;
};

// The doctor's and dentist's findings of the years that go along follow the
// student into the cohort below's 追記 file, in the same change; the rest of
// both files stays, and the cards of the cohort below show them.
TEST(Repeating, TheRecordBesideOfTheYearsThatGoAlongFollowsTheStudent) {
  school s;
  cohort::write_beside<cohort::general_beside>(s.folder.path(), "07",
                                               {{"07001", 1, doctor_found("心雑音")},
                                                {"07001", 2, doctor_found("側弯の疑い")},
                                                {"07002", 1, doctor_found("異常なし")}});
  cohort::write_beside<cohort::dental_beside>(s.folder.path(), "07", {{"07001", 1, dentist_found("歯石")}});
  cohort::write_beside<cohort::general_beside>(s.folder.path(), "08", {{"08001", 1, doctor_found("喘鳴")}});
  std::filesystem::remove_all(s.folder / "backup");
  const auto before_07 = s.folder.read("追記07.CSV");

  // While a screen holds either 追記 file, the change waits for it and writes nothing.
  const auto before = snapshot(s.folder);
  for (const char* held : {"追記07.CSV", "追記08.CSV"}) {
    one_file_held locks(s.folder / held);
    const auto refused = keep_back_07001(s, locks);
    ASSERT_FALSE(refused.done) << held;
    EXPECT_NE(refused.problems.front().find("HOKENSHITSU-PC"), std::string::npos) << held;
    EXPECT_EQ(snapshot(s.folder), before) << held;
  }

  const auto result = keep_back_07001(s);
  ASSERT_TRUE(result.done) << result.problems.front();

  EXPECT_EQ(s.folder.read("追記07.CSV"), before_07);
  EXPECT_EQ(s.lines("追記08.CSV"), (std::vector<std::string>{cp932("一般,08001,1,喘鳴,,,,,,,,,,"),
                                                            cp932("一般,07001,1,心雑音,,,,,,,,,,"),
                                                            cp932("歯科,07001,1,,,,,歯石,,")}));
  const auto& files = cohort::backed_up_files(s.folder.path());
  EXPECT_NE(std::find(files.begin(), files.end(), "追記08.CSV"), files.end());

  // Row 3 of 令和08 is 07001's: the first year's findings, the repeated year's none.
  const auto general = cohort::read_cohort<cohort::t_sokutei>(s.folder.path(), "令和08年度");
  const auto& doctor = general.rows.at(2).beside_of(1).field[cohort::beside_no<cohort::general_beside>("doctor_findings")];
  EXPECT_EQ(doctor, cp932("心雑音"));
  EXPECT_TRUE(cohort::is_empty(general.rows.at(2).beside_of(2)));
  const auto dental = cohort::read_cohort<cohort::t_sika>(s.folder.path(), "令和08年度");
  EXPECT_EQ(dental.rows.at(2).beside_of(1).field[cohort::beside_no<cohort::dental_beside>("dentist_findings")],
            cp932("歯石"));
}

// A cohort below gains no 追記 file when the student has no row to bring.
TEST(Repeating, NoRecordBesideIsMadeWhenTheStudentHasNone) {
  const struct {
    const char* what;
    bool other_students_rows;
  } cases[] = {{"no 追記 file at all", false}, {"only another student's rows", true}};
  for (const auto& [what, other_students_rows] : cases) {
    school s;
    if (other_students_rows)
      cohort::write_beside<cohort::general_beside>(s.folder.path(), "07", {{"07002", 1, doctor_found("異常なし")}});
    const auto before_07 = s.folder.exists("追記07.CSV") ? s.folder.read("追記07.CSV") : "";
    const auto result = keep_back_07001(s);
    ASSERT_TRUE(result.done) << what << ": " << result.problems.front();
    EXPECT_FALSE(s.folder.exists("追記08.CSV")) << what;
    EXPECT_EQ(s.folder.exists("追記07.CSV"), other_students_rows) << what;
    if (other_students_rows) {
      EXPECT_EQ(s.folder.read("追記07.CSV"), before_07) << what;
    }
  }
}

// After moving up, 07002 (now in 3-2) is kept back in the second year.
TEST(Repeating, AStudentIsKeptBackAfterMovingUpOrNothingChanges) {
  school s;
  no_locks locks;
  ASSERT_TRUE(write_promotion(s.folder.path(), promotion_of(s, new_year), locks, april_2027).done);
  const auto before = snapshot(s.folder);
  struct refused {
    const char *caption, *id, *class_name, *date;
  };
  const refused wrong[] = {
      {"令和07年度", "07002", "4-1", "2027/4/20"},     // never in the fourth year
      {"令和07年度", "07002", "1-2", "2027/4/20"},     // 令和08 is in its second year
      {"令和07年度", "99999", "2-1", "2027/4/20"},     // no such student
      {"令和08年度", "08001", "1-1", "2027/4/20"},     // no 令和09 roster to join
      {"令和07年度", "07002", "2-1", "そのうち"},      // no date
      {"令和07年度", "07002", "2-/", "2027/4/20"},     // no class name the screens can use
  };
  for (const auto& [caption, id, class_name, date] : wrong)
    EXPECT_FALSE(repeat_year(s.folder.path(), caption, id, class_name, 0, date, locks, april_2027).done) << id << class_name;
  testing::held_elsewhere held;
  const auto locked = repeat_year(s.folder.path(), "令和07年度", "07002", "2-1", 0, "2027/4/20", held, april_2027);
  ASSERT_FALSE(locked.done);
  EXPECT_NE(locked.problems.front().find("HOKENSHITSU-PC"), std::string::npos);
  // A check describes the change and writes nothing.
  const auto checked = repeat_year(s.folder.path(), "令和07年度", "07002", "2-1", 0, "2027/4/20", locks, april_2027,
                                   mode::check);
  EXPECT_FALSE(checked.done);
  EXPECT_TRUE(checked.problems.empty());
  EXPECT_NE(std::find(checked.preview.begin(), checked.preview.end(),
                      "class/入学07.CSV 2 行目 2 列目：「在学」→「原級留置 2027/04/20」"),
            checked.preview.end());
  EXPECT_EQ(snapshot(s.folder), before);

  const auto result = repeat_year(s.folder.path(), "令和07年度", "07002", "2-1", 0, "2027/4/20", locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  EXPECT_EQ(s.lines("class/3-2.CSV").size(), 0u);
  EXPECT_EQ(s.lines("class/2-1.CSV").back(), cp932("07002,佐藤　花子,さとう　はなこ,女,2009/05/02,,,2-1,1-2"));
  EXPECT_EQ(s.line("class/入学08.CSV", 3), cp932("07002,在学,,,2-1,1-2,佐藤　花子,さとう　はなこ,女,2009/05/02"));
  // Once kept back, not again from the same row.
  EXPECT_FALSE(repeat_year(s.folder.path(), "令和07年度", "07002", "2-1", 0, "2027/4/20", locks, april_2027).done);
}

// Each file a change replaced is kept where it lies under backup/; putting
// back any one of them puts back the others with it, byte for byte, and
// that restore is itself a set that can be put back.
TEST(Transfers, RestoringOneBackupOfAChangeGivesBackEveryFile) {
  const student newcomer = normalised({"08003", "鈴木 一郎", "ｽｽﾞｷ ｲﾁﾛｳ", "男", "H22.6.7", "", "1-1", "1"});
  school model;
  const auto before = snapshot(model.folder);
  no_locks locks;
  ASSERT_TRUE(add_student(model.folder.path(), "令和08年度", newcomer, "2027/3/5", locks, march_2027).done);
  const auto after = snapshot(model.folder);
  EXPECT_TRUE(model.folder.exists("backup/class/1-1.20270305-090000.1.CSV"));

  const auto files = cohort::backed_up_files(model.folder.path());
  ASSERT_EQ(files, (std::vector<std::string>{"class/1-1.CSV", "class/入学08.CSV", "歯科08.CSV", "身体08.CSV"}));
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    school s(model);
    const auto plan = cohort::plan_restore(s.folder.path(), file, cohort::list_backups(s.folder.path(), file).at(0));
    EXPECT_TRUE(plan.problems.empty()) << plan.problems.front();
    EXPECT_EQ(plan.changes, std::vector<std::string>{"転入（08003）"});
    EXPECT_EQ(plan.steps.size(), 4u);
    cohort::restore_backup(s.folder.path(), file, cohort::list_backups(s.folder.path(), file).at(0),
                           {2027, 4, 5, 9, 30, 0});
    EXPECT_EQ(snapshot(s.folder), before);
    // The newest backup now holds what the restore replaced.
    cohort::restore_backup(s.folder.path(), file, cohort::list_backups(s.folder.path(), file).at(0),
                           {2027, 4, 5, 9, 31, 0});
    EXPECT_EQ(snapshot(s.folder), after);
  }
}

TEST(Transfers, ALeaverKeepsTheirRecordsButIsNoLongerCounted) {
  school s;
  EXPECT_EQ(enrolled_in(s, 2026, 1), 2);
  const auto records = records_of(s.line("歯科08.CSV", 1));
  no_locks locks;
  const auto result = leave_student(s.folder.path(), "令和08年度", "08001", leaving::transferred_out, "2026/6/30", locks,
                                    march_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  EXPECT_EQ(s.line("class/入学08.CSV", 1), cp932("08001,転出 2026/06/30,,,,1-1,山田　太郎,やまだ　たろう,男,2010/05/01"));
  for (const char* file : {"身体08.CSV", "歯科08.CSV"})
    EXPECT_TRUE(s.line(file, 1).starts_with(cp932("08001,転出 2026/06/30,,,,1-1,"))) << file;
  EXPECT_EQ(records_of(s.line("歯科08.CSV", 1)), records);
  EXPECT_EQ(enrolled_in(s, 2026, 1), 1);

  const auto before = snapshot(s.folder);
  const std::vector<std::array<const char*, 3>> wrong = {
      {"令和08年度", "99999", "2026/6/30"}, {"令和08年度", "08002", "6月"}, {"令和𠮷年度", "08002", "2026/6/30"}};
  for (const auto& [caption, id, date] : wrong)
    EXPECT_FALSE(leave_student(s.folder.path(), caption, id, leaving::withdrawn, date, locks, march_2027).done);
  EXPECT_EQ(snapshot(s.folder), before);
}

TEST(Corrections, ACorrectionReachesRosterBothDataFilesAndTheClassList) {
  school s;
  no_locks locks;
  const correction fix{"山田　太朗", "ﾔﾏﾀﾞ ﾀﾛｳ", std::nullopt, "平成22年5月11日"};
  const auto result = correct_student(s.folder.path(), "令和08年度", "08001", fix, locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  EXPECT_EQ(s.line("class/入学08.CSV", 1), cp932("08001,在学,,,,1-1,山田　太朗,やまだ　たろう,男,2010/05/11"));
  for (const char* file : {"身体08.CSV", "歯科08.CSV"})
    EXPECT_TRUE(s.line(file, 1).starts_with(cp932("08001,在学,,,,1-1,山田　太朗,男,2010/05/11,"))) << file;
  EXPECT_EQ(s.folder.read("class/1-1.CSV"), cp932_file({"08001,山田　太朗,やまだ　たろう,男,2010/05/11,,,,1-1"}));
  EXPECT_EQ(backups(s.folder).size(), 4u);

  const auto before = snapshot(s.folder);
  for (const correction& wrong : {correction{"𠮷田", {}, {}, {}}, correction{{}, {}, "?", {}},
                                  correction{{}, {}, {}, "2010/02/30"}, correction{"", {}, {}, {}}})
    EXPECT_FALSE(correct_student(s.folder.path(), "令和08年度", "08001", wrong, locks, april_2027).done);
  EXPECT_EQ(snapshot(s.folder), before);
}

TEST(Graduates, AGraduatedCohortIsPutAwayAndStillReadable) {
  school s;
  no_locks locks;
  // 令和06 is in its fourth school year until March 2028.
  const auto before = snapshot(s.folder);
  EXPECT_FALSE(archive_cohort(s.folder.path(), "令和06年度", locks, april_2027).done);
  EXPECT_EQ(snapshot(s.folder), before);

  const auto roster = s.folder.read("class/入学05.CSV");
  const cohort::school_details details{"見本高等学校", "校長", "医師", "歯科医師", "保健室", {}, {}};
  cohort::write_school_details(s.folder.path(), details);
  const auto result = archive_cohort(s.folder.path(), "令和05年度", locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.front();
  for (const char* gone : {"class/入学05.CSV", "身体05.CSV", "歯科05.CSV"}) EXPECT_FALSE(s.folder.exists(gone));
  EXPECT_EQ(s.folder.read("卒業/令和05年度/class/入学05.CSV"), roster);
  EXPECT_EQ(cohort_captions(s.folder.path()), (std::vector<std::string>{"令和08年度", "令和07年度", "令和06年度"}));
  const auto archived = archived_cohorts(s.folder.path());
  ASSERT_EQ(archived.size(), 1u);
  EXPECT_EQ(archived[0].caption, "令和05年度");
  EXPECT_EQ(archived[0].graduated, "2027/03/31");
  EXPECT_EQ(archived[0].keep_until, "2032/03/31");
  // Its folder reads as a working folder, for printing its cards.
  const auto cards = cohort::read_cohort<cohort::t_sokutei>(archived[0].folder, "令和05年度");
  EXPECT_TRUE(cards.found);
  EXPECT_EQ(cards.rows.at(0).roster[cohort::student_id], "05001");
  // The school's details are there too, and stay in the working folder.
  EXPECT_EQ(cohort::read_school_details(archived[0].folder), details);
  EXPECT_EQ(cohort::read_school_details(s.folder.path()), details);
}

// ---- Locks taken before reading
// ----------------------------------------------

// The locks of a change, with `meanwhile` run the first time it asks for a
// cohort's lock: another program's work between the change's first reading
// and its writing.
class interrupted_locks final : public lock_taker {
 public:
  explicit interrupted_locks(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
  std::optional<cohort::lock_refusal> take(const std::string& path) override {
    if (path != cohort::folder_lock_target(cohort::platform::folder_of(path)) && meanwhile_)
      std::exchange(meanwhile_, nullptr)();
    return real_.take(path);
  }
  bool holds(const std::string& path) const override { return real_.holds(path); }
  std::optional<cohort::lock_refusal> take_folder(const std::string& folder) override {
    return real_.take_folder(folder);
  }
  bool interrupted() const { return !meanwhile_; }

 private:
  std::function<void()> meanwhile_;
  cohort::held_locks real_{std::chrono::milliseconds(0)};
};

// A screen saves a height and closes while the command plans a correction
// of the same student: the command's write keeps the saved height.
TEST(Locks, AScreensSaveDuringACommandsPlanIsKept) {
  school s;
  const std::string data_file = s.folder / "身体07.CSV";
  interrupted_locks locks([&] {
    cohort::file_lock screen;
    ASSERT_FALSE(screen.take(data_file).has_value());
    auto table = std::make_unique<cohort::t_nendo_tab<cohort::t_sokutei>>();
    auto lines = cohort::read_lines(data_file);
    table->parse(1, lines[0]);
    auto record = table->record(1, 2);
    record.field[cohort::field_no<cohort::t_sokutei>("height")] = "188.8";
    table->set_record(1, 2, record);
    lines[0] = table->line(1);
    cohort::write_lines(data_file, lines);
  });
  const auto result =
      correct_student(s.folder.path(), "令和07年度", "07001", {"山田　一郎", {}, {}, {}}, locks, april_2027);
  ASSERT_TRUE(result.done) << result.problems.at(0);
  ASSERT_TRUE(locks.interrupted());
  auto table = std::make_unique<cohort::t_nendo_tab<cohort::t_sokutei>>();
  table->parse(1, s.line("身体07.CSV", 1));
  EXPECT_EQ(table->record(1, 2).field[cohort::field_no<cohort::t_sokutei>("height")], "188.8");
  EXPECT_EQ(table->roster_field(1, cohort::name), cp932("山田　一郎"));
}

// Two changes that share a class list: while one plans, the other is
// refused with who is changing, and done again afterwards loses nothing.
TEST(Locks, TwoChangesSharingAClassListDoNotLoseEitherSide) {
  school s;
  const student newcomer{"08003", "田中　次郎", "たなか　じろう", "男", "2010/06/01", "1-1", 0};
  change_result first, second;
  {
    interrupted_locks locks([&] {
      cohort::held_locks other(std::chrono::milliseconds(0));
      second = add_student(s.folder.path(), "令和08年度", newcomer, "2026/10/20", other, october_2026);
    });
    first = correct_student(s.folder.path(), "令和08年度", "08001", {"山田　一郎", {}, {}, {}}, locks, october_2026);
  }  // the first change has ended: its locks are gone
  ASSERT_TRUE(first.done) << first.problems.at(0);
  ASSERT_FALSE(second.done);
  ASSERT_EQ(second.problems.size(), 1u);
  EXPECT_EQ(second.problems[0],
            "このパソコンの別のノルヴァン "
            "で名簿などを変更中のため、名簿を変更できません"
            "！終わってからやり直して下さい。");
  {
    cohort::held_locks again(std::chrono::milliseconds(0));
    ASSERT_TRUE(add_student(s.folder.path(), "令和08年度", newcomer, "2026/10/20", again, october_2026).done);
  }
  const auto list = s.lines("class/1-1.CSV");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].starts_with(cp932("08001,山田　一郎,")));
  EXPECT_TRUE(list[1].starts_with("08003,"));
  // No lock is left behind by either.
  for (const char* lock : {"Class.TXT.lock", "身体08.CSV.lock", "歯科08.CSV.lock"}) EXPECT_FALSE(s.folder.exists(lock));
}

// ---- A change stopped at any step ---------------------------------------------

// What a kill does to a change: it stops where it is, and nothing of its
// own clean-up runs.
struct killed {};

// Every kind of change, made in the small school.
const struct {
  const char* name;
  change_result (*run)(const school&, lock_taker&);
  // What the folder must hold first, when the change needs more than the small school.
  void (*prepare)(const school&) = nullptr;
} changes_of_every_kind[] = {
    {"promote",
     [](const school& s, lock_taker& l) {
       return write_promotion(s.folder.path(), promotion_of(s, new_year), l, april_2027);
     }},
    {"import",
     [](const school& s, lock_taker& l) {
       const auto list =
           csv({"学籍番号,氏名,ふりがな,性別,生年月日,組,番号", "09001,木村 一,きむら はじめ,男,2012/05/01,1-4,1",
                "09002,森 二葉,もり ふたば,女,2012/06/02,1-3,1"});
       return write_import(s.folder.path(), preview_import(s.folder.path(), "令和09年度", list, match_columns(list)), l,
                           april_2027);
     }},
    {"add",
     [](const school& s, lock_taker& l) {
       return add_student(s.folder.path(), "令和08年度",
                          {"08003", "田中　次郎", "たなか　じろう", "男", "2010/06/01", "1-1", 0}, "2026/10/20", l,
                          october_2026);
     }},
    {"leave",
     [](const school& s, lock_taker& l) {
       return leave_student(s.folder.path(), "令和07年度", "07001", leaving::withdrawn, "2026/10/20", l, october_2026);
     }},
    {"correct",
     [](const school& s, lock_taker& l) {
       return correct_student(s.folder.path(), "令和07年度", "07001", {"山田　一郎", {}, {}, {}}, l, october_2026);
     }},
    {"repeat",
     [](const school& s, lock_taker& l) {
       return repeat_year(s.folder.path(), "令和07年度", "07002", "2-1", 0, "2027/4/20", l, april_2027);
     }},
    {"archive",
     [](const school& s, lock_taker& l) { return archive_cohort(s.folder.path(), "令和05年度", l, april_2027); }},
    {"april",
     [](const school& s, lock_taker& l) {
       return write_april(s.folder.path(), promotion_of(s, new_year), newcomers_of(s, "令和09年度"), l, april_2027);
     }},
    // Restoring a transfer's roster backup puts back its set of four files.
    {"restore",
     [](const school& s, lock_taker&) {
       const auto backups = cohort::list_backups(s.folder.path(), "class/入学08.CSV");
       cohort::restore_backup(s.folder.path(), "class/入学08.CSV", backups.at(0), april_2027);
       change_result result;
       result.done = true;
       return result;
     },
     [](const school& s) {
       no_locks locks;
       add_student(s.folder.path(), "令和08年度", {"08003", "田中　次郎", "たなか　じろう", "男", "2010/06/01", "1-1", 0},
                   "2026/10/20", locks, october_2026);
     }},
};

// The files in which two snapshots differ, by name.
std::string differing(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a)
    if (!b.contains(name) || b.at(name) != bytes) names += " " + name;
  for (const auto& [name, bytes] : b)
    if (!a.contains(name)) names += " +" + name;
  return names;
}

struct step_hook {
  explicit step_hook(std::function<void(const std::string&)> hook) { cohort::set_step_hook(std::move(hook)); }
  ~step_hook() { cohort::set_step_hook(nullptr); }
};

// A change killed after any of its steps is, once the next command has
// opened the folder, either not made at all or made whole: never a mix,
// and no journal or temporary file is left.
class KilledChange : public ::testing::TestWithParam<std::size_t> {};

TEST_P(KilledChange, IsWholeOrNotMadeAfterTheNextOpening) {
  const auto& kind = changes_of_every_kind[GetParam()];
  school model;
  if (kind.prepare) kind.prepare(model);
  {
    std::vector<std::string> steps;
    std::map<std::string, std::string> after;
    school whole(model);
    {
      const step_hook record([&](const std::string& step) { steps.push_back(step); });
      cohort::held_locks locks(std::chrono::milliseconds(0));
      ASSERT_TRUE(kind.run(whole, locks).done);
    }
    after = snapshot(whole.folder);
    ASSERT_GT(steps.size(), 2u);
    for (const auto& stop : steps) {
      SCOPED_TRACE("killed after " + stop);
      school s(model);
      const auto before = snapshot(s.folder);
      {
        const step_hook kill([&](const std::string& step) {
          if (step == stop) throw killed{};
        });
        cohort::held_locks locks(std::chrono::milliseconds(0));
        EXPECT_THROW(kind.run(s, locks), killed);
      }
      const auto recovered = cohort::recover_changes(s.folder.path());
      EXPECT_FALSE(recovered.blocked);
      const auto now = snapshot(s.folder);
      EXPECT_TRUE(now == before || now == after) << "a mixed folder:" << differing(after, now);
      // Once its journal was written, the change is finished, and says so.
      const bool journalled =
          std::find(steps.begin(), steps.end(), "journal") <= std::find(steps.begin(), steps.end(), stop);
      if (journalled && stop != "done") {
        EXPECT_TRUE(now == after) << differing(after, now);
        ASSERT_EQ(recovered.messages.size(), 1u);
        EXPECT_TRUE(recovered.messages[0].ends_with("は途中で止まっていたため、最後まで書き込みました。"))
            << recovered.messages[0];
      } else {
        EXPECT_TRUE(recovered.messages.empty());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KilledChange, ::testing::Range<std::size_t>(0, std::size(changes_of_every_kind)),
                         [](const auto& info) { return std::string(changes_of_every_kind[info.param].name); });

// Any one backup that a change kept, put back, puts the whole folder back
// as it was before the change: the files it replaced, made (an import's
// class lists and roster) and moved (a promotion's kept lists, a graduated
// cohort's folder).
class RestoredChange : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RestoredChange, AnyOneOfItsBackupsBringsBackTheFolderBeforeIt) {
  const auto& kind = changes_of_every_kind[GetParam()];
  school model;
  if (kind.prepare) kind.prepare(model);
  const auto before = snapshot(model.folder);
  {
    cohort::held_locks locks(std::chrono::milliseconds(0));
    ASSERT_TRUE(kind.run(model, locks).done);
  }
  const auto files = cohort::backed_up_files(model.folder.path());
  if (files.empty()) GTEST_SKIP() << "it replaces no file, so it keeps no backup";
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    school s(model);
    const auto plan = cohort::plan_restore(s.folder.path(), file, cohort::list_backups(s.folder.path(), file).at(0));
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
    cohort::carry_out(s.folder.path(), plan, {2027, 4, 6, 9, 0, 0});
    EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RestoredChange, ::testing::Range<std::size_t>(0, std::size(changes_of_every_kind)),
                         [](const auto& info) { return std::string(changes_of_every_kind[info.param].name); });

// A backup a screen's save kept before a transfer: putting it back takes
// the transfer back too (its roster and class list), else the data file
// would lack a student the roster has.
TEST(RestoreAsASet, ABackupFromBeforeAChangeTakesThatChangeBackToo) {
  school s;
  cohort::back_up(s.folder.path(), s.folder / "身体08.CSV", {2026, 10, 1, 9, 0, 0});  // as a save keeps it
  const auto before = snapshot(s.folder);
  no_locks locks;
  ASSERT_TRUE(add_student(s.folder.path(), "令和08年度", {"08003", "田中　次郎", "たなか　じろう", "男", "2010/06/01", "1-1", 0},
                          "2026/10/20", locks, october_2026)
                  .done);
  const auto backups_of = cohort::list_backups(s.folder.path(), "身体08.CSV");
  ASSERT_EQ(backups_of.size(), 2u);
  // The newer one is the transfer's own, the older the save's.
  const auto plan = cohort::plan_restore(s.folder.path(), "身体08.CSV", backups_of.at(1));
  ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
  EXPECT_EQ(plan.changes, std::vector<std::string>{"転入（08003）"});
  cohort::carry_out(s.folder.path(), plan, october_2026);
  EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
}

// A graduated cohort put away keeps no backup of its own; a backup of its
// file from before (a save's) brings the whole cohort back from 卒業/.
TEST(RestoreAsASet, ABackupFromBeforeAnArchiveBringsTheCohortBack) {
  school s;
  cohort::back_up(s.folder.path(), s.folder / "身体05.CSV", {2027, 3, 20, 9, 0, 0});  // as a save keeps it
  const auto before = snapshot(s.folder);
  no_locks locks;
  ASSERT_TRUE(archive_cohort(s.folder.path(), "令和05年度", locks, april_2027).done);
  const auto plan =
      cohort::plan_restore(s.folder.path(), "身体05.CSV", cohort::list_backups(s.folder.path(), "身体05.CSV").at(0));
  ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
  ASSERT_EQ(plan.changes.size(), 1u);
  cohort::carry_out(s.folder.path(), plan, april_2027);
  EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
  // Nothing of it is left to list among the graduates.
  EXPECT_TRUE(archived_cohorts(s.folder.path()).empty());
  EXPECT_EQ(cohort_captions(s.folder.path()).size(), 4u);
  // Put away again, its files have moved twice more since that backup:
  // followed to where they are, they all come back once more.
  ASSERT_TRUE(archive_cohort(s.folder.path(), "令和05年度", locks, april_2027).done);
  const auto again =
      cohort::plan_restore(s.folder.path(), "身体05.CSV", cohort::list_backups(s.folder.path(), "身体05.CSV").back());
  ASSERT_TRUE(again.problems.empty()) << again.problems.front();
  EXPECT_EQ(again.changes.size(), 3u);
  cohort::carry_out(s.folder.path(), again, april_2027);
  EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
  EXPECT_TRUE(archived_cohorts(s.folder.path()).empty());
}

// When the files a set needs are gone, or no record links them (backups
// kept before changes recorded their sets), a backup that would leave a
// data file and its roster naming different students is not put back; the
// message names the file and row, or the file that is missing.
TEST(RestoreAsASet, ASetThatCannotBeMadeWholeIsRefusedNamingWhy) {
  school model;
  no_locks locks;
  ASSERT_TRUE(add_student(model.folder.path(), "令和08年度", {"08003", "田中　次郎", "たなか　じろう", "男", "2010/06/01", "1-1", 0},
                          "2026/10/20", locks, october_2026)
                  .done);
  const struct {
    const char* name;
    void (*undo)(const school&);
    const char* message;
  } cases[] = {
      {"no record", [](const school& s) { std::filesystem::remove_all(s.folder / "backup/sets"); },
       "身体08.CSVをこのバックアップに戻すと、身体08.CSVの 3 行目が（空き）、class/入学08.CSVでは「08003」になり、"
       "名簿と合わないため復元しません！"},
      {"roster's backup gone",
       [](const school& s) {
         for (const auto& name : s.folder.entries("backup/class"))
           if (name.starts_with("入学08.")) s.folder.remove("backup/class/" + name);
       },
       "class/入学08.CSVの元（backup/class/入学08.20261020-090000.1.CSV）がもうないため"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    school s(model);
    c.undo(s);
    const auto before = snapshot(s.folder);
    const auto plan =
        cohort::plan_restore(s.folder.path(), "身体08.CSV", cohort::list_backups(s.folder.path(), "身体08.CSV").at(0));
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_NE(plan.problems[0].find(c.message), std::string::npos) << plan.problems[0];
    EXPECT_THROW(cohort::restore_backup(s.folder.path(), "身体08.CSV",
                                        cohort::list_backups(s.folder.path(), "身体08.CSV").at(0), october_2026),
                 cohort::file_error);
    EXPECT_EQ(snapshot(s.folder), before);
  }
}

// A journal whose temporary files were lost is undone from the backups it
// names; a folder that cannot be written keeps the journal and says so.
TEST(Journal, WithoutItsTemporariesAChangeIsUndoneAndAReadOnlyFolderIsNotRead) {
  school s;
  const auto before = snapshot(s.folder);
  {
    const step_hook kill([](const std::string& step) {
      if (step == "install 2") throw killed{};
    });
    cohort::held_locks locks(std::chrono::milliseconds(0));
    EXPECT_THROW(write_promotion(s.folder.path(), promotion_of(s, new_year), locks, april_2027), killed);
  }
  for (const auto& name : s.folder.entries("class"))
    if (name.starts_with(".norvane-")) std::filesystem::remove(s.folder / ("class/" + name));
#ifndef _WIN32  // Windows has no read-only folders.
  cohort::testing::set_read_only(s.folder.path(), true);
  const auto refused = cohort::recover_changes(s.folder.path());
  cohort::testing::set_read_only(s.folder.path(), false);
  EXPECT_TRUE(refused.blocked);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_TRUE(refused.messages[0].starts_with("前回の「新しい年度への進級（2027年度）」が途中で止まっています"))
      << refused.messages[0];
#endif
  const auto recovered = cohort::recover_changes(s.folder.path());
  EXPECT_FALSE(recovered.blocked);
  ASSERT_EQ(recovered.messages.size(), 1u);
  EXPECT_EQ(recovered.messages[0],
            "前回の「新しい年度への進級（2027年度）」は途中で止まっていたため、書き込む前の状態に戻しました。");
  EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
}

// A full-time high school keeps three school years: its third-years leave in
// March, April's move up asks nothing about them, and nobody counts them.
TEST(Graduates, AThreeYearSchoolGraduatesAfterItsThirdYear) {
  school s;
  cohort::school_details details;
  details.settings = {{"school_kind", "高等学校（全日制）"}};
  cohort::write_school_details(s.folder.path(), details);
  no_locks locks;

  const auto preview = promotion_of(s, {"学籍番号,学年,組,番号", "07001,3,1,1", "07002,3,2,1", "08001,2,1,1", "08002,2,1,2"});
  EXPECT_TRUE(preview.writable()) << problem_lines(preview).front();
  EXPECT_TRUE(preview.unplaced.empty()) << preview.unplaced.front().entry.student_id;
  // 令和06's students were third-years in 2026, so a class for them is wrong.
  const auto wrong = promotion_of(s, {"学籍番号,学年,組,番号", "06001,4,1,1"});
  EXPECT_FALSE(wrong.writable());

  // No row for a fourth year; the cohort in it by four years' count is not read.
  std::set<int> school_years;
  for (const auto& row : health::compute_statistics(2026, {s.folder.path()}).rows) school_years.insert(row.school_year);
  EXPECT_EQ(school_years, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(enrolled_in(s, 2026, 3), 2);

  const auto refused = archive_cohort(s.folder.path(), "令和07年度", locks, april_2027);
  EXPECT_FALSE(refused.done);
  EXPECT_NE(refused.problems.at(0).find("2028年3月に卒業"), std::string::npos) << refused.problems.at(0);
  const auto archived = archive_cohort(s.folder.path(), "令和06年度", locks, april_2027);
  ASSERT_TRUE(archived.done) << archived.problems.front();
  ASSERT_EQ(archived_cohorts(s.folder.path()).size(), 1u);
  EXPECT_EQ(archived_cohorts(s.folder.path())[0].graduated, "2027/03/31");
}

// 在籍 counts the roster's students whether or not their data files exist
// yet; 受検 counts what the files record; a missing file is one message.
TEST(Enrolment, TheRosterCountsBeforeTheDataFilesExist) {
  school s;
  s.folder.remove("身体08.CSV");
  s.folder.remove("歯科08.CSV");
  // One of 令和07's leaves: no longer counted, though their row stays.
  no_locks locks;
  ASSERT_TRUE(leave_student(s.folder.path(), "令和07年度", "07002", leaving::withdrawn, "2026/05/10", locks,
                            cohort::clock_time{2026, 5, 10, 9, 0, 0})
                  .done);
  const auto statistics = health::compute_statistics(2026, {s.folder.path()});
  const auto total = [&](int school_year) {
    for (const auto& row : statistics.rows)
      if (row.school_year == school_year && row.sex == health::sex_column::total) return row;
    return health::statistics_row{};
  };
  EXPECT_EQ(total(1).enrolled, 2);
  EXPECT_EQ(total(1).examined, 0);
  EXPECT_EQ(total(1).dental.enrolled, 2);
  EXPECT_EQ(total(1).dental.examined, 0);
  EXPECT_EQ(total(2).enrolled, 1);
  EXPECT_EQ(total(health::whole_school).enrolled, 2 + 1 + 2 + 2);
  for (const char* file : {"身体08.CSV", "歯科08.CSV"})
    EXPECT_EQ(std::count_if(statistics.messages.begin(), statistics.messages.end(),
                            [&](const std::string& m) { return m.find(file) != std::string::npos; }),
              1)
        << file;
}

// A change that fails half way and cannot put back what it wrote says so,
// and never that nothing was written; the next opening undoes it.
TEST(Journal, AFailureThatCannotBeUndoneIsToldAndMendedNextTime) {
#ifdef _WIN32
  GTEST_SKIP() << "makes a folder read-only, which Windows does not have";
#else
  school s;
  const auto before = snapshot(s.folder);
  change_result result;
  {
    const step_hook fail([&](const std::string& step) {
      if (step != "install 1") return;
      // The later steps' temporaries go, and the first step's folder
      // cannot be written back into.
      for (const std::string folder : {".", "class"})
        for (const auto& name : s.folder.entries(folder))
          if (name.starts_with(".norvane-") && !name.starts_with(".norvane-journal"))
            std::filesystem::remove(s.folder / (folder + "/" + name));
      cohort::testing::set_read_only(s.folder / "class", true);
    });
    cohort::held_locks locks(std::chrono::milliseconds(0));
    result = correct_student(s.folder.path(), "令和07年度", "07001", {"山田　一郎", {}, {}, {}}, locks, october_2026);
  }
  cohort::testing::set_read_only(s.folder / "class", false);
  EXPECT_FALSE(result.done);
  EXPECT_TRUE(result.left_half_done);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].find("途中まで書き込まれ、元に戻せませんでした"), std::string::npos)
      << result.problems[0];
  const auto recovered = cohort::recover_changes(s.folder.path());
  ASSERT_EQ(recovered.messages.size(), 1u);
  EXPECT_EQ(recovered.messages[0],
            "前回の「名簿の訂正（07001）」は途中で止まっていたため、書き込む前の状態に戻しました。");
  EXPECT_TRUE(snapshot(s.folder) == before) << differing(before, snapshot(s.folder));
#endif
}

}  // namespace
}  // namespace roster
