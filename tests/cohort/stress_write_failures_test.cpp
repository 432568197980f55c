// Writes that fail for real, for the save and the new file of both screens:
// a read-only file, a read-only folder, a folder in the file's place, and the
// file-size limit reached in the middle of the write. Each time the error
// names the file, the old file keeps every byte, no temporary file is left,
// and once the cause is gone the same action succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cohort/session/session.h"
#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::current_directory;
using testing::temp_files;
using testing::temp_folder;

enum class cause { read_only_file, read_only_folder, folder_in_the_way, size_limit };
#ifdef _WIN32
// Windows has no read-only folders, nor fork() and a file-size limit.
constexpr cause causes[] = {cause::read_only_file, cause::folder_in_the_way};
#else
constexpr cause causes[] = {cause::read_only_file, cause::read_only_folder, cause::folder_in_the_way, cause::size_limit};
#endif
enum class action { save, new_file };

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

const char* name_of(cause c) {
  switch (c) {
    case cause::read_only_file: return "read-only file";
    case cause::read_only_folder: return "read-only folder";
    case cause::folder_in_the_way: return "folder in the file's place";
    case cause::size_limit: return "file-size limit";
  }
  return "";
}

template <class Record>
class WriteFailure : public ::testing::Test {};
using Records = ::testing::Types<t_sokutei, t_sika>;
TYPED_TEST_SUITE(WriteFailure, Records);

TYPED_TEST(WriteFailure, NothingIsLostAndTheNextActionThatCanSucceedDoes) {
  using Record = TypeParam;
  const std::string data_name = std::string(Record::kind.data_file_prefix) + "21.CSV";
  const std::string caption = cp932("平成21年度");
  const std::vector<std::string> roster = {cp932("1001,在学,,,,1-1,山田太郎,やまだたろう,男,2008/05/01"),
                                           cp932("1002,在学,,,,1-1,佐藤花子,さとうはなこ,女,2008/06/02")};
  // More lines than the roster (kept as they are), and well over the size
  // limit below, so that limit strikes in the middle of the write.
  std::vector<std::string> data_lines;
  for (int i = 0; i < 40; ++i) data_lines.push_back(std::to_string(1001 + i) + cp932(",在学,,,,1-1,") + std::string(300, 'x'));
  // LF ends: any successful rewrite would change these bytes.
  std::string old_bytes;
  for (const auto& line : data_lines) old_bytes += line + "\n";

  for (const cause failing : causes) {
    for (const action act : {action::save, action::new_file}) {
      SCOPED_TRACE(std::string(name_of(failing)) + (act == action::save ? ", save" : ", new file"));
      temp_folder folder;
      current_directory inside(folder.path());
      folder.write("class/" + std::string("入学21.CSV"), crlf(roster));
      folder.write(data_name, old_bytes);
      cohort_session<Record> session;
      ASSERT_TRUE(session.select_cohort(caption, "2026/04/10").empty());
      ASSERT_TRUE(session.is_loaded());

      // A full history, which no failed action may shorten.
      for (int i = 0; i < backups_kept; ++i)
        folder.write("backup/" + std::string(Record::kind.data_file_prefix) + "21.20261201-0900" + (i < 10 ? "0" : "") +
                         std::to_string(i) + ".CSV",
                     "history " + std::to_string(i));
      const auto history = sorted(folder.entries("backup"));
      const std::string target = folder / data_name;
      std::string watched = data_name;  // where the old bytes must still be
      auto run = [&] { return act == action::save ? session.save_data_file(caption) : session.create_data_file(); };

      switch (failing) {
        case cause::read_only_file: testing::set_read_only(target, true); break;
        case cause::read_only_folder: testing::set_read_only(folder.path(), true); break;
        case cause::folder_in_the_way:
          std::filesystem::remove(platform::fs_path(target));
          folder.write(data_name + "/inside.CSV", old_bytes);
          watched = data_name + "/inside.CSV";
          break;
        case cause::size_limit: break;
      }

      if (failing == cause::size_limit) {
#ifndef _WIN32
        EXPECT_EQ(testing::exit_of_write_past_size_limit([&] { run(); }, target), 0)
            << "10: no limit, 11: written anyway, 12: wrong reason or file, 13: other error";
#endif
      } else {
        for (int attempt = 0; attempt < 20; ++attempt) {
          try {
            run();
            ADD_FAILURE() << "the write went through";
          } catch (const file_error& error) {
            EXPECT_EQ(error.path(), target);
            EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
          }
        }
      }
      EXPECT_EQ(sorted(folder.entries("backup")), history);

      // Nothing lost, nothing left over.
      if (failing == cause::read_only_folder) testing::set_read_only(folder.path(), false);
      EXPECT_EQ(folder.read(watched), old_bytes);
      EXPECT_TRUE(temp_files(folder).empty());
      if (failing == cause::folder_in_the_way) {
        EXPECT_TRUE(std::filesystem::is_directory(platform::fs_path(target)));
      }

      // The cause removed, the same action succeeds.
      if (failing == cause::read_only_file) testing::set_read_only(target, false);
      if (failing == cause::folder_in_the_way) std::filesystem::remove_all(platform::fs_path(target));
      if (act == action::save) {
        const messages done = run();
        EXPECT_EQ(done, messages{Record::kind.save_done});
        EXPECT_EQ(folder.read(data_name), crlf(data_lines));
      } else {
        const messages done = run();
        EXPECT_EQ(done, messages{Record::kind.new_file_done});
        EXPECT_EQ(split_lines(folder.read(data_name)).size(), static_cast<std::size_t>(max_students));
      }
      EXPECT_TRUE(temp_files(folder).empty());
    }
  }
}

}  // namespace
}  // namespace cohort
