// What the roster changes accept from outside: a list's cells, a typed
// field, a command line's value. Each rule answers with the message for
// the user, or nothing when the value may be written. The window and the
// command line go through the same rules, by way of the changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cohort/store/backups.h"

namespace roster::rules {

// The most characters of a value shown in a message; a longer one is cut.
std::string quoted(std::string_view text);

// Why a text cannot go into the files: no CP932 form, a comma, a line end
// or another control character, a formula (=cmd|...) or an Excel error
// value (#REF!). `label` names the field in the message.
std::optional<std::string> unwritable(std::string_view label, std::string_view text);

// A student ID: letters and digits, at most this many.
inline constexpr std::size_t student_id_length = 16;
std::optional<std::string> student_id_problem(std::string_view id);

// The class-list line the screens cut at 80 bytes: the ID, name, reading,
// sex and birth date must leave room for the four classes.
std::optional<std::string> class_list_length_problem(std::string_view id, std::string_view name,
                                                     std::string_view kana, std::string_view sex,
                                                     std::string_view birth_date);

// A birth date (yyyy/MM/dd) between 1990 and today.
inline constexpr int earliest_birth_year = 1990;
std::optional<std::string> birth_date_problem(std::string_view date, const cohort::clock_time& today);

// A date of a change (transfer in or out, leaving) in this academic year or
// the next. `what` names it: "転入の日付".
std::optional<std::string> change_date_problem(std::string_view what, std::string_view date,
                                               const cohort::clock_time& today);

// The school year (1..4) a cohort is in on a date (yyyy/MM/dd); 0 when
// the caption names no cohort.
int school_year_on(std::string_view caption, std::string_view date);

}  // namespace roster::rules
