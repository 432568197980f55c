// norvane-report cards and notices, run as a user runs them.
#include <gtest/gtest.h>

#include <set>

#include "folder_fixture.h"
#include "health/forms.h"
#include "pdf_tools.h"

namespace {

using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;
using printing::testing::page_count;
using printing::testing::page_texts;
using printing::testing::quoted;

// What one run of the command left behind. The code is -1 when the shell never printed its marker,
// so a command that could not be started differs from an exit code.
struct outcome {
  int code;
  std::string output;  // stderr and stdout
};

// Runs the command inside the folder, so relative names such as all.pdf land there. The arguments
// are pasted in unquoted on purpose: the shell splits them into words, so a value holding a space
// or a shell character would need its own quotes.
outcome report(const std::string& folder, const std::string& arguments) {
  // The offscreen platform lets Qt run without a display. The exit code is echoed after the
  // program's output because run() returns only the text and drops what pclose reports.
  const std::string command = "cd " + quoted(folder) + " && QT_QPA_PLATFORM=offscreen " NORVANE_REPORT " " + arguments +
                              " 2>&1; echo \"exit=$?\"";
  std::string output = printing::testing::run(command);
  // Searching from the end finds the shell's own marker even if the program printed the same word
  // earlier.
  const auto at = output.rfind("exit=");
  const int code = at == std::string::npos ? -1 : std::stoi(output.substr(at + 5));
  // Cuts the marker off again; without one, npos keeps the whole output.
  return {code, output.substr(0, at)};
}

// Five students of one cohort, written to a new folder for each test, with findings chosen so that
// every page and notice can be traced to one student.
class ReportForms : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      fixture_student s{std::to_string(7101 + i), "生徒　" + std::to_string(i + 1), "せいと", i % 2 ? "女" : "男",
                        "2012/05/0" + std::to_string(i + 1), {"1-1", i < 3 ? "2-1" : "2-2", "", ""}, {}, {}};
      // Index 1 pairs with the second class slot, the 2-1 or 2-2 above. Heights run from 150.0 to
      // 154.0, one per student, so a card showing another student's record is noticed.
      s.measured[1] = {{"check_date", "2026/04/20"}, {"height", "15" + std::to_string(i) + ".0"}};
      // The findings decide the notices: 7102 needs 眼科, 7104 both 内科 and 整形外科, 7105 歯科, while 7101
      // and 7103 need none.
      if (i == 1) s.measured[1]["vision_left"] = "D";
      // The comma keeps both assignments under the one condition.
      if (i == 3) s.measured[1]["heart_disease"] = "心臓肥大", s.measured[1]["spine_chest"] = "円背";
      s.dental[1] = {{"check_date", "2026/05/20"}};
      if (i == 4) s.dental[1]["gingiva"] = "2";
      students.push_back(s);
    }
    health::folder_testing::write_cohort(folder, "07", students, 550);
  }
  // Kept as a member so that a test can add a student and write the cohort again.
  std::vector<fixture_student> students;
  temp_folder folder;
};

TEST_F(ReportForms, CardsOneStudentAPageInFileOrder) {
  const auto all = report(folder.path(), "cards --cohort 令和07年度 --kind general --pdf all.pdf");
  ASSERT_EQ(all.code, 0) << all.output;
  // Asserted, not just expected, because the loop below indexes pages by student.
  ASSERT_EQ(page_count(folder / "all.pdf"), 5);
  const auto pages = page_texts(folder / "all.pdf");
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(pages[i].find(std::to_string(7101 + i)), std::string::npos) << i;
    EXPECT_NE(pages[i].find("15" + std::to_string(i) + ".0"), std::string::npos) << i;
  }
  const auto class_2_2 = report(folder.path(), "cards --cohort 令和07年度 --class 2-2 --kind dental --pdf d.pdf");
  ASSERT_EQ(class_2_2.code, 0) << class_2_2.output;
  ASSERT_EQ(page_count(folder / "d.pdf"), 2);
  const auto dental = page_texts(folder / "d.pdf");
  EXPECT_NE(dental[0].find("7104"), std::string::npos);
  EXPECT_NE(dental[1].find("7105"), std::string::npos);
  EXPECT_NE(dental[0].find("歯・口腔"), std::string::npos);

  // The form's layout leaves out the survey's split rows.
  const auto by_form = report(folder.path(), "cards --cohort 令和07年度 --class 2-2 --kind general --layout form --pdf f.pdf");
  ASSERT_EQ(by_form.code, 0) << by_form.output;
  const auto form_page = page_texts(folder / "f.pdf").at(0);
  EXPECT_NE(form_page.find("耳鼻咽頭疾患"), std::string::npos);
  EXPECT_EQ(form_page.find("アトピー性皮膚炎"), std::string::npos);
  // The same row does appear in the default layout, so its absence above comes from the layout and
  // not from how the text was extracted.
  EXPECT_NE(page_texts(folder / "all.pdf").at(0).find("アトピー性皮膚炎"), std::string::npos);
}

TEST_F(ReportForms, NoticesOneAPairOfStudentAndDepartment) {
  const auto run = report(folder.path(), "notices --year 2026 --date 2026/06/01 --pdf n.pdf");
  ASSERT_EQ(run.code, 0) << run.output;
  // 7102 眼科; 7104 内科 and 整形外科; 7105 歯科.
  ASSERT_EQ(page_count(folder / "n.pdf"), 4);
  const auto pages = page_texts(folder / "n.pdf");
  // Pages follow the students' order, and a student with two departments gets two pages in a row.
  const char* expected[][2] = {{"7102", "眼科"}, {"7104", "内科"}, {"7104", "整形外科"}, {"7105", "歯科"}};
  for (int i = 0; i < 4; ++i) {
    // Takes the ID's last digit, so "7102" looks for 生徒2. The page prints a wide space in the
    // name, which has() removes before comparing.
    EXPECT_TRUE(printing::testing::has(pages[i], std::string("生徒") + expected[i][0][3])) << pages[i];
    EXPECT_NE(pages[i].find(expected[i][1]), std::string::npos) << i;
    EXPECT_NE(pages[i].find("令和8年6月1日"), std::string::npos) << i;
  }
  // Checked on 04/20 and 05/20: more than 21 days before 06/01 for the first three.
  EXPECT_NE(run.output.find("21日を過ぎています"), std::string::npos) << run.output;
  // From 04/20 to 06/01 is 10 + 31 + 1 = 42 days, over the limit of 21.
  EXPECT_NE(run.output.find("生徒　2（眼科）：検査日 2026/04/20から42日"), std::string::npos) << run.output;
  // The dental checkup of 05/20 is only 12 days before 06/01, so 7105 is not warned about.
  EXPECT_EQ(run.output.find("生徒　5（歯科）"), std::string::npos) << run.output;
  const auto in_time = report(folder.path(), "notices --year 2026 --date 2026/05/11 --pdf n1.pdf");
  EXPECT_EQ(in_time.output.find("過ぎています"), std::string::npos) << in_time.output;

  const auto dental_only = report(folder.path(), "notices --year 2026 --departments 歯科,眼科 --pdf n2.pdf");
  ASSERT_EQ(dental_only.code, 0) << dental_only.output;
  EXPECT_EQ(page_count(folder / "n2.pdf"), 2);
}

// Results go to every examined student, a page each, whatever was found;
// a student who has left gets none.
TEST_F(ReportForms, ResultsOneAPageForEveryExaminee) {
  // Examined and with a poor eyesight result, so only the status set below can keep this student
  // from getting a page.
  fixture_student left{"7106", "転出　生徒", "てんしゅつ", "男", "2012/06/01", {"1-1", "2-2", "", ""}, {}, {}};
  left.measured[1] = {{"check_date", "2026/04/20"}, {"vision_left", "D"}};
  left.dental[1] = {{"check_date", "2026/05/20"}};
  left.status = "転出";
  students.push_back(left);
  // Replaces the five-student files that SetUp wrote with all six.
  health::folder_testing::write_cohort(folder, "07", students, 550);

  const auto general = report(folder.path(), "results --year 2026 --kind general --date 2026/05/21 --pdf g.pdf");
  ASSERT_EQ(general.code, 0) << general.output;
  ASSERT_EQ(page_count(folder / "g.pdf"), 5);
  const auto pages = page_texts(folder / "g.pdf");
  // Class by class, in number order: 7101..7103 in 2-1, 7104 and 7105 in 2-2.
  const char* classes[] = {"2-1　1番", "2-1　2番", "2-1　3番", "2-2　1番", "2-2　2番"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(printing::testing::has(pages[i], "健康診断結果のお知らせ")) << i;
    EXPECT_TRUE(printing::testing::has(pages[i], classes[i])) << i;
  }
  EXPECT_TRUE(printing::testing::has(pages[1], "眼科（受診のおすすめ）"));
  EXPECT_TRUE(printing::testing::has(pages[0], "受診をおすすめする項目はありません。"));
  // From 04/20 to 05/21 is 10 + 21 = 31 days, so this warning is due; the dental run below is one
  // day after its checkup and gives none.
  EXPECT_NE(general.output.find("生徒　1（健康診断）：検査日 2026/04/20から31日"), std::string::npos) << general.output;
  // The word is both this student's status and part of the name, so neither may turn up in the
  // output.
  EXPECT_EQ(general.output.find("転出"), std::string::npos) << general.output;

  const auto dental = report(folder.path(), "results --year 2026 --kind dental --class 2-2 --date 2026/05/21 --pdf d.pdf");
  ASSERT_EQ(dental.code, 0) << dental.output;
  ASSERT_EQ(page_count(folder / "d.pdf"), 2);
  const auto dental_pages = page_texts(folder / "d.pdf");
  EXPECT_TRUE(printing::testing::has(dental_pages[0], "歯科健診結果のお知らせ"));
  EXPECT_TRUE(printing::testing::has(dental_pages[0], "2-2　1番"));
  EXPECT_TRUE(printing::testing::has(dental_pages[1], "歯科医師による診断が必要"));  // 歯肉 2
  EXPECT_EQ(dental.output.find("過ぎています"), std::string::npos) << dental.output;

  // Dated before a checkup: refused with the student named, nothing written.
  const auto early = report(folder.path(), "results --year 2026 --kind dental --date 2026/05/19 --pdf early.pdf");
  EXPECT_EQ(early.code, 1);
  EXPECT_NE(early.output.find("2-1　生徒　1（歯科健診）：検査日 2026/05/20"), std::string::npos) << early.output;
  EXPECT_FALSE(folder.exists("early.pdf"));
}

// Each printed notice is recorded beside the cohort's files once, with the
// date it carried; a refused run sends nothing and records nothing.
TEST_F(ReportForms, PrintedNoticesAreRecordedOnce) {
  using cohort::cp932;
  const auto refused = report(folder.path(), "notices --year 2026 --date 2026/01/05 --pdf x.pdf");
  ASSERT_EQ(refused.code, 1) << refused.output;
  EXPECT_FALSE(folder.exists("追記07.CSV"));

  const auto eye = report(folder.path(), "notices --year 2026 --departments 眼科 --date 2026/06/01 --pdf e.pdf");
  ASSERT_EQ(eye.code, 0) << eye.output;
  // The two empty fields at the end are the ones a reminder fills in.
  EXPECT_EQ(folder.read("追記07.CSV"), cohort::testing::crlf({cp932("通知,7102,2,眼科,2026/06/01,,")}));
  const auto all = report(folder.path(), "notices --year 2026 --date 2026/06/08 --pdf n.pdf");
  ASSERT_EQ(all.code, 0) << all.output;
  // The second run covers 7102 as well, yet that row keeps its first date, 06/01; only the three
  // new pairs are added, dated 06/08.
  EXPECT_EQ(folder.read("追記07.CSV"),
            cohort::testing::crlf({cp932("通知,7102,2,眼科,2026/06/01,,"), cp932("通知,7104,2,内科,2026/06/08,,"),
                                   cp932("通知,7104,2,整形外科,2026/06/08,,"), cp932("通知,7105,2,歯科,2026/06/08,,")}));
}

// 再通知 go to those whose slip has not come back, say when the first notice
// went out, and are recorded once a day.
TEST_F(ReportForms, RemindersForTheSlipsStillOut) {
  using cohort::cp932;
  ASSERT_EQ(report(folder.path(), "notices --year 2026 --date 2026/06/08 --pdf n.pdf").code, 0);
  // A slip returned for 7102, appended as raw CP932 bytes with CRLF to match the file. It takes
  // that student out of the reminders.
  folder.write("追記07.CSV", folder.read("追記07.CSV") + cp932("受診報告,7102,2,眼科,1,2026/06/10,,,") + "\r\n");
  const auto run = report(folder.path(), "reminders --year 2026 --date 2026/07/01 --pdf r.pdf");
  ASSERT_EQ(run.code, 0) << run.output;
  // 07/01 is 72 days after the general checkup, but reminders do not give the warning that notices
  // give.
  EXPECT_EQ(run.output.find("過ぎています"), std::string::npos) << run.output;
  ASSERT_EQ(page_count(folder / "r.pdf"), 3);  // 7104 内科 and 整形外科, 7105 歯科
  const auto pages = page_texts(folder / "r.pdf");
  EXPECT_TRUE(printing::testing::has(pages[0], "受診のおすすめ）（再通知）")) << pages[0];
  // The date quoted is that of the first notice, 06/08, not the reminder's own.
  EXPECT_TRUE(printing::testing::has(pages[0], "令和8年6月8日にお知らせしましたが、受診の報告がまだ届いていません。"))
      << pages[0];
  EXPECT_TRUE(printing::testing::has(pages[2], "歯科"));
  // Reminders change the notice rows in place, adding the reminder's date and a 1. The row of 7102
  // and the returned slip stay as they were.
  const auto recorded = cohort::testing::crlf(
      {cp932("通知,7102,2,眼科,2026/06/08,,"), cp932("通知,7104,2,内科,2026/06/08,2026/07/01,1"),
       cp932("通知,7104,2,整形外科,2026/06/08,2026/07/01,1"), cp932("通知,7105,2,歯科,2026/06/08,2026/07/01,1"),
       cp932("受診報告,7102,2,眼科,1,2026/06/10,,,")});
  EXPECT_EQ(folder.read("追記07.CSV"), recorded);
  // A second reminder on the same day still prints successfully but must leave the record byte for
  // byte the same.
  ASSERT_EQ(report(folder.path(), "reminders --year 2026 --date 2026/07/01 --departments 歯科 --pdf r2.pdf").code, 0);
  EXPECT_EQ(folder.read("追記07.CSV"), recorded);
}

// Exit code 2 answers arguments that are missing, malformed or repeated; 1 answers well-formed
// ones that the data or the disk cannot satisfy, such as a cohort without files, a year without
// pages or a folder that does not exist.
TEST_F(ReportForms, RefusalsAndFailuresWriteNothing) {
  const struct {
    const char* arguments;
    int code;
    // A fragment the output must contain, naming the option, value or file at fault.
    const char* said;
  } cases[] = {
      {"cards --cohort 令和07年度 --pdf x.pdf", 2, "--kind"},
      {"cards --cohort 令和7年度 --kind general --pdf x.pdf", 2, "令和7年度"},
      {"cards --kind general --pdf x.pdf", 2, "--cohort"},
      {"cards --cohort 令和07年度 --kind general", 2, "--pdf"},
      {"cards --cohort 令和07年度 --kind general --pdf x.pdf --pdf y.pdf", 2, "二度"},
      {"cards --cohort 令和07年度 --kind general --layout 様式 --pdf x.pdf", 2, "--layout"},
      {"notices --year 26 --pdf x.pdf", 2, "--year"},
      {"notices --year 2026 --departments 眼科,外科 --pdf x.pdf", 2, "外科"},
      {"notices --year 2026 --date 2026/13/01 --pdf x.pdf", 2, "--date"},
      {"cards --cohort 令和06年度 --kind general --pdf x.pdf", 1, "身体06.CSV"},
      {"notices --year 2030 --pdf x.pdf", 1, "印刷するページがありません"},
      {"notices --year 2026 --date 2026/01/05 --pdf x.pdf", 1, "検査日より前なので、印刷しません"},
      {"results --year 2026 --pdf x.pdf", 2, "--kind"},
      {"results --kind general --pdf x.pdf", 2, "--year"},
      {"results --year 2026 --kind general", 2, "--pdf"},
      {"results --year 2026 --kind general --date 6/1 --pdf x.pdf", 2, "--date"},
      {"results --year 2026 --kind general --departments 眼科 --pdf x.pdf", 2, "--departments"},
      {"results --year 2030 --kind dental --pdf x.pdf", 1, "印刷するページがありません"},
      {"cards --cohort 令和07年度 --kind general --pdf none/x.pdf", 1, "x.pdf"},
  };
  // Expectations rather than assertions let the remaining cases run after a failure, and the
  // arguments are printed to tell which one failed.
  for (const auto& c : cases) {
    const auto run = report(folder.path(), c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
  }
  // Checked once after all the cases, since a file written by any of them would still be there;
  // y.pdf belongs to the case that gives --pdf twice.
  EXPECT_FALSE(folder.exists("x.pdf"));
  EXPECT_FALSE(folder.exists("y.pdf"));
  // A failed write must not leave its temporary file behind either.
  EXPECT_TRUE(cohort::testing::temp_files(folder).empty());
}

}  // namespace
