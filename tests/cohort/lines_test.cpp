#include "cohort/text/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cohort/store/files.h"
#include "cohort/text/codec.h"

namespace cohort {
namespace {

using namespace std::string_literals;

TEST(SplitLines, EveryLineEndAndTheNulByte) {
  struct line_case {
    std::string text;
    std::vector<std::string> lines;
  };
  const line_case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"last line without end", {"last line without end"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},  // LF then a lone CR: two line ends
      {"A\r\rB", {"A", "", "B"}},
      {"A\r\r\nB\r", {"A", "", "B"}},
      {"\r\n", {""}},
      {"\n\n\n", {"", "", ""}},
      {"", {}},
      {"A\r\nB\0C\r\nD"s, {"A", "B"}},
      {"A\r\n\0"s, {"A"}},
      {"\0A\r\n"s, {}},
      // A Shift-JIS line: no trail byte is ever CR or LF.
      {cp932("平成21年度\r\n－±＋"), {cp932("平成21年度"), cp932("－±＋")}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (char ch : c.text) shown += ch == '\r' ? "<CR>" : ch == '\n' ? "<LF>" : ch == '\0' ? "<NUL>" : std::string(1, ch);
    EXPECT_EQ(split_lines(c.text), c.lines) << shown;
  }
}

struct class_list_case {
  const char* why;
  std::string line;
  class_list_entry expected;
};

void expect_entry(const class_list_entry& got, const class_list_entry& want, const char* why) {
  EXPECT_EQ(got.student_id, want.student_id) << why;
  EXPECT_EQ(got.name, want.name) << why;
  EXPECT_EQ(got.kana, want.kana) << why;
  EXPECT_EQ(got.sex, want.sex) << why;
  EXPECT_EQ(got.birth_date, want.birth_date) << why;
  EXPECT_EQ(got.class_y4, want.class_y4) << why;
  EXPECT_EQ(got.class_y3, want.class_y3) << why;
  EXPECT_EQ(got.class_y2, want.class_y2) << why;
  EXPECT_EQ(got.class_y1, want.class_y1) << why;
}

TEST(ClassListLine, CutIntoNineFieldsWithAThreeByteFirstYearClass) {
  const std::string name = cp932("山田太郎"), kana = cp932("やまだたろう"), male = cp932("男");
  const std::string front = "1001," + name + "," + kana + "," + male + ",H9.4.2,4-2,3-1,2-3,";
  const std::string n63(63, 'N'), n78(78, 'N');
  const class_list_case cases[] = {
      {"nine fields", front + "1-1", {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", "1-1"}},
      {"short class without padding", front + "1A", {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", "1A"}},
      {"long class cut", front + "1-10", {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", "1-1"}},
      {"two-byte class without the padding space", front + cp932("１"),
       {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", cp932("１")}},
      {"a space of the class itself inside it is kept", front + "1 A", {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", "1 A"}},
      {"anything after the class is ignored", front + "1-1,extra",
       {"1001", name, kana, male, "H9.4.2", "4-2", "3-1", "2-3", "1-1"}},
      {"empty class fields", "7,,,,,,,,", {"7", "", "", "", "", "", "", "", ""}},
      {"empty line", "", {"", "", "", "", "", "", "", "", ""}},
      // 81 bytes: the 81st byte (the 1 of 1-1) is lost with the padding.
      {"cut at 80 bytes", "1," + n63 + ",k,s,b,4,3,2,1-1", {"1", n63, "k", "s", "b", "4", "3", "2", "1-"}},
      // The second comma lies beyond byte 80: the name and everything after it
      // are empty and the first-year class comes from the uncut rest.
      {"comma beyond the cut", "1," + n78 + "XY,k,s,b,4,3,2,1-1", {"1", "", "", "", "", "", "", "", "NNN"}},
      {"missing commas", "1001,Name", {"1001", "", "", "", "", "", "", "", "Nam"}},
      {"no comma at all", "1A", {"", "", "", "", "", "", "", "", "1A"}},
  };
  for (const auto& c : cases) expect_entry(cut_class_list_line(c.line), c.expected, c.why);
}

TEST(RosterLine, FieldEightIsDroppedAndTheRestIsTheBirthDate) {
  struct roster_case {
    const char* why;
    std::string line;
    roster_row expected;
  };
  const std::string front = "1001," + cp932("在学") + ",4-1,3-2,2-1,1-3," + cp932("山田花子") + ",";
  const std::string kana = cp932("やまだはなこ"), female = cp932("女");
  const roster_case cases[] = {
      {"ten fields", front + kana + "," + female + ",H9.5.6",
       {"1001", cp932("在学"), "4-1", "3-2", "2-1", "1-3", cp932("山田花子"), female, "H9.5.6"}},
      {"eleven fields", front + kana + "," + female + ",H9.5.6,extra",
       {"1001", cp932("在学"), "4-1", "3-2", "2-1", "1-3", cp932("山田花子"), female, "H9.5.6,extra"}},
      {"nine fields", front + kana + "," + female,
       {"1001", cp932("在学"), "4-1", "3-2", "2-1", "1-3", cp932("山田花子"), "", female}},
      {"empty line", "", {"", "", "", "", "", "", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_roster_line(c.line), c.expected) << c.why;
}

// Empty fields count, at either end and between, with either separator.
TEST(SplitFields, EverySeparatorEndsAField) {
  using fields = std::vector<std::string>;
  EXPECT_EQ(split_fields(""), fields{""});
  EXPECT_EQ(split_fields("a,,b"), (fields{"a", "", "b"}));
  EXPECT_EQ(split_fields(",a,"), (fields{"", "a", ""}));
  EXPECT_EQ(split_fields("a\tb,c", '\t'), (fields{"a", "b,c"}));
}

TEST(FieldCutter, ACutWithoutACommaLeavesTheRest) {
  field_cutter cutter("a,b");
  EXPECT_EQ(cutter.cut(), "a");
  EXPECT_EQ(cutter.cut(), "");
  EXPECT_EQ(cutter.rest(), "b");
  EXPECT_EQ(cutter.cut_or_rest(), "b");
  EXPECT_EQ(cutter.rest(), "b");
}

}  // namespace
}  // namespace cohort
