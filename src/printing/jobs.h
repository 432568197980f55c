// One print run as the user asks for it (what, for whom), turned into the
// pages to draw. The print window and norvane-report share it.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "health/forms.h"
#include "health/growth_screening.h"
#include "printing/pages.h"

namespace printing {

// Results go to every examined student, notices only where there are findings.
enum class form_kind { general_cards, dental_cards, notices, general_results, dental_results, growth_pages };

struct print_request {
  form_kind kind = form_kind::general_cards;
  std::string cohort;      // cards and growth pages: the cohort caption, "令和07年度" (UTF-8)
  int academic_year = 0;   // notices and results
  health::form_filter filter;
  health::card_layout layout = health::card_layout::detailed;  // 一般 cards
  std::set<health::department> departments{std::begin(health::all_departments), std::end(health::all_departments)};
  int notice_year = 0, notice_month = 0, notice_day = 0;  // the date notices and results carry
  bool reminders = false;  // notices: only the 再通知 of those whose slip has not come back
};

struct prepared_document {
  document doc;
  std::vector<std::string> messages;  // UTF-8, what could not be read
  std::vector<std::string> missing_files;  // UTF-8, data files not made yet
  std::vector<std::string> problems;  // UTF-8, stored values the cards cannot print
  std::vector<std::string> late;      // UTF-8, pages issued too long after their checkup
  // UTF-8, pages dated before their checkup: when not empty, the
  // document has no pages.
  std::vector<std::string> refused;
};

// Reads the working folder `folder` (school details and data files) and
// lays out the pages of the request.
prepared_document prepare_document(const std::string& folder, const print_request& request);

// Once the pages are printed or saved: notices and 再通知 record, per
// student and department, that they went out (health/followup.h); other
// kinds nothing.
void record_printed(const std::string& folder, const print_request& request, const document& doc);

// The card of the student an entry screen shows, from the row in hand, so
// recordings not saved yet are printed as shown; `kana_cp932` is the reading.
// The 成長曲線 pages of a screening's students, in its order.
document growth_document(const std::string& folder, const health::growth_screening& screening);
// The 成長曲線 page of the student an entry screen shows, from the row in hand.
document growth_document(const std::string& folder, const cohort::cohort_row<cohort::t_sokutei>& row,
                         int admission_year);

// A list (the doctor's list) as table pages under `title`, with the
// school's name from `folder`.
document list_document(const std::string& folder, const QString& title, const health::table& list);

document card_document(const std::string& folder, const cohort::cohort_row<cohort::t_sokutei>& row,
                       int admission_year, std::string_view kana_cp932);
document card_document(const std::string& folder, const cohort::cohort_row<cohort::t_sika>& row,
                       int admission_year, std::string_view kana_cp932);

}  // namespace printing
