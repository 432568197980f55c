/*
 * Checks how single values are counted into bins of equal width and how several such sets are
 * brought to one list of labels. A set's first bin starts at a multiple of the width, and
 * align_bins pads each set with zeros over the joint range. A set without values adds nothing to
 * that range but still gets its own row of counts.
 */
#include <gtest/gtest.h>

#include "health/statistics.h"

namespace health {
namespace {

TEST(Distribution, ValuesFallInHalfOpenBinsFromTheLowestToTheHighest) {
  struct {
    const char* case_name;
    std::vector<double> values;
    double first;
    // For 121.0, 139.9 and 138.0 the bins start at 120: one value in 120..125, none in the next
    // two, two in 135..140.
    std::vector<int> counts;
  } cases[] = {
      {"none", {}, 0, {}},
      {"one value on a bound", {135.0}, 135, {1}},
      {"just below a bound", {134.9, 135.0}, 130, {1, 1}},
      {"a gap stays as zero", {121.0, 139.9, 138.0}, 120, {1, 0, 0, 2}},
      {"small values", {0.5, 4.9}, 0, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    const value_bins bins = bin_values(c.values, 5);
    EXPECT_EQ(bins.width, 5);
    EXPECT_EQ(bins.counts, c.counts);
    // Without counts there is no lowest bin, so first is not compared.
    if (!c.counts.empty()) {
      EXPECT_EQ(bins.first, c.first);
    }
  }
}

TEST(Distribution, AlignedOverTheCommonRange) {
  const value_bins boys = bin_values({131, 147}, 5);    // 130..150
  const value_bins girls = bin_values({141, 152}, 5);   // 140..155
  const value_bins nobody = bin_values({}, 5);
  const aligned_bins aligned = align_bins({&boys, &girls, &nobody});
  EXPECT_EQ(aligned.labels,
            (std::vector<std::string>{"130〜135", "135〜140", "140〜145", "145〜150", "150〜155"}));
  ASSERT_EQ(aligned.counts.size(), 3u);
  EXPECT_EQ(aligned.counts[0], (std::vector<int>{1, 0, 0, 1, 0}));
  EXPECT_EQ(aligned.counts[1], (std::vector<int>{0, 0, 1, 0, 1}));
  EXPECT_EQ(aligned.counts[2], (std::vector<int>{0, 0, 0, 0, 0}));

  const aligned_bins empty = align_bins({&nobody, &nobody});
  EXPECT_TRUE(empty.labels.empty());
  EXPECT_EQ(empty.counts, (std::vector<std::vector<int>>{{}, {}}));
}

TEST(Distribution, HalfUnitWidthsAreLabelledWithTheirDecimals) {
  const value_bins weights = bin_values({20.2, 21.1}, 2.5);
  const aligned_bins aligned = align_bins({&weights});
  EXPECT_EQ(aligned.labels, (std::vector<std::string>{"20〜22.5"}));
}

}  // namespace
}  // namespace health
