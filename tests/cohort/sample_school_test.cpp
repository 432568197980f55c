// The shipped demo folder must open in the program as it stands: every class
// of Class.TXT lists students whom the cohorts' files know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/screen.h"
#include "temp_folder.h"

namespace cohort {
namespace {

const std::string sample_school = NORVANE_FIXTURES "/../../examples/sample-school";

template <class Record>
class SampleSchool : public ::testing::Test {};
using Records = ::testing::Types<t_sokutei, t_sika>;
TYPED_TEST_SUITE(SampleSchool, Records);

TYPED_TEST(SampleSchool, EveryStudentOfEveryClassIsFoundInItsCohort) {
  testing::current_directory inside(sample_school);
  const auto classes = read_lines(current_folder() + "/Class.TXT");
  ASSERT_FALSE(classes.empty());
  std::set<std::string> ids;
  std::map<std::string, int> checked;  // students with a check date, per cohort
  for (const auto& class_name : classes) {
    SCOPED_TRACE(from_cp932_lossy(class_name));
    auto state = make_screen_state<TypeParam>();
    screen_lists lists;
    const auto chosen = select_class(*state, class_name);
    ASSERT_TRUE(chosen.students);
    ASSERT_FALSE(chosen.students->empty());
    for (const auto& line : *chosen.students) {
      EXPECT_LE(line.size(), class_list_cut_length);
      EXPECT_TRUE(from_cp932(line));
      const auto personal = cut_class_list_line(line);
      EXPECT_TRUE(ids.insert(personal.student_id).second) << personal.student_id << " twice";
      // The class of this school year is the class chosen.
      const std::string* this_year[] = {&personal.class_y1, &personal.class_y2, &personal.class_y3, &personal.class_y4};
      EXPECT_EQ(*this_year[state->class_grade - 1], class_name);
      for (int year = 1; year <= 4; ++year) EXPECT_EQ(this_year[year - 1]->empty(), year > state->class_grade);
    }

    // Each cohort is keyed by the two digits of its caption; its students
    // carry ids that begin with them.
    const std::string nendo = chosen.students->front().substr(0, 2);
    const auto shown = select_cohort(*state, lists, cp932("平成" + nendo + "年度"), "2026/04/20");
    if (nendo == "24") {  // the youngest cohort's files are still to be made
      EXPECT_EQ(shown, messages{TypeParam::kind.missing_data_message});
      continue;
    }
    ASSERT_TRUE(shown.empty());
    EXPECT_EQ(lists.data_lines.size(), static_cast<std::size_t>(max_students));
    ASSERT_TRUE(select_class(*state, class_name).students);
    for (const auto& line : *chosen.students) {
      const auto view = show_student(*state, line);
      EXPECT_TRUE(view.found) << line;
      if (view.record.field[0] != "2026/04/20") ++checked[nendo];
    }
  }
  // The demo shows filled-in records, not only a new file's defaults.
  for (const char* nendo : {"21", "22", "23"}) EXPECT_GT(checked[nendo], 0) << nendo;
}

TEST(SampleSchool, FilesAreShiftJisLinesEndedByCrLf) {
  std::vector<std::string> files = {"Class.TXT"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample_school))
    if (entry.is_regular_file() && entry.path().extension() == ".CSV")
      files.push_back(std::filesystem::relative(entry.path(), sample_school).string());
  ASSERT_GT(files.size(), 10u);
  for (const auto& name : files) {
    std::ifstream in(sample_school + "/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(bytes.ends_with("\r\n")) << name;
    EXPECT_TRUE(from_cp932(bytes)) << name;
    std::size_t lone_ends = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if ((bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
        ++lone_ends;
    EXPECT_EQ(lone_ends, 0u) << name;
  }
}

}  // namespace
}  // namespace cohort
