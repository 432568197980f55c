#include "health/export.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include "cohort/reading/beside.h"
#include "cohort/store/files.h"
#include "command_output.h"
#include "school_fixture.h"

namespace health {
namespace {

using cohort::t_sika;
using cohort::t_sokutei;
using cohort::testing::temp_folder;
using nlohmann::json;
using testing::student;
using testing::output_of;
using testing::write_cohort;

// A school of three first-years with a quote and a backslash in a name.
school_statistics small_school(const temp_folder& folder) {
  write_cohort<t_sokutei>(
      folder, "身体08.CSV", 1,
      {{.id = "1", .values = {{"height", "116.4"}, {"weight", "21.5"}, {"vision_right", "B"}, {"eye_disease", "斜視"}}},
       {.id = "2", .values = {{"height", "121.1"}, {"weight", "24.0"}}},
       {.id = "3", .sex = "女", .values = {{"height", "118.0"}, {"weight", "x"}}, .name = "山\"田\\花子"}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1, {{.id = "1", .values = {{"plaque", "1"}}}});
  return compute_statistics(2026, {folder.path()});
}

TEST(Export, JsonFollowsTheRowsAndKeepsNumbersWhole) {
  temp_folder folder;
  const auto s = small_school(folder);
  const json out = json::parse(statistics_json(s));
  EXPECT_EQ(out["year"], 2026);
  ASSERT_EQ(out["rows"].size(), 15u);
  const json& boys = out["rows"][0];
  EXPECT_EQ(boys["school_year"], 1);
  EXPECT_EQ(boys["cohort"], "令和08年度");
  EXPECT_EQ(boys["sex"], "男");
  EXPECT_EQ(boys["enrolled"], 2);
  EXPECT_EQ(boys["examined"], 2);
  EXPECT_EQ(boys["height"]["n"], 2);
  // Kept as the sheets show them: (116.4 + 121.1) / 2 = 118.75, its SD 3.3234.
  EXPECT_EQ(boys["height"]["mean"].get<double>(), 118.8);
  EXPECT_EQ(boys["height"]["sd"].get<double>(), 3.32);
  EXPECT_TRUE(boys["sitting_height"]["mean"].is_null());
  EXPECT_TRUE(boys["sitting_height"]["sd"].is_null());
  EXPECT_EQ(boys["obesity"], json::parse(R"({"n": 2, "thin": 0, "normal": 2, "mild": 0, "moderate": 0, "severe": 0})"));
  EXPECT_EQ(boys["vision"], json::parse(R"({"A": 0, "B": 1, "C": 0, "D": 0, "omitted": 0})"));
  EXPECT_EQ(boys["dental"], json::parse(R"({"enrolled": 1, "examined": 1, "caries_free": 1, "treated_all": 0,
                                            "untreated": 0, "dmf_mean": 0.0})"));
  EXPECT_EQ(boys["items"]["eye"], json::parse(R"({"planned": 2, "examined": 2, "findings": 1, "rate": 50.0,
                                                  "problems": 0, "unexamined": 0})"));
  EXPECT_EQ(boys["survey"]["categories"]["眼の疾病・異常"], json::parse(R"({"asked": true, "examined": 2, "count": 1, "rate": 50.0})"));
  EXPECT_EQ(boys["survey"]["vision_uncorrected"]["B"], 1);
  const json& girls = out["rows"][1];
  EXPECT_EQ(girls["weight"]["n"], 0);
  EXPECT_TRUE(girls["weight"]["mean"].is_null());
  EXPECT_TRUE(girls["dental"]["dmf_mean"].is_null());
  EXPECT_EQ(out["rows"][14]["school_year"], 0);
  EXPECT_EQ(out["rows"][14]["sex"], "計");
  EXPECT_TRUE(out["rows"][14]["cohort"].is_null());
  EXPECT_EQ(out["rows"][14]["enrolled"], 3);

  ASSERT_EQ(out["findings"].size(), 1u);
  EXPECT_EQ(out["findings"][0]["field"], "eye_disease");
  EXPECT_EQ(out["findings"][0]["value"], "斜視");
  EXPECT_EQ(out["findings"][0]["counts"][0]["count"], 1);
  EXPECT_EQ(out["findings"][0]["counts"][0]["rate"], 50.0);
  // The name with a quote and a backslash comes back whole.
  bool found = false;
  for (const auto& p : out["problems"]) found = found || p["name"] == "山\"田\\花子";
  EXPECT_TRUE(found);
  EXPECT_FALSE(out["messages"].empty());
  EXPECT_TRUE(out["dmf_12"].is_null());  // nobody is 12
}

// The return by age: a row each survey age's 男 and 女, no totals and no
// other ages; each item's examined before its categories. Written out, the
// other split's return and the sample come after the tables.
// The whole counts a row's JSON shows, by their paths ("/dental/untreated").
void counts_shown(const json& j, const std::string& path, std::map<std::string, long long>& counts) {
  if (j.is_structured())
    for (const auto& [key, value] : j.items()) counts_shown(value, path + "/" + key, counts);
  else if (j.is_number_integer() && path != "/school_year" && path != "/age")
    counts[path] = j.get<long long>();
}

// Every count of a 計 row is its 男 and 女 added up, and the whole school's
// (or ages 5 to 17 together) the groups' it stands for: a figure that the
// totals forgot to add shows as 0 or as 男 alone. The sample school, beside
// a small folder with what it lacks (problems, a student not examined, sitting
// heights), has every figure in some row.
TEST(Export, EveryTotalShownAddsUpItsRows) {
  temp_folder more;
  write_cohort<t_sokutei>(more, "身体08.CSV", 1,
                          {{.id = "1", .values = {{"height", "x"}, {"sitting_height", "80.5"}}},
                           {.id = "2", .sex = "女", .values = {{"height", "120.0"}, {"sitting_height", "82.0"}}},
                           {.id = "3", .sex = "女"}});
  testing::plan_item(more, checkup_item::sitting_height, 1, true);
  for (const split by : {split::school_year, split::age}) {
    SCOPED_TRACE(by == split::age ? "by age" : "by school year");
    const auto s = compute_statistics(2026, {NORVANE_SAMPLE_SCHOOL, more.path()}, by);
    const json rows = json::parse(statistics_json(s))["rows"];
    const auto counts_of = [&](const statistics_row& row) {
      std::map<std::string, long long> counts;
      counts_shown(rows[&row - s.rows.data()], "", counts);
      return counts;
    };
    const int together = by == split::age ? survey_ages : whole_school;
    std::map<std::string, long long> groups_summed, whole;
    std::set<std::string> counted;
    for (const sex_group& group : s.groups()) {
      const auto boys = counts_of(group[sex_column::male]), girls = counts_of(group[sex_column::female]);
      const auto total = counts_of(group[sex_column::total]);
      ASSERT_EQ(boys.size(), total.size());
      for (const auto& [path, count] : total) {
        EXPECT_EQ(count, boys.at(path) + girls.at(path)) << group.group << path;
        if (count > 0) counted.insert(path);
        if (group.group == together) whole[path] = count;
        else if (by == split::school_year || is_survey_age(group.group)) groups_summed[path] += count;
      }
    }
    // By age, a category not asked at an age shows no count there.
    if (by == split::school_year)
      for (const auto& [path, count] : whole) EXPECT_EQ(count, groups_summed[path]) << path;
  }
}

TEST(Export, ReturnsLayTheCountsOutByAgeAndSexAndBothGoIntoTheFiles) {
  temp_folder folder;
  const auto by_school_year = small_school(folder);
  write_cohort<t_sokutei>(folder, "身体05.CSV", 4, {{.id = "9", .birth = "2007/06/01", .values = {{"height", "170.0"}}}});
  const auto by_age = compute_statistics(2026, {folder.path()}, split::age);
  const table t = return_table(by_age);
  EXPECT_EQ(t.title, "健康状態調査票");
  ASSERT_EQ(t.rows.size(), 2u);  // the 18-year-old is in no row
  const auto at = [&](std::size_t row, const std::string& header) {
    const auto column = std::find(t.headers.begin(), t.headers.end(), header);
    if (column == t.headers.end()) throw std::runtime_error("no column " + header);
    return t.rows[row][column - t.headers.begin()].shown();
  };
  EXPECT_EQ(t.rows[0][0].shown() + t.rows[0][1].shown() + t.rows[1][1].shown(), "6歳男女");
  EXPECT_EQ(at(0, "在籍者数"), "2");
  EXPECT_EQ(at(0, "視力 受検者数"), "2");
  EXPECT_EQ(at(0, "裸眼視力 非矯正者 1.0未満0.7以上"), "1");
  EXPECT_EQ(at(0, "眼の疾病及び異常 受検者数"), "2");
  EXPECT_EQ(at(0, "眼の疾病・異常"), "1");
  EXPECT_EQ(at(1, "眼の疾病・異常"), "0");
  const auto examined = std::find(t.headers.begin(), t.headers.end(), "歯及び口腔 受検者数");
  ASSERT_NE(examined, t.headers.end());
  EXPECT_EQ(examined[1], "う歯 処置完了者");

  const auto sample = draw_survey_sample(2026, {folder.path()}, {1, 1, {}});
  std::vector<std::string> titles;
  for (const auto& written : exported_tables(by_school_year, {folder.path()}, &sample)) titles.push_back(written.title);
  ASSERT_GE(titles.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(titles.end() - 5, titles.end()),
            (std::vector<std::string>{"ファイルについて", "健康状態調査票", "発育状態調査票", "成長曲線の確認", "受診率"}));
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "学年別報告"), 1);
}

TEST(Export, TheTwelveYearOldsDmfInJsonAndItsOwnTable) {
  temp_folder folder;
  write_cohort<t_sika>(folder, "歯科08.CSV", 1,
                       {{.id = "1", .birth = "2014/01/10", .values = {{"perm_ur_6", "Ｃ"}, {"perm_untreated", "1"}}},
                        {.id = "2", .birth = "2014/02/10", .values = {{"plaque", "0"}}},
                        {.id = "3", .birth = "2014/03/10", .values = {{"plaque", "0"}}}});
  const auto s = compute_statistics(2026, {folder.path()});
  const json out = json::parse(statistics_json(s));
  ASSERT_EQ(out["dmf_12"].size(), 3u);
  EXPECT_EQ(out["dmf_12"][0], json::parse(R"({"sex": "男", "enrolled": 3, "examined": 3, "decayed": 1, "missing": 0,
      "filled": 0, "per_examinee": {"decayed": 0.33, "missing": 0.0, "filled": 0.0, "dmf": 0.33}})"));
  EXPECT_TRUE(out["dmf_12"][1]["per_examinee"]["dmf"].is_null());  // no girls
  const auto tables = statistics_tables(s);
  const auto dmf = std::find_if(tables.begin(), tables.end(), [](const table& t) { return t.title == dmf_table_title; });
  ASSERT_NE(dmf, tables.end());
  EXPECT_EQ(dmf->rows[2][0].text, "計");
  EXPECT_EQ(dmf->rows[2].back().shown(), "0.33");
}

TEST(Export, TablesLineUpWithTheirHeadersAndTheFigures) {
  temp_folder folder;
  const auto s = small_school(folder);
  const auto tables = statistics_tables(s);
  std::vector<std::string> titles;
  for (const auto& t : tables) {
    titles.push_back(t.title);
    for (std::size_t r = 0; r < t.rows.size(); ++r)
      EXPECT_EQ(t.rows[r].size(), t.headers.size()) << t.title << " row " << r + 1;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"在籍・受検", "身長・体重・座高", "肥満度", "裸眼視力", "聴力", "疾病・異常",
                                              "項目別", "健康状態調査", "学年別報告", "歯科", "データの問題",
                                              "ファイルについて"}));
  for (const std::size_t t : {0, 1, 2, 3, 4, 8, 9}) EXPECT_EQ(tables[t].rows.size(), 15u) << tables[t].title;

  // One finding: a row per school year; first-year boys 1 of 2 examined, 計 1 of 3.
  const table& findings = tables[5];
  ASSERT_EQ(findings.rows.size(), 5u);
  const auto& first_year = findings.rows[0];
  EXPECT_EQ(first_year[0].shown() + first_year[1].shown() + first_year[2].shown(), "眼の疾病及び異常斜視1年");
  EXPECT_EQ(first_year[3].number, 1);
  EXPECT_DOUBLE_EQ(first_year[4].number, 50.0);
  EXPECT_EQ(first_year[8].number, 33.3);  // 1 of 3, kept as shown
  EXPECT_EQ(first_year[8].shown(), "33.3");
  EXPECT_EQ(findings.rows[1][8].type, cell::kind::empty);  // no second-years examined: no rate

  // Each plan item over the students of every row; 身長・体重 has no findings
  // but its unreadable weight, 眼 its finding over those examined.
  const table& items = tables[6];
  ASSERT_EQ(items.rows.size(), std::size(plan_items) * 15);
  const auto item_row = [&](const char* label, const char* group, const char* sex) -> const std::vector<cell>& {
    for (const auto& row : items.rows)
      if (row[0].text == label && row[1].text == group && row[2].text == sex) return row;
    throw std::runtime_error(std::string("no row ") + label + group + sex);
  };
  const auto& body = item_row("身長・体重", "全体", "計");
  EXPECT_EQ(body[3].number, 3);
  EXPECT_EQ(body[4].number, 3);
  EXPECT_EQ(body[5].type, cell::kind::empty);
  EXPECT_EQ(body[6].type, cell::kind::empty);
  EXPECT_EQ(body[7].number, 1);
  const auto& eye = item_row("眼の疾病及び異常", "1年", "計");
  EXPECT_EQ(eye[5].number, 1);
  EXPECT_EQ(eye[6].shown(), "33.3");
  EXPECT_EQ(eye[8].number, 0);

  // The girl's unreadable weight is listed with her name and the line.
  const table& problems = tables[10];
  ASSERT_EQ(problems.rows.size(), 1u);
  EXPECT_EQ(problems.rows[0][2].number, 3);
  EXPECT_EQ(problems.rows[0][4].text, "山\"田\\花子");
  EXPECT_EQ(problems.rows[0][5].text, "体重「x」が数値として読めません");
}

TEST(Export, CsvHasByteOrderMarkCrLfAndQuotesWhereNeeded) {
  const std::vector<table> tables = {
      {"表", {"a", "b,c"}, {{cell::of_text("x\"y"), cell::of_number(152.345, 1)}, {cell{}, cell::of_count(3)}}},
      {"二", {"z"}, {{cell::of_text("改\n行")}}}};
  EXPECT_EQ(tables_csv(tables),
            "\xEF\xBB\xBF表\r\na,\"b,c\"\r\n\"x\"\"y\",152.3\r\n,3\r\n\r\n"
            "二\r\nz\r\n\"改\n行\"\r\n\r\n");
}

// The cell of a sheet's XML at a reference such as "C2": its value and whether it is a number.
struct sheet_cell {
  std::string value;
  bool number;
};
std::optional<sheet_cell> cell_at(const std::string& xml, const std::string& reference) {
  const std::regex pattern("<c r=\"" + reference + "\"([^>]*)><v>([^<]*)</v></c>");
  std::smatch match;
  if (!std::regex_search(xml, match, pattern)) return std::nullopt;
  return sheet_cell{match[2], match[1].str().find("t=\"s\"") == std::string::npos};
}

TEST(Export, WorkbookHoldsTheTablesNumbersAsNumbersWithFrozenHeaders) {
  temp_folder folder;
  const auto s = small_school(folder);
  const auto tables = statistics_tables(s);
  const std::string path = folder / "統計.xlsx";
  write_workbook(tables, path);
  EXPECT_TRUE(cohort::testing::temp_files(folder).empty());

#ifdef _WIN32
  GTEST_SKIP() << "reads the workbook back with unzip, a Linux tool; writing it is what is checked here";
#endif
  const std::string workbook = output_of("unzip -p '" + path + "' xl/workbook.xml");
  for (const auto& t : tables) EXPECT_NE(workbook.find("name=\"" + t.title + "\""), std::string::npos) << t.title;

  // Sheet 2 is the body measures: row 2 the first-year boys, D2 their mean height.
  const std::string body = output_of("unzip -p '" + path + "' xl/worksheets/sheet2.xml");
  ASSERT_EQ(tables[1].title, "身長・体重・座高");
  ASSERT_EQ(tables[1].headers[3], "身長 平均");
  EXPECT_NE(body.find("<pane ySplit=\"1\""), std::string::npos);
  const auto n = cell_at(body, "C2");
  const auto mean = cell_at(body, "D2");
  ASSERT_TRUE(n && mean);
  EXPECT_TRUE(n->number && mean->number);
  EXPECT_EQ(std::stod(n->value), 2);
  EXPECT_EQ(std::stod(mean->value), 118.8);  // 118.75 kept as it is shown, not behind a format
  EXPECT_FALSE(cell_at(body, "J3"));  // no sitting height: the cell stays empty

  const std::string enrolment = output_of("unzip -p '" + path + "' xl/worksheets/sheet1.xml");
  const auto whole_school = cell_at(enrolment, "D16");  // 全体 計 在籍者数
  ASSERT_TRUE(whole_school);
  EXPECT_TRUE(whole_school->number);
  EXPECT_EQ(whole_school->value, "3");
}

// A high school's first- and second-year boys, aged 15 and 16 on April 1:
// each with hearing 異常あり, the first-year with a 結核 指導区分 of C2 and
// 歯・口腔 その他, the second-year with an abnormal ECG.
school_statistics fifteen_and_sixteen(const temp_folder& folder) {
  write_cohort<t_sokutei>(folder, "身体08.CSV", 1,
                          {{.id = "1", .birth = "2010/05/01", .values = {{"hearing_right", "異常あり"}}}});
  write_cohort<t_sokutei>(folder, "身体07.CSV", 2,
                          {{.id = "2", .birth = "2009/05/01", .values = {{"hearing_right", "異常あり"}, {"ecg", "異常"}}}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1,
                       {{.id = "1", .birth = "2010/05/01", .values = {{"other_findings", "過剰歯"}}}});
  write_cohort<t_sika>(folder, "歯科07.CSV", 2, {{.id = "2", .birth = "2009/05/01", .values = {{"plaque", "0"}}}});
  cohort::general_beside tb;
  tb.field[cohort::beside_index<cohort::general_beside>("tb_life")] = "C";
  tb.field[cohort::beside_index<cohort::general_beside>("tb_medical")] = "2";
  cohort::write_beside<cohort::general_beside>(folder.path(), "08", {{"1", 1, tb}});
  for (const checkup_item item : {checkup_item::hearing, checkup_item::ecg, checkup_item::tuberculosis})
    for (const int year : {1, 2}) testing::plan_item(folder, item, year, true);
  return compute_statistics(2026, {folder.path()}, split::age);
}

// Hearing, the ECG and tuberculosis are asked of 15-year-olds and not of
// 16-year-olds, whatever the school examined; the two counts the survey asks
// beside the checkup's own fields have their columns.
TEST(Export, TheSurveyAsksSomeCategoriesOnlyAtSomeAges) {
  temp_folder folder;
  const auto s = fifteen_and_sixteen(folder);
  const json out = json::parse(statistics_json(s));
  const auto categories = [&](int age) -> const json& {
    for (const json& row : out["rows"])
      if (row["age"] == age && row["sex"] == "男") return row["survey"]["categories"];
    throw std::logic_error("no row of age " + std::to_string(age));
  };
  const json not_asked = json::parse(R"({"asked": false, "examined": null, "count": null, "rate": null})");
  const std::tuple<const char*, int, json> cases[] = {
      {"難聴", 15, json::parse(R"({"asked": true, "examined": 1, "count": 1, "rate": 100.0})")},
      {"難聴", 16, not_asked},
      {"心電図異常", 16, not_asked},
      {"結核", 15, json::parse(R"({"asked": true, "examined": 1, "count": 1, "rate": 100.0})")},
      {"結核", 16, not_asked},
      {"結核に関する検診（精密検査の対象者）", 15, not_asked},  // asked of 6 to 14
      {"歯・口腔 その他の疾病・異常", 15, json::parse(R"({"asked": true, "examined": 1, "count": 1, "rate": 100.0})")},
      {"歯・口腔 その他の疾病・異常", 16, json::parse(R"({"asked": true, "examined": 1, "count": 0, "rate": 0.0})")},
  };
  for (const auto& [label, age, expected] : cases) EXPECT_EQ(categories(age)[label], expected) << label << " " << age;

  // The workbook's return by age: 「…」 as text where not asked, counts as
  // numbers, and the note on the eyesight of students with glasses below.
  const auto tables = statistics_tables(s);
  const auto found = std::find_if(tables.begin(), tables.end(), [](const table& t) { return t.title == return_by_age_title; });
  ASSERT_NE(found, tables.end());
  const table& ret = *found;
  ASSERT_EQ(ret.rows.size(), 4u);  // 15 and 16, 男 and 女
  const auto column = [&](const char* header) {
    return static_cast<std::size_t>(std::find(ret.headers.begin(), ret.headers.end(), header) - ret.headers.begin());
  };
  EXPECT_EQ(ret.rows[0][column("難聴")].number, 1);
  EXPECT_EQ(ret.rows[2][column("難聴")].shown(), "…");
  EXPECT_EQ(ret.rows[2][column("聴力 受検者数")].shown(), "…");
  EXPECT_EQ(ret.rows[2][column("在籍者数")].number, 1);
  EXPECT_EQ(ret.rows[0][column("結核")].number, 1);
  EXPECT_EQ(ret.rows[0][column("結核に関する検診（精密検査の対象者）")].shown(), "…");
  EXPECT_EQ(ret.rows[0][column("歯・口腔 その他の疾病・異常")].number, 1);
#ifndef _WIN32
  const std::string path = folder / "統計.xlsx";
  write_workbook(tables, path);
  const auto sheet_no = std::to_string(found - tables.begin() + 1);
  const std::string sheet = output_of("unzip -p '" + path + "' xl/worksheets/sheet" + sheet_no + ".xml");
  const std::string strings = output_of("unzip -p '" + path + "' xl/sharedStrings.xml");
  std::vector<std::string> shared;
  const std::regex item("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(strings.begin(), strings.end(), item); it != std::sregex_iterator(); ++it)
    shared.push_back((*it)[1]);
  const auto letters = [](std::size_t c) {
    std::string name;
    for (++c; c; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
  };
  const auto hearing_16 = cell_at(sheet, letters(column("難聴")) + "4");
  const auto hearing_15 = cell_at(sheet, letters(column("難聴")) + "2");
  ASSERT_TRUE(hearing_16 && hearing_15);
  ASSERT_FALSE(hearing_16->number);
  EXPECT_EQ(shared.at(std::stoul(hearing_16->value)), "…");
  EXPECT_TRUE(hearing_15->number);
  EXPECT_EQ(hearing_15->value, "1");
  const auto note = cell_at(sheet, "A7");  // below the four rows and a blank one
  ASSERT_TRUE(note);
  EXPECT_NE(shared.at(std::stoul(note->value)).find("8区分に含めず"), std::string::npos);
#endif
  const std::string csv = tables_csv({ret});
  EXPECT_NE(csv.find(",…,"), std::string::npos);
  EXPECT_NE(csv.find("8区分に含めず"), std::string::npos);
}

TEST(Export, AFailedWorkbookLeavesTheOldFileAndNoTemporary) {
  temp_folder folder;
  folder.write("old.xlsx", "old");
  EXPECT_THROW(write_workbook({}, folder / "missing/new.xlsx"), cohort::file_error);
#ifndef _WIN32  // Windows has no read-only folders.
  folder.write("sub/x", "");
  std::filesystem::permissions(folder / "sub", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_THROW(write_workbook(statistics_tables(school_statistics{}), folder / "sub/new.xlsx"), cohort::file_error);
  std::filesystem::permissions(folder / "sub", std::filesystem::perms::owner_all);
  EXPECT_FALSE(folder.exists("sub/new.xlsx"));
  EXPECT_TRUE(cohort::testing::temp_files(folder, "sub").empty());
#endif
  EXPECT_EQ(folder.read("old.xlsx"), "old");
}

TEST(Export, AWorkbookFailureIsToldInJapaneseWithTheLibrarysWordsAfter) {
  for (const int error : {LXW_ERROR_MEMORY_MALLOC_FAILED, LXW_ERROR_CREATING_TMPFILE, LXW_ERROR_ZIP_FILE_OPERATION,
                          LXW_ERROR_SHEETNAME_ALREADY_USED}) {
    const std::string said = workbook_failure(error);
    const std::string library = lxw_strerror(static_cast<lxw_error>(error));
    EXPECT_TRUE(said.ends_with("（" + library + "）")) << said;
    EXPECT_GE(static_cast<unsigned char>(said[0]), 0xE3) << said;  // begins with a Japanese character
  }
}

#ifdef _WIN32
TEST(Report, CommandLineTestsNeedAPosixShell) {
  GTEST_SKIP() << "run norvane-report through a POSIX shell with Linux tools (unzip, /dev/full, mkfifo), which "
                  "Windows lacks; scripts/windows tests compares the Windows norvane-report's output with Linux's";
}
#else
TEST(Report, StatsCommandPrintsTheFiguresAndSaysWhatIsWrong) {
  temp_folder folder;
  small_school(folder);
  const std::string report = NORVANE_REPORT;
  const json out = json::parse(output_of("cd '" + folder.path() + "' && '" + report + "' stats --year 2026 --json - 2>/dev/null"));
  EXPECT_EQ(out["rows"][2]["enrolled"], 3);
  EXPECT_EQ(out["rows"][2]["height"]["n"], 3);
  EXPECT_EQ(out["rows"][2]["height"]["mean"].get<double>(), (116.4 + 121.1 + 118.0) / 3);

  // By age: the same fields with "age" in place of "school_year"; the
  // fixture's six-year-olds, then ages 5 to 17 together as age 0.
  const json by_age =
      json::parse(output_of("cd '" + folder.path() + "' && '" + report + "' stats --year 2026 --by age 2>/dev/null"));
  EXPECT_EQ(by_age["by"], "age");
  ASSERT_EQ(by_age["rows"].size(), 6u);
  EXPECT_EQ(by_age["rows"][0]["age"], 6);
  EXPECT_FALSE(by_age["rows"][0].contains("school_year"));
  EXPECT_EQ(by_age["rows"][5]["age"], 0);
  EXPECT_EQ(by_age["rows"][5]["enrolled"], 3);
  EXPECT_EQ(by_age["findings"][0]["counts"][0]["age"], 6);
  EXPECT_EQ(out["rows"][0]["school_year"], 1);
  EXPECT_FALSE(out.contains("survey_sample"));

  // The growth survey's sample: the six-year-old boys' list from its second.
  const json sampled = json::parse(
      output_of("cd '" + folder.path() + "' && '" + report + "' stats --year 2026 --survey-sample 2,5 2>/dev/null"));
  EXPECT_EQ(sampled["survey_sample"]["interval"], 5);
  EXPECT_TRUE(sampled["survey_sample"]["count"].is_null());
  ASSERT_EQ(sampled["survey_sample"]["students"].size(), 1u);
  EXPECT_EQ(sampled["survey_sample"]["students"][0]["student_id"], "2");
  EXPECT_EQ(sampled["survey_sample"]["students"][0]["height"], 121.1);

  // Two folders together, written to files.
  temp_folder other;
  small_school(other);
  const std::string files = "'" + report + "' stats --year 2026 --folder '" + folder.path() + "' --folder '" +
                            other.path() + "' --json '" + (folder / "s.json") + "' --xlsx '" + (folder / "s.xlsx") +
                            "' --csv '" + (folder / "s.csv") + "' 2>&1";
  const std::string said = output_of(files);
  EXPECT_NE(said.find("歯科07.CSV"), std::string::npos);
  const json both = json::parse(folder.read("s.json"));
  EXPECT_EQ(both["rows"][14]["enrolled"], 6);
  EXPECT_EQ(folder.read("s.csv").substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(output_of("unzip -p '" + (folder / "s.xlsx") + "' xl/worksheets/sheet1.xml").find("<v>6</v>"),
            std::string::npos);

  const auto exit_of = [&](const std::string& arguments) {
    const int status = std::system(("'" + report + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(exit_of("stats --year 2026 --folder '" + folder.path() + "' --json '" + (folder / "t.json") + "'"), 0);
  EXPECT_EQ(exit_of("stats --folder '" + folder.path() + "'"), 2);
  EXPECT_EQ(exit_of("stats --year 26"), 2);
  EXPECT_EQ(exit_of("stats --year 2026 --json"), 2);
  EXPECT_EQ(exit_of("stats --year 2026 --bogus x"), 2);
  EXPECT_EQ(exit_of("stats --year 2026 --by grade"), 2);
  for (const char* rule : {"1", "0,2", "1,2,0", "1,x", "1,2,3,4", "1,,2"})
    EXPECT_EQ(exit_of(std::string("stats --year 2026 --survey-sample ") + rule), 2) << rule;
  EXPECT_EQ(exit_of("statistics"), 2);
  EXPECT_EQ(exit_of(""), 2);
  EXPECT_EQ(exit_of("stats --year 2026 --folder '" + (folder / "nowhere") + "'"), 1);
  EXPECT_EQ(exit_of("stats --year 2026 --folder '" + folder.path() + "' --json '" + (folder / "no/t.json") + "'"), 1);
  const std::string usage = output_of("'" + report + "' stats --year 2026 --bogus x 2>&1");
  EXPECT_NE(usage.find("使い方"), std::string::npos);
}

// The command's outputs never replace the school's files, nor anything that
// is not a plain file: it says so and ends with 1, the file as it was.
TEST(Report, StatsOutputsNeverReplaceTheSchoolsFiles) {
  temp_folder folder;
  small_school(folder);
  for (const char* name : {"class/入学08.CSV", "class/1-1.CSV", "Class.TXT", "norvane-school.ini", "身体08.CSV.lock",
                           "backup/身体08.20261201-080000.1.CSV", "notes.txt"})
    folder.write(name, std::string("school's ") + name);
  mkfifo((folder / "fifo.json").c_str(), 0644);
  std::filesystem::create_symlink(folder / "身体08.CSV", folder / "export.csv");
  const std::string report = NORVANE_REPORT;
  const struct {
    const char* option;
    const char* name;
  } cases[] = {{"--json", "身体08.CSV"}, {"--csv", "歯科08.CSV"},       {"--xlsx", "class/入学08.CSV"},
               {"--csv", "class/1-1.csv"}, {"--json", "CLASS.TXT"},    {"--csv", "norvane-school.ini"},
               {"--json", "身体08.CSV.lock"}, {"--xlsx", "backup/身体08.20261201-080000.1.CSV"},
               {"--json", "export.csv"},   {"--json", "fifo.json"},    {"--csv", "notes.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.name);
    const bool regular = std::filesystem::is_regular_file(folder / c.name);
    const std::string before = regular ? folder.read(c.name) : "";
    const std::string command = "cd '" + folder.path() + "' && '" + report + "' stats --year 2026 " + c.option +
                                " '" + c.name + "' 2>&1; echo \"exit $?\"";
    const std::string said = output_of(command);
    EXPECT_NE(said.find(std::string("「") + c.name + "」"), std::string::npos) << said;
    EXPECT_NE(said.find("exit 1"), std::string::npos) << said;
    if (regular) EXPECT_EQ(folder.read(c.name), before);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.json"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "export.csv"));
}

// Every command run in a working folder that has gone says which folder it
// was and ends with 1, never with an abort.
TEST(Report, EveryCommandInAFolderThatHasGoneNamesIt) {
  temp_folder folder;
  folder.write("list.csv", "ID,氏名\r\n1,山田\r\n");
  const std::string report = NORVANE_REPORT;
  const std::string help = output_of("'" + report + "' --help");
  const std::string commands[] = {"stats --year 2026", "cards --cohort 令和07年度 --kind general --pdf /dev/null/x.pdf",
                                  "notices --year 2026 --pdf /dev/null/x.pdf",
                                  "roster import '" + (folder / "list.csv") + "' --cohort 令和07年度"};
  for (const auto& command : commands) {
    SCOPED_TRACE(command);
    if (help.find(command.substr(0, command.find(' '))) == std::string::npos) continue;  // a build without it
    const std::string said = output_of("mkdir '" + (folder / "gone") + "' && cd '" + (folder / "gone") +
                                       "' && rmdir '" + (folder / "gone") + "' && '" + report + "' " + command +
                                       " 2>&1; echo \"exit $?\"");
    EXPECT_NE(said.find("作業フォルダー「" + (folder / "gone") + "」"), std::string::npos) << said;
    EXPECT_NE(said.find("exit 1"), std::string::npos) << said;
  }
}

TEST(Report, StatsToStandardOutputChecksWhatItWroteAndCountsAFolderOnce) {
  temp_folder folder;
  small_school(folder);
  const std::string report = NORVANE_REPORT;
  const std::string stats = "'" + report + "' stats --year 2026 --folder '" + folder.path() + "'";

  // A full disk under standard output, for the figures as JSON and as CSV.
  for (const char* output : {"--json -", "--csv -"}) {
    SCOPED_TRACE(output);
    const std::string said = output_of(stats + " " + output + " 2>&1 >/dev/full; echo \"exit $?\"");
    EXPECT_NE(said.find("標準出力に書き込めませんでした"), std::string::npos) << said;
    EXPECT_NE(said.find("exit 1"), std::string::npos) << said;
  }
  const std::string csv = output_of(stats + " --csv - 2>/dev/null");
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(csv.find("\r\n"), std::string::npos);

  // The same folder by another spelling and through a link counts once.
  std::filesystem::create_directory_symlink(folder.path(), folder / "link");
  const std::string twice = stats + " --folder '" + folder.path() + "/' --folder '" + (folder / "link") + "' --json -";
  const json once = json::parse(output_of(twice + " 2>/dev/null"));
  EXPECT_EQ(once["rows"][2]["enrolled"], 3);
  const std::string said = output_of(twice + " 2>&1 >/dev/null");
  EXPECT_NE(said.find("一度だけ数えます"), std::string::npos) << said;
}

#endif

}  // namespace
}  // namespace health
