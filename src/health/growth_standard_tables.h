// The growth standard's LMS rows (see growth_standard_tables.cpp for the source).
#pragma once

#include <array>

namespace health::standard_tables {

struct lms_values {
  double l, m, s;
};

struct lms_row {
  double age;  // years
  lms_values boys, girls;
};

inline constexpr int row_count = 40;

extern const std::array<lms_row, row_count> height;  // cm
extern const std::array<lms_row, row_count> weight;  // kg

}  // namespace health::standard_tables
