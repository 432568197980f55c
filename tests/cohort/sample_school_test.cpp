// The shipped demo folder: a believable school in academic year 2026 that
// the program opens as it stands, read here through the cohort reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "cohort/records/bmi.h"
#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "cohort/store/files.h"
#include "cohort/reading/reader.h"
#include "cohort/platform/paths.h"
#include "cohort/records/tooth_counts.h"
#include "health/body.h"

namespace cohort {
namespace {

const std::string sample_school = NORVANE_FIXTURES "/../../examples/sample-school";
constexpr int academic_year = 2026;

struct cohort_data {
  int school_year;  // in academic_year
  int admitted;
  std::string caption, nendo;
  std::vector<std::string> roster;
  cohort_file<t_sokutei> body;
  cohort_file<t_sika> teeth;
};

// The four cohorts of academic year 2026, school years 1 to 4 at 0 to 3.
const std::vector<cohort_data>& cohorts() {
  static const std::vector<cohort_data> read = [] {
    std::vector<cohort_data> all;
    for (int k = 1; k <= school_years; ++k) {
      cohort_data c;
      c.school_year = k;
      c.caption = cohort_in_school_year(academic_year, k).value();
      c.admitted = admission_year(c.caption).value();
      c.nendo = cp932(c.caption).substr(4, 2);
      c.roster = read_lines(sample_school + "/class/入学" + c.nendo + ".CSV");
      c.body = read_cohort<t_sokutei>(sample_school, c.caption);
      c.teeth = read_cohort<t_sika>(sample_school, c.caption);
      all.push_back(std::move(c));
    }
    return all;
  }();
  return read;
}

int students(const cohort_data& c) { return static_cast<int>(c.roster.size()); }

template <class Record>
const std::string& field(const Record& record, const char* name) {
  return record.field[field_index<Record>(name)];
}

bool recorded(const t_sokutei& record) { return !field(record, "check_date").empty(); }

TEST(SampleSchool, HoldsTheFourCohortsOfAcademicYear2026AndNoOthers) {
  std::set<std::string> expected, found;
  for (const char* nendo : {"05", "06", "07", "08"})
    for (const char* prefix : {"身体", "歯科", "追記"}) expected.insert(prefix + std::string(nendo) + ".CSV");
  for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(sample_school)))
    if (entry.is_regular_file() && entry.path().extension() == ".CSV")
      found.insert(platform::utf8_of(entry.path().filename()));
  EXPECT_EQ(found, expected);

  std::set<std::string> ids;
  for (const auto& c : cohorts()) {
    SCOPED_TRACE(c.caption);
    EXPECT_TRUE(c.body.found);
    EXPECT_TRUE(c.teeth.found);
    EXPECT_TRUE(c.body.messages.empty());
    EXPECT_TRUE(c.teeth.messages.empty());
    // Four classes of 30 to 40, with this year's leavers and transfers.
    EXPECT_GE(students(c), 4 * 30);
    EXPECT_LE(students(c), 4 * 40 + 10);
    ASSERT_EQ(c.body.rows.size(), static_cast<std::size_t>(max_students));
    ASSERT_EQ(c.teeth.rows.size(), static_cast<std::size_t>(max_students));
    for (int row = 0; row < max_students; ++row) {
      const roster_row& roster = c.body.rows[row].roster;
      EXPECT_EQ(roster, c.teeth.rows[row].roster);
      if (row >= students(c)) {
        EXPECT_EQ(roster[student_id], "") << "row " << row + 1;
        continue;
      }
      EXPECT_EQ(roster, split_roster_line(c.roster[row]));
      SCOPED_TRACE(roster[student_id]);
      EXPECT_TRUE(ids.insert(roster[student_id]).second);
      EXPECT_TRUE(roster[student_id].starts_with(c.nendo));
      EXPECT_TRUE(roster[sex] == cp932("男") || roster[sex] == cp932("女"));
      const auto born = health::parse_date(roster[birth_date]);
      ASSERT_TRUE(born);
      EXPECT_EQ(health::age_on_april_first(*born, c.admitted), 15);
      // No homeroom in the school years not reached.
      const std::string* classes[] = {&roster[class_y1], &roster[class_y2], &roster[class_y3], &roster[class_y4]};
      for (int year = c.school_year + 1; year <= school_years; ++year) EXPECT_EQ(*classes[year - 1], "");
    }
  }
}

TEST(SampleSchool, FourClassesAYearOfThirtyToFortyStudentsOfBothSexes) {
  std::vector<std::string> names;
  for (int year = 1; year <= school_years; ++year)
    for (int room = 1; room <= 4; ++room) names.push_back(std::to_string(year) + "-" + std::to_string(room));
  ASSERT_EQ(read_lines(sample_school + "/Class.TXT"), names);

  std::map<std::string, std::string> listed;  // student id: class
  for (const auto& homeroom : names) {
    SCOPED_TRACE(homeroom);
    const cohort_data& c = cohorts()[homeroom[0] - '1'];
    const auto lines = read_lines(sample_school + "/class/" + homeroom + ".CSV");
    EXPECT_GE(lines.size(), 30u);
    EXPECT_LE(lines.size(), 40u);
    std::set<std::string> sexes;
    for (const auto& line : lines) {
      EXPECT_LE(line.size(), class_list_cut_length) << line;
      const class_list_entry student = cut_class_list_line(line);
      sexes.insert(student.sex);
      EXPECT_TRUE(listed.emplace(student.student_id, homeroom).second) << student.student_id << " listed twice";
      const auto row = std::find_if(c.roster.begin(), c.roster.end(), [&](const std::string& roster_line) {
        return split_roster_line(roster_line)[student_id] == student.student_id;
      });
      ASSERT_NE(row, c.roster.end()) << student.student_id << " is not in " << c.caption;
      const roster_row roster = split_roster_line(*row);
      EXPECT_EQ(student.name, roster[name]);
      EXPECT_EQ(student.birth_date, roster[birth_date]);
      const std::string* this_year[] = {&roster[class_y1], &roster[class_y2], &roster[class_y3], &roster[class_y4]};
      EXPECT_EQ(*this_year[c.school_year - 1], homeroom);
    }
    EXPECT_EQ(sexes, (std::set<std::string>{cp932("男"), cp932("女")}));
  }
  // Everyone with a homeroom this year is in its list.
  for (const auto& c : cohorts())
    for (const auto& line : c.roster) {
      const roster_row roster = split_roster_line(line);
      const std::string* this_year[] = {&roster[class_y1], &roster[class_y2], &roster[class_y3], &roster[class_y4]};
      if (!this_year[c.school_year - 1]->empty()) {
        EXPECT_EQ(listed[roster[student_id]], *this_year[c.school_year - 1]);
      }
    }
}

TEST(SampleSchool, CheckupsFallInTheirAcademicYearAndOnlyInYearsReached) {
  int checkups = 0;
  for (const auto& c : cohorts()) {
    SCOPED_TRACE(c.caption);
    for (int row = 0; row < students(c); ++row) {
      const auto& body = c.body.rows[row];
      const auto& teeth = c.teeth.rows[row];
      SCOPED_TRACE(body.roster[student_id]);
      std::vector<int> years;
      for (int year = 1; year <= school_years; ++year) {
        SCOPED_TRACE(year);
        if (year > c.school_year) {
          EXPECT_EQ(body.year(year).field, t_sokutei::defaults());
          EXPECT_EQ(teeth.year(year).field, t_sika::defaults());
          continue;
        }
        if (!recorded(body.year(year))) {
          EXPECT_EQ(body.year(year).field, t_sokutei::defaults());
          EXPECT_EQ(teeth.year(year).field, t_sika::defaults());
          continue;
        }
        years.push_back(year);
        ++checkups;
        for (const std::string& date : {field(body.year(year), "check_date"), field(teeth.year(year), "check_date")}) {
          const auto day = health::parse_date(date);
          ASSERT_TRUE(day) << date;
          EXPECT_EQ(day->year, c.admitted + year - 1) << date;
          EXPECT_TRUE(day->month >= 4 && day->month <= 6) << date;
        }
      }
      // A student is checked every year from joining to leaving.
      const std::string& standing = body.roster[status];
      for (std::size_t i = 1; i < years.size(); ++i) EXPECT_EQ(years[i], years[i - 1] + 1);
      if (standing == cp932("在学")) {
        EXPECT_EQ(years.size(), static_cast<std::size_t>(c.school_year));
      } else if (standing == cp932("転入")) {
        EXPECT_TRUE(years.empty() || years.back() == c.school_year);  // joined later
      } else {
        EXPECT_EQ(standing, cp932("退学"));
        EXPECT_TRUE(years.empty() || years.front() == 1);  // left early
      }
    }
  }
  EXPECT_GT(checkups, 1000);
}

TEST(SampleSchool, AFewTransfersAndLeavers) {
  int all = 0;
  std::map<std::string, int> by_status;
  for (const auto& c : cohorts())
    for (int row = 0; row < students(c); ++row, ++all) ++by_status[from_cp932_lossy(c.body.rows[row].roster[status])];
  EXPECT_EQ(by_status.size(), 3u);
  for (const char* moved : {"転入", "退学"}) {
    EXPECT_GE(by_status[moved], 2) << moved;
    EXPECT_LE(by_status[moved] * 20, all) << moved;
  }
}

TEST(SampleSchool, DentalChartsShowEachFindingAndCountsAgreeWithThem) {
  std::map<std::string, int> marks;
  for (const auto& c : cohorts())
    for (const auto& row : c.teeth.rows)
      for (const t_sika& record : row.years) {
        EXPECT_TRUE(counts_agree_with_chart(record)) << from_cp932_lossy(row.roster[student_id]);
        for (int f = t_sika::first_tooth; f <= t_sika::last_tooth; ++f) {
          const bool deciduous = std::string_view(t_sika::fields()[f].name).starts_with("deci_");
          if (deciduous) {
            EXPECT_EQ(record.field[f], "");
          }
          ++marks[from_cp932_lossy(record.field[f])];
        }
      }
  for (const char* mark : {"Ｃ", "○", "△", "CO"}) EXPECT_GT(marks[mark], 0) << mark;
  // Sound teeth far outnumber all the rest.
  EXPECT_GT(marks["／"], 20 * (marks["Ｃ"] + marks["○"] + marks["△"] + marks["CO"]));
}

template <class Record>
void expect_picker_items(const cohort_file<Record>& file) {
  for (const auto& row : file.rows)
    for (const Record& record : row.years)
      for (int f = 0; f < Record::field_count; ++f) {
        const item_list items = Record::fields()[f].items;
        // A new file's default ("" for hearing) is no item but is what a record not yet made holds.
        if (items.empty() || record.field[f] == Record::defaults()[f]) continue;
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const char* item) { return cp932(item) == record.field[f]; }))
            << Record::fields()[f].name << " " << from_cp932_lossy(record.field[f]);
      }
}

TEST(SampleSchool, EveryPickedValueIsAnItemOfItsPicker) {
  for (const auto& c : cohorts()) {
    expect_picker_items(c.body);
    expect_picker_items(c.teeth);
  }
}

TEST(SampleSchool, BodiesFitTheirSexAndAgeWithAFewAtEitherEnd) {
  std::map<std::pair<int, bool>, std::vector<double>> heights;  // (school year, boy)
  int measured = 0, obese = 0, thin = 0, eyes = 0, below_a = 0, corrected = 0;
  for (const auto& c : cohorts())
    for (int row = 0; row < students(c); ++row) {
      const bool boy = c.body.rows[row].roster[sex] == cp932("男");
      for (int year = 1; year <= c.school_year; ++year) {
        const t_sokutei& r = c.body.rows[row].year(year);
        if (!recorded(r)) continue;
        const auto height = health::parse_measure(field(r, "height"));
        const auto weight = health::parse_measure(field(r, "weight"));
        const auto sitting = health::parse_measure(field(r, "sitting_height"));
        ASSERT_TRUE(height && weight && sitting);
        EXPECT_EQ(field(r, "bmi"), bmi_text(field(r, "height"), field(r, "weight")));
        EXPECT_GT(*sitting / *height, 0.47);
        EXPECT_LT(*sitting / *height, 0.60);
        heights[{year, boy}].push_back(*height);
        const auto degree = health::obesity_degree(boy ? health::sex::male : health::sex::female, 14 + year, *height, *weight);
        ASSERT_TRUE(degree);
        ++measured;
        obese += *degree >= 20;
        thin += *degree <= -20;
        if (!field(r, "vision_right").empty()) {
          ++eyes;
          below_a += field(r, "vision_right") != "A" || field(r, "vision_left") != "A";
        }
        corrected += !field(r, "corrected_vision_right").empty();
      }
    }
  for (int year = 1; year <= school_years; ++year) {
    const auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
    const double boys = mean(heights[{year, true}]), girls = mean(heights[{year, false}]);
    EXPECT_GT(boys, 166) << year;
    EXPECT_LT(boys, 173) << year;
    EXPECT_GT(girls, 154) << year;
    EXPECT_LT(girls, 161) << year;
  }
  // A few at either end of the 肥満度, and most eyes below A, as in Japanese high schools.
  EXPECT_GT(thin, 0);
  EXPECT_GT(obese, 0);
  EXPECT_LT(thin * 10, measured);
  EXPECT_LT(obese * 6, measured);
  EXPECT_GT(below_a * 100, eyes * 50);
  EXPECT_LT(below_a * 100, eyes * 70);
  EXPECT_GT(corrected, 0);
}

TEST(SampleSchool, FilesAreShiftJisLinesEndedByCrLf) {
  std::vector<std::string> files = {"Class.TXT"};
  const auto school = platform::fs_path(sample_school);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(school))
    if (entry.is_regular_file() && entry.path().extension() == ".CSV")
      files.push_back(platform::utf8_of(std::filesystem::relative(entry.path(), school).generic_u8string()));
  ASSERT_GT(files.size(), 10u);
  for (const auto& name : files) {
    std::ifstream in(platform::fs_path(sample_school + "/" + name), std::ios::binary);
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
