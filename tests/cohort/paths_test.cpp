/*
 * Checks platform::same_file against real folders in a temporary directory. Every spelling is
 * compared with the school's folder in both argument orders, so an answer that depends on the
 * order fails.
 */
#include "cohort/platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace cohort {
namespace {

using testing::temp_folder;

// norvane-report counts a folder named twice once: every spelling of one
// folder must be found the same, and two folders never.
TEST(SameFile, EverySpellingOfOneFolderIsTheSame) {
  temp_folder top;
  // Writing a file inside makes the folder exist, which the comparison needs: a path to nothing
  // matches nothing.
  top.write("見本の学校/Class.TXT", "");
  top.write("other/Class.TXT", "");
  const std::string school = top / "見本の学校";
  struct spelling {
    std::string path;
    bool same;
  };
  const spelling spellings[] = {
      {school, true},
      {school + "/", true},
      {school + "//", true},
      {top / "other/../見本の学校", true},
      {top / "./見本の学校/.", true},
#ifdef _WIN32
      {school + "\\", true},
      {top / "見本の学校/..\\見本の学校", true},
#endif
      {top / "other", false},
      {top / "other/", false},
      {top / "見本の学校/Class.TXT", false},
      {top / "not there", false},
  };
  for (const auto& [path, same] : spellings) {
    EXPECT_EQ(platform::same_file(school, path), same) << path;
    EXPECT_EQ(platform::same_file(path, school), same) << path;
  }
  EXPECT_TRUE(platform::same_file(top / "見本の学校/Class.TXT", top / "見本の学校//Class.TXT"));
  // Even two equal strings are not the same file when nothing stands at the path, so callers can't
  // use this as a string comparison.
  EXPECT_FALSE(platform::same_file(top / "not there", top / "not there"));
#ifdef _WIN32
  EXPECT_TRUE(platform::same_file(top / "other", top / "OTHER/"));
#endif
}

}  // namespace
}  // namespace cohort
