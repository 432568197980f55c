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

}  // namespace cohort
