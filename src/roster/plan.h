// A change to the working folder, gathered whole before anything is
// written: the files it replaces (as lines), the files it moves, and the
// cohorts whose lock it needs. Applying it checks the locks, keeps a backup
// of every file it replaces, moves, then writes each file atomically; when
// a step fails, the steps already done are undone.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/store/backups.h"
#include "roster/roster.h"

namespace roster {

// Runs `change`, which plans and applies, under the folder's lock; and
// again whenever its apply had to take a cohort's lock it did not hold, so
// that all it wrote was read under the locks of what it writes. A check
// takes no lock.
change_result locked_change(const std::string& folder, lock_taker& locks, mode how,
                            const std::function<change_result()>& change);

class plan {
 public:
  explicit plan(std::string folder, std::string name = "名簿の変更")
      : folder_(std::move(folder)), name_(std::move(name)) {}

  const std::string& folder() const { return folder_; }

  // The file's lines (CP932) as the plan leaves them: planned ones, else
  // nothing when it moves away or there is no such file, else those on disk.
  std::optional<std::vector<std::string>> lines(const std::string& path) const;
  // The file will hold these lines, each ended by CR LF.
  void replace(const std::string& path, std::vector<std::string> lines);
  // The file moves to `to` (made with its folders) before any file is
  // written; `to` must not exist.
  void move(const std::string& from, const std::string& to);
  // The path of a class's list (class name UTF-8; empty when it names no
  // file), looked up in the folder once for the whole change: nothing is
  // written before the change is applied, so the folder's names stay.
  const std::string& class_list_path(std::string_view class_name) const;
  // The cohort (nendo key, CP932) whose data files' locks the change needs.
  void lock_cohort(const std::string& nendo);
  // A file with its own lock (a cohort's 追記 file) that the change reads or writes.
  void lock_file(const std::string& path);

  bool empty() const { return replaced_.empty() && moves_.empty(); }

  // Writes the plan, or nothing with the reason in problems; with
  // mode::check writes nothing and describes each move and changed field.
  change_result apply(lock_taker& locks, const cohort::clock_time& now, mode how = mode::write) const;

 private:
  std::vector<std::string> described() const;
  // The paths whose locks the change needs besides the folder's.
  std::vector<std::string> guarded_paths() const;

  std::string folder_;
  std::string name_;  // what the change is, for the messages of a recovery
  std::map<std::string, std::vector<std::string>> replaced_;
  mutable std::map<std::string, std::string, std::less<>> class_lists_;
  std::vector<std::string> order_;  // replaced paths in the order first planned
  std::vector<std::pair<std::string, std::string>> moves_;
  std::vector<std::string> nendos_;
  std::vector<std::string> locked_files_;
};

}  // namespace roster
