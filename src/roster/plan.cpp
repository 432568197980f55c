/*
 * Collects edits and moves in memory, lets later planning steps read files as those edits leave
 * them, and then either describes the difference from the disk or commits it in one transaction.
 * Planning is expected to run inside locked_change: when apply has to take a lock it did not hold,
 * it writes nothing and sets read_again, and the whole planning is done again from fresh reads.
 * All paths given to a plan must lie under its folder, because messages cut the folder and one
 * separator off the front.
 */
#include "roster/plan.h"

#include <algorithm>
#include <exception>
#include <future>
#include <filesystem>
#include <system_error>

#include "cohort/text/codec.h"
#include "cohort/store/files.h"
#include "cohort/text/lines.h"
#include "cohort/platform/paths.h"
#include "cohort/records/records.h"
#include "cohort/session/session.h"
#include "roster/folder.h"
#include "cohort/store/transaction.h"

namespace roster {

namespace {

namespace fs = std::filesystem;
using cohort::platform::folder_of;
using cohort::platform::fs_path;
using cohort::platform::name_of;

// How one line changes: field by field when the line keeps its fields, else whole.
void describe_line(std::vector<std::string>& out, const std::string& at, const std::optional<std::string>& before,
                   const std::string& after) {
  using cohort::from_cp932_lossy;
  // No earlier line means the new text lies past the old end of the file, so it is shown whole.
  if (!before) {
    out.push_back(at + "を加える：" + from_cp932_lossy(after));
    return;
  }
  const auto old_fields = cohort::split_fields(*before), new_fields = cohort::split_fields(after);
  // With a different number of fields, positions no longer correspond, and a comparison column by
  // column would blame the wrong ones.
  if (old_fields.size() != new_fields.size()) {
    out.push_back(at + "：" + from_cp932_lossy(*before) + " → " + from_cp932_lossy(after));
    return;
  }
  for (std::size_t f = 0; f < new_fields.size(); ++f)
    if (old_fields[f] != new_fields[f])
      out.push_back(at + " " + std::to_string(f + 1) + " 列目：「" + from_cp932_lossy(old_fields[f]) + "」→「" +
                    from_cp932_lossy(new_fields[f]) + "」");
}

}  // namespace

// Compares the planned lines with the disk at the moment of the call, so it tells what a write
// would change. Moves come first, then files in the order they were first planned.
std::vector<std::string> plan::described() const {
  std::vector<std::string> out;
  const auto relative = [this](const std::string& path) { return path.substr(folder_.size() + 1); };
  for (const auto& [from, to] : moves_) out.push_back("移す：" + relative(from) + " → " + relative(to));
  for (const auto& path : order_) {
    // A file that cannot be read counts as having no lines, so all its planned lines are described
    // as added.
    const auto before = cohort::file_readable(path) ? cohort::read_lines(path) : std::vector<std::string>{};
    const auto& after = replaced_.at(path);
    if (!cohort::file_readable(path)) out.push_back("新しく作る：" + relative(path));
    for (std::size_t i = 0; i < after.size(); ++i) {
      const auto old = i < before.size() ? std::optional(before[i]) : std::nullopt;
      if (old != after[i]) describe_line(out, relative(path) + " " + std::to_string(i + 1) + " 行目", old, after[i]);
    }
    for (std::size_t i = after.size(); i < before.size(); ++i)
      out.push_back(relative(path) + " " + std::to_string(i + 1) + " 行目を除く");
  }
  return out;
}

// The reference stays valid while more classes are looked up, since std::map does not move its
// elements. An empty path is remembered like any other.
const std::string& plan::class_list_path(std::string_view class_name) const {
  if (const auto found = class_lists_.find(class_name); found != class_lists_.end()) return found->second;
  return class_lists_.emplace(std::string(class_name), files::class_list_path(folder_, class_name)).first->second;
}

std::optional<std::vector<std::string>> plan::lines(const std::string& path) const {
  // Planned lines are looked up before moves, so a path that was moved away and then replaced
  // reads as its new lines.
  if (const auto planned = replaced_.find(path); planned != replaced_.end()) return planned->second;
  // A file moved away is gone for whatever the change plans after the move.
  if (std::any_of(moves_.begin(), moves_.end(), [&](const auto& m) { return m.first == path; })) return std::nullopt;
  if (!cohort::file_readable(path)) return std::nullopt;
  return cohort::read_lines(path);
}

void plan::replace(const std::string& path, std::vector<std::string> lines) {
  // The path enters order_ once, at its first replacement. Replacing it again swaps the lines but
  // keeps its place in the writing order.
  if (!replaced_.contains(path)) order_.push_back(path);
  replaced_[path] = std::move(lines);
}

void plan::move(const std::string& from, const std::string& to) { moves_.emplace_back(from, to); }

void plan::lock_cohort(const std::string& nendo) {
  if (std::find(nendos_.begin(), nendos_.end(), nendo) == nendos_.end()) nendos_.push_back(nendo);
}

void plan::lock_file(const std::string& path) {
  if (std::find(locked_files_.begin(), locked_files_.end(), path) == locked_files_.end()) locked_files_.push_back(path);
}

// A cohort stands for two data files, each with a lock of its own. The order here is the order in
// which apply takes them.
std::vector<std::string> plan::guarded_paths() const {
  std::vector<std::string> paths;
  for (const auto& nendo : nendos_) {
    paths.push_back(cohort::data_path<cohort::t_sokutei>(folder_, nendo));
    paths.push_back(cohort::data_path<cohort::t_sika>(folder_, nendo));
  }
  paths.insert(paths.end(), locked_files_.begin(), locked_files_.end());
  return paths;
}

change_result locked_change(const std::string& folder, lock_taker& locks, mode how,
                            const std::function<change_result()>& change) {
  if (how == mode::write)
    if (auto refusal = locks.take_folder(folder)) {
      change_result refused;
      refused.problems.push_back(cohort::refused_by(cohort::folder_lock_target(folder), *refusal, "名簿を変更"));
      return refused;
    }
  // Each round holds more locks, and the change needs only so many.
  for (;;)
    if (auto result = change(); !result.read_again) return result;
}

change_result plan::apply(lock_taker& locks, const cohort::clock_time& now, mode how) const {
  change_result result;
  // Tested before the mode is looked at, so a check reports an occupied destination just as a
  // write does.
  for (const auto& [from, to] : moves_) {
    std::error_code error;
    if (fs::exists(fs_path(to), error)) {
      result.problems.push_back(to.substr(folder_.size() + 1) + " がすでにあるため、移せません！");
      return result;
    }
  }
  // A check takes no lock: it writes nothing.
  if (how == mode::check) {
    result.preview = described();
    return result;
  }
  // Under locked_change this lock is already held. A direct caller gets it taken here, and has to
  // plan again because its reads came before the lock.
  if (!locks.holds(cohort::folder_lock_target(folder_))) {
    if (auto refusal = locks.take_folder(folder_)) {
      result.problems.push_back(cohort::refused_by(cohort::folder_lock_target(folder_), *refusal, "名簿を変更"));
      return result;
    }
    result.read_again = true;
  }
  const auto guarded = guarded_paths();
  // Takes all missing locks in one pass instead of returning after the first, which keeps the
  // number of rounds low.
  for (const auto& path : guarded) {
    if (locks.holds(path)) continue;
    if (auto refusal = locks.take(path)) {
      result.problems.push_back(cohort::refused_by(path, *refusal, "名簿を変更"));
      return result;
    }
    // What was read before this lock was held may have changed since.
    result.read_again = true;
  }
  if (result.read_again) return result;
  cohort::transaction change(folder_, name_);
  change.held_lock(cohort::folder_lock_target(folder_));
  for (const auto& path : guarded) change.held_lock(path);
  for (const auto& [from, to] : moves_) change.move(from, to);
  for (const auto& path : order_) change.replace(path, cohort::crlf_text(replaced_.at(path)));
  try {
    result.backups = change.commit(now);
  } catch (const cohort::change_left_half_done& error) {
    // left_half_done sets this failure apart from an ordinary file_error, so that the caller can
    // tell the two apart.
    result.problems.push_back(error.what());
    result.left_half_done = true;
    return result;
  } catch (const cohort::file_error& error) {
    result.problems.push_back(error.what());
    return result;
  }
  for (const auto& [from, to] : moves_) result.written.push_back(to);
  result.written.insert(result.written.end(), order_.begin(), order_.end());
  result.done = true;
  return result;
}

}  // namespace roster
