#include "cohort/records/cohort_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cohort {

namespace {

// Calls found(place) for each comma of `line` in order while it returns
// true. A line is read eight bytes at a time: the fields of a data line are
// a few bytes each, and looking at each byte on its own would take longer
// than all else that reading a file does.
template <class Found>
void for_each_comma(std::string_view line, Found found) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= line.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + i, 8);
      const std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cull;  // a comma byte becomes zero
      // The high bit of each byte that is zero, and of no other.
      for (std::uint64_t zero = ~(((x & low7) + low7) | x | low7); zero != 0; zero &= zero - 1)
        if (!found(i + static_cast<std::size_t>(std::countr_zero(zero)) / 8)) return;
    }
  }
  for (; i < line.size(); ++i)
    if (line[i] == ',' && !found(i)) return;
}

// The one way a data line is cut: `take(index, field)` for each of the row's
// fields in order, the roster columns first. A missing comma gives empty
// fields, except that the last field of a school year that takes the rest of
// a short line takes it; fields after the last one are ignored, and so are
// the school years after `last_year`. The years before `first_year` are
// passed over unseen: cutting a field passes its comma, if there is one.
template <class Record, class Take>
void cut_data_line(std::string_view line, Take take, int last_year = school_years, int first_year = 1) {
  field_cutter cutter(line);
  int index = 0;
  for (int column = 0; column < roster_column_count; ++column) take(index++, cutter.cut_view());
  if (first_year > 1) {
    const int passed = (first_year - 1) * Record::field_count;
    std::size_t after = 0;
    int commas = 0;
    for_each_comma(cutter.rest(), [&](std::size_t at) {
      after = at + 1;
      return ++commas < passed;
    });
    cutter = field_cutter(cutter.rest().substr(after));
    index += passed;
  }
  constexpr int last = Record::field_count - 1;
  for (int year = first_year; year <= last_year; ++year) {
    for (int f = 0; f < last; ++f) take(index++, cutter.cut_view());
    const bool takes_rest = Record::kind.every_year_last_field_takes_rest || year == school_years;
    take(index++, takes_rest ? cutter.cut_or_rest_view() : cutter.cut_view());
  }
}

}  // namespace

template <class Record>
roster_row t_nendo_tab<Record>::roster(int row) const {
  roster_row columns;
  for (int column = 0; column < roster_column_count; ++column) columns[column] = field(row, column);
  return columns;
}

template <class Record>
Record t_nendo_tab<Record>::record(int row, int year) const {
  Record record;
  for (int f = 0; f < Record::field_count; ++f) record.field[f] = record_field(row, year, f);
  return record;
}

template <class Record>
std::string_view t_nendo_tab<Record>::field(int row, int index) const {
  const stored_row& stored = rows_[row - 1];
  const std::uint32_t start = index == 0 ? 0 : stored.ends[index - 1] + 1;
  return std::string_view(stored.line).substr(start, stored.ends[index] - start);
}

template <class Record>
template <class Field>
typename t_nendo_tab<Record>::stored_row t_nendo_tab<Record>::joined(Field field_of, std::size_t size_hint) {
  stored_row made;
  made.line.reserve(size_hint);
  for (int i = 0; i < row_fields; ++i) {
    if (i > 0) made.line += ',';
    made.line += field_of(i);
    made.ends[i] = static_cast<std::uint32_t>(made.line.size());
  }
  return made;
}

template <class Record>
template <class Replaced>
void t_nendo_tab<Record>::rebuild(int row, Replaced replaced) {
  rows_[row - 1] = joined(replaced, rows_[row - 1].line.size() + 64);
}

template <class Record>
void t_nendo_tab<Record>::set_roster(int row, const roster_row& columns) {
  rebuild(row, [&](int i) { return i < roster_column_count ? std::string_view(columns[i]) : field(row, i); });
}

template <class Record>
void t_nendo_tab<Record>::set_record(int row, int year, const Record& record) {
  const int first = roster_column_count + (year - 1) * Record::field_count;
  rebuild(row, [&](int i) {
    return i >= first && i < first + Record::field_count ? std::string_view(record.field[i - first]) : field(row, i);
  });
}

template <class Record>
void t_nendo_tab<Record>::parse(int row, std::string_view line) {
  // Nearly every line of a file is already in the layout a row formats to:
  // exactly one comma between two fields. Cutting such a line finds a comma
  // for every field but the last, which takes the rest; so its fields end
  // at its commas and the line is kept as it is. Any other line is cut and
  // kept as its fields format.
  stored_row& stored = rows_[row - 1];
  int commas = 0;
  for_each_comma(line, [&](std::size_t at) {
    if (commas < row_fields - 1) stored.ends[commas] = static_cast<std::uint32_t>(at);
    return ++commas < row_fields;
  });
  if (commas == row_fields - 1) {
    stored.ends[row_fields - 1] = static_cast<std::uint32_t>(line.size());
    stored.line.assign(line);
    return;
  }
  std::array<std::string_view, row_fields> cuts;
  cut_data_line<Record>(line, [&](int i, std::string_view cut) { cuts[i] = cut; });
  rebuild(row, [&](int i) { return cuts[i]; });
}

template <class Record>
void t_nendo_tab<Record>::clear() {
  static const stored_row empty = joined(
      [](int i) {
        return i < roster_column_count ? std::string_view()
                                       : std::string_view(Record::defaults()[(i - roster_column_count) % Record::field_count]);
      },
      0);
  for (stored_row& stored : rows_) stored = empty;
}

template <class Record>
void parse_data_lines(t_nendo_tab<Record>& table, const std::vector<std::string>& lines, int count) {
  for (int row = 1; row <= count; ++row) table.parse(row, lines[row - 1]);
}

template <class Record>
void parse_data_line(std::string_view line, roster_row& roster, std::array<Record, school_years>& years,
                     int only_school_year) {
  // Fields are assigned in place: a reload keeps each string's buffer.
  cut_data_line<Record>(line, [&](int i, std::string_view cut) {
    if (i < roster_column_count) {
      roster[i].assign(cut);
      return;
    }
    const int year = (i - roster_column_count) / Record::field_count;
    if (only_school_year == 0 || year == only_school_year - 1)
      years[year].field[(i - roster_column_count) % Record::field_count].assign(cut);
  }, only_school_year == 0 ? school_years : only_school_year, only_school_year == 0 ? 1 : only_school_year);
}

template <class Record>
bool holds_recordings(std::string_view line) {
  roster_row roster;
  std::array<Record, school_years> years;
  parse_data_line<Record>(line, roster, years);
  return std::ranges::any_of(years, [](const Record& year) { return year.field != Record::defaults(); });
}

#define NORVANE_INSTANTIATE(Record)                                                              \
  template class t_nendo_tab<Record>;                                                            \
  template void parse_data_lines(t_nendo_tab<Record>&, const std::vector<std::string>&, int);    \
  template void parse_data_line(std::string_view, roster_row&, std::array<Record, school_years>&, int); \
  template bool holds_recordings<Record>(std::string_view);

NORVANE_INSTANTIATE(t_sokutei)
NORVANE_INSTANTIATE(t_sika)
#undef NORVANE_INSTANTIATE

}  // namespace cohort
