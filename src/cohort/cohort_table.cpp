/*
 * Clears, parses and formats student rows as comma-separated lines: the roster columns first, then
 * the fields of school years 1 to 4. parse_data_line and format_data_line must keep the same field
 * order, or a saved line reads back into the wrong fields. The template bodies live here, so other
 * source files can use them just for the records instantiated at the end.
 */
#include "cohort/cohort_table.h"

namespace cohort {

template <class Record>
void clear_cohort_table(t_nendo_tab<Record>& table) {
  const auto& defaults = Record::defaults();
  for (auto& row : table.rows) {
    for (auto& column : row.roster) column.clear();
    for (auto& year : row.years) year.field = defaults;
  }
}

template <class Record>
void parse_data_line(std::string_view line, roster_row& roster, std::array<Record, school_years>& years) {
  // Fields are assigned in place: a reload keeps each string's buffer.
  field_cutter cutter(line);
  for (auto& column : roster) column.assign(cutter.cut_view());
  constexpr int last = Record::field_count - 1;
  for (int year = 1; year <= school_years; ++year) {
    auto& fields = years[year - 1].field;
    for (int f = 0; f < last; ++f) fields[f].assign(cutter.cut_view());
    // No comma follows the final field of a line, because format_data_line drops it, so the last
    // year always takes the rest. Record::kind decides whether the earlier years do so too.
    const bool takes_rest = Record::kind.every_year_last_field_takes_rest || year == school_years;
    fields[last].assign(takes_rest ? cutter.cut_or_rest_view() : cutter.cut_view());
  }
}

template <class Record>
void parse_data_lines(t_nendo_tab<Record>& table, const std::vector<std::string>& lines, int count) {
  // Rows past count keep their former contents, so loading a shorter cohort over a longer one
  // needs clear_cohort_table first.
  for (int row = 1; row <= count; ++row)
    parse_data_line(lines[row - 1], table.rows[row - 1].roster, table.rows[row - 1].years);
}

template <class Record>
std::string format_data_line(const t_nendo_tab<Record>& table, int row) {
  const auto& data = table.rows[row - 1];
  std::string line;
  // One comma per field, the last one included: put writes it too, so the buffer must have room
  // for it until pop_back removes it.
  std::size_t size = roster_column_count + school_years * Record::field_count;
  for (const auto& column : data.roster) size += column.size();
  for (const auto& year : data.years)
    for (const auto& field : year.field) size += field.size();
  // Sized once and filled by copies: this runs for all 550 rows at a time.
  line.resize(size);
  char* out = line.data();
  auto put = [&out](const std::string& field) {
    field.copy(out, field.size());
    out += field.size();
    *out++ = ',';
  };
  for (const auto& column : data.roster) put(column);
  for (const auto& year : data.years)
    for (const auto& field : year.field) put(field);
  line.pop_back();  // nothing follows the last field
  return line;
}

// A further record type needs its own line below, or its uses in other source files fail to link.
#define NORVANE_INSTANTIATE(Record)                                                              \
  template void clear_cohort_table(t_nendo_tab<Record>&);                                        \
  template void parse_data_lines(t_nendo_tab<Record>&, const std::vector<std::string>&, int);    \
  template void parse_data_line(std::string_view, roster_row&, std::array<Record, school_years>&); \
  template std::string format_data_line(const t_nendo_tab<Record>&, int);

NORVANE_INSTANTIATE(t_sokutei)
NORVANE_INSTANTIATE(t_sika)
#undef NORVANE_INSTANTIATE

}  // namespace cohort
