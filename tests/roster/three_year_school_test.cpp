// A small junior high school, generated here, through a whole cycle: three
// lists brought in (each goes to the cohort its 学年 names), a year's
// checkups recorded, April's move up with the third-years graduating and put
// away, and the statistics, cards and plan of both years.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <set>

#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/school/school_details.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "health/forms.h"
#include "health/school_settings.h"
#include "health/statistics.h"
#include "roster/roster.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::temp_folder;

const cohort::clock_time april_2027{2027, 4, 6, 9, 0, 0};
const cohort::clock_time april_2028{2028, 4, 5, 9, 0, 0};

// An office list of one school year: two classes of `per_class`.
office_list list_of(int school_year, int entry_year, int per_class) {
  std::string text = "学籍番号,氏名,フリガナ,性別,生年月日,学年,組,番号\r\n";
  for (int k = 1; k <= 2; ++k)
    for (int n = 1; n <= per_class; ++n) {
      const std::string id = std::to_string(entry_year % 100) + std::to_string(k) + "0" + std::to_string(n);
      text += id + ",生徒 " + std::to_string(k) + std::to_string(n) + ",セイト,"  + (n % 2 ? "男" : "女") + "," +
              std::to_string(entry_year - 13) + "/0" + std::to_string(n) + "/1" + std::to_string(k) + "," +
              std::to_string(school_year) + "," + std::to_string(k) + "," + std::to_string(n) + "\r\n";
    }
  return office_list_of_csv(text, "list.csv");
}

// Brings in a list, into the cohort its 学年 names on the date.
std::string import_list(const temp_folder& folder, const office_list& list, const cohort::clock_time& now) {
  const auto columns = match_columns(list);
  const auto caption = listed_cohort(list, columns, now.year, now.month);
  if (!caption) return "";
  const auto preview = preview_import(folder.path(), *caption, list, columns, now,
                                      cohort::academic_year_of(now.year, now.month));
  no_locks locks;
  const auto written = write_import(folder.path(), preview, locks, now);
  EXPECT_TRUE(written.done) << (written.problems.empty() ? "" : written.problems.front());
  return *caption;
}

template <class Record>
void record_lines(std::vector<std::string>& lines, int school_year, const std::string& date) {
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  for (std::size_t row = 1; row <= lines.size(); ++row) {
    table->parse(static_cast<int>(row), lines[row - 1]);
    if (table->roster(static_cast<int>(row))[cohort::student_id].empty()) continue;
    Record record = table->record(static_cast<int>(row), school_year);
    record.field[cohort::field_index<Record>("check_date")] = date;
    if constexpr (std::is_same_v<Record, cohort::t_sokutei>) {
      record.field[cohort::field_index<Record>("height")] = std::to_string(150 + school_year) + ".0";
      record.field[cohort::field_index<Record>("weight")] = "45.0";
    }
    table->set_record(static_cast<int>(row), school_year, record);
    lines[row - 1] = cohort::format_data_line(*table, static_cast<int>(row));
  }
}

// Records every student's checkup of `school_year`: a date, height and
// weight, and a dental checkup date.
void record_year(const temp_folder& folder, const std::string& caption, int school_year, const std::string& date) {
  cohort::testing::current_directory here(folder.path());
  const std::string nendo = cohort::nendo_of(cohort::cp932(caption));
  for (const bool dental : {false, true}) {
    const std::string path = dental ? cohort::data_path<cohort::t_sika>(folder.path(), nendo)
                                    : cohort::data_path<cohort::t_sokutei>(folder.path(), nendo);
    if (!cohort::file_readable(path)) {
      if (dental) {
        cohort::cohort_session<cohort::t_sika> screen;
        screen.select_cohort(cohort::cp932(caption), date);
        screen.create_data_file();
      } else {
        cohort::cohort_session<cohort::t_sokutei> screen;
        screen.select_cohort(cohort::cp932(caption), date);
        screen.create_data_file();
      }
    }
    auto lines = cohort::read_lines(path);
    if (dental) record_lines<cohort::t_sika>(lines, school_year, date);
    else record_lines<cohort::t_sokutei>(lines, school_year, date);
    cohort::write_lines(path, lines);
  }
  std::filesystem::remove_all(folder / "backup");
}

// The whole-school and school-year rows of 計: school year -> (在籍, 受検).
std::map<int, std::pair<int, int>> totals(const temp_folder& folder, int academic_year) {
  std::map<int, std::pair<int, int>> found;
  for (const auto& row : health::compute_statistics(academic_year, {folder.path()}).rows)
    if (row.sex == health::sex_column::total) found[row.school_year] = {row.enrolled, row.examined};
  return found;
}

TEST(ThreeYearSchool, ACycleFromTheListsToTheGraduates) {
  temp_folder folder;
  cohort::school_details details;
  details.school_name = "ノルヴァン市立みなと中学校";
  details.settings = {{"school_kind", "中学校"}};
  cohort::write_school_details(folder.path(), details);
  const health::school_settings settings = health::read_school_settings(folder.path());
  EXPECT_EQ(settings.school_years(), 3);
  EXPECT_EQ(settings.plan, health::default_plan(health::school_kind::junior_high));

  // Three lists, each into the cohort its 学年 names in 2027.
  EXPECT_EQ(import_list(folder, list_of(3, 2025, 3), april_2027), "令和07年度");
  EXPECT_EQ(import_list(folder, list_of(2, 2026, 2), april_2027), "令和08年度");
  EXPECT_EQ(import_list(folder, list_of(1, 2027, 2), april_2027), "令和09年度");
  for (const auto& [caption, school_year] : {std::pair{"令和07年度", 3}, {"令和08年度", 2}, {"令和09年度", 1}})
    record_year(folder, caption, school_year, "2027/04/20");
  EXPECT_EQ(totals(folder, 2027), (std::map<int, std::pair<int, int>>{{0, {14, 14}}, {1, {4, 4}}, {2, {4, 4}}, {3, {6, 6}}}));

  // April 2028: 令和08 and 令和09 move up; 令和07's third-years have left.
  std::vector<placement> moves;
  for (const auto& [caption, school_year] : {std::pair{"令和08年度", 3}, {"令和09年度", 2}})
    for (const auto& entry : read_roster(folder.path(), caption))
      moves.push_back({0, entry.student_id, std::to_string(school_year) + entry.class_of(school_year - 1).substr(1), 0, {}, {}});
  const auto preview = preview_promotion(folder.path(), 2028, moves);
  ASSERT_TRUE(preview.writable()) << problem_lines(preview).front();
  EXPECT_TRUE(preview.unplaced.empty()) << preview.unplaced.front().entry.student_id;
  no_locks locks;
  ASSERT_TRUE(write_promotion(folder.path(), preview, locks, april_2028).done);
  const auto archived = archive_cohort(folder.path(), "令和07年度", locks, april_2028);
  ASSERT_TRUE(archived.done) << archived.problems.front();
  EXPECT_TRUE(folder.exists("卒業/令和07年度/身体07.CSV"));
  EXPECT_EQ(cohort_captions(folder.path()), (std::vector<std::string>{"令和09年度", "令和08年度"}));
  EXPECT_EQ(import_list(folder, list_of(1, 2028, 1), april_2028), "令和10年度");

  // 2028: the new first-years counted from their roster before their files
  // exist; no fourth year, no graduates; 2027 read from what is left.
  EXPECT_EQ(totals(folder, 2028), (std::map<int, std::pair<int, int>>{{0, {10, 0}}, {1, {2, 0}}, {2, {4, 0}}, {3, {4, 0}}}));
  record_year(folder, "令和08年度", 3, "2028/04/21");
  EXPECT_EQ(totals(folder, 2028)[3], (std::pair<int, int>{4, 4}));

  // 令和08's cards: three columns, each year's values in its own.
  const auto cards = health::read_general_cards(folder.path(), "令和08年度").cards;
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[0].school_years, 3);
  EXPECT_EQ(cards[0].header.classes[1], "2-1");
  EXPECT_EQ(cards[0].header.classes[2], "3-1");
  const auto height = std::find_if(cards[0].rows.begin(), cards[0].rows.end(),
                                   [](const health::card_row& r) { return r.label.starts_with("身長"); });
  ASSERT_NE(height, cards[0].rows.end());
  EXPECT_EQ(height->values, (std::array<std::string, 4>{"", "152.0", "153.0", ""}));
  const auto dental = health::read_dental_cards(folder.path(), "令和08年度").cards;
  ASSERT_EQ(dental.size(), 4u);
  EXPECT_EQ(dental[0].school_years, 3);
  EXPECT_EQ(dental[0].bands[2].check_date, "2028/04/21");
}

}  // namespace
}  // namespace roster
