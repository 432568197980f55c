#include "cohort/store/files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cohort/platform/process.h"
#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::set_read_only;
using testing::temp_files;
using testing::temp_folder;

TEST(ResolvePath, FallsBackToANameThatDiffersOnlyInCase) {
  temp_folder folder;
  folder.write("class.txt", "1-1\r\n");
  folder.write("CLASS/入学21.csv", "x\r\n");
  folder.write("both/Class.TXT", "exact");
  folder.write("both/class.txt", "other");

  struct resolve_case {
    const char* asked;
    const char* found;
  };
  const resolve_case cases[] = {
      {"Class.TXT", "class.txt"},
      {"class/入学21.CSV", "CLASS/入学21.csv"},
      {"both/Class.TXT", "both/Class.TXT"},  // an exact name wins
      {"both/CLASS.TXT", nullptr},           // two candidates: either will do
      {"class/入学22.CSV", "CLASS/入学22.CSV"},  // missing file: the folder is still found
      {"missing/x.CSV", "missing/x.CSV"},
  };
  for (const auto& c : cases) {
    const std::string path = resolve_path(folder.path(), c.asked);
    if (c.found)
      EXPECT_EQ(path, folder / c.found) << c.asked;
    else
      EXPECT_TRUE(path == folder / "both/Class.TXT" || path == folder / "both/class.txt") << path;
  }
  // Every part of the path is matched on its own.
  EXPECT_TRUE(file_readable(resolve_path(folder.path(), "Class/入学21.Csv")));
}

TEST(FileReadable, OnlyARegularFileThatOpens) {
  temp_folder folder;
  folder.write("data.CSV", "");
  folder.write("class/1-1.CSV", "x");
  EXPECT_TRUE(file_readable(folder / "data.CSV"));
  EXPECT_FALSE(file_readable(folder / "missing.CSV"));
  EXPECT_FALSE(file_readable(folder / "class"));
  EXPECT_FALSE(file_readable(""));
}

TEST(ReadLines, ReadsTheWholeFileIntoLines) {
  temp_folder folder;
  folder.write("lines.CSV", std::string("A\r\nB\rC\n\r\nD\0E\r\n", 14));
  EXPECT_EQ(read_lines(folder / "lines.CSV"), (std::vector<std::string>{"A", "B", "C", "", "D"}));

  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";  // more than one read
  folder.write("big.CSV", big);
  const auto lines = read_lines(folder / "big.CSV");
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines.back(), "line 19999");
}

TEST(ReadLines, AMissingFileOrAFolderIsAFileErrorNamingThePath) {
  temp_folder folder;
  folder.write("class/1-1.CSV", "");
  for (const std::string& path : {folder / "missing.CSV", folder / "class"}) {
    try {
      read_lines(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const file_error& error) {
      EXPECT_EQ(error.path(), path);
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
      EXPECT_NE(std::string(error.what()).find(error.reason()), std::string::npos);
    }
  }
}

TEST(WriteLines, EveryLineEndsWithCrLfAndTheFileIsReplacedWhole) {
  temp_folder folder;
  folder.write("data.CSV", std::string(5000, 'x'));
  const auto permissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                           std::filesystem::perms::group_read;
  std::filesystem::permissions(platform::fs_path(folder / "data.CSV"), permissions);
  const std::vector<std::string> lines = {cp932("平成21年度"), "", "a,b,,c"};
  write_lines(folder / "data.CSV", lines);
  EXPECT_EQ(folder.read("data.CSV"), cp932("平成21年度") + "\r\n\r\na,b,,c\r\n");
#ifndef _WIN32  // Windows files have no permission bits to keep.
  EXPECT_EQ(std::filesystem::status(platform::fs_path(folder / "data.CSV")).permissions(), permissions);
#endif
  EXPECT_TRUE(temp_files(folder).empty());

  write_lines(folder / "new.CSV", {});
  EXPECT_EQ(folder.read("new.CSV"), "");
}

// Killed writes leave their temporary files behind; the next write in the
// same folder removes those, and nothing that is not one of them.
TEST(WriteFile, RemovesTheTemporaryFilesOfKilledWritesOnly) {
  temp_folder folder;
  const std::vector<std::string> leftovers = {".norvane-a1B2c3", ".norvane-ZZZZZZ"};
  const std::vector<std::string> kept = {".norvane-abc", ".norvane-abcdefg", "norvane-abcdef", ".norvane-ab.def",
                                         "身体07.CSV", ".norvane-NEWER1"};
  for (const auto& name : leftovers) folder.write(name, "killed");
  for (const auto& name : kept) folder.write(name, "keep");
  folder.write("sub/.norvane-SUB123", "another folder");
  constexpr std::int64_t long_ago = 1'000'000'000'000'000'000;
  for (const auto& name : leftovers) testing::set_modified_ns(folder / name, long_ago);
  for (const auto& name : kept) testing::set_modified_ns(folder / name, long_ago);
  testing::set_modified_ns(folder / "sub/.norvane-SUB123", long_ago);
  // One written after this process started: a write going on right now.
  testing::set_modified_ns(folder / ".norvane-NEWER1", std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                           std::chrono::system_clock::now().time_since_epoch())
                                                           .count());
  folder.write(".norvane-dir000/x", "a folder of that name");
  testing::set_modified_ns(folder / ".norvane-dir000", long_ago);

  write_file(folder / "out.json", "{}");
  for (const auto& name : leftovers) EXPECT_FALSE(folder.exists(name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(folder.exists(name)) << name;
  EXPECT_TRUE(folder.exists("sub/.norvane-SUB123"));
  EXPECT_TRUE(folder.exists(".norvane-dir000/x"));
}

// A data file kept elsewhere behind a symbolic link: the write changes the
// file the link leads to, and the link stays.
TEST(WriteFile, WritesThroughASymbolicLinkToItsTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a symbolic link, which Windows keeps for administrators";
#else
  temp_folder folder;
  folder.write("elsewhere/身体07.CSV", "old");
  ASSERT_EQ(symlink((folder / "elsewhere/身体07.CSV").c_str(), (folder / "身体07.CSV").c_str()), 0);
  write_lines(folder / "身体07.CSV", {"new"});
  struct stat info;
  ASSERT_EQ(lstat((folder / "身体07.CSV").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(folder.read("elsewhere/身体07.CSV"), "new\r\n");
  EXPECT_TRUE(temp_files(folder).empty());
  EXPECT_TRUE(temp_files(folder, "elsewhere").empty());
#endif
}

TEST(FileStamp, Fnv1aOfKnownTexts) {
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
  for (const auto& [text, hash] : cases) EXPECT_EQ(fnv1a_64(text), hash) << text;
}

TEST(FileStamp, WrittenReadAndCurrentStampsAgreeUntilTheFileChanges) {
  temp_folder folder;
  const std::string path = folder / "data.CSV";
  const file_stamp written = write_lines(path, {"a,b", cp932("値")});
  const std::string bytes = folder.read("data.CSV");
  EXPECT_EQ(written.size, bytes.size());
  EXPECT_EQ(written.hash, content_hash(bytes));
  EXPECT_EQ(current_stamp(path), written);
  const stamped_lines read = read_stamped_lines(path);
  EXPECT_EQ(read.stamp, written);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"a,b", cp932("値")}));

  // The same size with other bytes, under the same modification time.
  folder.write("data.CSV", "a,c\r\n" + cp932("値") + "\r\n");
  testing::set_modified_ns(path, written.modified_ns);
  auto now = current_stamp(path);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->size, written.size);
  EXPECT_EQ(now->modified_ns, written.modified_ns);
  EXPECT_NE(now->hash, written.hash);

  // The same bytes touched later.
  write_lines(path, {"a,b", cp932("値")});
  testing::set_modified_ns(path, written.modified_ns + 60'000'000'000);
  now = current_stamp(path);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->hash, written.hash);
  EXPECT_NE(*now, written);

  EXPECT_EQ(current_stamp(folder / "missing.CSV"), std::nullopt);
  EXPECT_EQ(current_stamp(folder.path()), std::nullopt);
}

// Each case makes the write fail for real and then checks that nothing was
// lost: the old file byte for byte, and no temporary file left over.
TEST(WriteLines, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old_content = "old,line\r\n" + cp932("身体") + "\r\n";
  const std::vector<std::string> new_lines(100, std::string(100, 'n'));

  {  // a read-only file, honoured also for root
    temp_folder folder;
    folder.write("data.CSV", old_content);
    set_read_only(folder / "data.CSV", true);
    try {
      write_lines(folder / "data.CSV", new_lines);
      ADD_FAILURE() << "a read-only file was written";
    } catch (const file_error& error) {
      EXPECT_EQ(error.path(), folder / "data.CSV");
      EXPECT_EQ(error.reason(), reason_text(EACCES));
    }
    EXPECT_EQ(folder.read("data.CSV"), old_content);
    EXPECT_TRUE(temp_files(folder).empty());
  }
#ifndef _WIN32  // Windows has no read-only folders.
  {  // a read-only folder
    temp_folder folder;
    folder.write("school/data.CSV", old_content);
    set_read_only(folder / "school", true);
    EXPECT_THROW(write_lines(folder / "school/data.CSV", new_lines), file_error);
    set_read_only(folder / "school", false);
    EXPECT_EQ(folder.read("school/data.CSV"), old_content);
    EXPECT_TRUE(temp_files(folder, "school").empty());
  }
#endif
  {  // the target is a folder
    temp_folder folder;
    folder.write("data.CSV/inside.CSV", old_content);
    try {
      write_lines(folder / "data.CSV", new_lines);
      ADD_FAILURE() << "a folder was replaced";
    } catch (const file_error& error) {
      EXPECT_EQ(error.reason(), reason_text(EISDIR));
    }
    EXPECT_EQ(folder.read("data.CSV/inside.CSV"), old_content);
    EXPECT_TRUE(temp_files(folder).empty());
  }
  {  // the folder does not exist
    temp_folder folder;
    EXPECT_THROW(write_lines(folder / "missing/data.CSV", new_lines), file_error);
    EXPECT_FALSE(folder.exists("missing"));
  }
}

TEST(WriteLines, AWriteCutShortByTheFileSizeLimitLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fork() and a file-size limit (setrlimit), which Windows lacks";
#else
  temp_folder folder;
  const std::string old_content = "old,line\r\n";
  folder.write("data.CSV", old_content);
  const std::vector<std::string> new_lines(100, std::string(100, 'n'));  // about 10 KB

  const std::string target = folder / "data.CSV";
  EXPECT_EQ(testing::exit_of_write_past_size_limit([&] { write_lines(target, new_lines); }, target), 0)
      << "10: no limit, 11: the write succeeded, 12: another reason or file, 13: another error";
  EXPECT_EQ(folder.read("data.CSV"), old_content);
  EXPECT_TRUE(temp_files(folder).empty());
#endif
}

// Only the temporaries of a writer that is gone are cleaned away: this
// process's while it writes stay, as do another computer's; an ended
// process's go, and so do this process's once its write is over.
TEST(LeftoverTemporaries, OnlyAGoneWritersAreRemoved) {
  temp_folder folder;
  const std::string host = platform::host_name();
  const std::string mine = ".norvane-" + host + "~" + std::to_string(platform::process_id()) + "-abc123";
  const std::string ended = ".norvane-" + host + "~2147483646-abc123";
  const std::string elsewhere = ".norvane-" + host + "x~" + std::to_string(platform::process_id()) + "-abc123";
  const std::string not_one = ".norvane-" + host + "~2147483646-ab";
  for (const auto& name : {mine, ended, elsewhere, not_one, std::string("身体07.CSV")}) folder.write(name, "x");
  {
    write_in_progress writing;
    remove_leftover_temporaries(folder.path());
    EXPECT_TRUE(folder.exists(mine));
    EXPECT_FALSE(folder.exists(ended));
  }
  remove_leftover_temporaries(folder.path());
  EXPECT_FALSE(folder.exists(mine));
  for (const auto& name : {elsewhere, not_one, std::string("身体07.CSV")}) EXPECT_TRUE(folder.exists(name)) << name;
}

}  // namespace
}  // namespace cohort
