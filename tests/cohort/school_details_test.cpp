#include "cohort/school/school_details.h"

#include <gtest/gtest.h>

#include "cohort/store/files.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_folder;

school_details named(std::string school_name) {
  school_details details;
  details.school_name = std::move(school_name);
  return details;
}

TEST(SchoolDetails, MissingFileGivesEmptyDetails) {
  temp_folder folder;
  EXPECT_EQ(read_school_details(folder.path()), school_details{});
  EXPECT_TRUE(folder.entries().empty());
}

TEST(SchoolDetails, WrittenDetailsReadBackWholeAndLineBreaksBecomeSpaces) {
  temp_folder folder;
  const school_details written{"市立ノルヴァン中学校", "校長　山田 太郎", "佐藤 花子", "鈴木 一郎=歯科",
                               "保健室\r\n養護教諭 田中", {}, {}};
  write_school_details(folder.path(), written);
  school_details expected = written;
  expected.sign_off = "保健室  養護教諭 田中";
  EXPECT_EQ(read_school_details(folder.path()), expected);
  EXPECT_TRUE(testing::temp_files(folder).empty());
  // UTF-8 text, one key a line, so the file stays readable to a person.
  EXPECT_NE(folder.read(school_details_file).find("school_name=市立ノルヴァン中学校\r\n"), std::string::npos);
}

TEST(SchoolDetails, ReadsHandEditedFilesLeniently) {
  temp_folder folder;
  // A byte-order mark, LF line ends, unknown keys, a line without '=' and a
  // key given twice (the last one holds).
  folder.write(school_details_file,
               "\xEF\xBB\xBFschool_name=第一中学校\nprincipal=甲\ncomment\nfax=000\nprincipal=乙\nschool_doctor=\n");
  const school_details read = read_school_details(folder.path());
  EXPECT_EQ(read.school_name, "第一中学校");
  EXPECT_EQ(read.principal, "乙");
  EXPECT_EQ(read.school_doctor, "");
  EXPECT_EQ(read.school_dentist, "");
}

// A hand-made file with a huge value keeps printing quick: the value is cut
// at the limit, on a character's boundary, and the cut is told.
TEST(SchoolDetails, AHugeValueIsCutAtTheLimitWithAMessage) {
  temp_folder folder;
  std::string huge;
  for (int i = 0; i < 1'000'000; ++i) huge += "ノ";  // three bytes each
  folder.write("norvane-school.ini", "school_name=" + huge + "\nprincipal=" + std::string(200, 'p') + "\n");
  const school_details read = read_school_details(folder.path());
  EXPECT_EQ(read.school_name.size(), 3 * school_detail_limit);
  EXPECT_TRUE(read.school_name.ends_with("ノ"));
  EXPECT_EQ(read.principal, std::string(200, 'p'));
  ASSERT_EQ(read.cut.size(), 1u);
  EXPECT_NE(read.cut[0].find("学校名"), std::string::npos) << read.cut[0];

  // Written values are cut the same way.
  write_school_details(folder.path(), named(std::string(5000, 'x')));
  EXPECT_EQ(read_school_details(folder.path()).school_name, std::string(school_detail_limit, 'x'));
}

// What this program does not edit comes back as it was: a file of an
// earlier version is written again byte for byte, other keys in their order.
TEST(SchoolDetails, SavingWhatWasReadGivesTheSameBytes) {
  for (const std::string& bytes :
       {std::string("school_name=第一中学校\r\nprincipal=甲\r\nschool_doctor=\r\nschool_dentist=乙\r\nsign_off=保健室\r\n"),
        std::string("school_name=第一中学校\r\nprincipal=\r\nschool_doctor=\r\nschool_dentist=\r\nsign_off=\r\n"
                    "school_kind=中学校\r\nplan.ecg=1000\r\nfax=000\r\n")}) {
    temp_folder folder;
    folder.write(school_details_file, bytes);
    write_school_details(folder.path(), read_school_details(folder.path()));
    EXPECT_EQ(folder.read(school_details_file), bytes);
  }
}

TEST(SchoolDetails, FolderInPlaceOfTheFileIsAnErrorForReadingAndWriting) {
  temp_folder folder;
  std::filesystem::create_directory(platform::fs_path(folder / school_details_file));
  EXPECT_THROW(read_school_details(folder.path()), file_error);
  EXPECT_THROW(write_school_details(folder.path(), named("学校")), file_error);
  EXPECT_TRUE(testing::temp_files(folder).empty());
}

TEST(SchoolDetails, FailedWriteKeepsTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a read-only folder, which Windows does not have";
#else
  temp_folder folder;
  write_school_details(folder.path(), named("旧校名"));
  // A read-only folder, honoured whoever runs the program.
  testing::set_read_only(folder.path(), true);
  EXPECT_THROW(write_school_details(folder.path(), named("新校名")), file_error);
  testing::set_read_only(folder.path(), false);
  EXPECT_EQ(read_school_details(folder.path()).school_name, "旧校名");
  EXPECT_TRUE(testing::temp_files(folder).empty());
#endif
}

}  // namespace
}  // namespace cohort
