#include "cohort/platform/paths.h"

namespace cohort::platform {

namespace {

#ifdef _WIN32
constexpr std::string_view separators = "/\\";
constexpr bool has_drives = true;
#else
constexpr std::string_view separators = "/";
constexpr bool has_drives = false;
#endif

// The root ("/", "C:\\") keeps its separator: without it, it names another folder.
bool is_root_separator(const std::string& path, std::size_t slash) {
  return slash == 0 || (has_drives && slash == 2 && path[1] == ':');
}

}  // namespace

std::filesystem::path fs_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool is_separator(char c) { return separators.find(c) != std::string_view::npos; }

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of(separators);
  if (slash == std::string::npos) return ".";
  return path.substr(0, is_root_separator(path, slash) ? slash + 1 : slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.find_last_of(separators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(const std::string& a, const std::string& b) {
  // MinGW's std::filesystem finds no "folder/" at all: the separator goes first.
  const auto trimmed = [](std::string path) {
    while (!path.empty() && is_separator(path.back()) && !is_root_separator(path, path.size() - 1)) path.pop_back();
    return fs_path(path);
  };
  std::error_code error;
  return std::filesystem::equivalent(trimmed(a), trimmed(b), error);
}

}  // namespace cohort::platform
