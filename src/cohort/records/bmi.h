// Height, weight and BMI: when a typed measure reads as a number, the BMI
// that belongs to a height and a weight (rounded to one decimal), what
// recording stores as the BMI, and the one-decimal form "計算" gives a typed
// height or weight.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cohort/records/records.h"

namespace cohort {

// A typed measure as a number: ASCII digits with at most one '.' (CP932 ==
// ASCII here); nothing otherwise (no sign, spaces, exponent or unit).
std::optional<double> measure_value(std::string_view text);

// The BMI of a height (cm) and a weight (kg) as typed, in tenths rounded
// half up (189 for 18.86); nothing when either does not read as a number,
// the height is 0, or a value is beyond 99999.999 (no body measures that).
std::optional<std::int64_t> bmi_tenths(std::string_view height_cm, std::string_view weight_kg);
// The same as text with one decimal: "18.9".
std::optional<std::string> bmi_text(std::string_view height_cm, std::string_view weight_kg);

// Recording stores the BMI of the height and weight being recorded whenever
// it can be computed, else the BMI as typed.
void compute_recorded_bmi(t_sokutei& record);

// "計算" on a typed height or weight: a text that reads as a number gets one
// decimal place, its digits read as tenths when it has a dot ("165" ->
// "165.0", "16.53" -> "165.3", ".5" -> "0.5"); any other text stays as typed.
std::string one_decimal_form(std::string_view typed);

}  // namespace cohort
