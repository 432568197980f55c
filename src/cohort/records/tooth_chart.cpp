/*
 * Places teeth on the dental chart, moves between them and turns typed input into marks. A tooth
 * is known by its t_sika field number; chart_rows ties these numbers to rows, and column_of sets a
 * row's teeth on both sides of the gap column. Marks are compared in UTF-8 and returned as CP932,
 * or as nullopt when the field is no tooth or the input gives no mark.
 */
#include "cohort/records/tooth_chart.h"

#include <algorithm>
#include <cstdlib>

#include "cohort/records/typed_values.h"
#include "cohort/text/codec.h"
#include "cohort/text/text.h"

namespace cohort {

namespace {

// Teeth count from 0 at the row's left end and close up to the gap. With 8 a side, tooth 7 lies
// just left of it and tooth 8 just right.
int column_of(int tooth, int teeth_per_side) {
  return tooth < teeth_per_side ? chart_gap_column - teeth_per_side + tooth
                                : chart_gap_column + 1 + tooth - teeth_per_side;
}

const mark_key* key_of(char code) {
  const char c = ascii_lower(code);
  const auto found = std::find_if(mark_keys.begin(), mark_keys.end(), [c](const mark_key& k) { return k.code == c; });
  return found == mark_keys.end() ? nullptr : &*found;
}

// The mark (CP932) when the tooth's picker offers it.
std::optional<std::string> offered_mark(std::string_view mark, int field) {
  const item_list offered = t_sika::fields()[field].items;
  if (std::none_of(offered.begin(), offered.end(), [mark](const char* item) { return std::string_view(item) == mark; }))
    return std::nullopt;
  return cp932(std::string(mark));
}

}  // namespace

bool is_tooth_field(int field) { return field >= t_sika::first_tooth && field <= t_sika::last_tooth; }

// The field's name ends in the tooth: "perm_ur_8", "deci_ll_e".
char tooth_heading(int field) {
  const std::string_view name = t_sika::fields()[field].name;
  const char last = name.back();
  return last >= 'a' && last <= 'z' ? static_cast<char>(last - 'a' + 'A') : last;
}

chart_place place_of_tooth(int field) {
  for (int row = 0; row < static_cast<int>(chart_rows.size()); ++row) {
    const chart_row& r = chart_rows[row];
    if (field >= r.first_field && field < r.first_field + 2 * r.teeth_per_side)
      return {row, column_of(field - r.first_field, r.teeth_per_side)};
  }
  // No row holds the field, so it is not a tooth on the chart.
  return {-1, -1};
}

// The field has to be on the chart, as its row indexes chart_rows unchecked. At an edge the same
// field comes back. Up and down pick the nearest column: from the outermost of 8 teeth to a row of
// 5 a side, the outermost there, 3 columns nearer the gap.
int tooth_beside(int field, chart_move move) {
  const chart_place here = place_of_tooth(field);
  const chart_row& row = chart_rows[here.row];
  if (move == chart_move::left) return field > row.first_field ? field - 1 : field;
  if (move == chart_move::right) return field + 1 < row.first_field + 2 * row.teeth_per_side ? field + 1 : field;
  const int to = here.row + (move == chart_move::up ? -1 : 1);
  if (to < 0 || to >= static_cast<int>(chart_rows.size())) return field;
  const chart_row& target = chart_rows[to];
  int best = field, best_distance = chart_columns, best_from_gap = chart_columns;
  for (int tooth = 0; tooth < 2 * target.teeth_per_side; ++tooth) {
    const int column = column_of(tooth, target.teeth_per_side);
    const int distance = std::abs(column - here.column);
    const int from_gap = std::abs(column - chart_gap_column);
    if (distance < best_distance || (distance == best_distance && from_gap < best_from_gap)) {
      best = target.first_field + tooth;
      best_distance = distance;
      best_from_gap = from_gap;
    }
  }
  return best;
}

bool is_mark_key(char code) { return key_of(code) != nullptr; }

std::optional<std::string> mark_for_key(char code, int field) {
  const mark_key* key = key_of(code);
  if (!key || !is_tooth_field(field)) return std::nullopt;
  return offered_mark(key->mark, field);
}

std::optional<std::string> mark_for_text(std::string_view put, int field) {
  if (!is_tooth_field(field)) return std::nullopt;
  // A single byte is read as a mark key and nothing else; a backspace and longer text go to
  // item_for_typed.
  if (put.size() == 1 && put[0] != '\b') return mark_for_key(put[0], field);
  const auto item = item_for_typed(t_sika::fields()[field], put);
  if (!item) return std::nullopt;
  return cp932(item->item);
}

}  // namespace cohort
