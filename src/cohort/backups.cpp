#include "cohort/backups.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "cohort/files.h"
#include "cohort/messages.h"

namespace cohort {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view csv = ".CSV";

bool ends_with_csv(std::string_view name) {
  if (name.size() < csv.size()) return false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = name[name.size() - csv.size() + i];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != csv[i]) return false;
  }
  return true;
}

// "身体07" for "身体07.CSV" (any case of the extension).
std::string stem_of(std::string_view data_file_name) {
  if (ends_with_csv(data_file_name)) data_file_name.remove_suffix(csv.size());
  return std::string(data_file_name);
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string two(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

std::string stamp_of(const clock_time& t) {
  return std::to_string(t.year) + two(t.month) + two(t.day) + "-" + two(t.hour) + two(t.minute) + two(t.second);
}

std::string backup_name(const std::string& stem, const clock_time& taken, int sequence) {
  return stem + "." + stamp_of(taken) + "." + std::to_string(sequence) + std::string(csv);
}

std::optional<int> number(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct parsed_name {
  std::string stem;
  clock_time taken;
  int sequence = 0;
  int same_second = 1;
};

// STEM.yyyymmdd-hhmmss.N.CSV, or STEM.yyyymmdd-hhmmss[-K].CSV as written
// before backups carried their sequence number N.
std::optional<parsed_name> parse_backup_name(std::string_view name) {
  if (!ends_with_csv(name)) return std::nullopt;
  name.remove_suffix(csv.size());
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  parsed_name parsed;
  if (name.size() - dot - 1 < 15) {
    const auto sequence = number(name.substr(dot + 1));
    if (!sequence || *sequence < 1) return std::nullopt;
    parsed.sequence = *sequence;
    name = name.substr(0, dot);
    dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  }
  std::string_view stamp = name.substr(dot + 1);
  parsed.stem = std::string(name.substr(0, dot));
  if (parsed.sequence == 0 && stamp.size() > 15) {
    if (stamp[15] != '-') return std::nullopt;
    const auto same_second = number(stamp.substr(16));
    if (!same_second || *same_second < 2) return std::nullopt;
    parsed.same_second = *same_second;
    stamp = stamp.substr(0, 15);
  }
  if (stamp.size() != 15 || stamp[8] != '-') return std::nullopt;
  const auto date = number(stamp.substr(0, 8));
  const auto time = number(stamp.substr(9, 6));
  if (!date || !time) return std::nullopt;
  parsed.taken = {*date / 10000, *date / 100 % 100, *date % 100, *time / 10000, *time / 100 % 100, *time % 100};
  return parsed;
}

std::string backup_folder(const std::string& work_folder) { return resolve_path(work_folder, backup_folder_name); }

bool is_regular_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool same_disk(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0 || first.st_dev == second.st_dev;
}

int count_students(std::string_view bytes) {
  int students = 0;
  for (const auto& line : split_lines(bytes))
    if (!line.empty() && line[0] != ',') ++students;
  return students;
}

// Newest first: by the sequence number the program gave, never by the
// clock, which may have been set back; names without one are older.
bool newer(const backup_entry& a, const backup_entry& b) {
  if (a.sequence != b.sequence) return a.sequence > b.sequence;
  if (a.taken != b.taken) return a.taken > b.taken;
  return a.same_second > b.same_second;
}

// Every name in the backup folder that is a backup of the data file,
// whatever it is on disk.
std::vector<backup_entry> backup_names(const std::string& work_folder, const std::string& data_file_name) {
  std::vector<backup_entry> found;
  const std::string stem = stem_of(data_file_name);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(backup_folder(work_folder), error)) {
    const std::string name = entry.path().filename().string();
    const auto parsed = parse_backup_name(name);
    if (!parsed || parsed->stem != stem) continue;
    backup_entry backup;
    backup.path = entry.path().string();
    backup.file_name = name;
    backup.taken = parsed->taken;
    backup.sequence = parsed->sequence;
    backup.same_second = parsed->same_second;
    found.push_back(std::move(backup));
  }
  return found;
}

// The backups of a data file, newest first, by their names alone: rotating
// must not read every backup it keeps.
std::vector<backup_entry> find_backups(const std::string& work_folder, const std::string& data_file_name) {
  auto found = backup_names(work_folder, data_file_name);
  std::erase_if(found, [](const backup_entry& backup) { return !is_regular_file(backup.path); });
  std::sort(found.begin(), found.end(), newer);
  return found;
}

int next_sequence(const std::string& work_folder, const std::string& data_file_name) {
  int last = 0;
  for (const auto& backup : backup_names(work_folder, data_file_name)) last = std::max(last, backup.sequence);
  return last + 1;
}

// Writes a copy of the data file as a new backup; the answer is its path.
std::string write_backup(const std::string& work_folder, const std::string& data_path, const clock_time& now) {
  const std::string data_name = base_name(data_path);
  const std::string stem = stem_of(data_name);
  const std::string folder = backup_folder(work_folder);
  std::string path;
  // Stop where the path is free or the folder cannot be looked into; the
  // write below then says why.
  for (int sequence = next_sequence(work_folder, data_name);; ++sequence) {
    path = folder + "/" + backup_name(stem, now, sequence);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) break;
  }
  const std::string shown_name = std::string(backup_folder_name) + "/" + base_name(path);
  auto fail = [&](const std::string& reason) {
    return file_error(data_path, reason, text::backup_failed(data_path, shown_name, reason));
  };

  struct stat folder_info;
  if (stat(folder.c_str(), &folder_info) != 0) {
    if (errno != ENOENT) throw fail(reason_text(errno));
    if (mkdir(folder.c_str(), 0755) != 0) throw fail(reason_text(errno));
  } else if (!S_ISDIR(folder_info.st_mode)) {
    throw fail(reason_text(EEXIST));
  }
  const std::string bytes = read_bytes(data_path);
  try {
    write_file(path, bytes);
  } catch (const file_error& error) {
    throw fail(error.reason());
  }
  return path;
}

// Removes all but the newest backups_kept backups of the data file. A backup
// that will not go stays; the new one is already safe.
void rotate(const std::string& work_folder, const std::string& data_file_name, const std::string& keep) {
  const auto backups = find_backups(work_folder, data_file_name);
  for (std::size_t i = backups_kept; i < backups.size(); ++i) {
    if (backups[i].path == keep) continue;
    std::error_code ignored;
    fs::remove(backups[i].path, ignored);
  }
}

}  // namespace

clock_time local_now() { return local_clock(std::time(nullptr)); }

clock_time local_clock(std::int64_t seconds) {
  const auto moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&moment, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string clock_text(const clock_time& t) {
  return std::to_string(t.year) + "/" + two(t.month) + "/" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute) +
         ":" + two(t.second);
}

std::string back_up(const std::string& work_folder, const std::string& data_path, const clock_time& now) {
  if (!is_regular_file(data_path)) return {};
  const std::string path = write_backup(work_folder, data_path, now);
  rotate(work_folder, base_name(data_path), path);
  return path;
}

void replace_keeping_backup(const std::string& work_folder, const std::string& data_path, std::uintmax_t new_size,
                            const clock_time& now, const std::function<void()>& write) {
  std::error_code no_size;
  const std::uintmax_t old_size = is_regular_file(data_path) ? fs::file_size(data_path, no_size) : 0;
  const std::string folder = backup_folder(work_folder);
  const bool backup_folder_exists = fs::exists(folder, no_size);
  const bool one_disk = !backup_folder_exists || same_disk(data_path, folder);
  check_writable(data_path, new_size + (one_disk ? old_size : 0));
  if (old_size > 0 && backup_folder_exists) check_writable(folder + "/" + base_name(data_path), old_size);

  const std::string kept = is_regular_file(data_path) ? write_backup(work_folder, data_path, now) : std::string();
  try {
    write();
  } catch (...) {
    if (!kept.empty()) fs::remove(kept, no_size);
    throw;
  }
  if (!kept.empty()) rotate(work_folder, base_name(data_path), kept);
}

std::vector<backup_entry> list_backups(const std::string& work_folder, const std::string& data_file_name) {
  auto found = find_backups(work_folder, data_file_name);
  for (backup_entry& backup : found) {
    std::error_code size_error;
    backup.size = fs::file_size(backup.path, size_error);
    // An unreadable backup still shows, with no students.
    try {
      backup.students = count_students(read_bytes(backup.path));
    } catch (const file_error&) {
    }
  }
  return found;
}

std::vector<std::string> backed_up_files(const std::string& work_folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(backup_folder(work_folder), error)) {
    const auto parsed = parse_backup_name(entry.path().filename().string());
    if (parsed) names.push_back(parsed->stem + std::string(csv));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void restore_backup(const std::string& work_folder, const std::string& data_file_name, const backup_entry& backup,
                    const clock_time& now) {
  const std::string data_path = resolve_path(work_folder, data_file_name);
  const std::string bytes = read_bytes(backup.path);
  replace_keeping_backup(work_folder, data_path, bytes.size(), now, [&] { write_file(data_path, bytes); });
}

}  // namespace cohort
