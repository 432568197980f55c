#include "cohort/text/text.h"

#include <gtest/gtest.h>

namespace cohort {
namespace {

struct cut_case {
  const char* routine;
  std::string text;
  long from, count;
  const char* expected;  // nullptr: out keeps its value
};

TEST(TextRoutines, CutOnlyWhenTheStrictLengthTestHolds) {
  const cut_case cases[] = {
      {"left", "ABC", 0, 2, "AB"},
      {"left", "ABC", 0, 3, nullptr},
      {"left", "ABC", 0, 4, nullptr},
      {"left", "ABC", 0, 0, ""},
      {"mid", "\x95\xbd\x90\xac" "21\x94\x4e\x93\x78", 5, 2, "21"},
      {"mid", "ABCDE", 4, 2, "DE"},
      {"mid", "ABCDE", 5, 2, nullptr},
      {"mid", "ABCDE", 1, 5, nullptr},
      {"mid", "ABC", 1, 2, "AB"},
      {"right", "12345", 0, 1, "5"},
      {"right", "5", 0, 1, nullptr},
      {"right", "", 0, 1, nullptr},
  };
  for (const auto& c : cases) {
    std::string out = "kept";
    const std::string routine = c.routine;
    if (routine == "left") left_part(c.text, c.count, out);
    if (routine == "mid") mid_part(c.text, c.from, c.count, out);
    if (routine == "right") right_part(c.text, c.count, out);
    EXPECT_EQ(out, c.expected ? c.expected : "kept") << routine << "(" << c.text << ", " << c.from << ", " << c.count << ")";
  }
}

// Only A..Z change: the signs beside them ('@' '[' '`' '{') differ from each
// other by the same bit, and UTF-8's own bytes are never ASCII.
TEST(AsciiCase, OnlyCapitalLettersFold) {
  EXPECT_EQ(ascii_lowered("AZaz@[`{09.CSV"), "azaz@[`{09.csv");
  EXPECT_EQ(ascii_lowered("身体07.CSV"), "身体07.csv");
  EXPECT_EQ(ascii_lower(U'Q'), U'q');
  EXPECT_EQ(ascii_lower(U'Ｑ'), U'Ｑ');  // full-width stays

  const struct {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"Class.TXT", "class.txt", true}, {"PC-01", "pc-01", true}, {"", "", true},
      {"Class.TXT", "Class.TX", false}, {"@", "`", false},         {"[", "{", false},
      {"入学07.CSV", "入学07.csv", true}, {"入学07", "入学08", false},
  };
  for (const auto& c : cases) EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace cohort
