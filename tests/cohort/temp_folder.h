// Scratch folders for the core's tests: a fresh folder per test, files
// written and read as raw bytes, and the current directory moved into it.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/files.h"

namespace cohort::testing {

class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "norvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
  }
  ~temp_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  // Writes the bytes as they are, making the folders on the way.
  void write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = *this / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

  std::string read(std::string_view relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (*this / relative));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool exists(std::string_view relative) const { return std::filesystem::exists(*this / relative); }

  // Names in one folder of the scratch folder (its top by default).
  std::vector<std::string> entries(std::string_view relative = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*this / relative))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

// Makes a folder the current directory while it lives.
class current_directory {
 public:
  explicit current_directory(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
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

}  // namespace cohort::testing
