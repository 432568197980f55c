#include "health/followup.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include "cohort/reading/beside.h"
#include "cohort/records/calendar.h"
#include "cohort/session/session.h"
#include "cohort/text/codec.h"
#include "health/body.h"
#include "health/checkup_year.h"
#include "health/statistics.h"

namespace health {

namespace {

using cohort::notice_beside;
using cohort::slip_beside;

constexpr int notice_field(std::string_view name) { return cohort::beside_index<notice_beside>(name); }
constexpr int slip_field(std::string_view name) { return cohort::beside_index<slip_beside>(name); }

// The file's words for a department and a result (CP932).
std::string department_text(department d) { return cohort::cp932(department_name(d)); }
const char* result_code(slip_result r) { return cohort::beside_values::slip_result[static_cast<int>(r)]; }

std::optional<department> department_of(std::string_view cp932_text) {
  for (const department d : all_departments)
    if (cp932_text == department_text(d)) return d;
  return std::nullopt;
}

std::optional<slip_result> result_of(std::string_view cp932_text) {
  for (const slip_result r : all_slip_results)
    if (cp932_text == cohort::cp932(result_code(r))) return r;
  return std::nullopt;
}

// The cohort key of the cohort in `school_year` during `academic_year`.
std::string nendo_in(int academic_year, int school_year) {
  const auto caption = cohort::cohort_in_school_year(academic_year, school_year);
  if (!caption) throw std::invalid_argument("no cohort in that school year");
  return cohort::nendo_of(cohort::cp932(*caption));
}

// Text the file cannot hold in CP932 is refused with the field's name.
std::string file_text(std::string_view utf8, const char* label) {
  const auto bytes = cohort::to_cp932(utf8);
  if (!bytes) throw std::invalid_argument(std::string(label) + "に使えない文字があります");
  return *bytes;
}

int reminder_count(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    count = count * 10 + (c - '0');
  }
  return count;
}

void read_school_year(const std::string& folder, int academic_year, int school_year, followup_year& result) {
  const auto caption = cohort::cohort_in_school_year(academic_year, school_year);
  if (!caption) return;
  const auto file = cohort::beside_file::read(cohort::beside_path(folder, nendo_in(academic_year, school_year)));
  const auto notices = file.rows<notice_beside>();
  for (const char* kind : {notice_beside::kind, slip_beside::kind})
    for (const auto& message : file.messages(kind)) result.messages.push_back(message);
  if (notices.empty()) return;

  const auto cohort_file = cohort::read_cohort<cohort::t_sokutei>(folder, *caption, school_year);
  std::map<std::string, const cohort::cohort_row<cohort::t_sokutei>*> by_id;
  std::vector<const cohort::cohort_row<cohort::t_sokutei>*> rows;
  for (const auto& row : cohort_file.rows)
    if (!row.roster[cohort::student_id].empty()) by_id.emplace(row.roster[cohort::student_id], &row), rows.push_back(&row);
  const listing_map listings = read_listings(folder, rows);

  const auto problem = [&](std::string_view id, const std::string& what) {
    result.messages.push_back("追記ファイル（" + *caption + "）学籍番号 " + cohort::from_cp932_lossy(id) + "：" + what);
  };
  for (const auto& [id, year, sent] : notices) {
    if (year != school_year) continue;
    const auto to = department_of(sent.field[notice_field("department")]);
    if (!to) {
      problem(id, "「" + cohort::from_cp932_lossy(sent.field[notice_field("department")]) + "」という科はありません");
      continue;
    }
    const auto student = by_id.find(id);
    if (student == by_id.end()) continue;  // not in the roster: kept, shown nowhere
    const cohort::roster_row& roster = student->second->roster;
    followup_case c;
    c.school_year = school_year;
    c.class_name = cohort::from_cp932_lossy(cohort::class_of(roster, school_year));
    c.student_id = cohort::from_cp932_lossy(id);
    c.name = cohort::from_cp932_lossy(roster[cohort::name]);
    c.sex = sex_of(roster[cohort::sex]);
    if (const auto listed = listings.find(id); listed != listings.end()) c.number = listed->second.numbers[school_year - 1];
    c.enrolled = is_enrolled(roster);
    c.to = *to;
    c.notice_date = cohort::from_cp932_lossy(sent.field[notice_field("notice_date")]);
    c.reminder_date = cohort::from_cp932_lossy(sent.field[notice_field("reminder_date")]);
    c.reminders = reminder_count(sent.field[notice_field("reminders")]);
    if (const auto returned = file.find<slip_beside>(id, school_year, department_text(*to))) {
      const auto result_code = result_of(returned->field[slip_field("result")]);
      if (!result_code) {
        problem(id, std::string(department_name(*to)) + "の受診報告の結果「" +
                        cohort::from_cp932_lossy(returned->field[slip_field("result")]) + "」が読めません");
      } else {
        const auto text = [&](const char* name) { return cohort::from_cp932_lossy(returned->field[slip_field(name)]); };
        c.returned = slip{*result_code, text("visit_date"), text("clinic"), text("diagnosis"), text("reason")};
      }
    }
    result.cases.push_back(std::move(c));
  }
}

template <class Beside>
using beside_changes = std::vector<std::tuple<std::string, int, Beside>>;

}  // namespace

const char* slip_result_name(slip_result r) {
  switch (r) {
    case slip_result::treated: return "治療済";
    case slip_result::observing: return "経過観察";
    case slip_result::under_treatment: return "治療中";
    case slip_result::no_finding: return "異常なし";
    case slip_result::not_going: return "受診しない";
  }
  return "";
}

std::string slash_date(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return text;
}

followup_year read_followup(const std::string& folder, int academic_year) {
  followup_year result;
  result.academic_year = academic_year;
  result.school_years = read_school_settings(folder).school_years();
  for (int school_year = 1; school_year <= result.school_years; ++school_year)
    read_school_year(folder, academic_year, school_year, result);
  const auto order = [](const followup_case& c) {
    return std::make_tuple(c.school_year, c.class_name, c.number == 0, c.number, c.student_id, c.to);
  };
  std::stable_sort(result.cases.begin(), result.cases.end(),
                   [&](const followup_case& a, const followup_case& b) { return order(a) < order(b); });
  return result;
}

namespace {

// The notice rows of `pages` changed by `change` (false: left as they are),
// written once per cohort.
void record_sent(const std::string& folder, const std::vector<notice>& pages, const cohort::clock_time& now,
                 const std::function<bool(notice_beside&)>& change) {
  std::map<std::string, beside_changes<notice_beside>> by_cohort;
  std::map<std::string, cohort::beside_file> files;
  for (const notice& page : pages) {
    const std::string nendo = nendo_in(page.academic_year, page.school_year);
    auto [file, fresh] = files.try_emplace(nendo);
    if (fresh) file->second = cohort::beside_file::read(cohort::beside_path(folder, nendo));
    const std::string id = cohort::cp932(page.student_id);
    auto sent = file->second.find<notice_beside>(id, page.school_year, department_text(page.about.to))
                    .value_or(notice_beside{});
    sent.field[notice_field("department")] = department_text(page.about.to);
    if (change(sent)) by_cohort[nendo].emplace_back(id, page.school_year, sent);
  }
  for (const auto& [nendo, changes] : by_cohort) cohort::write_beside<notice_beside>(folder, nendo, changes, now);
}

}  // namespace

followup_year read_followup(const std::vector<std::string>& folders, int academic_year) {
  followup_year together;
  together.academic_year = academic_year;
  for (const auto& folder : folders) {
    followup_year one = read_followup(folder, academic_year);
    together.school_years = std::max(together.school_years, one.school_years);
    together.cases.insert(together.cases.end(), one.cases.begin(), one.cases.end());
    together.messages.insert(together.messages.end(), one.messages.begin(), one.messages.end());
  }
  return together;
}

void record_notices_sent(const std::string& folder, const std::vector<notice>& pages, std::string_view date,
                         const cohort::clock_time& now) {
  record_sent(folder, pages, now, [&](notice_beside& sent) {
    std::string& first = sent.field[notice_field("notice_date")];
    if (!first.empty()) return false;  // a reprint
    first = std::string(date);
    return true;
  });
}

std::vector<notice> reminder_notices(const std::vector<notice>& pages, const followup_year& year) {
  std::vector<notice> reminders;
  for (const notice& page : pages)
    for (const followup_case& c : year.cases)
      if (c.enrolled && !c.returned && c.student_id == page.student_id && c.school_year == page.school_year &&
          c.to == page.about.to) {
        reminders.push_back(page);
        reminders.back().first_sent = c.notice_date;
      }
  return reminders;
}

void record_reminders_sent(const std::string& folder, const std::vector<notice>& pages, std::string_view date,
                           const cohort::clock_time& now) {
  record_sent(folder, pages, now, [&](notice_beside& sent) {
    std::string& last = sent.field[notice_field("reminder_date")];
    if (last == date) return false;  // a reprint
    last = std::string(date);
    std::string& count = sent.field[notice_field("reminders")];
    count = std::to_string(reminder_count(count) + 1);
    return true;
  });
}

void record_slip(const std::string& folder, int academic_year, const followup_case& c, const std::optional<slip>& s,
                 const cohort::clock_time& now) {
  slip_beside row;
  row.field[slip_field("department")] = department_text(c.to);
  if (s) {
    row.field[slip_field("result")] = cohort::cp932(result_code(s->result));
    row.field[slip_field("visit_date")] = file_text(s->visit_date, "受診日");
    row.field[slip_field("clinic")] = file_text(s->clinic, "医療機関");
    row.field[slip_field("diagnosis")] = file_text(s->diagnosis, "診断名");
    row.field[slip_field("reason")] = file_text(s->reason, "受診しない理由");
  }
  cohort::write_beside<slip_beside>(folder, nendo_in(academic_year, c.school_year),
                                    {{cohort::cp932(c.student_id), c.school_year, row}}, now);
}

std::optional<double> followup_count::rate() const { return survey_percent(returned, referred); }

followup_count count_followup(const followup_year& year, department to, int school_year, sex of) {
  followup_count count;
  for (const followup_case& c : year.cases) {
    if (!c.enrolled || c.to != to || (school_year && c.school_year != school_year) || (of != sex::other && c.sex != of))
      continue;
    ++count.referred;
    if (c.returned) {
      ++count.returned;
      ++count.results[static_cast<int>(c.returned->result)];
    } else {
      count.unreturned.push_back(c.student_id);
    }
  }
  return count;
}

std::vector<followup_case> unreturned_cases(const followup_year& year, department to, std::string_view class_name) {
  std::vector<followup_case> cases;
  for (const followup_case& c : year.cases)
    if (c.enrolled && c.to == to && !c.returned && (class_name.empty() || c.class_name == class_name)) cases.push_back(c);
  return cases;
}

table followup_table(const followup_year& year) {
  table t;
  t.title = followup_table_title;
  t.headers = {"科", "学年", "性別", "受診のおすすめ", "提出", "治療済", "経過観察", "治療中", "異常なし", "受診しない",
               "未提出", "受診率（%）"};
  std::vector<int> school_years;
  for (int y = 1; y <= year.school_years; ++y) school_years.push_back(y);
  school_years.push_back(whole_school);
  for (const department d : all_departments)
    for (const int y : school_years) {
      // A school year nobody was referred from is zeros only; 全体 stays so every department is shown.
      if (y != whole_school && count_followup(year, d, y).referred == 0) continue;
      for (const auto& [of, label] : {std::pair{sex::male, "男"}, std::pair{sex::female, "女"}, std::pair{sex::other, "計"}}) {
        const followup_count count = count_followup(year, d, y, of);
        std::vector<cell> row = {cell::of_text(department_name(d)), cell::of_text(school_year_label(y)),
                                 cell::of_text(label), cell::of_count(count.referred), cell::of_count(count.returned)};
        for (const int n : count.results) row.push_back(cell::of_count(n));
        row.push_back(cell::of_count(count.referred - count.returned));
        row.push_back(cell::of_number(count.rate(), 1));
        t.rows.push_back(std::move(row));
      }
    }
  return t;
}

table unreturned_table(const followup_year& year, department to, std::string_view class_name) {
  table t;
  t.title = std::string("未提出（") + department_name(to) + "）";
  t.headers = {"組", "番号", "学籍番号", "氏名", "通知日", "再通知日", "再通知の回数"};
  for (const followup_case& c : unreturned_cases(year, to, class_name))
    t.rows.push_back({cell::of_text(c.class_name), c.number ? cell::of_count(c.number) : cell{},
                      cell::of_text(c.student_id), cell::of_text(c.name), cell::of_text(c.notice_date),
                      cell::of_text(c.reminder_date), cell::of_count(c.reminders)});
  return t;
}

}  // namespace health
