#include "cohort/session/class_round.h"

#include <gtest/gtest.h>

#include "cohort/text/codec.h"
#include "cohort/text/messages.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::temp_folder;

general_beside row_of(std::initializer_list<std::pair<const char*, const char*>> values) {
  general_beside row;
  for (const auto& [name, value] : values) row.field[beside_index<general_beside>(name)] = cp932(value);
  return row;
}

// Class 2-1 of cohort 07: a blank line, then a student of another cohort
// between two of this one; a row beside of school year 2 and one of year 1.
struct round_folder {
  temp_folder folder;
  round_folder() {
    folder.write("class/入学07.CSV", crlf({cp932("0701,在学,,,2-1,1-1,山田太郎,やまだ,男,2011/05/01"),
                                           cp932("0702,在学,,,2-1,1-1,佐藤花子,さとう,女,2011/06/01")}));
    folder.write("class/2-1.CSV", crlf({cp932("0701,山田太郎,やまだ,男,2011/05/01,,,2-1,1-1"), "",
                                        cp932("0801,転入生,てんにゅう,男,2010/05/01,,,2-1,"),
                                        cp932("0702,佐藤花子,さとう,女,2011/06/01,,,2-1,1-1")}));
    folder.write("追記07.CSV", crlf({cp932("一般,0702,2,心雑音,2026/05/01,,,,,,,,,眼鏡"), cp932("一般,0701,1,昨年の所見")}));
  }
};

TEST(ClassRound, TheClassListsStudentsOfTheCohortWithTheirRowsOfTheClasssYear) {
  const round_folder school;
  const class_round round = read_class_round(school.folder.path(), cp932("令和07年度"), "2-1");
  EXPECT_EQ(round.nendo, "07");
  EXPECT_EQ(round.school_year, 2);
  ASSERT_EQ(round.students.size(), 2u);
  EXPECT_EQ(round.students[0].id, "0701");
  EXPECT_EQ(round.students[0].number, 1);
  EXPECT_EQ(round.students[0].beside, general_beside{});  // its row of year 1 is not this year's
  EXPECT_EQ(round.students[1].id, "0702");
  EXPECT_EQ(round.students[1].number, 4);  // the class list's line: the picker's number
  EXPECT_EQ(round.students[1].name, cp932("佐藤花子"));
  EXPECT_EQ(round.students[1].beside, row_of({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/05/01"}, {"eyewear", "眼鏡"}}));
  ASSERT_EQ(round.shown.size(), 1u);
  EXPECT_EQ(round.shown[0], "このクラスの1人は、この入学年度の名簿にいないため表示しません");
}

TEST(ClassRound, AClassThatCannotBeShownSaysWhy) {
  const round_folder school;
  struct refusal_case {
    const char* cohort;
    const char* class_name;
    std::string message;
  };
  const refusal_case cases[] = {
      {"令和07年度", "A組", text::class_without_school_year},
      {"令和07年度", "2-../../x", text::class_outside_folder},
      {"令和09年度", "2-1", text::no_roster},
  };
  for (const auto& [cohort, class_name, message] : cases) {
    const class_round round = read_class_round(school.folder.path(), cp932(cohort), class_name);
    EXPECT_TRUE(round.students.empty()) << class_name;
    EXPECT_EQ(round.shown, messages{message}) << class_name;
  }
  // A class of another cohort: none of its students is in the roster.
  school.folder.write("class/入学08.CSV", crlf({cp932("0899,在学,,,,1-1,誰か,だれ,男,2012/05/01")}));
  const class_round nobody = read_class_round(school.folder.path(), cp932("令和08年度"), "2-1");
  EXPECT_EQ(nobody.shown, messages{"このクラスの生徒は、この入学年度の名簿にいません！"});
  EXPECT_TRUE(nobody.students.empty());
}

// Only the rows typed differently are written; a finding without its date
// is of the round's day, a date typed stays; the rest of a row (eyewear,
// the second urine test) stays as the file holds it.
TEST(ClassRound, OnlyChangedRowsAreWrittenAndFindingsTakeTheRoundsDate) {
  const round_folder school;
  const class_round round = read_class_round(school.folder.path(), cp932("令和07年度"), "2-1");
  std::vector<general_beside> typed = {round.students[0].beside, round.students[1].beside};
  EXPECT_TRUE(round_changes(round, typed, "2026/05/20").empty());

  typed[0] = row_of({{"doctor_findings", "異常なし"}, {"tb_life", "D"}, {"tb_medical", "3"}});
  typed[1].field[beside_index<general_beside>("aftercare")] = cp932("受診勧告");
  const auto changes = round_changes(round, typed, "2026/05/20");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].id, "0701");
  EXPECT_EQ(changes[0].school_year, 2);
  EXPECT_EQ(changes[0].read, round.students[0].beside);
  EXPECT_EQ(changes[0].typed,
            row_of({{"doctor_findings", "異常なし"}, {"tb_life", "D"}, {"tb_medical", "3"}, {"doctor_date", "2026/05/20"}}));
  EXPECT_EQ(changes[1].typed, row_of({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/05/01"},
                                      {"aftercare", "受診勧告"}, {"eyewear", "眼鏡"}}));

  // Saved, they are what the table shows and what the class shows next
  // time; the other rows stay.
  class_round shown = round;
  ASSERT_EQ(save_round(school.folder.path(), shown, typed, "2026/05/20", {2026, 5, 20, 10, 0, 0}), std::nullopt);
  EXPECT_EQ(typed[0], changes[0].typed);
  EXPECT_EQ(shown.students[1].beside, changes[1].typed);
  const class_round again = read_class_round(school.folder.path(), cp932("令和07年度"), "2-1");
  EXPECT_EQ(again.students[0].beside, changes[0].typed);
  EXPECT_EQ(again.students[1].beside, changes[1].typed);
  EXPECT_NE(school.folder.read("追記07.CSV").find(cp932("一般,0701,1,昨年の所見")), std::string::npos);
}

TEST(ClassRound, ACommaIsRefusedNamingTheStudentAndTheField) {
  const round_folder school;
  const class_round round = read_class_round(school.folder.path(), cp932("令和07年度"), "2-1");
  std::vector<general_beside> typed = {round.students[0].beside, round.students[1].beside};
  EXPECT_EQ(round_refusal(round, typed), std::nullopt);
  typed[1].field[beside_index<general_beside>("remarks")] = "a,b";
  EXPECT_EQ(round_refusal(round, typed), "佐藤花子さんの" + text::field_not_recordable("備考"));
}

}  // namespace
}  // namespace cohort
