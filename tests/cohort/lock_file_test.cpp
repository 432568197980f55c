#include "cohort/store/lock_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <ctime>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_folder;

bool only_42_runs(std::int64_t pid) { return pid == 42; }

// Leftovers that would keep a cohort view-only for ever are stale; a live
// program's lock, here or elsewhere, is not.
TEST(ExamineLock, LeftoversAreStaleAndLiveHoldersAreNamed) {
  struct lock_case {
    const char* name;
    void (*make)(const temp_folder&, const std::string& lock);
    bool stale;
    bool this_computer;
  };
  const lock_case cases[] = {
      {"gone", [](const temp_folder&, const std::string&) {}, true, false},
      {"empty (a crash right after it was made)", [](const temp_folder& f, const std::string&) { f.write("a.lock", ""); },
       true, false},
      {"garbage", [](const temp_folder& f, const std::string&) { f.write("a.lock", "\x01\xff zz\n"); }, true, false},
      {"no host", [](const temp_folder& f, const std::string&) { f.write("a.lock", "42\nnorvane\n\n"); }, true, false},
      {"pid zero", [](const temp_folder& f, const std::string&) { f.write("a.lock", "0\nnorvane\npc\n"); }, true, false},
      {"a folder",
       [](const temp_folder&, const std::string& lock) { std::filesystem::create_directory(lock); }, true, false},
#ifndef _WIN32  // Windows keeps symbolic links for administrators.
      {"a dangling link",
       [](const temp_folder& f, const std::string& lock) { std::filesystem::create_symlink(f / "nowhere", lock); },
       true, false},
#endif
      {"a dead program of this computer",
       [](const temp_folder& f, const std::string&) { f.write("a.lock", "4194304\nnorvane\nthis-pc\n"); }, true,
       true},
      {"a live program of this computer",
       [](const temp_folder& f, const std::string&) { f.write("a.lock", "42\nnorvane\nthis-pc\n"); }, false, true},
      // Windows names the computer in capitals in its own locks, and its
      // names ignore case; on Linux the case tells two hosts apart.
      {"this computer's name in capitals",
       [](const temp_folder& f, const std::string&) { f.write("a.lock", "4194304\nnorvane\nTHIS-PC\n"); },
#ifdef _WIN32
       true, true},
#else
       false, false},
#endif
      {"another computer, even with a dead pid here",
       [](const temp_folder& f, const std::string&) { f.write("a.lock", "4194304\nnorvane\nhoken-pc2\nx\n"); }, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    const std::string lock = folder / "a.lock";
    c.make(folder, lock);
    const lock_finding found = examine_lock(lock, "this-pc", only_42_runs);
    EXPECT_EQ(found.stale, c.stale);
    EXPECT_EQ(found.this_computer, c.this_computer);
  }

#ifndef _WIN32
  // Unreadable: only a user the OS keeps out can see it so.
  if (geteuid() != 0) {
    temp_folder folder;
    folder.write("a.lock", "42\nnorvane\nhoken-pc2\n");
    chmod((folder / "a.lock").c_str(), 0);
    EXPECT_TRUE(examine_lock(folder / "a.lock", "this-pc", only_42_runs).stale);
  }
#endif
}

TEST(ExamineLock, TellsWhoTookTheLockAndWhen) {
  temp_folder folder;
  folder.write("a.lock", "4242\nnorvane\nhoken-pc2\n");
  const std::time_t before = std::time(nullptr);
  const lock_finding found = examine_lock(folder / "a.lock", "this-pc", only_42_runs);
  ASSERT_TRUE(found.holder);
  EXPECT_EQ(found.holder->pid, 4242);
  EXPECT_EQ(found.holder->host, "hoken-pc2");
  EXPECT_FALSE(found.holder->user.empty());
  EXPECT_LE(std::abs(found.holder->taken - before), 5);
}

}  // namespace
}  // namespace cohort
