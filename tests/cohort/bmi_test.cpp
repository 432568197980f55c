#include "cohort/records/bmi.h"

#include <gtest/gtest.h>

#include <string>

#include "cohort/text/codec.h"

namespace cohort {
namespace {

// One press of "計算": both texts in their one-decimal form, then the BMI
// from them; the BMI text stays as it was when no BMI comes out.
struct pressed {
  std::string height, weight, bmi;
};

pressed press(const std::string& height, const std::string& weight, const std::string& bmi_before) {
  pressed result{one_decimal_form(height), one_decimal_form(weight), bmi_before};
  if (auto text = bmi_text(result.height, result.weight)) result.bmi = *text;
  return result;
}

TEST(Bmi, PressingCalculate) {
  struct bmi_case {
    const char* height;
    const char* weight;
    const char* bmi_before;
    const char* height_shown;
    const char* weight_shown;
    const char* bmi_shown;
  };
  const bmi_case cases[] = {
      {"165", "55", "", "165.0", "55.0", "20.2"},
      {"165.3", "55", "", "165.3", "55.0", "20.1"},
      // 18.86 and 17.73 are rounded, not cut.
      {"160", "48.3", "", "160.0", "48.3", "18.9"},
      {"160.2", "45.5", "", "160.2", "45.5", "17.7"},
      {"157.2", "48.1", "24.0", "157.2", "48.1", "19.5"},
      // Exactly on a half: 50.2 / 2.0² = 12.55 goes up.
      {"200", "50.2", "", "200.0", "50.2", "12.6"},
      // Digits read as tenths wherever the dot was, as before.
      {"16.53", "55", "", "165.3", "55.0", "20.1"},
      {"1653", "55", "", "1653.0", "55.0", "0.2"},
      {"1.65", "55", "", "16.5", "55.0", "2020.2"},
      {".5", "5.", "", "0.5", "0.5", "20000.0"},
      // Texts that are no number stay as typed and give no BMI.
      {"abc", "55", "21.3", "abc", "55.0", "21.3"},
      {"165", "5o.2", "21.3", "165.0", "5o.2", "21.3"},
      {"165cm", "55", "21.3", "165cm", "55.0", "21.3"},
      {"１６５", "55", "19.9", "１６５", "55.0", "19.9"},
      {"", "55", "21.3", "", "55.0", "21.3"},
      {"165", "", "21.3", "165.0", "", "21.3"},
      {" 165", "55", "21.3", " 165", "55.0", "21.3"},
      {"-165", "55", "21.3", "-165", "55.0", "21.3"},
      {"1.6.5", "55", "21.3", "1.6.5", "55.0", "21.3"},
      {".", "55", "21.3", ".", "55.0", "21.3"},
      // A height of 0 gives no BMI; a weight of 0 gives 0.0.
      {"0", "55", "21.3", "0.0", "55.0", "21.3"},
      {"165", "0", "21.3", "165.0", "0.0", "0.0"},
      // Beyond what any body measures: no BMI, and nothing overflows.
      {"99999999999", "99999999999", "21.3", "99999999999.0", "99999999999.0", "21.3"},
      {"99999.9", "99999.9", "", "99999.9", "99999.9", "0.1"},
      {"10", "99999.9", "", "10.0", "99999.9", "9999990.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " / " + c.weight);
    const pressed result = press(cp932(c.height), cp932(c.weight), cp932(c.bmi_before));
    EXPECT_EQ(result.height, cp932(c.height_shown));
    EXPECT_EQ(result.weight, cp932(c.weight_shown));
    EXPECT_EQ(result.bmi, cp932(c.bmi_shown));
  }
}

TEST(Bmi, PressingTwiceChangesNothing) {
  for (const char* height : {"165", "165.3", "16.53", "1.65", ".5", "abc", "1.6５"}) {
    SCOPED_TRACE(height);
    const pressed once = press(cp932(height), "55", "");
    const pressed twice = press(once.height, once.weight, once.bmi);
    EXPECT_EQ(twice.height, once.height);
    EXPECT_EQ(twice.weight, once.weight);
    EXPECT_EQ(twice.bmi, once.bmi);
  }
}

// Recording stores the BMI of the height and weight it records, whether
// "計算" was pressed or not; a BMI that cannot be computed stays as typed.
TEST(Bmi, RecordingComputesTheBmi) {
  struct recorded_case {
    const char* height;
    const char* weight;
    const char* typed_bmi;
    const char* stored_bmi;
  };
  const recorded_case cases[] = {
      {"157.2", "48.1", "24.0", "19.5"},  // a stale BMI of the values before
      {"160", "48.3", "", "18.9"},
      {"160.25", "48.3", "", "18.8"},
      {"abc", "48.3", "18.0", "18.0"},
      {"160.0", "", "18.0", "18.0"},
      {"", "", "", ""},
      {"0", "48.3", "x", "x"},
  };
  constexpr int height = field_no<t_sokutei>("height"), weight = field_no<t_sokutei>("weight"),
                bmi = field_no<t_sokutei>("bmi");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " / " + c.weight);
    t_sokutei record{t_sokutei::defaults()};
    record.field[height] = c.height;
    record.field[weight] = c.weight;
    record.field[bmi] = c.typed_bmi;
    const t_sokutei typed = record;
    compute_recorded_bmi(record);
    EXPECT_EQ(record.field[bmi], c.stored_bmi);
    record.field[bmi] = typed.field[bmi];
    EXPECT_EQ(record.field, typed.field);  // nothing else changes
  }
}

TEST(Bmi, MeasureValue) {
  EXPECT_EQ(measure_value("165.3"), 165.3);
  EXPECT_EQ(measure_value("0"), 0.0);
  EXPECT_EQ(measure_value("5."), 5.0);
  EXPECT_EQ(measure_value(".5"), 0.5);
  for (const char* text : {"", ".", "abc", "5o.2", "1.6.5", " 165", "165 ", "-1", "+1", "1e3", "165cm"})
    EXPECT_FALSE(measure_value(text)) << text;
}

}  // namespace
}  // namespace cohort
