#include "cohort/codec.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cohort {
namespace {

TEST(Codec, WindowsMappingBothWays) {
  struct pair_case {
    const char* utf8;
    const char* bytes;
  };
  const pair_case cases[] = {
      {"\xEF\xBC\x8D", "\x81\x7C"},  // U+FF0D, the urine "－"; not U+2212
      {"±", "\x81\x7D"},
      {"＋", "\x81\x7B"},
      {"／", "\x81\x5E"},
      {"Ｃ", "\x82\x62"},
      {"○", "\x81\x9B"},
      {"△", "\x81\xA2"},
      {"×", "\x81\x7E"},
      {"\xEF\xBD\x9E", "\x81\x60"},  // U+FF5E, the wave dash of Windows
      {"平成21年度", "\x95\xBD\x90\xAC" "21\x94\x4E\x93\x78"},
      {"ｱｲ", "\xB1\xB2"},  // half-width katakana: one byte each
      {"ソ", "\x83\x5C"},    // trail byte 5C is not a backslash
      {"①", "\x87\x40"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_cp932(c.utf8), std::optional<std::string>(c.bytes)) << c.utf8;
    EXPECT_EQ(from_cp932(c.bytes), std::optional<std::string>(c.utf8)) << c.utf8;
  }
  EXPECT_EQ(cp932("－"), "\x81\x7C");
}

TEST(Codec, TextWithoutACp932FormIsReportedNotReplaced) {
  for (const char* utf8 : {"€", "한", "A😀B", "\xC3", "\xFF"}) {
    EXPECT_EQ(to_cp932(utf8), std::nullopt) << utf8;
    EXPECT_THROW(cp932(utf8), std::logic_error) << utf8;
  }
}

TEST(Codec, InvalidBytesAreReportedAndShownOneReplacementEach) {
  for (const char* bytes : {"\x81", "A\x81\x20", "\xFF", "\xA0", "\x80", "\x82\xFD"})
    EXPECT_EQ(from_cp932(bytes), std::nullopt) << bytes;
  EXPECT_EQ(from_cp932_lossy("A\x81\x20" "B\xFF"), "A\uFFFD B\uFFFD");
  EXPECT_EQ(from_cp932_lossy("\x95\xBD\x81"), "平\uFFFD");  // a character cut in half at the end
  EXPECT_EQ(from_cp932_lossy("\x95\xBD\x90\xAC"), "平成");
}

TEST(Codec, LongTextsConvertWhole) {
  // Half-width katakana triple in UTF-8: the output outgrows any first guess.
  std::string bytes(100000, '\xB1');
  const auto utf8 = from_cp932(bytes);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->size(), 300000u);
  EXPECT_EQ(to_cp932(*utf8), bytes);
}

}  // namespace
}  // namespace cohort
