// norvane-change: one change of the kinds that have no command line (a
// screen's save and new file, the backup window's restore, putting a
// graduated cohort away), run on the current folder through the same core
// calls the windows make, so that a test or an attack script can kill it
// as a process (NORVANE_STOP_AT, or a signal) and check what the next start
// finds.
//
//   norvane-change save CAPTION CLASS HEIGHT   the class's first student's height and remarks, saved
//   norvane-change new-file CAPTION            the measurement file made afresh
//   norvane-change restore FILE                the newest backup of FILE put back, with its set
//   norvane-change archive CAPTION YYYY/MM/DD  the cohort put away on that day
//
// Exit 0 when the change was written, 1 when it was refused or failed.
#include <cstdio>
#include <exception>
#include <string>

#include "cohort/records/calendar.h"
#include "cohort/session/session.h"
#include "cohort/store/backup_sets.h"
#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/codec.h"
#include "roster/roster.h"

namespace {

constexpr const char* measure_date = "2026/06/01";

int refused(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

int said(const cohort::messages& shown, const std::string& done) {
  if (shown.size() == 1 && shown.front() == done) return 0;
  for (const auto& line : shown) std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

// The screen holds the data file's lock from choosing the cohort on.
struct screen {
  cohort::cohort_session<cohort::t_sokutei> session;
  cohort::file_lock lock;

  std::optional<std::string> open(const std::string& caption) {
    const std::string nendo = cohort::nendo_of(cohort::cp932(caption));
    if (const auto refusal = lock.take(cohort::data_path<cohort::t_sokutei>(cohort::current_folder(), nendo)))
      return refusal->message;
    const auto shown = session.select_cohort(cohort::cp932(caption), measure_date);
    if (!shown.empty()) return shown.front();
    return std::nullopt;
  }
};

int save(const std::string& caption, const std::string& class_name, const std::string& height) {
  screen s;
  if (const auto refusal = s.open(caption)) return refused(*refusal);
  const auto students = s.session.select_class(class_name).students;
  if (!students || students->empty() || !s.session.show_student(students->front()).found)
    return refused("no student in " + class_name);
  const int row = s.session.student_index();
  const int year = s.session.edit_grade();
  cohort::student_entry<cohort::t_sokutei> entry;
  for (int c = 0; c < cohort::roster_column_count; ++c) entry.roster[c] = s.session.table().roster(row)[c];
  for (int f = 0; f < cohort::t_sokutei::field_count; ++f) entry.record[f] = s.session.table().record(row, year).field[f];
  entry.record[cohort::field_no<cohort::t_sokutei>("height")] = height;
  // The record beside changes too: the save writes two files as one change.
  entry.beside = s.session.shown_beside();
  entry.beside->field[cohort::beside_no<cohort::general_beside>("remarks")] = cohort::cp932("身長 " + height);
  if (const auto recorded = s.session.record_student(entry); recorded.replaced_line == 0)
    return said(recorded.shown, "");
  return said(s.session.save_data_file(cohort::cp932(caption)), cohort::t_sokutei::kind.save_done);
}

int new_file(const std::string& caption) {
  screen s;
  if (const auto refusal = s.open(caption); refusal && *refusal != cohort::t_sokutei::kind.missing_data_message)
    return refused(*refusal);
  if (const auto refusal = s.session.new_file_refusal()) return refused(*refusal);
  return said(s.session.create_data_file(cohort::local_now()), cohort::t_sokutei::kind.new_file_done);
}

// As the backup window does, without its question.
int restore(const std::string& file) {
  const std::string folder = cohort::current_folder();
  const auto backups = cohort::list_backups(folder, file);
  if (backups.empty()) return refused("no backup of " + file);
  const cohort::clock_time now = cohort::local_now();
  cohort::held_locks locks;
  const auto planned =
      cohort::plan_restore_locked(folder, file, backups.front(), locks, cohort::academic_year_of(now.year, now.month));
  if (planned.refusal) return refused(*planned.refusal);
  cohort::carry_out(folder, planned.plan, now);
  return 0;
}

int archive(const std::string& caption, const std::string& day) {
  cohort::clock_time on{};
  if (std::sscanf(day.c_str(), "%d/%d/%d", &on.year, &on.month, &on.day) != 3) return refused("not a date: " + day);
  on.hour = 9;
  cohort::held_locks locks;
  const auto result = roster::archive_cohort(cohort::current_folder(), caption, locks, on);
  for (const auto& problem : result.problems) std::fprintf(stderr, "%s\n", problem.c_str());
  return result.done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  try {
    if (kind == "save" && argc == 5) return save(argv[2], argv[3], argv[4]);
    if (kind == "new-file" && argc == 3) return new_file(argv[2]);
    if (kind == "restore" && argc == 3) return restore(argv[2]);
    if (kind == "archive" && argc == 4) return archive(argv[2], argv[3]);
  } catch (const std::exception& failure) {
    return refused(failure.what());
  }
  return refused("usage: norvane-change save CAPTION CLASS HEIGHT | new-file CAPTION | restore FILE | "
                 "archive CAPTION YYYY/MM/DD");
}
