#include "cohort/text/text.h"

#include <algorithm>

namespace cohort {

namespace {
long length_of(std::string_view text) { return static_cast<long>(text.size()); }
}  // namespace

// A negative count passes the length test but takes nothing.
void left_part(std::string_view text, long count, std::string& out) {
  if (count < length_of(text)) out.assign(text.substr(0, count < 0 ? 0 : count));
}

void mid_part(std::string_view text, long from, long count, std::string& out) {
  const long length = length_of(text);
  // from + count is taken as a true sum: for absurd arguments it does not fit in a long.
  long end = 0;
  const bool past_end = __builtin_add_overflow(from, count, &end) ? from > 0 : end > length + 1;
  if (count < length && !past_end) {
    if (from < 1 || count <= 0) {
      out.clear();
      return;
    }
    out.assign(text.substr(from - 1, count));
  }
}

void right_part(std::string_view text, long count, std::string& out) {
  const long length = length_of(text);
  if (count < length) out.assign(count <= 0 ? std::string_view{} : text.substr(length - count));
}

std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace cohort
