// Reads a whole cohort for work outside the entry screens (statistics,
// record cards, notices): every row of its measurement or dental file, with
// the messages a user should see, through the same parse the screens use.
// It never touches a screen's session.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/records/cohort_table.h"
#include "cohort/text/lines.h"

namespace cohort {

template <class Record>
struct cohort_row {
  roster_row roster;  // CP932, in roster_column order
  std::array<Record, school_years> years;  // school years 1..4 at 0..3
  std::array<beside_for<Record>, school_years> beside;  // the record beside each year's
  const Record& year(int school_year) const { return years[school_year - 1]; }
  const beside_for<Record>& beside_of(int school_year) const { return beside[school_year - 1]; }
};

template <class Record>
struct cohort_file {
  std::string caption;    // "令和07年度" (UTF-8)
  std::string file_name;  // "身体07.CSV" (UTF-8)
  bool found = false;     // the data file was there and read
  // The file's lines in file order, at most max_students; rows past the
  // roster are there too (a new file has 550), callers skip empty IDs.
  std::vector<cohort_row<Record>> rows;
  std::vector<std::string> messages;  // UTF-8, for the user, in order
};

// Reads the cohort `caption` (UTF-8, "令和07年度") of the working folder
// `folder`. A missing or unreadable data file gives no rows and a message
// naming it; a data file shorter than the roster, or a roster over 550
// students, is read as far as it goes with a message. With a school year
// (1..4), only that year's records are read; the others are left
// empty. The record beside (beside.h) is read with them; a folder without
// one reads as though every row were empty. File errors while reading
// arrive as file_error.
template <class Record>
cohort_file<Record> read_cohort(const std::string& folder, std::string_view caption, int only_school_year = 0);

}  // namespace cohort
