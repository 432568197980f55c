// Height, weight and BMI as the "計算" button computes them: texts with one
// decimal place, values in tenths, BMI truncated to a whole number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cohort {

std::string remove_dots(std::string_view text);

// A typed height (cm) or weight (kg) brought into the one-decimal form.
struct normalized_value {
  std::string text;
  std::int32_t tenths = 0;
};
normalized_value normalize_value(std::string_view typed);

// The BMI text for the two values, or nothing when the height is 0.
// Computed in 64 bits, so no typed value can overflow.
std::optional<std::string> bmi_text(std::int32_t height_tenths, std::int32_t weight_tenths);

}  // namespace cohort
