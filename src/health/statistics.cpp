#include "health/statistics.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <span>
#include <type_traits>

#include "cohort/calendar.h"
#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/messages.h"
#include "cohort/reader.h"
#include "cohort/records.h"
#include "cohort/tooth_counts.h"

namespace health {

namespace {

using cohort::t_sika;
using cohort::t_sokutei;

using cohort::field_index;

// The record fields the figures read, found once.
struct layout {
  int height = field_index<t_sokutei>("height");
  int weight = field_index<t_sokutei>("weight");
  int sitting_height = field_index<t_sokutei>("sitting_height");
  std::array<int, 2> naked = {field_index<t_sokutei>("vision_right"), field_index<t_sokutei>("vision_left")};
  std::array<int, 2> corrected = {field_index<t_sokutei>("corrected_vision_right"),
                                  field_index<t_sokutei>("corrected_vision_left")};
  std::array<int, 2> hearing = {field_index<t_sokutei>("hearing_right"), field_index<t_sokutei>("hearing_left")};
  // Every picker from the nutrition state on is a finding.
  int first_finding = field_index<t_sokutei>("nutrition");
  std::array<int, dental_score_count> scores = {
      field_index<t_sika>("dentition_occlusion"), field_index<t_sika>("jaw_joint"), field_index<t_sika>("plaque"),
      field_index<t_sika>("gingiva")};
  int deci_untreated = field_index<t_sika>("deci_untreated");
  int deci_treated = field_index<t_sika>("deci_treated");
  int perm_untreated = field_index<t_sika>("perm_untreated");
  int perm_treated = field_index<t_sika>("perm_treated");
  int perm_lost = field_index<t_sika>("perm_lost");
  int first_count = field_index<t_sika>("deci_present");
  int last_count = field_index<t_sika>("perm_lost");
};

const layout& fields() {
  static const layout instance;
  return instance;
}

struct cp932_texts {
  std::string co = cohort::cp932("CO");
  std::array<std::string, vision_band_count> bands = {"A", "B", "C", "D"};
  std::array<std::string, hearing_value_count> hearing;
  cp932_texts() {
    for (int i = 0; i < hearing_value_count; ++i) hearing[i] = cohort::cp932(hearing_label(i));
  }
};

const cp932_texts& texts() {
  static const cp932_texts instance;
  return instance;
}

// A label without the padding that lines it up on screen.
std::string plain_label(std::string_view label) {
  std::string result;
  for (std::size_t i = 0; i < label.size();) {
    if (label.substr(i, 3) == "\u3000") {
      i += 3;
    } else if (label[i] == ' ') {
      ++i;
    } else {
      result += label[i++];
    }
  }
  return result;
}

// The value a finding's field has when nothing was found: its default, or
// the picker's first item for a field that starts empty.
const std::string& normal_value(int field) {
  static const auto values = [] {
    std::array<std::string, t_sokutei::field_count> result;
    const auto fields = t_sokutei::fields();
    for (int i = 0; i < t_sokutei::field_count; ++i) {
      const auto& description = fields[i];
      result[i] = cohort::cp932(*description.default_value || description.items.empty() ? description.default_value : description.items[0]);
    }
    return result;
  }();
  return values[field];
}

std::optional<int> band_of(const std::string& value) {
  const auto& bands = texts().bands;
  for (int i = 0; i < vision_band_count; ++i)
    if (value == bands[i]) return i;
  return std::nullopt;
}

// A count as the dental pickers write it: ASCII digits only.
std::optional<int> parse_count(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

constexpr int sex_buckets = 3;  // 男, 女, and any other or empty sex

int bucket_of(sex s) {
  return s == sex::male ? 0 : s == sex::female ? 1 : 2;
}

// What one school year's students of one sex add up to, before the means.
struct bucket {
  int enrolled = 0, examined = 0;
  std::vector<double> height, weight, sitting_height;
  int obesity_n = 0;
  std::array<int, obesity_category_count> obesity{};
  std::array<int, vision_band_count> vision{};
  int vision_omitted = 0;
  int hearing_n = 0;
  std::array<int, hearing_value_count> hearing{};
  std::map<int, int> findings;  // by finding key
  int dental_enrolled = 0, dental_examined = 0, caries_free = 0, treated_all = 0, untreated = 0;
  long long dmf_sum = 0;
  int co_teeth = 0, co_students = 0;
  std::array<std::array<int, 3>, dental_score_count> scores{};

  bucket& operator+=(const bucket& other) {
    enrolled += other.enrolled;
    examined += other.examined;
    height.insert(height.end(), other.height.begin(), other.height.end());
    weight.insert(weight.end(), other.weight.begin(), other.weight.end());
    sitting_height.insert(sitting_height.end(), other.sitting_height.begin(), other.sitting_height.end());
    obesity_n += other.obesity_n;
    for (int i = 0; i < obesity_category_count; ++i) obesity[i] += other.obesity[i];
    for (int i = 0; i < vision_band_count; ++i) vision[i] += other.vision[i];
    vision_omitted += other.vision_omitted;
    hearing_n += other.hearing_n;
    for (int i = 0; i < hearing_value_count; ++i) hearing[i] += other.hearing[i];
    for (const auto& [key, count] : other.findings) findings[key] += count;
    dental_enrolled += other.dental_enrolled;
    dental_examined += other.dental_examined;
    caries_free += other.caries_free;
    treated_all += other.treated_all;
    untreated += other.untreated;
    dmf_sum += other.dmf_sum;
    co_teeth += other.co_teeth;
    co_students += other.co_students;
    for (int i = 0; i < dental_score_count; ++i)
      for (int v = 0; v < 3; ++v) scores[i][v] += other.scores[i][v];
    return *this;
  }
};

std::string format_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

value_bins bin_values_in(const std::vector<double>& values, double width) {
  value_bins result;
  result.width = width;
  if (values.empty()) return result;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double first_index = std::floor(*low / width);
  result.first = first_index * width;
  result.counts.assign(static_cast<std::size_t>(std::floor(*high / width) - first_index) + 1, 0);
  for (const double v : values) ++result.counts[static_cast<std::size_t>(std::floor(v / width) - first_index)];
  return result;
}

measure_summary summarize(const std::vector<double>& values, double bin_width) {
  measure_summary summary;
  summary.n = static_cast<int>(values.size());
  summary.bins = bin_values_in(values, bin_width);
  if (values.empty()) return summary;
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  summary.mean = mean;
  if (values.size() < 2) return summary;
  double squares = 0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  summary.sd = std::sqrt(squares / (values.size() - 1));
  return summary;
}

bool is_enrolled(const cohort::roster_row& roster) {
  return !roster[cohort::student_id].empty() && !cohort::has_left(roster[cohort::status]);
}

class counter {
 public:
  counter(int academic_year, std::size_t folder_count) : year_(academic_year), several_(folder_count > 1) {}

  void add_folder(const std::string& folder) {
    for (int school_year = 1; school_year <= cohort::school_years; ++school_year) {
      const auto caption = cohort::cohort_in_school_year(year_, school_year);
      if (!caption) continue;
      add_measurements(folder, school_year, cohort::read_cohort<t_sokutei>(folder, *caption));
      add_dental(folder, school_year, cohort::read_cohort<t_sika>(folder, *caption));
    }
  }

  school_statistics result(std::vector<std::string> folders) &&;

 private:
  template <class Record>
  void note_messages(const std::string& folder, const cohort::cohort_file<Record>& file) {
    for (const auto& message : file.messages) messages_.push_back(several_ ? folder + ": " + message : message);
  }

  void problem(const std::string& folder, const std::string& file, std::size_t index, const cohort::roster_row& roster,
               std::string text) {
    problems_.push_back({folder, file, static_cast<int>(index + 1), cohort::from_cp932_lossy(roster[cohort::student_id]),
                         cohort::from_cp932_lossy(roster[cohort::name]), std::move(text)});
  }

  // Sex of a row, with a problem when it is not 男 or 女.
  sex read_sex(const std::string& folder, const std::string& file, std::size_t index, const cohort::roster_row& roster) {
    const sex s = sex_of(roster[cohort::sex]);
    if (s == sex::other) {
      const auto& text = roster[cohort::sex];
      problem(folder, file, index, roster,
              text.empty() ? "性別がありません" : "性別「" + cohort::from_cp932_lossy(text) + "」が男・女ではありません");
    }
    return s;
  }

  // A measured value, with a problem when it is there but does not read.
  std::optional<double> read_measure(const std::string& folder, const std::string& file, std::size_t index,
                                     const cohort::roster_row& roster, const std::string& value, int field,
                                     bool empty_is_problem) {
    const auto measure = parse_measure(value);
    if (!measure && (empty_is_problem || !value.empty())) {
      const std::string label = plain_label(t_sokutei::fields()[field].label);
      problem(folder, file, index, roster,
              value.empty() ? label + "がありません"
                            : label + "「" + cohort::from_cp932_lossy(value) + "」が数値として読めません");
    }
    return measure;
  }

  int finding_key(int field, const std::string& value) {
    const auto [it, added] = finding_keys_.try_emplace({field, value}, static_cast<int>(finding_keys_.size()));
    return it->second;
  }

  // Counts the enrolled rows of a file and hands each examined one to `visit`.
  template <class Record, class Visit>
  void count_rows(const std::string& folder, int school_year, const cohort::cohort_file<Record>& file,
                  int bucket::*enrolled, int bucket::*examined, Visit visit) {
    note_messages(folder, file);
    static const int check_date = field_index<Record>("check_date");
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
      const auto& roster = file.rows[i].roster;
      if (!is_enrolled(roster)) continue;
      const sex s = read_sex(folder, file.file_name, i, roster);
      if constexpr (std::is_same_v<Record, t_sokutei>) {
        const auto& birth_text = roster[cohort::birth_date];
        if (!parse_date(birth_text))
          problem(folder, file.file_name, i, roster,
                  birth_text.empty() ? "生年月日がありません"
                                     : "生年月日「" + cohort::from_cp932_lossy(birth_text) + "」が日付として読めません");
      }
      bucket& b = buckets_[school_year - 1][bucket_of(s)];
      ++(b.*enrolled);
      const auto& record = file.rows[i].year(school_year);
      if (record.field[check_date].empty()) {
        problem(folder, file.file_name, i, roster, "この年度の記録がありません");
        continue;
      }
      ++(b.*examined);
      visit(i, roster, s, record, b);
    }
  }

  void add_measurements(const std::string& folder, int school_year, const cohort::cohort_file<t_sokutei>& file) {
    if (captions_[school_year - 1].empty()) captions_[school_year - 1] = file.caption;
    const layout& f = fields();
    count_rows(folder, school_year, file, &bucket::enrolled, &bucket::examined,
               [&](std::size_t i, const cohort::roster_row& roster, sex s, const t_sokutei& record, bucket& b) {
      const auto birth = parse_date(roster[cohort::birth_date]);
      const auto height = read_measure(folder, file.file_name, i, roster, record.field[f.height], f.height, true);
      const auto weight = read_measure(folder, file.file_name, i, roster, record.field[f.weight], f.weight, true);
      // Sitting height is often not measured any more: only a value that is there and does not read is a problem.
      const auto sitting =
          read_measure(folder, file.file_name, i, roster, record.field[f.sitting_height], f.sitting_height, false);
      if (height) b.height.push_back(*height);
      if (weight) b.weight.push_back(*weight);
      if (sitting) b.sitting_height.push_back(*sitting);
      if (height && weight && birth) {
        if (const auto degree = obesity_degree(s, age_on_april_first(*birth, year_), *height, *weight)) {
          ++b.obesity_n;
          ++b.obesity[static_cast<int>(obesity_category_of(*degree))];
        }
      }

      std::optional<int> worst;
      for (const int field : f.naked)
        if (const auto band = band_of(record.field[field])) worst = std::max(worst.value_or(0), *band);
      if (worst) {
        ++b.vision[*worst];
      } else if (band_of(record.field[f.corrected[0]]) || band_of(record.field[f.corrected[1]])) {
        ++b.vision_omitted;
      }

      std::optional<int> worst_ear;
      for (const int field : f.hearing)
        for (int v = 0; v < hearing_value_count; ++v)
          if (record.field[field] == texts().hearing[v]) worst_ear = std::max(worst_ear.value_or(0), v);
      if (worst_ear) {
        ++b.hearing_n;
        ++b.hearing[*worst_ear];
      }

      for (int field = f.first_finding; field < t_sokutei::field_count; ++field) {
        const auto& value = record.field[field];
        if (!value.empty() && value != normal_value(field)) ++b.findings[finding_key(field, value)];
      }
    });
  }

  void add_dental(const std::string& folder, int school_year, const cohort::cohort_file<t_sika>& file) {
    const layout& f = fields();
    count_rows(folder, school_year, file, &bucket::dental_enrolled, &bucket::dental_examined,
               [&](std::size_t i, const cohort::roster_row& roster, sex, const t_sika& record, bucket& b) {
      std::array<int, t_sika::field_count> counts{};
      bool all_read = true;
      for (int field = f.first_count; field <= f.last_count; ++field) {
        const auto count = parse_count(record.field[field]);
        all_read = all_read && count;
        if (!count)
          problem(folder, file.file_name, i, roster,
                  plain_label(t_sika::fields()[field].label) + "「" + cohort::from_cp932_lossy(record.field[field]) +
                      "」が0以上の整数として読めません");
        counts[field] = count.value_or(0);
      }
      if (all_read && !cohort::counts_agree_with_chart(record))
        problem(folder, file.file_name, i, roster, "記録された歯数が歯式と合いません");
      if (counts[f.perm_untreated] + counts[f.deci_untreated] > 0)
        ++b.untreated;
      else if (counts[f.perm_treated] + counts[f.deci_treated] > 0)
        ++b.treated_all;
      else
        ++b.caries_free;
      b.dmf_sum += counts[f.perm_untreated] + counts[f.perm_lost] + counts[f.perm_treated];

      int co = 0;
      for (int tooth = t_sika::first_tooth; tooth <= t_sika::last_tooth; ++tooth)
        if (record.field[tooth] == texts().co) ++co;
      b.co_teeth += co;
      if (co > 0) ++b.co_students;

      for (int score = 0; score < dental_score_count; ++score) {
        const auto& value = record.field[f.scores[score]];
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '2') ++b.scores[score][value[0] - '0'];
      }
    });
  }

  statistics_row make_row(int school_year, sex_column sex, const bucket& b,
                          const std::vector<int>& finding_order) const {
    statistics_row row;
    row.school_year = school_year;
    row.cohort = school_year == whole_school ? std::string() : captions_[school_year - 1];
    row.sex = sex;
    row.enrolled = b.enrolled;
    row.examined = b.examined;
    row.height = summarize(b.height, length_bin_width);
    row.weight = summarize(b.weight, weight_bin_width);
    row.sitting_height = summarize(b.sitting_height, length_bin_width);
    row.obesity_n = b.obesity_n;
    row.obesity = b.obesity;
    row.vision = b.vision;
    row.vision_omitted = b.vision_omitted;
    row.hearing_n = b.hearing_n;
    row.hearing = b.hearing;
    row.findings.reserve(finding_order.size());
    for (const int key : finding_order) {
      const auto found = b.findings.find(key);
      row.findings.push_back(found == b.findings.end() ? 0 : found->second);
    }
    dental_figures& d = row.dental;
    d.enrolled = b.dental_enrolled;
    d.examined = b.dental_examined;
    d.caries_free = b.caries_free;
    d.treated_all = b.treated_all;
    d.untreated = b.untreated;
    if (b.dental_examined > 0) d.dmf_mean = static_cast<double>(b.dmf_sum) / b.dental_examined;
    d.co_teeth = b.co_teeth;
    d.co_students = b.co_students;
    d.scores = b.scores;
    return row;
  }

  int year_;
  bool several_;
  std::array<std::string, cohort::school_years> captions_;
  std::array<std::array<bucket, sex_buckets>, cohort::school_years> buckets_;
  std::map<std::pair<int, std::string>, int> finding_keys_;
  std::vector<data_problem> problems_;
  std::vector<std::string> messages_;
};

// The position of a value in its field's picker; values typed outside the
// picker come after all of its items.
std::size_t item_position(int field, const std::string& value) {
  const auto items = t_sokutei::fields()[field].items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (value == cohort::cp932(items[i])) return i;
  return items.size();
}

school_statistics counter::result(std::vector<std::string> folders) && {
  school_statistics statistics;
  statistics.year = year_;
  statistics.folders = std::move(folders);

  std::vector<std::pair<std::pair<int, std::string>, int>> keys(finding_keys_.begin(), finding_keys_.end());
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    const auto& [field_a, value_a] = a.first;
    const auto& [field_b, value_b] = b.first;
    if (field_a != field_b) return field_a < field_b;
    return item_position(field_a, value_a) < item_position(field_b, value_b);
  });
  std::vector<int> finding_order;
  for (const auto& [key, index] : keys) {
    const auto& description = t_sokutei::fields()[key.first];
    statistics.findings.push_back({key.first, description.name, plain_label(description.label),
                                   cohort::from_cp932_lossy(key.second)});
    finding_order.push_back(index);
  }

  std::array<bucket, sex_buckets> school;
  const auto add_rows = [&](int school_year, const std::array<bucket, sex_buckets>& by_sex) {
    bucket total = by_sex[0];
    total += by_sex[1];
    total += by_sex[2];
    statistics.rows.push_back(make_row(school_year, sex_column::male, by_sex[0], finding_order));
    statistics.rows.push_back(make_row(school_year, sex_column::female, by_sex[1], finding_order));
    statistics.rows.push_back(make_row(school_year, sex_column::total, total, finding_order));
  };
  for (int school_year = 1; school_year <= cohort::school_years; ++school_year) {
    const auto& by_sex = buckets_[school_year - 1];
    for (int s = 0; s < sex_buckets; ++s) school[s] += by_sex[s];
    add_rows(school_year, by_sex);
  }
  add_rows(whole_school, school);
  statistics.problems = std::move(problems_);
  statistics.messages = std::move(messages_);
  return statistics;
}

}  // namespace

const char* sex_column_label(sex_column column) {
  switch (column) {
    case sex_column::male: return "男";
    case sex_column::female: return "女";
    case sex_column::total: return "計";
  }
  return "";
}

const char* vision_band_label(vision_band band) {
  static constexpr const char* labels[] = {"A", "B", "C", "D"};
  return labels[static_cast<int>(band)];
}

const char* hearing_label(int index) {
  return cohort::t_sokutei::fields()[fields().hearing[0]].items[index];
}

const char* dental_score_label(int index) {
  static const auto labels = [] {
    std::array<std::string, dental_score_count> result;
    for (int i = 0; i < dental_score_count; ++i) result[i] = plain_label(t_sika::fields()[fields().scores[i]].label);
    return result;
  }();
  return labels[index].c_str();
}

const statistics_row& school_statistics::row(int school_year, sex_column sex) const {
  const int block = school_year == whole_school ? cohort::school_years : school_year - 1;
  return rows.at(block * 3 + static_cast<int>(sex));
}

value_bins bin_values(const std::vector<double>& values, double width) { return bin_values_in(values, width); }

aligned_bins align_bins(const std::vector<const value_bins*>& distributions) {
  aligned_bins result;
  std::optional<double> low, high, width;
  for (const value_bins* d : distributions) {
    if (d->counts.empty()) continue;
    const double last = d->first + (d->counts.size() - 1) * d->width;
    low = low ? std::min(*low, d->first) : d->first;
    high = high ? std::max(*high, last) : last;
    width = d->width;
  }
  const std::size_t count = low ? static_cast<std::size_t>(std::lround((*high - *low) / *width)) + 1 : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double from = *low + i * *width;
    result.labels.push_back(format_number(from) + "〜" + format_number(from + *width));
  }
  for (const value_bins* d : distributions) {
    std::vector<int> counts(count, 0);
    if (!d->counts.empty()) {
      const auto offset = static_cast<std::size_t>(std::lround((d->first - *low) / d->width));
      std::copy(d->counts.begin(), d->counts.end(), counts.begin() + offset);
    }
    result.counts.push_back(std::move(counts));
  }
  return result;
}

std::optional<double> percent(int count, int of) {
  if (of == 0) return std::nullopt;
  return 100.0 * count / of;
}

school_statistics compute_statistics(int academic_year, const std::vector<std::string>& folders) {
  counter count(academic_year, folders.size());
  for (const auto& folder : folders) {
    // A folder gone is no school without students.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
      throw cohort::file_error(folder, cohort::reason_text(ENOENT), cohort::text::working_folder_gone(folder));
    count.add_folder(folder);
  }
  return std::move(count).result(folders);
}

}  // namespace health
