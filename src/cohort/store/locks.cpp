/*
 * Takes, checks and gives up the lock files that guard the cohort data. file_lock::take tries to
 * make the lock file and, when one is already there, refuses for a live holder or removes a stale
 * lock and tries again. held_locks gathers several such locks for one change and waits for the
 * folder's lock, while refused_by turns a refusal into the user's message. lock_path_ is set only
 * while a lock is held, and release deletes the file only if it still names this process.
 */
#include "cohort/store/locks.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/platform/process.h"
#include "cohort/store/files.h"
#include "cohort/store/working_folder.h"

namespace cohort {

namespace {

const std::string other_program_here = "このパソコンの別のノルヴァン";

// held stays false, so take_folder gives up at once instead of waiting, and refused_by shows this
// message as it stands.
lock_refusal unusable(const std::string &lock_path, const std::string &why) {
  return {false,
          {},
          std::nullopt,
          "ロック「" + platform::name_of(lock_path) + "」を使えないため、書き込みません。\n理由: " + why};
}

// Process 812 on pc2 writes "812", "norvane" and "pc2" on three lines; still_held compares the
// first and the third.
std::string lock_text() {
  return std::to_string(platform::process_id()) + "\nnorvane\n" + platform::host_name() + "\n";
}

// Makes the lock file; 0, or the errno that stopped it.
int make_lock(const std::string &lock_path) {
  const int fd = platform::create_new(lock_path);
  if (fd < 0) return errno;
  const std::string text = lock_text();
  std::string_view rest = text;
  int error = 0;
  // One write may take only part of the text, so what is left is offered again until none remains
  // or a write fails.
  while (!rest.empty() && !error) {
    const long put = platform::write_some(fd, rest.data(), rest.size());
    if (put < 0)
      error = errno;
    else
      rest.remove_prefix(static_cast<std::size_t>(put));
  }
  if (!platform::close_file(fd) && !error) error = errno;
  // A half-written lock would stand in everyone's way, so it goes before the error is returned.
  if (error) platform::remove_file(lock_path);
  return error;
}

bool made_just_now(const std::string &path) {
  platform::file_status info;
  if (!platform::status_of(path, info) || info.kind != platform::file_kind::regular) return false;
  const auto now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return now - info.modified_ns < 1'000'000'000;
}

}  // namespace

std::string folder_lock_target(const std::string &work_folder) { return class_txt_path(work_folder); }

std::optional<lock_refusal> file_lock::take(const std::string &guarded_path) {
  release();
  holder_.reset();
  taken_over_from_.reset();
  const std::string lock_path = guarded_path + ".lock";
  // A read-only folder is honoured as writes honour it, whoever runs.
  platform::file_status folder;
  if (platform::status_of(platform::folder_of(lock_path), folder) && folder.read_only)
    return unusable(lock_path, reason_text(EACCES));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int error = make_lock(lock_path);
    if (!error) {
      lock_path_ = lock_path;
      return std::nullopt;
    }
    if (error != EEXIST) return unusable(lock_path, reason_text(error));
    const auto found = examine_lock(lock_path, platform::host_name(), platform::process_running);
    // A lock that says nothing yet may be one another program has just
    // made and is still writing: it is stale only once it stays so.
    if (found.stale && !found.holder && made_just_now(lock_path)) {
      // A lock that says nothing is left alone until it is a second old, about 50 naps out of the
      // 100 attempts; after that it falls through and is removed.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (!found.stale) {
      holder_ = found.holder;
      // An earlier attempt may have cleared a dead user's lock, but another program got in first,
      // so nothing was taken over.
      taken_over_from_.reset();
      const std::string name = found.this_computer ? other_program_here : holder_->host;
      return lock_refusal{true, name, holder_, {}};
    }
    // Only what the lock says makes it stale, never its age: a nurse may
    // keep a cohort open all day.
    platform::file_status info;
    const bool is_folder = !platform::is_link(lock_path) && platform::status_of(lock_path, info) &&
                           info.kind == platform::file_kind::folder;
    std::error_code removed;
    // A folder only when empty: whatever is in it stays.
    std::filesystem::remove(platform::fs_path(lock_path), removed);
    // A failed removal matters only if the lock is still there; one that vanished meanwhile is
    // simply tried for again.
    if (removed && platform::exists(lock_path))
      return unusable(lock_path, is_folder ? "同じ名前のフォルダーがあり、空でないため消せません"
                                           : "残っている古いロックを消せません（" +
                                                 reason_text(removed.default_error_condition().value()) + "）");
    if (found.holder && found.holder->user != platform::user_name()) taken_over_from_ = found.holder->user;
  }
  return unusable(lock_path, "ほかのプログラムがロックを作り直し続けています");
}

bool file_lock::break_and_take(const std::string &guarded_path) {
  std::error_code error;
  // The error is not looked at because take decides: if a live program's lock is there by then,
  // take refuses and this returns false.
  std::filesystem::remove(platform::fs_path(guarded_path + ".lock"), error);
  return !take(guarded_path) && held();
}

void file_lock::release() {
  if (lock_path_.empty()) return;
  // Only our own: a lock broken by another program is theirs now.
  if (still_held()) platform::remove_file(lock_path_);
  lock_path_.clear();
}

bool file_lock::still_held() const {
  if (lock_path_.empty()) return false;
  try {
    const auto lines = read_lines(lock_path_);
    return lines.size() >= 3 && lines[0] == std::to_string(platform::process_id()) &&
           same_host(lines[2], platform::host_name());
  } catch (const file_error &) {
    return false;
  }
}

std::optional<lock_refusal> held_locks::take(const std::string &guarded_path) {
  // A second file_lock on the same path would run into this process's own lock file. Paths are
  // compared as written, so callers must spell one the same way.
  if (holds(guarded_path)) return std::nullopt;
  auto &lock = held_.emplace_back();
  if (auto refusal = lock.take(guarded_path)) {
    held_.pop_back();
    return refusal;
  }
  paths_.insert(guarded_path);
  return std::nullopt;
}

std::optional<lock_refusal> held_locks::take_folder(const std::string &work_folder) {
  const auto until = std::chrono::steady_clock::now() + patience_;
  for (;;) {
    auto refusal = take(folder_lock_target(work_folder));
    // Only a live holder is worth waiting for. The clock is checked after the attempt, so even
    // zero patience tries once.
    if (!refusal || !refusal->held || std::chrono::steady_clock::now() >= until) return refusal;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string refused_by(const std::string &guarded_path, const lock_refusal &refusal, std::string_view what) {
  if (!refusal.held) return refusal.message;
  if (guarded_path == folder_lock_target(platform::folder_of(guarded_path)))
    return refusal.holder_name + " で名簿などを変更中のため、" + std::string(what) +
           "できません！終わってからやり直して下さい。";
  return platform::name_of(guarded_path) + " は " + refusal.holder_name + " で開かれているため、" + std::string(what) +
         "できません！閉じてからやり直して下さい。";
}

}  // namespace cohort
