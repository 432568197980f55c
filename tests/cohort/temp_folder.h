// Scratch folders for the core's tests: a fresh folder per test, files
// written and read as raw bytes, and the current directory moved into it.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/platform/paths.h"
#include "cohort/store/files.h"

namespace cohort::testing {

// A new empty folder "<temp>/<prefix>XXXXXX"; its UTF-8 path.
inline std::string make_scratch_folder(std::string_view prefix) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 35);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += "0123456789abcdefghijklmnopqrstuvwxyz"[digit(random)];
    const auto folder = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(folder)) return platform::utf8_of(folder);
  }
  throw std::runtime_error("cannot make a scratch folder");
}

// Read-only as the program sees it: no write bits on Linux, the read-only
// attribute on Windows (for files only: Windows has no read-only folders).
inline void set_read_only(const std::string& path, bool read_only) {
  using std::filesystem::perms;
  const perms write = perms::owner_write | perms::group_write | perms::others_write;
  std::filesystem::permissions(platform::fs_path(path), write,
                               read_only ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

// Sets a file's modification time to the nanosecond, as finely as the system keeps it.
inline void set_modified_ns(const std::string& path, std::int64_t ns) {
#ifdef _WIN32
  constexpr std::int64_t epoch_in_filetime = 116444736000000000;
  const std::uint64_t ticks = static_cast<std::uint64_t>(ns / 100 + epoch_in_filetime);
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE file = CreateFileW(platform::fs_path(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);  // folders too
  const bool done = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &time);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
#else
  const timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  const bool done = utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
  if (!done) throw std::runtime_error("cannot set the modification time of " + path);
}

class temp_folder {
 public:
  temp_folder() : path_(make_scratch_folder("norvane-test-")) {}
  ~temp_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(platform::fs_path(path_), ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  // Writes the bytes as they are, making the folders on the way.
  void write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = platform::fs_path(*this / relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (*this / relative));
  }

  std::string read(std::string_view relative) const {
    std::ifstream in(platform::fs_path(*this / relative), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (*this / relative));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool exists(std::string_view relative) const { return std::filesystem::exists(platform::fs_path(*this / relative)); }

  void remove(std::string_view relative) const { std::filesystem::remove(platform::fs_path(*this / relative)); }

  // Names in one folder of the scratch folder (its top by default).
  std::vector<std::string> entries(std::string_view relative = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(*this / relative)))
      names.push_back(platform::utf8_of(entry.path().filename()));
    return names;
  }

 private:
  std::string path_;
};

// Copies what the folder `from` holds into the folder `into`, which exists:
// entry by entry, because MinGW's copy of a folder refuses a target folder
// that exists, even an empty one.
inline void copy_into(const std::string& from, const std::string& into) {
  for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(from)))
    std::filesystem::copy(entry.path(), platform::fs_path(into) / entry.path().filename(),
                          std::filesystem::copy_options::recursive);
}

// Makes a folder the current directory while it lives.
class current_directory {
 public:
  explicit current_directory(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(platform::fs_path(folder));
  }
  ~current_directory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  current_directory(const current_directory&) = delete;
  current_directory& operator=(const current_directory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Lines as the program writes them: each followed by CR LF.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The temporary files an interrupted write could leave in a folder.
inline std::vector<std::string> temp_files(const temp_folder& folder, std::string_view relative = ".") {
  std::vector<std::string> found;
  for (const auto& name : folder.entries(relative))
    if (name.starts_with(".norvane-")) found.push_back(name);
  return found;
}

#ifndef _WIN32
// Runs `write` in a child process whose files may not grow past 4 KiB, so
// that the write really fails half way. The child's exit code: 0 when it
// failed with the file-size reason naming `path`; 10 no limit could be set,
// 11 the write succeeded, 12 another reason or file, 13 another error.
inline int exit_of_write_past_size_limit(const std::function<void()>& write, const std::string& path) {
  const pid_t child = fork();
  if (child == -1) return -1;
  if (child == 0) {
    // Writing past the limit fails with EFBIG instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    try {
      write();
      _exit(11);
    } catch (const file_error& error) {
      const bool names_file = std::string(error.what()).find(path) != std::string::npos;
      _exit(error.reason() == reason_text(EFBIG) && names_file ? 0 : 12);
    } catch (...) {
      _exit(13);
    }
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace cohort::testing
