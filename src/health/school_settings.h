// What a school decides about its checkup: its kind, which items it examines
// in which school year (the checkup plan), and which findings send a notice
// home (the referral rules). Kept in the school details file as key=value
// lines; a school that never set them gets the defaults of the rules.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cohort/records/cohort_table.h"
#include "cohort/records/field_tables.h"
#include "cohort/records/records.h"
#include "cohort/school/school_details.h"
#include "cohort/school/school_years.h"

namespace health {

using cohort::checkup_item;
using cohort::checkup_item_count;

using cohort::school_kind;
using cohort::school_kind_label;
using cohort::school_kinds;

// The items a plan lists, each with its key in the file and its label in
// the settings window; every item but `none`.
struct plan_item {
  checkup_item item;
  const char* key;
  const char* label;  // UTF-8
};
inline constexpr plan_item plan_items[] = {
    {checkup_item::body, "body", "身長・体重"},
    {checkup_item::sitting_height, "sitting_height", "座高"},
    {checkup_item::nutrition, "nutrition", "栄養状態"},
    {checkup_item::spine, "spine", "脊柱・胸郭・四肢"},
    {checkup_item::vision, "vision", "視力"},
    {checkup_item::hearing, "hearing", "聴力"},
    {checkup_item::eye, "eye", "眼の疾病及び異常"},
    {checkup_item::ear_nose_throat, "ear_nose_throat", "耳鼻咽喉頭疾患"},
    {checkup_item::skin, "skin", "皮膚疾患"},
    {checkup_item::tuberculosis, "tuberculosis", "結核"},
    {checkup_item::heart, "heart", "心臓の疾病及び異常"},
    {checkup_item::ecg, "ecg", "心電図"},
    {checkup_item::urine, "urine", "尿"},
    {checkup_item::parasite, "parasite", "寄生虫卵"},
    {checkup_item::other, "other", "その他の疾病及び異常"},
    {checkup_item::dental, "dental", "歯及び口腔"},
};

struct checkup_plan {
  // examined[item][school year − 1]
  std::array<std::array<bool, cohort::school_years>, checkup_item_count> examined{};
  // The check date belongs to every item and is always examined.
  bool examines(checkup_item item, int school_year) const {
    return item == checkup_item::none || examined[static_cast<int>(item)][school_year - 1];
  }
  void set(checkup_item item, int school_year, bool on) { examined[static_cast<int>(item)][school_year - 1] = on; }
  bool operator==(const checkup_plan&) const = default;
};

// The record's fields whose item the plan does not examine in `school_year`:
// the entry screens grey them and recording keeps what the file holds. None
// outside school years 1 to 4.
template <class Record>
std::array<bool, Record::field_count> unexamined_fields(const checkup_plan& plan, int school_year) {
  std::array<bool, Record::field_count> unexamined{};
  if (school_year < 1 || school_year > cohort::school_years) return unexamined;
  for (int f = 0; f < Record::field_count; ++f) unexamined[f] = !plan.examines(Record::fields()[f].item, school_year);
  return unexamined;
}

// The rules' plan for a kind of school: 心電図 in the first year only (and
// 結核 too in a high school), 座高 and 寄生虫卵 never, the rest every year.
checkup_plan default_plan(school_kind kind);

// Eyesight bands A (1.0 and over) to D (below 0.3).
enum class vision_band { a, b, c, d };
inline constexpr int vision_band_count = 4;
const char* vision_band_label(vision_band band);  // "A" .. "D"
// The band a recorded or configured text names ("A" .. "D", ASCII, the same
// in CP932 and UTF-8); nothing for any other text.
std::optional<vision_band> vision_band_of(std::string_view text);

enum class department { eye, ear_nose_throat, internal, orthopedic, skin, dental, urine_retest };
inline constexpr int department_count = 7;
inline constexpr department all_departments[department_count] = {
    department::eye,    department::ear_nose_throat, department::internal,    department::orthopedic,
    department::skin,   department::dental,          department::urine_retest};

// "眼科", "耳鼻咽喉科", "内科", "整形外科", "皮膚科", "歯科", "尿再検査" (UTF-8)
const char* department_name(department d);
// The key of a department in the settings ("eye", "urine_retest").
const char* department_key(department d);

// Which findings send a notice. A department that is off sends none; urine
// readings at `urine_from` or more go to the second test when it is on, to
// 内科 otherwise.
struct referral_rules {
  std::array<bool, department_count> sends{true, true, true, true, true, true, true};
  vision_band naked_from = vision_band::b;      // without a corrected value
  vision_band corrected_from = vision_band::c;  // with one, to have the glasses checked
  int urine_from = 2;                           // in the urine picker: 1 ±, 2 ＋
  bool sends_to(department d) const { return sends[static_cast<int>(d)]; }
  bool operator==(const referral_rules&) const = default;
};

struct school_settings {
  school_kind kind = school_kind::high_part_time;  // four school years, as the files hold
  bool three_year_course = false;                  // a part-time school's courses of three years
  checkup_plan plan = default_plan(school_kind::high_part_time);
  int school_years() const { return cohort::school_years_of(kind, three_year_course); }
  referral_rules referrals;
  bool operator==(const school_settings&) const = default;
};

// The settings the details hold; a value missing or not understood keeps its default.
school_settings settings_of(const cohort::school_details& details);
// Puts the settings into the details, in place of any held before; other keys stay.
void put_settings(cohort::school_details& details, const school_settings& settings);
// The working folder's settings. File errors arrive as cohort::file_error.
school_settings read_school_settings(const std::string& folder);

}  // namespace health
