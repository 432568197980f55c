// Scratch working folders for the roster tests: office lists written in
// the forms offices send, snapshots of every file, CP932 lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cohort/text/codec.h"
#include "roster/roster.h"
#include "temp_folder.h"

namespace roster::testing {

using cohort::testing::crlf;
using cohort::testing::temp_folder;

// Every file below the folder with its bytes, backup/ left out.
inline std::map<std::string, std::string> snapshot(const temp_folder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), folder.path()).generic_string();
    if (relative.starts_with("backup/")) continue;
    files[relative] = folder.read(relative);
  }
  return files;
}

// The backups in backup/ and its folders, by their paths there; the
// records of which backups belong together (backup/sets/) are not backups.
inline std::vector<std::string> backups(const temp_folder& folder) {
  std::vector<std::string> found;
  if (!folder.exists("backup")) return found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "backup")) {
    const auto relative = std::filesystem::relative(entry.path(), folder / "backup").generic_string();
    if (entry.is_regular_file() && !relative.starts_with("sets/")) found.push_back(relative);
  }
  return found;
}

// CP932 lines, each ended by CR LF, from UTF-8 lines.
inline std::string cp932_file(const std::vector<std::string>& utf8_lines) {
  std::vector<std::string> lines;
  for (const auto& line : utf8_lines) lines.push_back(cohort::cp932(line));
  return crlf(lines);
}

// A lock held by another computer.
class held_elsewhere final : public lock_taker {
 public:
  std::optional<cohort::lock_refusal> take(const std::string&) override {
    return cohort::lock_refusal{true, "HOKENSHITSU-PC", std::nullopt, {}};
  }
  bool holds(const std::string&) const override { return false; }
};

}  // namespace roster::testing
