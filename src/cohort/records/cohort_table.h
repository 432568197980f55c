// One cohort in memory: 550 rows of roster columns and four yearly records,
// and the data-file line of a row. Written once for both records.
//
// A row is kept as its data-file line with the end of every field: reading a
// file stores each line once, formatting a row hands its line back, and a
// recording rebuilds only the line of its row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/text/lines.h"

namespace cohort {

inline constexpr int max_students = 550;
inline constexpr int school_years = 4;

inline bool is_school_year(int year) { return year >= 1 && year <= school_years; }

template <class Record>
class t_nendo_tab {
 public:
  // Roster columns, then the fields of school years 1 to 4.
  static constexpr int row_fields = roster_column_count + school_years * Record::field_count;

  // Every row empty, as clear() leaves it.
  t_nendo_tab() { clear(); }

  // Rows and school years count from 1, as on screen and in the files.
  roster_row roster(int row) const;
  Record record(int row, int year) const;
  std::string_view roster_field(int row, int column) const { return field(row, column); }
  std::string_view record_field(int row, int year, int f) const {
    return field(row, roster_column_count + (year - 1) * Record::field_count + f);
  }
  // The row's line in the file layout, without line end.
  const std::string& line(int row) const { return rows_[row - 1].line; }

  void set_roster(int row, const roster_row& columns);
  void set_record(int row, int year, const Record& record);
  // Cuts `line` as the data files are read into row `row`.
  void parse(int row, std::string_view line);
  // Empty roster columns and default records in every row.
  void clear();

 private:
  struct stored_row {
    std::string line;
    // Field i ends at ends[i]; it starts after the comma that ends field i-1.
    std::array<std::uint32_t, row_fields> ends;
  };
  std::string_view field(int row, int index) const;
  // A row of the fields field_of(0), field_of(1), ...
  template <class Field>
  static stored_row joined(Field field_of, std::size_t size_hint);
  // Row `row` again, of the fields that `replaced` gives for each place.
  template <class Replaced>
  void rebuild(int row, Replaced replaced);

  std::array<stored_row, max_students> rows_;
};

// Empty roster columns and default records in every row.
template <class Record>
void clear_cohort_table(t_nendo_tab<Record>& table) {
  table.clear();
}

// Cuts data lines 1..count into rows 1..count. The caller guarantees that
// count <= lines.size() and count <= max_students.
template <class Record>
void parse_data_lines(t_nendo_tab<Record>& table, const std::vector<std::string>& lines, int count);

// Parses one line into one row of strings; the reader outside the screens
// and tests use it. Cuts exactly as t_nendo_tab::parse. With a school year
// (1..4), only that year's record is filled and the others are left as they were.
template <class Record>
void parse_data_line(std::string_view line, roster_row& roster, std::array<Record, school_years>& years,
                     int only_school_year = 0);

// True when a yearly record of the data line differs from its defaults:
// something was recorded for that student.
template <class Record>
bool holds_recordings(std::string_view line);

// The row's line in the file layout, without line end.
template <class Record>
std::string format_data_line(const t_nendo_tab<Record>& table, int row) {
  return table.line(row);
}

}  // namespace cohort
