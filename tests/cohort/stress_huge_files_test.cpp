// Files far larger than any school's: a line of 1 MB in each kind of file,
// and a roster of 5000 students. The cohort selection, the class selection
// and the student look-up stay quick, show a message or behave as for any
// other line, and change no file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::current_directory;
using testing::temp_folder;

// Far more than the work takes, far less than a user would wait out.
constexpr auto quick = std::chrono::seconds(5);

template <class Record>
class HugeFiles : public ::testing::Test {};
using Records = ::testing::Types<t_sokutei, t_sika>;
TYPED_TEST_SUITE(HugeFiles, Records);

template <class Action>
auto timed(Action act) {
  const auto start = std::chrono::steady_clock::now();
  auto result = act();
  EXPECT_LT(std::chrono::steady_clock::now() - start, quick);
  return result;
}

TYPED_TEST(HugeFiles, AOneMegabyteLineInEveryFile) {
  using Record = TypeParam;
  const std::string data_name = std::string(Record::kind.data_file_prefix) + "21.CSV";
  const std::string megabyte(1 << 20, 'x');
  const std::string student = cp932("1001,在学,,,,1-1,山田太郎,やまだたろう,男,2008/05/01");
  // Line 2 of each file is the huge one: in the data file the huge value
  // follows the roster columns, in the roster and the class list it is
  // inside the id.
  const std::string roster = crlf({student, "1002" + megabyte + cp932(",在学,,,,1-1,佐藤花子,,女,2008/06/02")});
  const std::string data = crlf({cp932("1001,在学,,,,1-1,山田太郎,男,2008/05/01"),
                                 cp932("1002,在学,,,,1-1,佐藤花子,女,2008/06/02,") + megabyte});
  const std::string class_list =
      crlf({cp932("1001,山田太郎,やまだたろう,男,2008/05/01,,,,1-1"), "1002" + megabyte + ",,,,,,,,1-1"});
  temp_folder folder;
  current_directory inside(folder.path());
  folder.write("class/入学21.CSV", roster);
  folder.write(data_name, data);
  folder.write("class/1-1.CSV", class_list);

  cohort_session<Record> session;
  EXPECT_TRUE(timed([&] { return session.select_cohort(cp932("平成21年度"), "2026/04/10"); }).empty());
  ASSERT_TRUE(session.is_loaded());
  // (EXPECT_TRUE: a failure must not print a megabyte.)
  EXPECT_TRUE(session.data_lines()[1].ends_with(megabyte));
  // No comma follows the huge value: it is the rest that the last field of
  // school year 4 takes, as for any short line.
  EXPECT_TRUE(session.table().record(2, 4).field[Record::field_count - 1] == megabyte);
  EXPECT_TRUE(session.table().record(2, 1).field[0].empty());

  const auto students = timed([&] { return session.select_class("1-1"); }).students;
  ASSERT_TRUE(students.has_value());
  ASSERT_EQ(students->size(), 2u);
  EXPECT_TRUE(timed([&] { return session.show_student((*students)[0]); }).found);
  // The class-list cut keeps 80 bytes: the huge id names nobody.
  const auto view = timed([&] { return session.show_student((*students)[1]); });
  EXPECT_FALSE(view.found);
  EXPECT_EQ(view.shown, messages{text::student_not_found});

  EXPECT_TRUE(folder.read("class/入学21.CSV") == roster);
  EXPECT_TRUE(folder.read(data_name) == data);
  EXPECT_TRUE(folder.read("class/1-1.CSV") == class_list);
}

TYPED_TEST(HugeFiles, ARosterOfFiveThousandStudents) {
  using Record = TypeParam;
  const std::string data_name = std::string(Record::kind.data_file_prefix) + "21.CSV";
  std::vector<std::string> roster, class_list;
  for (int i = 1; i <= 5000; ++i) {
    const std::string id = std::to_string(100000 + i);
    roster.push_back(id + cp932(",在学,,,,1-1,生徒,せいと,男,2008/05/01"));
    class_list.push_back(id + cp932(",生徒,せいと,男,2008/05/01,,,,1-1"));
  }
  temp_folder folder;
  current_directory inside(folder.path());
  folder.write("class/入学21.CSV", crlf(roster));
  folder.write("class/1-1.CSV", crlf(class_list));

  cohort_session<Record> session;
  // No data file yet: the roster is cut to 550 and said so.
  const auto first = timed([&] { return session.select_cohort(cp932("平成21年度"), "2026/04/10"); });
  EXPECT_EQ(first, (messages{text::roster_too_long(5000), Record::kind.missing_data_message}));
  EXPECT_EQ(session.roster_count(), max_students);

  EXPECT_EQ(timed([&] { return session.create_data_file(); }), messages{Record::kind.new_file_done});
  const auto written = split_lines(folder.read(data_name));
  ASSERT_EQ(written.size(), static_cast<std::size_t>(max_students));
  EXPECT_TRUE(written.back().starts_with("100550,"));

  timed([&] { return session.select_cohort(cp932("平成21年度"), "2026/04/10"); });
  ASSERT_TRUE(session.is_loaded());
  const auto students = timed([&] { return session.select_class("1-1"); }).students;
  ASSERT_TRUE(students.has_value());
  EXPECT_EQ(students->size(), 5000u);
  EXPECT_TRUE(timed([&] { return session.show_student((*students)[549]); }).found);
  EXPECT_EQ(session.student_index(), max_students);
  // Beyond the 550th the roster's students have no row.
  EXPECT_EQ(timed([&] { return session.show_student((*students)[550]); }).shown, messages{text::student_not_found});
  EXPECT_EQ(timed([&] { return session.show_student((*students)[4999]); }).shown, messages{text::student_not_found});
}

}  // namespace
}  // namespace cohort
