#include "cohort/backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cohort/files.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_files;
using testing::temp_folder;

// Bytes no line-based rewrite keeps: CP932 (身体), a lone LF, a lone CR, a
// half character at the end and no final line end.
const std::string odd_bytes = "1001,\x90\x67\x91\xcc,x\n1002,y\r1003\r\n,,\r\n\x82";

clock_time at(int day, int hour, int minute, int second) { return {2026, 12, day, hour, minute, second}; }

std::vector<std::string> names_of(const std::vector<backup_entry>& backups) {
  std::vector<std::string> names;
  for (const auto& backup : backups) names.push_back(backup.file_name);
  return names;
}

TEST(BackUp, KeepsTheOldBytesUnderTheMomentsNameAndTwiceInOneSecondKeepsBoth) {
  temp_folder folder;
  folder.write("身体07.CSV", odd_bytes);
  const std::string first = back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 5, 7));
  EXPECT_EQ(first, folder / "backup/身体07.20261215-090507.CSV");
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507.CSV"), odd_bytes);
  EXPECT_EQ(folder.read("身体07.CSV"), odd_bytes);

  folder.write("身体07.CSV", "second");
  EXPECT_EQ(back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 5, 7)), folder / "backup/身体07.20261215-090507-2.CSV");
  folder.write("身体07.CSV", "third");
  back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 5, 7));
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507.CSV"), odd_bytes);
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507-2.CSV"), "second");
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507-3.CSV"), "third");
  EXPECT_EQ(names_of(list_backups(folder.path(), "身体07.CSV")),
            (std::vector<std::string>{"身体07.20261215-090507-3.CSV", "身体07.20261215-090507-2.CSV",
                                      "身体07.20261215-090507.CSV"}));
  EXPECT_TRUE(temp_files(folder, "backup").empty());
}

TEST(BackUp, NothingToKeepWhenTheDataFileIsMissing) {
  temp_folder folder;
  EXPECT_EQ(back_up(folder.path(), folder / "歯科07.CSV", at(15, 9, 0, 0)), "");
  EXPECT_FALSE(folder.exists("backup"));
  // A folder in the data file's place is no data file either.
  folder.write("歯科07.CSV/x", "");
  EXPECT_EQ(back_up(folder.path(), folder / "歯科07.CSV", at(15, 9, 0, 0)), "");
}

TEST(BackUp, KeepsTheNewestTwentyOfEachDataFileOnly) {
  temp_folder folder;
  folder.write("backup/歯科07.20200101-000000.CSV", "other data file");
  folder.write("backup/身体07.memo.CSV", "not a backup");
  folder.write("backup/身体07.20200101-000000.txt", "not a backup");
  // 25 saves over a day boundary: 23:59:40 .. 00:00:04
  for (int i = 0; i < 25; ++i) {
    const int second = 40 + i;
    const clock_time now = second < 60 ? at(15, 23, 59, second) : at(16, 0, 0, second - 60);
    folder.write("身体07.CSV", "save " + std::to_string(i));
    back_up(folder.path(), folder / "身体07.CSV", now);
  }
  const auto backups = list_backups(folder.path(), "身体07.CSV");
  ASSERT_EQ(backups.size(), static_cast<std::size_t>(backups_kept));
  EXPECT_EQ(backups.front().file_name, "身体07.20261216-000004.CSV");
  EXPECT_EQ(folder.read("backup/" + backups.front().file_name), "save 24");
  EXPECT_EQ(backups.back().file_name, "身体07.20261215-235945.CSV");
  EXPECT_EQ(folder.read("backup/" + backups.back().file_name), "save 5");
  EXPECT_FALSE(folder.exists("backup/身体07.20261215-235944.CSV"));
  EXPECT_TRUE(folder.exists("backup/歯科07.20200101-000000.CSV"));
  EXPECT_TRUE(folder.exists("backup/身体07.memo.CSV"));
  EXPECT_TRUE(folder.exists("backup/身体07.20200101-000000.txt"));
  EXPECT_EQ(backed_up_files(folder.path()), (std::vector<std::string>{"歯科07.CSV", "身体07.CSV"}));

  // A clock set back never costs the backup just written.
  folder.write("身体07.CSV", "clock set back");
  const std::string kept = back_up(folder.path(), folder / "身体07.CSV", {2001, 1, 1, 0, 0, 0});
  EXPECT_EQ(folder.read("backup/身体07.20010101-000000.CSV"), "clock set back");
  EXPECT_EQ(list_backups(folder.path(), "身体07.CSV").size(), static_cast<std::size_t>(backups_kept) + 1);
  EXPECT_EQ(list_backups(folder.path(), "身体07.CSV").back().path, kept);
}

TEST(ListBackups, TellsMomentSizeAndStudents) {
  temp_folder folder;
  folder.write("身体07.CSV", "1001,a\r\n,,\r\n\r\n1002,b\r\n1003");
  back_up(folder.path(), folder / "身体07.CSV", {2027, 3, 31, 23, 59, 58});
  const auto backups = list_backups(folder.path(), "身体07.csv");  // the extension in any case
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(clock_text(backups[0].taken), "2027/03/31 23:59:58");
  EXPECT_EQ(backups[0].size, 26u);
  EXPECT_EQ(backups[0].students, 3);
  EXPECT_TRUE(list_backups(folder.path(), "歯科07.CSV").empty());
}

TEST(RestoreBackup, KeepsTheCurrentFileFirstThenPutsTheBackupBackWhole) {
  temp_folder folder;
  folder.write("身体07.CSV", odd_bytes);
  for (int i = 0; i < backups_kept; ++i) {
    folder.write("身体07.CSV", "version " + std::to_string(i));
    back_up(folder.path(), folder / "身体07.CSV", at(15, 10, 0, i));
  }
  folder.write("身体07.CSV", "current");
  // The oldest backup: the backup of the current file pushes it out of the
  // newest twenty, but only once its bytes are in place.
  const auto oldest = list_backups(folder.path(), "身体07.CSV").back();
  ASSERT_EQ(oldest.file_name, "身体07.20261215-100000.CSV");
  restore_backup(folder.path(), "身体07.CSV", oldest, at(15, 11, 0, 0));
  EXPECT_EQ(folder.read("身体07.CSV"), "version 0");
  EXPECT_EQ(folder.read("backup/身体07.20261215-110000.CSV"), "current");
  EXPECT_EQ(list_backups(folder.path(), "身体07.CSV").size(), static_cast<std::size_t>(backups_kept));
  EXPECT_TRUE(temp_files(folder).empty());

  // A restore over a missing data file just puts the backup back.
  folder.write("backup/身体08.20261201-080000.CSV", odd_bytes);
  restore_backup(folder.path(), "身体08.CSV", list_backups(folder.path(), "身体08.CSV").at(0), at(15, 11, 0, 1));
  EXPECT_EQ(folder.read("身体08.CSV"), odd_bytes);
  EXPECT_EQ(list_backups(folder.path(), "身体08.CSV").size(), 1u);
}

TEST(BackUp, AFolderThatCannotBeWrittenStopsWithTheReasonAndLosesNothing) {
  struct failure_case {
    const char* name;
    void (*prepare)(const temp_folder&);
    int reason;
  };
  const failure_case cases[] = {
      {"a file named backup", [](const temp_folder& f) { f.write("backup", "a file named backup"); }, EEXIST},
      {"a read-only backup folder",
       [](const temp_folder& f) {
         f.write("backup/歯科07.20261215-090000.CSV", "x");
         chmod((f / "backup").c_str(), 0555);
       },
       EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    folder.write("身体07.CSV", odd_bytes);
    c.prepare(folder);
    try {
      back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 0, 0));
      ADD_FAILURE() << "the backup was written";
    } catch (const file_error& error) {
      EXPECT_EQ(error.reason(), reason_text(c.reason));
      EXPECT_EQ(error.path(), folder / "身体07.CSV");
      EXPECT_EQ(std::string(error.what()),
                "ファイル「" + folder / "身体07.CSV" +
                    "」を書き換える前のバックアップ（backup/身体07.20261215-090000.CSV）を作れないため、"
                    "書き込みを中止しました。ファイルは元のままです。\n理由: " + reason_text(c.reason));
    }
    EXPECT_EQ(folder.read("身体07.CSV"), odd_bytes);
    if (std::filesystem::is_directory(folder / "backup")) {
      chmod((folder / "backup").c_str(), 0755);
      EXPECT_EQ(folder.entries("backup"), std::vector<std::string>{"歯科07.20261215-090000.CSV"});
    } else {
      EXPECT_EQ(folder.read("backup"), "a file named backup");
    }
  }
}

}  // namespace
}  // namespace cohort
