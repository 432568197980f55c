// The tooth chart as the dental screen draws it, and what its keys do: the
// arrow keys move across the chart as drawn, a mark key sets a mark and
// moves on to the next tooth in chart order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cohort/records/records.h"

namespace cohort {

// One row of the chart, top to bottom: permanent upper, deciduous upper,
// deciduous lower, permanent lower. Its fields run from the outermost tooth
// of the patient's right side (drawn leftmost) to the outermost of the left.
struct chart_row {
  int first_field;
  int teeth_per_side;
};
inline constexpr std::array<chart_row, 4> chart_rows = {{
    {field_no<t_sika>("perm_ur_8"), 8},
    {field_no<t_sika>("deci_ur_e"), 5},
    {field_no<t_sika>("deci_lr_e"), 5},
    {field_no<t_sika>("perm_lr_8"), 8},
}};
// Columns 0..7 hold the left half, 8 is the gap at the midline, 9..16 the right half.
inline constexpr int chart_gap_column = 8;
inline constexpr int chart_columns = 17;

bool is_tooth_field(int field);

// What the chart heads a tooth's cell with: '1'..'8' for a permanent tooth,
// 'A'..'E' for a deciduous one; the caller passes a tooth field.
char tooth_heading(int field);

struct chart_place {
  int row;     // index into chart_rows
  int column;  // 0..16
};
// Where a tooth field is drawn; the caller passes a tooth field.
chart_place place_of_tooth(int field);

enum class chart_move { left, right, up, down };
// The tooth an arrow key moves to: the next one in the row, or in the row
// above or below the one drawn nearest to the same column (the nearer one to
// the midline when two are as near). The same tooth at the chart's edge.
int tooth_beside(int field, chart_move move);

// A key of the chart and the mark it sets (UTF-8; empty for the empty mark).
struct mark_key {
  const char* key;   // as the legend shows it
  char code;         // the character typed; '\b' for Delete and Backspace
  const char* mark;
};
inline constexpr std::array<mark_key, 7> mark_keys = {{
    {"/", '/', field_tables::tooth_mark::present},
    {"c", 'c', field_tables::tooth_mark::untreated},
    {"o", 'o', field_tables::tooth_mark::treated},
    {"t", 't', field_tables::tooth_mark::lost},
    {"x", 'x', field_tables::tooth_mark::to_watch},
    {"v", 'v', field_tables::tooth_mark::observed},
    {"Del", '\b', ""},
}};

// The mark (CP932) a key sets on a tooth: only a mark the tooth's picker
// offers, so Delete sets nothing on the one tooth whose list has no empty
// mark. Nothing for a key that is no mark
// key (letters in either case are the same key).
std::optional<std::string> mark_for_key(char code, int field);
// The mark (CP932) that text put into a tooth at once (pasted, or given by an
// input method; UTF-8) sets: a mark the tooth's picker offers, or the mark of
// a mark key put in alone. Nothing for any other text.
std::optional<std::string> mark_for_text(std::string_view put, int field);
// True when `code` is one of the mark keys, whether or not the tooth takes its mark.
bool is_mark_key(char code);

}  // namespace cohort
