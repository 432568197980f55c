#include "cohort/session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "cohort/session/class_round.h"
#include "cohort/text/codec.h"
#include "cohort/school/school_details.h"
#include "cohort/store/files.h"
#include "cohort/text/messages.h"
#include "cohort/store/transaction.h"
#include "record_layout.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::current_directory;
using testing::layout;
using testing::temp_folder;

// Per record: two fields to put bad text into, with the label the message
// must name.
template <class Record>
struct sample;
template <>
struct sample<t_sokutei> {
  static constexpr int free_text = field_no<t_sokutei>("other_disease"), picker = field_no<t_sokutei>("weight");
  static constexpr const char* free_text_label = "その他の疾病";
  static constexpr const char* picker_label = "体　重";
  // A finding of the record beside, and the date it takes.
  static constexpr int finding = beside_no<general_beside>("doctor_findings"), finding_date = beside_no<general_beside>("doctor_date");
};
template <>
struct sample<t_sika> {
  static constexpr int free_text = field_no<t_sika>("other_findings"), picker = field_no<t_sika>("dentition_occlusion");
  static constexpr const char* free_text_label = "その他の疾病及び異常";
  static constexpr const char* picker_label = "歯列・咬合";
  static constexpr int finding = beside_no<dental_beside>("dentist_findings"), finding_date = beside_no<dental_beside>("dentist_date");
};

bool mentions(const std::string& message, const std::string& part) { return message.find(part) != std::string::npos; }

// A working folder made the current directory, and one screen's session.
template <class Record>
struct school {
  // The order of these members matters: inside takes folder.path() when it is built, so folder
  // must come first. They are destroyed in reverse, so the session goes first and the folder last.
  temp_folder folder;
  current_directory inside{folder.path()};
  cohort_session<Record> session;
  const std::string date = "2026/04/01";
  const std::string later_date = "2026/05/01";

  // Builds the text a cohort is chosen by: "21" becomes 平成21年度 in CP932. The session takes the key
  // "21" back out of it, and file names are built from that key.
  static std::string caption(const std::string& nendo) { return cp932("平成" + nendo + "年度"); }
  static std::string data_name(const std::string& nendo) { return Record::kind.data_file_prefix + nendo + ".CSV"; }

  // Roster lines of `count` students whose ids start at `first_id`.
  static std::vector<std::string> roster(int count, int first_id) {
    // The first line of roster(3, 2101) is 2101,在学,4-1,3-1,2-1,1-1,生徒1,せいと,男,H20.4.1, and the next
    // is a 女 with day 2. The day simply counts on, so a roster of 552 ends with H20.4.552; these
    // dates are plain text, not real calendar days.
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
      lines.push_back(std::to_string(first_id + i) + "," + cp932("在学") + ",4-1,3-1,2-1,1-1," +
                      cp932("生徒" + std::to_string(i + 1)) + "," + cp932("せいと") + "," +
                      cp932(i % 2 ? "女" : "男") + ",H20.4." + std::to_string(i + 1));
    return lines;
  }
  // The class-list line of a roster line.
  static std::string class_line(const std::string& roster_line) {
    // A class list orders its columns differently from a roster: the name, kana, sex and birth
    // date come before the classes. A roster_row has no kana column, so the same fixed せいと as in
    // roster() is put in. Student 2102 gives 2102,生徒2,せいと,女,H20.4.2,4-1,3-1,2-1,1-1.
    const roster_row r = split_roster_line(roster_line);
    return r[student_id] + "," + r[name] + "," + cp932("せいと") + "," + r[sex] + "," + r[birth_date] + "," +
           r[class_y4] + "," + r[class_y3] + "," + r[class_y2] + "," + r[class_y1];
  }

  void write_roster(const std::string& nendo, const std::vector<std::string>& lines) {
    folder.write("class/入学" + nendo + ".CSV", crlf(lines));
  }
  // A data file for the roster, made without the code under test's file
  // operations; the second student has a check date in school year 4.
  std::vector<std::string> write_data(const std::string& nendo, const std::vector<std::string>& roster_lines) {
    // The table has room for a whole cohort with four school years a student, so it is put on the
    // heap. It is cleared before any row is set; records not touched below are later expected to
    // equal the record type's defaults().
    auto table = std::make_unique<t_nendo_tab<Record>>();
    clear_cohort_table(*table);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < roster_lines.size(); ++i) {
      // Table rows count from 1 and the vector from 0, so roster_lines[0] goes to row 1. The same
      // shift applies wherever a test compares data_lines()[row - 1] with a table row.
      const int row = static_cast<int>(i) + 1;
      table->set_roster(row, split_roster_line(roster_lines[i]));
      // The stored date 2026/04/15 differs on purpose from the measure date 2026/04/01, so a test
      // can tell a student's own date from one filled in by the session.
      if (row == 2) {
        auto record = table->record(row, 4);
        record.field[0] = "2026/04/15";
        table->set_record(row, 4, record);
      }
      lines.push_back(format_data_line(*table, row));
    }
    folder.write(data_name(nendo), crlf(lines));
    return lines;
  }

  // Cohort 21 with three students, its data file and the class list 4-1.
  std::vector<std::string> make_cohort_21() {
    // Only writes files; nothing is loaded until a test calls select_cohort. The roster lines are
    // returned so that a test can turn one into the class-list line that show_student expects.
    const auto lines = roster(3, 2101);
    write_roster("21", lines);
    write_data("21", lines);
    std::vector<std::string> class_list;
    for (const auto& line : lines) class_list.push_back(class_line(line));
    folder.write("class/4-1.CSV", crlf(class_list));
    return lines;
  }

  // The screen's texts, as they show the chosen student's row.
  student_entry<Record> entry_of_row(int row, int year) const {
    // Texts are optional because a screen text may have no Shift-JIS form, which is given as
    // nullopt. The row and year only choose which texts are copied: record_student stores them for
    // the student and school year the session has in hand, so a test must pass the matching ones.
    student_entry<Record> entry;
    for (int c = 0; c < roster_column_count; ++c) entry.roster[c] = session.table().roster(row)[c];
    for (int f = 0; f < Record::field_count; ++f) entry.record[f] = session.table().record(row, year).field[f];
    return entry;
  }

  // Chooses cohort 21, class 4-1 and its second student.
  void choose_second_student() {
    // A failed ASSERT_ leaves only this helper, not the test that called it, and such macros need
    // a function returning void. If one fails here, the calling test still runs on with whatever
    // state was reached.
    const auto lines = make_cohort_21();
    ASSERT_TRUE(session.select_cohort(caption("21"), date).empty());
    ASSERT_TRUE(session.select_class("4-1").students);
    ASSERT_TRUE(session.show_student(class_line(lines[1])).found);
  }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder
// and a session that has chosen nothing. The base depends on the template parameter, which is why
// the tests must write this-> to reach its members.
template <class Record>
class Screen : public ::testing::Test, protected school<Record> {};

using Records = ::testing::Types<t_sokutei, t_sika>;
TYPED_TEST_SUITE(Screen, Records);

TYPED_TEST(Screen, ChoosingACohortLoadsItsRosterAndItsOwnDataFile) {
  const auto roster_lines = this->make_cohort_21();
  // The other screen's file of the same cohort, which must not be read.
  this->folder.write(std::is_same_v<TypeParam, t_sokutei> ? "歯科21.CSV" : "身体21.CSV", "other,file\r\n");
  // Had the other screen's one-line file been read, it would be short of the three students and
  // give a message. An empty result therefore also shows that the right file was opened.
  const auto shown = this->session.select_cohort(this->caption("21"), this->date);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(this->session.nendo(), "21");
  EXPECT_EQ(this->session.work_folder(), current_folder());
  EXPECT_EQ(this->session.roster_lines(), roster_lines);
  EXPECT_EQ(this->session.roster_count(), 3);
  EXPECT_EQ(this->session.data_lines(), read_lines(this->folder / this->data_name("21")));
  EXPECT_TRUE(this->session.is_loaded());
  EXPECT_EQ(this->session.measure_date(), this->date);
  EXPECT_EQ(this->session.table().roster(2)[student_id], "2102");
  EXPECT_EQ(this->session.table().record(2, 4).field[0], "2026/04/15");
}

TYPED_TEST(Screen, AnEmptyRosterWithAnEmptyDataFileLoads) {
  // Zero students need zero data lines, so two empty files count as a loaded cohort. That differs
  // from a missing roster or a missing data file, each of which gives a message and leaves nothing
  // loaded.
  this->write_roster("21", {});
  this->folder.write(this->data_name("21"), "");
  EXPECT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_TRUE(this->session.is_loaded());
  EXPECT_EQ(this->session.roster_count(), 0);
  EXPECT_TRUE(this->session.data_lines().empty());
}

// Cohort 21 is loaded, then cohort 22 fails to load in one of three ways.
TYPED_TEST(Screen, AFailedCohortSelectionLeavesNothingLoaded) {
  enum failure { roster_missing, data_missing, data_short };
  for (failure how : {roster_missing, data_missing, data_short}) {
    SCOPED_TRACE(how);
    // Each round gets its own folder and session, so files written for cohort 22 in one round
    // cannot change the kind of failure in the next.
    school<TypeParam> s;
    const auto lines_21 = s.make_cohort_21();
    const std::string file_21 = s.folder.read(s.data_name("21"));
    ASSERT_TRUE(s.session.select_cohort(s.caption("21"), s.date).empty());
    ASSERT_TRUE(s.session.select_class("4-1").students);
    ASSERT_TRUE(s.session.show_student(s.class_line(lines_21[1])).found);
    ASSERT_EQ(s.session.student_index(), 2);
    // Taken while the student is still shown, so its texts are good ones. When it is offered again
    // at the end of the round, the refusal can only come from the lost cohort and not from a bad
    // field.
    const auto entry = s.entry_of_row(2, 4);

    // A missing roster needs no file at all, missing data needs the roster only, and short data
    // needs the roster of five with a data file of just four lines.
    if (how != roster_missing) s.write_roster("22", s.roster(5, 2201));
    if (how == data_short) s.folder.write(s.data_name("22"), crlf({"a", "b", "c", "d"}));
    const auto shown = s.session.select_cohort(s.caption("22"), s.later_date);

    ASSERT_EQ(shown.size(), 1u);
    if (how == roster_missing) {
      EXPECT_EQ(shown[0], text::no_roster);
    } else if (how == data_missing) {
      EXPECT_EQ(shown[0], TypeParam::kind.missing_data_message);
    } else {
      // Four lines were found for five students, and the message must name the file and both
      // counts.
      EXPECT_TRUE(mentions(shown[0], s.data_name("22"))) << shown[0];
      EXPECT_TRUE(mentions(shown[0], "4")) << shown[0];
      EXPECT_TRUE(mentions(shown[0], "5")) << shown[0];
    }
    EXPECT_EQ(s.session.nendo(), "22");
    EXPECT_TRUE(s.session.data_lines().empty());
    EXPECT_FALSE(s.session.is_loaded());
    EXPECT_EQ(s.session.student_index(), 0);
    // The table must be emptied too: student 2101 of the earlier cohort may not stay in row 1
    // under the key of cohort 22. The roster count below is still 5 when only the data file is at
    // fault, because the roster itself was read.
    EXPECT_EQ(s.session.table().roster(1)[student_id], "");
    EXPECT_EQ(s.session.roster_count(), how == roster_missing ? 0 : 5);
    // The failures differ in the measure date they leave. With the data file missing it moves on
    // to 2026/05/01; with the roster missing or the data short it stays at 2026/04/01.
    EXPECT_EQ(s.session.measure_date(), how == data_missing ? s.later_date : s.date);

    // Neither cohort's file may receive what is in hand now.
    for (const char* nendo : {"21", "22"}) {
      EXPECT_EQ(s.session.save_refusal(s.caption(nendo)), std::optional<std::string>(text::reload_cohort));
      // Saving makes the same check itself, so a caller that never asks save_refusal is refused as
      // well. The file contents are compared after the loop to show that nothing was written.
      EXPECT_EQ(s.session.save_data_file(s.caption(nendo)), messages{text::reload_cohort});
    }
    EXPECT_EQ(s.folder.read(s.data_name("21")), file_21);
    EXPECT_EQ(s.folder.exists(s.data_name("22")), how == data_short);
    EXPECT_EQ(s.session.record_student(entry).shown, messages{text::reload_cohort});
  }
}

// The working folder removed and put back at its path while a cohort is
// in hand: the next save writes into the folder that is there now.
TYPED_TEST(Screen, AFolderPutBackAtItsPathTakesTheNextSave) {
#ifdef _WIN32
  GTEST_SKIP() << "removes the program's current folder, which Windows refuses";
#else
  this->make_cohort_21();
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  const std::string path = this->folder.path();
  const std::string away = path + "-away";
  std::filesystem::copy(path, away, std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(path);
  EXPECT_THROW(current_folder(), file_error);
  std::filesystem::copy(away, path, std::filesystem::copy_options::recursive);
  EXPECT_EQ(current_folder(), path);
  EXPECT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_EQ(this->folder.read(this->data_name("21")), crlf(this->session.data_lines()));
  std::filesystem::remove_all(away);
#endif
}

TYPED_TEST(Screen, SaveWritesOnlyTheCohortWhoseLinesAreLoaded) {
  const auto roster_lines = this->make_cohort_21();
  // The cohort's files exist at this point but have not been read, so the session has no lines it
  // could write back.
  EXPECT_EQ(this->session.save_refusal(this->caption("21")), std::optional<std::string>(text::reload_cohort));

  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_EQ(this->session.save_refusal(this->caption("22")), std::optional<std::string>(text::reload_cohort));
  EXPECT_EQ(this->session.save_refusal(cp932("平成")), std::optional<std::string>(text::reload_cohort));
  EXPECT_EQ(this->session.save_refusal(this->caption("21")), std::nullopt);
  {  // the same cohort key in another working folder
    temp_folder elsewhere;
    // Hides the fixture's member of the same name and makes another folder current until the block
    // ends. Caption and lines still match here, so the folder alone causes the refusal, and the
    // save further down needs the first folder to be current again.
    current_directory inside(elsewhere.path());
    EXPECT_EQ(this->session.save_refusal(this->caption("21")), std::optional<std::string>(text::reload_cohort));
  }

  // A recording changes the first line; the save writes the lines in hand.
  const std::string first_line = this->session.data_lines()[0];
  ASSERT_TRUE(this->session.select_class("4-1").students);
  ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[0])).found);
  auto entry = this->entry_of_row(1, 4);
  entry.roster[name] = cp932("値");
  // Counts from 1, so 1 stands for data_lines()[0]. A refused recording gives 0.
  ASSERT_EQ(this->session.record_student(entry).replaced_line, 1);
  ASSERT_NE(this->session.data_lines()[0], first_line);
  EXPECT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_EQ(this->folder.read(this->data_name("21")), crlf(this->session.data_lines()));
  EXPECT_EQ(this->session.nendo(), "21");

  // After a new file the new file is in hand, for this cohort only.
  ASSERT_EQ(this->session.create_data_file(), messages{TypeParam::kind.new_file_done});
  EXPECT_EQ(this->session.save_refusal(this->caption("21")), std::nullopt);
  EXPECT_EQ(this->session.save_refusal(this->caption("22")), std::optional<std::string>(text::reload_cohort));
}

// The growth chart takes the shown student's row as recorded, and the year
// the cohort was admitted.
TYPED_TEST(Screen, ShownStudentForTheGrowthChart) {
  const auto roster_lines = this->make_cohort_21();
  EXPECT_FALSE(this->session.shown_student());
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_TRUE(this->session.select_class("4-1").students);
  // A cohort and a class are not enough: there is no row to give until show_student has found one.
  EXPECT_FALSE(this->session.shown_student());
  ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[1])).found);
  auto entry = this->entry_of_row(2, 4);
  entry.roster[name] = cp932("値");
  ASSERT_EQ(this->session.record_student(entry).replaced_line, 2);

  const auto shown = this->session.shown_student();
  ASSERT_TRUE(shown);
  // Heisei years start at 1989, so the year is 1988 plus the key: 1988 + 21 = 2009.
  EXPECT_EQ(shown->admission_year, 2009);
  EXPECT_EQ(shown->row.roster, this->session.table().roster(2));
  // Nothing has been saved here, so the new name can only come from the table in memory. The chart
  // shows recordings before they reach the data file.
  EXPECT_EQ(shown->row.roster[name], cp932("値"));
  EXPECT_EQ(shown->row.year(4).field, this->session.table().record(2, 4).field);
}

// Taking back the second student's school-year-4 record (dated in the file):
// defaults in the table and the line, the other rows and years untouched,
// unsaved until saved; nothing without a student shown or in view only.
TYPED_TEST(Screen, ClearingARecordPutsItsDefaultsBackUnsaved) {
  EXPECT_EQ(this->session.clear_record().shown, messages{text::reload_cohort});
  this->choose_second_student();
  const auto lines_before = this->session.data_lines();
  const auto year_3 = this->session.table().record(2, 3).field;
  EXPECT_EQ(this->session.clearing_question(),
            "生徒2（2102）の4年の記録をすべて消して、記入前の初期値に戻しますか？\n保存するまでファイルは変わりません。");
  ASSERT_EQ(this->session.clear_record().replaced_line, 2);
  EXPECT_EQ(this->session.table().record(2, 4).field, TypeParam::defaults());
  EXPECT_EQ(this->session.table().record(2, 3).field, year_3);
  EXPECT_NE(this->session.data_lines()[1], lines_before[1]);
  EXPECT_EQ(this->session.data_lines()[0], lines_before[0]);
  EXPECT_TRUE(this->session.has_unsaved_recordings());
  ASSERT_TRUE(this->session.save_data_file(this->caption("21")).size() == 1);
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  EXPECT_EQ(this->session.clear_record().replaced_line, 2);  // already defaults: the line stays as saved
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  this->session.open_view_only("other");
  EXPECT_EQ(this->session.clear_record().shown, messages{text::view_only});
}

TYPED_TEST(Screen, NewFileNeedsTheChosenCohortsRoster) {
  // Before any cohort is chosen.
  EXPECT_EQ(this->session.new_file_refusal(), std::optional<std::string>(text::no_roster));
  EXPECT_EQ(this->session.create_data_file(), messages{text::no_roster});
  // The refusal comes before any file is made, so the folder stays empty.
  EXPECT_TRUE(this->folder.entries().empty());

  // Cohort 21 loaded, then cohort 25 without a roster chosen: the roster
  // lines of 21 must not become the students of 25.
  this->make_cohort_21();
  const std::string file_21 = this->folder.read(this->data_name("21"));
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_EQ(this->session.select_cohort(this->caption("25"), this->date), messages{text::no_roster});
  EXPECT_EQ(this->session.new_file_refusal(), std::optional<std::string>(text::no_roster));
  EXPECT_EQ(this->session.create_data_file(), messages{text::no_roster});
  EXPECT_FALSE(this->folder.exists(this->data_name("25")));
  EXPECT_EQ(this->folder.read(this->data_name("21")), file_21);
  EXPECT_FALSE(this->session.is_loaded());

  // A roster removed after the choice.
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  std::filesystem::remove(platform::fs_path(this->folder / "class/入学21.CSV"));
  // The session read this roster a moment ago and loaded the cohort, yet refuses: the roster must
  // still be on disk when the new file is made, not just in memory.
  EXPECT_EQ(this->session.new_file_refusal(), std::optional<std::string>(text::no_roster));
  EXPECT_EQ(this->session.create_data_file(), messages{text::no_roster});
  EXPECT_EQ(this->folder.read(this->data_name("21")), file_21);
}

TYPED_TEST(Screen, ANewFileFromAThreeStudentRoster) {
  const auto roster_lines = this->roster(3, 2101);
  this->write_roster("21", roster_lines);
  // 600 lines are more than the three students need, so the old file loads. They are also more
  // than the 550 of a new file, so lines left over from the old one would show up in the count
  // below.
  this->folder.write(this->data_name("21"), crlf(std::vector<std::string>(600, "old")));
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_EQ(this->session.new_file_refusal(), std::nullopt);
  EXPECT_EQ(this->session.create_data_file(), messages{TypeParam::kind.new_file_done});
  EXPECT_TRUE(this->session.is_loaded());
  EXPECT_EQ(this->session.roster_count(), 3);

  const std::string bytes = this->folder.read(this->data_name("21"));
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  std::vector<std::string> lines;
  // The bytes are split by hand so that the line ends themselves are tested; a lone CR or LF stays
  // inside a line and is caught below. The check above that the text ends in CR LF is needed:
  // without it find could return npos, and npos + 2 wraps round to 1, so the loop would not end.
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 550u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << i + 1;
    ASSERT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')), layout<TypeParam>::commas) << i + 1;
  }

  // Rows without a student: nine empty roster columns and four default blocks.
  const std::string& empty_row = lines[549];
  EXPECT_EQ(empty_row.size(), layout<TypeParam>::empty_row_bytes);
  ASSERT_TRUE(empty_row.starts_with(",,,,,,,,,"));
  roster_row roster;
  std::array<TypeParam, school_years> years;
  parse_data_line<TypeParam>(empty_row, roster, years);
  for (const auto& year : years) EXPECT_EQ(year.field, TypeParam::defaults());
  for (std::size_t i = 3; i < 550; ++i) ASSERT_EQ(lines[i], empty_row) << i + 1;

  // Rows of the three students: the roster columns without the kana, then
  // the same default blocks.
  for (int row = 1; row <= 3; ++row) {
    const std::string n = std::to_string(row);
    const std::string columns = std::to_string(2100 + row) + "," + cp932("在学") + ",4-1,3-1,2-1,1-1," +
                                cp932("生徒" + n) + "," + cp932(row % 2 ? "男" : "女") + ",H20.4." + n;
    // The empty row starts with nine commas, one after each roster column. The nine filled columns
    // already hold the eight commas between them, so substr(8) drops those and keeps the ninth,
    // which separates the birth date from the first record field.
    EXPECT_EQ(lines[row - 1], columns + empty_row.substr(8)) << row;
  }

  // The new file is loaded as choosing the cohort again would load it:
  // its students can be shown and recorded at once.
  EXPECT_EQ(this->session.data_lines(), lines);
  EXPECT_EQ(this->session.loaded_stamp(), current_stamp(this->folder / this->data_name("21")));
  // Kept from before the recording below. That recording is never saved, so choosing the cohort
  // again reads the file afresh and must give this line back.
  const auto table_as_created = this->session.table().line(3);
  this->folder.write("class/4-1.CSV", crlf({this->class_line(roster_lines[2])}));
  ASSERT_TRUE(this->session.select_class("4-1").students);
  ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[2])).found);
  EXPECT_EQ(this->session.record_student(this->entry_of_row(3, 4)).replaced_line, 3);
  EXPECT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_EQ(this->session.data_lines(), lines);
  EXPECT_EQ(this->session.table().line(3), table_as_created);
}

// The question before a new file says what it replaces: the students of the
// file on disk with anything recorded in any school year.
TYPED_TEST(Screen, TheNewFileQuestionCountsTheStudentsWithRecordings) {
  const std::string plain = TypeParam::kind.new_file_question;
  this->write_roster("21", this->roster(3, 2101));
  // The one message is about the missing data file. The cohort stays chosen with its roster, which
  // is what create_data_file needs a few lines below.
  ASSERT_EQ(this->session.select_cohort(this->caption("21"), this->date).size(), 1u);
  EXPECT_EQ(this->session.new_file_question(), plain);  // no file yet

  ASSERT_EQ(this->session.create_data_file(), messages{TypeParam::kind.new_file_done});
  EXPECT_EQ(this->session.new_file_question(), plain);  // defaults only

  auto lines = read_lines(this->folder / this->data_name("21"));
  auto table = std::make_unique<t_nendo_tab<TypeParam>>();
  parse_data_lines(*table, lines, max_students);
  // Reads the whole record, changes one field and puts it back, so a second call for the same row
  // adds to the first. The line is formatted again from the table each time, which keeps both in
  // step until the file is written.
  auto recorded = [&](int row, int year, int field, const std::string& value) {
    auto record = table->record(row, year);
    record.field[field] = value;
    table->set_record(row, year, record);
    lines[row - 1] = table->line(row);
  };
  recorded(1, 4, 0, "2026/04/15");                       // a check date only
  recorded(3, 1, TypeParam::field_count - 1, cp932("値"));  // the last field of year 1
  recorded(3, 2, 1, "1");                                // the same student again
  recorded(200, 2, 2, "2");                              // a row past the roster
  lines.push_back(lines[0]);                             // line 551 is no row
  this->folder.write(this->data_name("21"), crlf(lines));

  const std::string question = this->session.new_file_question();
  EXPECT_TRUE(question.ends_with("\n" + plain)) << question;
  EXPECT_TRUE(mentions(question, this->data_name("21") + " には 3人の生徒の記録があります")) << question;
  EXPECT_TRUE(mentions(question, "backup")) << question;
}

TYPED_TEST(Screen, ARosterOfMoreThan550StudentsIsCutTo550) {
  // Ids start at 1 here so that each equals its row number; the last student kept must then be
  // 550, and 551 and 552 are cut.
  const auto roster_lines = this->roster(552, 1);
  this->write_roster("21", roster_lines);
  auto shown = this->session.select_cohort(this->caption("21"), this->date);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(mentions(shown[0], "552")) << shown[0];
  EXPECT_EQ(shown[1], TypeParam::kind.missing_data_message);
  EXPECT_EQ(this->session.roster_count(), 550);

  ASSERT_EQ(this->session.create_data_file(), messages{TypeParam::kind.new_file_done});
  const auto lines = read_lines(this->folder / this->data_name("21"));
  ASSERT_EQ(lines.size(), 550u);
  EXPECT_TRUE(lines[549].starts_with("550,"));

  shown = this->session.select_cohort(this->caption("21"), this->date);
  // The message about the cut comes back at every choice of this cohort, yet the cohort is loaded.
  // Messages from select_cohort therefore do not by themselves mean failure; is_loaded tells.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(mentions(shown[0], "552"));
  EXPECT_TRUE(this->session.is_loaded());
  EXPECT_EQ(this->session.table().roster(550)[student_id], "550");
}

TYPED_TEST(Screen, ChoosingACohortOrFailingALookUpForgetsTheStudent) {
  const auto roster_lines = this->make_cohort_21();
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_FALSE(this->session.student_recordable());

  // No class chosen yet: no school year to show.
  auto view = this->session.show_student(this->class_line(roster_lines[1]));
  EXPECT_FALSE(view.found);
  EXPECT_EQ(view.shown, messages{text::no_class});
  EXPECT_EQ(this->session.student_index(), 0);

  ASSERT_TRUE(this->session.select_class("4-1").students);
  view = this->session.show_student(this->class_line(roster_lines[1]));
  ASSERT_TRUE(view.found);
  EXPECT_TRUE(view.shown.empty());
  EXPECT_EQ(this->session.student_index(), 2);
  EXPECT_EQ(view.status, cp932("在学"));
  EXPECT_EQ(view.record.field[0], "2026/04/15");  // its own date
  EXPECT_EQ(view.personal.student_id, "2102");
  EXPECT_TRUE(this->session.student_recordable());
  view = this->session.show_student(this->class_line(roster_lines[0]));
  EXPECT_EQ(view.record.field[0], this->date);  // no date of its own: the measure date

  // The first id is in no roster. The second is 2102 with a space after it, which must not match,
  // since ids are compared exactly and not trimmed.
  for (const std::string& line : std::vector<std::string>{"9999,x,y,z,w,4-1,3-1,2-1,1-1", "2102 ,x,y,z,w,4-1,3-1,2-1,1-1"}) {
    // A good look-up comes first in each round, so there is a student to forget. Otherwise the
    // index could be 0 merely because of the round before.
    ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[1])).found);
    view = this->session.show_student(line);
    EXPECT_FALSE(view.found) << line;
    EXPECT_EQ(view.shown, messages{text::student_not_found});
    EXPECT_EQ(view.personal.student_id, line.substr(0, line.find(',')));  // shown all the same
    EXPECT_EQ(this->session.student_index(), 0);
    EXPECT_FALSE(this->session.student_recordable());
    // The texts are those of the student shown earlier. If the index were kept after a failed
    // look-up, they would be stored in that student's row.
    EXPECT_EQ(this->session.record_student(this->entry_of_row(2, 4)).shown, messages{text::no_student});
  }

  ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[1])).found);
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_EQ(this->session.student_index(), 0);
  EXPECT_FALSE(this->session.student_recordable());
}

TYPED_TEST(Screen, AClassGivesItsSchoolYearAndStudents) {
  this->folder.write("class/4-1.CSV", "a\r\nb\r\n");
  this->folder.write("class/3-2.csv", "c\r\n");                   // named in another case
  this->folder.write("class/1-ソ.CSV", "d\r\n");  // ソ is 83 5C in Shift-JIS: no backslash
  struct good_case {
    std::string name;
    int year;
    std::vector<std::string> students;
  };
  for (const auto& c : {good_case{"4-1", 4, {"a", "b"}}, good_case{"3-2", 3, {"c"}}, good_case{"1-" + cp932("ソ"), 1, {"d"}}}) {
    // No cohort is chosen in this test: a class needs only its list. The school year is the digit
    // before the hyphen, so 3-2 gives 3, and the year being edited starts at the same value.
    const auto chosen = this->session.select_class(c.name);
    EXPECT_TRUE(chosen.shown.empty()) << c.name;
    EXPECT_EQ(chosen.students, std::optional<std::vector<std::string>>(c.students)) << c.name;
    EXPECT_EQ(this->session.class_name(), c.name);
    EXPECT_EQ(this->session.class_grade(), c.year);
    EXPECT_EQ(this->session.edit_grade(), c.year);
  }
  // A class list that is missing is a file error, as with any file.
  EXPECT_THROW(this->session.select_class("2-9"), file_error);
}

TYPED_TEST(Screen, AClassWithoutASchoolYearOrOutsideTheClassFolderIsRefused) {
  this->choose_second_student();
  this->folder.write("class/4-1.CSV", "a\r\n");
  // Files the refused names would reach if they were let through.
  this->folder.write("x.CSV", "outside\r\n");
  this->folder.write("class/1/keep", "");
  this->folder.write("class/5-1.CSV", "e\r\n");
  this->folder.write("class/1.CSV", "f\r\n");
  this->folder.write("class/1\\x.CSV", "g\r\n");
  // In turn: no text, no hyphen, school years outside 1 to 4, a letter, a full-width digit (two
  // bytes in CP932, so not the plain digit), a way out through a slash, a backslash, and a byte
  // that is no Shift-JIS character. Most have a file waiting above, so a missing file is not what
  // stops them.
  const std::string refused[] = {"", "1", "5-1", "0-1", "A-1", cp932("１-1"), "1/../../x", "1\\x", "1-\xFF"};
  ASSERT_TRUE(this->session.select_class("4-1").students);
  // Moves the edited year to 3 while the class stays in year 4. With the two apart, a refused name
  // that reset the edited year would be noticed.
  ASSERT_TRUE(this->session.choose_past_year(1, false).record);  // moved back to school year 3
  ASSERT_EQ(this->session.edit_grade(), 3);
  for (const auto& name : refused) {
    const auto chosen = this->session.select_class(name);
    EXPECT_EQ(chosen.shown.size(), 1u) << name;
    EXPECT_FALSE(chosen.students) << name;
    EXPECT_EQ(this->session.class_name(), "4-1") << name;
    EXPECT_EQ(this->session.class_grade(), 4) << name;
    EXPECT_EQ(this->session.edit_grade(), 3) << name;
  }
}

// A three-year school's screens never reach the files' fourth block.
TYPED_TEST(Screen, AClassOfASchoolYearTheSchoolDoesNotKeepIsRefused) {
  this->folder.write("class/4-1.CSV", "a\r\n");
  this->folder.write("class/3-2.CSV", "c\r\n");
  school_details details;
  details.settings = {{"school_kind", "高等学校（全日制）"}};
  write_school_details(this->folder.path(), details);
  ASSERT_TRUE(this->session.select_class("3-2").students);
  const auto chosen = this->session.select_class("4-1");
  EXPECT_EQ(chosen.shown, std::vector<std::string>{"この学校は3学年のため、4年のクラスは選べません！"});
  EXPECT_FALSE(chosen.students);
  EXPECT_EQ(this->session.class_grade(), 3);
}

TYPED_TEST(Screen, TextThatCannotBeStoredIsRefusedNamingTheField) {
  this->choose_second_student();
  const auto lines_before = this->session.data_lines();
  const std::string table_line = this->session.table().line(2);
  const int free_text = sample<TypeParam>::free_text, picker = sample<TypeParam>::picker;

  struct bad_case {
    const char* why;
    bool roster;
    int index;
    std::optional<std::string> text;
    std::string label;
  };
  // Data lines are split at commas and line ends, so a comma in a text would shift the columns
  // after it and a CR or LF would break the line in two. Texts given as nullopt stand for input
  // with no Shift-JIS form.
  const bad_case cases[] = {
      {"comma in the name", true, name, cp932("山田,花子"), "氏名"},
      {"no Shift-JIS form in the sex", true, sex, std::nullopt, "性別"},
      {"comma in free text", false, free_text, "a,b", sample<TypeParam>::free_text_label},
      {"CR in free text", false, free_text, "a\rb", sample<TypeParam>::free_text_label},
      {"LF in free text", false, free_text, "a\nb", sample<TypeParam>::free_text_label},
      {"CR LF in a picker", false, picker, "1\r\n", sample<TypeParam>::picker_label},
      {"no Shift-JIS form in a picker", false, picker, std::nullopt, sample<TypeParam>::picker_label},
  };
  for (const auto& c : cases) {
    // Starts afresh for each case, so just one text is bad and the message has one field to name.
    // Lines and table are compared afterwards because a refusal must not leave a half-stored
    // record.
    auto entry = this->entry_of_row(2, 4);
    (c.roster ? entry.roster[c.index] : entry.record[c.index]) = c.text;
    const auto result = this->session.record_student(entry);
    ASSERT_EQ(result.shown.size(), 1u) << c.why;
    EXPECT_TRUE(mentions(result.shown[0], "「" + c.label + "」")) << c.why << ": " << result.shown[0];
    EXPECT_EQ(result.replaced_line, 0) << c.why;
    EXPECT_EQ(this->session.data_lines(), lines_before) << c.why;
    EXPECT_EQ(this->session.table().line(2), table_line) << c.why;
  }
}

// Fields of items the school does not examine that year are greyed on the
// screen: recording keeps them byte for byte, even where it would work a value out.
TYPED_TEST(Screen, KeptFieldsStayAsStoredWhateverTheScreenHolds) {
  this->choose_second_student();
  const TypeParam stored = this->session.table().record(2, 4);
  auto entry = this->entry_of_row(2, 4);
  for (int f = 0; f < TypeParam::field_count; ++f) {
    // Odd fields are kept and even ones get new text, so both kinds lie side by side. The
    // comparison below reads the optional only for fields that are not kept, as the kept ones hold
    // nullopt.
    entry.kept[f] = f % 2 == 1;
    // A kept field's text is not looked at: not even one with no CP932 form refuses.
    entry.record[f] = entry.kept[f] ? std::nullopt : std::optional(cp932("値－") + std::to_string(f));
  }
  const auto result = this->session.record_student(entry);
  EXPECT_TRUE(result.shown.empty());
  ASSERT_EQ(result.replaced_line, 2);
  for (int f = 0; f < TypeParam::field_count; ++f)
    EXPECT_EQ(this->session.table().record(2, 4).field[f], entry.kept[f] ? stored.field[f] : *entry.record[f]) << f;

  if constexpr (std::is_same_v<TypeParam, t_sokutei>) {
    constexpr int height = field_no<t_sokutei>("height"), weight = field_no<t_sokutei>("weight"),
                  bmi = field_no<t_sokutei>("bmi");
    auto measured = this->entry_of_row(2, 4);
    measured.record[height] = "157.2";
    measured.record[weight] = "48.1";
    measured.record[bmi] = "24.0";
    // Height and weight are recorded while this field is kept, so neither the typed 24.0 nor a
    // value worked out from them may replace what is stored.
    measured.kept[bmi] = true;
    const std::string bmi_before = this->session.table().record(2, 4).field[bmi];
    ASSERT_EQ(this->session.record_student(measured).replaced_line, 2);
    EXPECT_EQ(this->session.table().record(2, 4).field[height], "157.2");
    EXPECT_EQ(this->session.table().record(2, 4).field[bmi], bmi_before);
    measured.kept[bmi] = false;
    ASSERT_EQ(this->session.record_student(measured).replaced_line, 2);
    // The value worked out replaces the typed 24.0: 48.1 / (1.572 × 1.572) = 19.46, which is
    // rounded to 19.5.
    EXPECT_EQ(this->session.table().record(2, 4).field[bmi], "19.5");
  }
}

TYPED_TEST(Screen, RecordedLinesAreSavedAndReadBackByteForByte) {
  this->choose_second_student();
  auto entry = this->entry_of_row(2, 4);
  entry.roster[name] = cp932("髙橋　﨑子");  // characters of the Windows extension
  entry.roster[status] = cp932("転入");
  entry.roster[class_y1] = "1A ";
  for (int f = 0; f < TypeParam::field_count; ++f) entry.record[f] = cp932("値－") + std::to_string(f);
  entry.record[sample<TypeParam>::free_text] = std::string("\xED\x40\x81\x7C");  // NEC code kept as it is

  const auto result = this->session.record_student(entry);
  EXPECT_TRUE(result.shown.empty());
  EXPECT_EQ(result.replaced_line, 2);
  EXPECT_EQ(this->session.data_lines()[1], format_data_line(this->session.table(), 2));
  // For t_sokutei this takes in bmi, which also comes back as typed: height and weight hold words
  // here instead of numbers, so no value is worked out over it.
  for (int f = 0; f < TypeParam::field_count; ++f) EXPECT_EQ(this->session.table().record(2, 4).field[f], *entry.record[f]);
  EXPECT_EQ(this->session.table().record(2, 3).field, TypeParam::defaults());

  // One year back: the same student's school-year-3 record.
  const auto back = this->session.choose_past_year(1, false);
  ASSERT_TRUE(back.record);
  EXPECT_EQ(this->session.edit_grade(), 3);
  // Recording now goes to school year 3, so the texts must be taken from that year. The checks
  // that follow show that the year 4 record made before is left alone.
  auto earlier = this->entry_of_row(2, 3);
  earlier.record[0] = "2025/04/10";
  ASSERT_EQ(this->session.record_student(earlier).replaced_line, 2);
  EXPECT_EQ(this->session.table().record(2, 3).field[0], "2025/04/10");
  EXPECT_EQ(this->session.table().record(2, 4).field[1], *entry.record[1]);

  const auto written = this->session.data_lines();
  ASSERT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_EQ(this->folder.read(this->data_name("21")), crlf(written));

  // A second session has none of the first one's memory, so what it shows was read from the saved
  // file. Rows 1 and 3 are compared as well, since saving writes every line and not just the
  // recorded one.
  cohort_session<TypeParam> reloaded;
  ASSERT_TRUE(reloaded.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_EQ(reloaded.data_lines(), written);
  for (int c = 0; c < roster_column_count; ++c) EXPECT_EQ(reloaded.table().roster(2)[c], *entry.roster[c]);
  for (int f = 0; f < TypeParam::field_count; ++f) EXPECT_EQ(reloaded.table().record(2, 4).field[f], *entry.record[f]);
  EXPECT_EQ(reloaded.table().record(2, 3).field[0], "2025/04/10");
  for (int row : {1, 3}) EXPECT_EQ(format_data_line(reloaded.table(), row), written[row - 1]);
}

TYPED_TEST(Screen, TheLoadedCohortIsStampedAsReadAndAsSaved) {
  const auto roster_lines = this->make_cohort_21();
  const std::string path = this->folder / this->data_name("21");
  EXPECT_EQ(this->session.loaded_stamp(), std::nullopt);
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_TRUE(this->session.loaded());
  EXPECT_EQ(this->session.loaded()->caption, this->caption("21"));
  EXPECT_EQ(this->session.loaded()->folder, current_folder());
  const std::string bytes = this->folder.read(this->data_name("21"));
  const auto as_read = this->session.loaded_stamp();
  ASSERT_TRUE(as_read);
  EXPECT_EQ(as_read->size, bytes.size());
  EXPECT_EQ(as_read->hash, content_hash(bytes));
  EXPECT_EQ(as_read, current_stamp(path));

  // A save stamps the file as written.
  ASSERT_TRUE(this->session.select_class("4-1").students);
  ASSERT_TRUE(this->session.show_student(this->class_line(roster_lines[0])).found);
  auto entry = this->entry_of_row(1, 4);
  entry.record[0] = "2026/05/01";
  ASSERT_EQ(this->session.record_student(entry).replaced_line, 1);
  ASSERT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  const auto as_saved = this->session.loaded_stamp();
  ASSERT_TRUE(as_saved);
  EXPECT_NE(as_saved->hash, as_read->hash);
  EXPECT_EQ(as_saved, current_stamp(path));

  // Written by someone else: the stamp in hand no longer matches the disk.
  this->folder.write(this->data_name("21"), crlf(this->session.data_lines()) + "x\r\n");
  EXPECT_NE(this->session.loaded_stamp(), current_stamp(path));

  // A new file is stamped as written; nothing is after a reopening or a
  // failed selection.
  ASSERT_EQ(this->session.create_data_file(), messages{TypeParam::kind.new_file_done});
  EXPECT_EQ(this->session.loaded_stamp(), current_stamp(path));
  this->session.reopen();
  EXPECT_FALSE(this->session.loaded());
  EXPECT_TRUE(this->session.roster_lines().empty());
  EXPECT_TRUE(this->session.data_lines().empty());
  EXPECT_EQ(this->session.save_refusal(this->caption("21")), std::optional<std::string>(text::reload_cohort));
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_EQ(this->session.select_cohort(this->caption("22"), this->date), messages{text::no_roster});
  EXPECT_EQ(this->session.loaded_stamp(), std::nullopt);
}

TYPED_TEST(Screen, UnsavedRecordingsAreLinesThatDifferFromTheFile) {
  this->choose_second_student();
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  const auto same = this->entry_of_row(2, 4);
  auto changed = same;
  changed.record[0] = "2026/05/01";
  auto refused = changed;
  refused.roster[name] = "a,b";
  // Every call stores to the student chosen at the start, in school year 4, so the entries can be
  // swapped freely. Unsaved means that the lines in hand differ from those last loaded or saved,
  // not merely that something was recorded.
  auto record = [&](const student_entry<TypeParam>& entry) { return this->session.record_student(entry); };

  ASSERT_EQ(record(same).replaced_line, 2);
  EXPECT_FALSE(this->session.has_unsaved_recordings());  // recorded, but the line is as loaded
  ASSERT_EQ(record(refused).replaced_line, 0);
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  ASSERT_EQ(record(changed).replaced_line, 2);
  EXPECT_TRUE(this->session.has_unsaved_recordings());
  ASSERT_EQ(record(same).replaced_line, 2);
  EXPECT_FALSE(this->session.has_unsaved_recordings());  // changed back

  ASSERT_EQ(record(changed).replaced_line, 2);
  ASSERT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  ASSERT_EQ(record(same).replaced_line, 2);
  EXPECT_TRUE(this->session.has_unsaved_recordings());  // the file now holds the change

  // Choosing the cohort again, or opening the screen again, drops the lines.
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  // No class is chosen again here: the class outlives a new choice of cohort, while the student
  // does not and must be looked up again.
  ASSERT_TRUE(this->session.show_student(this->class_line(this->session.roster_lines()[1])).found);
  ASSERT_EQ(record(same).replaced_line, 2);
  EXPECT_TRUE(this->session.has_unsaved_recordings());
  this->session.reopen();
  EXPECT_FALSE(this->session.has_unsaved_recordings());
}

// The picker offers what can be opened: cohorts with a roster (a data file
// alone is not enough), and this school year's first-years before their
// roster is imported.
TEST(OfferedCohorts, ThoseWithARosterAndTheOneAdmittedThisYear) {
  temp_folder folder;
  folder.write("class/入学21.CSV", "");
  folder.write("class/入学07.CSV", "");
  folder.write("身体30.CSV", "");
  folder.write("class/1-1.CSV", "");
  EXPECT_EQ(offered_cohorts(folder.path(), 2026), (std::vector<std::string>{"令和08年度", "令和07年度", "平成21年度"}));
  // Its roster made, the first-years' cohort is offered once.
  EXPECT_EQ(offered_cohorts(folder.path(), 2025), (std::vector<std::string>{"令和07年度", "平成21年度"}));
  // A year no picker holds adds nothing; a folder that cannot be read offers that year only.
  EXPECT_EQ(offered_cohorts(folder.path(), 1990), (std::vector<std::string>{"令和07年度", "平成21年度"}));
  EXPECT_EQ(offered_cohorts("", 2026), (std::vector<std::string>{"令和08年度"}));
}

// The record beside: recorded with the record, saved with the data file in
// one change, under its own lock, without touching the other screen's rows.
template <class Record>
std::string beside_line(const std::string& id, int year, const beside_for<Record>& beside) {
  std::string line = cp932(beside_for<Record>::kind) + "," + id + "," + std::to_string(year);
  for (const auto& f : beside.field) line += "," + f;
  return line;
}
template <class Record>
using other_beside = std::conditional_t<std::is_same_v<Record, t_sokutei>, dental_beside, general_beside>;

TYPED_TEST(Screen, TheRecordBesideIsRecordedAndSavedWithTheRecord) {
  using Beside = beside_for<TypeParam>;
  const auto roster_lines = this->make_cohort_21();
  // The other screen's row of the same student, and this kind's row of another.
  Beside first_students{};
  first_students.field[sample<TypeParam>::finding] = cp932("所見あり");
  this->folder.write("追記21.CSV", crlf({cp932(other_beside<TypeParam>::kind) + ",2102,4,x", beside_line<TypeParam>("2101", 4, first_students)}));
  ASSERT_TRUE(this->session.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_TRUE(this->session.select_class("4-1").students);
  auto view = this->session.show_student(this->class_line(roster_lines[1]));
  ASSERT_TRUE(view.found);
  EXPECT_EQ(view.beside, Beside{});

  auto entry = this->entry_of_row(2, 4);
  entry.beside = Beside{};
  entry.beside->field[sample<TypeParam>::finding] = cp932("要精密検査");
  ASSERT_EQ(this->session.record_student(entry).replaced_line, 2);
  EXPECT_TRUE(this->session.has_unsaved_recordings());
  // The finding typed without its date takes the record's check date.
  Beside expected = *entry.beside;
  expected.field[sample<TypeParam>::finding_date] = "2026/04/15";
  EXPECT_EQ(this->session.show_student(this->class_line(roster_lines[1])).beside, expected);
  EXPECT_EQ(this->session.shown_student()->row.beside_of(4), expected);

  ASSERT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_FALSE(this->session.has_unsaved_recordings());
  EXPECT_EQ(this->folder.read(this->data_name("21")), crlf(this->session.data_lines()));
  EXPECT_EQ(this->folder.read("追記21.CSV"),
            crlf({cp932(other_beside<TypeParam>::kind) + ",2102,4,x", beside_line<TypeParam>("2101", 4, first_students),
                  beside_line<TypeParam>("2102", 4, expected)}));

  // Read back with the cohort; a past year has its own row (none here).
  cohort_session<TypeParam> reloaded;
  ASSERT_TRUE(reloaded.select_cohort(this->caption("21"), this->date).empty());
  ASSERT_TRUE(reloaded.select_class("4-1").students);
  EXPECT_EQ(reloaded.show_student(this->class_line(roster_lines[1])).beside, expected);
  EXPECT_EQ(reloaded.choose_past_year(1, false).beside, Beside{});

  // Taking the record back takes its row beside away too.
  ASSERT_EQ(reloaded.choose_past_year(0, false).beside, expected);
  ASSERT_EQ(reloaded.clear_record().replaced_line, 2);
  ASSERT_EQ(reloaded.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_EQ(this->folder.read("追記21.CSV"),
            crlf({cp932(other_beside<TypeParam>::kind) + ",2102,4,x", beside_line<TypeParam>("2101", 4, first_students)}));
}

TYPED_TEST(Screen, ARecordBesideThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
  using Beside = beside_for<TypeParam>;
  this->choose_second_student();
  const std::string data_before = this->folder.read(this->data_name("21"));
  auto entry = this->entry_of_row(2, 4);
  entry.record[0] = "2026/05/01";
  entry.beside = Beside{};
  // A comma cannot be stored: the recording is refused, naming the field.
  entry.beside->field[sample<TypeParam>::finding] = "a,b";
  const auto refused = this->session.record_student(entry);
  EXPECT_EQ(refused.replaced_line, 0);
  ASSERT_EQ(refused.shown.size(), 1u);
  EXPECT_TRUE(mentions(refused.shown[0], Beside::fields()[sample<TypeParam>::finding].label)) << refused.shown[0];
  EXPECT_FALSE(this->session.has_unsaved_recordings());

  entry.beside->field[sample<TypeParam>::finding] = cp932("所見");
  ASSERT_EQ(this->session.record_student(entry).replaced_line, 2);
  // Another program holds the record beside: neither file is written, the
  // recordings stay in hand.
  this->folder.write("追記21.CSV.lock", "4242\nnorvane\nhoken-pc2\n");
  try {
    this->session.save_data_file(this->caption("21"));
    ADD_FAILURE() << "saved under another program's lock";
  } catch (const file_error& e) {
    EXPECT_TRUE(mentions(e.what(), "hoken-pc2")) << e.what();
  }
  EXPECT_EQ(this->folder.read(this->data_name("21")), data_before);
  EXPECT_FALSE(this->folder.exists("追記21.CSV"));
  EXPECT_TRUE(this->session.has_unsaved_recordings());

  // The write stopped after the data file was put in place: both are put back.
  this->folder.remove("追記21.CSV.lock");
  this->folder.write("追記21.CSV", "\r\n");
  set_step_hook([](const std::string& step) {
    if (step == "install 1") throw file_error(step, "stopped");
  });
  EXPECT_ANY_THROW(this->session.save_data_file(this->caption("21")));
  set_step_hook({});
  EXPECT_EQ(this->folder.read(this->data_name("21")), data_before);
  EXPECT_EQ(this->folder.read("追記21.CSV"), "\r\n");
  EXPECT_TRUE(this->session.has_unsaved_recordings());

  // Once it can be written, it is.
  ASSERT_EQ(this->session.save_data_file(this->caption("21")), messages{TypeParam::kind.save_done});
  EXPECT_NE(this->folder.read(this->data_name("21")), data_before);
  EXPECT_TRUE(mentions(this->folder.read("追記21.CSV"), cp932("所見")));
}

// The measurement screen and the class table both write a student's row
// beside: whichever saves second is told of a field the first saved since
// it read the row, and writes nothing; a field only one of them typed is
// kept from both.
class ScreenAndClassTable : public ::testing::Test, protected school<t_sokutei> {
 protected:
  static constexpr int finding = beside_no<general_beside>("doctor_findings");
  class_round table;
  std::vector<general_beside> typed;

  void SetUp() override {
    choose_second_student();
    table = read_class_round(folder.path(), caption("21"), "4-1");
    ASSERT_EQ(table.students.size(), 3u);
    ASSERT_EQ(table.students[1].id, "2102");
    for (const auto& student : table.students) typed.push_back(student.beside);
  }
  // The screen types `finding` and 備考 for the second student and records them.
  void record_on_screen(const char* finding_text) {
    auto entry = entry_of_row(2, 4);
    entry.beside = general_beside{};
    entry.beside->field[finding] = cp932(finding_text);
    entry.beside->field[beside_no<general_beside>("remarks")] = cp932("喘息");
    ASSERT_EQ(session.record_student(entry).replaced_line, 2);
  }
  // The table types `finding` and 結核 指導区分 C for the second student.
  void type_in_table(const char* finding_text) {
    typed[1].field[finding] = cp932(finding_text);
    typed[1].field[beside_no<general_beside>("tb_life")] = "C";
  }
  general_beside on_disk() const {
    return beside_file::read(folder.path() + "/追記21.CSV").find<general_beside>("2102", 4).value_or(general_beside{});
  }
  std::string field_on_disk(const char* name) const { return on_disk().field[beside_index<general_beside>(name)]; }
};

TEST_F(ScreenAndClassTable, TheTableSavingSecondIsToldAndSavingAgainKeepsItsFinding) {
  record_on_screen("要精密検査");
  ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
  const std::string saved_by_screen = folder.read("追記21.CSV");

  type_in_table("異常なし");
  const auto clash = save_round(folder.path(), table, typed, "2026/05/20", {2026, 5, 20, 10, 0, 0});
  ASSERT_TRUE(clash);
  EXPECT_TRUE(mentions(*clash, "生徒2さん（4年）の学校医 所見：保存済み「要精密検査」、この画面「異常なし」")) << *clash;
  EXPECT_EQ(folder.read("追記21.CSV"), saved_by_screen);
  // The table now holds its typing over the screen's row.
  EXPECT_EQ(typed[1].field[finding], cp932("異常なし"));
  EXPECT_EQ(typed[1].field[beside_no<general_beside>("remarks")], cp932("喘息"));

  ASSERT_EQ(save_round(folder.path(), table, typed, "2026/05/20", {2026, 5, 20, 10, 1, 0}), std::nullopt);
  EXPECT_EQ(field_on_disk("doctor_findings"), cp932("異常なし"));
  EXPECT_EQ(field_on_disk("tb_life"), "C");
  EXPECT_EQ(field_on_disk("remarks"), cp932("喘息"));
}

TEST_F(ScreenAndClassTable, TheScreenSavingSecondIsToldAndWritesNeitherFile) {
  const std::string data_before = folder.read(data_name("21"));
  type_in_table("心雑音");
  ASSERT_EQ(save_round(folder.path(), table, typed, "2026/05/20", {2026, 5, 20, 10, 0, 0}), std::nullopt);
  const std::string saved_by_table = folder.read("追記21.CSV");

  record_on_screen("要精密検査");
  const auto shown = session.save_data_file(caption("21"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(mentions(shown[0], "生徒2さん（4年）の学校医 所見：保存済み「心雑音」、この画面「要精密検査」")) << shown[0];
  EXPECT_EQ(folder.read("追記21.CSV"), saved_by_table);
  EXPECT_EQ(folder.read(data_name("21")), data_before);
  EXPECT_TRUE(session.has_unsaved_recordings());
  // In hand: the screen's typing over the table's row.
  EXPECT_EQ(session.shown_beside().field[finding], cp932("要精密検査"));
  EXPECT_EQ(session.shown_beside().field[beside_no<general_beside>("tb_life")], "C");

  ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
  EXPECT_EQ(field_on_disk("doctor_findings"), cp932("要精密検査"));
  EXPECT_EQ(field_on_disk("tb_life"), "C");
  // The screen's finding took its check date, which clashed as well.
  EXPECT_TRUE(mentions(shown[0], "学校医 月日：保存済み「2026/05/20」、この画面「2026/04/15」")) << shown[0];
  EXPECT_EQ(field_on_disk("doctor_date"), "2026/04/15");
  EXPECT_EQ(field_on_disk("remarks"), cp932("喘息"));
  EXPECT_EQ(folder.read(data_name("21")), crlf(session.data_lines()));
}

TEST_F(ScreenAndClassTable, FieldsTypedOnOneSideOnlyAreSavedFromBothWithoutAWord) {
  record_on_screen("");
  ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
  type_in_table("心雑音");
  ASSERT_EQ(save_round(folder.path(), table, typed, "2026/05/20", {2026, 5, 20, 10, 0, 0}), std::nullopt);
  EXPECT_EQ(field_on_disk("doctor_findings"), cp932("心雑音"));
  EXPECT_EQ(field_on_disk("remarks"), cp932("喘息"));

  // And the other way round: the screen, loaded before the table's save.
  auto entry = entry_of_row(2, 4);
  entry.beside = session.shown_beside();
  entry.beside->field[beside_no<general_beside>("eyewear")] = cp932("眼鏡");
  ASSERT_EQ(session.record_student(entry).replaced_line, 2);
  ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
  EXPECT_EQ(field_on_disk("doctor_findings"), cp932("心雑音"));
  EXPECT_EQ(field_on_disk("eyewear"), cp932("眼鏡"));
  EXPECT_EQ(field_on_disk("tb_life"), "C");
}

// The panel keeps typing not yet recorded across a save that brought the
// table's row into hand: recording it takes the table's fields the panel
// left alone, and a field both changed is told, not recorded.
TEST_F(ScreenAndClassTable, PanelTypingKeptAcrossASaveIsMergedAgainstTheRowItWasShownWith) {
  static constexpr int remarks = beside_no<general_beside>("remarks"), eyewear = beside_no<general_beside>("eyewear"),
                       tb_life = beside_no<general_beside>("tb_life");
  struct {
    const char *theirs, *typed;  // 学校医 所見 saved by the table, typed in the panel ("" = left alone)
    const char* recorded;        // nullptr: a clash
  } cases[] = {
      {"心雑音", "", "心雑音"},
      {"心雑音", "心雑音", "心雑音"},
      {"", "要精密検査", "要精密検査"},
      {"心雑音", "要精密検査", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.theirs) + " / " + c.typed);
    folder.remove("追記21.CSV");
    choose_second_student();
    // Recorded, so that the save merges the student's row.
    auto entry = entry_of_row(2, 4);
    entry.beside = session.shown_beside();
    entry.beside->field[eyewear] = cp932("眼鏡");
    ASSERT_EQ(session.record_student(entry).replaced_line, 2);
    general_beside panel = session.show_beside();

    general_beside table_row;
    table_row.field[finding] = cp932(c.theirs);
    table_row.field[tb_life] = "C";
    write_beside<general_beside>(folder.path(), "21", {{"2102", 4, table_row}});
    // Typed in the panel, not recorded before the save.
    panel.field[remarks] = cp932("喘息");
    panel.field[finding] = cp932(c.typed);
    ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
    EXPECT_EQ(field_on_disk("tb_life"), "C");

    entry.beside = panel;
    const auto recorded = session.record_student(entry);
    if (!c.recorded) {
      EXPECT_EQ(recorded.replaced_line, 0);
      ASSERT_EQ(recorded.shown.size(), 1u);
      EXPECT_TRUE(mentions(recorded.shown[0], "生徒2さん（4年）の学校医 所見：保存済み「心雑音」、この画面「要精密検査」"))
          << recorded.shown[0];
      EXPECT_FALSE(session.has_unsaved_recordings());
      ASSERT_TRUE(recorded.beside_typed);
      EXPECT_EQ(recorded.beside_typed->field[finding], cp932("要精密検査"));
      EXPECT_EQ(recorded.beside_typed->field[tb_life], "C");
      // Told: recording what the panel now shows keeps the typing.
      entry.beside = recorded.beside_typed;
      ASSERT_EQ(session.record_student(entry).replaced_line, 2);
    } else {
      EXPECT_EQ(recorded.replaced_line, 2);
      EXPECT_TRUE(recorded.shown.empty());
    }
    const char* kept = c.recorded ? c.recorded : "要精密検査";
    EXPECT_EQ(session.shown_beside().field[finding], cp932(kept));
    ASSERT_EQ(session.save_data_file(caption("21")), messages{t_sokutei::kind.save_done});
    EXPECT_EQ(field_on_disk("doctor_findings"), cp932(kept));
    EXPECT_EQ(field_on_disk("tb_life"), "C");
    EXPECT_EQ(field_on_disk("remarks"), cp932("喘息"));
    EXPECT_EQ(field_on_disk("eyewear"), cp932("眼鏡"));
  }
}

TEST(CohortFileNames, TypedKeysNeverLeaveTheWorkingFolder) {
  temp_folder folder;
  folder.write("class/入学21.CSV", "");
  EXPECT_EQ(roster_path(folder.path(), "21"), folder / "class/入学21.CSV");
  // There is no such file in the folder: the path is put together from the key whether or not the
  // file exists.
  EXPECT_EQ(data_path<t_sokutei>(folder.path(), "22"), folder / "身体22.CSV");
  EXPECT_EQ(data_path<t_sika>(folder.path(), "22"), folder / "歯科22.CSV");
  // An empty path means the key was refused. Slashes and backslashes could lead into another
  // folder, and \x81 is the first half of a two-byte character with its second half missing. The
  // key with a zero byte is given its length, 2, because a plain literal would end at the zero and
  // become a harmless "1".
  for (const std::string& nendo : std::vector<std::string>{"/x", "\\x", "1/", std::string("1\0", 2), "\x81"}) {
    EXPECT_EQ(roster_path(folder.path(), nendo), "") << nendo;
    EXPECT_EQ(data_path<t_sokutei>(folder.path(), nendo), "") << nendo;
    EXPECT_EQ(data_path<t_sika>(folder.path(), nendo), "") << nendo;
  }
  EXPECT_EQ(nendo_of(cp932("平成30年度")), "30");
  // A caption that stops after one digit gives an empty key and not "3".
  EXPECT_EQ(nendo_of(cp932("平成3")), "");
}

}  // namespace
}  // namespace cohort
