// The lock a screen holds beside a loaded cohort's data file
// ("身体07.CSV.lock", QLockFile's format: pid, application, host), so that a
// second program instance, on this or another computer of a shared folder,
// opens the cohort for viewing only.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "cohort/lock_file.h"

class QWidget;

namespace ui {

class cohort_lock {
 public:
  // Takes the lock of the data file at data_path (UTF-8), giving up one held
  // before. A stale lock (empty, unreadable, malformed, not a file, or left
  // by a dead process of this computer) is taken over. The answer is empty
  // when the lock is held now (or cannot be made at all), else who holds
  // it as the messages name it: the other computer, or this one's other
  // program.
  std::optional<QString> take(const std::string& data_path);
  // Removes the lock its holder has and takes it: the user chose to, on the
  // holder shown. False when the lock is still not this program's.
  bool break_and_take(const std::string& data_path);
  void release();
  bool held() const { return lock_ != nullptr; }

  // After a take that did not get the lock: the holder, when it could be read.
  const std::optional<cohort::lock_holder>& holder() const { return holder_; }
  // After a take that took over a dead process's lock of another user of
  // this computer: that user.
  const std::optional<std::string>& taken_over_from() const { return taken_over_from_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  std::optional<cohort::lock_holder> holder_;
  std::optional<std::string> taken_over_from_;
};

// Shows `message` (the cohort opens view-only) with 「ロックを解除して
//開く」; when the user presses it and confirms on the holder's computer,
// user and time, breaks the lock and takes it. True when the lock is now
// this program's.
bool offer_to_break(QWidget* parent, cohort_lock& lock, const std::string& data_path, const std::string& message);

// The computer's name as locks record it.
QString this_host();
// The user of this program, as the lock file's owner names them.
std::string this_user();

}  // namespace ui
