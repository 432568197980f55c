// A lock file found where a screen wants to take its cohort's lock
// ("身体07.CSV.lock": pid, application and host, one a line): whose it is,
// and whether it is stale, so that no leftover keeps a cohort view-only for
// ever.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cohort {

struct lock_holder {
  std::int64_t pid = 0;
  std::string host;        // as the lock names it
  std::string user;        // the lock file's owner, when known
  std::int64_t taken = 0;  // when it was taken, in seconds since the epoch
};

struct lock_finding {
  // To be removed and taken over: empty, unreadable or malformed, not a
  // plain file, gone meanwhile, or left by a dead process of this computer.
  bool stale = false;
  bool this_computer = false;
  std::optional<lock_holder> holder;  // when it could be read
};

// Examines the lock file at lock_path; `running` tells whether a process
// of this computer (this_host) still runs. Never throws.
lock_finding examine_lock(const std::string& lock_path, std::string_view this_host,
                          const std::function<bool(std::int64_t pid)>& running);

// Whether a lock's host names this computer: Windows writes its name in
// capitals (%COMPUTERNAME%) and ignores case in names; Linux does not.
bool same_host(std::string_view lock_host, std::string_view this_host);

// A lock of another computer older than this may well have been left by a
// computer that crashed or was switched off.
inline constexpr std::int64_t old_lock_seconds = 12 * 60 * 60;

}  // namespace cohort
