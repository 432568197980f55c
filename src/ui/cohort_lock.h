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

namespace ui {

class cohort_lock {
 public:
  // Takes the lock of the data file at data_path (UTF-8), giving up one held
  // before. A lock left by a dead process of this computer is taken over. The
  // answer is empty when the lock is held now, else the holder's host name.
  std::optional<QString> take(const std::string& data_path);
  void release();
  bool held() const { return lock_ != nullptr; }

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace ui
