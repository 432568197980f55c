#include "cohort/session/student_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

TEST(StudentSearch, KeysFoldKanaWidthCaseAndSpaces) {
  struct row {
    const char* typed;
    const char* key;
  };
  const row rows[] = {
      {"アオキ　シュン", "あおきしゅん"},  // katakana and a wide space
      {"ｱｵｷ ｼｭﾝ", "あおきしゅん"},        // half-width katakana and a narrow space
      {"ｶﾞｯｺｳ", "がっこう"},              // a half-width voicing mark joins its kana
      {"ﾊﾟﾋﾟﾌﾟ", "ぱぴぷ"},               // and a semi-voicing mark
      {"ｳﾞｧ", "ゔぁ"},                    // ウ takes a voicing mark too
      {"ｱﾞﾟ", "あ"},                      // marks that join nothing are dropped
      {"ﾞｶ", "か"},                       // also at the start
      {"ヴェーダ", "ゔぇーだ"},           // ー stays, ヴ is ゔ
      {"ヵヶ", "ゕゖ"},                   // the edge of the katakana range
      {"０７０１２", "07012"},            // full-width digits
      {"ＡｂＣ", "abc"},                  // full-width letters, any case
      {"Ab c", "abc"},
      {"青木　駿", "青木駿"},             // kanji stay as they are
      {"　 ", ""},
      {"", ""},
  };
  for (const row& r : rows) EXPECT_EQ(search_key(r.typed), r.key) << r.typed;
}

// Two classes of cohort 07 and one of another cohort; 07099 is in a class
// list but not on the roster, 07003 on the roster only.
class StudentFinder : public ::testing::Test {
 protected:
  static std::vector<std::string> cp932_lines(std::initializer_list<const char*> lines) {
    std::vector<std::string> out;
    for (const char* line : lines) out.push_back(cp932(line));
    return out;
  }

  student_finder finder{
      {{cp932("2-1"),
        cp932_lines({"07001,青木　駿,あおき　しゅん,男,2009/04/05,,,2-1,1-2", "", "07002,秋山　悠真,,男,2010/03/12,,,2-1,1-1",
                     "07099,迷子　太郎,まいご　たろう,男,2010/01/01,,,2-1,1-1"})},
       {cp932("2-2"), cp932_lines({"07004,安藤　ＡＫＩ,あんどう　あき,女,2009/05/05,,,2-2,1-3",
                                   "07012,伊藤　愛,いとう　あい,女,2009/06/06,,,2-2,1-4"})},
       {cp932("1-1"), cp932_lines({"08002,秋山　千尋,あきやま　ちひろ,女,2011/03/14,,,,1-1"})}},
      cp932_lines({"07001,在学,,,2-1,1-2,青木　駿,あおき　しゅん,男,2009/04/05",
                   "07002,在学,,,2-1,1-1,秋山　悠真,あきやま　ゆうま,男,2010/03/12",
                   "07003,在学,,,2-3,1-1,上田　陸,うえだ　りく,男,2009/08/08",
                   "07004,在学,,,2-2,1-3,安藤　ＡＫＩ,あんどう　あき,女,2009/05/05",
                   "07012,転入,,,2-2,1-4,伊藤　愛,いとう　あい,女,2009/06/06"})};

  std::vector<std::string> ids(const char* typed) const {
    std::vector<std::string> out;
    for (const found_student& s : finder.find(typed)) out.push_back(s.student_id);
    return out;
  }
};

TEST_F(StudentFinder, FindsStudentsOfTheCohortByIdNameOrReading) {
  struct row {
    const char* typed;
    std::vector<std::string> ids;
  };
  const row rows[] = {
      {"07012", {"07012"}},
      {"０７００１", {"07001"}},                  // full-width ID
      {"0700", {"07001", "07002", "07004"}},      // part of an ID, class-list order
      {"アキヤマ", {"07002"}},                    // reading from the roster only; 08002 is another cohort's
      {"ｱｵｷｼｭﾝ", {"07001"}},                      // half-width katakana, spaces ignored
      {"あおき しゅん", {"07001"}},
      {"秋山", {"07002"}},                        // part of a name
      {"木　駿", {"07001"}},
      {"aki", {"07004"}},                         // half-width letters find full-width ones
      {"うえだ", {}},                             // on the roster, in no class list
      {"まいご", {}},                             // in a class list, not on the roster
      {"ちひろ", {}},
      {"　", {}},                                 // nothing typed finds no one
      {"", {}},
  };
  for (const row& r : rows) EXPECT_EQ(ids(r.typed), r.ids) << r.typed;
}

TEST_F(StudentFinder, AnExactIdComesBeforeIdsThatContainIt) {
  const student_finder wide{{{"3-1", {"1,A,,,,,,,", "21,B,,,,,,,", "12,C,,,,,,,", "2,D,,,,,,,"}}},
                            {"1,,,,,,A,a", "21,,,,,,B,b", "12,,,,,,C,c", "2,,,,,,D,d"}};
  std::vector<std::string> found;
  for (const found_student& s : wide.find("2")) found.push_back(s.student_id);
  EXPECT_EQ(found, (std::vector<std::string>{"2", "21", "12"}));
}

TEST_F(StudentFinder, AResultIsTheClassListLineAndItsPosition) {
  const auto found = finder.find("07002");
  ASSERT_EQ(found.size(), 1u);
  // The empty line above still counts: the student picker shows it.
  EXPECT_EQ(found[0], (found_student{cp932("2-1"), 3, "07002", cp932("秋山　悠真"),
                                     cp932("07002,秋山　悠真,,男,2010/03/12,,,2-1,1-1")}));
}

TEST(StudentSearchFiles, ClassListsOfTheNamedClassesThatCanBeRead) {
  testing::temp_folder folder;
  folder.write("class/2-1.CSV", "07001,A\r\n07002,B\r\n");
  folder.write("class/2組.CSV", "07003,C\r\n");
  folder.write("escaped.CSV", "07009,X\r\n");
  const auto lists = read_class_lists(folder.path(), {"2-1", cp932("2組"), "missing", "../escaped", "..\\escaped"});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].class_name, "2-1");
  EXPECT_EQ(lists[0].lines, (std::vector<std::string>{"07001,A", "07002,B"}));
  EXPECT_EQ(lists[1].class_name, cp932("2組"));
  EXPECT_EQ(lists[1].lines, (std::vector<std::string>{"07003,C"}));
}

// The student picker's captions: class, line number and name; an empty
// (or blank) line shows empty, and still counts.
TEST(StudentCaptions, ClassNumberAndName) {
  const std::vector<std::string> lines = {cp932("07001,青木　駿,あおき　しゅん,男"), "", "  ", "07004", cp932("07005,秋山　蓮,")};
  EXPECT_EQ(student_captions("2-1", lines),
            (std::vector<std::string>{cp932("2-1  1番  青木　駿"), "", "", cp932("2-1  4番  "), cp932("2-1  5番  秋山　蓮")}));
}

// The classes a cohort is offered: those whose lists hold one of its IDs,
// year by year in number order; every class when none does.
TEST(StudentSearchFiles, TheClassesOfACohortAreThoseWhoseListsHoldItsStudents) {
  const std::vector<std::string> classes = {"3-1", "2-10", "1-1", "2-2", cp932("組外"), "2-1"};
  const std::vector<class_list> lists = {{"3-1", {"9001,X"}},          {"2-10", {"7003,C", "9002,Y"}},
                                         {"1-1", {"8001,Z"}},          {"2-2", {"", "7002,B"}},
                                         {cp932("組外"), {"7004,D"}}, {"2-1", {"70011,E"}}};
  const std::vector<std::string> roster = {"7002,在学", "7003,在学", "7004,退学", ",在学"};
  EXPECT_EQ(classes_of_cohort(classes, lists, roster), (std::vector<std::string>{"2-2", "2-10", cp932("組外")}));
  // An ID is matched whole: 70011 is not 7001.
  EXPECT_EQ(classes_of_cohort(classes, lists, {"7001,在学"}), classes);
  EXPECT_EQ(classes_of_cohort(classes, {}, roster), classes);
}

}  // namespace
}  // namespace cohort
