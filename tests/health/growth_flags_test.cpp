// The screening rules on a student's yearly figures, at their boundaries.
#include <gtest/gtest.h>

#include <vector>

#include "health/growth.h"

namespace health {
namespace {

// A year's figure: a height z-score or a 肥満度; nothing is a year measured
// whose figure could not be read; `unmeasured` a year without a check date.
struct year_figure {
  std::optional<double> value;
  bool measured = true;
};
const year_figure unmeasured{std::nullopt, false};

student_growth growth_with(std::optional<double> growth_year::*figure, const std::vector<year_figure>& years) {
  student_growth growth;
  for (std::size_t i = 0; i < years.size(); ++i) {
    growth_year& year = growth.years[i];
    year.school_year = static_cast<int>(i) + 1;
    year.measured = years[i].measured;
    year.*figure = years[i].value;
  }
  return growth;
}

struct flag_case {
  const char* name;
  std::vector<year_figure> years;
  std::vector<int> rules;       // expected, in order
  int school_year = 0;          // of every expected flag
  int earlier_school_year = 0;  // of every change flag expected
};

std::vector<int> rules_of(const std::vector<growth_flag>& flags) {
  std::vector<int> rules;
  for (const auto& flag : flags) rules.push_back(flag.rule);
  return rules;
}

void check(std::optional<double> growth_year::*figure, const std::vector<flag_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto flags = growth_flags(growth_with(figure, c.years));
    EXPECT_EQ(rules_of(flags), c.rules);
    for (const auto& flag : flags) {
      EXPECT_EQ(flag.school_year, c.school_year);
      EXPECT_EQ(flag.important, flag.rule == 2 || flag.rule == 4 || flag.rule == 5 || flag.rule == 7 || flag.rule == 9);
      if (flag.earlier) {
        EXPECT_EQ(flag.earlier_school_year, c.earlier_school_year);
      }
    }
  }
}

TEST(GrowthFlags, HeightRulesAtTheirBounds) {
  check(&growth_year::height_z,
        {
            {"97th percentile exactly", {{1.880794}}, {1}, 1},
            {"just under the 97th", {{1.8807}}, {}},
            {"3rd percentile exactly", {{-1.880794}}, {3}, 1},
            {"just above the 3rd", {{-1.8807}}, {}},
            {"z −2.5 is also at or below the 3rd", {{0.0}, {-2.5}}, {3, 4, 5}, 2, 1},
            {"z just above −2.5", {{-2.49}}, {3}, 1},
            {"risen by exactly 1.00", {{-0.4}, {0.6}}, {2}, 2, 1},
            {"risen by just under 1", {{-0.4}, {0.59}}, {}},
            {"fallen by exactly 1.00", {{-0.4}, {-1.4}}, {4}, 2, 1},
            {"fallen by just under 1", {{-0.4}, {-1.39}}, {}},
            // The lowest earlier year, not only the previous one.
            {"risen from the lowest, two years back", {{-1.4}, {-0.6}, {-0.3}}, {2}, 3, 1},
            {"fallen from the highest, two years back", {{0.8}, {0.2}, {-0.2}}, {4}, 3, 1},
            // A year whose height could not be read is left out, a year
            // without a check date too; the latest readable one is judged.
            {"unreadable latest year skipped", {{0.0}, {-1.1}, {std::nullopt}}, {4}, 2, 1},
            {"fall across an unmeasured year", {{0.0}, unmeasured, {-1.0}}, {4}, 3, 1},
            {"unreadable year in between is no lowest", {{0.0}, {std::nullopt}, {0.9}}, {}},
            {"a single year has nothing to change from", {{1.0}}, {}},
            {"nothing readable", {{std::nullopt}, {std::nullopt}}, {}},
        });
}

TEST(GrowthFlags, ObesityRulesAtTheirBounds) {
  check(&growth_year::obesity_degree,
        {
            {"+20 % exactly", {{20.0}}, {6}, 1},
            {"just under +20 %", {{19.99}}, {}},
            {"−20 % exactly", {{-20.0}}, {8}, 1},
            {"just above −20 %", {{-19.99}}, {}},
            {"risen by exactly 20 points", {{-5.0}, {15.0}}, {7}, 2, 1},
            {"risen by just under 20", {{-5.0}, {14.9}}, {}},
            {"fallen by exactly 20 points", {{10.0}, {-10.0}}, {9}, 2, 1},
            {"fallen by just under 20", {{10.0}, {-9.9}}, {}},
            // 20 points over the lowest earlier year, though only 12 over last year's.
            {"risen from the lowest, two years back", {{-4.0}, {4.0}, {16.0}}, {7}, 3, 1},
            {"fallen from the highest, three years back", {{12.0}, {5.0}, {0.0}, {-8.5}}, {9}, 4, 1},
            {"both at once", {{0.0}, {25.0}}, {6, 7}, 2, 1},
            {"missing latest year skipped", {{0.0}, {21.0}, {std::nullopt}}, {6, 7}, 2, 1},
        });
}

TEST(GrowthFlags, OnlyTheYearsUpToTheOneAsked) {
  auto growth = growth_with(&growth_year::height_z, {{0.0}, {-1.5}, {-0.2}});
  EXPECT_EQ(rules_of(growth_flags(growth)), std::vector<int>{2});
  EXPECT_EQ(rules_of(growth_flags(growth, 2)), std::vector<int>{4});
}

TEST(GrowthFlags, InWords) {
  growth_flag fall{4, 3, true, -1.5, -0.4, 2, true};
  EXPECT_EQ(flag_text(fall), "身長のSDスコアが前回より1以上下がった（−0.4 → −1.5）");
  fall.earlier_school_year = 1;
  fall.earlier_is_previous = false;
  EXPECT_EQ(flag_text(fall), "身長のSDスコアがこれまでの最高（1年）より1以上下がった（−0.4 → −1.5）");
  EXPECT_EQ(flag_text({7, 3, true, 16.04, -4.0, 1, false}),
            "肥満度がこれまでの最低（1年）より20ポイント以上上がった（進行性肥満）（−4.0% → +16.0%）");
  EXPECT_EQ(flag_text({1, 2, false, 1.880794, {}, 0, false}), "身長が97パーセンタイル以上（97.0パーセンタイル）");
  EXPECT_EQ(flag_text({8, 2, false, -20.0, {}, 0, false}), "肥満度が−20%以下（−20.0%）");
  EXPECT_EQ(flag_text({5, 2, true, -2.71, {}, 0, false}), "身長のSDスコアが−2.5以下（−2.7）");
  EXPECT_EQ(flag_text({2, 2, true, 1.0, -0.04, 1, true}), "身長のSDスコアが前回より1以上上がった（0.0 → +1.0）");
}

}  // namespace
}  // namespace health
