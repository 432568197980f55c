// Byte-counting text cuts. Every text here is a CP932 byte string; positions
// start at 1. A cut happens only when its strict length test holds; otherwise
// `out` keeps whatever it held, which callers rely on.
#pragma once

#include <string>
#include <string_view>

namespace cohort {

// out := the first `count` bytes of text, when count < length(text).
void left_part(std::string_view text, long count, std::string& out);

// out := the `count` bytes starting at byte `from`, when count < length(text)
// and length(text) + 1 >= from + count.
void mid_part(std::string_view text, long from, long count, std::string& out);

// out := the last `count` bytes of text, when count < length(text).
void right_part(std::string_view text, long count, std::string& out);

// ASCII letter case, for names and keys in ASCII or UTF-8 (whose other bytes
// are never ASCII; a CP932 trail byte may be, so CP932 texts stay out).
// A capital A..Z in lower case, any other character as it is.
template <class Char>
constexpr Char ascii_lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}
std::string ascii_lowered(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace cohort
