// Copies of data files kept before anything overwrites them, in the working
// folder's backup/ folder: "身体07.20261215-093000.42.CSV" holds 身体07.CSV as
// it was at that moment, the 42nd backup of it. The number, not the clock
// (which may be set back), orders the backups; the newest backups_kept of
// each data file are kept. A file of a folder keeps its backups in the same
// folder under backup/: backup/class/1-1.20261215-093000.3.CSV is a backup
// of class/1-1.CSV, backup/Class.20261215-093000.3.TXT one of Class.TXT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

inline constexpr int backups_kept = 20;
inline constexpr const char* backup_folder_name = "backup";
// In backup/: what each change of several files kept (cohort/store/backup_sets.h).
inline constexpr const char* backup_sets_folder_name = "sets";

// A moment on the local clock, as backup names record it.
struct clock_time {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  auto operator<=>(const clock_time&) const = default;
};

// The local clock now, and at a moment in seconds since the epoch.
clock_time local_now();
clock_time local_clock(std::int64_t seconds);

// "2026/12/15 09:30:00"
std::string clock_text(const clock_time& time);

// Keeps the file at data_path (UTF-8, in work_folder or a folder of it) as a
// new backup and then removes all but the newest backups_kept of its
// backups. A missing data file has nothing to keep: the answer is empty.
// Otherwise the answer is the new backup's path. When the backup cannot be
// written, file_error names the data file and the reason, and nothing else
// happened.
std::string back_up(const std::string& work_folder, const std::string& data_path, const clock_time& now);

// back_up in two steps, for a change of several files that must cost no
// history when it fails: keep_backup writes the new backup only (empty
// answer for a missing file); rotate_backups then removes all but the newest
// backups_kept, never `kept`, once the change has been written.
std::string keep_backup(const std::string& work_folder, const std::string& data_path, const clock_time& now);
// keep_backup for a file that is then replaced by a new one, never written
// in place: the backup is a second name of the file where the disk allows.
std::string keep_backup_before_replace(const std::string& work_folder, const std::string& data_path,
                                       const clock_time& now);
void rotate_backups(const std::string& work_folder, const std::string& data_path, const std::string& kept);

// The count a backup's name gives it (0 for names without one), and the
// highest count among the data file's backups (0 when it has none).
int backup_sequence(std::string_view backup_file_name);
int last_backup_sequence(const std::string& work_folder, const std::string& data_path);

// The path of a file in the working folder as backups know it
// ("class/1-1.CSV"); a file outside it by its name alone.
std::string working_folder_path(const std::string& work_folder, const std::string& path);

// Replaces the data file at data_path by running `write`, which writes
// new_size bytes there, keeping the file it replaces as a backup. Before
// anything is written it checks that the data file, its folder and the
// backup folder can be written and have room for the new file and the
// backup; a failing `write` takes its backup away again, and older backups
// are rotated out only after `write` succeeded, so a failed save leaves the
// history as it was.
// The checks replace_keeping_backup makes before it writes: the data file,
// its folder and the backup folder can be written and have room for the
// new file and the backup; file_error says why not.
void check_replaceable(const std::string& work_folder, const std::string& data_path, std::uintmax_t new_size);

void replace_keeping_backup(const std::string& work_folder, const std::string& data_path, std::uintmax_t new_size,
                            const clock_time& now, const std::function<void()>& write);

struct backup_entry {
  std::string path;       // UTF-8
  std::string file_name;  // "身体07.20261215-093000.42.CSV"
  clock_time taken;
  int sequence = 0;       // the program's count of this file's backups; 0 for names without one
  int same_second = 1;    // 2, 3, ... in names without a count: further backups within one second
  std::uintmax_t size = 0;
  int students = 0;       // lines whose first field is not empty
};

// The backups of the data file at data_file in the working folder
// ("身体07.CSV", "class/1-1.CSV"), newest first. Names that do not follow the
// backup pattern are not backups.
std::vector<backup_entry> list_backups(const std::string& work_folder, const std::string& data_file);

// The data files with backups, by their paths in the working folder
// ("class/1-1.CSV", "身体07.CSV"), in name order.
std::vector<std::string> backed_up_files(const std::string& work_folder);

// The data files (UTF-8 paths) whose locks a restore of `data_file` must
// hold: a data file's own; for a roster and for the record beside
// (追記NN.CSV), its cohort's measurement and dental files; for a class list,
// those of the cohort in the class's school year in `academic_year`; none
// for the other files of class/ and its folders, which the folder's lock
// guards (cohort/store/locks.h).
std::vector<std::string> restore_guards(const std::string& work_folder, const std::string& data_file,
                                        int academic_year);

// Puts the backup's bytes back in place of the data file (work_folder joined
// with data_file, whose folder is made again when it has gone), first
// keeping the current data file as a backup; with it, the files of its set
// (cohort/store/backup_sets.h). A set that cannot be put back whole arrives as
// file_error naming what differs, and nothing is restored.
void restore_backup(const std::string& work_folder, const std::string& data_file, const backup_entry& backup,
                    const clock_time& now);

}  // namespace cohort
