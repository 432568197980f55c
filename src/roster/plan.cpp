#include "roster/plan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cohort/files.h"
#include "cohort/records.h"
#include "cohort/session.h"

namespace roster {

namespace {

namespace fs = std::filesystem;

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string parent_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Makes the folders a file will be written into.
void make_folders_for(const std::string& path) {
  std::error_code error;
  fs::create_directories(parent_of(path), error);
  if (error) throw cohort::file_error(parent_of(path), cohort::reason_text(error.value()));
}

// What a written file held before, to put back when a later write fails.
struct undo {
  std::string path;
  std::optional<std::string> bytes;  // nothing: the file was new
  std::string moved_from;            // set for a move
};

void roll_back(const std::vector<undo>& done) {
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    std::error_code ignored;
    try {
      if (!step->moved_from.empty()) fs::rename(step->path, step->moved_from, ignored);
      else if (step->bytes) cohort::write_file(step->path, *step->bytes);
      else fs::remove(step->path, ignored);
    } catch (const cohort::file_error&) {
      // The backup taken before still holds the old bytes.
    }
  }
}

}  // namespace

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

change_result plan::apply(lock_taker& locks, const cohort::clock_time& now) const {
  change_result result;
  for (const auto& nendo : nendos_) {
    for (const auto& path : {cohort::data_path<cohort::t_sokutei>(folder_, nendo),
                             cohort::data_path<cohort::t_sika>(folder_, nendo)}) {
      if (const auto holder = locks.take(path)) {
        result.problems.push_back(base_name(path) + " は " + *holder +
                                  " で開かれているため、名簿を変更できません！閉じてからやり直して下さい。");
        return result;
      }
    }
  }
  for (const auto& [from, to] : moves_) {
    std::error_code error;
    if (fs::exists(to, error)) {
      result.problems.push_back(to.substr(folder_.size() + 1) + " がすでにあるため、移せません！");
      return result;
    }
  }
  std::vector<undo> done;
  try {
    for (const auto& path : order_)
      if (const auto backup = cohort::back_up(folder_, path, now); !backup.empty()) result.backups.push_back(backup);
    // Moves first: a class list moved away may be written anew in its place.
    for (const auto& [from, to] : moves_) {
      make_folders_for(to);
      std::error_code error;
      fs::rename(from, to, error);
      if (error) throw cohort::file_error(from, cohort::reason_text(error.value()));
      done.push_back({to, std::nullopt, from});
      result.written.push_back(to);
    }
    for (const auto& path : order_) {
      undo step{path, std::nullopt, {}};
      if (cohort::file_readable(path)) step.bytes = cohort::read_bytes(path);
      else make_folders_for(path);
      cohort::write_lines(path, replaced_.at(path));
      done.push_back(std::move(step));
      result.written.push_back(path);
    }
  } catch (const cohort::file_error& error) {
    roll_back(done);
    result.written.clear();
    result.problems.push_back(error.what());
    return result;
  }
  result.done = true;
  return result;
}

}  // namespace roster
