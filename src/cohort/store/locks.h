// The one lock rule of every writer, windows and command line alike. A lock
// is a file beside what it guards ("身体07.CSV.lock": pid, program and
// computer, one a line). A cohort's data files each have one; what cohorts
// share (Class.TXT, the class lists, the school details) has the folder's
// lock ("Class.TXT.lock"). A change takes every lock it needs before it
// reads what it changes, and a lock that cannot be taken, removed or read
// as a lock stops the change: nothing goes ahead unlocked.
#pragma once

#include <chrono>
#include <list>
#include <optional>
#include <set>
#include <string>

#include "cohort/store/lock_file.h"

namespace cohort {

// Why a lock was not taken.
struct lock_refusal {
  // True when another live program holds it; false when it cannot be used
  // at all (a folder in its place, a stale lock that will not go, a folder
  // where no file can be made).
  bool held = false;
  std::string holder_name;  // held: the other computer, or this computer's other program
  std::optional<lock_holder> holder;
  std::string message;  // for the user, naming the lock and why
};

// The lock of the folder's shared files.
std::string folder_lock_target(const std::string &work_folder);

class file_lock {
 public:
  file_lock() = default;
  ~file_lock() { release(); }
  file_lock(const file_lock &) = delete;
  file_lock &operator=(const file_lock &) = delete;

  // Takes the lock of the file at guarded_path, giving up one held before.
  // A stale lock (empty, unreadable, malformed, an empty folder, or left by
  // a dead process of this computer) is taken over.
  std::optional<lock_refusal> take(const std::string &guarded_path);
  // Removes the lock its holder has and takes it: the user chose to, on the
  // holder shown. False when the lock is still not this program's.
  bool break_and_take(const std::string &guarded_path);
  void release();
  bool held() const { return !lock_path_.empty(); }
  // Still this program's on disk (a removed and restored folder has lost it).
  bool still_held() const;

  // After a take that did not get the lock: the holder, when it could be read.
  const std::optional<lock_holder> &holder() const { return holder_; }
  // After a take that took over a dead process's lock of another user of
  // this computer: that user.
  const std::optional<std::string> &taken_over_from() const { return taken_over_from_; }

 private:
  std::string lock_path_;  // while held
  std::optional<lock_holder> holder_;
  std::optional<std::string> taken_over_from_;
};

// The locks a change takes, held until the object goes.
class lock_taker {
 public:
  virtual ~lock_taker() = default;
  // Nothing when the lock of the file at guarded_path is now held (taken
  // now or before), else why not.
  virtual std::optional<lock_refusal> take(const std::string &guarded_path) = 0;
  virtual bool holds(const std::string &guarded_path) const = 0;
  // The folder's lock: held only for the length of a change, so a short
  // wait for another program's change to end is worth it.
  virtual std::optional<lock_refusal> take_folder(const std::string &work_folder) {
    return take(folder_lock_target(work_folder));
  }
};

class held_locks : public lock_taker {
 public:
  explicit held_locks(std::chrono::milliseconds patience = std::chrono::seconds(10)) : patience_(patience) {}
  // The folder's lock, taken first, goes last: a change waiting for it must
  // find the cohorts' locks free once it has it.
  ~held_locks() override {
    while (!held_.empty()) held_.pop_back();
  }
  std::optional<lock_refusal> take(const std::string &guarded_path) override;
  bool holds(const std::string &guarded_path) const override { return paths_.contains(guarded_path); }
  std::optional<lock_refusal> take_folder(const std::string &work_folder) override;

 private:
  std::chrono::milliseconds patience_;
  std::list<file_lock> held_;
  std::set<std::string> paths_;
};

// For folders nobody else opens (tests, a fresh folder).
class no_locks final : public lock_taker {
 public:
  std::optional<lock_refusal> take(const std::string &guarded_path) override {
    paths_.insert(guarded_path);
    return std::nullopt;
  }
  bool holds(const std::string &guarded_path) const override { return paths_.contains(guarded_path); }

 private:
  std::set<std::string> paths_;
};

// The message of a change refused by a lock: "身体07.CSV は hoken-pc2 で
// 開かれているため、<what>できません！閉じてからやり直して下さい。" or the
// lock's own.
std::string refused_by(const std::string &guarded_path, const lock_refusal &refusal, std::string_view what);

}  // namespace cohort
