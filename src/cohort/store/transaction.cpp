/*
 * Carries out a change of several files so that it ends whole or undone. replace, move, remove and
 * held_lock only queue; commit checks the queue, makes backups and temporaries, writes a journal
 * when there is more than one step, then removes, moves and installs in that order and deletes the
 * journal. A failure on the way is undone in reverse. recover_changes deals with a change that was
 * cut short: it reads the journals left in the folder, takes their locks again, and finishes or
 * undoes each. Both sides must agree on the journal's format.
 */
#include "cohort/store/transaction.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/platform/process.h"
#include "cohort/store/backup_sets.h"
#include "cohort/store/lock_file.h"
#include "cohort/text/lines.h"

namespace cohort {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view journal_prefix = ".norvane-journal-";
constexpr std::string_view journal_heading = "norvane-journal 1";

std::function<void(const std::string&)>& step_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void step(const std::string& name) {
  // A hook replaces the stops set by the environment. Inside commit's try blocks, a file_error
  // thrown by the hook is handled like a failure of the change itself.
  if (step_hook()) return step_hook()(name);
  // The attack scripts stop a command at a step as a kill would.
  if (const char* stop = std::getenv("NORVANE_STOP_AT"); stop && name == stop) std::_Exit(137);
  // ... or hold it there a second, as a slow disk would.
  if (const char* pause = std::getenv("NORVANE_PAUSE_AT"); pause && name == pause)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

std::string hex(std::uint64_t value) {
  char text[17];
  const auto end = std::to_chars(text, text + 16, value, 16).ptr;
  return std::string(text, end);
}

// In folder /w, /w/Class.TXT is journalled as Class.TXT, so the journal still fits if the folder
// is reached by another path. A path outside keeps its full form, which absolute_in gives back
// unchanged.
std::string relative_to(const std::string& folder, const std::string& path) {
  return path.starts_with(folder + "/") ? path.substr(folder.size() + 1) : path;
}

std::string absolute_in(const std::string& folder, const std::string& path) {
  return fs::path(platform::fs_path(path)).is_absolute() ? path : folder + "/" + path;
}

void make_folders_for(const std::string& path) {
  std::error_code error;
  fs::create_directories(platform::fs_path(platform::folder_of(path)), error);
  if (error) throw file_error(platform::folder_of(path), reason_text(error.default_error_condition().value()));
}

void rename_file(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(platform::fs_path(from), platform::fs_path(to), error);
  if (error) throw file_error(from, reason_text(error.default_error_condition().value()));
}

bool read_only(const std::string& path) {
  platform::file_status info;
  return platform::status_of(path, info) && info.read_only;
}

// A move changes its file's folder and the folder it goes to: both, and
// the file itself, must be writable, as a write would need.
// A file to be made where its folders are still to be made: the nearest
// folder that is there must be writable.
void check_new_folders(const std::string& path) {
  // For /w/a/b/x.csv with only /w there, the climb goes from b to a to /w and tests that one. It
  // also ends where folder_of gives back the same folder.
  std::string folder = platform::folder_of(path);
  while (!platform::exists(folder) && platform::folder_of(folder) != folder) folder = platform::folder_of(folder);
  if (read_only(folder)) throw file_error(path, reason_text(EACCES));
}

void check_movable(const std::string& from, const std::string& to, bool to_removed_first) {
  if (read_only(from) || read_only(platform::folder_of(from))) throw file_error(from, reason_text(EACCES));
  // The destination may exist only if this change removes it first, which works because commit
  // does its removals before its moves.
  if (platform::exists(to) && !to_removed_first) throw file_error(to, reason_text(EEXIST));
  check_new_folders(to);
}

void check_removable(const std::string& path) {
  if (read_only(path) || read_only(platform::folder_of(path))) throw file_error(path, reason_text(EACCES));
}

void remove_quietly(const std::string& path) {
  if (!path.empty()) platform::remove_file(path);
}

// By the journal's own hash, which a later run must be able to check.
bool holds(const std::string& path, std::uint64_t size, std::uint64_t hash) {
  // A missing or unreadable file counts as not holding the bytes, so recovery can ask this about
  // steps that never happened.
  try {
    const std::string bytes = read_bytes(path);
    return bytes.size() == size && fnv1a_64(bytes) == hash;
  } catch (const file_error&) {
    return false;
  }
}

// ---- The journal -------------------------------------------------------------

struct journal {
  // commit fills this struct by position, so the order of the fields must stay in step with its
  // initializer.
  std::int64_t pid = 0;
  std::string host;
  std::string name;
  std::vector<std::string> locks;
  std::vector<std::pair<std::string, std::string>> moves;
  struct install {
    std::string temporary, target;
    std::uint64_t size = 0, hash = 0;
    std::string backup;  // empty: the target was new
  };
  std::vector<install> installs;
  // Files that go: size and hash of what goes, the backup it is kept as.
  std::vector<install> removals;
  // The record of the change's backups: written as a temporary first.
  std::string set_temporary, set_record;
};

std::string journal_text(const std::string& folder, const journal& j) {
  std::string text = std::string(journal_heading) + "\n";
  text += "writer\t" + std::to_string(j.pid) + "\t" + j.host + "\n";
  text += "change\t" + j.name + "\n";
  for (const auto& lock : j.locks) text += "lock\t" + relative_to(folder, lock) + "\n";
  for (const auto& r : j.removals)
    text += "remove\t" + relative_to(folder, r.target) + "\t" + std::to_string(r.size) + "\t" + hex(r.hash) + "\t" +
            relative_to(folder, r.backup) + "\n";
  for (const auto& [from, to] : j.moves)
    text += "move\t" + relative_to(folder, from) + "\t" + relative_to(folder, to) + "\n";
  for (const auto& i : j.installs)
    text += "install\t" + relative_to(folder, i.temporary) + "\t" + relative_to(folder, i.target) + "\t" +
            std::to_string(i.size) + "\t" + hex(i.hash) + "\t" + relative_to(folder, i.backup) + "\n";
  if (!j.set_record.empty())
    text += "set\t" + relative_to(folder, j.set_temporary) + "\t" + relative_to(folder, j.set_record) + "\n";
  // The closing line shows that the journal was written to its end; parse_journal refuses one
  // without it.
  return text + "end\n";
}

template <class Number>
bool number_of(const std::string& text, Number& value, int base = 10) {
  // The number must fill the whole field: "12x" and an empty field are refused, not read as far as
  // they go.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<journal> parse_journal(const std::string& folder, const std::vector<std::string>& lines) {
  if (lines.size() < 4 || lines.front() != journal_heading || lines.back() != "end") return std::nullopt;
  journal j;
  for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
    // A line of unknown kind or with the wrong number of fields rejects the whole journal:
    // carrying out part of a change would be worse than stopping.
    const auto f = split_fields(lines[n], '\t');
    // An empty field stays empty, since an empty backup marks a new target; joined to the folder
    // it would look like a path.
    const auto path = [&](std::size_t i) { return f[i].empty() ? std::string() : absolute_in(folder, f[i]); };
    if (f[0] == "writer" && f.size() == 3 && number_of(f[1], j.pid))
      j.host = f[2];
    else if (f[0] == "change" && f.size() == 2)
      j.name = f[1];
    else if (f[0] == "lock" && f.size() == 2)
      j.locks.push_back(path(1));
    else if (f[0] == "move" && f.size() == 3)
      j.moves.emplace_back(path(1), path(2));
    else if (f[0] == "remove" && f.size() == 5) {
      journal::install r{{}, path(1), 0, 0, path(4)};
      if (!number_of(f[2], r.size) || !number_of(f[3], r.hash, 16)) return std::nullopt;
      j.removals.push_back(std::move(r));
    } else if (f[0] == "set" && f.size() == 3) {
      j.set_temporary = path(1);
      j.set_record = path(2);
    } else if (f[0] == "install" && f.size() == 6) {
      journal::install i{path(1), path(2), 0, 0, path(5)};
      if (!number_of(f[3], i.size) || !number_of(f[4], i.hash, 16)) return std::nullopt;
      j.installs.push_back(std::move(i));
    } else
      return std::nullopt;
  }
  // Without a process and a host, journal_writer_gone could not tell whether the writer still
  // runs.
  if (j.pid <= 0 || j.host.empty()) return std::nullopt;
  return j;
}

std::string journal_path(const std::string& folder) {
  static std::atomic<int> count{0};
  // Host and process keep programs apart, and the counter keeps the changes of one process apart:
  // for process 812 on pc2 the first name ends in pc2~812-1.
  return folder + "/" + std::string(journal_prefix) + platform::host_name() + "~" +
         std::to_string(platform::process_id()) + "-" + std::to_string(++count);
}

}  // namespace

void set_step_hook(std::function<void(const std::string& step)> hook) { step_hook() = std::move(hook); }

transaction::transaction(std::string work_folder, std::string name)
    : folder_(std::move(work_folder)), name_(std::move(name)) {}

void transaction::replace(const std::string& path, std::string bytes) { installs_.push_back({path, std::move(bytes)}); }

void transaction::move(const std::string& from, const std::string& to) { moves_.emplace_back(from, to); }

void transaction::remove(const std::string& path) { removals_.push_back(path); }

// Takes no lock: the path goes into the journal so that recover_changes can take the same locks
// before it touches the files.
void transaction::held_lock(const std::string& guarded_path) { locks_.push_back(guarded_path); }

namespace {

// What the change touched and the backups it kept, for a restore to put
// back together. Moves first: a file moved away and made anew goes back by
// its move.
backup_set record_of(const std::string& folder, const std::string& name, const clock_time& now,
                     const std::vector<std::pair<std::string, std::string>>& moves,
                     const std::vector<int>& move_positions, const journal& planned,
                     const std::vector<int>& made_positions) {
  backup_set set{{}, name, now, {}};
  const auto in_folder = [&](const std::string& path) { return working_folder_path(folder, path); };
  for (std::size_t n = 0; n < moves.size(); ++n)
    set.members.push_back({set_member::kind::moved, in_folder(moves[n].first), move_positions[n], in_folder(moves[n].second)});
  for (const auto& r : planned.removals)
    set.members.push_back({set_member::kind::replaced, in_folder(r.target), backup_sequence(platform::name_of(r.backup)),
                           in_folder(r.backup)});
  for (std::size_t n = 0; n < planned.installs.size(); ++n) {
    const auto& i = planned.installs[n];
    // An empty backup is recorded as made, also for a file written anew where another was moved
    // away; the moved entry stands for the old one.
    if (i.backup.empty())
      set.members.push_back({set_member::kind::made, in_folder(i.target), made_positions[n], {}});
    else
      set.members.push_back({set_member::kind::replaced, in_folder(i.target),
                             backup_sequence(platform::name_of(i.backup)), in_folder(i.backup)});
  }
  return set;
}

}  // namespace

std::vector<std::string> transaction::commit(const clock_time& now) {
  const write_in_progress running;
  const auto removed_first = [&](const std::string& path) {
    return std::find(removals_.begin(), removals_.end(), path) != removals_.end();
  };
  for (const auto& path : removals_) {
    check_removable(path);
    check_replaceable(folder_, path, 0);
  }
  for (const auto& [from, to] : moves_) check_movable(from, to, removed_first(to));
  for (const auto& i : installs_)
    if (platform::exists(platform::folder_of(i.target)))
      check_replaceable(folder_, i.target, i.bytes.size());
    else
      check_new_folders(i.target);

  journal planned{platform::process_id(), platform::host_name(), name_, locks_, moves_, {}, {}, {}, {}};
  // Kept apart from planned.installs, whose backup is left empty for a file moved away; cleanup,
  // rotation and the returned list still need the real one.
  std::vector<std::string> backups(installs_.size());
  // Where each file stands among its backups once the change kept its own.
  std::vector<int> move_positions, made_positions;
  std::string journal_file;
  // Captures by reference, so it clears whatever has been prepared at the time of the call. Paths
  // not yet filled in are empty and skipped.
  const auto forget_prepared = [&] {
    for (const auto& i : planned.installs) remove_quietly(i.temporary);
    for (const auto& backup : backups) remove_quietly(backup);
    for (const auto& r : planned.removals) remove_quietly(r.backup);
    remove_quietly(planned.set_temporary);
    remove_quietly(journal_file);
  };
  try {
    for (const auto& path : removals_)
      planned.removals.push_back({{}, path, 0, 0, keep_backup_before_replace(folder_, path, now)});
    for (std::size_t n = 0; n < installs_.size(); ++n) {
      const auto& i = installs_[n];
      // Say A is moved to B and a new A is written. Undo must remove the new A and rename B back;
      // if A's backup were put back instead, finish_or_undo would find A occupied and leave B
      // where it is.
      const bool moved_away =
          std::any_of(moves_.begin(), moves_.end(), [&](const auto& m) { return m.first == i.target; });
      backups[n] = keep_backup_before_replace(folder_, i.target, now);
      make_folders_for(i.target);
      // A file moved away first and written anew in its place is undone
      // by removing it and moving it back.
      planned.installs.push_back({write_temporary_beside(i.target, i.bytes), i.target, i.bytes.size(), 0,
                                  moved_away ? std::string() : backups[n]});
    }
    // One step is whole or not at all by itself.
    const bool several = moves_.size() + installs_.size() + removals_.size() > 1;
    if (several) {
      // What the files hold is for the journal's recovery to check; a
      // single step has no journal, and a large file's hash costs.
      for (auto& r : planned.removals) {
        const std::string bytes = read_bytes(r.target);
        r.size = bytes.size();
        r.hash = fnv1a_64(bytes);
      }
      for (std::size_t n = 0; n < installs_.size(); ++n) planned.installs[n].hash = fnv1a_64(installs_[n].bytes);
      for (const auto& [from, to] : moves_) move_positions.push_back(last_backup_sequence(folder_, from));
      for (const auto& i : installs_) made_positions.push_back(last_backup_sequence(folder_, i.target));
      planned.set_record = set_record_path(folder_, now);
      make_folders_for(planned.set_record);
      planned.set_temporary = write_temporary_beside(
          planned.set_record,
          set_record_text(record_of(folder_, name_, now, moves_, move_positions, planned, made_positions)));
    }
    step("temporaries");
    if (several) {
      // The journal comes after the temporaries and backups it names, since recovery relies on
      // them. A change stopped before this point has altered no target and leaves only prepared
      // files, whose temporaries recover_changes sweeps.
      journal_file = journal_path(folder_);
      write_file(journal_file, journal_text(folder_, planned));
      step("journal");
    }
  } catch (const file_error&) {
    forget_prepared();
    throw;
  }

  // Each counter goes up right after its step and before the hook runs, so the undo below covers
  // exactly the steps that took place.
  std::size_t removed = 0, moved = 0, installed = 0;
  try {
    // Removals go first to free places that moves may take, and moves go before installs so that a
    // new file can be written where a moved one stood.
    for (const auto& r : planned.removals) {
      if (!platform::remove_file(r.target)) throw file_error(r.target, reason_text(errno));
      ++removed;
      step("remove " + std::to_string(removed));
    }
    for (const auto& [from, to] : moves_) {
      make_folders_for(to);
      rename_file(from, to);
      ++moved;
      step("move " + std::to_string(moved));
    }
    for (const auto& i : planned.installs) {
      if (!platform::replace(i.temporary, i.target)) throw file_error(i.target, reason_text(errno));
      ++installed;
      step("install " + std::to_string(installed));
    }
    // The backup record appears last, once the files are in place. A change of one step has no
    // record.
    if (!planned.set_temporary.empty() && !platform::replace(planned.set_temporary, planned.set_record))
      throw file_error(planned.set_record, reason_text(errno));
  } catch (const file_error& error) {
    bool whole = true;
    // Counts down on an unsigned index: with installed at 2 the body sees 1 and then 0, and with
    // installed at 0 it does not run.
    for (std::size_t n = installed; n-- > 0;) {
      const auto& i = planned.installs[n];
      try {
        // The backup is copied back, not moved, so it is still there for recovery if another part
        // of the undo fails.
        if (!i.backup.empty())
          write_file(i.target, read_bytes(i.backup));
        else if (!platform::remove_file(i.target))
          whole = false;
      } catch (const file_error&) {
        whole = false;
      }
    }
    for (std::size_t n = moved; n-- > 0;) {
      try {
        rename_file(moves_[n].second, moves_[n].first);
      } catch (const file_error&) {
        whole = false;
      }
    }
    // Comes after the moves are back, because a moved file may have stood where the removed one
    // belongs.
    for (std::size_t n = removed; n-- > 0;) {
      try {
        write_file(planned.removals[n].target, read_bytes(planned.removals[n].backup));
      } catch (const file_error&) {
        whole = false;
      }
    }
    // This must come before forget_prepared: the journal, temporaries and backups are what
    // recover_changes needs to settle the change later. The loops above try the remaining steps
    // even after one fails, to put back as much as they can.
    if (!whole)
      throw change_left_half_done(
          error.path(), error.reason(),
          std::string(error.what()) + "\n「" + name_ +
              "」は途中まで書き込まれ、元に戻せませんでした。次に開いたときに、終わらせるか元に戻します。");
    forget_prepared();
    throw;
  }
  // From here the change counts as done, since recovery acts on the journals it finds. Rotation
  // waits until after this, so an undone change never reaches it.
  remove_quietly(journal_file);
  step("done");
  std::vector<std::string> kept;
  for (const auto& r : planned.removals) {
    rotate_backups(folder_, r.target, r.backup);
    kept.push_back(r.backup);
  }
  for (std::size_t n = 0; n < installs_.size(); ++n) {
    if (backups[n].empty()) continue;
    rotate_backups(folder_, installs_[n].target, backups[n]);
    kept.push_back(backups[n]);
  }
  // The records go with the backups they need; a single file's change
  // leaves that to the next change of several, which costs a save nothing.
  if (!planned.set_record.empty()) {
    try {
      prune_backup_sets(folder_);
    } catch (const std::exception&) {
      // A record left behind costs a few bytes; the change is written.
    }
  }
  return kept;
}

// ---- Recovery ----------------------------------------------------------------

namespace {

bool journal_writer_gone(const journal& j, const std::string& journal_file) {
  if (!same_host(j.host, platform::host_name())) {
    // Another computer's process cannot be asked: a journal older than a
    // lock that may be old was left by a computer that stopped.
    platform::file_status info;
    // Both sides are whole seconds: 1'999'999'999 ns counts as 1. If the journal's status cannot
    // be read, the writer counts as still there, which keeps the repair from starting.
    return platform::status_of(journal_file, info) &&
           std::time(nullptr) - info.modified_ns / 1'000'000'000 > old_lock_seconds;
  }
  return cohort::writer_gone(j.pid);
}

// Finishes the change when every step can still be carried out, else puts
// back what was done. True when finished.
bool finish_or_undo(const journal& j) {
  // A removal can be finished if the file is gone or is still the one journalled, an install if
  // the target or its temporary holds the new bytes, a move if either end exists. A single step
  // that fails its test sends the whole change to the undo, and this is settled before any file is
  // touched.
  bool finishable = true;
  for (const auto& r : j.removals)
    if (platform::exists(r.target) && !holds(r.target, r.size, r.hash)) finishable = false;
  for (const auto& i : j.installs)
    if (!holds(i.target, i.size, i.hash) && !holds(i.temporary, i.size, i.hash)) finishable = false;
  for (const auto& [from, to] : j.moves)
    if (!platform::exists(to) && !platform::exists(from)) finishable = false;
  if (finishable) {
    // Steps already done are skipped, so a recovery that was itself cut short can run again from
    // the start.
    for (const auto& r : j.removals)
      if (platform::exists(r.target) && !platform::remove_file(r.target)) throw file_error(r.target, reason_text(errno));
    for (const auto& [from, to] : j.moves)
      if (!platform::exists(to)) {
        make_folders_for(to);
        rename_file(from, to);
      }
    for (const auto& i : j.installs)
      if (!holds(i.target, i.size, i.hash) && !platform::replace(i.temporary, i.target))
        throw file_error(i.target, reason_text(errno));
    if (platform::exists(j.set_temporary) && !platform::replace(j.set_temporary, j.set_record))
      throw file_error(j.set_record, reason_text(errno));
    return true;
  }
  for (auto i = j.installs.rbegin(); i != j.installs.rend(); ++i) {
    // Only a target that holds the change's own bytes is put back; one not yet installed or
    // already restored is skipped.
    if (!holds(i->target, i->size, i->hash)) continue;
    if (!i->backup.empty())
      write_file(i->target, read_bytes(i->backup));
    else if (!platform::remove_file(i->target))
      throw file_error(i->target, reason_text(errno));
  }
  // A move is reversed only if its old place is free, so nothing there is overwritten. The
  // installs undone above have cleared the places that were written anew.
  for (auto m = j.moves.rbegin(); m != j.moves.rend(); ++m)
    if (platform::exists(m->second) && !platform::exists(m->first)) rename_file(m->second, m->first);
  for (auto r = j.removals.rbegin(); r != j.removals.rend(); ++r)
    if (!platform::exists(r->target)) write_file(r->target, read_bytes(r->backup));
  remove_quietly(j.set_temporary);
  remove_quietly(platform::exists(j.set_record) ? j.set_record : std::string());
  return false;
}

}  // namespace

recovery recover_changes(const std::string& work_folder) {
  recovery done;
  // The names are gathered first because the loop below makes and deletes locks and journals in
  // this same folder.
  std::vector<std::string> journals;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(platform::fs_path(work_folder), error)) {
    const std::string name = platform::utf8_of(entry.path().filename());
    if (name.starts_with(journal_prefix)) journals.push_back(work_folder + "/" + name);
  }
  for (const auto& journal_file : journals) {
    std::optional<journal> j;
    try {
      j = parse_journal(work_folder, read_lines(journal_file));
    } catch (const file_error&) {
    }
    // A journal that cannot be read or parsed stays where it is and sets blocked, which also
    // spares the temporaries it may need.
    if (!j) {
      done.messages.push_back(
          "作業フォルダーの変更記録「" + platform::name_of(journal_file) +
          "」が読めません。途中で止まった変更があるかもしれないため、ノルヴァンの担当者に知らせて下さい。");
      done.blocked = true;
      continue;
    }
    if (!journal_writer_gone(*j, journal_file)) {
      // A live writer holds the folder's lock until its change is whole:
      // wait for it, as long as a change waits for another's.
      {
        // This lock is let go at the end of the block, before the locks for the repair are taken.
        // If the journal has vanished by then, its writer settled the change itself and nothing is
        // left to do.
        held_locks waiting;
        const auto ignored = waiting.take_folder(work_folder);
        if (!platform::exists(journal_file)) continue;
      }
    }
    // Asked again, since the writer may have died during the wait; its change can then be repaired
    // now.
    if (!journal_writer_gone(*j, journal_file)) {
      done.messages.push_back("「" + j->name + "」を " + j->host + " で書き込み中です。終わってからやり直して下さい。");
      done.blocked = true;
      continue;
    }
    // The same locks as the change: a stale one of the gone writer is taken over.
    held_locks locks(std::chrono::seconds(2));
    std::optional<lock_refusal> refusal = locks.take_folder(work_folder);
    // The folder's lock comes first and the rest follow in the order the change listed them. The
    // first refusal ends the loop, and whatever was taken is released when locks goes out of
    // scope.
    for (std::size_t n = 0; !refusal && n < j->locks.size(); ++n) refusal = locks.take(j->locks[n]);
    if (refusal) {
      done.messages.push_back("前回の「" + j->name +
                              "」が途中で止まっていますが、ロックを取れないため直せませんでした。" +
                              (refusal->held ? refusal->holder_name + " が使っています。" : refusal->message));
      done.blocked = true;
      continue;
    }
    try {
      const bool finished = finish_or_undo(*j);
      for (const auto& i : j->installs) remove_quietly(platform::exists(i.temporary) ? i.temporary : std::string());
      remove_quietly(platform::exists(j->set_temporary) ? j->set_temporary : std::string());
      // The journal goes last: if anything before this throws a file_error, it stays and the next
      // run tries again.
      if (!platform::remove_file(journal_file)) throw file_error(journal_file, reason_text(errno));
      done.messages.push_back("前回の「" + j->name + "」は途中で止まっていたため、" +
                              (finished ? "最後まで書き込みました。" : "書き込む前の状態に戻しました。"));
    } catch (const file_error& failure) {
      done.messages.push_back("前回の「" + j->name +
                              "」が途中で止まっています。作業フォルダーに書き込めないため、直せませんでした。\n" +
                              std::string(failure.what()) + "\n書き込めるようにしてから開き直して下さい。");
      done.blocked = true;
    }
  }
  // Temporary files of writes killed before their journal, anywhere but
  // among the backups.
  if (!done.blocked) {
    // Sweeping waits until no journal is pending, because the new bytes of an unfinished install
    // may exist only in its temporary.
    remove_leftover_temporaries(work_folder);
    fs::recursive_directory_iterator entries(platform::fs_path(work_folder),
                                             fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      std::error_code not_a_folder;
      // Linked folders are passed over, so the sweep stays inside the working folder's own tree.
      if (!entries->is_directory(not_a_folder) || entries->is_symlink(not_a_folder)) continue;
      if (platform::utf8_of(entries->path().filename()) == backup_folder_name) {
        entries.disable_recursion_pending();
        continue;
      }
      remove_leftover_temporaries(platform::utf8_of(entries->path()));
    }
    // The walk above does not go into the backup folder, so this one inside it needs its own call.
    remove_leftover_temporaries(work_folder + "/" + backup_folder_name + "/" + backup_sets_folder_name);
  }
  return done;
}

}  // namespace cohort
