#include "ui/cohort_lock.h"

#include <QSysInfo>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "cohort/backups.h"
#include "cohort/lock_file.h"
#include "cohort/messages.h"
#include "cohort/platform/paths.h"
#include "ui/dialogs.h"

namespace ui {

namespace {

bool process_running(std::int64_t pid) {
#ifdef _WIN32
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  // Another user's live process answers EPERM: it runs.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

const QString other_program_here = QStringLiteral("このパソコンの別のノルヴァン");

}  // namespace

QString this_host() { return QSysInfo::machineHostName(); }

std::string this_user() {
#ifdef _WIN32
  return qEnvironmentVariable("USERNAME").toStdString();
#else
  const passwd* entry = getpwuid(geteuid());
  return entry ? entry->pw_name : std::to_string(geteuid());
#endif
}

std::optional<QString> cohort_lock::take(const std::string& data_path) {
  release();
  holder_.reset();
  taken_over_from_.reset();
  const std::string lock_path = data_path + ".lock";
  const auto examine = [&] { return cohort::examine_lock(lock_path, this_host().toStdString(), process_running); };
  // A stale lock in the way is removed first: QLockFile would keep an empty
  // or malformed one for ever.
  std::error_code error;
  if (std::filesystem::symlink_status(cohort::platform::fs_path(lock_path), error).type() != std::filesystem::file_type::not_found) {
    if (const auto found = examine(); found.stale) {
      // A folder only when empty: whatever is in it stays.
      if (!std::filesystem::remove(cohort::platform::fs_path(lock_path), error) && error) return std::nullopt;
      if (found.holder && found.holder->user != this_user()) taken_over_from_ = found.holder->user;
    }
  }
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(lock_path));
  // Only what the lock says makes it stale, never its age: a nurse may keep
  // a cohort open all day.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    lock_ = std::move(lock);
    return std::nullopt;
  }
  taken_over_from_.reset();
  // A lock that cannot be made for another reason (a read-only folder):
  // nobody else is known to write, so the cohort opens as before.
  if (lock->error() != QLockFile::LockFailedError) return std::nullopt;
  const auto found = examine();
  holder_ = found.holder;
  if (found.stale || !holder_) return std::nullopt;  // another program just took it over
  return found.this_computer ? other_program_here : QString::fromStdString(holder_->host);
}

bool cohort_lock::break_and_take(const std::string& data_path) {
  std::error_code error;
  std::filesystem::remove(cohort::platform::fs_path(data_path + ".lock"), error);
  return !take(data_path).has_value() && held();
}

void cohort_lock::release() { lock_.reset(); }

bool offer_to_break(QWidget* parent, cohort_lock& lock, const std::string& data_path, const std::string& message) {
  if (!dialogs().offer(parent, QString::fromStdString(message), QString::fromUtf8(cohort::text::break_lock_button)))
    return false;
  const cohort::lock_holder holder = lock.holder().value_or(cohort::lock_holder{});
  const bool here = cohort::same_host(holder.host, this_host().toStdString());
  const bool old = !here && std::time(nullptr) - holder.taken > cohort::old_lock_seconds;
  const std::string file_name = cohort::platform::name_of(data_path);
  const std::string question = cohort::text::break_lock_question(
      file_name, holder.host.empty() ? "（不明）" : holder.host, holder.user.empty() ? "（不明）" : holder.user,
      holder.taken ? cohort::clock_text(cohort::local_clock(holder.taken)) : "（不明）", old);
  if (dialogs().confirm(parent, QString::fromStdString(question)) != answer::yes) return false;
  if (lock.break_and_take(data_path)) return true;
  dialogs().message(parent, QString::fromUtf8(cohort::text::lock_not_broken));
  return false;
}

}  // namespace ui
