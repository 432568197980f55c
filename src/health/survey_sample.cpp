/*
 * Gathers the students eligible for the growth survey into one list per age and sex and draws from
 * each by the sample rule. draw_survey_sample reads every folder and school year, files each
 * student under age and sex, sorts each list and then asks sample_positions for numbers, which
 * knows only the list's length. The sort has to come before the picking, because a position means
 * a place in the sorted list.
 */
#include "health/survey_sample.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "cohort/reading/reader.h"
#include "cohort/records/calendar.h"
#include "cohort/records/records.h"
#include "cohort/text/codec.h"
#include "health/checkup_year.h"

namespace health {

namespace {

// A student in a list, with what orders the list.
struct listed {
  // Index into the folders as passed in, so their given order, not their names, decides who comes
  // first.
  std::size_t folder = 0;
  int school_year = 0;
  std::string class_name;  // CP932; in byte order "1-1" before "1-2"
  std::size_t roster_row = 0;
  sampled_student student;
};

// A birth date in May 2013 gives "2013/05"; one that does not parse gives empty text, and the
// student stays in the list.
std::string birth_month(const std::string& cp932_birth) {
  const auto birth = parse_date(cp932_birth);
  if (!birth) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d", birth->year, birth->month);
  return text;
}

}  // namespace

std::vector<int> sample_positions(int size, const sample_rule& rule) {
  std::vector<int> taken;
  if (size <= 0 || rule.start < 1 || rule.interval < 1) return taken;
  if (!rule.count) {
    // A start beyond the list takes nothing here, while with a count it wraps round: 12 in a list
    // of 10 begins at 2.
    for (long long p = rule.start; p <= size; p += rule.interval) taken.push_back(static_cast<int>(p));
    return taken;
  }
  if (*rule.count >= size) {
    for (int p = 1; p <= size; ++p) taken.push_back(p);
    return taken;
  }
  std::vector<bool> used(size, false);
  long long next = rule.start - 1;  // from 0
  // The count is below size here, so the search for a free place ends. Size 6, start 1, interval
  // 3, count 3: takes 1 and 4, comes back to 1, finds it used and takes 2.
  while (static_cast<int>(taken.size()) < *rule.count) {
    int p = static_cast<int>(next % size);
    while (used[p]) p = (p + 1) % size;
    used[p] = true;
    taken.push_back(p + 1);
    next = p + rule.interval;
  }
  return taken;
}

survey_sample draw_survey_sample(int academic_year, const std::vector<std::string>& folders, const sample_rule& rule) {
  std::map<std::pair<int, sex_column>, std::vector<listed>> lists;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const school_settings settings = read_school_settings(folders[f]);
    const checkup_plan& plan = settings.plan;
    for (int school_year = 1; school_year <= settings.school_years(); ++school_year) {
      const auto caption = cohort::cohort_in_school_year(academic_year, school_year);
      if (!caption) continue;
      const auto file = cohort::read_cohort<cohort::t_sokutei>(folders[f], *caption, school_year);
      for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const auto& roster = file.rows[i].roster;
        if (!is_enrolled(roster)) continue;
        const general_year year = read_general_year(roster, file.rows[i].year(school_year), file.rows[i].beside_of(school_year), school_year, academic_year, plan);
        // Age, height and weight are dereferenced below, so this test must stay ahead of them.
        if (!year.age || !is_survey_age(*year.age) || year.sex == sex::other || !year.height || !year.weight) continue;
        const sex_column sex = year.sex == sex::male ? sex_column::male : sex_column::female;
        listed entry{f, school_year, cohort::class_of(roster, school_year), i, {}};
        entry.student = {*year.age,
                         sex,
                         0,
                         folders[f],
                         cohort::from_cp932_lossy(roster[cohort::student_id]),
                         cohort::from_cp932_lossy(roster[cohort::name]),
                         cohort::from_cp932_lossy(entry.class_name),
                         birth_month(roster[cohort::birth_date]),
                         *year.height,
                         *year.weight,
                         year.sitting_height};
        lists[{*year.age, sex}].push_back(std::move(entry));
      }
    }
  }
  survey_sample sample;
  sample.rule = rule;
  for (auto& [key, list] : lists) {
    // The school's list: folder by folder, then school year, class and roster line.
    std::stable_sort(list.begin(), list.end(), [](const listed& a, const listed& b) {
      return std::tie(a.folder, a.school_year, a.class_name, a.roster_row) <
             std::tie(b.folder, b.school_year, b.class_name, b.roster_row);
    });
    sample.lists.push_back({key.first, key.second, static_cast<int>(list.size())});
    std::vector<int> positions = sample_positions(static_cast<int>(list.size()), rule);
    // Wrapping leaves the positions out of order: size 10, start 3, interval 4, count 4 gives 3,
    // 7, 1, 5.
    std::sort(positions.begin(), positions.end());
    for (const int p : positions) {
      sampled_student student = list[p - 1].student;
      student.position = p;
      sample.students.push_back(std::move(student));
    }
  }
  return sample;
}

}  // namespace health
