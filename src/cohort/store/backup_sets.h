// Backups of one change go back together. A change of several files (an
// import, a transfer, a promotion, a restore) leaves a record in
// backup/sets/ naming each file it replaced with the backup it kept, each
// file it made and each file it moved. Restoring a backup then goes back
// past every recorded change made since that backup on the files involved,
// so that rosters, class lists, Class.TXT and data files come back as one
// set: the files those changes replaced get their backups from before
// them, the files they made go, the files they moved come back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cohort/store/backups.h"
#include "cohort/store/locks.h"

namespace cohort {

// One file a change touched. A backup of the file whose count is at most
// `position` was taken before the change.
struct set_member {
  enum class kind { replaced, made, moved };
  kind how = kind::replaced;
  std::string file;   // in the working folder: "class/3-1.CSV"
  int position = 0;
  std::string other;  // replaced: the backup kept ("backup/class/3-1.…CSV"); moved: where it went
};

struct backup_set {
  std::string record;  // UTF-8 path of the record
  std::string change;  // "名簿の取り込み（令和09年度）"
  clock_time taken;
  std::vector<set_member> members;
};

// The record's text, and the records of the working folder, oldest first.
std::string set_record_text(const backup_set& set);
std::string set_record_path(const std::string& work_folder, const clock_time& taken);
std::vector<backup_set> read_backup_sets(const std::string& work_folder);

// Removes the records no restore can reach any more: on every file they
// touched, each backup from before their change has been rotated out.
void prune_backup_sets(const std::string& work_folder);

// One step of a restore, on a file of the working folder.
struct restore_step {
  enum class kind { put_back, remove, move_back };
  kind how = kind::put_back;
  std::string file;    // "class/3-1.CSV"
  std::string source;  // put_back: the backup's path; move_back: the file ("class/2026/1-1.CSV") that comes back
  clock_time taken;    // put_back: when the backup was taken
};

struct restore_plan {
  std::string file;                   // the file whose backup was chosen
  clock_time taken;                   // when that backup was taken
  std::vector<std::string> changes;   // the changes gone back past, oldest first
  std::vector<restore_step> steps;    // the chosen file's first
  std::vector<std::string> problems;  // why nothing can be restored
};

// What putting back `backup` of `data_file` takes for its set to match.
restore_plan plan_restore(const std::string& work_folder, const std::string& data_file, const backup_entry& backup);

// A restore planned as it must be carried out: the folder's lock taken,
// the plan read under it, then the locks of every file the plan touches
// (restore_guards), all held in `locks` until the restore is done.
// `refusal` is the message for the user when another program holds one of
// them or the plan has a problem; a lock that cannot be used throws
// file_error.
struct locked_restore {
  restore_plan plan;
  std::optional<std::string> refusal;
};
locked_restore plan_restore_locked(const std::string& work_folder, const std::string& data_file, const backup_entry& backup,
                                   lock_taker& locks, int academic_year);

// The steps after the chosen file's, one line each, for the question
// before a restore: "class/3-1.CSV を除く".
std::vector<std::string> restore_step_lines(const restore_plan& plan);

// Carries out a plan without problems as one change (cohort/store/transaction.h),
// keeping every file it replaces or removes as a backup. The caller holds
// the locks of every step's file.
void carry_out(const std::string& work_folder, const restore_plan& plan, const clock_time& now);

}  // namespace cohort
