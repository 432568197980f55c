#include "health/school_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace health {

namespace {

constexpr std::string_view kind_key = cohort::school_kind_key;
constexpr std::string_view three_year_key = cohort::three_year_course_key;
constexpr std::string_view plan_prefix = "plan.";
constexpr std::string_view referral_prefix = "referral.";
constexpr std::string_view naked_key = "referral.eye.naked";
constexpr std::string_view corrected_key = "referral.eye.corrected";
constexpr std::string_view urine_key = "referral.urine";

bool is_setting(std::string_view key) {
  return key == kind_key || key == three_year_key || key.starts_with(plan_prefix) || key.starts_with(referral_prefix);
}

// "1010": examined in school years 1 and 3.
std::string years_text(const std::array<bool, cohort::school_years>& years) {
  std::string text;
  for (const bool on : years) text += on ? '1' : '0';
  return text;
}

void read_setting(school_settings& s, std::string_view key, std::string_view value) {
  if (key == naked_key) {
    if (const auto band = vision_band_of(value)) s.referrals.naked_from = *band;
  } else if (key == corrected_key) {
    if (const auto band = vision_band_of(value)) s.referrals.corrected_from = *band;
  } else if (key == urine_key) {
    if (value == "±") s.referrals.urine_from = 1;
    if (value == "＋") s.referrals.urine_from = 2;
  } else if (key.starts_with(plan_prefix)) {
    const auto item = std::find_if(std::begin(plan_items), std::end(plan_items),
                                   [&](const plan_item& p) { return key.substr(plan_prefix.size()) == p.key; });
    if (item == std::end(plan_items) || value.size() != cohort::school_years ||
        value.find_first_not_of("01") != std::string_view::npos)
      return;
    for (int year = 1; year <= cohort::school_years; ++year) s.plan.set(item->item, year, value[year - 1] == '1');
  } else if (key.starts_with(referral_prefix)) {
    for (const department d : all_departments)
      if (key.substr(referral_prefix.size()) == department_key(d) && (value == "1" || value == "0"))
        s.referrals.sends[static_cast<int>(d)] = value == "1";
  }
}

}  // namespace

checkup_plan default_plan(school_kind kind) {
  const bool high = kind == school_kind::high_full_time || kind == school_kind::high_part_time;
  checkup_plan plan;
  for (const plan_item& p : plan_items)
    for (int year = 1; year <= cohort::school_years; ++year) {
      bool on = true;
      if (p.item == checkup_item::sitting_height || p.item == checkup_item::parasite) on = false;
      if (p.item == checkup_item::ecg || (high && p.item == checkup_item::tuberculosis)) on = year == 1;
      plan.set(p.item, year, on);
    }
  return plan;
}

// The bands are the eyesight pickers' items after the empty one.
const char* vision_band_label(vision_band band) { return cohort::field_tables::vision[static_cast<int>(band) + 1]; }

std::optional<vision_band> vision_band_of(std::string_view text) {
  for (int b = 0; b < vision_band_count; ++b)
    if (text == vision_band_label(static_cast<vision_band>(b))) return static_cast<vision_band>(b);
  return std::nullopt;
}

const char* department_name(department d) {
  switch (d) {
    case department::eye: return "眼科";
    case department::ear_nose_throat: return "耳鼻咽喉科";
    case department::internal: return "内科";
    case department::orthopedic: return "整形外科";
    case department::skin: return "皮膚科";
    case department::dental: return "歯科";
    case department::urine_retest: return "尿再検査";
  }
  return "";
}

const char* department_key(department d) {
  static constexpr const char* keys[] = {"eye", "ear_nose_throat", "internal", "orthopedic",
                                         "skin", "dental", "urine_retest"};
  return keys[static_cast<int>(d)];
}

school_settings settings_of(const cohort::school_details& details) {
  school_settings s;
  s.kind = cohort::school_kind_of(details);
  s.three_year_course = s.kind == school_kind::high_part_time && cohort::three_year_course_of(details);
  s.plan = default_plan(s.kind);
  for (const auto& [key, value] : details.settings) read_setting(s, key, value);
  return s;
}

void put_settings(cohort::school_details& details, const school_settings& s) {
  std::erase_if(details.settings, [](const auto& setting) { return is_setting(setting.first); });
  auto& out = details.settings;
  out.emplace_back(kind_key, school_kind_label(s.kind));
  if (s.kind == school_kind::high_part_time && s.three_year_course) out.emplace_back(three_year_key, "1");
  for (const plan_item& p : plan_items)
    out.emplace_back(std::string(plan_prefix) + p.key, years_text(s.plan.examined[static_cast<int>(p.item)]));
  for (const department d : all_departments)
    out.emplace_back(std::string(referral_prefix) + department_key(d), s.referrals.sends_to(d) ? "1" : "0");
  out.emplace_back(naked_key, vision_band_label(s.referrals.naked_from));
  out.emplace_back(corrected_key, vision_band_label(s.referrals.corrected_from));
  out.emplace_back(urine_key, s.referrals.urine_from == 1 ? "±" : "＋");
}

school_settings read_school_settings(const std::string& folder) {
  return settings_of(cohort::read_school_details(folder));
}

}  // namespace health
