#include "cohort/reading/reader.h"

#include <gtest/gtest.h>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::temp_folder;

// A measurement line: roster columns, then four school years of 31 fields.
std::string measurement_line(const std::string& id, const std::string& first_height) {
  std::string line = id + ",在学,,,,1-1,name,kana," + "2011/05/01";
  for (int year = 1; year <= 4; ++year) {
    line += year == 1 ? ",2026/04/10," + first_height : ",,";
    for (int f = 2; f < t_sokutei::field_count; ++f) line += ",";
  }
  return cp932(line);
}

TEST(Reader, ReadsEveryRowThroughTheScreensParse) {
  temp_folder folder;
  folder.write("class/入学07.CSV", crlf({cp932("1001,在学,,,,1-1,山田太郎,男,2011/05/01")}));
  folder.write("身体07.CSV", crlf({measurement_line("1001", "160.2"), measurement_line("", "")}));
  const auto file = read_cohort<t_sokutei>(folder.path(), "令和07年度");
  EXPECT_TRUE(file.found);
  EXPECT_TRUE(file.messages.empty());
  EXPECT_EQ(file.file_name, "身体07.CSV");
  ASSERT_EQ(file.rows.size(), 2u);
  EXPECT_EQ(file.rows[0].roster[student_id], "1001");
  EXPECT_EQ(file.rows[0].year(1).field[1], "160.2");
  EXPECT_EQ(file.rows[0].year(1).field[0], "2026/04/10");
  EXPECT_EQ(file.rows[0].year(2).field[0], "");
  EXPECT_EQ(file.rows[1].roster[student_id], "");
}

TEST(Reader, MissingFileGivesNoRowsAndNamesIt) {
  temp_folder folder;
  const auto file = read_cohort<t_sika>(folder.path(), "令和05年度");
  EXPECT_FALSE(file.found);
  EXPECT_TRUE(file.rows.empty());
  ASSERT_EQ(file.messages.size(), 1u);
  EXPECT_NE(file.messages[0].find("歯科05.CSV"), std::string::npos);
  EXPECT_NE(file.messages[0].find("令和05年度"), std::string::npos);
}

TEST(Reader, ShortFileAndLongRosterAreReadAsFarAsTheyGo) {
  temp_folder folder;
  std::vector<std::string> roster(552, cp932("1,在学,,,,1-1,a,男,2011/05/01"));
  folder.write("class/入学21.CSV", crlf(roster));
  folder.write("身体21.CSV", crlf({measurement_line("1", "150.0")}));
  const auto file = read_cohort<t_sokutei>(folder.path(), "平成21年度");
  EXPECT_TRUE(file.found);
  ASSERT_EQ(file.rows.size(), 1u);
  ASSERT_EQ(file.messages.size(), 2u);
  EXPECT_NE(file.messages[0].find("552"), std::string::npos);
  EXPECT_NE(file.messages[1].find("身体21.CSV"), std::string::npos);
  EXPECT_NE(file.messages[1].find("550"), std::string::npos);
}

}  // namespace
}  // namespace cohort
