#include "cohort/text/codec.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "cohort/platform/codec.h"

namespace cohort {

namespace {

// Characters without a CP932 code of their own that Windows writes as their
// CP932 twin: the UTF-8 of each, and of its twin.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> look_alikes = {{
    {"\u00A2", "\uFFE0"},  // ¢ -> ￠ (81 91)
    {"\u00A3", "\uFFE1"},  // £ -> ￡ (81 92)
    {"\u00A5", "\\"},      // ¥ -> 5C
    {"\u00AC", "\uFFE2"},  // ¬ -> ￢ (81 CA)
    {"\u2014", "\u2015"},  // EM DASH -> HORIZONTAL BAR (81 5C)
    {"\u2016", "\u2225"},  // ‖ -> ∥ (81 61)
    {"\u203E", "~"},       // OVERLINE -> 7E
    {"\u2212", "\uFF0D"},  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (81 7C)
    {"\u301C", "\uFF5E"},  // WAVE DASH -> FULLWIDTH TILDE (81 60)
}};

// UTF-8 is self-synchronizing: a whole character's bytes never match inside
// another character.
std::string with_twins(std::string_view utf8) {
  std::string result(utf8);
  for (const auto& [character, twin] : look_alikes) {
    for (auto at = result.find(character); at != std::string::npos; at = result.find(character, at + twin.size()))
      result.replace(at, character.size(), twin);
  }
  return result;
}

// The bytes below 0x80 are the same characters in CP932 and UTF-8; most
// fields (numbers, dates, codes, empty ones) are nothing else.
bool is_ascii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> to_cp932(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  return platform::encode_cp932(with_twins(utf8));
}

std::optional<std::string> from_cp932(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  return platform::decode_cp932(bytes);
}

std::string from_cp932_lossy(std::string_view bytes) {
  if (auto whole = from_cp932(bytes)) return std::move(*whole);
  std::string result;
  while (!bytes.empty()) {
    const bool pair = is_cp932_lead_byte(static_cast<unsigned char>(bytes[0])) && bytes.size() > 1;
    const auto character = from_cp932(bytes.substr(0, pair ? 2 : 1));
    result += character ? *character : "\xEF\xBF\xBD";
    bytes.remove_prefix(character ? (pair ? 2 : 1) : 1);
  }
  return result;
}

std::string cp932(std::string_view utf8) {
  auto bytes = to_cp932(utf8);
  if (!bytes) throw std::logic_error("a built-in text has no CP932 form");
  return *bytes;
}

}  // namespace cohort
