// Heights and weights against the year-2000 Japanese growth standard (LMS
// method, Cole 1990): SD scores (z) and percentiles at an exact age, and
// the curve of a percentile over an age range.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "health/body.h"

namespace health {

// The source of the standard's tables, as the program credits it (UTF-8).
inline constexpr const char* growth_standard_citation =
    "Isojima T, Kato N, Ito Y, Kanzaki S, Murata M. Growth standard charts for Japanese children with mean and "
    "standard deviation (SD) values based on the year 2000 national survey. "
    "Clinical Pediatric Endocrinology 2016;25(2):71-76";

enum class growth_measure { height, weight };

struct lms {
  double l = 1, m = 1, s = 1;
};

// The oldest age the standard tabulates; older students are measured
// against this row, and every figure that does so says so.
inline constexpr double last_standard_age = 17.5;

struct standard_at_age {
  lms values;
  bool beyond_table = false;  // older than last_standard_age: its row was used
};

// L, M and S at `age` years, each interpolated linearly in age between the
// two tabulated rows around it; nothing for sex other or a negative age.
std::optional<standard_at_age> standard_lms(growth_measure measure, sex s, double age);

// z = ((X/M)^L − 1) / (L·S), or ln(X/M) / S when L = 0; X > 0.
double z_score(const lms& values, double x);
// X = M·(1 + L·S·z)^(1/L), or M·exp(S·z) when L = 0; nothing where the
// LMS curve has no value for that z (1 + L·S·z ≤ 0).
std::optional<double> value_at_z(const lms& values, double z);
// The percentile (0..100) of a z-score under the normal distribution.
double percentile_of_z(double z);

// The percentile lines of the charts and their z-scores (the normal
// distribution's quantiles, to six decimals).
struct percentile_line {
  int percentile;
  double z;
};
inline constexpr std::array<percentile_line, 7> percentile_lines = {
    {{3, -1.880794}, {10, -1.281552}, {25, -0.674490}, {50, 0}, {75, 0.674490}, {90, 1.281552}, {97, 1.880794}}};

struct curve_point {
  double age, value;
  bool beyond_table = false;
};

// The value at z from `from_age` to `to_age` years, every `step` years and
// at both ends.
std::vector<curve_point> percentile_curve(growth_measure measure, sex s, double z, double from_age, double to_age,
                                          double step = 0.1);

// Age in years on `day` of someone born on `birth`: days between them over
// 365.25, the usual decimal age of growth charts; nothing before birth.
std::optional<double> exact_age(const birth_date& birth, const birth_date& day);

}  // namespace health
