#include "roster/plan.h"

#include <algorithm>
#include <exception>
#include <future>
#include <filesystem>
#include <system_error>

#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/platform/paths.h"
#include "cohort/records.h"
#include "cohort/session.h"
#include "roster/folder.h"

namespace roster {

namespace {

namespace fs = std::filesystem;
using cohort::platform::folder_of;
using cohort::platform::fs_path;
using cohort::platform::name_of;

// Makes the folders a file will be written into.
void make_folders_for(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs_path(folder_of(path)), error);
  if (error) throw cohort::file_error(folder_of(path), cohort::reason_text(error.value()));
}

// What a written file held before, to put back when a later write fails.
struct undo {
  std::string path;
  std::optional<std::string> bytes;  // nothing: the file was new
  std::string moved_from;            // set for a move
};

// Puts back what the change wrote; false when a file could not be put back.
bool roll_back(const std::vector<undo>& done) {
  bool whole = true;
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    std::error_code error;
    try {
      if (!step->moved_from.empty()) fs::rename(fs_path(step->path), fs_path(step->moved_from), error);
      else if (step->bytes) cohort::write_file(step->path, *step->bytes);
      else fs::remove(fs_path(step->path), error);
    } catch (const cohort::file_error&) {
      whole = false;
    }
    if (error) whole = false;
  }
  return whole;
}

// Runs step(0) .. step(count - 1), the first `alone` of them one by one and
// the rest a batch at a time side by side, so that their waits for the disk
// overlap. Every step runs to its end; the first failure is thrown after.
template <class Step>
void at_once(std::size_t count, Step step, std::size_t alone = 0) {
  constexpr std::size_t batch = 16;
  std::exception_ptr failure;
  auto run = [&](std::size_t i) {
    try {
      step(i);
    } catch (...) {
      return std::current_exception();
    }
    return std::exception_ptr();
  };
  std::size_t i = 0;
  for (; i < std::min(alone, count); ++i)
    if (auto error = run(i); error && !failure) failure = error;
  while (i < count) {
    std::vector<std::future<std::exception_ptr>> running;
    for (; i < count && running.size() < batch; ++i) running.push_back(std::async(std::launch::async, run, i));
    for (auto& r : running)
      if (auto error = r.get(); error && !failure) failure = error;
  }
  if (failure) std::rethrow_exception(failure);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

// How one line changes: field by field when the line keeps its fields, else whole.
void describe_line(std::vector<std::string>& out, const std::string& at, const std::optional<std::string>& before,
                   const std::string& after) {
  using cohort::from_cp932_lossy;
  if (!before) {
    out.push_back(at + "を加える：" + from_cp932_lossy(after));
    return;
  }
  const auto old_fields = fields_of(*before), new_fields = fields_of(after);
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

std::vector<std::string> plan::described() const {
  std::vector<std::string> out;
  const auto relative = [this](const std::string& path) { return path.substr(folder_.size() + 1); };
  for (const auto& [from, to] : moves_) out.push_back("移す：" + relative(from) + " → " + relative(to));
  for (const auto& path : order_) {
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

const std::string& plan::class_list_path(std::string_view class_name) const {
  if (const auto found = class_lists_.find(class_name); found != class_lists_.end()) return found->second;
  return class_lists_.emplace(std::string(class_name), files::class_list_path(folder_, class_name)).first->second;
}

std::optional<std::vector<std::string>> plan::lines(const std::string& path) const {
  if (const auto planned = replaced_.find(path); planned != replaced_.end()) return planned->second;
  if (!cohort::file_readable(path)) return std::nullopt;
  return cohort::read_lines(path);
}

void plan::replace(const std::string& path, std::vector<std::string> lines) {
  if (!replaced_.contains(path)) order_.push_back(path);
  replaced_[path] = std::move(lines);
}

void plan::move(const std::string& from, const std::string& to) { moves_.emplace_back(from, to); }

void plan::lock_cohort(const std::string& nendo) {
  if (std::find(nendos_.begin(), nendos_.end(), nendo) == nendos_.end()) nendos_.push_back(nendo);
}

change_result locked_change(const std::string &folder, lock_taker &locks,
                            mode how,
                            const std::function<change_result()> &change) {
  if (how == mode::write)
    if (auto refusal = locks.take_folder(folder)) {
      change_result refused;
      refused.problems.push_back(cohort::refused_by(
          cohort::folder_lock_target(folder), *refusal, "名簿を変更"));
      return refused;
    }
  // Each round holds more locks; there are at most two a cohort.
  for (;;)
    if (auto result = change(); !result.read_again)
      return result;
}

change_result plan::apply(lock_taker& locks, const cohort::clock_time& now, mode how) const {
  change_result result;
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
  if (!locks.holds(cohort::folder_lock_target(folder_))) {
    if (auto refusal = locks.take_folder(folder_)) {
      result.problems.push_back(cohort::refused_by(
          cohort::folder_lock_target(folder_), *refusal, "名簿を変更"));
      return result;
    }
    result.read_again = true;
  }
  for (const auto& nendo : nendos_) {
    for (const auto& path : {cohort::data_path<cohort::t_sokutei>(folder_, nendo),
                             cohort::data_path<cohort::t_sika>(folder_, nendo)}) {
      if (locks.holds(path))
        continue;
      if (auto refusal = locks.take(path)) {
        result.problems.push_back(
            cohort::refused_by(path, *refusal, "名簿を変更"));
        return result;
      }
      // What was read before this lock was held may have changed since.
      result.read_again = true;
    }
  }
  if (result.read_again)
    return result;
  std::vector<undo> done;
  std::vector<std::string> backups(order_.size());
  try {
    // The first backup taken makes backup/ when it is missing; the others
    // then run side by side.
    const auto first_kept = std::find_if(order_.begin(), order_.end(), cohort::file_readable);
    // Older backups are rotated out only once the change is written, so a
    // change that fails costs no history.
    at_once(order_.size(), [&](std::size_t i) { backups[i] = cohort::keep_backup(folder_, order_[i], now); },
            static_cast<std::size_t>(first_kept - order_.begin()) + 1);
    // Moves first: a class list moved away may be written anew in its place.
    for (const auto& [from, to] : moves_) {
      make_folders_for(to);
      std::error_code error;
      fs::rename(fs_path(from), fs_path(to), error);
      if (error) throw cohort::file_error(from, cohort::reason_text(error.value()));
      done.push_back({to, std::nullopt, from});
    }
    for (const auto& path : order_)
      if (!cohort::file_readable(path)) make_folders_for(path);
    std::vector<std::optional<undo>> written(order_.size());
    try {
      at_once(order_.size(), [&](std::size_t i) {
        const std::string& path = order_[i];
        undo step{path, std::nullopt, {}};
        if (cohort::file_readable(path)) step.bytes = cohort::read_bytes(path);
        cohort::write_lines(path, replaced_.at(path));
        written[i] = std::move(step);
      });
    } catch (const cohort::file_error&) {
      for (auto& step : written)
        if (step) done.push_back(std::move(*step));
      throw;
    }
  } catch (const cohort::file_error& error) {
    // A file that could not be put back keeps its old bytes in its backup.
    if (roll_back(done))
      for (const auto& backup : backups) {
        std::error_code ignored;
        if (!backup.empty()) fs::remove(fs_path(backup), ignored);
      }
    result.problems.push_back(error.what());
    return result;
  }
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (backups[i].empty()) continue;
    cohort::rotate_backups(folder_, order_[i], backups[i]);
    result.backups.push_back(backups[i]);
  }
  for (const auto& [from, to] : moves_) result.written.push_back(to);
  result.written.insert(result.written.end(), order_.begin(), order_.end());
  result.done = true;
  return result;
}

}  // namespace roster
