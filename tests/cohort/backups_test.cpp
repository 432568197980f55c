#include "cohort/store/backups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cohort/store/backup_sets.h"
#include "cohort/store/files.h"
#include "cohort/store/transaction.h"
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

TEST(BackUp, KeepsTheOldBytesUnderTheMomentsNameAndNumber) {
  temp_folder folder;
  folder.write("身体07.CSV", odd_bytes);
  const std::string first = back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 5, 7));
  EXPECT_EQ(first, folder / "backup/身体07.20261215-090507.1.CSV");
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507.1.CSV"), odd_bytes);
  EXPECT_EQ(folder.read("身体07.CSV"), odd_bytes);

  folder.write("身体07.CSV", "second");
  EXPECT_EQ(back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 5, 7)), folder / "backup/身体07.20261215-090507.2.CSV");
  EXPECT_EQ(folder.read("backup/身体07.20261215-090507.2.CSV"), "second");
  EXPECT_TRUE(temp_files(folder, "backup").empty());
}

// The order the program gave its backups holds, whatever the clock said.
TEST(BackUp, KeepsTheNewestTwentyByItsOwnCountNotByTheClock) {
  struct clock_case {
    const char* name;
    clock_time (*moment)(int save);
  };
  const clock_case cases[] = {
      {"25 saves in one second", [](int) { return at(15, 9, 0, 0); }},
      {"a clock set back one hour at each save", [](int save) { return at(15, 23 - save % 24, 0, 0); }},
      {"over a day boundary", [](int save) { return save < 20 ? at(15, 23, 59, 40 + save) : at(16, 0, 0, save - 20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    for (int save = 0; save < 25; ++save) {
      folder.write("身体07.CSV", "save " + std::to_string(save));
      const std::string made = back_up(folder.path(), folder / "身体07.CSV", c.moment(save));
      EXPECT_EQ(folder.read(made.substr(folder.path().size() + 1)), "save " + std::to_string(save));
    }
    const auto backups = list_backups(folder.path(), "身体07.CSV");
    ASSERT_EQ(backups.size(), static_cast<std::size_t>(backups_kept));
    for (int i = 0; i < backups_kept; ++i)
      EXPECT_EQ(folder.read("backup/" + backups[i].file_name), "save " + std::to_string(24 - i));
    EXPECT_EQ(folder.entries("backup").size(), static_cast<std::size_t>(backups_kept));
  }
}

TEST(BackUp, NamesWithoutANumberAreOlderThanEveryNumberedOne) {
  temp_folder folder;
  folder.write("backup/身体07.20301231-235959.CSV", "old, late clock");
  folder.write("backup/身体07.20261215-090000-2.CSV", "old, second in its second");
  folder.write("backup/身体07.20261215-090000.CSV", "old, first in its second");
  folder.write("身体07.CSV", "new");
  back_up(folder.path(), folder / "身体07.CSV", at(1, 8, 0, 0));
  EXPECT_EQ(names_of(list_backups(folder.path(), "身体07.CSV")),
            (std::vector<std::string>{"身体07.20261201-080000.1.CSV", "身体07.20301231-235959.CSV",
                                      "身体07.20261215-090000-2.CSV", "身体07.20261215-090000.CSV"}));
}

TEST(BackUp, NothingToKeepWhenTheDataFileIsMissing) {
  temp_folder folder;
  EXPECT_EQ(back_up(folder.path(), folder / "歯科07.CSV", at(15, 9, 0, 0)), "");
  EXPECT_FALSE(folder.exists("backup"));
  // A folder in the data file's place is no data file either.
  folder.write("歯科07.CSV/x", "");
  EXPECT_EQ(back_up(folder.path(), folder / "歯科07.CSV", at(15, 9, 0, 0)), "");
}

TEST(BackUp, RotatesOnlyTheBackupsOfItsOwnDataFile) {
  temp_folder folder;
  folder.write("backup/歯科07.20200101-000000.1.CSV", "other data file");
  folder.write("backup/身体07.memo.CSV", "not a backup");
  folder.write("backup/身体07.20200101-000000.1.CSV.bak", "not a backup");
  // A file of the same name in class/ has backups of its own.
  folder.write("backup/class/身体07.20200101-000000.1.CSV", "class/身体07.CSV");
  for (int i = 0; i < 25; ++i) {
    folder.write("身体07.CSV", "save " + std::to_string(i));
    back_up(folder.path(), folder / "身体07.CSV", at(15, 10, 0, i));
  }
  EXPECT_EQ(list_backups(folder.path(), "身体07.CSV").size(), static_cast<std::size_t>(backups_kept));
  EXPECT_TRUE(folder.exists("backup/歯科07.20200101-000000.1.CSV"));
  EXPECT_TRUE(folder.exists("backup/身体07.memo.CSV"));
  EXPECT_TRUE(folder.exists("backup/身体07.20200101-000000.1.CSV.bak"));
  EXPECT_TRUE(folder.exists("backup/class/身体07.20200101-000000.1.CSV"));
  EXPECT_EQ(backed_up_files(folder.path()), (std::vector<std::string>{"class/身体07.CSV", "歯科07.CSV", "身体07.CSV"}));
}

// A file's backups lie at its place under backup/, count on their own and
// go back to that place.
TEST(BackUp, AFileOfAFolderKeepsItsPlace) {
  struct place_case {
    const char* data_file;
    const char* backup;
  };
  const place_case cases[] = {
      {"身体07.CSV", "backup/身体07.20261215-090000.1.CSV"},
      {"class/1-1.CSV", "backup/class/1-1.20261215-090000.1.CSV"},
      {"1-1.CSV", "backup/1-1.20261215-090000.1.CSV"},
      {"Class.TXT", "backup/Class.20261215-090000.1.TXT"},
      {"class/入学07.CSV", "backup/class/入学07.20261215-090000.1.CSV"},
      {"class/2026/1-1.CSV", "backup/class/2026/1-1.20261215-090000.1.CSV"},
      {"卒業/令和05年度/class/入学05.CSV", "backup/卒業/令和05年度/class/入学05.20261215-090000.1.CSV"},
  };
  temp_folder folder;
  std::vector<std::string> data_files;
  for (const auto& c : cases) {
    folder.write(c.data_file, odd_bytes + "," + c.data_file);
    EXPECT_EQ(back_up(folder.path(), folder / c.data_file, at(15, 9, 0, 0)), folder / c.backup);
    data_files.push_back(c.data_file);
  }
  std::sort(data_files.begin(), data_files.end());
  EXPECT_EQ(backed_up_files(folder.path()), data_files);

  // The class/2026/ folder has gone since; restoring makes it again.
  std::filesystem::remove_all(folder / "class/2026");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data_file);
    if (folder.exists(c.data_file)) folder.write(c.data_file, "changed");
    const auto backups = list_backups(folder.path(), c.data_file);
    ASSERT_EQ(backups.size(), 1u);
    restore_backup(folder.path(), c.data_file, backups[0], at(15, 10, 0, 0));
    EXPECT_EQ(folder.read(c.data_file), odd_bytes + "," + c.data_file);
  }
  EXPECT_EQ(backed_up_files(folder.path()), data_files);
  EXPECT_EQ(folder.read("backup/class/1-1.20261215-100000.2.CSV"), "changed");
  EXPECT_EQ(folder.read("backup/Class.20261215-100000.2.TXT"), "changed");
}

// Backups from before they kept their folder lie at the top of backup/; a
// class list's and a roster's are listed and restored under their file.
TEST(BackUp, OldFlatBackupsOfClassListsAndRostersGoWithTheirFile) {
  temp_folder folder;
  folder.write("class/1-1.CSV", "now");
  folder.write("backup/1-1.20251215-090000.CSV", "old list");
  folder.write("backup/入学07.20251215-090000.CSV", "old roster");
  folder.write("backup/身体07.20251215-090000.CSV", "old data");
  EXPECT_EQ(backed_up_files(folder.path()),
            (std::vector<std::string>{"class/1-1.CSV", "class/入学07.CSV", "身体07.CSV"}));
  const auto backups = list_backups(folder.path(), "class/1-1.CSV");
  ASSERT_EQ(names_of(backups), (std::vector<std::string>{"1-1.20251215-090000.CSV"}));
  restore_backup(folder.path(), "class/1-1.CSV", backups[0], at(15, 10, 0, 0));
  EXPECT_EQ(folder.read("class/1-1.CSV"), "old list");
  EXPECT_EQ(names_of(list_backups(folder.path(), "class/1-1.CSV")),
            (std::vector<std::string>{"1-1.20261215-100000.1.CSV", "1-1.20251215-090000.CSV"}));
  EXPECT_EQ(list_backups(folder.path(), "class/入学07.CSV").size(), 1u);
}

TEST(RestoreGuards, ARosterOrClassListIsGuardedByItsCohortsDataFiles) {
  temp_folder folder;
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"class/入学08.CSV", {"身体08.CSV", "歯科08.CSV"}},
      {"class/2-1.CSV", {"身体08.CSV", "歯科08.CSV"}},  // in its second year in 2027
      {"class/4-1.CSV", {"身体06.CSV", "歯科06.CSV"}},
      {"身体08.CSV", {"身体08.CSV"}},
      {"追記08.CSV", {"身体08.CSV", "歯科08.CSV"}},  // both screens write it
      {"class/2026/1-1.CSV", {}},                    // a year's kept list: the folder's lock guards it
      {"class/A組.CSV", {}},
      {"class/5-1.CSV", {}},  // no school year of the files' four
  };
  for (const auto& [file, guards] : cases) {
    std::vector<std::string> paths;
    for (const auto& guard : guards) paths.push_back(folder / guard);
    EXPECT_EQ(restore_guards(folder.path(), file, 2027), paths) << file;
  }
}

// The working folder may be given with a final slash or relative to the
// current directory.
TEST(BackUp, FindsTheFilesPlaceHoweverTheWorkingFolderIsWritten) {
  temp_folder folder;
  folder.write("class/1-1.CSV", "list");
  back_up(folder.path() + "/", folder.path() + "//class/1-1.CSV", at(15, 9, 0, 0));
  {
    cohort::testing::current_directory here(folder.path());
    back_up(".", "./class/1-1.CSV", at(15, 9, 0, 0));
  }
  EXPECT_EQ(folder.entries("backup"), std::vector<std::string>{"class"});
  EXPECT_EQ(names_of(list_backups(folder.path(), "class/1-1.CSV")),
            (std::vector<std::string>{"1-1.20261215-090000.2.CSV", "1-1.20261215-090000.1.CSV"}));
}

// A write that fails after its backup was made takes that backup back:
// twenty failures in a row leave the history as it was.
TEST(ReplaceKeepingBackup, AFailedWriteLeavesTheHistoryAsItWas) {
  temp_folder folder;
  for (int i = 0; i < backups_kept; ++i) {
    folder.write("身体07.CSV", "version " + std::to_string(i));
    back_up(folder.path(), folder / "身体07.CSV", at(15, 10, 0, i));
  }
  const auto history = names_of(list_backups(folder.path(), "身体07.CSV"));
  for (int attempt = 0; attempt < 20; ++attempt) {
    EXPECT_THROW(replace_keeping_backup(folder.path(), folder / "身体07.CSV", 10, at(15, 11, 0, attempt),
                                        [&] { throw file_error(folder / "身体07.CSV", reason_text(ENOSPC)); }),
                 file_error);
  }
  EXPECT_EQ(names_of(list_backups(folder.path(), "身体07.CSV")), history);
  EXPECT_EQ(folder.read("身体07.CSV"), "version 19");

  replace_keeping_backup(folder.path(), folder / "身体07.CSV", 3, at(15, 12, 0, 0),
                         [&] { write_file(folder / "身体07.CSV", "new"); });
  const auto after = list_backups(folder.path(), "身体07.CSV");
  ASSERT_EQ(after.size(), static_cast<std::size_t>(backups_kept));
  EXPECT_EQ(folder.read("backup/" + after.front().file_name), "version 19");
  EXPECT_EQ(folder.read("身体07.CSV"), "new");
}

// A save's backup is the file it replaced, whatever is done to the new one
// afterwards (an editor writing in place), and a linked data file's backup
// holds its target's bytes while the link stays a link.
TEST(ReplaceKeepingBackup, TheBackupKeepsTheReplacedBytesApartFromTheNewFile) {
  temp_folder folder;
  std::string data = folder / "身体07.CSV";
#ifndef _WIN32
  folder.write("elsewhere/身体07.CSV", "");
  ASSERT_EQ(symlink((folder / "elsewhere/身体07.CSV").c_str(), data.c_str()), 0);
  data = folder / "elsewhere/身体07.CSV";
#endif
  folder.write("身体07.CSV", odd_bytes);
  replace_keeping_backup(folder.path(), folder / "身体07.CSV", 3, at(15, 12, 0, 0),
                         [&] { write_file(folder / "身体07.CSV", "new"); });
  const auto kept = list_backups(folder.path(), "身体07.CSV");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(folder.read("backup/" + kept.front().file_name), odd_bytes);
  EXPECT_EQ(folder.read("身体07.CSV"), "new");
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "身体07.CSV"));
#endif
  {
    std::ofstream in_place(platform::fs_path(data), std::ios::binary | std::ios::in | std::ios::out);
    in_place << "NEW";
  }
  EXPECT_EQ(folder.read("身体07.CSV"), "NEW");
  EXPECT_EQ(folder.read("backup/" + kept.front().file_name), odd_bytes);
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
  ASSERT_EQ(oldest.file_name, "身体07.20261215-100000.1.CSV");
  restore_backup(folder.path(), "身体07.CSV", oldest, at(15, 11, 0, 0));
  EXPECT_EQ(folder.read("身体07.CSV"), "version 0");
  EXPECT_EQ(folder.read("backup/身体07.20261215-110000.21.CSV"), "current");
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
#ifndef _WIN32  // Windows has no read-only folders.
      {"a read-only backup folder",
       [](const temp_folder& f) {
         f.write("backup/歯科07.20261215-090000.CSV", "x");
         testing::set_read_only(f / "backup", true);
       },
       EACCES},
#endif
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
                    "」を書き換える前のバックアップ（backup/身体07.20261215-090000.1.CSV）を作れないため、"
                    "書き込みを中止しました。ファイルは元のままです。\n理由: " + reason_text(c.reason));
    }
    EXPECT_EQ(folder.read("身体07.CSV"), odd_bytes);
    if (std::filesystem::is_directory(folder / "backup")) {
      testing::set_read_only(folder / "backup", false);
      EXPECT_EQ(folder.entries("backup"), std::vector<std::string>{"歯科07.20261215-090000.CSV"});
    } else {
      EXPECT_EQ(folder.read("backup"), "a file named backup");
    }
  }
}

TEST(BackUp, AFileInThePlaceOfItsBackupFolderStopsWithTheReason) {
  temp_folder folder;
  folder.write("class/1-1.CSV", odd_bytes);
  folder.write("backup/class", "a file named class");
  try {
    back_up(folder.path(), folder / "class/1-1.CSV", at(15, 9, 0, 0));
    ADD_FAILURE() << "the backup was written";
  } catch (const file_error& error) {
    EXPECT_EQ(error.reason(), reason_text(EEXIST));
    EXPECT_NE(std::string(error.what()).find("（backup/class/1-1.20261215-090000.1.CSV）"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(folder.read("class/1-1.CSV"), odd_bytes);
  EXPECT_EQ(folder.read("backup/class"), "a file named class");
}

// A change's record in backup/sets/ lasts as long as a backup from before
// it on any of its files: a restore from one still goes back past it.
TEST(BackupSets, ARecordGoesWithTheLastBackupFromBeforeItsChange) {
  temp_folder folder;
  folder.write("身体07.CSV", "0");
  folder.write("歯科07.CSV", "0");
  int second = 0;
  const auto change = [&](const std::vector<std::string>& files) {
    ++second;
    transaction t(folder.path(), "変更" + std::to_string(second));
    for (const auto& file : files) t.replace(folder / file, std::to_string(second));
    t.commit(at(15, 9, second / 60, second % 60));
  };
  const auto first_change = [&] { return read_backup_sets(folder.path()).front().change; };
  for (int n = 0; n < backups_kept + 5; ++n) change({"身体07.CSV", "歯科07.CSV"});
  ASSERT_EQ(read_backup_sets(folder.path()).size(), static_cast<std::size_t>(backups_kept));
  EXPECT_EQ(first_change(), "変更6");

  // The data file's own saves rotate its older backups out; the dental
  // file still has its backups from before each change, so every record stays.
  for (int n = 0; n < backups_kept; ++n) change({"身体07.CSV"});
  change({"身体07.CSV", "歯科07.CSV"});
  ASSERT_EQ(read_backup_sets(folder.path()).size(), static_cast<std::size_t>(backups_kept));
  EXPECT_EQ(first_change(), "変更7");
  // ... and a restore from the oldest of them is refused for the file
  // whose backup from before that change is gone, not done alone.
  const auto oldest = list_backups(folder.path(), "歯科07.CSV").back();
  const auto plan = plan_restore(folder.path(), "歯科07.CSV", oldest);
  ASSERT_FALSE(plan.problems.empty());
  EXPECT_NE(plan.problems.front().find("身体07.CSV"), std::string::npos) << plan.problems.front();
}

// Going back past two changes whose moves cross (the second moved a file
// into the place the first emptied) would need one file out of the way
// before the other comes back: refused, saying what to do, nothing changed.
TEST(BackupSets, MovesThatCrossAreRefusedNamingTheFile) {
  temp_folder folder;
  folder.write("身体07.CSV", "0");
  folder.write("class/1-1.CSV", "a");
  folder.write("class/1-2.CSV", "b");
  back_up(folder.path(), folder / "身体07.CSV", at(15, 9, 0, 0));  // as a save keeps it
  const std::pair<const char*, const char*> moves[] = {{"class/1-1.CSV", "class/2026/1-1.CSV"},
                                                       {"class/1-2.CSV", "class/1-1.CSV"}};
  int second = 0;
  for (const auto& [from, to] : moves) {
    transaction t(folder.path(), std::string("移動") + from);
    t.move(folder / from, folder / to);
    t.replace(folder / "身体07.CSV", std::to_string(++second));
    t.commit(at(15, 9, 1, second));
  }
  const auto plan = plan_restore(folder.path(), "身体07.CSV", list_backups(folder.path(), "身体07.CSV").back());
  ASSERT_EQ(plan.problems.size(), 1u);
  EXPECT_EQ(plan.problems.front(), "身体07.CSVのこのバックアップに戻すには、class/1-1.CSVを別のファイルと入れ替えることに"
                                   "なるため、一度には戻せません。新しい変更のバックアップから順に戻して下さい！");
  EXPECT_EQ(folder.read("class/1-1.CSV"), "b");

  // As it says: first to before the second change, then to the backup chosen.
  for (const int count : {3, 1}) {
    const auto backups = list_backups(folder.path(), "身体07.CSV");
    const auto chosen = std::find_if(backups.begin(), backups.end(), [&](const auto& b) { return b.sequence == count; });
    ASSERT_NE(chosen, backups.end());
    SCOPED_TRACE(count);
    restore_backup(folder.path(), "身体07.CSV", *chosen, at(15, 10, 0, count));
  }
  EXPECT_EQ(folder.read("身体07.CSV"), "0");
  EXPECT_EQ(folder.read("class/1-1.CSV"), "a");
  EXPECT_EQ(folder.read("class/1-2.CSV"), "b");
  EXPECT_FALSE(folder.exists("class/2026/1-1.CSV"));
}

}  // namespace
}  // namespace cohort
