#include "cohort/store/backups.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "cohort/platform/clock.h"
#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/records/calendar.h"
#include "cohort/records/records.h"
#include "cohort/store/files.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"

namespace cohort {

namespace {

namespace fs = std::filesystem;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "1-1.csv" is {"1-1", ".CSV"}: the extension is the letters after the last
// dot, in upper case; a name without one has an empty extension.
std::pair<std::string, std::string> split_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
      !std::all_of(name.begin() + dot + 1, name.end(), is_letter))
    return {std::string(name), {}};
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(), upper);
  return {std::string(name.substr(0, dot)), extension};
}

// Where a data file lies in the working folder: "class/2026/1-1.CSV" is in
// "class/2026/", named "1-1" with ".CSV". Its backups lie at the same place
// under backup/, so that each goes back where it came from.
struct data_place {
  std::string folder;  // "" or ending in '/'
  std::string stem;
  std::string extension;
};

data_place place_of(std::string_view relative) {
  data_place place;
  const auto slash = relative.rfind('/');
  if (slash != std::string_view::npos) {
    place.folder = std::string(relative.substr(0, slash + 1));
    relative.remove_prefix(slash + 1);
  }
  std::tie(place.stem, place.extension) = split_extension(relative);
  return place;
}

std::string two(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

std::string stamp_of(const clock_time& t) {
  return std::to_string(t.year) + two(t.month) + two(t.day) + "-" + two(t.hour) + two(t.minute) + two(t.second);
}

std::string backup_name(const data_place& place, const clock_time& taken, int sequence) {
  return place.stem + "." + stamp_of(taken) + "." + std::to_string(sequence) + place.extension;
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
  std::string extension;
  clock_time taken;
  int sequence = 0;
  int same_second = 1;
};

// STEM.yyyymmdd-hhmmss.N.EXT, or STEM.yyyymmdd-hhmmss[-K].EXT as written
// before backups carried their sequence number N.
std::optional<parsed_name> parse_backup_name(std::string_view file_name) {
  parsed_name parsed;
  const auto [rest, extension] = split_extension(file_name);
  if (extension.empty()) return std::nullopt;
  parsed.extension = extension;
  std::string_view name = rest;
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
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

// The folder under backup/ that keeps the backups of the data files in
// `folder` ("class/2026/").
std::string backup_folder(const std::string& work_folder, const std::string& folder) {
  return resolve_path(work_folder, std::string(backup_folder_name) + "/" + folder);
}

// The data file's path inside the working folder ("class/1-1.CSV"); a file
// outside it is known by its name alone.
std::string relative_path(const std::string& work_folder, const std::string& data_path) {
  fs::path folder = platform::fs_path(work_folder).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::string relative =
      platform::utf8_of(platform::fs_path(data_path).lexically_normal().lexically_relative(folder).generic_u8string());
  if (relative.empty() || relative == "." || relative.starts_with("..")) return platform::name_of(data_path);
  return relative;
}

bool is_regular_file(const std::string& path) {
  platform::file_status status;
  return platform::status_of(path, status) && status.kind == platform::file_kind::regular;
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

// Backups taken before they kept their file's folder lie at the top of
// backup/: a class list's or a roster's is known by its name, which names
// no file at the top of the working folder but a roster or one in class/.
bool flat_class_backup(const std::string& work_folder, const std::string& name) {
  if (file_readable(resolve_path(work_folder, name))) return false;
  return name.starts_with("入学") || file_readable(resolve_path(work_folder, "class/" + name));
}

// Every name in the backup folder that is a backup of the data file at
// `relative` in the working folder, whatever it is on disk; a class list's
// flat backups of old too.
std::vector<backup_entry> backup_names(const std::string& work_folder, const std::string& relative) {
  std::vector<backup_entry> found;
  const data_place place = place_of(relative);
  std::vector<std::string> folders = {backup_folder(work_folder, place.folder)};
  if (place.folder == "class/" && flat_class_backup(work_folder, place.stem + place.extension))
    folders.push_back(backup_folder(work_folder));
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(platform::fs_path(folder), error)) {
      const std::string name = platform::utf8_of(entry.path().filename());
      const auto parsed = parse_backup_name(name);
      if (!parsed || parsed->stem != place.stem || parsed->extension != place.extension) continue;
      backup_entry backup;
      // Joined as every other path is: the system's own join may use another separator.
      backup.path = folder + "/" + name;
      backup.file_name = name;
      backup.taken = parsed->taken;
      backup.sequence = parsed->sequence;
      backup.same_second = parsed->same_second;
      found.push_back(std::move(backup));
    }
  }
  return found;
}

// The backups of a data file, newest first, by their names alone: rotating
// must not read every backup it keeps.
std::vector<backup_entry> find_backups(const std::string& work_folder, const std::string& relative) {
  auto found = backup_names(work_folder, relative);
  std::erase_if(found, [](const backup_entry& backup) { return !is_regular_file(backup.path); });
  std::sort(found.begin(), found.end(), newer);
  return found;
}

int next_sequence(const std::string& work_folder, const std::string& relative) {
  int last = 0;
  for (const auto& backup : backup_names(work_folder, relative)) last = std::max(last, backup.sequence);
  return last + 1;
}

// Makes backup/ and its folders down to `folder` ("class/2026/") where they
// are missing. The answer is 0, or the error that stopped it; a file in the
// way is one that exists.
int make_backup_folders(const std::string& work_folder, std::string_view folder) {
  std::string path = backup_folder(work_folder);
  while (true) {
    platform::file_status info;
    if (platform::status_of(path, info)) {
      if (info.kind != platform::file_kind::folder) return EEXIST;
    } else if (errno != ENOENT) {
      return errno;
    } else if (!platform::make_folder(path) && errno != EEXIST) {  // another backup may have just made it
      return errno;
    }
    if (folder.empty()) return 0;
    const auto slash = folder.find('/');
    path = resolve_path(path, folder.substr(0, slash));
    folder = slash == std::string_view::npos ? std::string_view() : folder.substr(slash + 1);
  }
}

// How a backup keeps the data file: a copy of its own, or a second name for
// the file, only where a new file replaces the data file at once (a write
// in place would change both).
enum class kept_as { copy, name_before_replace };

// Writes the data file as a new backup; the answer is its path.
std::string write_backup(const std::string& work_folder, const std::string& data_path, const clock_time& now,
                         kept_as how = kept_as::copy) {
  const std::string relative = relative_path(work_folder, data_path);
  const data_place place = place_of(relative);
  const std::string folder = backup_folder(work_folder, place.folder);
  std::string name;
  // Stop where the path is free or the folder cannot be looked into; the
  // write below then says why.
  for (int sequence = next_sequence(work_folder, relative);; ++sequence) {
    name = backup_name(place, now, sequence);
    if (!platform::exists(folder + "/" + name)) break;
  }
  const std::string path = folder + "/" + name;
  const std::string shown_name = std::string(backup_folder_name) + "/" + place.folder + name;
  auto fail = [&](const std::string& reason) {
    return file_error(data_path, reason, text::backup_failed(data_path, shown_name, reason));
  };

  if (const int error = make_backup_folders(work_folder, place.folder)) throw fail(reason_text(error));
  // A second name costs no copy and no flush; a disk without links (a
  // memory stick's) gets a copy.
  if (how == kept_as::name_before_replace && platform::link_file(data_path, path)) return path;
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
void rotate(const std::string& work_folder, const std::string& relative, const std::string& keep) {
  const auto backups = find_backups(work_folder, relative);
  for (std::size_t i = backups_kept; i < backups.size(); ++i) {
    if (backups[i].path == keep) continue;
    std::error_code ignored;
    fs::remove(platform::fs_path(backups[i].path), ignored);
  }
}

}  // namespace

clock_time local_now() { return local_clock(std::time(nullptr)); }

clock_time local_clock(std::int64_t seconds) {
  const std::tm local = platform::local_time(static_cast<std::time_t>(seconds));
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string clock_text(const clock_time& t) {
  return std::to_string(t.year) + "/" + two(t.month) + "/" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute) +
         ":" + two(t.second);
}

std::string back_up(const std::string& work_folder, const std::string& data_path, const clock_time& now) {
  const std::string path = keep_backup(work_folder, data_path, now);
  if (!path.empty()) rotate_backups(work_folder, data_path, path);
  return path;
}

std::string keep_backup(const std::string& work_folder, const std::string& data_path, const clock_time& now) {
  if (!is_regular_file(data_path)) return {};
  return write_backup(work_folder, data_path, now);
}

std::string keep_backup_before_replace(const std::string& work_folder, const std::string& data_path,
                                       const clock_time& now) {
  if (!is_regular_file(data_path)) return {};
  return write_backup(work_folder, data_path, now, kept_as::name_before_replace);
}

void rotate_backups(const std::string& work_folder, const std::string& data_path, const std::string& kept) {
  rotate(work_folder, relative_path(work_folder, data_path), kept);
}

int backup_sequence(std::string_view backup_file_name) {
  const auto parsed = parse_backup_name(backup_file_name);
  return parsed ? parsed->sequence : 0;
}

int last_backup_sequence(const std::string& work_folder, const std::string& data_path) {
  return next_sequence(work_folder, relative_path(work_folder, data_path)) - 1;
}

std::string working_folder_path(const std::string& work_folder, const std::string& path) {
  return relative_path(work_folder, path);
}

void check_replaceable(const std::string& work_folder, const std::string& data_path, std::uintmax_t new_size) {
  std::error_code no_size;
  const std::uintmax_t old_size = is_regular_file(data_path) ? fs::file_size(platform::fs_path(data_path), no_size) : 0;
  const std::string relative = relative_path(work_folder, data_path);
  // Room for the backup is looked for where it goes, or in backup/ while
  // its folder is still to be made.
  std::string folder = backup_folder(work_folder, place_of(relative).folder);
  if (!fs::exists(platform::fs_path(folder), no_size)) folder = backup_folder(work_folder);
  const bool backup_folder_exists = fs::exists(platform::fs_path(folder), no_size);
  const bool one_disk = !backup_folder_exists || platform::same_disk(data_path, folder);
  check_writable(data_path, new_size + (one_disk ? old_size : 0));
  if (old_size > 0 && backup_folder_exists) check_writable(folder + "/" + platform::name_of(data_path), old_size);
}

void replace_keeping_backup(const std::string& work_folder, const std::string& data_path, std::uintmax_t new_size,
                            const clock_time& now, const std::function<void()>& write) {
  check_replaceable(work_folder, data_path, new_size);
  const std::string relative = relative_path(work_folder, data_path);
  std::error_code no_size;
  const std::string kept =
      is_regular_file(data_path) ? write_backup(work_folder, data_path, now, kept_as::name_before_replace) : std::string();
  try {
    write();
  } catch (...) {
    if (!kept.empty()) fs::remove(platform::fs_path(kept), no_size);
    throw;
  }
  if (!kept.empty()) rotate(work_folder, relative, kept);
}

std::vector<backup_entry> list_backups(const std::string& work_folder, const std::string& data_file) {
  auto found = find_backups(work_folder, data_file);
  for (backup_entry& backup : found) {
    std::error_code size_error;
    backup.size = fs::file_size(platform::fs_path(backup.path), size_error);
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
  const fs::path root = platform::fs_path(backup_folder(work_folder));
  std::error_code error;
  fs::recursive_directory_iterator entries(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code not_a_file;
    if (entries->is_directory(not_a_file) && entries->path().filename() == backup_sets_folder_name) {
      entries.disable_recursion_pending();
      continue;
    }
    if (!entries->is_regular_file(not_a_file)) continue;
    const auto parsed = parse_backup_name(platform::utf8_of(entries->path().filename()));
    if (!parsed) continue;
    const std::string folder = platform::utf8_of(entries->path().parent_path().lexically_relative(root).generic_u8string());
    const std::string name = parsed->stem + parsed->extension;
    if (folder == "." && flat_class_backup(work_folder, name)) names.push_back("class/" + name);
    else names.push_back((folder == "." ? "" : folder + "/") + name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> restore_guards(const std::string& work_folder, const std::string& data_file,
                                        int academic_year) {
  const data_place place = place_of(data_file);
  std::optional<std::string> nendo;
  if (place.folder == "class/" && place.stem.starts_with("入学")) {
    nendo = place.stem.substr(std::string_view("入学").size());
  } else if (place.folder.empty() && place.stem.starts_with("追記")) {
    // Both screens write the record beside their files.
    nendo = place.stem.substr(std::string_view("追記").size());
  } else if (const int school_year = school_year_of(place.stem); place.folder == "class/" && school_year) {
    if (const auto caption = cohort_in_school_year(academic_year, school_year)) nendo = nendo_of(cp932(*caption));
  }
  // Anything else in a folder of the working folder is one of the files
  // cohorts share, under the folder's lock.
  if (!nendo)
    return place.folder.empty() ? std::vector{resolve_path(work_folder, data_file)} : std::vector<std::string>{};
  return {data_path<t_sokutei>(work_folder, *nendo), data_path<t_sika>(work_folder, *nendo)};
}

}  // namespace cohort
