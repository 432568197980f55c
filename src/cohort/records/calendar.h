// Cohort captions and school years. A cohort is named by the year its
// students were admitted: "平成21年度" (2009) to "平成30年度" (2018), then
// "令和01年度" (2019) to "令和20年度" (2038). Bytes 5 and 6 of the CP932
// caption are its nendo, the key of its files ("身体08.CSV"); 令和 uses two
// digits so that the two eras' nendo never meet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

inline constexpr int first_admission_year = 2009;  // 平成21
inline constexpr int last_admission_year = 2038;   // 令和20

// "令和08年度" for 2026, "平成21年度" for 2009 (UTF-8); nothing outside
// first_admission_year..last_admission_year.
std::optional<std::string> cohort_caption(int admission_year);

// 2026 for "令和08年度" (UTF-8); nothing for any other text.
std::optional<int> admission_year(std::string_view caption);

// The cohort of a nendo key: "08" gives "令和08年度", "21" gives "平成21年度".
std::optional<std::string> caption_of_nendo(std::string_view nendo);

// The captions the cohort pickers offer: 令和 newest first, then 平成21 to 30.
std::vector<std::string> cohort_picker_captions();

// The academic year (April to March) holding a date: 2027/03/31 is in 2026.
int academic_year_of(int year, int month);

// The cohort in school year 1..4 during academic year Y: the one admitted in
// Y - school_year + 1.
std::optional<std::string> cohort_in_school_year(int academic_year, int school_year);

// A school year written as its digit alone, "1".."4"; 0 for any other text.
int school_year_number(std::string_view text);

// The school year of a class: the first byte of its name as a digit 1..4
// followed by more; 0 when the name gives none.
int school_year_of(std::string_view class_name);

// The academic year as the era writes it: "令和8年度", "令和元年度", "平成30年度".
std::string academic_year_caption(int academic_year);

}  // namespace cohort
