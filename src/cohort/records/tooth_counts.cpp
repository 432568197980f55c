/*
 * Derives seven counts from a dental record's tooth marks and sets them against the counts the
 * record holds as text. counts_from_chart supplies the chart's figures and recorded_count the
 * record's; the comparing functions build on these two. A count is known throughout by its index
 * in tooth_count_fields, which leads both to its record field and to its member of tooth_counts.
 * write_counts is the one function here that changes a record.
 */
#include "cohort/records/tooth_counts.h"

#include <string>
#include <string_view>

#include "cohort/text/codec.h"
#include "cohort/text/messages.h"

namespace cohort {

namespace {

// A field not named this way is taken as deciduous by counts_from_chart, so only tooth fields may
// be passed in.
bool is_permanent(int field) { return std::string_view(t_sika::fields()[field].name).starts_with("perm_"); }

// The seven count fields' numbers, looked up once by name.
const std::array<int, tooth_count_fields.size()>& count_field_numbers() {
  static const auto numbers = [] {
    std::array<int, tooth_count_fields.size()> found{};
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = field_index<t_sika>(tooth_count_fields[i].name);
    return found;
  }();
  return numbers;
}

}  // namespace

const tooth_mark_bytes& tooth_marks_cp932() {
  namespace mark = field_tables::tooth_mark;
  static const tooth_mark_bytes bytes{cp932(mark::untreated), cp932(mark::treated), cp932(mark::lost),
                                      cp932(mark::observed)};
  return bytes;
}

std::optional<int> recorded_count(const t_sika& record, std::size_t count) {
  const std::string& text = record.field[count_field_numbers()[count]];
  // As the pickers write them: ASCII digits only, no sign.
  if (text.empty() || text.size() > 6) return std::nullopt;
  // Six digits end at 999999 at most, which an int holds, so the sum below needs no overflow
  // check. Leading zeros are accepted: "012" reads as 12.
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

tooth_counts counts_from_chart(const t_sika& record) {
  const tooth_mark_bytes& m = tooth_marks_cp932();
  tooth_counts counts;
  for (int f = t_sika::first_tooth; f <= t_sika::last_tooth; ++f) {
    const std::string& mark = record.field[f];
    const bool present = !mark.empty() && mark != m.lost;
    if (is_permanent(f)) {
      // A true comparison adds 1, so a tooth marked untreated or treated raises both that count
      // and the present one.
      counts.perm_present += present;
      counts.perm_untreated += mark == m.untreated;
      counts.perm_treated += mark == m.treated;
      counts.perm_lost += mark == m.lost;
    } else {
      // There is no count of lost deciduous teeth: one with the lost mark adds nothing here.
      counts.deci_present += present;
      counts.deci_untreated += mark == m.untreated;
      counts.deci_treated += mark == m.treated;
    }
  }
  return counts;
}

std::optional<tooth_counts> recorded_counts(const t_sika& record) {
  tooth_counts counts;
  for (std::size_t i = 0; i < tooth_count_fields.size(); ++i) {
    const auto value = recorded_count(record, i);
    if (!value) return std::nullopt;
    counts.*tooth_count_fields[i].count = *value;
  }
  return counts;
}

// An empty or unreadable count leaves recorded_counts with no value, which equals no counts, so
// the answer is then false even when the chart's figures are all zero.
bool counts_agree_with_chart(const t_sika& record) { return recorded_counts(record) == counts_from_chart(record); }

namespace {

// The indices into tooth_count_fields of the counts that are not the chart's.
std::vector<std::size_t> disagreeing_counts(const t_sika& record, const tooth_counts& chart) {
  // Numbers are compared, not text: "05" agrees with 5. A count that does not read differs from
  // any number, so empty fields are listed too; counts_question drops those itself.
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < tooth_count_fields.size(); ++i)
    if (recorded_count(record, i) != chart.*tooth_count_fields[i].count) found.push_back(i);
  return found;
}

}  // namespace

std::vector<int> counts_disagreeing_with_chart(const t_sika& record) {
  std::vector<int> fields;
  for (const std::size_t i : disagreeing_counts(record, counts_from_chart(record))) fields.push_back(count_field_numbers()[i]);
  return fields;
}

std::optional<recording_question> counts_question(const t_sika& record) {
  const tooth_counts chart = counts_from_chart(record);
  std::vector<std::string> problems;
  int first_field = -1;
  for (const std::size_t i : disagreeing_counts(record, chart)) {
    const int field = count_field_numbers()[i];
    if (record.field[field].empty()) continue;  // not counted, so not at odds
    if (first_field < 0) first_field = field;
    problems.push_back(std::string(t_sika::fields()[field].label) + "「" + from_cp932_lossy(record.field[field]) +
                       "」は、歯式から数えると" + std::to_string(chart.*tooth_count_fields[i].count) + "です。");
  }
  if (problems.empty()) return std::nullopt;
  return recording_question{text::record_anyway(problems), first_field};
}

void write_counts(t_sika& record, const tooth_counts& counts) {
  for (std::size_t i = 0; i < tooth_count_fields.size(); ++i)
    record.field[count_field_numbers()[i]] = std::to_string(counts.*tooth_count_fields[i].count);
}

}  // namespace cohort
