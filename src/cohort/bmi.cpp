#include "cohort/bmi.h"

#include <limits>

#include "cohort/text.h"

namespace cohort {

std::string remove_dots(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != '.') result += c;
  return result;
}

namespace {

// The integer a text begins with: spaces, one sign, digits; 0 without digits.
// Saturates at the 32-bit limits instead of overflowing.
std::int32_t leading_integer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit + 1;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > limit ? limit : value);
}

// All but the last byte, ".", the last byte; a part the helpers cannot give
// stays empty.
std::string with_dot_before_last(std::string_view text, long head_length) {
  std::string head, tail;
  left_part(text, head_length, head);
  right_part(text, 1, tail);
  return head + "." + tail;
}

}  // namespace

normalized_value normalize_value(std::string_view typed) {
  const bool has_dot = typed.find('.') != std::string_view::npos;
  const std::string digits = remove_dots(typed);
  const std::int32_t n = leading_integer(digits);
  if (!has_dot) {
    const std::int64_t tenths = static_cast<std::int64_t>(n) * 10;
    const std::int64_t clamped = tenths > std::numeric_limits<std::int32_t>::max()   ? std::numeric_limits<std::int32_t>::max()
                                 : tenths < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                                                     : tenths;
    return {digits + ".0", static_cast<std::int32_t>(clamped)};
  }
  return {with_dot_before_last(digits, static_cast<long>(typed.size()) - 2), n};
}

std::optional<std::string> bmi_text(std::int32_t height_tenths, std::int32_t weight_tenths) {
  if (height_tenths == 0) return std::nullopt;
  const std::int64_t height = height_tenths;
  const std::int64_t bmi = static_cast<std::int64_t>(weight_tenths) * 100000 / (height * height);
  const std::string r = std::to_string(bmi);
  if (r.size() <= 2) return r + ".0";
  return with_dot_before_last(r, static_cast<long>(r.size()) - 1);
}

}  // namespace cohort
