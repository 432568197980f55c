/*
 * Turns a roster row, one year's record and the record beside it into a general_year or a
 * dental_year. Both readers run read_common first, because it fills the items that examines()
 * answers from, and later steps ask examines() before they interpret a field of the record. Stored
 * values are compared as the CP932 bytes they are and become UTF-8 for the texts that are kept.
 * Input that does not read is noted in problems and the reading goes on, so a caller gets a partly
 * filled year rather than a failure.
 */
#include "health/checkup_year.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cohort/records/bmi.h"
#include "cohort/records/typed_values.h"
#include "cohort/text/codec.h"

namespace health {

namespace {

using cohort::field_no;
using cohort::from_cp932_lossy;
using cohort::t_sika;
using cohort::t_sokutei;

// Texts the reading compares with, as CP932 bytes, made once.
template <class Record>
struct cp932_texts {
  // Stays empty for a field without a normal value, so callers test the description's own `normal`
  // before comparing with this.
  std::array<std::string, Record::field_count> normal;
  std::array<std::vector<std::string>, Record::field_count> items;  // each field's picker items
  cp932_texts() {
    const auto fields = Record::fields();
    for (int f = 0; f < Record::field_count; ++f) {
      if (fields[f].normal) normal[f] = cohort::cp932(fields[f].normal);
      for (const char* item : fields[f].items) items[f].push_back(cohort::cp932(item));
    }
  }
};

// One instance for each record type, built on the first call and shared from then on, so the
// conversion to CP932 is not repeated for every student.
template <class Record>
const cp932_texts<Record>& texts() {
  static const cp932_texts<Record> instance;
  return instance;
}

// The index of a field's value among its picker's items.
template <class Record>
std::optional<int> item_index(int field, const std::string& value) {
  const auto& items = texts<Record>().items[field];
  // Both sides are CP932 bytes, so `value` has to come straight from the record; a text already
  // converted to UTF-8 would not match a Japanese item.
  const auto item = std::find(items.begin(), items.end(), value);
  if (item == items.end()) return std::nullopt;
  return static_cast<int>(item - items.begin());
}

// A field's text: a picker item's is at hand, only a typed one is converted.
template <class Record>
std::string utf8_value(int field, const std::string& value) {
  // The byte lists are filled in the order of the description's items, so the index found among
  // the bytes also picks the matching UTF-8 item.
  if (const auto item = item_index<Record>(field, value)) return Record::fields()[field].items[*item];
  return from_cp932_lossy(value);
}

// An eye without a band leaves the other eye's band standing, and two empty ones give an empty
// result. With two bands std::max takes the later enumerator, so the order of vision_band decides
// what counts as worse.
std::optional<vision_band> worse(std::optional<vision_band> a, std::optional<vision_band> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// `label` and `as` are UTF-8 already, while `value` must be the raw bytes of the record. Label 身長,
// value 1x0 and 数値 give 「身長「1x0」が数値として読めません」.
std::string unreadable(const char* label, const std::string& value, const char* as) {
  return std::string(label) + "「" + from_cp932_lossy(value) + "」が" + as + "として読めません";
}

// What both records share: the student, the year, and the plan's items.
template <class Record>
void read_common(checkup_year& year, const cohort::roster_row& roster, const Record& record, int school_year,
                 int academic_year, const checkup_plan& plan) {
  year.school_year = school_year;
  year.academic_year = academic_year;
  year.enrolled = is_enrolled(roster);
  const std::string& date = record.field[field_no<Record>("check_date")];
  // Any text in the date field counts as a checkup; whether it reads as a date is not asked here.
  year.examined = !date.empty();
  // Dates are ASCII, the same in UTF-8.
  const bool ascii = std::all_of(date.begin(), date.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  year.check_date = ascii ? date : from_cp932_lossy(date);
  year.sex = sex_of(roster[cohort::sex]);
  if (year.sex == sex::other) {
    const auto& text = roster[cohort::sex];
    year.problems.push_back(text.empty() ? "性別がありません"
                                         : "性別「" + from_cp932_lossy(text) + "」が男・女ではありません");
  }
  // A birth date that does not parse leaves age empty without a message here; read_general_year
  // adds one, and works out no obesity degree without an age.
  if (const auto birth = parse_date(roster[cohort::birth_date])) year.age = age_on_april_first(*birth, academic_year);
  // Without a check date every item becomes false, so examines() alone answers both whether there
  // was a checkup and whether the plan covers the item. The loop after this one already relies on
  // it.
  for (int item = 0; item < checkup_item_count; ++item)
    year.items[item] = year.examined && plan.examines(static_cast<checkup_item>(item), school_year);
  // A value its fixed list does not hold is read as nothing: say so, never drop it silently.
  for (const int field : cohort::fields_off_list(record)) {
    const cohort::field_description& description = Record::fields()[field];
    year.off_list.push_back(cohort::off_list_problem(description, record.field[field]));
    if (!year.examines(description.item)) continue;
    year.problems.push_back(year.off_list.back());
    year.item_problems[static_cast<int>(description.item)] = true;
  }
}

// A measure of an examined item; missing or unreadable ones are problems
// where `required`, unreadable ones always.
std::optional<double> read_measure(general_year& year, const t_sokutei& record, int field, bool required) {
  const auto& fields = t_sokutei::fields();
  // An item the plan leaves out gives no measure and no problem, even when its field holds
  // something.
  if (!year.examines(fields[field].item)) return std::nullopt;
  const std::string& value = record.field[field];
  const auto measure = parse_measure(value);
  if (!measure && !value.empty()) year.problems.push_back(unreadable(fields[field].printed, value, "数値"));
  if (!measure && value.empty() && required) year.problems.push_back(std::string(fields[field].printed) + "がありません");
  // True in just the cases where one of the two lines above added a text. An empty field that is
  // not required is the one miss that passes without a mark.
  if (!measure && (required || !value.empty())) year.item_problems[static_cast<int>(fields[field].item)] = true;
  return measure;
}

// The record beside, in UTF-8: a value outside its field's list, or a date
// that does not read, is a problem.
template <class Beside, std::size_t N>
void read_beside(checkup_year& year, const Beside& beside, std::array<std::string, N>& texts) {
  for (int f = 0; f < Beside::field_count; ++f) {
    const auto& field = Beside::field_table[f];
    // Most of a record beside is empty: nothing to convert.
    if (beside.field[f].empty()) {
      texts[f].clear();
      continue;
    }
    // The lists in field_table are UTF-8, so the value is converted before it is looked up, the
    // opposite way round from item_index.
    texts[f] = from_cp932_lossy(beside.field[f]);
    const bool listed = std::find(field.values.begin(), field.values.end(), std::string_view(texts[f])) != field.values.end();
    // A date field only has to parse, and its list is not consulted. Another field has to match
    // its list if it has one; with an empty list it takes free text.
    if (field.date ? !parse_date(texts[f]) : !field.values.empty() && !listed)
      year.problems.push_back(unreadable(field.label, beside.field[f], field.date ? "日付" : "この欄の値"));
  }
}

// The index of `text` in `values`, when it is one of them.
std::optional<int> listed_index(std::span<const char* const> values, const std::string& text) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (text == values[i]) return static_cast<int>(i);
  return std::nullopt;
}

template <class Beside>
std::string beside_text_of(const std::array<std::string, Beside::field_count>& texts, std::string_view name) {
  return texts[cohort::beside_index<Beside>(name)];
}

void read_general_beside(general_year& year, const cohort::general_beside& beside) {
  using B = cohort::general_beside;
  // Has to come first: the lambda below looks up the converted texts in year.beside, not the bytes
  // of the record.
  read_beside(year, beside, year.beside);
  // Fields found by name while compiling: this runs for every student.
  const auto index = [&](int f) { return listed_index(B::field_table[f].values, year.beside[f]); };
  // The place in the field's list becomes the letter: the first value gives 'A', the third gives
  // 'C'. Reordering the list in the field table would change the result.
  if (const auto life = index(cohort::beside_no<B>("tb_life"))) year.tb_life = static_cast<char>('A' + *life);
  // The list counts from 0 and the division from 1, so the first value gives 1.
  if (const auto medical = index(cohort::beside_no<B>("tb_medical"))) year.tb_medical = *medical + 1;
  // The first listed value means glasses and any other listed one contact lenses. An empty or
  // unlisted text leaves the default, none.
  if (const auto worn = index(cohort::beside_no<B>("eyewear")))
    year.eyewear = *worn == 0 ? eyewear::glasses : eyewear::contact_lenses;
  // What was read above counts whatever the plan says; only the second urine test depends on its
  // item having been examined.
  if (!year.examines(checkup_item::urine)) return;
  static constexpr int retest[] = {cohort::beside_no<B>("urine_retest_protein"), cohort::beside_no<B>("urine_retest_sugar"),
                                   cohort::beside_no<B>("urine_retest_occult_blood")};
  for (int i = 0; i < 3; ++i) year.urine_retest[i] = index(retest[i]);
  // Looks at the texts and not at the levels, so a result that is not in its list still counts as
  // a second test, with its level left empty.
  year.urine_retested = !year.beside[cohort::beside_no<B>("urine_retest_date")].empty() ||
                        std::any_of(std::begin(retest), std::end(retest), [&](int f) { return !year.beside[f].empty(); });
}

}  // namespace

std::string general_year::beside_text(std::string_view name) const {
  return beside_text_of<cohort::general_beside>(beside, name);
}
std::string dental_year::beside_text(std::string_view name) const {
  return beside_text_of<cohort::dental_beside>(beside, name);
}

bool is_enrolled(const cohort::roster_row& roster) {
  return !roster[cohort::student_id].empty() && !cohort::has_left(roster[cohort::status]);
}

const char* field_reading::label() const { return printed_label<t_sokutei>(field); }

// The pointer leads into `findings`, so it holds only as long as this year lives and that vector
// is not changed. Null also results for a field that has no normal value.
const field_reading* general_year::finding(int field) const {
  const auto found = std::find_if(findings.begin(), findings.end(), [&](const field_reading& f) { return f.field == field; });
  return found == findings.end() ? nullptr : &*found;
}

std::string general_year::text_of(int field) const {
  const auto recorded = std::find(recorded_fields.begin(), recorded_fields.end(), field);
  // recorded_texts runs parallel to recorded_fields. These fields are looked up before the
  // findings, so their text is available even when the plan left the item out.
  if (recorded != recorded_fields.end()) return recorded_texts[recorded - recorded_fields.begin()];
  const field_reading* found = finding(field);
  return found ? found->value : std::string();
}

// Everything before the test of `examined` runs for every student, so the beside texts, the
// recorded texts and the age are there even in a year without a checkup. Measures, bands, levels
// and findings follow that test and stay empty without a check date.
general_year read_general_year(const cohort::roster_row& roster, const t_sokutei& record,
                               const cohort::general_beside& beside, int school_year, int academic_year,
                               const checkup_plan& plan) {
  const auto& bytes = texts<t_sokutei>();
  general_year year;
  read_common(year, roster, record, school_year, academic_year, plan);
  read_general_beside(year, beside);
  if (const auto& birth = roster[cohort::birth_date]; !year.age)
    year.problems.push_back(birth.empty() ? "生年月日がありません" : unreadable("生年月日", birth, "日付"));
  for (std::size_t i = 0; i < general_year::recorded_fields.size(); ++i) {
    const int field = general_year::recorded_fields[i];
    year.recorded_texts[i] = utf8_value<t_sokutei>(field, record.field[field]);
  }
  if (!year.examined) {
    year.problems.push_back("この年度の記録がありません");
    return year;
  }
  year.height = read_measure(year, record, field_no<t_sokutei>("height"), true);
  year.weight = read_measure(year, record, field_no<t_sokutei>("weight"), true);
  // Sitting height is often not measured: only a value that does not read is a problem.
  year.sitting_height = read_measure(year, record, field_no<t_sokutei>("sitting_height"), false);
  if (year.height && year.weight) {
    // Worked out from the texts as recorded, not from the two doubles, and counted in tenths: 214
    // becomes 21.4.
    const auto bmi = cohort::bmi_tenths(record.field[field_no<t_sokutei>("height")], record.field[field_no<t_sokutei>("weight")]);
    if (bmi) year.bmi = *bmi / 10.0;
    if (year.age) year.obesity_degree = obesity_degree(year.sex, *year.age, *year.height, *year.weight);
    // The degree is set only when there is an age, which is why age can be dereferenced inside.
    if (year.obesity_degree) {
      year.obesity = obesity_category_of(*year.obesity_degree);
      year.obesity_with_oldest_standard = *year.age > last_obesity_age;
    }
  }

  if (year.examines(checkup_item::vision)) {
    const std::array<int, 2> naked = {field_no<t_sokutei>("vision_right"), field_no<t_sokutei>("vision_left")};
    const std::array<int, 2> corrected = {field_no<t_sokutei>("corrected_vision_right"),
                                          field_no<t_sokutei>("corrected_vision_left")};
    for (int eye = 0; eye < 2; ++eye) {
      year.naked[eye] = vision_band_of(record.field[naked[eye]]);
      year.corrected[eye] = vision_band_of(record.field[corrected[eye]]);
      // Starts out empty, so the first eye with a band sets it and the second can only make it
      // worse.
      year.worse_naked = worse(year.worse_naked, year.naked[eye]);
      year.worse_corrected = worse(year.worse_corrected, year.corrected[eye]);
    }
  }
  if (year.examines(checkup_item::hearing)) {
    const std::array<int, 2> ears = {field_no<t_sokutei>("hearing_right"), field_no<t_sokutei>("hearing_left")};
    for (int ear = 0; ear < 2; ++ear)
      if (const auto level = item_index<t_sokutei>(ears[ear], record.field[ears[ear]])) {
        // The level is the value's place in the picker. An empty or unlisted value never gets here
        // and leaves this ear empty.
        year.hearing[ear] = *level;
        // Right 0 and left 2 give 2; when neither ear has a level it stays empty, which differs
        // from level 0.
        year.worse_hearing = std::max(year.worse_hearing.value_or(0), *level);
      }
  }
  if (year.examines(checkup_item::urine))
    for (std::size_t i = 0; i < general_year::urine_fields.size(); ++i)
      year.urine[i] = item_index<t_sokutei>(general_year::urine_fields[i], record.field[general_year::urine_fields[i]]);

  const auto fields = t_sokutei::fields();
  year.findings.reserve(t_sokutei::field_count);
  for (int f = 0; f < t_sokutei::field_count; ++f) {
    if (!fields[f].normal || !year.examines(fields[f].item)) continue;
    const std::string& value = record.field[f];
    // Compared as bytes with the normal value made by texts(), so nothing is converted for the
    // values that are normal.
    const bool is_finding = !value.empty() && value != bytes.normal[f];
    // An entry is added in each of three cases: a finding with its converted text, an empty value
    // with an empty text, and a normal value with the description's own UTF-8 text. Callers can
    // therefore tell "examined but left empty" from "not examined", which has no entry.
    year.findings.push_back({f, is_finding ? utf8_value<t_sokutei>(f, value) : value.empty() ? "" : fields[f].normal, is_finding});
  }
  return year;
}

dental_year read_dental_year(const cohort::roster_row& roster, const t_sika& record,
                             const cohort::dental_beside& beside, int school_year, int academic_year,
                             const checkup_plan& plan) {
  dental_year year;
  read_common(year, roster, record, school_year, academic_year, plan);
  read_beside(year, beside, year.beside);
  // A flag is true when the text equals the first value of its field's list, so that value's place
  // in field_table carries the meaning. read_beside must have filled the texts by now; the check
  // date plays no part.
  for (auto [mark, name] : {std::pair{&year.co_consult, "co_consult"}, std::pair{&year.go, "go"}, std::pair{&year.g, "g"},
                            std::pair{&year.orthodontic, "orthodontic"}})
    *mark = year.beside_text(name) == cohort::dental_beside::field_table[cohort::beside_index<cohort::dental_beside>(name)].values[0];
  if (!year.examined) {
    year.problems.push_back("この年度の記録がありません");
    return year;
  }
  // From here on counts_read and counts_agree would stay false and the tooth lists empty, so a
  // false counts_agree means a mismatch only if the dental item was examined.
  if (!year.examines(checkup_item::dental)) return year;
  // Starts as true and is lowered by the first count that does not read.
  year.counts_read = true;
  // The counts' fields are looked up by name on the first call only; the indexes serve every later
  // student.
  static const auto count_fields = [] {
    std::array<int, cohort::tooth_count_fields.size()> found{};
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = cohort::field_index<t_sika>(cohort::tooth_count_fields[i].name);
    return found;
  }();
  for (std::size_t i = 0; i < count_fields.size(); ++i) {
    const auto& count = cohort::tooth_count_fields[i];
    const int field = count_fields[i];
    const auto value = cohort::recorded_count(record, i);
    year.counts.*count.count = value.value_or(0);
    // `value` is tested for being there, not for being above zero: a recorded 0 keeps counts_read
    // true.
    year.counts_read = year.counts_read && value;
    if (!value) year.problems.push_back(unreadable(printed_label<t_sika>(field), record.field[field], "0以上の整数"));
  }
  // Compared only when all counts were read, since the zeros put in for unreadable ones would
  // otherwise be reported as a mismatch with the chart.
  if (year.counts_read) {
    year.counts_agree = year.counts == cohort::counts_from_chart(record);
    if (!year.counts_agree) year.problems.push_back("記録された歯数が歯式と合いません");
  }
  year.item_problems[static_cast<int>(checkup_item::dental)] = !year.counts_agree;
  const cohort::tooth_mark_bytes& marks = cohort::tooth_marks_cp932();
  for (int tooth = t_sika::first_tooth; tooth <= t_sika::last_tooth; ++tooth) {
    year.teeth[tooth - t_sika::first_tooth] = utf8_value<t_sika>(tooth, record.field[tooth]);
    // Adds 1 for each tooth whose bytes equal the mark, as true counts as 1.
    year.co_teeth += record.field[tooth] == marks.observed;
    // Keeps the field number in the record, not the index into `teeth`; subtract first_tooth to
    // get from one to the other.
    if (record.field[tooth] == marks.untreated) year.decayed.push_back(tooth);
  }
  for (int i = 0; i < dental_score_count; ++i) {
    const int field = dental_year::score_fields[i];
    // An unlisted value leaves the score empty, while the text on the next line still shows what
    // was recorded.
    year.scores[i] = item_index<t_sika>(field, record.field[field]);
    year.score_texts[i] = utf8_value<t_sika>(field, record.field[field]);
  }
  for (std::size_t i = 0; i < count_fields.size(); ++i)
    year.count_texts[i] = utf8_value<t_sika>(count_fields[i], record.field[count_fields[i]]);
  const int other = field_no<t_sika>("other_findings");
  year.other_findings = utf8_value<t_sika>(other, record.field[other]);
  return year;
}

}  // namespace health
