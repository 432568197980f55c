#include <gtest/gtest.h>

#include <algorithm>

#include "cohort/school/school_details.h"
#include "cohort/session/session.h"
#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "roster/office_list.h"
#include "roster/roster.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::backups;
using testing::cp932_file;
using testing::snapshot;
using testing::temp_folder;

constexpr const char* caption = "令和09年度";

// The same office list as the CSV files offices save: headings, then students.
const std::vector<std::string> office_rows = {
    "学籍番号,氏名,フリガナ,性別,生年月日,学年,組,出席番号",
    "27001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,男,H21.4.5,1,1,2",
    "27002,佐藤　花子,サトウ　ハナコ,女,2009-05-06,1,1,1",
    "27003,鈴木 一郎,すずき いちろう,男,20090607,1,2,1",
};

std::string joined(const std::vector<std::string>& rows, std::string_view end) {
  std::string text;
  for (const auto& row : rows) text += row + std::string(end);
  return text;
}

import_preview preview_of(const temp_folder& folder, const std::string& bytes) {
  const office_list list = office_list_of_csv(bytes, "list.csv");
  return preview_import(folder.path(), caption, list, match_columns(list));
}

// Each form the office's list may come in reads the same.
TEST(OfficeLists, EncodingsAreDetectedAndNamed) {
  std::string cp932;
  for (const auto& row : office_rows) cp932 += cohort::cp932(row) + "\r\n";
  const std::pair<std::string, std::string> forms[] = {
      {"\xEF\xBB\xBF" + joined(office_rows, "\r\n"), "CSV（UTF-8、BOM付き）"},
      {joined(office_rows, "\n"), "CSV（UTF-8）"},
      {cp932, "CSV（CP932／シフトJIS）"},
  };
  for (const auto& [bytes, source] : forms) {
    const office_list list = office_list_of_csv(bytes, "list.csv");
    EXPECT_EQ(list.source, source);
    ASSERT_EQ(list.cells.size(), 4u) << source;
    EXPECT_EQ(list.cells[1][2], "ﾔﾏﾀﾞ ﾀﾛｳ") << source;
    EXPECT_EQ(list.cells[3][7], "1") << source;
  }
}

TEST(OfficeLists, BytesOfNeitherEncodingAreRefusedNotGuessed) {
  // 0x81 0x20 is no CP932 character and no UTF-8.
  EXPECT_THROW(office_list_of_csv("ID,name\r\n1,\x81\x20\r\n", "list.csv"), cohort::file_error);
  EXPECT_THROW(office_list_of_csv("\xEF\xBB\xBF\xFF", "list.csv"), cohort::file_error);
}

TEST(OfficeLists, QuotedFieldsKeepCommasAndQuotes) {
  const auto list = office_list_of_csv("\"a,b\",\"say \"\"hi\"\"\",c\r\n", "list.csv");
  ASSERT_EQ(list.cells.size(), 1u);
  EXPECT_EQ(list.cells[0], (std::vector<std::string>{"a,b", "say \"hi\"", "c"}));
}

TEST(OfficeLists, HeadingsAreFoundBelowATitleRow) {
  const auto list = office_list_of_csv("令和9年度 新入生名簿\r\n\r\nNo.,氏名,ID\r\n1,山田,1\r\n", "list.csv");
  const auto match = match_columns(list);
  EXPECT_EQ(match.heading_row, 2);
  EXPECT_EQ(match[column::student_id], 2);
  EXPECT_EQ(match[column::name], 1);
  EXPECT_EQ(match[column::number], 0);
  EXPECT_EQ(match[column::sex], -1);
}

TEST(Import, WritesRosterClassListsAndClassTxtInTheScreensBytes) {
  temp_folder folder;
  folder.write("Class.TXT", cp932_file({"3-1"}));
  const auto preview = preview_of(folder, "\xEF\xBB\xBF" + joined(office_rows, "\r\n"));
  ASSERT_TRUE(preview.writable());
  no_locks locks;
  const auto result = write_import(folder.path(), preview, locks);
  ASSERT_TRUE(result.done);
  EXPECT_EQ(folder.read("class/入学09.CSV"),
            cp932_file({"27001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2009/04/05",
                        "27002,在学,,,,1-1,佐藤　花子,さとう　はなこ,女,2009/05/06",
                        "27003,在学,,,,1-2,鈴木　一郎,すずき　いちろう,男,2009/06/07"}));
  // Number order: number 1 before number 2.
  EXPECT_EQ(folder.read("class/1-1.CSV"), cp932_file({"27002,佐藤　花子,さとう　はなこ,女,2009/05/06,,,,1-1",
                                                      "27001,山田　太郎,やまだ　たろう,男,2009/04/05,,,,1-1"}));
  EXPECT_EQ(folder.read("class/1-2.CSV"), cp932_file({"27003,鈴木　一郎,すずき　いちろう,男,2009/06/07,,,,1-2"}));
  EXPECT_EQ(folder.read("Class.TXT"), cp932_file({"3-1", "1-1", "1-2"}));
  EXPECT_EQ(backups(folder).size(), 1u);  // Class.TXT, the one file replaced

  // The screens read what was written: a new data file, then the student.
  cohort::testing::current_directory here(folder.path());
  cohort::cohort_session<cohort::t_sokutei> screen;
  screen.select_cohort(cohort::cp932(caption), "2027/04/10");
  ASSERT_TRUE(screen.create_data_file().size() == 1);
  screen.select_cohort(cohort::cp932(caption), "2027/04/10");
  ASSERT_TRUE(screen.is_loaded());
  const auto students = screen.select_class("1-1").students;
  ASSERT_TRUE(students && students->size() == 2);
  const auto shown = screen.show_student((*students)[1]);
  EXPECT_TRUE(shown.found);
  EXPECT_EQ(shown.personal.kana, cohort::cp932("やまだ　たろう"));
  EXPECT_EQ(shown.personal.class_y1, "1-1");
  EXPECT_EQ(screen.student_index(), 1);
}

TEST(Import, EveryKindOfProblemIsShownOnItsRowAndNothingIsWritten) {
  temp_folder folder;
  folder.write("class/入学08.CSV", cp932_file({"26001,在学,,,,2-1,前田　一,まえだ　はじめ,男,2008/05/05"}));
  const std::vector<std::string> rows = {
      "学籍番号,氏名,ふりがな,性別,生年月日,組,番号",
      "27001,山田 太郎,やまだ たろう,男,2009/4/5,1-1,1",   // fine
      ",名無し,ななし,男,2009/4/5,1-1,2",                  // no ID
      "27001,山田 次郎,やまだ じろう,男,2009/4/5,1-1,3",   // same ID as row 2
      "27004,𠮷田 一,よしだ はじめ,男,2009/4/5,1-1,4",     // no CP932 form
      "27005,川上 二郎,かわかみ じろう,?,2009/4/5,1-1,5",  // sex
      "27006,川上 三郎,かわかみ さぶろう,男,2009/2/30,1-1,6",  // date
      "27007,川上 四郎,かわかみ しろう,男,2009/4/5,A-1,7",     // class
      "26001,前田 一,まえだ はじめ,男,2008/5/5,1-1,8",         // in another cohort
      "27009,川上 五郎,かわかみ ごろう,男,2009/4/5,1-1,1",     // number taken
  };
  const auto preview = preview_of(folder, joined(rows, "\r\n"));
  ASSERT_EQ(preview.rows.size(), 9u);
  const std::pair<int, const char*> expected[] = {
      {3, "学籍番号がありません"},
      {4, "学籍番号「27001」が 2 行目と重なっています"},
      {5, "氏名（B 列）の「𠮷」（U+20BB7）はファイルに書けません"},
      {6, "性別「?」が分かりません"},
      {7, "生年月日「2009/2/30」は日付として読めません"},
      {8, "クラス「A-1」は先頭が学年（1～4）ではない"},
      {9, "学籍番号「26001」は令和08年度の名簿にもうあります"},
      {10, "1-1 の番号 1 が 2 行目と重なっています"},
  };
  EXPECT_TRUE(preview.rows[0].problems.empty());
  for (const auto& [line, text] : expected) {
    const auto& row = preview.rows[line - 2];
    EXPECT_EQ(row.line, line);
    ASSERT_EQ(row.problems.size(), 1u) << line;
    EXPECT_NE(row.problems[0].find(text), std::string::npos) << row.problems[0];
  }
  const auto before = snapshot(folder);
  no_locks locks;
  const auto result = write_import(folder.path(), preview, locks);
  EXPECT_FALSE(result.done);
  EXPECT_EQ(result.problems.size(), 8u);
  EXPECT_EQ(result.problems[0], "3 行目：学籍番号がありません");
  EXPECT_EQ(snapshot(folder), before);
  EXPECT_TRUE(backups(folder).empty());
}

TEST(Import, AListWithoutTheNeededColumnsIsRefusedAsAWhole) {
  temp_folder folder;
  const auto preview = preview_of(folder, "氏名,学籍番号\r\n山田,1\r\n");
  EXPECT_FALSE(preview.writable());
  EXPECT_EQ(preview.problems, (std::vector<std::string>{"「性別」の列がありません", "「生年月日」の列がありません",
                                                         "「組」の列がありません"}));
}

TEST(Import, ALockHeldElsewhereRefusesNamingTheHolder) {
  temp_folder folder;
  const auto preview = preview_of(folder, joined(office_rows, "\r\n"));
  testing::held_elsewhere locks;
  const auto result = write_import(folder.path(), preview, locks);
  EXPECT_FALSE(result.done);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].find("HOKENSHITSU-PC"), std::string::npos);
  EXPECT_TRUE(snapshot(folder).empty());
}

TEST(Import, AWriteThatFailsHalfWayPutsBackWhatWasWritten) {
  temp_folder folder;
  folder.write("class/入学09.CSV", cp932_file({"27000,在学,,,,1-1,前田　一,まえだ　はじめ,男,2009/05/05"}));
  folder.write("Class.TXT", cp932_file({"1-1"}));
  // A folder where the list of class 1-2 is to be written.
  std::filesystem::create_directories(folder / "class/1-2.CSV");
  const auto before = snapshot(folder);
  no_locks locks;
  const auto result = write_import(folder.path(), preview_of(folder, joined(office_rows, "\r\n")), locks);
  EXPECT_FALSE(result.done);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].find("1-2.CSV"), std::string::npos) << result.problems[0];
  EXPECT_EQ(snapshot(folder), before);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "class/1-2.CSV"));
}

TEST(Import, AChangeThatFailsCostsNoBackup) {
  temp_folder folder;
  folder.write("Class.TXT", cp932_file({"1-1"}));
  // A full history: a failed change must neither add to it nor push its
  // oldest out.
  for (int second = 0; second < cohort::backups_kept; ++second)
    cohort::back_up(folder.path(), folder / "Class.TXT", {2026, 4, 1, 9, 0, second});
  std::filesystem::create_directories(folder / "class/1-2.CSV");
  auto sorted_backups = [&] {
    auto found = backups(folder);
    std::sort(found.begin(), found.end());
    return found;
  };
  const auto history = sorted_backups();
  ASSERT_EQ(history.size(), static_cast<std::size_t>(cohort::backups_kept));
  no_locks locks;
  for (int attempt = 0; attempt < 3; ++attempt)
    EXPECT_FALSE(write_import(folder.path(), preview_of(folder, joined(office_rows, "\r\n")), locks).done);
  EXPECT_EQ(sorted_backups(), history);
}

TEST(Import, StudentsJoinACohortThatHasDataFilesAfterItsLastRow) {
  temp_folder folder;
  cohort::testing::current_directory here(folder.path());
  folder.write("class/入学09.CSV", cp932_file({"27000,在学,,,,1-1,前田　一,まえだ　はじめ,男,2009/05/05"}));
  folder.write("class/1-1.CSV", cp932_file({"27000,前田　一,まえだ　はじめ,男,2009/05/05,,,,1-1"}));
  cohort::cohort_session<cohort::t_sokutei> health;
  health.select_cohort(cohort::cp932(caption), "2027/04/10");
  health.create_data_file();
  cohort::cohort_session<cohort::t_sika> dental;
  dental.select_cohort(cohort::cp932(caption), "2027/04/10");
  dental.create_data_file();
  const std::string first_health_line = cohort::read_lines(folder / "身体09.CSV")[0];

  const auto preview = preview_of(folder, joined(office_rows, "\r\n"));
  ASSERT_TRUE(preview.writable());
  no_locks locks;
  const auto result = write_import(folder.path(), preview, locks);
  ASSERT_TRUE(result.done);
  for (const char* file : {"身体09.CSV", "歯科09.CSV"}) {
    const auto lines = cohort::read_lines(folder / file);
    EXPECT_EQ(lines.size(), 550u) << file;
    EXPECT_TRUE(lines[1].starts_with(cohort::cp932("27001,在学,,,,1-1,山田　太郎,男,2009/04/05,"))) << file;
    EXPECT_TRUE(lines[3].starts_with(cohort::cp932("27003,在学,,,,1-2,鈴木　一郎,男,2009/06/07,"))) << file;
    EXPECT_TRUE(lines[4].starts_with(",,,,,,,,,")) << file;
  }
  EXPECT_EQ(cohort::read_lines(folder / "身体09.CSV")[0], first_health_line);
  // Roster, one class list, both data files and Class.TXT were replaced.
  const auto kept = backups(folder);
  EXPECT_EQ(kept.size(), 4u);
  // The existing student keeps number 1; the new number 1 goes before them.
  EXPECT_EQ(cohort::read_lines(folder / "class/1-1.CSV").size(), 3u);
  // The screen loads the joined student.
  health.select_cohort(cohort::cp932(caption), "2027/04/10");
  const auto students = health.select_class("1-2").students;
  ASSERT_TRUE(students && students->size() == 1);
  EXPECT_TRUE(health.show_student((*students)[0]).found);
  EXPECT_EQ(health.student_index(), 4);
}

// A list goes to the cohort its 学年 (or its classes) names on the date.
TEST(Import, TheListsSchoolYearNamesItsCohort) {
  const auto list_of = [](const std::vector<std::string>& classes, bool grade_column) {
    std::vector<std::string> rows = {grade_column ? "学籍番号,氏名,性別,生年月日,学年,組" : "学籍番号,氏名,性別,生年月日,組"};
    int id = 1;
    for (const auto& klass : classes)
      rows.push_back(std::to_string(id++) + ",山田 太郎,男,2010/05/01," +
                     (grade_column ? klass.substr(0, 1) + "," + klass.substr(2) : klass));
    return office_list_of_csv(joined(rows, "\r\n"), "list.csv");
  };
  const struct {
    std::vector<std::string> classes;
    bool grade_column;
    int year, month;
    std::optional<std::string> cohort;
  } cases[] = {
      {{"3-1", "3-2"}, true, 2027, 4, "令和07年度"},   {{"3-1", "3-2"}, false, 2027, 6, "令和07年度"},
      {{"3-1"}, true, 2028, 3, "令和07年度"},          {{"2-1"}, false, 2027, 1, "令和07年度"},
      {{"1-1", "1-2"}, true, 2027, 12, "令和09年度"},  {{"1-1"}, true, 2027, 3, "令和09年度"},  // the coming April's
      {{"1-1", "3-1"}, true, 2027, 6, std::nullopt},  {{"A組"}, false, 2027, 6, std::nullopt},
  };
  for (const auto& c : cases) {
    const office_list list = list_of(c.classes, c.grade_column);
    EXPECT_EQ(listed_cohort(list, match_columns(list), c.year, c.month), c.cohort)
        << c.classes.front() << " " << c.year << "/" << c.month;
  }
}

TEST(Import, ARowOfAnotherSchoolYearOrACohortNotInSchoolIsAProblem) {
  const cohort::clock_time june_2027{2027, 6, 1, 9, 0, 0};
  temp_folder folder;
  cohort::school_details details;
  details.settings = {{"school_kind", "中学校"}};
  cohort::write_school_details(folder.path(), details);
  const office_list list = office_list_of_csv(joined({"学籍番号,氏名,性別,生年月日,学年,組", "1,山田 太郎,男,2012/05/01,3,1",
                                                      "2,佐藤 花子,女,2012/06/01,3,2", "3,鈴木 一郎,男,2013/05/01,2,1"},
                                                     "\r\n"),
                                                "list.csv");
  const auto preview = preview_import(folder.path(), "令和07年度", list, match_columns(list), june_2027, 2027);
  ASSERT_EQ(preview.rows.size(), 3u);
  EXPECT_TRUE(preview.rows[0].problems.empty());
  EXPECT_TRUE(preview.rows[1].problems.empty());
  ASSERT_EQ(preview.rows[2].problems.size(), 1u);
  EXPECT_EQ(preview.rows[2].problems[0], "クラス「2-1」は2年ですが、令和07年度は3年です（2年は令和08年度）");
  ASSERT_EQ(preview.problems.size(), 1u);
  EXPECT_EQ(preview.problems[0], "学年が混ざっています：2年（4 行目）、3年（2, 3 行目）");
  EXPECT_FALSE(preview.writable());
  const auto before = snapshot(folder);
  no_locks locks;
  EXPECT_FALSE(write_import(folder.path(), preview, locks, june_2027).done);
  EXPECT_EQ(snapshot(folder), before);

  // Into the first-years by mistake: every row is named.
  const auto first_years = preview_import(folder.path(), "令和09年度", list, match_columns(list), june_2027, 2027);
  EXPECT_EQ(std::count_if(first_years.rows.begin(), first_years.rows.end(), [](const auto& r) { return !r.problems.empty(); }),
            3);

  // A cohort that has not come yet, and one that has left (three school years).
  const std::pair<const char*, const char*> refused[] = {
      {"令和11年度", "この名簿は取り込めません：令和11年度はまだ入学していません（2029年4月に入学）"},
      {"令和06年度", "この名簿は取り込めません：令和06年度は卒業しています（2027年3月に卒業）"},
  };
  for (const auto& [cohort, problem] : refused) {
    const auto p = preview_import(folder.path(), cohort, list, match_columns(list), june_2027, 2027);
    EXPECT_EQ(p.problems, std::vector<std::string>{problem}) << cohort;
  }
  // Without a date nothing is checked against the school years, as before.
  EXPECT_TRUE(preview_import(folder.path(), "令和11年度", list, match_columns(list)).problems.empty());
}

}  // namespace
}  // namespace roster
