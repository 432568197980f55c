// The growth of a generated cohort as norvane-report growth writes it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "cohort/text/codec.h"
#include "command_output.h"
#include "cohort/records/records.h"
#include "health/export.h"
#include "health/growth_screening.h"
#include "../cohort/temp_folder.h"

namespace health {
namespace {

using cohort::t_sokutei;
using cohort::testing::temp_folder;
using json = nlohmann::ordered_json;
using testing::output_of;

struct measured {
  const char *date, *height, *weight;
};

struct generated_student {
  std::string id;
  const char *name, *sex, *birth;
  std::vector<measured> years;  // from school year 1
  const char* status = "在学";
};

// The 令和07年度 cohort (admitted 2025), classes 1-1 .. 4-1.
void write_cohort(const temp_folder& folder, const std::vector<generated_student>& students) {
  std::vector<std::string> lines;
  for (const auto& s : students) {
    std::string line = cohort::cp932(s.id + "," + s.status + ",4-1,3-1,2-1,1-1," + s.name + "," + s.sex + "," + s.birth);
    for (std::size_t year = 0; year < 4; ++year) {
      t_sokutei record{t_sokutei::defaults()};
      if (year < s.years.size()) {
        record.field[cohort::field_index<t_sokutei>("check_date")] = s.years[year].date;
        record.field[cohort::field_index<t_sokutei>("height")] = cohort::cp932(s.years[year].height);
        record.field[cohort::field_index<t_sokutei>("weight")] = cohort::cp932(s.years[year].weight);
      }
      for (const auto& field : record.field) line += "," + field;
    }
    lines.push_back(line);
  }
  folder.write("身体07.CSV", cohort::testing::crlf(lines));
}

// Girls born 2010/04/20, checked on their birthdays at 15 and 16; a boy whose
// height falls from the 50th percentile to far below; a boy whose second
// weight does not read; a girl who has left.
std::vector<generated_student> generated_cohort() {
  return {
      {"25001", "青木　花", "女", "2010/04/20", {{"2025/04/20", "157.0", "50.6"}, {"2026/04/20", "157.5", "51.6"}}},
      {"25002", "井上　太郎", "男", "2010/04/20", {{"2025/04/20", "167.3", "55.9"}, {"2026/04/20", "162.0", "55.0"}}},
      {"25003", "上田　一郎", "男", "2010/10/01", {{"2025/05/01", "160.0", "50.0"}, {"2026/05/01", "165.0", "x"}}},
      {"25004", "江藤　恵", "女", "2010/04/20", {{"2025/04/20", "150.0", "40.0"}}, "退学"},
  };
}

TEST(GrowthExport, JsonOfAGeneratedCohort) {
  temp_folder folder;
  write_cohort(folder, generated_cohort());
  const auto run = [&](const std::string& options) {
    return output_of(std::string(NORVANE_REPORT) + " growth " + options + " --folder '" + folder.path() + "' 2>/dev/null");
  };
  const std::string text = run("--cohort 令和07年度 --json -");
  EXPECT_EQ(text.find("-0.0"), std::string::npos);
  const json out = json::parse(text);
  ASSERT_EQ(out.size(), 1u);
  const json& students = out["students"];
  ASSERT_EQ(students.size(), 3u);  // the one who left is not there

  // At the 50th percentile exactly, both years: no flags, still listed.
  const json& first = students[0];
  EXPECT_EQ(first["id"], "25001");
  EXPECT_EQ(first["name"], "青木　花");
  EXPECT_EQ(first["sex"], "女");
  EXPECT_EQ(first["birth"], "2010/04/20");
  EXPECT_EQ(first["flags"], json::array());
  ASSERT_EQ(first["years"].size(), 2u);
  // 15 years from 2010/04/20 hold four leap days: 5479 days, 15.0007 years.
  // The 肥満度 is against the standard weight of age 14 (on April 1).
  EXPECT_EQ(first["years"][0], json::parse(R"({"school_year": 1, "check_date": "2025/04/20", "age": 15.0,
      "height": 157.0, "height_z": 0.0, "height_percentile": 50.0, "weight": 50.6, "weight_z": 0.0,
      "weight_percentile": 50.0, "obesity_degree": 1.2})"));
  EXPECT_EQ(first["years"][1]["age"], 16.0);

  // Height z from 0 to −1.35: rule 4, important; the keys in their order.
  const json& second = students[1];
  EXPECT_EQ(second["flags"], json::parse(R"([{"rule": 4, "school_year": 2, "important": true}])"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : second["years"][1].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"school_year", "check_date", "age", "height", "height_z",
                                            "height_percentile", "weight", "weight_z", "weight_percentile",
                                            "obesity_degree"}));
  EXPECT_EQ(second["years"][1]["height_z"], -1.35);

  // A weight that does not read: its figures are null, the height's are there.
  const json& third = students[2]["years"][1];
  EXPECT_TRUE(third["weight"].is_null());
  EXPECT_TRUE(third["weight_z"].is_null());
  EXPECT_TRUE(third["weight_percentile"].is_null());
  EXPECT_TRUE(third["obesity_degree"].is_null());
  EXPECT_TRUE(third["height_z"].is_number());

  // An academic year judges each cohort up to that year's school year.
  EXPECT_EQ(json::parse(run("--year 2026")), out);
  const json year_before = json::parse(run("--year 2025"));
  EXPECT_EQ(year_before["students"][1]["flags"], json::array());
  EXPECT_EQ(year_before["students"][1]["years"].size(), 1u);
}

TEST(GrowthExport, DoctorsListPutsTheImportantFirst) {
  temp_folder folder;
  auto students = generated_cohort();
  // Tall at the 97th percentile and over: rule 1, not important.
  students.push_back({"25005", "大野　光", "男", "2010/04/20", {{"2025/04/20", "181.0", "62.0"}}});
  std::swap(students[1], students.back());
  write_cohort(folder, students);
  const growth_screening screening = screen_cohort(folder.path(), "令和07年度");
  const table list = doctor_list_table(screening);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0][1].text, "25002");
  EXPECT_EQ(list.rows[0][4].text, "◎");
  EXPECT_EQ(list.rows[0][5].text, "4");
  EXPECT_EQ(list.rows[1][1].text, "25005");
  EXPECT_EQ(list.rows[1][4].text, "");
  EXPECT_EQ(list.rows[1][0].text, "1-1");  // measured in school year 1 only
  EXPECT_EQ(list.rows[1][6].text.rfind("1（1年）身長が97パーセンタイル以上", 0), 0u) << list.rows[1][6].text;
  // The weight that does not read is a data problem of its year.
  EXPECT_NE(std::find(screening.messages.begin(), screening.messages.end(),
                      "2-1　上田　一郎（2年）: 体重「x」が数値として読めません"),
            screening.messages.end());
}

}  // namespace
}  // namespace health
