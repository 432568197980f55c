// Before a measurement record is recorded: a height, weight or sitting
// height that does not read as a number, or lies outside what a student of
// that age measures, is asked about instead of recorded without a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cohort/records/records.h"
#include "cohort/text/messages.h"

namespace health {

// What a student of an age measures, generously: beyond it lies a slip
// (1653 for 165.3, a weight in the height field), not a rare body.
struct measure_range {
  int lowest, highest;  // whole units, both included
};
struct measure_ranges {
  measure_range height, weight, sitting_height;  // cm, kg, cm
};
// By age on April 1; nothing known of the age gives the widest ranges.
measure_ranges plausible_ranges(std::optional<int> age);

// The question for `record` of a student born on `birth_date` (CP932, as
// the roster holds it), aged as on April 1 of the record's check date;
// nothing when every measure is empty or plausible.
std::optional<cohort::recording_question> question_before_recording(const cohort::t_sokutei& record,
                                                          std::string_view birth_date);

// A hint beside 栄養状態 when the 肥満度 of the record's height and weight
// lies beyond ±20 % ("肥満度 +44.9%（軽度肥満）", UTF-8); nothing within, or
// when it cannot be worked out. It never changes 栄養状態.
std::optional<std::string> obesity_hint(const cohort::t_sokutei& record, std::string_view birth_date,
                                        std::string_view sex_cp932);

}  // namespace health
