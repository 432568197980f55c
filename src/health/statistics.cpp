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
#include <tuple>
#include <type_traits>
#include <utility>

#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "cohort/store/files.h"
#include "cohort/text/messages.h"
#include "cohort/platform/paths.h"
#include "cohort/reading/reader.h"
#include "cohort/session/session.h"
#include "cohort/records/records.h"
#include "cohort/records/tooth_counts.h"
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

constexpr int sex_slots = 3;  // 男, 女, and any other or empty sex

int slot_of(sex s) {
  return s == sex::male ? 0 : s == sex::female ? 1 : 2;
}
using sex_rows = std::array<statistics_row, sex_slots>;

// The counts of whose file the students are: the measurement file's, or the dental file's.
int& enrolled_in(statistics_row& row, const general_year&) { return row.enrolled; }
int& enrolled_in(statistics_row& row, const dental_year&) { return row.dental.enrolled; }
int& examined_in(statistics_row& row, const general_year&) { return row.examined; }
int& examined_in(statistics_row& row, const dental_year&) { return row.dental.examined; }

void count_finding(statistics_row& row, int key) {
  if (std::ssize(row.findings) <= key) row.findings.resize(key + 1);
  ++row.findings[key];
}

// Adding up figures: each struct's `figures`, member by member.
template <class T>
concept with_figures = requires(T& t) { T::figures(t); };

void merge(int& mine, int theirs) { mine += theirs; }
void merge(long long& mine, long long theirs) { mine += theirs; }
void merge(measure_values& mine, const measure_values& theirs) {
  mine.values.insert(mine.values.end(), theirs.values.begin(), theirs.values.end());
}
// Counts by finding key: a row has only the keys met so far.
void merge(std::vector<int>& mine, const std::vector<int>& theirs) {
  if (mine.size() < theirs.size()) mine.resize(theirs.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) mine[i] += theirs[i];
}
template <class T, std::size_t N>
void merge(std::array<T, N>& mine, const std::array<T, N>& theirs);
template <with_figures T>
void merge(T& mine, const T& theirs);

template <class T, std::size_t N>
void merge(std::array<T, N>& mine, const std::array<T, N>& theirs) {
  for (std::size_t i = 0; i < N; ++i) merge(mine[i], theirs[i]);
}

template <with_figures T>
void merge(T& mine, const T& theirs) {
  auto to = T::figures(mine);
  const auto from = T::figures(theirs);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (merge(std::get<I>(to), std::get<I>(from)), ...);
  }(std::make_index_sequence<std::tuple_size_v<decltype(to)>>{});
}

std::string format_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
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

void add_categories(const std::array<bool, survey_category_count>& in, statistics_row& b) {
  for (int c = 0; c < survey_category_count; ++c) b.categories[c] += in[c];
}

void count_categories(const general_year& year, statistics_row& b) {
  std::array<bool, survey_category_count> in{};
  const auto fields = t_sokutei::fields();
  const auto note = [&](int field, std::string_view value) {
    if (const auto category = survey_category_of(fields[field], value)) in[static_cast<int>(*category)] = true;
  };
  for (const field_reading& f : year.findings)
    if (f.is_finding) note(f.field, f.value);
  constexpr std::array ears = {cohort::field_no<t_sokutei>("hearing_right"), cohort::field_no<t_sokutei>("hearing_left")};
  for (int ear = 0; ear < 2; ++ear)
    if (year.hearing[ear])
      if (const auto category = survey_category_of_item(fields[ears[ear]], *year.hearing[ear]))
        in[static_cast<int>(*category)] = true;
  if (year.examines(checkup_item::tuberculosis) && has_tuberculosis(year))
    in[static_cast<int>(survey_category::tuberculosis)] = true;
  add_categories(in, b);
}

void count_categories(const dental_year& year, statistics_row& b) {
  std::array<bool, survey_category_count> in{};
  const auto fields = t_sika::fields();
  for (int i = 0; i < dental_score_count; ++i) {
    if (!year.scores[i]) continue;
    if (const auto category = survey_category_of_item(fields[dental_year::score_fields[i]], *year.scores[i]))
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

  // The rows by sex of the year's school year or age; none by age without one.
  sex_rows* rows_of(const checkup_year& year) {
    if (by_ == split::school_year) return &rows_[year.school_year];
    return year.age ? &rows_[*year.age] : nullptr;
  }

  template <class Year, std::size_t N>
  static void count_items(const Year& year, const checkup_plan& plan, const std::array<checkup_item, N>& items,
                          statistics_row& b) {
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
                  Read read, Count count) {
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
        count_row(folder, file.file_name, ++line, row, school_year, plan, counted, items, read, count);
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
                 const std::array<checkup_item, N>& items, Read read, Count count) {
    const auto& roster = row.roster;
    if (!is_enrolled(roster)) return;
    const auto year = read(roster, row.year(school_year), row.beside_of(school_year), school_year, year_, plan);
    for (const auto& text : year.problems)
      problems_.push_back({folder, file_name, static_cast<int>(line),
                           cohort::from_cp932_lossy(roster[cohort::student_id]),
                           cohort::from_cp932_lossy(roster[cohort::name]), text});
    if constexpr (std::is_same_v<Record, t_sika>) note_dmf_at_12(year);
    auto* by_sex = rows_of(year);
    if (!by_sex) return;
    statistics_row& b = (*by_sex)[slot_of(year.sex)];
    ++enrolled_in(b, year);
    count_items(year, plan, items, b);
    if (!year.examines(counted)) return;
    ++examined_in(b, year);
    count(year, b);
  }

  // Whatever the split, since the survey takes its DMF at 12 only.
  void note_dmf_at_12(const dental_year& year) {
    if (year.age != dmf_age) return;
    dmf_figures& d = dmf_at_12_[slot_of(year.sex)];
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
    count_rows(folder, school_year, file, plan, checkup_item::none, measurement_items, read_general_year,
               [&](const general_year& year, statistics_row& b) {
      for (int item = 0; item < checkup_item_count; ++item)
        if (static_cast<checkup_item>(item) != checkup_item::dental) b.items[item] += year.items[item];
      if (year.height) b.height.values.push_back(*year.height);
      if (year.weight) b.weight.values.push_back(*year.weight);
      if (year.sitting_height) b.sitting_height.values.push_back(*year.sitting_height);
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
        if (f.is_finding) count_finding(b, finding_key(f.field, f.value));
    });
  }

  void add_dental(const std::string& folder, int school_year, const cohort::cohort_file<t_sika>& file,
                  const checkup_plan& plan) {
    count_rows(folder, school_year, file, plan, checkup_item::dental, dental_items, read_dental_year,
               [&](const dental_year& year, statistics_row& b) {
      ++b.items[static_cast<int>(checkup_item::dental)];
      dental_figures& d = b.dental;
      const cohort::tooth_counts& c = year.counts;
      if (c.perm_untreated + c.deci_untreated > 0)
        ++d.untreated;
      else if (c.perm_treated + c.deci_treated > 0)
        ++d.treated_all;
      else
        ++d.caries_free;
      d.dmf_teeth += c.perm_untreated + c.perm_lost + c.perm_treated;
      d.co_teeth += year.co_teeth;
      if (year.co_teeth > 0) ++d.co_students;
      for (int score = 0; score < dental_score_count; ++score)
        if (year.scores[score]) ++d.scores[score][*year.scores[score]];
      count_categories(year, b);
    });
  }

  // The row as the tables take it: which students, and its findings in
  // the order of school_statistics::findings.
  statistics_row labelled(statistics_row row, int group, sex_column sex, const std::vector<int>& finding_order) const {
    if (by_ == split::age) {
      row.age = group;
    } else {
      row.school_year = group;
      row.cohort = group == whole_school ? std::string() : captions_[group - 1];
    }
    row.sex = sex;
    std::vector<int> by_key = std::move(row.findings);
    row.findings.clear();
    for (const int key : finding_order) row.findings.push_back(key < std::ssize(by_key) ? by_key[key] : 0);
    return row;
  }

  int year_;
  bool several_;
  split by_;
  int school_years_ = 0;  // the most any folder's school keeps
  std::array<std::string, cohort::school_years> captions_;
  std::map<int, sex_rows> rows_;  // by school year or age; findings by finding key
  std::map<std::pair<int, std::string>, int> finding_keys_;
  std::array<dmf_figures, sex_slots> dmf_at_12_{};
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

  const auto add_rows = [&](int group, const sex_rows& by_sex) {
    statistics_row total = by_sex[0];
    merge(total, by_sex[1]);
    merge(total, by_sex[2]);
    statistics.rows.push_back(labelled(by_sex[0], group, sex_column::male, finding_order));
    statistics.rows.push_back(labelled(by_sex[1], group, sex_column::female, finding_order));
    statistics.rows.push_back(labelled(std::move(total), group, sex_column::total, finding_order));
  };
  if (by_ == split::school_year)
    for (int school_year = 1; school_year <= school_years_; ++school_year) rows_[school_year];
  sex_rows together;
  std::vector<int> apart;
  for (const auto& [group, by_sex] : rows_) {
    if (by_ == split::age && !is_survey_age(group)) {
      apart.push_back(group);
      continue;
    }
    merge(together, by_sex);
    add_rows(group, by_sex);
  }
  add_rows(by_ == split::age ? survey_ages : whole_school, together);
  for (const int group : apart) add_rows(group, rows_.at(group));
  statistics.problems = std::move(problems_);
  statistics.messages = std::move(messages_);
  statistics.dmf_at_12 = {dmf_at_12_[0], dmf_at_12_[1], dmf_at_12_[0]};
  dmf_figures& all = statistics.dmf_at_12[static_cast<int>(sex_column::total)];
  merge(all, dmf_at_12_[1]);
  merge(all, dmf_at_12_[2]);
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

std::optional<survey_category> survey_category_of_item(const cohort::field_description& field, std::size_t item) {
  // Each picker's items placed once by the rules above, so that a picked
  // position is never turned back into text to be matched.
  static const auto by_item = [] {
    std::map<const cohort::field_description*, std::vector<std::optional<survey_category>>> placed;
    for (const auto& rule : cohort::survey_category_rules) {
      auto& categories = placed[rule.field];
      if (!categories.empty()) continue;
      for (const char* value : rule.field->items) categories.push_back(survey_category_of(*rule.field, value));
    }
    return placed;
  }();
  const auto found = by_item.find(&field);
  if (found == by_item.end() || item >= found->second.size()) return std::nullopt;
  return found->second[item];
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

value_bins bin_values(const std::vector<double>& values, double width) {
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

std::optional<double> measure_values::mean() const {
  if (values.empty()) return std::nullopt;
  return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

std::optional<double> measure_values::sd() const {
  if (values.size() < 2) return std::nullopt;
  const double m = *mean();
  double squares = 0;
  for (const double v : values) squares += (v - m) * (v - m);
  return std::sqrt(squares / (values.size() - 1));
}

std::optional<double> dental_figures::dmf_mean() const {
  if (examined <= 0) return std::nullopt;
  return static_cast<double>(dmf_teeth) / examined;
}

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
