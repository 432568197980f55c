/*
 * Converts between admission years, cohort captions, nendo keys and school years. cohort_caption
 * holds the range check and the choice of era; the other cohort functions go through it, so they
 * accept and produce the same set of captions.
 */
#include "cohort/records/calendar.h"

#include <charconv>

#include "cohort/records/cohort_table.h"

namespace cohort {

namespace {

// Each base is the year before its era's year 1, so base plus era year gives the calendar year:
// 2018 + 8 is 2026.
constexpr int heisei_base = 1988;
constexpr int reiwa_base = 2018;
constexpr std::string_view heisei = "平成";
constexpr std::string_view reiwa = "令和";
constexpr std::string_view nendo_suffix = "年度";

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::optional<int> parse_two_digits(std::string_view digits) {
  int value = 0;
  // Checked first, so that the two bytes read below exist.
  if (digits.size() != 2) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + 2, value);
  if (error != std::errc() || end != digits.data() + 2) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> cohort_caption(int admission_year) {
  if (admission_year < first_admission_year || admission_year > last_admission_year) return std::nullopt;
  if (admission_year > reiwa_base) return std::string(reiwa) + two_digits(admission_year - reiwa_base) + "年度";
  return std::string(heisei) + two_digits(admission_year - heisei_base) + "年度";
}

std::optional<int> admission_year(std::string_view caption) {
  if (!caption.ends_with(nendo_suffix)) return std::nullopt;
  caption.remove_suffix(nendo_suffix.size());
  int base = 0;
  if (caption.starts_with(reiwa)) base = reiwa_base;
  else if (caption.starts_with(heisei)) base = heisei_base;
  else return std::nullopt;
  // Both era names take six bytes in UTF-8, so one offset serves either.
  const auto number = parse_two_digits(caption.substr(reiwa.size()));
  if (!number) return std::nullopt;
  // The year is turned back into a caption and compared: 平成31 gives 2019, which is written 令和01,
  // so it is refused.
  const int year = base + *number;
  // Only the captions this program gives: 平成31 and 令和00 are no cohorts.
  if (cohort_caption(year) != std::string(caption) + std::string(nendo_suffix)) return std::nullopt;
  return year;
}

std::optional<std::string> caption_of_nendo(std::string_view nendo) {
  const auto number = parse_two_digits(nendo);
  if (!number || *number == 0) return std::nullopt;
  // Keys 01 to 20 and 21 to 30 do not overlap, so the number alone tells the era: 20 gives 2038,
  // 21 gives 2009.
  return cohort_caption((*number >= 21 ? heisei_base : reiwa_base) + *number);
}

std::vector<std::string> cohort_picker_captions() {
  std::vector<std::string> captions;
  // Both loops stay within the admission years, so there is a caption to dereference.
  for (int year = last_admission_year; year > reiwa_base; --year) captions.push_back(*cohort_caption(year));
  for (int year = first_admission_year; year <= reiwa_base; ++year) captions.push_back(*cohort_caption(year));
  return captions;
}

int academic_year_of(int year, int month) { return month >= 4 ? year : year - 1; }

std::optional<std::string> cohort_in_school_year(int academic_year, int school_year) {
  // School year 3 in 2026 was admitted in 2024, 令和06年度.
  return cohort_caption(academic_year - school_year + 1);
}

// Unpadded, unlike a cohort caption: admission_year does not read "令和8年度" back.
std::string academic_year_caption(int academic_year) {
  if (academic_year > reiwa_base) {
    const int n = academic_year - reiwa_base;
    return std::string(reiwa) + (n == 1 ? std::string("元") : std::to_string(n)) + "年度";
  }
  return std::string(heisei) + std::to_string(academic_year - heisei_base) + "年度";
}

int school_year_number(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] - '0' > school_years) return 0;
  return text[0] - '0';
}

int school_year_of(std::string_view class_name) {
  // A digit alone names no class: "3" gives 0, "3A" gives 3.
  return class_name.size() < 2 ? 0 : school_year_number(class_name.substr(0, 1));
}

}  // namespace cohort
