// The school doctor's round goes class by class: after it, the findings of
// a class are typed in one table, a row a student of the class list, a
// column a field of the record beside (round_columns), down a column, and
// saved into the cohort's record beside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/session/session.h"

namespace cohort {

// The table's columns, fields of general_beside, in the order typed.
inline constexpr const char* round_columns[] = {"doctor_findings", "doctor_date", "tb_life",
                                                "tb_medical",      "aftercare",   "remarks"};

struct round_student {
  int number = 0;          // 出席番号: the line of the class list
  std::string id, name;    // CP932
  general_beside beside;   // as the file holds it
};

struct class_round {
  messages shown;          // why nobody is shown, or who is left out
  std::string nendo;
  int school_year = 0;
  std::vector<round_student> students;  // of the class list, in the cohort's roster
};

// The students of the class `class_name` who are in the roster of the
// cohort `cohort_caption` (both CP932), with their rows beside of the
// class's school year.
class_round read_class_round(const std::string& folder, std::string_view cohort_caption, std::string_view class_name);

// The rows to write: those of `typed` (one a student of `read`, in order)
// that differ from the rows read, a finding without its date dated
// `round_date` (CP932).
std::vector<beside_edit<general_beside>> round_changes(const class_round& read, const std::vector<general_beside>& typed,
                                                       std::string_view round_date);

// Saves the rows typed (write_beside_edits); after a clash, nothing is
// written and `read` takes the rows as the file holds them, so that saving
// `typed` again keeps what this table typed. The rows now to show (what
// was written, or what was typed over the file's rows) replace `typed`.
// Nothing, or the message of the clash (UTF-8).
std::optional<std::string> save_round(const std::string& folder, class_round& read, std::vector<general_beside>& typed,
                                      std::string_view round_date, const clock_time& now);

// Why `typed` cannot be written: the first text with a comma or a line
// break, naming the field and the student; nothing when it can.
std::optional<std::string> round_refusal(const class_round& read, const std::vector<general_beside>& typed);

}  // namespace cohort
