#include "health/measure_checks.h"

#include <gtest/gtest.h>

#include "cohort/text/codec.h"

namespace health {
namespace {

using cohort::field_no;
using cohort::t_sokutei;

// Each measure on its own, for a student aged 7 and one aged 16 (on April 1
// of the checkup's academic year), and for one whose age is not known.
TEST(MeasureChecks, AsksAboutWhatIsNoNumberOrBeyondTheAge) {
  struct check_case {
    const char* birth;
    const char* height;
    const char* weight;
    const char* sitting;
    const char* question;  // "" for none
    const char* field;
  };
  const check_case cases[] = {
      {"2010/05/01", "170.2", "58.0", "90.1", "", ""},
      {"2010/05/01", "", "", "", "", ""},
      {"2010/05/01", "abc", "58.0", "", "身長「abc」は数値として読めません。このまま記入しますか？", "height"},
      {"2010/05/01", "170.2", "5o.2", "", "体重「5o.2」は数値として読めません。このまま記入しますか？", "weight"},
      {"2010/05/01", "1702", "58.0", "",
       "身長「1702」cmは、15歳のふつうの範囲（130～200cm）を外れています。このまま記入しますか？", "height"},
      {"2010/05/01", "170.2", "5.8", "9.01",
       "体重「5.8」kgは、15歳のふつうの範囲（28～150kg）を外れています。\n"
       "座高「9.01」cmは、15歳のふつうの範囲（68～105cm）を外れています。このまま記入しますか？",
       "weight"},
      // Ranges are inclusive; a 7-year-old's 150 cm is beyond.
      {"2018/05/01", "145", "60", "80", "", ""},
      {"2018/05/01", "150", "20", "", "身長「150」cmは、7歳のふつうの範囲（95～145cm）を外れています。このまま記入しますか？",
       "height"},
      // Age unknown: the widest ranges.
      {"", "199", "11", "", "", ""},
      {"", "201", "11", "", "身長「201」cmは、ふつうの範囲（90～200cm）を外れています。このまま記入しますか？", "height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.birth) + " " + c.height + " " + c.weight + " " + c.sitting);
    t_sokutei record{t_sokutei::defaults()};
    record.field[field_no<t_sokutei>("check_date")] = "2026/04/20";
    record.field[field_no<t_sokutei>("height")] = c.height;
    record.field[field_no<t_sokutei>("weight")] = c.weight;
    record.field[field_no<t_sokutei>("sitting_height")] = c.sitting;
    const auto asked = question_before_recording(record, c.birth);
    if (!*c.question) {
      EXPECT_FALSE(asked) << asked->text;
      continue;
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, c.question);
    EXPECT_EQ(asked->field, cohort::field_index<t_sokutei>(c.field));
  }
}

// The age is the one on April 1 of the academic year of the checkup: a
// checkup in March belongs to the year before.
// The hint beside 栄養状態: only beyond ±20 %, and only when the 肥満度 can
// be worked out (age, sex, height and weight all read).
TEST(MeasureChecks, ObesityHintOnlyBeyondTwentyPercent) {
  struct hint_case {
    const char* sex;
    const char* height;
    const char* weight;
    const char* hint_begins;  // nullptr: no hint
  };
  const hint_case cases[] = {
      {"男", "165.0", "90.0", "肥満度 +"}, {"男", "165.0", "38.0", "肥満度 -"}, {"男", "165.0", "56.0", nullptr},
      {"女", "１６５．０", "90.0", nullptr},  // a height that does not read
      {"?", "165.0", "90.0", nullptr},       {"男", "", "90.0", nullptr},
  };
  for (const hint_case& c : cases) {
    t_sokutei record{t_sokutei::defaults()};
    record.field[field_no<t_sokutei>("check_date")] = "2026/04/10";
    record.field[field_no<t_sokutei>("height")] = cohort::cp932(c.height);
    record.field[field_no<t_sokutei>("weight")] = c.weight;
    const auto hint = obesity_hint(record, "2010/05/01", cohort::cp932(c.sex));
    SCOPED_TRACE(std::string(c.sex) + " " + c.height + " " + c.weight);
    ASSERT_EQ(hint.has_value(), c.hint_begins != nullptr);
    if (hint) EXPECT_TRUE(hint->starts_with(c.hint_begins)) << *hint;
  }
  t_sokutei heavy{t_sokutei::defaults()};
  heavy.field[field_no<t_sokutei>("check_date")] = "2026/04/10";
  heavy.field[field_no<t_sokutei>("height")] = "165.0";
  heavy.field[field_no<t_sokutei>("weight")] = "90.0";
  EXPECT_FALSE(obesity_hint(heavy, "", cohort::cp932("男")));  // no age
  EXPECT_TRUE(obesity_hint(heavy, "2010/05/01", cohort::cp932("男"))->ends_with("（高度肥満）"));
}

TEST(MeasureChecks, AgeComesFromTheCheckupsAcademicYear) {
  t_sokutei record{t_sokutei::defaults()};
  record.field[field_no<t_sokutei>("height")] = "131";
  record.field[field_no<t_sokutei>("check_date")] = "2027/03/10";  // academic year 2026: aged 13
  EXPECT_FALSE(question_before_recording(record, "2012/06/01"));
  record.field[field_no<t_sokutei>("check_date")] = "2027/04/10";  // 2027: aged 14, from 130
  EXPECT_FALSE(question_before_recording(record, "2012/06/01"));
  record.field[field_no<t_sokutei>("height")] = "127";
  EXPECT_TRUE(question_before_recording(record, "2012/06/01"));
  record.field[field_no<t_sokutei>("check_date")] = "2027/03/10";
  EXPECT_FALSE(question_before_recording(record, "2012/06/01"));
}

}  // namespace
}  // namespace health
