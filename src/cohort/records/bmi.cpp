/*
 * Turns typed heights and weights into numbers, a BMI and a one-decimal form. reads_as_number
 * decides for all of them what counts as a number. The BMI is worked out in integers: thousandths
 * scales both measures, bmi_tenths divides and rounds, and bmi_text writes the result that
 * compute_recorded_bmi stores.
 */
#include "cohort/records/bmi.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cohort {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool reads_as_number(std::string_view text) {
  const auto digits = std::count_if(text.begin(), text.end(), is_digit);
  const auto dots = std::count(text.begin(), text.end(), '.');
  // "5." and ".5" pass, a lone "." does not, as it has no digit.
  return digits > 0 && dots <= 1 && digits + dots == static_cast<std::ptrdiff_t>(text.size());
}

// The value in thousandths, rounded half up at the fourth decimal; nothing
// beyond 99999.999 or for a text that is not a number. Exact, so that a BMI
// on a rounding bound is rounded as its decimal value says.
std::optional<std::int64_t> thousandths(std::string_view text) {
  if (!reads_as_number(text)) return std::nullopt;
  const std::size_t dot = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, dot);
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  // Counted after leading zeros are gone, so "000165" passes. Five digits keep the products in
  // bmi_tenths near 10^16, well inside 64 bits.
  if (whole.size() > 5) return std::nullopt;
  std::int64_t value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  const std::string_view fraction = dot < text.size() ? text.substr(dot + 1) : std::string_view{};
  // Missing decimals count as 0: "16.5" gives 16500.
  for (std::size_t i = 0; i < 3; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  if (fraction.size() > 3 && fraction[3] >= '5') ++value;
  return value;
}

}  // namespace

std::optional<double> measure_value(std::string_view text) {
  if (!reads_as_number(text)) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> bmi_tenths(std::string_view height_cm, std::string_view weight_kg) {
  const auto height = thousandths(height_cm);
  const auto weight = thousandths(weight_kg);
  // A height such as "0.0004" also rounds to 0 here, and would divide by zero below.
  if (!height || !weight || *height == 0) return std::nullopt;
  // kg / m² × 10 with both in thousandths: weight × 10^8 / height².
  const std::int64_t numerator = *weight * 100'000'000;
  const std::int64_t denominator = *height * *height;
  // Adding half the divisor before the division rounds half up. For 170 cm and 54.5 kg the
  // quotient is 188.58, which gives 189.
  return (2 * numerator + denominator) / (2 * denominator);
}

std::optional<std::string> bmi_text(std::string_view height_cm, std::string_view weight_kg) {
  const auto tenths = bmi_tenths(height_cm, weight_kg);
  if (!tenths) return std::nullopt;
  return std::to_string(*tenths / 10) + "." + std::to_string(*tenths % 10);
}

void compute_recorded_bmi(t_sokutei& record) {
  constexpr int height = field_no<t_sokutei>("height"), weight = field_no<t_sokutei>("weight"),
                bmi = field_no<t_sokutei>("bmi");
  if (auto text = bmi_text(record.field[height], record.field[weight])) record.field[bmi] = std::move(*text);
}

std::string one_decimal_form(std::string_view typed) {
  if (!reads_as_number(typed)) return std::string(typed);
  std::string digits;
  std::copy_if(typed.begin(), typed.end(), std::back_inserter(digits), is_digit);
  if (typed.find('.') == std::string_view::npos) return digits + ".0";
  if (digits.size() == 1) return "0." + digits;
  // The last digit becomes the decimal wherever the dot was typed, so "165.0" comes back
  // unchanged.
  return digits.substr(0, digits.size() - 1) + "." + digits.back();
}

}  // namespace cohort
