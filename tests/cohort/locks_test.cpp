// The one lock rule: what stands in a lock's place decides whether it is
// taken, held by someone else, or refused; never a change without a lock.
#include "cohort/store/locks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "cohort/platform/paths.h"
#include "cohort/platform/process.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_folder;

std::string our_lock() { return std::to_string(platform::process_id()) + "\nnorvane\n" + platform::host_name() + "\n"; }

TEST(FileLock, WhatStandsInItsPlaceDecides) {
  enum class expect { taken, held, refused };
  struct lock_case {
    const char *name;
    void (*make)(const temp_folder &);
    expect outcome;
    const char *holder_name;
  };
  const lock_case cases[] = {
      {"nothing", [](const temp_folder &) {}, expect::taken, ""},
      {"a dead program of this computer",
       [](const temp_folder &f) { f.write("身体07.CSV.lock", "4194304\nnorvane\n" + platform::host_name() + "\n"); },
       expect::taken, ""},
      {"garbage", [](const temp_folder &f) { f.write("身体07.CSV.lock", "\x01\xff\n"); }, expect::taken, ""},
      {"an empty folder", [](const temp_folder &f) { std::filesystem::create_directory(f / "身体07.CSV.lock"); },
       expect::taken, ""},
      {"this program, another lock of it", [](const temp_folder &f) { f.write("身体07.CSV.lock", our_lock()); },
       expect::held, "このパソコンの別のノルヴァン"},
      {"another computer", [](const temp_folder &f) { f.write("身体07.CSV.lock", "4242\nnorvane\nhoken-pc2\n"); },
       expect::held, "hoken-pc2"},
      {"a folder with something in it", [](const temp_folder &f) { f.write("身体07.CSV.lock/note.txt", "mine"); },
       expect::refused, ""},
#ifndef _WIN32  // Windows has no read-only folders.
      {"a read-only folder", [](const temp_folder &f) { testing::set_read_only(f.path(), true); }, expect::refused, ""},
#endif
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    c.make(folder);
    file_lock lock;
    const auto refusal = lock.take(folder / "身体07.CSV");
    switch (c.outcome) {
      case expect::taken:
        EXPECT_FALSE(refusal.has_value());
        EXPECT_TRUE(lock.held());
        EXPECT_EQ(folder.read("身体07.CSV.lock"), our_lock());
        lock.release();
        EXPECT_FALSE(folder.exists("身体07.CSV.lock"));
        break;
      case expect::held:
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->held);
        EXPECT_EQ(refusal->holder_name, c.holder_name);
        EXPECT_FALSE(lock.held());
        break;
      case expect::refused:
        ASSERT_TRUE(refusal.has_value());
        EXPECT_FALSE(refusal->held);
        EXPECT_TRUE(refusal->message.starts_with("ロック「身体07.CSV.lock」を使えないため、書き込みません。"))
            << refusal->message;
        EXPECT_FALSE(lock.held());
        break;
    }
    testing::set_read_only(folder.path(), false);
    // Whatever was in a folder in the lock's place is still there.
    if (c.outcome == expect::refused && folder.exists("身体07.CSV.lock"))
      EXPECT_EQ(folder.read("身体07.CSV.lock/note.txt"), "mine");
  }
}

// A lock whose file went (the folder removed and put back) is no longer
// held, and its release leaves another program's lock alone.
TEST(FileLock, ALostLockIsKnownAndAnotherProgramsIsNotRemoved) {
  temp_folder folder;
  file_lock lock;
  ASSERT_FALSE(lock.take(folder / "身体07.CSV"));
  EXPECT_TRUE(lock.still_held());
  std::filesystem::remove(platform::fs_path(folder / "身体07.CSV.lock"));
  EXPECT_FALSE(lock.still_held());
  folder.write("身体07.CSV.lock", "4242\nnorvane\nhoken-pc2\n");
  lock.release();
  EXPECT_EQ(folder.read("身体07.CSV.lock"), "4242\nnorvane\nhoken-pc2\n");
}

// The folder's lock is waited for while another change holds it, and
// refused once the wait is over.
TEST(HeldLocks, TheFoldersLockIsWaitedForAWhile) {
  temp_folder folder;
  auto other = std::make_unique<held_locks>(std::chrono::milliseconds(0));
  ASSERT_FALSE(other->take_folder(folder.path()));
  held_locks impatient(std::chrono::milliseconds(0));
  const auto refused = impatient.take_folder(folder.path());
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->held);
  EXPECT_EQ(refused_by(folder_lock_target(folder.path()), *refused, "名簿を変更"),
            "このパソコンの別のノルヴァン "
            "で名簿などを変更中のため、名簿を変更できません！終わってからやり直して下"
            "さい。");
  std::thread ends([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.reset();
  });
  held_locks patient(std::chrono::seconds(20));
  EXPECT_FALSE(patient.take_folder(folder.path()).has_value());
  ends.join();
  EXPECT_TRUE(patient.holds(folder_lock_target(folder.path())));
}

}  // namespace
}  // namespace cohort
