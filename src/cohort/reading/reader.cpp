/*
 * Loads one cohort's data file into rows of strings and joins the records beside it to those rows
 * by student ID. read_cohort derives the paths from the caption, compares the file's length with
 * the roster's, parses line by line, and calls read_beside last, because the join needs the IDs
 * that parsing put in the rows.
 */
#include "cohort/reading/reader.h"

#include <algorithm>
#include <map>

#include "cohort/records/records.h"
#include "cohort/store/files.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"

namespace cohort {

namespace {

template <class Record>
void read_beside(const std::string& folder, const std::string& nendo, int only_school_year, cohort_file<Record>& file) {
  using Beside = beside_for<Record>;
  const beside_file beside = beside_file::read(beside_path(folder, nendo));
  for (auto& message : beside.messages(Beside::kind)) file.messages.push_back(std::move(message));
  // The keys are views into the rows' own ID strings, so file.rows must not be resized while the
  // map is in use. When an ID occurs twice, emplace keeps the first row.
  std::map<std::string_view, cohort_row<Record>*> by_id;
  for (auto& row : file.rows)
    if (!row.roster[student_id].empty()) by_id.emplace(row.roster[student_id], &row);
  for (auto& [id, school_year, values] : beside.rows<Beside>()) {
    if (only_school_year && school_year != only_school_year) continue;
    // A record whose ID is in no row is dropped.
    if (const auto row = by_id.find(id); row != by_id.end()) row->second->beside[school_year - 1] = std::move(values);
  }
}

}  // namespace

template <class Record>
cohort_file<Record> read_cohort(const std::string& folder, std::string_view caption, int only_school_year) {
  cohort_file<Record> file;
  file.caption = std::string(caption);
  const std::string nendo = nendo_of(cp932(caption));
  file.file_name = Record::kind.data_file_prefix + std::string(nendo) + ".CSV";
  const std::string data = data_path<Record>(folder, nendo);
  if (!file_readable(data)) {
    file.messages.push_back(text::data_file_missing(file.caption, file.file_name));
    return file;
  }
  const std::vector<std::string> lines = read_lines(data);
  // Set even when the file has no lines, so found with empty rows is possible.
  file.found = true;

  const std::string roster = roster_path(folder, nendo);
  if (file_readable(roster)) {
    const auto roster_lines = static_cast<int>(read_lines(roster).size());
    if (roster_lines > max_students) file.messages.push_back(text::roster_too_long(roster_lines));
    const int students = std::min(roster_lines, max_students);
    if (static_cast<int>(lines.size()) < students)
      file.messages.push_back(text::data_file_too_short_read(file.file_name, static_cast<int>(lines.size()), students));
  }

  // Lines past max_students are ignored.
  const std::size_t count = std::min<std::size_t>(lines.size(), max_students);
  file.rows.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    parse_data_line(lines[i], file.rows[i].roster, file.rows[i].years, only_school_year);
  read_beside(folder, nendo, only_school_year, file);
  return file;
}

// The template's body is visible only here, so another record type needs its own line to link.
template cohort_file<t_sokutei> read_cohort(const std::string&, std::string_view, int);
template cohort_file<t_sika> read_cohort(const std::string&, std::string_view, int);

}  // namespace cohort
