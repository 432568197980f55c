#include "health/survey_sample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "school_fixture.h"

namespace health {
namespace {

using cohort::t_sokutei;
using cohort::testing::temp_folder;
using testing::plan_item;
using testing::write_cohort;

TEST(SurveySample, PositionsFromTheStartEveryIntervalAndRoundAgainForACount) {
  struct {
    int size;
    sample_rule rule;
    std::vector<int> positions;
  } cases[] = {
      {10, {3, 4, {}}, {3, 7}},
      {10, {1, 1, {}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {10, {11, 2, {}}, {}},                // the start beyond the list
      {10, {3, 4, 4}, {3, 7, 1, 5}},        // back to the top of the list
      {10, {2, 5, 4}, {2, 7, 3, 8}},        // 2 again is taken: its next one
      {10, {12, 3, 2}, {2, 5}},             // a start beyond the list counts on from the top
      {4, {2, 3, 4}, {1, 2, 3, 4}},         // no more than the count: all of them
      {4, {2, 3, 9}, {1, 2, 3, 4}},
      {0, {1, 1, 3}, {}},
      {10, {0, 2, {}}, {}},                 // no starting number 0
      {10, {1, 0, 3}, {}},                  // nor an interval 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + ": " + std::to_string(c.rule.start) + "," + std::to_string(c.rule.interval) +
                 "," + std::to_string(c.rule.count.value_or(-1)));
    EXPECT_EQ(sample_positions(c.size, c.rule), c.positions);
  }
}

// The list of each age and sex runs by school year, class and roster line;
// students without both height and weight, outside 5 to 17, without 男 or 女,
// or who left are not in it.
TEST(SurveySample, ListsByAgeAndSexInClassOrderWithTheSurveysUnits) {
  temp_folder folder;
  const testing::field_values measured = {{"height", "151.25"}, {"weight", "40.0"}};
  write_cohort<t_sokutei>(
      folder, "身体07.CSV", 2,  // born 2011/04/02 .. 2012/04/01: 14 on April 1, 2026
      {{.id = "1", .birth = "2011/06/01", .values = measured, .name = "一", .classes = "4-2,3-2,2-2,1-1"},
       {.id = "2", .birth = "2011/07/01", .values = measured, .name = "二", .classes = "4-1,3-1,2-1,1-2"},
       {.id = "3", .birth = "2011/08/01", .values = {{"height", "150.0"}}, .name = "三"},  // no weight
       {.id = "4", .birth = "2011/09/01", .values = measured, .status = "転出", .name = "四"},
       {.id = "5", .sex = "女", .birth = "2011/10/01",
        .values = {{"height", "148.3"}, {"weight", "41.2"}, {"sitting_height", "80.1"}}, .name = "五"},
       {.id = "6", .birth = "2011/11/01", .values = measured, .name = "六", .classes = "4-2,3-2,2-1,1-1"},
       {.id = "7", .sex = "", .birth = "2011/12/01", .values = measured, .name = "七"},
       {.id = "8", .birth = "2000/01/01", .values = measured, .name = "八"}});
  plan_item(folder, checkup_item::sitting_height, 2, true);  // 座高 only where the plan still asks it
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1, {{.id = "9", .birth = "2012/05/05", .values = measured, .name = "九"}});
  const survey_sample sample = draw_survey_sample(2026, {folder.path()}, {1, 1, {}});
  std::vector<std::string> order;
  for (const auto& s : sample.students)
    order.push_back(std::to_string(s.age) + sex_column_label(s.sex) + std::to_string(s.position) + s.name + s.class_name);
  EXPECT_EQ(order, (std::vector<std::string>{"13男1九1-1", "14男1二2-1", "14男2六2-1", "14男3一2-2", "14女1五2-1"}));
  ASSERT_EQ(sample.lists.size(), 3u);
  EXPECT_EQ(sample.lists[1].size, 3);
  const sampled_student& girl = sample.students.back();
  EXPECT_EQ(girl.birth_month, "2011/10");
  EXPECT_DOUBLE_EQ(girl.height, 148.3);
  EXPECT_DOUBLE_EQ(girl.weight, 41.2);
  EXPECT_EQ(girl.sitting_height, 80.1);
  EXPECT_FALSE(sample.students.front().sitting_height);

  // Every second from the second: 六 alone of the three 14-year-old boys.
  const survey_sample every_second = draw_survey_sample(2026, {folder.path()}, {2, 2, {}});
  ASSERT_EQ(every_second.students.size(), 1u);
  EXPECT_EQ(every_second.students[0].name, "六");
  EXPECT_EQ(every_second.students[0].position, 2);
}

}  // namespace
}  // namespace health
