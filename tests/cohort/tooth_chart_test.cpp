#include "cohort/records/tooth_chart.h"

#include <gtest/gtest.h>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"

namespace cohort {
namespace {

int tooth(const char* name) { return field_index<t_sika>(name); }

TEST(ToothChart, ArrowsMoveAcrossTheChartAsDrawn) {
  struct row {
    const char* from;
    chart_move move;
    const char* to;
  };
  const row rows[] = {
      {"perm_ur_1", chart_move::right, "perm_ul_1"},  // across the midline
      {"perm_ul_8", chart_move::right, "perm_ul_8"},  // the right edge
      {"perm_ur_8", chart_move::left, "perm_ur_8"},   // the left edge
      {"deci_ur_e", chart_move::left, "deci_ur_e"},   // a row does not run into the one above
      {"deci_ul_e", chart_move::right, "deci_ul_e"},
      {"perm_ur_8", chart_move::up, "perm_ur_8"},
      {"perm_ll_8", chart_move::down, "perm_ll_8"},
      {"perm_ur_5", chart_move::down, "deci_ur_e"},  // tooth 5 is drawn over E
      {"perm_ur_8", chart_move::down, "deci_ur_e"},  // the nearest drawn
      {"perm_ul_7", chart_move::down, "deci_ul_e"},
      {"deci_ur_e", chart_move::up, "perm_ur_5"},
      {"deci_ul_a", chart_move::up, "perm_ul_1"},
      {"deci_ur_c", chart_move::down, "deci_lr_c"},
      {"deci_ll_b", chart_move::down, "perm_ll_2"},
      {"perm_lr_6", chart_move::up, "deci_lr_e"},
  };
  for (const row& r : rows)
    EXPECT_EQ(tooth_beside(tooth(r.from), r.move), tooth(r.to)) << r.from << " " << static_cast<int>(r.move);
}

TEST(ToothChart, EveryToothHasItsOwnPlace) {
  bool taken[4][chart_columns] = {};
  for (int field = t_sika::first_tooth; field <= t_sika::last_tooth; ++field) {
    const chart_place place = place_of_tooth(field);
    ASSERT_TRUE(place.row >= 0 && place.column >= 0 && place.column < chart_columns) << field;
    EXPECT_NE(place.column, chart_gap_column) << field;
    EXPECT_FALSE(taken[place.row][place.column]) << field;
    taken[place.row][place.column] = true;
  }
  EXPECT_FALSE(is_tooth_field(4));
  EXPECT_FALSE(is_tooth_field(57));
}

// Each row is headed as the chart is read, from the patient's right to left.
TEST(ToothChart, RowsAreHeadedFromTheRightSideToTheLeft) {
  const std::string expected[] = {"8765432112345678", "EDCBAABCDE", "EDCBAABCDE", "8765432112345678"};
  for (std::size_t r = 0; r < chart_rows.size(); ++r) {
    std::string headings;
    for (int t = 0; t < 2 * chart_rows[r].teeth_per_side; ++t) headings += tooth_heading(chart_rows[r].first_field + t);
    EXPECT_EQ(headings, expected[r]) << "row " << r;
  }
}

TEST(ToothChart, AKeySetsOnlyAMarkTheToothOffers) {
  struct row {
    char key;
    const char* tooth;
    std::optional<std::string> mark;  // UTF-8
  };
  const row rows[] = {
      {'/', "perm_ur_6", "／"},      {'c', "perm_ur_6", "Ｃ"},      {'C', "perm_ur_6", "Ｃ"},
      {'o', "deci_ur_e", "○"},       {'t', "perm_ll_8", "△"},       {'x', "deci_lr_a", "×"},
      {'v', "perm_ul_3", "CO"},      {'\b', "perm_ul_3", ""},       {'\b', "deci_ll_e", ""},
      {'/', "deci_ur_e", "／"},  // a sound deciduous tooth
      {'\b', "perm_ur_7", std::nullopt},  // the one tooth without an empty mark
      {'/', "perm_ur_7", "／"},      {'q', "perm_ur_6", std::nullopt}, {'1', "perm_ur_6", std::nullopt},
      {'c', "check_date", std::nullopt},  {'c', "dentition_occlusion", std::nullopt},
  };
  for (const row& r : rows) {
    const auto mark = mark_for_key(r.key, tooth(r.tooth));
    EXPECT_EQ(mark, r.mark ? std::optional<std::string>(cp932(*r.mark)) : std::nullopt) << r.key << " " << r.tooth;
  }
  EXPECT_TRUE(is_mark_key('/'));
  EXPECT_TRUE(is_mark_key('V'));
  EXPECT_FALSE(is_mark_key('a'));
}

// Pasted or input-method text follows the keys, ignoring case, width and
// spaces: only a mark the tooth offers.
TEST(ToothChart, TextPutInSetsOnlyAMarkTheToothOffers) {
  struct row {
    const char* put;  // UTF-8
    const char* tooth;
    std::optional<std::string> mark;  // UTF-8
  };
  const row rows[] = {
      {"Ｃ", "perm_ur_6", "Ｃ"},          {"CO", "deci_lr_a", "CO"},        {"c", "perm_ur_6", "Ｃ"},
      {"V", "perm_ul_3", "CO"},           {"／", "deci_ur_e", "／"},         {"", "perm_ul_3", ""},
      {"", "perm_ur_7", std::nullopt},  // the one tooth without an empty mark
      {"右上8", "perm_ur_8", std::nullopt}, {"ＣＣ", "perm_ur_6", std::nullopt}, {"Ｃ ", "perm_ur_6", "Ｃ"},
      {"co", "perm_ur_6", "CO"},          {"ｃｏ", "deci_ll_b", "CO"},       {"ｘ", "perm_ll_4", "×"},  {"\b", "perm_ur_6", std::nullopt}, {"q", "perm_ur_6", std::nullopt},
      {"Ｃ", "perm_present", std::nullopt}, {"0", "dentition_occlusion", std::nullopt},
  };
  for (const row& r : rows) {
    const auto mark = mark_for_text(r.put, tooth(r.tooth));
    EXPECT_EQ(mark, r.mark ? std::optional<std::string>(cp932(*r.mark)) : std::nullopt) << r.put << " " << r.tooth;
  }
}

}  // namespace
}  // namespace cohort
