// A class's school year, a student's class of a school year, and the
// records a school of fewer school years would no longer show.
#include "cohort/school/school_years.h"

#include <gtest/gtest.h>

#include "cohort/records/cohort_table.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_folder;

TEST(SchoolYears, AClassNamesItsSchoolYearByItsFirstDigit) {
  const std::pair<const char*, int> cases[] = {
      {"1-1", 1}, {"3-2", 3}, {"4A", 4}, {"2-10", 2}, {"5-1", 0}, {"0-1", 0}, {"3", 0}, {"", 0}, {"A-1", 0}, {"３-1", 0},
  };
  for (const auto& [name, year] : cases) EXPECT_EQ(school_year_of(cp932(name)), year) << name;
  // A school year written alone, as the record beside keys its lines.
  const std::pair<const char*, int> numbers[] = {{"1", 1}, {"4", 4}, {"5", 0}, {"0", 0}, {"12", 0}, {" 1", 0}, {"", 0}, {"１", 0}};
  for (const auto& [text, year] : numbers) EXPECT_EQ(school_year_number(cp932(text)), year) << text;

  roster_row roster;
  roster[class_y1] = "1-2", roster[class_y2] = "2-1", roster[class_y3] = "3-3", roster[class_y4] = "4-4";
  for (int year = 1; year <= school_years; ++year) EXPECT_EQ(class_of(roster, year)[0] - '0', year);
}

// The class picker's list: one school year's classes in the order of their
// numbers, whatever order Class.TXT has them in.
TEST(SchoolYears, ClassesOfASchoolYearInOrderOfTheirNumbers) {
  const std::vector<std::string> file = {"2-1", "1-10", "1-2", "3-1", "1-1", "1A", "1-9", "2-2", "組外", "1-01"};
  using list = std::vector<std::string>;
  EXPECT_EQ(classes_of_school_year(file, 1), (list{"1-1", "1-01", "1-2", "1-9", "1-10", "1A"}));
  EXPECT_EQ(classes_of_school_year(file, 2), (list{"2-1", "2-2"}));
  EXPECT_EQ(classes_of_school_year(file, 4), list{});
  EXPECT_EQ(classes_of_school_year(file, 0), file);
  const std::vector<std::string> kanji = {cp932("1-2組"), cp932("1-1組")};
  EXPECT_EQ(classes_of_school_year(kanji, 1), (list{cp932("1-1組"), cp932("1-2組")}));

  // The cohort of 2025 in 2026 is in its second year; before or after its four years, in none.
  const std::pair<int, int> years[] = {{2025, 1}, {2026, 2}, {2028, 4}, {2029, 0}, {2024, 0}};
  for (const auto& [academic, year] : years) EXPECT_EQ(school_year_in(2025, academic), year) << academic;
}

// A data file of the cohort `nendo` whose rows hold a check date in the
// school years given, one list a student.
template <class Record>
void write_data_file(const temp_folder& folder, const std::string& nendo, const std::vector<std::vector<int>>& years) {
  t_nendo_tab<Record> table;
  std::vector<std::string> lines;
  for (std::size_t row = 1; row <= years.size(); ++row) {
    roster_row roster;
    roster[student_id] = nendo + "00" + std::to_string(row);
    table.set_roster(static_cast<int>(row), roster);
    for (const int year : years[row - 1]) {
      Record record{Record::defaults()};
      record.field[0] = "2026/04/10";
      table.set_record(static_cast<int>(row), year, record);
    }
    lines.push_back(format_data_line(table, static_cast<int>(row)));
  }
  write_lines(data_path<Record>(folder.path(), nendo), lines);
}

TEST(SchoolYears, RecordsPastTheSchoolYearsAreCountedByStudentInEitherFile) {
  temp_folder folder;
  // 令和05: two students with fourth-year records, one of them in both files;
  // 令和06: records up to the third year only; 令和07: a dental one only.
  write_data_file<t_sokutei>(folder, "05", {{1, 2, 3, 4}, {4}, {1}});
  write_data_file<t_sika>(folder, "05", {{4}, {}, {}});
  write_data_file<t_sokutei>(folder, "06", {{1, 2, 3}});
  write_data_file<t_sika>(folder, "07", {{}, {2, 4}});

  const auto past = records_past_school_years(folder.path(), 3);
  ASSERT_EQ(past.size(), 2u);
  EXPECT_EQ(past[0].caption, "令和07年度");
  EXPECT_EQ(past[0].students, 1);
  EXPECT_EQ(past[1].caption, "令和05年度");
  EXPECT_EQ(past[1].students, 2);
  EXPECT_TRUE(records_past_school_years(folder.path(), 4).empty());
  EXPECT_TRUE(records_past_school_years(temp_folder().path(), 3).empty());
}

}  // namespace
}  // namespace cohort
