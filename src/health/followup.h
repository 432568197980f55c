// What happens after the notices: which went out and when, the slips the
// families return (受診報告書), who has not seen a doctor yet, and the
// 受診率 the board asks for. Kept in the record beside each cohort's files
// (kinds 「通知」 and 「受診報告」), one row per student, school year and
// department.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/store/backups.h"
#include "health/forms.h"
#include "health/school_settings.h"
#include "health/tables.h"

namespace health {

// What a returned slip says; in the file "1".."4" and 「受診しない」.
enum class slip_result { treated, observing, under_treatment, no_finding, not_going };
inline constexpr int slip_result_count = 5;
inline constexpr slip_result all_slip_results[slip_result_count] = {
    slip_result::treated, slip_result::observing, slip_result::under_treatment, slip_result::no_finding,
    slip_result::not_going};
// "治療済", "経過観察", "治療中", "異常なし", "受診しない" (UTF-8)
const char* slip_result_name(slip_result r);

struct slip {
  slip_result result = slip_result::treated;
  std::string visit_date, clinic, diagnosis, reason;  // UTF-8; the reason only for not_going
  bool operator==(const slip&) const = default;
};

// A referral of an academic year: a notice sent to a student for a
// department, and what came of it.
struct followup_case {
  int school_year = 0;
  std::string class_name, student_id, name;  // UTF-8
  health::sex sex = sex::other;
  int number = 0;  // 出席番号 in the class list; 0 when not listed
  bool enrolled = true;
  department to = department::eye;
  std::string notice_date;    // yyyy/MM/dd, the first notice's
  std::string reminder_date;  // the last 再通知's; empty when none
  int reminders = 0;
  std::optional<slip> returned;
};

struct followup_year {
  int academic_year = 0;
  int school_years = 0;  // of the school
  // By school year, class, 出席番号 (unlisted last, by ID) and department.
  std::vector<followup_case> cases;
  std::vector<std::string> messages;  // what could not be read (UTF-8)
};

// Every referral recorded for the academic year, over the cohorts in school then.
followup_year read_followup(const std::string& folder, int academic_year);
// Those of several schools' folders together, as the statistics count them.
followup_year read_followup(const std::vector<std::string>& folders, int academic_year);

// "2026/06/01"
std::string slash_date(int year, int month, int day);

// Records that `pages` were sent with the date `date` (yyyy/MM/dd): one row
// per student, school year and department; a notice already recorded keeps
// the date it first went out, so printing again adds nothing.
void record_notices_sent(const std::string& folder, const std::vector<notice>& pages, std::string_view date,
                         const cohort::clock_time& now = cohort::local_now());

// The 再通知 among `pages` (the year's notices): those of enrolled students
// whose slip has not come back, each saying when the first notice went out.
std::vector<notice> reminder_notices(const std::vector<notice>& pages, const followup_year& year);

// Records the 再通知 `pages` sent with the date `date`; one already recorded
// on that date is a reprint and counts once.
void record_reminders_sent(const std::string& folder, const std::vector<notice>& pages, std::string_view date,
                           const cohort::clock_time& now = cohort::local_now());

// Records the slip returned for `c` (replacing an earlier one), or with
// nothing takes it away. A text the file cannot hold throws
// std::invalid_argument with the program's message; a lock held elsewhere,
// cohort::file_error.
void record_slip(const std::string& folder, int academic_year, const followup_case& c, const std::optional<slip>& s,
                 const cohort::clock_time& now = cohort::local_now());

// The board's counts for one department, school year (0: the whole school)
// and sex (other: both). Students who have left are not followed any more
// and count nowhere; a slip saying 「受診しない」 counts as returned.
struct followup_count {
  int referred = 0, returned = 0;
  std::array<int, slip_result_count> results{};
  std::vector<std::string> unreturned;  // student IDs (UTF-8), in the cases' order
  // returned ÷ referred in percent to one decimal; none when nobody was referred.
  std::optional<double> rate() const;
};
followup_count count_followup(const followup_year& year, department to, int school_year = 0, sex of = sex::other);

// The enrolled students of `class_name` (empty: every class) referred to
// `to` whose slip has not come back, in class order.
std::vector<followup_case> unreturned_cases(const followup_year& year, department to, std::string_view class_name = {});

// 「受診率」: a row per department, school year (then 全体) and sex (男, 女, 計);
// a school year with nobody referred to the department has no rows.
inline constexpr const char* followup_table_title = "受診率";
table followup_table(const followup_year& year);

// 「未提出（眼科）」: the students of `class_name` (empty: every class) whose
// slip for `to` has not come back, for the homeroom teacher.
table unreturned_table(const followup_year& year, department to, std::string_view class_name = {});

}  // namespace health
