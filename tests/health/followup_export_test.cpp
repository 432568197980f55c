// norvane-report followup, run as a user runs it, and the table it shares
// with the statistics window.
#include "health/followup_export.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command_output.h"
#include "folder_fixture.h"

namespace health {
namespace {

using cohort::testing::temp_folder;
using folder_testing::fixture_student;
using json = nlohmann::json;
using d = department;

// 2026: 1-1 (令和08, school year 1) and 2-1 (令和07, school year 2).
// 8001 boy: 眼科 returned 1, 歯科 still out; 8002 girl: 眼科 受診しない;
// 8003 girl left after her 眼科 notice; 7001 boy: 眼科 still out, 尿再検査 returned 4.
class FollowupReport : public ::testing::Test {
 protected:
  // The cases are read twice. The first read supplies the cases that record_slip needs, and the
  // second picks up the slips, which go to the folder and leave year_ as it was.
  void SetUp() override {
    // Only the id, sex, classes and status tell the students apart. The status keeps its default
    // 在学 unless it is changed afterwards.
    const auto student = [](std::string id, const char* sex, const char* class_1, const char* class_2) {
      return fixture_student{id, "生徒" + id, "せいと", sex, "2013/05/01", {class_1, class_2, "", ""}, {}, {}};
    };
    auto left = student("8003", "女", "1-1", "");
    left.status = "転出";
    // She stays in the class list of 1-1, because write_cohort lists students whatever their
    // status. Only the status in the roster and the data file marks her as gone.
    folder_testing::write_cohort(folder, "08", {student("8001", "男", "1-1", ""), student("8002", "女", "1-1", ""), left}, 3);
    // Class lists are named by class alone, so a first-year class of 1-1 here would write over the
    // list of the 08 cohort. 1-3 avoids that.
    folder_testing::write_cohort(folder, "07", {student("7001", "男", "1-3", "2-1")}, 1);
    std::vector<notice> pages;
    // The number in front is the school year. With the academic year 2026 it picks the cohort: 1
    // leads to 08 and 2 to 07.
    for (const auto& [year, id, to] : std::vector<std::tuple<int, std::string, d>>{
             {1, "8001", d::eye}, {1, "8001", d::dental}, {1, "8002", d::eye}, {1, "8003", d::eye},
             {2, "7001", d::eye}, {2, "7001", d::urine_retest}}) {
      notice n;
      n.academic_year = 2026, n.school_year = year, n.student_id = id, n.about.to = to;
      pages.push_back(n);
    }
    record_notices_sent(folder.path(), pages, "2026/06/01");
    year_ = read_followup(folder.path(), 2026);
    // A referral that is not among the cases is skipped silently, so a mistyped id here shows up
    // only later, as a wrong count.
    const auto slip_for = [&](std::string_view id, d to, slip s) {
      for (const auto& c : year_.cases)
        if (c.student_id == id && c.to == to) record_slip(folder.path(), 2026, c, s);
    };
    slip_for("8001", d::eye, {slip_result::treated, "2026/06/10", "", "", ""});
    slip_for("8002", d::eye, {slip_result::not_going, "", "", "", "多忙"});
    slip_for("7001", d::urine_retest, {slip_result::no_finding, "2026/06/12", "", "", ""});
    year_ = read_followup(folder.path(), 2026);
  }
  // Runs inside the temp folder, so relative output paths land there. Standard error is joined to
  // the output, which lets the tests read messages and also notice unexpected ones.
  std::string report(const std::string& arguments) {
    return testing::output_of("cd '" + folder.path() + "' && " NORVANE_REPORT " followup " + arguments + " 2>&1");
  }
  temp_folder folder;
  followup_year year_;
};

// Builds one department's expected object. The results stand in key order 1 to 4, then 受診しない. The
// rate is passed as json so that it can be a number or null.
json count(int referred, int returned, std::array<int, 5> results, json rate, std::vector<std::string> unreturned) {
  return {{"referred", referred},
          {"returned", returned},
          {"results", {{"1", results[0]}, {"2", results[1]}, {"3", results[2]}, {"4", results[3]}, {"not_going", results[4]}}},
          {"rate", rate},
          {"unreturned", unreturned}};
}

TEST_F(FollowupReport, TheJsonByDepartmentForTheSchoolAndEachSchoolYear) {
  const json out = json::parse(report("--year 2026 --json -"));
  EXPECT_EQ(out["year"], 2026);
  // Without referrals there is nothing to divide by, so the rate is null. A rate of 0.0 means that
  // there were referrals and none came back.
  const json none = count(0, 0, {}, nullptr, {});
  // For 眼科, 8001, 8002 and 7001 count as referred and the first two have returned: 2 of 3 is 66.7
  // after rounding to one decimal.
  const json whole = {
      {"eye", count(3, 2, {1, 0, 0, 0, 1}, 66.7, {"7001"})},  // 8003 has left
      {"ear_nose_throat", none},
      {"internal", none},
      {"orthopedic", none},
      {"skin", none},
      {"dental", count(1, 0, {}, 0.0, {"8001"})},
      {"urine", count(1, 1, {0, 0, 0, 1, 0}, 100.0, {})},
  };
  // Whole objects are compared, so a department missing or added fails here as well as a wrong
  // figure.
  EXPECT_EQ(out["departments"], whole);
  ASSERT_EQ(out["school_years"].size(), 4u);  // the default school has four
  // 8001 and 8002 both returned, and 8003 is left out, so the rate is 100.0 and not 2 of 3.
  EXPECT_EQ(out["school_years"]["1"]["eye"], count(2, 2, {1, 0, 0, 0, 1}, 100.0, {}));
  EXPECT_EQ(out["school_years"]["2"]["eye"], count(1, 0, {}, 0.0, {"7001"}));
  EXPECT_EQ(out["school_years"]["2"]["dental"], none);
  EXPECT_EQ(out["school_years"]["3"]["eye"], none);

  // A year with nothing recorded has every department and no rate.
  const json empty = json::parse(report("--year 2027 --json -"));
  EXPECT_EQ(empty["departments"]["eye"], none);
  EXPECT_EQ(empty["departments"].size(), 7u);
}

TEST_F(FollowupReport, TheTableBySexAndTheExports) {
  const table t = followup_table(year_);
  // The first three cells identify a row and the other nine are returned as displayed. A missing
  // row throws, so it cannot be mistaken for a row of wrong figures.
  const auto row_of = [&](const char* department, const char* school_year, const char* sex) {
    for (const auto& row : t.rows)
      if (row[0].text == department && row[1].text == school_year && row[2].text == sex) {
        std::vector<std::string> shown;
        for (std::size_t i = 3; i < row.size(); ++i) shown.push_back(row[i].shown());
        return shown;
      }
    throw std::runtime_error("no row");
  };
  // referred, returned, 治療済 … 受診しない, 未提出, rate
  using v = std::vector<std::string>;
  EXPECT_EQ(row_of("眼科", "1年", "男"), (v{"1", "1", "1", "0", "0", "0", "0", "0", "100.0"}));
  EXPECT_EQ(row_of("眼科", "1年", "女"), (v{"1", "1", "0", "0", "0", "0", "1", "0", "100.0"}));
  // The five results add up to the returned count (1 + 1 = 2), and returned plus 未提出 makes the
  // referred count (2 + 1 = 3).
  EXPECT_EQ(row_of("眼科", "全体", "計"), (v{"3", "2", "1", "0", "0", "0", "1", "1", "66.7"}));
  EXPECT_EQ(row_of("皮膚科", "全体", "計"), (v{"0", "0", "0", "0", "0", "0", "0", "0", ""}));
  // A school year nobody was referred from has no rows; every department keeps its 全体.
  std::vector<std::string> blocks;
  // Steps by three because each block holds three rows, one per sex and then their sum 計. The
  // check on the third row catches a block of another size.
  for (std::size_t r = 0; r < t.rows.size(); r += 3) {
    EXPECT_EQ(t.rows[r + 2][2].text, "計");
    blocks.push_back(t.rows[r][0].text + " " + t.rows[r][1].text);
  }
  EXPECT_EQ(blocks, (v{"眼科 1年", "眼科 2年", "眼科 全体", "耳鼻咽喉科 全体", "内科 全体", "整形外科 全体", "皮膚科 全体",
                       "歯科 1年", "歯科 全体", "尿再検査 2年", "尿再検査 全体"}));

  // The expected row is compared without a cp932 conversion, unlike the contents of the cohort
  // files.
  const std::string csv = report("--year 2026 --csv -");
  EXPECT_NE(csv.find("眼科,全体,計,3,2,1,0,0,0,1,1,66.7\r\n"), std::string::npos) << csv;
  // With a file as the target, nothing may be printed, not even a warning on standard error.
  EXPECT_EQ(report("--year 2026 --xlsx f.xlsx"), "");
  // An xlsx file is a zip archive, and those begin with the letters PK.
  EXPECT_EQ(folder.read("f.xlsx").substr(0, 2), "PK");

  const table out = unreturned_table(year_, d::eye);
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0][2].text, "7001");
  EXPECT_EQ(out.rows[0][4].text, "2026/06/01");
  // In 1-1 both 眼科 slips are in and 8003 has left. The open 歯科 referral of 8001 must not appear in
  // a 眼科 list.
  EXPECT_TRUE(unreturned_table(year_, d::eye, "1-1").rows.empty());
}

TEST_F(FollowupReport, AWrongUsageIsSaid) {
  EXPECT_NE(report("--json -").find("--year で年度を西暦"), std::string::npos);
  // A year out of range gets the same message as a missing one.
  EXPECT_NE(report("--year 1990").find("--year で年度を西暦"), std::string::npos);
  EXPECT_NE(report("--year 2026 --pdf x").find("使えないオプション"), std::string::npos);
}

}  // namespace
}  // namespace health
