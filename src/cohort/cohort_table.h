// One cohort in memory: 550 rows of roster columns and four yearly records,
// and the data-file line of a row. Written once for both records.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/lines.h"
#include "cohort/records.h"

namespace cohort {

inline constexpr int max_students = 550;
inline constexpr int school_years = 4;

inline bool is_school_year(int year) { return year >= 1 && year <= school_years; }

template <class Record>
struct t_nendo_tab {
  // Rows and school years count from 1, as on screen and in the files.
  roster_row& roster(int row) { return rows[row - 1].roster; }
  const roster_row& roster(int row) const { return rows[row - 1].roster; }
  Record& record(int row, int year) { return rows[row - 1].years[year - 1]; }
  const Record& record(int row, int year) const { return rows[row - 1].years[year - 1]; }

  struct row_data {
    roster_row roster;
    std::array<Record, school_years> years;
  };
  std::array<row_data, max_students> rows;
};

// Empty roster columns and default records in every row.
template <class Record>
void clear_cohort_table(t_nendo_tab<Record>& table);

// Cuts data lines 1..count into rows 1..count. The caller guarantees that
// count <= lines.size() and count <= max_students.
template <class Record>
void parse_data_lines(t_nendo_tab<Record>& table, const std::vector<std::string>& lines, int count);

// Parses one line into one row; exposed for tests and fuzzing.
template <class Record>
void parse_data_line(std::string_view line, roster_row& roster, std::array<Record, school_years>& years);

// The row's line in the file layout, without line end.
template <class Record>
std::string format_data_line(const t_nendo_tab<Record>& table, int row);

}  // namespace cohort
