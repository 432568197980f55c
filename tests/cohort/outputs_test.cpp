#include "cohort/store/outputs.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "cohort/store/files.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_files;
using testing::temp_folder;

#ifndef _WIN32
// A working folder with every kind of the school's files, and things that
// are not files at all.
void make_school(const temp_folder& folder) {
  for (const char* name :
       {"身体07.CSV", "歯科07.CSV", "追記07.CSV", "Class.TXT", "class/入学07.CSV", "class/1-1.CSV", "class/2026/1-1.CSV",
        "norvane-school.ini", "身体07.CSV.lock", "backup/身体07.20261201-080000.1.CSV", "notes.txt", "old.pdf",
        "OLD.XLSX", "real.json", "elsewhere/backup/report.pdf"})
    folder.write(name, std::string("school's ") + name);
  std::filesystem::create_directory(folder / "folder.pdf");
  mkfifo((folder / "fifo.json").c_str(), 0644);
  std::filesystem::create_symlink(folder / "身体07.CSV", folder / "link.pdf");
  std::filesystem::create_symlink(folder / "real.json", folder / "link.json");
  std::filesystem::create_symlink(folder / "nowhere.json", folder / "dangling.json");
  std::filesystem::create_directory_symlink(folder.path(), folder / "alias");
}
#endif

TEST(OutputRefusal, NeverTheSchoolsFilesNorAnythingButAPlainFileOfItsOwnKinds) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO and symbolic links, which Windows lacks or keeps for administrators";
#else
  temp_folder folder;
  make_school(folder);
  const char* refused[] = {"身体07.CSV",
                           "歯科07.csv",
                           "身体07.csv",
                           "追記07.CSV",  // the record beside: the doctor's columns and the follow-up
                           "追記08.csv",
                           "class/入学07.CSV",
                           "CLASS/入学07.csv",
                           "class/1-1.CSV",
                           "class/new.csv",  // a class list yet to be made
                           "class/2026/1-1.CSV",
                           "class/2026/1-9.csv",
                           "CLASS/2026/x.json",  // a year's kept lists and their folder
                           "Class.TXT",
                           "class.txt",
                           "CLASS.TXT",
                           "norvane-school.ini",
                           "NORVANE-SCHOOL.INI",
                           "身体07.CSV.lock",
                           "歯科07.CSV.LOCK",
                           "backup/身体07.20261201-080000.1.CSV",
                           "backup/new.pdf",
                           "BACKUP/x.json",
                           "身体09.20300101-000000.1.CSV",  // a backup's name anywhere
                           "link.pdf",
                           "alias/Class.TXT",
                           "alias/身体07.CSV",
                           "elsewhere/../身体07.CSV",
                           "folder.pdf",
                           "fifo.json",
                           "dangling.json",
                           "notes.txt",
                           ""};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    const std::string path = *name ? folder / name : "";
    ASSERT_TRUE(output_refusal(path).has_value());
    EXPECT_NE(output_refusal(path)->find(path), std::string::npos) << *output_refusal(path);
    EXPECT_THROW(write_output(path, "export"), file_error);
  }
  EXPECT_EQ(folder.read("身体07.CSV"), "school's 身体07.CSV");
  EXPECT_EQ(folder.read("追記07.CSV"), "school's 追記07.CSV");
  EXPECT_EQ(folder.read("Class.TXT"), "school's Class.TXT");
  EXPECT_EQ(folder.read("notes.txt"), "school's notes.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.pdf"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.json"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.json"));
  EXPECT_FALSE(folder.exists("backup/new.pdf"));
  EXPECT_TRUE(output_refusal("/dev/null").has_value());

  // New files, and the program's own outputs, written through a link too.
  for (const char* name : {"new.json", "new.xlsx", "old.pdf", "OLD.XLSX", "link.json", "elsewhere/backup/report.pdf",
                           "elsewhere/身体07.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(output_refusal(folder / name), std::nullopt);
    write_output(folder / name, "export");
  }
  EXPECT_EQ(folder.read("real.json"), "export");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.json"));
  EXPECT_TRUE(temp_files(folder).empty());
#endif
}

}  // namespace
}  // namespace cohort
