/*
 * Reads the rows beside of one class for typing in a table, finds the rows that the typing changed
 * and writes those back. read_class_round keeps the rows as the file held them, round_changes
 * compares the typed rows with that copy, and save_round passes the differences on with both
 * values. Read and typed rows are paired by position, so the typed rows must stay in the order of
 * the students read. round_refusal is separate from save_round and has to be asked before it.
 */
#include "cohort/session/class_round.h"

#include <set>

#include "cohort/school/school_years.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"
#include "cohort/text/messages.h"

namespace cohort {

class_round read_class_round(const std::string& folder, std::string_view cohort_caption, std::string_view class_name) {
  class_round round;
  round.nendo = nendo_of(cohort_caption);
  round.school_year = school_year_of(class_name);
  if (!round.school_year) return {{text::class_without_school_year}};
  const std::string list = class_list_path(folder, class_name);
  if (list.empty()) return {{text::class_outside_folder}};
  const std::string roster = roster_path(folder, round.nendo);
  if (!file_readable(roster)) return {{text::no_roster}};
  std::set<std::string> enrolled;
  for (const std::string& line : read_lines(roster)) enrolled.insert(split_roster_line(line)[student_id]);
  const beside_file beside = beside_file::read(beside_path(folder, round.nendo));
  int left_out = 0;
  const auto lines = read_lines(list);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const class_list_entry entry = cut_class_list_line(lines[n]);
    if (entry.student_id.empty()) continue;
    if (!enrolled.contains(entry.student_id)) {
      ++left_out;
      continue;
    }
    round.students.push_back({static_cast<int>(n) + 1, entry.student_id, entry.name,
                              beside.find<general_beside>(entry.student_id, round.school_year).value_or(general_beside{})});
  }
  if (left_out > 0)
    round.shown.push_back(round.students.empty()
                              ? std::string("このクラスの生徒は、この入学年度の名簿にいません！")
                              : "このクラスの" + std::to_string(left_out) + "人は、この入学年度の名簿にいないため表示しません");
  return round;
}

std::vector<beside_edit<general_beside>> round_changes(const class_round& read, const std::vector<general_beside>& typed,
                                                       std::string_view round_date) {
  std::vector<beside_edit<general_beside>> changes;
  for (std::size_t n = 0; n < read.students.size() && n < typed.size(); ++n) {
    general_beside row = typed[n];
    // Dated before the comparison, so that a row is compared and written with the date filled in.
    date_findings(row, round_date);
    if (row != read.students[n].beside) changes.push_back({read.students[n].id, read.school_year, read.students[n].beside, row});
  }
  return changes;
}

std::optional<std::string> save_round(const std::string& folder, class_round& read, std::vector<general_beside>& typed,
                                      std::string_view round_date, const clock_time& now) {
  const auto merged = write_beside_edits(folder, read.nendo, round_changes(read, typed, round_date), now);
  const bool written = merged.clashes.empty();
  for (const auto& edit : merged.edits)
    for (std::size_t n = 0; n < read.students.size() && n < typed.size(); ++n)
      if (read.students[n].id == edit.id) {
        // After a clash the file's row becomes the new base, so the next round_changes still finds
        // the typed text different and sends it again.
        read.students[n].beside = written ? edit.typed : edit.read;
        typed[n] = edit.typed;
      }
  if (written) return std::nullopt;
  return clash_message(read.nendo, merged.clashes, [&read](const std::string& id) {
    for (const round_student& student : read.students)
      if (student.id == id) return from_cp932_lossy(student.name);
    return from_cp932_lossy(id);
  });
}

std::optional<std::string> round_refusal(const class_round& read, const std::vector<general_beside>& typed) {
  // Stops at the shorter of the two lists, so neither is indexed past its end.
  for (std::size_t n = 0; n < read.students.size() && n < typed.size(); ++n)
    for (int f = 0; f < general_beside::field_count; ++f)
      if (typed[n].field[f].find_first_of(",\r\n") != std::string::npos)
        return from_cp932_lossy(read.students[n].name) + "さんの" + text::field_not_recordable(general_beside::fields()[f].label);
  return std::nullopt;
}

}  // namespace cohort
