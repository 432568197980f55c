/*
 * Decides whether an output path may be written and then writes it. replace_output_by_name and
 * write_output both ask output_refusal first and throw its answer as a file_error, so a refused
 * path is left untouched. The decision looks at the path as given and as resolved through links,
 * picks out the school's own files by name and place, and then, for a file already there, checks
 * that it is a regular file with a known output extension.
 */
#include "cohort/store/outputs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "cohort/text/messages.h"
#include "cohort/platform/paths.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/text.h"

namespace cohort {

namespace {

namespace fs = std::filesystem;

bool is_data_stem(std::string_view stem) {
  for (const std::string_view prefix : {"身体", "歯科", "入学", "追記"}) {
    // "身体07" is 6 bytes of prefix in UTF-8 plus two digits, 8 in all, and matches; "身体7" and
    // "身体007" do not.
    if (stem.size() == prefix.size() + 2 && stem.starts_with(prefix) &&
        std::all_of(stem.begin() + prefix.size(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return true;
  }
  return false;
}

// True when the folder holds a Class.TXT or a data file: a working folder.
bool is_working_folder(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = ascii_lowered(platform::utf8_of(entry.path().filename()));
    if (name == "class.txt" || (name.ends_with(".csv") && is_data_stem(name.substr(0, name.size() - 4)))) return true;
  }
  return false;
}

// What of the school's a file is, by its name and place; nothing for a file
// that is none of them.
std::optional<std::string_view> school_file_kind(const fs::path& path) {
  const std::string name = ascii_lowered(platform::utf8_of(path.filename()));
  const std::string folder = ascii_lowered(platform::utf8_of(path.parent_path().filename()));
  if (name == "class.txt") return "クラスの一覧";
  if (name == ascii_lowered(school_details_file)) return "学校の情報";
  if (name.ends_with(".lock")) return "ロックファイル";
  // The stem ends at the first dot here, so "身体07.old.csv" counts as a data file too, unlike in
  // is_working_folder.
  if (name.ends_with(".csv") && is_data_stem(name.substr(0, name.find('.')))) return "データファイル";
  if (folder == "class" && name.ends_with(".csv")) return "クラスの名簿";
  // A year's kept class lists (class/2026/1-1.CSV) are never changed after.
  const std::string above = ascii_lowered(platform::utf8_of(path.parent_path().parent_path().filename()));
  if (above == "class" && folder.size() == 4 &&
      std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "前の年度のクラスの名簿";
  // Climbs from the file's folder towards the root, so files nested deep among the backups are
  // caught. A folder that merely shares the backup folder's name passes unless its parent is a
  // working folder.
  for (fs::path above = path.parent_path(); above.has_relative_path(); above = above.parent_path()) {
    if (ascii_lowered(platform::utf8_of(above.filename())) == backup_folder_name && is_working_folder(above.parent_path()))
      return "バックアップ";
  }
  return std::nullopt;
}

bool own_output_extension(const fs::path& path) {
  const std::string extension = ascii_lowered(platform::utf8_of(path.extension()));
  return extension == ".pdf" || extension == ".xlsx" || extension == ".csv" || extension == ".json";
}

}  // namespace

std::optional<std::string> output_refusal(const std::string& path) {
  if (path.empty()) return text::output_not_a_file(path);
  std::error_code error;
  const fs::path given = fs::absolute(platform::fs_path(path), error);
  const fs::file_status link = fs::symlink_status(given, error);
  const fs::file_status target = fs::status(given, error);
  // symlink_status looks at the link itself and status at what it points to: a link to nothing
  // exists for the first but not for the second, and is refused.
  if (fs::exists(link) && !fs::exists(target)) return text::output_not_a_file(path);
  // The folder's links resolved and, when the file exists, its own.
  const fs::path resolved = fs::weakly_canonical(given, error);
  // Either name is enough to refuse: a link called chart.pdf that leads to Class.TXT is caught by
  // its resolved name.
  for (const fs::path& name : {given, resolved}) {
    if (const auto kind = school_file_kind(name)) return text::output_school_file(path, *kind);
  }
  // A new file needs no known extension; the two checks below protect what is already there.
  if (!fs::exists(target)) return std::nullopt;
  if (!fs::is_regular_file(target)) return text::output_not_a_file(path);
  if (!own_output_extension(resolved)) return text::output_not_own_kind(path);
  return std::nullopt;
}

void replace_output_by_name(const std::string& path,
                            const std::function<void(const std::string& temporary)>& write) {
  if (const auto refusal = output_refusal(path)) throw file_error(path, text::output_refused_reason, *refusal);
  replace_file_by_name(path, write);
}

void write_output(const std::string& path, std::string_view content) {
  if (const auto refusal = output_refusal(path)) throw file_error(path, text::output_refused_reason, *refusal);
  write_file(path, content);
}

}  // namespace cohort
