// Every input a fuzz target once failed on, kept under
// tests/fixtures/regressions/<target>/, and every seed of fuzz/seeds/<target>/
// goes through the target's check again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "checks.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryKeptInputPassesItsCheck) {
  for (const auto& check : fuzz::all_checks) {
    int inputs = 0;
    for (const fs::path root : {NORVANE_REGRESSIONS, NORVANE_SEEDS}) {
      const fs::path folder = root / check.name;
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        ++inputs;
        SCOPED_TRACE(entry.path().string());
        try {
          check.check(contents(entry.path()));
        } catch (const std::exception& failure) {
          ADD_FAILURE() << failure.what();
        }
      }
    }
    // Every target ships with seeds; finding none means a path is wrong.
    EXPECT_GT(inputs, 0) << check.name;
  }
}

}  // namespace
