#include "health/statistics.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <numeric>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "cohort/calendar.h"
#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/messages.h"
#include "cohort/platform/paths.h"
#include "cohort/reader.h"
#include "cohort/session.h"
#include "cohort/records.h"
#include "cohort/tooth_counts.h"
#include "health/checkup_year.h"

namespace health {

namespace {

using cohort::t_sika;
using cohort::t_sokutei;

// The position of a value in its field's picker; values typed outside the
// picker come after all of its items.
std::size_t item_position(int field, const std::string& value) {
  const auto items = t_sokutei::fields()[field].items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (value == items[i]) return i;
  return items.size();
}

constexpr int sex_buckets = 3;  // 男, 女, and any other or empty sex

int bucket_of(sex s) {
  return s == sex::male ? 0 : s == sex::female ? 1 : 2;
}

item_figures& operator+=(item_figures& mine, const item_figures& theirs) {
  mine.planned += theirs.planned;
  mine.examined += theirs.examined;
  mine.unexamined += theirs.unexamined;
  mine.problems += theirs.problems;
  mine.findings += theirs.findings;
  return mine;
}

dmf_figures& operator+=(dmf_figures& mine, const dmf_figures& theirs) {
  mine.enrolled += theirs.enrolled;
  mine.examined += theirs.examined;
  mine.decayed += theirs.decayed;
  mine.missing += theirs.missing;
  mine.filled += theirs.filled;
  return mine;
}

// What one school year's (or age's) students of one sex add up to, before the means.
struct bucket {
  int enrolled = 0, examined = 0;
  std::array<int, checkup_item_count> items{};
  std::array<item_figures, checkup_item_count> item_counts{};
  std::vector<double> height, weight, sitting_height;
  int obesity_n = 0;
  std::array<int, obesity_category_count> obesity{};
  std::array<int, vision_band_count> vision{};
  int vision_omitted = 0;
  std::array<int, vision_band_count> vision_uncorrected{}, vision_corrected{};
  std::array<int, survey_category_count> categories{};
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
    for (int i = 0; i < checkup_item_count; ++i) {
      items[i] += other.items[i];
      item_counts[i] += other.item_counts[i];
    }
    height.insert(height.end(), other.height.begin(), other.height.end());
    weight.insert(weight.end(), other.weight.begin(), other.weight.end());
    sitting_height.insert(sitting_height.end(), other.sitting_height.begin(), other.sitting_height.end());
    obesity_n += other.obesity_n;
    for (int i = 0; i < obesity_category_count; ++i) obesity[i] += other.obesity[i];
    for (int i = 0; i < vision_band_count; ++i) {
      vision[i] += other.vision[i];
      vision_uncorrected[i] += other.vision_uncorrected[i];
      vision_corrected[i] += other.vision_corrected[i];
    }
    for (int i = 0; i < survey_category_count; ++i) categories[i] += other.categories[i];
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

// Items of the measurement file, and of the dental file.
constexpr std::array measurement_items = {
    checkup_item::body,  checkup_item::sitting_height, checkup_item::nutrition,       checkup_item::spine,
    checkup_item::vision, checkup_item::hearing,       checkup_item::eye,             checkup_item::ear_nose_throat,
    checkup_item::skin,  checkup_item::tuberculosis,   checkup_item::heart,           checkup_item::ecg,
    checkup_item::urine, checkup_item::parasite,       checkup_item::other};
constexpr std::array dental_items = {checkup_item::dental};

// Whether an examined student has a finding of the item: a value other than
// the normal one, naked eyesight below A, hearing other than 異常なし.
bool has_finding(const general_year& year, checkup_item item) {
  if (item == checkup_item::vision) return year.worse_naked && *year.worse_naked != vision_band::a;
  if (item == checkup_item::hearing) return year.worse_hearing.value_or(0) > 0;
  const auto fields = t_sokutei::fields();
  return std::any_of(year.findings.begin(), year.findings.end(),
                     [&](const field_reading& f) { return f.is_finding && fields[f.field].item == item; });
}

// Any decayed tooth, treated or not.
bool has_finding(const dental_year& year, checkup_item) {
  const cohort::tooth_counts& c = year.counts;
  return c.perm_untreated + c.deci_untreated + c.perm_treated + c.deci_treated > 0;
}

void add_categories(const std::array<bool, survey_category_count>& in, bucket& b) {
  for (int c = 0; c < survey_category_count; ++c) b.categories[c] += in[c];
}

void count_categories(const general_year& year, bucket& b) {
  std::array<bool, survey_category_count> in{};
  const auto fields = t_sokutei::fields();
  const auto note = [&](int field, std::string_view value) {
    if (const auto category = survey_category_of(fields[field], value)) in[static_cast<int>(*category)] = true;
  };
  for (const field_reading& f : year.findings)
    if (f.is_finding) note(f.field, f.value);
  constexpr std::array ears = {cohort::field_no<t_sokutei>("hearing_right"), cohort::field_no<t_sokutei>("hearing_left")};
  for (int ear = 0; ear < 2; ++ear)
    if (year.hearing[ear]) note(ears[ear], fields[ears[ear]].items[*year.hearing[ear]]);
  if (year.examines(checkup_item::tuberculosis) && has_tuberculosis(year))
    in[static_cast<int>(survey_category::tuberculosis)] = true;
  add_categories(in, b);
}

void count_categories(const dental_year& year, bucket& b) {
  std::array<bool, survey_category_count> in{};
  const auto fields = t_sika::fields();
  for (int i = 0; i < dental_score_count; ++i) {
    if (!year.scores[i]) continue;
    const int field = dental_year::score_fields[i];
    if (const auto category = survey_category_of(fields[field], fields[field].items[*year.scores[i]]))
      in[static_cast<int>(*category)] = true;
  }
  constexpr int other_findings = cohort::field_no<t_sika>("other_findings");
  if (const auto category = survey_category_of(fields[other_findings], year.other_findings))
    in[static_cast<int>(*category)] = true;
  add_categories(in, b);
}

// A cohort's file read on a thread of its own.
template <class Record>
std::future<cohort::cohort_file<Record>> read_apart(const std::string& folder, const std::string& caption,
                                                    int school_year) {
  return std::async(std::launch::async, [&folder, caption, school_year] {
    return cohort::read_cohort<Record>(folder, caption, school_year);
  });
}

class counter {
 public:
  counter(int academic_year, std::size_t folder_count, split by)
      : year_(academic_year), several_(folder_count > 1), by_(by) {}

  void add_folder(const std::string& folder, files_read files) {
    const school_settings settings = read_school_settings(folder);
    const checkup_plan& plan = settings.plan;
    school_years_ = std::max(school_years_, settings.school_years());
    // Reading the cohorts' files is most of the time a year takes: each file
    // is read on a thread of its own, and they are counted in order.
    struct cohort_files {
      int school_year;
      std::future<cohort::cohort_file<t_sokutei>> general;
      std::future<cohort::cohort_file<t_sika>> dental;
    };
    std::vector<cohort_files> cohorts;
    for (int school_year = 1; school_year <= settings.school_years(); ++school_year) {
      const auto caption = cohort::cohort_in_school_year(year_, school_year);
      if (!caption) continue;
      cohort_files& files_of = cohorts.emplace_back();
      files_of.school_year = school_year;
      files_of.general = read_apart<t_sokutei>(folder, *caption, school_year);
      if (files == files_read::all) files_of.dental = read_apart<t_sika>(folder, *caption, school_year);
    }
    for (cohort_files& c : cohorts) {
      add_measurements(folder, c.school_year, c.general.get(), plan);
      if (c.dental.valid()) add_dental(folder, c.school_year, c.dental.get(), plan);
    }
  }

  school_statistics result(std::vector<std::string> folders) &&;

 private:
  template <class Record>
  void note_messages(const std::string& folder, const cohort::cohort_file<Record>& file) {
    for (const auto& message : file.messages) messages_.push_back(several_ ? folder + ": " + message : message);
  }

  int finding_key(int field, const std::string& value) {
    const auto [it, added] = finding_keys_.try_emplace({field, value}, static_cast<int>(finding_keys_.size()));
    return it->second;
  }

  // The students' sexes' buckets of the year's school year or age; none
  // by age without one.
  std::array<bucket, sex_buckets>* buckets_of(const checkup_year& year) {
    if (by_ == split::school_year) return &buckets_[year.school_year];
    return year.age ? &buckets_[*year.age] : nullptr;
  }

  template <class Year, std::size_t N>
  static void count_items(const Year& year, const checkup_plan& plan, const std::array<checkup_item, N>& items,
                          bucket& b) {
    for (const checkup_item item : items) {
      if (!plan.examines(item, year.school_year)) continue;
      item_figures& figures = b.item_counts[static_cast<int>(item)];
      ++figures.planned;
      if (!year.examines(item)) {
        ++figures.unexamined;
        continue;
      }
      ++figures.examined;
      figures.problems += year.item_problems[static_cast<int>(item)];
      figures.findings += has_finding(year, item);
    }
  }

  // Reads the enrolled rows of a file, notes their problems, counts its
  // items and hands each examined one to `count`.
  template <class Record, class Read, class Count, std::size_t N>
  void count_rows(const std::string& folder, int school_year, const cohort::cohort_file<Record>& file,
                  const checkup_plan& plan, checkup_item counted, const std::array<checkup_item, N>& items,
                  int bucket::*enrolled, int bucket::*examined, Read read, Count count) {
    note_messages(folder, file);
    // Students the roster has past the file's rows (all of them before the
    // file is made) are enrolled with nothing recorded.
    std::vector<cohort::cohort_row<Record>> rows_from_roster;
    for (auto& roster : roster_rows_past(folder, file)) {
      cohort::cohort_row<Record>& row = rows_from_roster.emplace_back();
      row.roster = std::move(roster);
      row.years.fill(Record{Record::defaults()});
    }
    std::size_t line = 0;
    for (const auto& rows : {std::cref(file.rows), std::cref(rows_from_roster)})
      for (const auto& row : rows.get())
        count_row(folder, file.file_name, ++line, row, school_year, plan, counted, items, enrolled, examined, read, count);
  }

  // The roster's lines past the data file's rows, as roster columns.
  template <class Record>
  static std::vector<cohort::roster_row> roster_rows_past(const std::string& folder, const cohort::cohort_file<Record>& file) {
    std::vector<cohort::roster_row> rows;
    const std::string path = cohort::roster_path(folder, cohort::nendo_of(cohort::cp932(file.caption)));
    if (!cohort::file_readable(path)) return rows;
    const auto lines = cohort::read_lines(path);
    for (std::size_t i = file.rows.size(); i < lines.size() && i < static_cast<std::size_t>(cohort::max_students); ++i)
      rows.push_back(cohort::split_roster_line(lines[i]));
    return rows;
  }

  template <class Record, class Read, class Count, std::size_t N>
  void count_row(const std::string& folder, const std::string& file_name, std::size_t line,
                 const cohort::cohort_row<Record>& row, int school_year, const checkup_plan& plan, checkup_item counted,
                 const std::array<checkup_item, N>& items, int bucket::*enrolled, int bucket::*examined, Read read,
                 Count count) {
    const auto& roster = row.roster;
    if (!is_enrolled(roster)) return;
    const auto year = read(roster, row.year(school_year), row.beside_of(school_year), school_year, year_, plan);
    for (const auto& text : year.problems)
      problems_.push_back({folder, file_name, static_cast<int>(line),
                           cohort::from_cp932_lossy(roster[cohort::student_id]),
                           cohort::from_cp932_lossy(roster[cohort::name]), text});
    if constexpr (std::is_same_v<Record, t_sika>) note_dmf_at_12(year);
    auto* by_sex = buckets_of(year);
    if (!by_sex) return;
    bucket& b = (*by_sex)[bucket_of(year.sex)];
    ++(b.*enrolled);
    count_items(year, plan, items, b);
    if (!year.examines(counted)) return;
    ++(b.*examined);
    count(year, b);
  }

  // Whatever the split, since the survey takes its DMF at 12 only.
  void note_dmf_at_12(const dental_year& year) {
    if (year.age != dmf_age) return;
    dmf_figures& d = dmf_at_12_[bucket_of(year.sex)];
    ++d.enrolled;
    if (!year.examines(checkup_item::dental)) return;
    ++d.examined;
    d.decayed += year.counts.perm_untreated;
    d.missing += year.counts.perm_lost;
    d.filled += year.counts.perm_treated;
  }

  void add_measurements(const std::string& folder, int school_year, const cohort::cohort_file<t_sokutei>& file,
                        const checkup_plan& plan) {
    if (captions_[school_year - 1].empty()) captions_[school_year - 1] = file.caption;
    count_rows(folder, school_year, file, plan, checkup_item::none, measurement_items, &bucket::enrolled, &bucket::examined, read_general_year,
               [&](const general_year& year, bucket& b) {
      for (int item = 0; item < checkup_item_count; ++item)
        if (static_cast<checkup_item>(item) != checkup_item::dental) b.items[item] += year.items[item];
      if (year.height) b.height.push_back(*year.height);
      if (year.weight) b.weight.push_back(*year.weight);
      if (year.sitting_height) b.sitting_height.push_back(*year.sitting_height);
      if (year.obesity) {
        ++b.obesity_n;
        ++b.obesity[static_cast<int>(*year.obesity)];
      }
      if (year.worse_naked) {
        ++b.vision[static_cast<int>(*year.worse_naked)];
        ++(year.worse_corrected ? b.vision_corrected : b.vision_uncorrected)[static_cast<int>(*year.worse_naked)];
      } else if (year.worse_corrected) {
        ++b.vision_omitted;
      }
      count_categories(year, b);
      if (year.worse_hearing) {
        ++b.hearing_n;
        ++b.hearing[*year.worse_hearing];
      }
      for (const field_reading& f : year.findings)
        if (f.is_finding) ++b.findings[finding_key(f.field, f.value)];
    });
  }

  void add_dental(const std::string& folder, int school_year, const cohort::cohort_file<t_sika>& file,
                  const checkup_plan& plan) {
    count_rows(folder, school_year, file, plan, checkup_item::dental, dental_items, &bucket::dental_enrolled, &bucket::dental_examined, read_dental_year,
               [&](const dental_year& year, bucket& b) {
      ++b.items[static_cast<int>(checkup_item::dental)];
      const cohort::tooth_counts& c = year.counts;
      if (c.perm_untreated + c.deci_untreated > 0)
        ++b.untreated;
      else if (c.perm_treated + c.deci_treated > 0)
        ++b.treated_all;
      else
        ++b.caries_free;
      b.dmf_sum += c.perm_untreated + c.perm_lost + c.perm_treated;
      b.co_teeth += year.co_teeth;
      if (year.co_teeth > 0) ++b.co_students;
      for (int score = 0; score < dental_score_count; ++score)
        if (year.scores[score]) ++b.scores[score][*year.scores[score]];
      count_categories(year, b);
    });
  }

  statistics_row make_row(int group, sex_column sex, const bucket& b, const std::vector<int>& finding_order) const {
    statistics_row row;
    if (by_ == split::age) {
      row.age = group;
    } else {
      row.school_year = group;
      row.cohort = group == whole_school ? std::string() : captions_[group - 1];
    }
    row.sex = sex;
    row.enrolled = b.enrolled;
    row.examined = b.examined;
    row.items = b.items;
    row.item_counts = b.item_counts;
    row.height = summarize(b.height, length_bin_width);
    row.weight = summarize(b.weight, weight_bin_width);
    row.sitting_height = summarize(b.sitting_height, length_bin_width);
    row.obesity_n = b.obesity_n;
    row.obesity = b.obesity;
    row.vision = b.vision;
    row.vision_omitted = b.vision_omitted;
    row.vision_uncorrected = b.vision_uncorrected;
    row.vision_corrected = b.vision_corrected;
    row.categories = b.categories;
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
  split by_;
  int school_years_ = 0;  // the most any folder's school keeps
  std::array<std::string, cohort::school_years> captions_;
  std::map<int, std::array<bucket, sex_buckets>> buckets_;  // by school year or age
  std::map<std::pair<int, std::string>, int> finding_keys_;
  std::array<dmf_figures, sex_buckets> dmf_at_12_{};
  std::vector<data_problem> problems_;
  std::vector<std::string> messages_;
};

school_statistics counter::result(std::vector<std::string> folders) && {
  school_statistics statistics;
  statistics.year = year_;
  statistics.by = by_;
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
    statistics.findings.push_back({key.first, description.name, description.printed, key.second, description.item});
    finding_order.push_back(index);
  }

  const auto add_rows = [&](int group, const std::array<bucket, sex_buckets>& by_sex) {
    bucket total = by_sex[0];
    total += by_sex[1];
    total += by_sex[2];
    statistics.rows.push_back(make_row(group, sex_column::male, by_sex[0], finding_order));
    statistics.rows.push_back(make_row(group, sex_column::female, by_sex[1], finding_order));
    statistics.rows.push_back(make_row(group, sex_column::total, total, finding_order));
  };
  if (by_ == split::school_year)
    for (int school_year = 1; school_year <= school_years_; ++school_year) buckets_[school_year];
  std::array<bucket, sex_buckets> together;
  std::vector<int> apart;
  for (const auto& [group, by_sex] : buckets_) {
    if (by_ == split::age && !is_survey_age(group)) {
      apart.push_back(group);
      continue;
    }
    for (int s = 0; s < sex_buckets; ++s) together[s] += by_sex[s];
    add_rows(group, by_sex);
  }
  add_rows(by_ == split::age ? survey_ages : whole_school, together);
  for (const int group : apart) add_rows(group, buckets_.at(group));
  statistics.problems = std::move(problems_);
  statistics.messages = std::move(messages_);
  statistics.dmf_at_12 = {dmf_at_12_[0], dmf_at_12_[1], dmf_at_12_[0]};
  dmf_figures& all = statistics.dmf_at_12[static_cast<int>(sex_column::total)];
  all += dmf_at_12_[1];
  all += dmf_at_12_[2];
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

const char* hearing_label(int index) {
  return t_sokutei::fields()[cohort::field_no<t_sokutei>("hearing_right")].items[index];
}

const char* dental_score_label(int index) { return printed_label<t_sika>(dental_year::score_fields[index]); }

std::optional<survey_category> survey_category_of(const cohort::field_description& field, std::string_view value) {
  if (value.empty() || (field.normal && value == field.normal)) return std::nullopt;
  // The rules by field, sorted once: every finding of every student asks.
  static const auto rules_by_field = [] {
    std::map<const cohort::field_description*, std::vector<const cohort::survey_category_rule*>> by_field;
    for (const auto& rule : cohort::survey_category_rules) by_field[rule.field].push_back(&rule);
    return by_field;
  }();
  const auto found = rules_by_field.find(&field);
  if (found == rules_by_field.end()) return std::nullopt;
  for (const auto* rule : found->second)
    if (!rule->value || value == rule->value) return rule->category;
  return std::nullopt;
}

bool item_has_findings(checkup_item item) {
  return item != checkup_item::none && item != checkup_item::body && item != checkup_item::sitting_height;
}

bool is_survey_age(int age) { return age >= survey_first_age && age <= survey_last_age; }

std::vector<sex_group> school_statistics::groups() const {
  std::vector<sex_group> found;
  for (const statistics_row& r : rows) {
    if (found.empty() || found.back().group != group_of(r)) found.push_back({group_of(r), {}});
    found.back().rows[static_cast<int>(r.sex)] = &r;
  }
  std::erase_if(found, [](const sex_group& g) { return std::find(g.rows.begin(), g.rows.end(), nullptr) != g.rows.end(); });
  return found;
}

bool has_tuberculosis(const general_year& year) {
  return (year.tb_life && *year.tb_life != 'D') || (year.tb_medical && *year.tb_medical != 3);
}

bool surveyed_at(survey_category category, int age) {
  switch (category) {
    case survey_category::hearing_loss: return age == 6 || age == 7 || age == 8 || age == 10 || age == 12 || age == 15;
    case survey_category::ecg: return age == 6 || age == 12 || age == 15;
    case survey_category::tuberculosis_close_exam: return age >= 6 && age <= 14;
    case survey_category::tuberculosis: return age >= 6 && age <= 15;
    case survey_category::sugar: return age >= 6 && is_survey_age(age);
    default: return is_survey_age(age);
  }
}

bool item_surveyed_at(checkup_item item, int age) {
  bool any = false;
  for (int c = 0; c < survey_category_count; ++c)
    if (cohort::survey_categories[c].item == item) {
      if (surveyed_at(static_cast<survey_category>(c), age)) return true;
      any = true;
    }
  return !any && is_survey_age(age);
}

const statistics_row& school_statistics::row(int group, sex_column sex) const {
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const statistics_row& r) { return group_of(r) == group && r.sex == sex; });
  if (found == rows.end()) throw std::out_of_range("no statistics row");
  return *found;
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


std::optional<double> rounded_ratio(long long count, long long of, int places) {
  if (of <= 0) return std::nullopt;
  long long scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  // Whole units of the last place, so that a half is a half and not a binary
  // fraction just below it.
  const long long units = (2 * scale * count + of) / (2 * of);
  return static_cast<double>(units) / scale;
}

double rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

std::optional<double> survey_percent(int count, int of) { return rounded_ratio(100LL * count, of, 1); }

std::optional<double> dmf_figures::per_examinee(int teeth) const { return rounded_ratio(teeth, examined, 2); }

std::optional<double> finding_rate(const school_statistics& statistics, const statistics_row& row, std::size_t f) {
  return survey_percent(row.findings[f], row.items[static_cast<int>(statistics.findings[f].item)]);
}

school_statistics compute_statistics(int academic_year, const std::vector<std::string>& folders, split by,
                                     files_read files) {
  counter count(academic_year, folders.size(), by);
  for (const auto& folder : folders) {
    // A folder gone is no school without students.
    std::error_code error;
    if (!std::filesystem::is_directory(cohort::platform::fs_path(folder), error))
      throw cohort::file_error(folder, cohort::reason_text(ENOENT), cohort::text::working_folder_gone(folder));
    count.add_folder(folder, files);
  }
  return std::move(count).result(folders);
}

}  // namespace health
