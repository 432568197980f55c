#include "cohort/bmi.h"

#include <gtest/gtest.h>

#include <string>

#include "cohort/codec.h"

namespace cohort {
namespace {

// One press of "計算": both values normalised, then the BMI from their tenths;
// the BMI text stays as it was when no BMI comes out.
struct pressed {
  normalized_value height, weight;
  std::string bmi;
};

pressed press(const std::string& height, const std::string& weight, const std::string& bmi_before) {
  pressed result{normalize_value(height), normalize_value(weight), bmi_before};
  if (auto text = bmi_text(result.height.tenths, result.weight.tenths)) result.bmi = *text;
  return result;
}

TEST(Bmi, PressingCalculate) {
  struct bmi_case {
    const char* height;
    const char* weight;
    const char* bmi_before;
    const char* height_shown;
    std::int32_t height_tenths;
    const char* weight_shown;
    std::int32_t weight_tenths;
    const char* bmi_shown;
  };
  const bmi_case cases[] = {
      {"165", "55", "", "165.0", 1650, "55.0", 550, "20.0"},
      {"165.3", "55", "", "165.3", 1653, "55.0", 550, "20.0"},
      // Typed without its dot: read as whole centimetres, so the BMI is 0.
      {"1653", "55", "", "1653.0", 16530, "55.0", 550, "0.0"},
      {"16.53", "55", "", "165.3", 1653, "55.0", 550, "20.0"},
      {"165cm", "55", "", "165cm.0", 1650, "55.0", 550, "20.0"},
      // Metres: the digits count as tenths wherever the dot was.
      {"1.65", "55", "", "16.5", 165, "55.0", 550, "202.0"},
      // 17.73 is cut, not rounded.
      {"160.2", "45.5", "", "160.2", 1602, "45.5", 455, "17.0"},
      {"１６５", "55", "19.9", "１６５.0", 0, "55.0", 550, "19.9"},
      {"", "55", "21.3", ".0", 0, "55.0", 550, "21.3"},
      {"165", "", "21.3", "165.0", 1650, ".0", 0, "0.0"},
      {"  -165", "55", "", "  -165.0", -1650, "55.0", 550, "20.0"},
      // A lone dot, one digit beside a dot, two dots.
      {".", "55", "21.3", ".", 0, "55.0", 550, "21.3"},
      {"5.", "55", "", ".", 5, "55.0", 550, "220000.0"},
      {"1.6.5", "55", "", ".5", 165, "55.0", 550, "202.0"},
      // Both products are beyond 32 bits here.
      {"165", "50000", "", "165.0", 1650, "50000.0", 500000, "1836.5"},
      {"50000", "55000000", "", "50000.0", 500000, "55000000.0", 550000000, "22.0"},
      // Beyond 32 bits already as typed: held at the largest value.
      {"99999999999", "99999999999", "", "99999999999.0", 2147483647, "99999999999.0", 2147483647, "0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " / " + c.weight);
    const pressed result = press(cp932(c.height), cp932(c.weight), cp932(c.bmi_before));
    EXPECT_EQ(result.height.text, cp932(c.height_shown));
    EXPECT_EQ(result.height.tenths, c.height_tenths);
    EXPECT_EQ(result.weight.text, cp932(c.weight_shown));
    EXPECT_EQ(result.weight.tenths, c.weight_tenths);
    EXPECT_EQ(result.bmi, cp932(c.bmi_shown));
  }
}

TEST(Bmi, PressingTwiceChangesNothing) {
  for (const char* height : {"165", "165.3", "16.53", "1.65"}) {
    SCOPED_TRACE(height);
    const pressed once = press(height, "55", "");
    const pressed twice = press(once.height.text, once.weight.text, once.bmi);
    EXPECT_EQ(twice.height.text, once.height.text);
    EXPECT_EQ(twice.height.tenths, once.height.tenths);
    EXPECT_EQ(twice.weight.text, once.weight.text);
    EXPECT_EQ(twice.bmi, once.bmi);
  }
}

// A cut through a double-byte character keeps the bytes it was given.
TEST(Bmi, CutsCountBytes) {
  const std::string typed = cp932("1.6５");  // 31 2E 36 82 54
  const normalized_value value = normalize_value(typed);
  EXPECT_EQ(value.text, "16\x82.\x54");
  EXPECT_EQ(value.tenths, 16);
}

}  // namespace
}  // namespace cohort
