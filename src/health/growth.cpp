#include "health/growth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "health/checkup_year.h"
#include "health/growth_standard.h"

namespace health {

namespace {

// A figure within this of a bound counts as on it, so that a value exactly
// on a bound in decimal is not moved by binary rounding.
constexpr double bound_tolerance = 1e-9;

constexpr double lowest_height_z = -2.5;
constexpr double height_z_change = 1;
constexpr double obesity_change = 20;

bool at_least(double value, double bound) { return value >= bound - bound_tolerance; }

// Height and weight as z-scores and percentiles at the exact age of the check.
void place_on_standard(growth_year& year, sex s, const std::string& birth_text) {
  const auto birth = parse_date(birth_text);
  const auto checked = parse_date(year.check_date);
  if (!checked) year.problems.push_back("計測日「" + year.check_date + "」が日付として読めません");
  if (!birth || !checked) return;
  year.exact_age = exact_age(*birth, *checked);
  if (!year.exact_age) {
    year.problems.push_back("計測日が生年月日より前です");
    return;
  }
  const auto place = [&](growth_measure measure, const std::optional<double>& value, std::optional<double>& z,
                         std::optional<double>& percentile) {
    const auto standard = standard_lms(measure, s, *year.exact_age);
    if (!value || !standard) return;
    z = z_score(standard->values, *value);
    percentile = percentile_of_z(*z);
    year.beyond_standard = standard->beyond_table;
  };
  place(growth_measure::height, year.height, year.height_z, year.height_percentile);
  place(growth_measure::weight, year.weight, year.weight_z, year.weight_percentile);
}

// A figure of one school year, for the rules.
struct yearly_figure {
  int school_year;
  double value;
};

std::vector<yearly_figure> figures(const student_growth& growth, int last_school_year,
                                   std::optional<double> growth_year::*figure) {
  std::vector<yearly_figure> found;
  for (const auto& year : growth.years)
    if (year.measured && year.school_year <= last_school_year && year.*figure)
      found.push_back({year.school_year, *(year.*figure)});
  return found;
}

growth_flag flag_of(int rule, const yearly_figure& latest) {
  return {rule, latest.school_year, is_important_rule(rule), latest.value, {}, 0, false};
}

// Rules 2, 4, 7 and 9: the latest figure risen (`direction` +1) or fallen
// (−1) by `change` or more from the lowest or highest earlier one.
std::optional<growth_flag> change_flag(int rule, const std::vector<yearly_figure>& series, int direction,
                                       double change) {
  if (series.size() < 2) return std::nullopt;
  const yearly_figure& latest = series.back();
  const auto earlier = std::min_element(series.begin(), series.end() - 1, [&](const auto& a, const auto& b) {
    return direction * a.value < direction * b.value;
  });
  if (!at_least(direction * (latest.value - earlier->value), change)) return std::nullopt;
  growth_flag flag = flag_of(rule, latest);
  flag.earlier = earlier->value;
  flag.earlier_school_year = earlier->school_year;
  flag.earlier_is_previous = earlier == series.end() - 2;
  return flag;
}

// "+1.2", "−0.4", "0.0" (U+2212 for minus).
std::string signed_decimal(double value, const char* unit = "") {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::abs(value));
  const bool zero = std::string(text) == "0.0";
  return std::string(zero ? "" : value > 0 ? "+" : "−") + text + unit;
}

std::string plain_decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

student_growth growth_of(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                         const checkup_plan& plan, int school_years) {
  const auto& roster = row.roster;
  student_growth growth;
  growth.student_id = cohort::from_cp932_lossy(roster[cohort::student_id]);
  growth.name = cohort::from_cp932_lossy(roster[cohort::name]);
  growth.sex = cohort::from_cp932_lossy(roster[cohort::sex]);
  growth.birth_date = cohort::from_cp932_lossy(roster[cohort::birth_date]);
  growth.school_years = school_years;
  growth.sex_kind = sex_of(roster[cohort::sex]);
  for (int school_year = 1; school_year <= school_years; ++school_year) {
    const general_year reading =
        read_general_year(roster, row.year(school_year), row.beside_of(school_year), school_year, admission_year + school_year - 1, plan);
    growth_year& year = growth.years[school_year - 1];
    year.school_year = school_year;
    year.academic_year = reading.academic_year;
    year.check_date = reading.check_date;
    year.measured = reading.examined;
    year.age = reading.age;
    year.height = reading.height;
    year.weight = reading.weight;
    year.sitting_height = reading.sitting_height;
    year.bmi = reading.bmi;
    year.obesity_degree = reading.obesity_degree;
    year.obesity = reading.obesity;
    if (!year.measured) continue;
    year.problems = reading.problems;
    place_on_standard(year, reading.sex, roster[cohort::birth_date]);
  }
  return growth;
}

age_span chart_ages(const student_growth& growth) {
  age_span span{6, 18};
  for (const auto& year : growth.years)
    if (year.measured && year.exact_age) {
      span.from = std::min(span.from, std::floor(*year.exact_age));
      span.to = std::max(span.to, std::ceil(*year.exact_age));
    }
  return span;
}

value_span chart_values(growth_measure measure, const student_growth& growth, const age_span& ages) {
  const bool height = measure == growth_measure::height;
  value_span span{height ? 100.0 : 20.0, height ? 180.0 : 80.0};
  bool any = false;
  const auto take = [&](double value) {
    span.low = any ? std::min(span.low, value) : value;
    span.high = any ? std::max(span.high, value) : value;
    any = true;
  };
  for (const double z : {percentile_lines.front().z, percentile_lines.back().z})
    for (const auto& point : percentile_curve(measure, growth.sex_kind, z, ages.from, ages.to, 0.5)) take(point.value);
  for (const auto& year : growth.years)
    if (const auto& value = height ? year.height : year.weight; year.measured && value) take(*value);
  const double room = (span.high - span.low) * 0.8;
  if (height) span.low = std::max(0.0, span.low - room);
  else span.high += room;
  return span;
}

std::vector<std::string> growth_table_headers() {
  return {"学年",    "年度",   "計測日",  "年齢",     "計測時年齢", "身長 (cm)", "身長SD",    "身長%",
          "体重 (kg)", "体重SD", "体重%", "座高 (cm)", "BMI",        "肥満度 (%)", "判定"};
}

std::vector<std::string> growth_table_cells(const growth_year& year) {
  const auto decimal = [](const std::optional<double>& value, const char* format) -> std::string {
    if (!value) return {};
    char text[32];
    std::snprintf(text, sizeof text, format, *value + 0.0);
    return text;
  };
  const std::string mark = year.beyond_standard ? beyond_standard_mark : "";
  const auto against_standard = [&](const std::optional<double>& value, const char* format) {
    return value ? decimal(value, format) + mark : std::string();
  };
  return {std::to_string(year.school_year) + "年",
          cohort::academic_year_caption(year.academic_year),
          year.measured ? year.check_date : "未計測",
          year.age ? std::to_string(*year.age) + "歳" : "",
          decimal(year.exact_age, "%.2f"),
          decimal(year.height, "%.1f"),
          against_standard(year.height_z, "%+.2f"),
          against_standard(year.height_percentile, "%.1f"),
          decimal(year.weight, "%.1f"),
          against_standard(year.weight_z, "%+.2f"),
          against_standard(year.weight_percentile, "%.1f"),
          decimal(year.sitting_height, "%.1f"),
          decimal(year.bmi, "%.1f"),
          decimal(year.obesity_degree, "%+.1f"),
          year.obesity ? obesity_category_label(*year.obesity) : ""};
}

bool is_important_rule(int rule) { return rule == 2 || rule == 4 || rule == 5 || rule == 7 || rule == 9; }

std::vector<growth_flag> growth_flags(const student_growth& growth, int last_school_year) {
  std::vector<growth_flag> flags;
  const auto add = [&](const std::optional<growth_flag>& flag) {
    if (flag) flags.push_back(*flag);
  };
  const auto heights = figures(growth, last_school_year, &growth_year::height_z);
  if (!heights.empty()) {
    const yearly_figure& latest = heights.back();
    const double p97 = percentile_lines.back().z, p3 = percentile_lines.front().z;
    if (at_least(latest.value, p97)) add(flag_of(1, latest));
    add(change_flag(2, heights, +1, height_z_change));
    if (at_least(-latest.value, -p3)) add(flag_of(3, latest));
    add(change_flag(4, heights, -1, height_z_change));
    if (at_least(-latest.value, -lowest_height_z)) add(flag_of(5, latest));
  }
  const auto degrees = figures(growth, last_school_year, &growth_year::obesity_degree);
  if (!degrees.empty()) {
    const yearly_figure& latest = degrees.back();
    const obesity_category category = obesity_category_of(latest.value);
    if (category >= obesity_category::mild) add(flag_of(6, latest));
    add(change_flag(7, degrees, +1, obesity_change));
    if (category == obesity_category::thin) add(flag_of(8, latest));
    add(change_flag(9, degrees, -1, obesity_change));
  }
  std::sort(flags.begin(), flags.end(), [](const auto& a, const auto& b) { return a.rule < b.rule; });
  return flags;
}

std::string flag_line(const growth_flag& flag) {
  return std::string(flag.important ? "【重要】" : "") + std::to_string(flag.rule) + "（" +
         std::to_string(flag.school_year) + "年）" + flag_text(flag);
}

std::string flag_text(const growth_flag& flag) {
  const auto from_earlier = [&](const char* lowest_or_highest) {
    return flag.earlier_is_previous
               ? std::string("前回より")
               : std::string("これまでの") + lowest_or_highest + "（" + std::to_string(flag.earlier_school_year) +
                     "年）より";
  };
  const auto change = [&](const char* unit) {
    return "（" + signed_decimal(flag.earlier.value_or(0), unit) + " → " + signed_decimal(flag.value, unit) + "）";
  };
  const std::string percentile = "（" + plain_decimal(percentile_of_z(flag.value)) + "パーセンタイル）";
  switch (flag.rule) {
    case 1: return "身長が97パーセンタイル以上" + percentile;
    case 2: return "身長のSDスコアが" + from_earlier("最低") + "1以上上がった" + change("");
    case 3: return "身長が3パーセンタイル以下" + percentile;
    case 4: return "身長のSDスコアが" + from_earlier("最高") + "1以上下がった" + change("");
    case 5: return "身長のSDスコアが−2.5以下（" + signed_decimal(flag.value) + "）";
    case 6: return "肥満度が+20%以上（" + signed_decimal(flag.value, "%") + "）";
    case 7: return "肥満度が" + from_earlier("最低") + "20ポイント以上上がった（進行性肥満）" + change("%");
    case 8: return "肥満度が−20%以下（" + signed_decimal(flag.value, "%") + "）";
    case 9: return "肥満度が" + from_earlier("最高") + "20ポイント以上下がった（進行性やせ）" + change("%");
  }
  return {};
}

}  // namespace health
