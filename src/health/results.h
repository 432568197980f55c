// What every examined student's family is told of the checkup, findings
// or none: the year's measured values, each item's result in words, and
// which notices follow; for the dental checkup the chart, the counts, the
// dentist's marks and scores in the dentists' words, and what to do.
// Decided here from one school year's reading; the pages only draw.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "health/forms.h"

namespace health {

enum class result_state {
  normal,        // examined, nothing found
  finding,       // examined, something found
  not_examined,  // the checkup plan leaves the item out this school year
  not_recorded,  // examined, but nothing is recorded for it
};
// "正常", "所見あり", "未検査", "記録なし" (UTF-8)
const char* result_state_words(result_state state);

// One line of the results: what was looked at, its state and, in words,
// what it showed ("158.2 cm", "耳疾患：耳垢栓塞"; UTF-8).
struct result_line {
  std::string label;
  result_state state = result_state::normal;
  std::string words;
  bool operator==(const result_line&) const = default;
};

// Whose results: the student that school year and the checkup's date (UTF-8).
struct results_header {
  int academic_year = 0, school_year = 0;
  std::string class_name, student_id, name;
  int number = 0;  // 出席番号; 0 when not listed
  std::string check_date;
};

struct general_results {
  results_header who;
  std::vector<result_line> measures;  // 身長, 体重, (座高), 肥満度, 視力, 聴力
  std::vector<result_line> items;     // each item of the plan, in the plan's order
  std::string doctor_findings;        // the school doctor's words, from the record beside
  // The notices printed for the student, in department order: "眼科（受診のおすすめ）".
  std::vector<std::string> notices_following;
};

struct dental_results {
  results_header who;
  std::array<std::string, 52> teeth;  // marks in chart order, as dental_band::teeth
  std::array<std::string, 7> counts;  // as dental_band::counts; empty where a count does not read
  // The chart in words (untreated, treated, lost, ×, CO), the four scores,
  // the gums' marks, the dentist's words.
  std::vector<result_line> findings;
  std::string advice;           // what the family is asked to do
  bool notice_follows = false;  // a 歯科 notice is printed for the student
};

// The results of an examined student's year; nothing for a student who has
// left or was not examined (no check date, or a dental checkup the plan
// leaves out).
std::optional<general_results> general_results_of(const general_year& year, const referral_rules& rules);
std::optional<dental_results> dental_results_of(const dental_year& year, const referral_rules& rules);

struct results_pages {
  std::vector<general_results> general;
  std::vector<dental_results> dental;
  std::vector<std::string> messages;
  std::vector<std::string> missing_files;  // data files not made yet ("身体08.CSV", UTF-8)
};

// Every examined student's results of academic year `academic_year`, of the
// general checkup, the dental one or both, in the notices' order.
results_pages read_results(const std::string& folder, int academic_year, bool general, bool dental,
                           const form_filter& filter = {});

// The pages as their date is checked: "1-1　高橋　健（健康診断）".
std::vector<dated_page> dated_pages(const results_pages& pages);

}  // namespace health
