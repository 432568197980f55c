/*
 * Reads a lock file and judges whether its holder is gone. examine_lock starts from the answer
 * "stale, no holder" and returns it as soon as a check fails; only a well-formed lock gets a
 * holder, and then same_host and the caller's `running` decide.
 */
#include "cohort/store/lock_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cohort/platform/files.h"
#include "cohort/store/files.h"
#include "cohort/text/text.h"

namespace cohort {

namespace {

// The digits must fill the whole text: "", "12x", "0" and "-5" give nothing.
std::optional<std::int64_t> positive_number(std::string_view digits) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

bool same_host(std::string_view lock_host, std::string_view this_host) {
#ifdef _WIN32
  return equal_ignoring_ascii_case(lock_host, this_host);
#else
  return lock_host == this_host;
#endif
}

lock_finding examine_lock(const std::string& lock_path, std::string_view this_host,
                          const std::function<bool(std::int64_t pid)>& running) {
  lock_finding finding;
  finding.stale = true;
  platform::file_status info;
  if (platform::is_link(lock_path) || !platform::status_of(lock_path, info) || info.kind != platform::file_kind::regular)
    return finding;
  std::vector<std::string> lines;
  try {
    lines = read_lines(lock_path);
  } catch (const file_error&) {
    return finding;
  }
  const auto pid = lines.size() >= 3 ? positive_number(lines[0]) : std::nullopt;
  if (!pid || lines[2].empty()) return finding;
  finding.holder = lock_holder{*pid, lines[2], platform::owner_of(lock_path), info.modified_ns / 1'000'000'000};
  finding.this_computer = same_host(lines[2], this_host);
  // A pid means something only on its own computer, so `running` is not asked about another
  // computer's lock, which is not stale here.
  finding.stale = finding.this_computer && !running(*pid);
  return finding;
}

}  // namespace cohort
