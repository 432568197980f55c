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

struct outcome {
  int code;
  std::string output;  // stderr and stdout
};

outcome report(const std::string& folder, const std::string& arguments) {
  const std::string command = "cd " + quoted(folder) + " && QT_QPA_PLATFORM=offscreen " NORVANE_REPORT " " + arguments +
                              " 2>&1; echo \"exit=$?\"";
  std::string output = printing::testing::run(command);
  const auto at = output.rfind("exit=");
  const int code = at == std::string::npos ? -1 : std::stoi(output.substr(at + 5));
  return {code, output.substr(0, at)};
}

class ReportForms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fixture_student> students;
    for (int i = 0; i < 5; ++i) {
      fixture_student s{std::to_string(7101 + i), "生徒　" + std::to_string(i + 1), "せいと", i % 2 ? "女" : "男",
                        "2012/05/0" + std::to_string(i + 1), {"1-1", i < 3 ? "2-1" : "2-2", "", ""}, {}, {}};
      s.measured[1] = {{"check_date", "2026/04/20"}, {"height", "15" + std::to_string(i) + ".0"}};
      if (i == 1) s.measured[1]["vision_left"] = "D";
      if (i == 3) s.measured[1]["heart_disease"] = "心臓肥大", s.measured[1]["spine_chest"] = "円背";
      s.dental[1] = {{"check_date", "2026/05/20"}};
      if (i == 4) s.dental[1]["gingiva"] = "2";
      students.push_back(s);
    }
    health::folder_testing::write_cohort(folder, "07", students, 550);
  }
  temp_folder folder;
};

TEST_F(ReportForms, CardsOneStudentAPageInFileOrder) {
  const auto all = report(folder.path(), "cards --cohort 令和07年度 --kind general --pdf all.pdf");
  ASSERT_EQ(all.code, 0) << all.output;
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
  EXPECT_NE(page_texts(folder / "all.pdf").at(0).find("アトピー性皮膚炎"), std::string::npos);
}

TEST_F(ReportForms, NoticesOneAPairOfStudentAndDepartment) {
  const auto run = report(folder.path(), "notices --year 2026 --date 2026/06/01 --pdf n.pdf");
  ASSERT_EQ(run.code, 0) << run.output;
  // 7102 眼科; 7104 内科 and 整形外科; 7105 歯科.
  ASSERT_EQ(page_count(folder / "n.pdf"), 4);
  const auto pages = page_texts(folder / "n.pdf");
  const char* expected[][2] = {{"7102", "眼科"}, {"7104", "内科"}, {"7104", "整形外科"}, {"7105", "歯科"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(printing::testing::has(pages[i], std::string("生徒") + expected[i][0][3])) << pages[i];
    EXPECT_NE(pages[i].find(expected[i][1]), std::string::npos) << i;
    EXPECT_NE(pages[i].find("令和8年6月1日"), std::string::npos) << i;
  }
  // Checked on 04/20 and 05/20: more than 21 days before 06/01 for the first three.
  EXPECT_NE(run.output.find("21日を過ぎています"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("生徒　2（眼科）：検査日 2026/04/20から42日"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("生徒　5（歯科）"), std::string::npos) << run.output;
  const auto in_time = report(folder.path(), "notices --year 2026 --date 2026/05/11 --pdf n1.pdf");
  EXPECT_EQ(in_time.output.find("過ぎています"), std::string::npos) << in_time.output;

  const auto dental_only = report(folder.path(), "notices --year 2026 --departments 歯科,眼科 --pdf n2.pdf");
  ASSERT_EQ(dental_only.code, 0) << dental_only.output;
  EXPECT_EQ(page_count(folder / "n2.pdf"), 2);
}

TEST_F(ReportForms, RefusalsAndFailuresWriteNothing) {
  const struct {
    const char* arguments;
    int code;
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
      {"cards --cohort 令和07年度 --kind general --pdf none/x.pdf", 1, "x.pdf"},
  };
  for (const auto& c : cases) {
    const auto run = report(folder.path(), c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
  }
  EXPECT_FALSE(folder.exists("x.pdf"));
  EXPECT_FALSE(folder.exists("y.pdf"));
  EXPECT_TRUE(cohort::testing::temp_files(folder).empty());
}

}  // namespace
