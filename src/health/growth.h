// One student's growth over the school years of the cohort: height, weight,
// BMI and 肥満度 of every school year that was measured, height and weight
// against the growth standard at the exact age of the checkup, and the
// screening rules schools use to find the students the school doctor
// should see.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cohort/reading/reader.h"
#include "cohort/records/records.h"
#include "cohort/text/lines.h"
#include "health/body.h"
#include "health/growth_standard.h"
#include "health/school_settings.h"

namespace health {

struct growth_year {
  int school_year = 0;    // 1..4
  int academic_year = 0;  // the cohort's admission year + school_year − 1
  bool measured = false;  // the record has a check date
  std::string check_date;       // UTF-8
  std::optional<int> age;       // on April 1 of academic_year; nothing without a birth date
  std::optional<double> height, weight, sitting_height;  // read as plain decimals
  std::optional<double> bmi;    // from height and weight, never the typed BMI
  std::optional<double> obesity_degree;
  std::optional<obesity_category> obesity;
  std::optional<double> exact_age;  // years, from the birth date to the check date
  std::optional<double> height_z, height_percentile, weight_z, weight_percentile;
  bool beyond_standard = false;     // older than the standard's last row: its row was used
  std::vector<std::string> problems;  // of a measured year: what could not be read (UTF-8)
};

struct student_growth {
  std::string student_id, name, sex, birth_date;  // UTF-8, as the roster holds them
  health::sex sex_kind = health::sex::other;
  int school_years = cohort::school_years;  // the school's; later years stay empty
  std::array<growth_year, cohort::school_years> years;  // school years 1..4 at 0..3
};

// Values of a school year without a check date, or whose measures the plan
// leaves out, are left out, as in the statistics; so are values that do not
// read as plain decimals.
student_growth growth_of(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                         const checkup_plan& plan, int school_years = cohort::school_years);

// The ages a growth chart spans: 6 to 18 years, widened by whole years to
// hold every measured age.
struct age_span {
  double from, to;
};
age_span chart_ages(const student_growth& growth);

// The span of a chart's axis for `measure`: the 3rd to 97th percentile lines
// over `ages` and the student's values, with as much again below for height
// (drawn in the chart's upper part) or above for weight (its lower part).
struct value_span {
  double low, high;
};
value_span chart_values(growth_measure measure, const student_growth& growth, const age_span& ages);

// The 肥満度 lines of the charts: the bounds of 痩身傾向 and of the three
// degrees of 肥満 (percent), with their names (UTF-8).
struct obesity_line {
  double degree;
  const char* name;
};
inline constexpr std::array<obesity_line, 4> obesity_lines = {
    {{50, "+50% 高度肥満"}, {30, "+30% 中等度肥満"}, {20, "+20% 軽度肥満"}, {-20, "−20% 痩身傾向"}}};

// The table of the yearly values, the same in the window and on the page:
// headers and, for each school year, its cells (UTF-8). Figures measured
// against the standard's last row carry beyond_standard_mark.
inline constexpr const char* beyond_standard_mark = "※";
inline constexpr const char* beyond_standard_note = "※ 17.5歳を過ぎた分は17.5歳の基準値と比べています。";
std::vector<std::string> growth_table_headers();
std::vector<std::string> growth_table_cells(const growth_year& year);

// One screening rule a student's growth meets.
struct growth_flag {
  int rule = 0;         // 1..9
  int school_year = 0;  // the year whose figure met it
  bool important = false;
  double value = 0;     // that figure: the height z-score (rules 1..5) or the 肥満度 in percent
  // Rules 2, 4, 7 and 9: the lowest or highest earlier figure it was compared with.
  std::optional<double> earlier;
  int earlier_school_year = 0;
  bool earlier_is_previous = false;  // that figure is the previous one measured
};

inline constexpr int growth_rule_count = 9;
bool is_important_rule(int rule);  // 2, 4, 5, 7, 9

// The rules over school years 1..`last_school_year` with a check date, each
// judged at the latest year whose figure could be read: 1 height at or above
// the 97th percentile, 2 height z risen by 1 or more above its lowest
// earlier value, 3 height at or below the 3rd percentile, 4 height z fallen
// by 1 or more below its highest earlier value, 5 height z at or below −2.5,
// 6 肥満度 +20 % or more, 7 肥満度 risen by 20 points or more above its
// lowest earlier value, 8 肥満度 −20 % or less, 9 肥満度 fallen by 20 points
// or more below its highest earlier value. A year whose figure could not be
// read is skipped (its problems say why); it never raises a flag. In rule order.
std::vector<growth_flag> growth_flags(const student_growth& growth, int last_school_year = cohort::school_years);

// The flag in words: 「身長のSDスコアが前回より1以上下がった（−0.4 → −1.5）」 (UTF-8).
std::string flag_text(const growth_flag& flag);
// The flag as a list shows it: 「【重要】4（3年）身長のSDスコアが…」.
std::string flag_line(const growth_flag& flag);
inline constexpr const char* no_flags_text = "成長曲線の確認項目に当てはまるものはありません。";

}  // namespace health
