#include "cohort/platform/codec.h"
#include "cohort/text/codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// Bytes below 0x80 are taken as they are, without the system's converter:
// it must read each of them as that same character, both ways.
TEST(Codec, AsciiIsTheSameCharacterAsTheSystemReadsIt) {
  for (int code = 0x00; code < 0x80; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(platform::decode_cp932(byte), std::optional<std::string>(byte)) << code;
    EXPECT_EQ(platform::encode_cp932(byte), std::optional<std::string>(byte)) << code;
    EXPECT_EQ(from_cp932(byte), std::optional<std::string>(byte)) << code;
    EXPECT_EQ(to_cp932(byte), std::optional<std::string>(byte)) << code;
  }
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

// The system's own CP932 (glibc on Linux, the code page on Windows) checked
// over every one- and two-byte sequence against one table, the one glibc
// decodes: so both systems read and write the same bytes.
using cp932_table = std::map<std::string, char32_t>;  // bytes -> character

cp932_table reference_table() {
  std::ifstream in(NORVANE_FIXTURES "/cp932.txt");
  cp932_table table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string hex_bytes, hex_character;
    fields >> hex_bytes >> hex_character;
    std::string bytes;
    for (std::size_t i = 0; i < hex_bytes.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex_bytes.substr(i, 2), nullptr, 16));
    table[bytes] = static_cast<char32_t>(std::stoul(hex_character, nullptr, 16));
  }
  return table;
}

std::string utf8_of(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

std::string hex(std::string_view bytes) {
  std::string text;
  char digits[3];
  for (const char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
    text += digits;
  }
  return text;
}

// Rows whose characters all have a second code elsewhere: NEC row 13 (87),
// the NEC-selected IBM extensions (ED, EE) and the IBM extensions (FA-FC).
// Which of the two codes such a character is written with is each system's
// choice; everywhere else a character goes back to the bytes it came from.
bool in_duplicate_rows(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  return bytes.size() == 2 && (lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC));
}

// Reports at most a screenful of mismatches.
void expect_none(const std::vector<std::string>& mismatches) {
  std::string shown;
  for (std::size_t i = 0; i < mismatches.size() && i < 20; ++i) shown += mismatches[i] + "\n";
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, first:\n" << shown;
}

TEST(CodecTable, EveryOneAndTwoByteSequenceDecodesAsTheTableSays) {
  const cp932_table table = reference_table();
  ASSERT_GT(table.size(), 9000u);
  std::vector<std::string> sequences;
  for (int first = 0; first < 256; ++first) {
    sequences.emplace_back(1, static_cast<char>(first));
    if (!is_cp932_lead_byte(static_cast<unsigned char>(first))) continue;
    for (int second = 0; second < 256; ++second) sequences.push_back({static_cast<char>(first), static_cast<char>(second)});
  }
  std::vector<std::string> mismatches;
  for (const std::string& bytes : sequences) {
    const auto found = table.find(bytes);
    const auto expected = found == table.end() ? std::nullopt : std::optional<std::string>(utf8_of(found->second));
    if (from_cp932(bytes) != expected) mismatches.push_back(hex(bytes));
  }
  expect_none(mismatches);
}

TEST(CodecTable, EveryCharacterEncodesBackToItsBytesOrInDuplicateRowsToItsTwin) {
  const cp932_table table = reference_table();
  std::vector<std::string> mismatches;
  for (const auto& [bytes, character] : table) {
    const auto encoded = to_cp932(utf8_of(character));
    const bool same_character = encoded && table.contains(*encoded) && table.at(*encoded) == character;
    if (in_duplicate_rows(bytes) ? !same_character : encoded != bytes)
      mismatches.push_back(hex(bytes) + " -> " + (encoded ? hex(*encoded) : "nothing"));
  }
  expect_none(mismatches);
}

TEST(CodecTable, OtherCharactersAreRefusedSaveTheLookAlikes) {
  const std::map<char32_t, std::string> look_alikes = {
      {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00A5, "\x5C"}, {0x00AC, "\x81\xCA"}, {0x2014, "\x81\x5C"},
      {0x2016, "\x81\x61"}, {0x203E, "\x7E"},     {0x2212, "\x81\x7C"}, {0x301C, "\x81\x60"}};
  std::set<char32_t> in_table;
  for (const auto& entry : reference_table()) in_table.insert(entry.second);
  std::vector<std::string> mismatches;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || in_table.contains(c)) continue;
    const auto look_alike = look_alikes.find(c);
    const auto expected = look_alike == look_alikes.end() ? std::nullopt : std::optional(look_alike->second);
    if (to_cp932(utf8_of(c)) == expected) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    mismatches.push_back(code);
  }
  expect_none(mismatches);
}

}  // namespace
}  // namespace cohort
