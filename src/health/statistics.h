// The figures of one academic year: school years 1..4 and the whole school,
// each by 男, 女 and 計, from the cohorts' measurement and dental files of one
// or several working folders together; findings with their counts, and the
// data problems met on the way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cohort/records/survey_categories.h"
#include "health/body.h"
#include "health/checkup_year.h"

namespace health {

inline constexpr int whole_school = 0;  // the school-year number of the whole school's rows

// How the rows divide the students: by school year, or by age on April 1 of
// the academic year as the national survey counts them.
enum class split { school_year, age };
// The survey's ages; the rows of other ages stand apart from their total.
inline constexpr int survey_first_age = 5, survey_last_age = 17;
inline constexpr int survey_ages = 0;  // the age of the rows of ages 5 to 17 together
bool is_survey_age(int age);

enum class sex_column { male, female, total };
inline constexpr std::array<sex_column, 3> sex_columns = {sex_column::male, sex_column::female, sex_column::total};
const char* sex_column_label(sex_column column);  // "男", "女", "計"

// Hearing of the worse ear, in the order of the hearing picker.
inline constexpr int hearing_value_count = 3;
const char* hearing_label(int index);  // "異常なし", "異常あり", "難聴"

// The dental file's four findings scored 0, 1 or 2.
const char* dental_score_label(int index);  // "歯列・咬合", "顎関節", "歯垢の状態", "歯肉の状態"

// How many values fall in each bin [first + i × width, first + (i + 1) × width);
// bins start at whole multiples of the width and run from the lowest value's
// bin to the highest's.
struct value_bins {
  double width = 0, first = 0;
  std::vector<int> counts;
};

value_bins bin_values(const std::vector<double>& values, double width);

// Bin widths of the distributions: 5 cm and 5 kg.
inline constexpr double length_bin_width = 5;
inline constexpr double weight_bin_width = 5;

// A measure's values as read, and what the tables and charts show of them.
struct measure_values {
  double bin_width = length_bin_width;
  std::vector<double> values;  // in reading order, which the mean's sum follows

  int n() const { return static_cast<int>(values.size()); }
  std::optional<double> mean() const;  // nothing when n is 0
  std::optional<double> sd() const;    // sample standard deviation (n − 1); nothing when n < 2
  value_bins bins() const { return bin_values(values, bin_width); }
};

// Several distributions of one width over their common range, for a chart
// that shows them side by side: a label for each bin ("130〜135") and each
// distribution's counts, 0 where it has none.
struct aligned_bins {
  std::vector<std::string> labels;  // UTF-8
  std::vector<std::vector<int>> counts;
};
aligned_bins align_bins(const std::vector<const value_bins*>& distributions);

// The examined students by their caries: none ever, all treated, some untreated.
inline constexpr const char* caries_labels[] = {"う歯なし", "処置完了", "未処置あり"};

// Each figure struct names its figures once in `figures`, which is how rows
// and groups are added up: a figure left out of it would count in no total.
struct dental_figures {
  int enrolled = 0, examined = 0;
  int caries_free = 0, treated_all = 0, untreated = 0;  // as caries_labels name them
  long long dmf_teeth = 0;  // permanent untreated + lost + treated
  int co_teeth = 0, co_students = 0;  // teeth marked CO on the charts, students with any
  std::array<std::array<int, 3>, dental_score_count> scores{};  // students scored 0, 1, 2

  std::optional<double> dmf_mean() const;  // dmf_teeth per examined
  static auto figures(auto& d) {
    return std::tie(d.enrolled, d.examined, d.caries_free, d.treated_all, d.untreated, d.dmf_teeth, d.co_teeth,
                    d.co_students, d.scores);
  }
};

// Permanent teeth decayed and untreated (D), lost to caries (M) and treated
// (F) among the students examined; the survey publishes them per examinee
// aged 12.
struct dmf_figures {
  int enrolled = 0, examined = 0;
  int decayed = 0, missing = 0, filled = 0;
  // Teeth per examinee to two decimals, halves rounded up; nothing when none examined.
  std::optional<double> per_examinee(int teeth) const;
  int dmf() const { return decayed + missing + filled; }
  static auto figures(auto& d) { return std::tie(d.enrolled, d.examined, d.decayed, d.missing, d.filled); }
};
inline constexpr int dmf_age = 12;

// One checkup item among the students whose school year's plan examines it.
struct item_figures {
  int planned = 0;     // enrolled in a school year the plan examines the item in
  int examined = 0;    // of those, with the year's record (受検者数)
  int unexamined = 0;  // planned but without the year's record
  int problems = 0;    // examined, with a value of the item that does not read
  int findings = 0;    // examined, with any finding of the item
  static auto figures(auto& f) { return std::tie(f.planned, f.examined, f.unexamined, f.problems, f.findings); }
};

using cohort::survey_category;
using cohort::survey_category_count;

// The survey's category of a value of a field, by the rules of
// cohort::survey_category_rules; nothing for a normal or empty value.
std::optional<survey_category> survey_category_of(const cohort::field_description& field, std::string_view value);
// The same of a picker's item by its position (a hearing level, a dental score).
std::optional<survey_category> survey_category_of_item(const cohort::field_description& field, std::size_t item);

// Whether the item has findings to count: all but 身長・体重 and 座高.
bool item_has_findings(checkup_item item);

// Whether the survey asks a category of the students of an age (on April 1):
// hearing, the ECG and tuberculosis only at the ages of the school years
// whose checkups must hold them, urine sugar from 6; the published tables
// print 「…」 for the others. An item is asked at an age when any of its
// categories is (eyesight and caries, which have none, at every survey age).
bool surveyed_at(survey_category category, int age);
bool item_surveyed_at(checkup_item item, int age);

// 結核 as the survey counts it: a 指導区分 other than D (健康) and 3 (健康)
// in the record beside.
bool has_tuberculosis(const general_year& year);

// The students counted into one row, and which students they are. The
// counting adds into rows and a total is rows merged by `figures`.
struct statistics_row {
  int school_year = 0;  // 1..4, or whole_school; 0 in rows by age
  int age = 0;          // in rows by age: the age, or survey_ages
  std::string cohort;   // "令和08年度" (UTF-8); empty for the whole school
  sex_column sex = sex_column::total;

  int enrolled = 0, examined = 0;
  // Students examined for each item: measurement items from the measurement
  // file, the dental item from the dental file.
  std::array<int, checkup_item_count> items{};
  std::array<item_figures, checkup_item_count> item_counts{};
  measure_values height{length_bin_width, {}}, weight{weight_bin_width, {}}, sitting_height{length_bin_width, {}};
  int obesity_n = 0;
  std::array<int, obesity_category_count> obesity{};  // by obesity_category
  std::array<int, vision_band_count> vision{};  // naked eyesight of the worse eye
  int vision_omitted = 0;                        // only corrected values there
  // `vision` split: students without a corrected value, and with one.
  std::array<int, vision_band_count> vision_uncorrected{}, vision_corrected{};
  std::array<int, survey_category_count> categories{};  // students in each, once however many values
  int hearing_n = 0;
  std::array<int, hearing_value_count> hearing{};
  std::vector<int> findings;  // students with each of school_statistics::findings
  dental_figures dental;

  static auto figures(auto& r) {
    return std::tie(r.enrolled, r.examined, r.items, r.item_counts, r.height, r.weight, r.sitting_height, r.obesity_n,
                    r.obesity, r.vision, r.vision_omitted, r.vision_uncorrected, r.vision_corrected, r.categories,
                    r.hearing_n, r.hearing, r.findings, r.dental);
  }
};

// A value of a measurement finding other than its normal one.
struct finding {
  int field = 0;      // index into t_sokutei::fields()
  std::string name;   // the field's name, "eye_disease"
  std::string label;  // the field's printed label, "眼の疾病及び異常" (UTF-8)
  std::string value;  // UTF-8
  checkup_item item;  // whose examined students are the rate's denominator
};

struct data_problem {
  std::string folder;
  std::string file;  // "身体08.CSV"
  int line = 0;      // from 1
  std::string student_id, name;  // UTF-8
  std::string text;              // what is wrong (UTF-8)
};

// The rows of one school year or age, by sex.
struct sex_group {
  int group = 0;  // the school year or age, by the split
  std::array<const statistics_row*, sex_columns.size()> rows{};
  const statistics_row& operator[](sex_column sex) const { return *rows[static_cast<int>(sex)]; }
};

struct school_statistics {
  int year = 0;
  split by = split::school_year;
  std::vector<std::string> folders;
  // By school year: 1, 2, 3, 4, then the whole school. By age: each age 5 to
  // 17 that occurs, ages 5 to 17 together, then any other age. Each 男, 女, 計.
  std::vector<statistics_row> rows;
  // Every finding value met, by field order and then the picker's order.
  std::vector<finding> findings;
  std::vector<data_problem> problems;
  std::vector<std::string> messages;  // files missing or short (UTF-8)
  // The students aged 12 on April 1, whatever the split, by 男, 女, 計; no
  // figure when none is enrolled.
  std::array<dmf_figures, 3> dmf_at_12{};
  bool has_age_12() const { return dmf_at_12[static_cast<int>(sex_column::total)].enrolled > 0; }

  // The row's school year or age, by the split.
  int group_of(const statistics_row& row) const { return by == split::age ? row.age : row.school_year; }
  const statistics_row& row(int group, sex_column sex) const;
  // The rows' school years or ages in their order, each with its 男, 女, 計;
  // a group lacking one of them is left out.
  std::vector<sex_group> groups() const;
};

// Which of a cohort's files are read: all, or the measurement files alone,
// which give the enrolled and examined counts at half the reading.
enum class files_read { all, measurements };

// Reads the four cohorts in school during academic_year from every folder
// and counts them together. By age, a student whose birth date does not read
// is in no row. File errors arrive as cohort::file_error.
school_statistics compute_statistics(int academic_year, const std::vector<std::string>& folders,
                                     split by = split::school_year, files_read files = files_read::all);

// `value` to `places` decimals, halves away from zero: a figure as the
// tables and exports keep it.
double rounded(double value, int places);
// count / of × 100 to one decimal, halves rounded up, exactly; nothing when `of` is 0.
std::optional<double> survey_percent(int count, int of);
// count / of to `places` decimals, halves rounded up, exactly; nothing when `of` is 0.
std::optional<double> rounded_ratio(long long count, long long of, int places);

// The rate of finding `f` in `row`: over the students examined for its item.
std::optional<double> finding_rate(const school_statistics& statistics, const statistics_row& row, std::size_t f);

}  // namespace health
