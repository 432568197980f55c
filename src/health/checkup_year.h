// One student's checkup of one school year, read once from the roster row
// and the year's record, the way every output (figures, cards, notices,
// growth) needs it: who the student is that year, what was examined by the
// school's plan, measures as numbers, bands, findings with their printed
// labels, tooth counts, and what in the data could not be read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/records/cohort_table.h"
#include "cohort/records/records.h"
#include "cohort/records/tooth_counts.h"
#include "health/body.h"
#include "health/school_settings.h"

namespace health {

// Has an ID and has not left the school (退学, 転出).
bool is_enrolled(const cohort::roster_row& roster);

struct checkup_year {
  int school_year = 0, academic_year = 0;
  bool enrolled = false;
  bool examined = false;   // the record has a check date
  std::string check_date;  // UTF-8
  health::sex sex = sex::other;
  std::optional<int> age;  // on April 1 of the academic year
  // Examined per item: the record has a check date and the plan examines the item that year.
  std::array<bool, checkup_item_count> items{};
  std::vector<std::string> problems;  // what could not be read (UTF-8)
  // Every stored value that is none of its field's items, whatever the plan
  // examines (UTF-8); those of examined items are `problems` too.
  std::vector<std::string> off_list;
  // Examined items with one of `problems`.
  std::array<bool, checkup_item_count> item_problems{};

  bool examines(checkup_item item) const { return items[static_cast<int>(item)]; }
};

// A field read for what it says: its value and whether that is a finding.
struct field_reading {
  int field = 0;              // in the record's field table
  std::string value;          // UTF-8
  bool is_finding = false;    // neither empty nor the field's normal value
  const char* label() const;  // the printed label
};

// Eyewear worn, as the record beside says.
enum class eyewear { none, glasses, contact_lenses };

struct general_year : checkup_year {
  // The record beside the year's (UTF-8), whatever the plan and the check
  // date; a value that does not read is shown as it is and is one of
  // `problems`, and counts for nothing below.
  std::array<std::string, cohort::general_beside::field_count> beside;
  std::string beside_text(std::string_view name) const;
  std::optional<char> tb_life;    // 結核 指導区分 生活規正 'A'..'D'
  std::optional<int> tb_medical;  // 医療 1..3
  health::eyewear eyewear = eyewear::none;
  // 蛋白, 糖, 潜血 of the first urine test as levels of its picker (0 for
  // －), when the urine was examined and the value is one of the items.
  std::array<std::optional<int>, 3> urine;
  // The second urine test, when the urine was examined and it has a date or
  // a result: 蛋白, 糖, 潜血 as levels of the first test's picker.
  bool urine_retested = false;
  std::array<std::optional<int>, 3> urine_retest;

  std::optional<double> height, weight, sitting_height;  // cm, kg; plain decimals only
  std::optional<double> bmi;                             // from height and weight, never the typed BMI
  std::optional<double> obesity_degree;
  std::optional<obesity_category> obesity;
  bool obesity_with_oldest_standard = false;  // older than the table: its oldest row was used
  std::array<std::optional<vision_band>, 2> naked, corrected;  // right, left
  std::optional<vision_band> worse_naked, worse_corrected;
  // The fields the cards show as recorded (UTF-8), whatever the plan:
  // the measures as typed, the hearing as picked.
  std::array<std::string, 5> recorded_texts;
  std::array<std::optional<int>, 2> hearing;  // right, left, in the hearing picker's order
  std::optional<int> worse_hearing;
  // Every field with a normal value whose item was examined, in field order.
  std::vector<field_reading> findings;
  // The reading of a field of `findings`, if its item was examined.
  const field_reading* finding(int field) const;
  // What a field of `recorded_fields` or of `findings` holds, as printed (UTF-8).
  std::string text_of(int field) const;
  static constexpr std::array<int, 5> recorded_fields = {
      cohort::field_no<cohort::t_sokutei>("height"), cohort::field_no<cohort::t_sokutei>("weight"),
      cohort::field_no<cohort::t_sokutei>("sitting_height"), cohort::field_no<cohort::t_sokutei>("hearing_right"),
      cohort::field_no<cohort::t_sokutei>("hearing_left")};
  static constexpr std::array<int, 3> urine_fields = {cohort::field_no<cohort::t_sokutei>("urine_protein"),
                                                      cohort::field_no<cohort::t_sokutei>("urine_sugar"),
                                                      cohort::field_no<cohort::t_sokutei>("urine_occult_blood")};
};

inline constexpr int dental_score_count = 4;

struct dental_year : checkup_year {
  // The record beside the year's (UTF-8), read as for general_year.
  std::array<std::string, cohort::dental_beside::field_count> beside;
  std::string beside_text(std::string_view name) const;
  bool co_consult = false, go = false, g = false, orthodontic = false;

  cohort::tooth_counts counts;  // as recorded; a count that does not read is 0
  bool counts_read = false;     // every count read
  bool counts_agree = false;    // every count read and they are the chart's
  int co_teeth = 0;
  std::vector<int> decayed;  // tooth fields marked Ｃ, in chart order
  // Each tooth's mark (UTF-8) from the record's first tooth field on, in chart order.
  std::array<std::string, cohort::t_sika::last_tooth - cohort::t_sika::first_tooth + 1> teeth;
  std::string other_findings;  // UTF-8
  // 歯列・咬合, 顎関節, 歯垢の状態, 歯肉の状態: 0, 1 or 2
  std::array<std::optional<int>, dental_score_count> scores;
  // As recorded (UTF-8), for the 歯・口腔 card: the scores in score_fields'
  // order, the seven counts in tooth_count_fields' order.
  std::array<std::string, dental_score_count> score_texts;
  std::array<std::string, cohort::tooth_count_fields.size()> count_texts;
  static constexpr std::array<int, dental_score_count> score_fields = {
      cohort::field_no<cohort::t_sika>("dentition_occlusion"), cohort::field_no<cohort::t_sika>("jaw_joint"),
      cohort::field_no<cohort::t_sika>("plaque"), cohort::field_no<cohort::t_sika>("gingiva")};
};

general_year read_general_year(const cohort::roster_row& roster, const cohort::t_sokutei& record,
                               const cohort::general_beside& beside, int school_year, int academic_year,
                               const checkup_plan& plan);
dental_year read_dental_year(const cohort::roster_row& roster, const cohort::t_sika& record,
                             const cohort::dental_beside& beside, int school_year, int academic_year,
                             const checkup_plan& plan);

// A field's printed label (UTF-8).
template <class Record>
const char* printed_label(int field) {
  return Record::fields()[field].printed;
}

// The eyes in the order of general_year's naked and corrected, and what the
// outputs call each eye's eyesight: "視力（右）".
inline constexpr const char* eye_sides[] = {"右", "左"};
inline std::string eye_label(int eye) { return std::string("視力（") + eye_sides[eye] + "）"; }


}  // namespace health
