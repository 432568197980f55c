#include "cohort/lock_file.h"

#include <pwd.h>
#include <sys/stat.h>

#include <charconv>
#include <vector>

#include "cohort/files.h"

namespace cohort {

namespace {

std::string owner_name(uid_t owner) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::to_string(owner);
  return found->pw_name;
}

std::optional<std::int64_t> positive_number(std::string_view digits) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

lock_finding examine_lock(const std::string& lock_path, std::string_view this_host,
                          const std::function<bool(std::int64_t pid)>& running) {
  lock_finding finding;
  finding.stale = true;
  struct stat info;
  if (lstat(lock_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return finding;
  std::vector<std::string> lines;
  try {
    lines = read_lines(lock_path);
  } catch (const file_error&) {
    return finding;
  }
  const auto pid = lines.size() >= 3 ? positive_number(lines[0]) : std::nullopt;
  if (!pid || lines[2].empty()) return finding;
  finding.holder = lock_holder{*pid, lines[2], owner_name(info.st_uid), static_cast<std::int64_t>(info.st_mtime)};
  finding.this_computer = lines[2] == this_host;
  finding.stale = finding.this_computer && !running(*pid);
  return finding;
}

}  // namespace cohort
