#include "shell/school_start.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cohort/platform/paths.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "roster/roster.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* sample_copy_name = "ノルヴァン見本校";

using cohort::platform::fs_path;
using cohort::platform::utf8_of;

bool holds_anything(const fs::path& folder) {
  std::error_code error;
  return fs::exists(folder, error) && !(fs::is_directory(folder, error) && fs::is_empty(folder, error));
}

[[noreturn]] void fail(const fs::path& path, const std::error_code& error) {
  throw cohort::file_error(utf8_of(path), cohort::reason_text(error.value()));
}

}  // namespace

std::vector<std::string> missing_school_files(const std::string& folder) {
  std::vector<std::string> missing;
  if (!cohort::file_readable(cohort::class_txt_path(folder)))
    missing.push_back("クラスの一覧（Class.TXT）");
  else if (roster::class_names(folder).empty())
    missing.push_back("クラスの一覧（Class.TXT）に書かれたクラス");
  if (roster::cohort_captions(folder).empty()) missing.push_back("入学年度ごとの名簿（class/入学NN.CSV）");
  return missing;
}

std::string school_start_offer(const std::vector<std::string>& missing) {
  std::string text = "この作業フォルダーには、入力に必要な名簿がまだありません。\nないもの:\n";
  for (const std::string& item : missing) text += "・" + item + "\n";
  return text +
         "\n「名簿を開く」で、学校の生徒名簿（Excel・CSV）を取り込めます。\n"
         "「見本の学校」で、架空の学校のコピーを開いて試すこともできます。";
}

std::string sample_copy_folder(const std::string& home) {
  const fs::path base = fs_path(home);
  fs::path candidate = base / fs_path(sample_copy_name);
  for (int n = 2; holds_anything(candidate); ++n) candidate = base / fs_path(sample_copy_name + std::to_string(n));
  return utf8_of(candidate);
}

void copy_sample_school(const std::string& from, const std::string& to) {
  const fs::path source = fs_path(from), target = fs_path(to);
  std::error_code error;
  if (!fs::is_directory(source, error)) fail(source, error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
  if (holds_anything(target)) fail(target, std::make_error_code(std::errc::directory_not_empty));
  fs::create_directories(target, error);
  if (error) fail(target, error);
  // Entry by entry: MinGW's copy of a folder refuses a target folder that
  // exists, even an empty one. Files are copied without their read-only
  // mode: an installed sample is read-only, its copy is for working in.
  for (const auto& entry : fs::directory_iterator(source, error)) {
    fs::copy(entry.path(), target / entry.path().filename(), fs::copy_options::recursive, error);
    if (error) break;
  }
  if (error) fail(target, error);
  for (const auto& entry : fs::recursive_directory_iterator(target, error))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
  if (error) fail(target, error);
}

}  // namespace shell
