#include "cohort/store/backup_sets.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "cohort/text/codec.h"
#include "cohort/store/files.h"
#include "cohort/text/messages.h"
#include "cohort/text/lines.h"
#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/store/transaction.h"

namespace cohort {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view record_heading = "norvane-set 1";

std::string two(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

std::string stamp_of(const clock_time& t) {
  return std::to_string(t.year) + two(t.month) + two(t.day) + "-" + two(t.hour) + two(t.minute) + two(t.second);
}

std::optional<clock_time> time_of(const std::string& stamp) {
  int date = 0, time = 0;
  if (stamp.size() != 15 || stamp[8] != '-') return std::nullopt;
  if (std::from_chars(stamp.data(), stamp.data() + 8, date).ptr != stamp.data() + 8 ||
      std::from_chars(stamp.data() + 9, stamp.data() + 15, time).ptr != stamp.data() + 15)
    return std::nullopt;
  return clock_time{date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100, time % 100};
}

std::string sets_folder(const std::string& work_folder) {
  return work_folder + "/" + backup_folder_name + "/" + backup_sets_folder_name;
}

const char* kind_name(set_member::kind how) {
  switch (how) {
    case set_member::kind::made: return "made";
    case set_member::kind::moved: return "moved";
    default: return "replaced";
  }
}

std::optional<backup_set> parse_record(const std::string& path, const std::vector<std::string>& lines) {
  if (lines.size() < 3 || lines.front() != record_heading || lines.back() != "end") return std::nullopt;
  backup_set set;
  set.record = path;
  for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
    const auto f = split_fields(lines[n], '\t');
    if (f[0] == "change" && f.size() == 2) {
      set.change = f[1];
    } else if (f[0] == "taken" && f.size() == 2) {
      const auto taken = time_of(f[1]);
      if (!taken) return std::nullopt;
      set.taken = *taken;
    } else if (f.size() >= 3) {
      set_member member;
      if (f[0] == "made" && f.size() == 3)
        member.how = set_member::kind::made;
      else if (f[0] == "moved" && f.size() == 4)
        member.how = set_member::kind::moved;
      else if (f[0] == "replaced" && f.size() == 4)
        member.how = set_member::kind::replaced;
      else
        return std::nullopt;
      member.file = f[1];
      if (std::from_chars(f[2].data(), f[2].data() + f[2].size(), member.position).ptr != f[2].data() + f[2].size())
        return std::nullopt;
      if (f.size() == 4) member.other = f[3];
      set.members.push_back(std::move(member));
    } else {
      return std::nullopt;
    }
  }
  return set;
}

// ---- Which changes a restore goes back past ---------------------------------

// Every change made since the point each file goes back to, and every
// change made since those on the files they touched, and so on.
std::vector<std::size_t> changes_since(const std::vector<backup_set>& sets, const std::string& file, int sequence) {
  std::map<std::string, int> back_to = {{file, sequence}};
  std::vector<bool> included(sets.size(), false);
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t k = 0; k < sets.size(); ++k) {
      if (included[k]) continue;
      const bool since = std::any_of(sets[k].members.begin(), sets[k].members.end(), [&](const set_member& m) {
        const auto point = back_to.find(m.file);
        return point != back_to.end() && m.position >= point->second;
      });
      if (!since) continue;
      included[k] = grew = true;
      for (const auto& m : sets[k].members) {
        const auto [point, added] = back_to.emplace(m.file, m.position);
        if (!added) point->second = std::min(point->second, m.position);
      }
    }
  }
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < sets.size(); ++k)
    if (included[k]) found.push_back(k);
  return found;
}

// ---- Whether a cohort's files agree -----------------------------------------

std::string first_field(const std::string& line) { return line.substr(0, line.find(',')); }

// "身体09.CSV" gives {"身体", "09"}; "class/入学09.CSV" {"class/入学", "09"}.
std::optional<std::pair<std::string, std::string>> cohort_file(const std::string& file) {
  for (const std::string_view prefix : {"身体", "歯科", "class/入学"}) {
    if (!file.starts_with(prefix)) continue;
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot <= prefix.size() || file.find('/', prefix.size()) != std::string::npos)
      return std::nullopt;
    return std::pair{std::string(prefix), file.substr(prefix.size(), dot - prefix.size())};
  }
  return std::nullopt;
}

// The lines of `file` once the plan is carried out; nullopt for no file.
std::optional<std::vector<std::string>> lines_after(const std::string& work_folder, const restore_plan& plan,
                                                    const std::string& file) {
  std::string path = resolve_path(work_folder, file);
  // A file removed to make way for one moved back ends as the moved one.
  for (const auto& step : plan.steps) {
    if (step.file != file) continue;
    if (step.how == restore_step::kind::remove) path.clear();
    else path = step.how == restore_step::kind::put_back ? step.source : resolve_path(work_folder, step.source);
  }
  if (path.empty() || !file_readable(path)) return std::nullopt;
  return read_lines(path);
}

// The first row where a data file and its roster name different
// students once the plan is carried out.
std::optional<std::string> mismatch_after(const std::string& work_folder, const restore_plan& plan) {
  std::set<std::string> nendos;
  for (const auto& step : plan.steps)
    if (const auto found = cohort_file(step.file)) nendos.insert(found->second);
  for (const auto& nendo : nendos) {
    const std::string roster_file = "class/入学" + nendo + ".CSV";
    const auto roster = lines_after(work_folder, plan, roster_file);
    if (!roster) continue;
    for (const auto& data_file : std::array{"身体" + nendo + ".CSV", "歯科" + nendo + ".CSV"}) {
      const auto data = lines_after(work_folder, plan, data_file);
      if (!data) continue;
      for (std::size_t row = 0; row < std::max(roster->size(), data->size()); ++row) {
        const std::string in_roster = row < roster->size() ? first_field((*roster)[row]) : std::string();
        const std::string in_data = row < data->size() ? first_field((*data)[row]) : std::string();
        if (in_roster != in_data)
          return text::restore_mismatch(plan.file, data_file, static_cast<int>(row) + 1, from_cp932_lossy(in_data),
                                        roster_file, from_cp932_lossy(in_roster));
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string set_record_text(const backup_set& set) {
  std::string text = std::string(record_heading) + "\n";
  text += "change\t" + set.change + "\n";
  text += "taken\t" + stamp_of(set.taken) + "\n";
  for (const auto& m : set.members) {
    text += std::string(kind_name(m.how)) + "\t" + m.file + "\t" + std::to_string(m.position);
    if (m.how != set_member::kind::made) text += "\t" + m.other;
    text += "\n";
  }
  return text + "end\n";
}

std::string set_record_path(const std::string& work_folder, const clock_time& taken) {
  const std::string folder = sets_folder(work_folder);
  for (int n = 1;; ++n) {
    const std::string path = folder + "/" + stamp_of(taken) + "." + std::to_string(n) + ".TXT";
    if (!platform::exists(path)) return path;
  }
}

std::vector<backup_set> read_backup_sets(const std::string& work_folder) {
  std::vector<backup_set> sets;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(platform::fs_path(sets_folder(work_folder)), error)) {
    const std::string name = platform::utf8_of(entry.path().filename());
    if (!name.ends_with(".TXT") || name.starts_with(".")) continue;
    const std::string path = sets_folder(work_folder) + "/" + name;
    try {
      if (auto set = parse_record(path, read_lines(path))) sets.push_back(std::move(*set));
    } catch (const file_error&) {
      // A record that cannot be read links nothing; the roster check below still holds.
    }
  }
  // The record's name counts changes within one second.
  const auto count = [](const backup_set& s) {
    const std::string name = platform::name_of(s.record);
    int n = 0;
    std::from_chars(name.data() + 16, name.data() + name.size(), n);
    return n;
  };
  std::sort(sets.begin(), sets.end(), [&](const backup_set& a, const backup_set& b) {
    return std::pair(a.taken, count(a)) < std::pair(b.taken, count(b));
  });
  return sets;
}

// A restore goes back past a change only from a backup of one of its files
// whose count is at most the file's position in the record.
void prune_backup_sets(const std::string& work_folder) {
  std::map<std::string, int> oldest;  // each file's lowest backup count; -1: it has none
  const auto oldest_backup = [&](const std::string& file) {
    const auto [at, added] = oldest.emplace(file, -1);
    if (added)
      for (const auto& b : list_backups(work_folder, file))
        if (at->second < 0 || b.sequence < at->second) at->second = b.sequence;
    return at->second;
  };
  for (const auto& set : read_backup_sets(work_folder)) {
    const bool reachable = std::any_of(set.members.begin(), set.members.end(), [&](const set_member& m) {
      const int first = oldest_backup(m.file);
      return first >= 0 && first <= m.position;
    });
    if (!reachable) platform::remove_file(set.record);
  }
}

namespace {

// What a file held before the changes a restore goes back past: what is now
// at `path` (itself, or where a change moved it), a backup, or nothing.
struct origin {
  enum class kind { now, backup, none } how = kind::now;
  std::string path;  // now: the file in the working folder; backup: the backup as the record names it
  clock_time taken;  // backup: when its change kept it
  std::string change;
};

// Each file's origin, found by taking the changes back on paper, newest
// first: a file moved on by a later change is followed to where it is now.
std::map<std::string, origin> origins_before(const std::vector<backup_set>& sets, const std::vector<std::size_t>& since) {
  std::map<std::string, origin> state;
  const auto at = [&](const std::string& file) -> origin& {
    return state.try_emplace(file, origin{origin::kind::now, file, {}, {}}).first->second;
  };
  for (auto k = since.rbegin(); k != since.rend(); ++k) {
    const backup_set& set = sets[*k];
    std::set<std::string> destinations;
    for (const auto& m : set.members)
      if (m.how == set_member::kind::moved) destinations.insert(m.other);
    // A change removes what stands in a move's way first, moves, then writes.
    const auto take_back = [&](bool in_a_moves_way) {
      for (const auto& m : set.members) {
        if (m.how == set_member::kind::moved || destinations.contains(m.file) != in_a_moves_way) continue;
        at(m.file) = m.how == set_member::kind::made ? origin{origin::kind::none, {}, {}, {}}
                                                      : origin{origin::kind::backup, m.other, set.taken, set.change};
      }
    };
    take_back(false);
    for (auto m = set.members.rbegin(); m != set.members.rend(); ++m) {
      if (m->how != set_member::kind::moved) continue;
      origin moved = at(m->other);
      at(m->other) = origin{origin::kind::none, {}, {}, {}};
      at(m->file) = std::move(moved);
    }
    take_back(true);
  }
  return state;
}

}  // namespace

restore_plan plan_restore(const std::string& work_folder, const std::string& data_file, const backup_entry& backup) {
  restore_plan plan;
  plan.file = data_file;
  plan.taken = backup.taken;
  plan.steps.push_back({restore_step::kind::put_back, data_file, backup.path, backup.taken});

  const auto sets = read_backup_sets(work_folder);
  const auto since = changes_since(sets, data_file, backup.sequence);
  for (const auto k : since) plan.changes.push_back(sets[k].change);
  auto origins = origins_before(sets, since);
  origins[data_file] = origin{origin::kind::backup, backup.path, backup.taken, {}};

  std::set<std::string> sources;  // files that move to where they were
  for (const auto& [file, o] : origins)
    if (o.how == origin::kind::now && o.path != file) sources.insert(o.path);
  std::vector<restore_step> moves_back;
  for (const auto& [file, o] : origins) {
    const bool there = platform::exists(resolve_path(work_folder, file));
    const bool moved_in = o.how == origin::kind::now && o.path != file;
    if (there && !sources.contains(file) && (o.how == origin::kind::none || moved_in))
      plan.steps.push_back({restore_step::kind::remove, file, {}, {}});
    if (moved_in) {
      // Each file moves into a free place: one that a move leaves would
      // need the moves in an order the journal cannot tell apart.
      if (there && sources.contains(file))
        plan.problems.push_back(text::restore_moves_crossed(data_file, file));
      else if (!platform::exists(resolve_path(work_folder, o.path)))
        plan.problems.push_back(text::restore_set_incomplete(data_file, "", file, o.path));
      moves_back.push_back({restore_step::kind::move_back, file, o.path, {}});
    }
    if (o.how == origin::kind::backup && file != data_file) {
      const std::string kept = resolve_path(work_folder, o.path);
      if (file_readable(kept))
        plan.steps.push_back({restore_step::kind::put_back, file, kept, o.taken});
      else
        plan.problems.push_back(text::restore_set_incomplete(data_file, o.change, file, o.path));
    }
  }
  plan.steps.insert(plan.steps.end(), moves_back.begin(), moves_back.end());
  if (plan.problems.empty())
    if (const auto mismatch = mismatch_after(work_folder, plan)) plan.problems.push_back(*mismatch);
  return plan;
}

locked_restore plan_restore_locked(const std::string& work_folder, const std::string& data_file, const backup_entry& backup,
                                   lock_taker& locks, int academic_year) {
  locked_restore restore;
  if (const auto refusal = locks.take_folder(work_folder)) {
    restore.refusal = refused_by(folder_lock_target(work_folder), *refusal, "復元");
    return restore;
  }
  // Read under the folder's lock: no change can come between plan and restore.
  restore.plan = plan_restore(work_folder, data_file, backup);
  if (!restore.plan.problems.empty()) {
    restore.refusal = restore.plan.problems.front();
    return restore;
  }
  for (const auto& step : restore.plan.steps)
    for (const auto& guard : restore_guards(work_folder, step.file, academic_year))
      if (const auto refusal = locks.take(guard)) {
        if (!refusal->held) throw file_error(guard + ".lock", refusal->message, refusal->message);
        // A roster or class list is named with the data file of its cohort that is open.
        const std::string open = guard == resolve_path(work_folder, step.file)
                                     ? step.file
                                     : step.file + "の入学年度（" + guard.substr(guard.rfind('/') + 1) + "）";
        restore.refusal = text::restore_refused_open(open, refusal->holder_name);
        return restore;
      }
  return restore;
}

std::vector<std::string> restore_step_lines(const restore_plan& plan) {
  std::vector<std::string> lines;
  for (std::size_t n = 1; n < plan.steps.size(); ++n) {
    const auto& step = plan.steps[n];
    switch (step.how) {
      case restore_step::kind::put_back:
        lines.push_back(step.file + "（" + clock_text(step.taken) + "のバックアップ）");
        break;
      case restore_step::kind::remove: lines.push_back(step.file + " を除く"); break;
      case restore_step::kind::move_back: lines.push_back(step.source + " を " + step.file + " に戻す"); break;
    }
  }
  return lines;
}

namespace {

// The folders a change made for what it moved (卒業/令和05年度/class) go
// when nothing is left in them: an empty one would read as a cohort put away.
void remove_emptied_folders(const std::string& work_folder, const std::string& path) {
  for (std::string folder = platform::folder_of(path); folder.size() > work_folder.size() && folder.starts_with(work_folder + "/");
       folder = platform::folder_of(folder)) {
    std::error_code error;
    if (!fs::remove(platform::fs_path(folder), error)) return;
  }
}

}  // namespace

void carry_out(const std::string& work_folder, const restore_plan& plan, const clock_time& now) {
  transaction change(work_folder, "バックアップからの復元（" + plan.file + "）");
  for (const auto& step : plan.steps) {
    const std::string path = resolve_path(work_folder, step.file);
    switch (step.how) {
      case restore_step::kind::put_back: change.replace(path, read_bytes(step.source)); break;
      case restore_step::kind::remove: change.remove(path); break;
      case restore_step::kind::move_back: change.move(resolve_path(work_folder, step.source), path); break;
    }
  }
  change.commit(now);
  for (const auto& step : plan.steps) {
    if (step.how == restore_step::kind::move_back) remove_emptied_folders(work_folder, resolve_path(work_folder, step.source));
    if (step.how == restore_step::kind::remove) remove_emptied_folders(work_folder, resolve_path(work_folder, step.file));
  }
}

void restore_backup(const std::string& work_folder, const std::string& data_file, const backup_entry& backup,
                    const clock_time& now) {
  const auto plan = plan_restore(work_folder, data_file, backup);
  if (!plan.problems.empty())
    throw file_error(resolve_path(work_folder, data_file), plan.problems.front(), plan.problems.front());
  carry_out(work_folder, plan, now);
}

}  // namespace cohort
