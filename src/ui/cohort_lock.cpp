#include "ui/cohort_lock.h"

namespace ui {

std::optional<QString> cohort_lock::take(const std::string& data_path) {
  release();
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(data_path + ".lock"));
  // Only a dead holder on this computer makes a lock stale, never its age:
  // a nurse may keep a cohort open all day.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    lock_ = std::move(lock);
    return std::nullopt;
  }
  // A lock that cannot be made for another reason (a read-only folder):
  // nobody else is known to write, so the cohort opens as before.
  if (lock->error() != QLockFile::LockFailedError) return std::nullopt;
  qint64 pid = 0;
  QString host, application;
  if (!lock->getLockInfo(&pid, &host, &application) || host.isEmpty()) return QStringLiteral("ほかのコンピューター");
  return host;
}

void cohort_lock::release() { lock_.reset(); }

}  // namespace ui
