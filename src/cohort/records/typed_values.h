// What a typed text stores in a record field. A field with a fixed list
// (eyesight, hearing, urine, dental scores, tooth marks) stores only its
// items: a text that is the same as an item ignoring case and width ("a",
// "ａ" for A), or a key the screen's legend gives for one ("1" for 異常なし),
// is that item. A number field (measures, tooth counts) stores the plain
// form of full-width digits ("１６５．２" is 165.2). Any other field, and any
// other text, stores what was typed. Every screen, and whatever else takes
// typed text into a record, reads it through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/records/field_tables.h"
#include "cohort/text/messages.h"

namespace cohort {

// The item (UTF-8) a typed text stands for in a fixed list. `complete` when
// no other item or key begins the same way: typing can move on at once.
struct typed_item {
  std::string item;
  bool complete = false;
};
std::optional<typed_item> item_for_typed(const field_description& field, std::string_view utf8);

// While typing: the item of the whole text, else of what follows an item the
// field held ("異常なし３" when ３ was composed after 異常なし): a field holds
// one item, and what was put in last replaces it.
std::optional<typed_item> item_for_edit(const field_description& field, std::string_view utf8);

// Full-width digits, point and spaces as the plain number they are
// ("１６５．２" -> "165.2", " 45 .0" -> "45.0"); nothing for a text that is
// no number that way, or is one already.
std::optional<std::string> plain_number(std::string_view utf8);

// What the field stores for the typed text (UTF-8 in, UTF-8 out).
std::string stored_for_typed(const field_description& field, std::string_view utf8);

// The same for a CP932 text, as the screens hold it; bytes with no
// Unicode form are stored as they are.
std::string stored_for_typed_cp932(const field_description& field, const std::string& cp932);

// A field's items as a question names them: "A・B・C・D" (the empty item left out).
std::string items_named(const field_description& field);

// True when the field stores only its list's items and `cp932` is none of
// them; an empty text is no value and is not off the list.
bool is_off_list(const field_description& field, std::string_view cp932);

// "視力（右）裸眼「E」はA・B・C・Dのどれでもありません": one sentence for a
// value off its field's list (UTF-8).
std::string off_list_problem(const field_description& field, std::string_view cp932);

// The status picker's text: a status word alone or followed by a date
// ("退学 2027/05/10"). Spaces and width are folded ("退学　２０２７／５／１０"
// is "退学 2027/05/10"), the word is kept and the date is written
// yyyy/MM/dd. Nothing for a text that is no status that way (UTF-8).
std::optional<std::string> status_for_typed(std::string_view utf8);

// A typed date as yyyy/MM/dd: the whole date, or month and day alone
// ("7/3", "７／３") in the academic year that starts in April
// `academic_year` (1/15 is the next calendar year's). Width folded; "/", "-"
// or "." between the parts. Nothing for a text that is no real date so.
std::optional<std::string> date_for_typed(std::string_view utf8, int academic_year);

// What the status field stores for a typed CP932 text: the folded status,
// else the text as typed.
std::string stored_status_cp932(const std::string& cp932);

// "在学「在がく」は…のどれでもありません" for a status (CP932) that is none;
// nothing for a status, or an empty one.
std::optional<std::string> status_problem(std::string_view cp932);

// A text typed into a picker of cohorts, classes or students chooses an
// item only when it is one and no other item begins with it: typed a key at
// a time, "令" of 令和08年度, or "2-1" while 2-10 is offered, is no choice
// yet (Enter or the list chooses it).
bool is_typed_choice(const std::vector<std::string>& items, std::string_view typed);

// The fields of `record` (CP932) whose value is off their list, in field order.
template <class Record>
std::vector<int> fields_off_list(const Record& record) {
  std::vector<int> off;
  for (int f = 0; f < Record::field_count; ++f)
    if (is_off_list(Record::fields()[f], record.field[f])) off.push_back(f);
  return off;
}

// Asked before recording values off their lists that differ from what was
// shown (a stored value left alone is kept without a word), each named with
// its field's items; the cursor goes to the first. Nothing when there are none.
template <class Record>
std::optional<recording_question> off_list_question(const Record& typed, const Record& shown) {
  std::vector<std::string> problems;
  int first = -1;
  for (const int f : fields_off_list(typed)) {
    if (typed.field[f] == shown.field[f]) continue;
    problems.push_back(off_list_problem(Record::fields()[f], typed.field[f]) + "。");
    if (first < 0) first = f;
  }
  if (problems.empty()) return std::nullopt;
  return recording_question{text::record_anyway(problems), first};
}

}  // namespace cohort
