// What each data file must look like, written out here on its own so that a
// slip in the records' field tables shows in the tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"

namespace cohort::testing {

template <class Record>
struct layout;

template <>
struct layout<t_sokutei> {
  static constexpr std::size_t commas = 132;
  static constexpr std::size_t empty_row_bytes = 428;
  // Field 30 of every school year takes the rest of a line without commas.
  static bool last_field_takes_rest(int) { return true; }
  static std::vector<std::string> defaults() {
    std::vector<std::string> block(11, "");
    for (const char* value : {"普通", "正常", "正常", "正常", "正常", "正常", "なし", "正常", "正常", "正常", "正常",
                              "異常なし", "－", "－", "－", "正常", "なし", "なし", "なし", ""})
      block.push_back(cp932(value));
    return block;
  }
};

template <>
struct layout<t_sika> {
  static constexpr std::size_t commas = 268;
  static constexpr std::size_t empty_row_bytes = 540;
  // Only field 64 of school year 4 does.
  static bool last_field_takes_rest(int year) { return year == 4; }
  static std::vector<std::string> defaults() {
    std::vector<std::string> block(65, "");
    for (int f = 1; f <= 4; ++f) block[f] = "0";
    for (int f = 6; f <= 19; ++f) block[f] = cp932("／");
    for (int f = 42; f <= 55; ++f) block[f] = cp932("／");
    for (int f = 57; f <= 63; ++f) block[f] = "0";
    block[60] = "28";
    return block;
  }
};

}  // namespace cohort::testing
