/*
 * Turns rows of an office list, or one typed student, into normalised students, gathers the
 * problems found in them, and plans the files that change. An import goes through preview_import,
 * which fills a preview with rows and problems, and then write_import, which checks a copy again
 * under the locks before planning. Adding and correcting a student follow the same path: collect
 * problems, stop if there are some, plan, apply. The *_under_locks functions can run more than
 * once for one request, so they start from a new plan and read the files anew each time. The
 * beginnings of some problem texts matter, because a repeated check finds its own earlier problems
 * by them.
 */
#include "roster/roster.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <variant>

#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/school/school_years.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "roster/folder.h"
#include "roster/input_rules.h"
#include "roster/normalise.h"
#include "roster/plan.h"

namespace roster {

namespace {

using files::blank_row;
using files::cell;
using files::number_of;
using files::shown;

// The values are passed by position, so their order must match the fields of typed_student. A list
// may lack kana, grade or number; the index handed to cell is then -1.
student student_of(const std::vector<std::string>& row, const column_match& columns) {
  auto at = [&](column c) { return cell(row, columns[c]); };
  return normalised({at(column::student_id), at(column::name), at(column::kana), at(column::sex), at(column::birth_date),
                     at(column::grade), at(column::class_name), at(column::number)});
}

// The student IDs of every rostered cohort, with the cohort that has them.
// The problems of class lists that hold another cohort's students begin so.
constexpr const char* other_cohort_prefix = "組の名簿 ";

std::map<std::string, std::string> rostered_ids(const std::string& folder) {
  // An ID found in two cohorts keeps the first one, as emplace does not overwrite. Blank IDs are
  // left out, so they cannot count as already taken.
  std::map<std::string, std::string> ids;
  for (const auto& caption : files::rostered_cohorts(folder))
    for (const auto& line : cohort::read_lines(files::roster_path(folder, caption))) {
      const std::string id = shown(files::parse_roster_line(line).student_id);
      if (!id.empty()) ids.emplace(id, caption);
    }
  return ids;
}

// How a problem names a field: by its label, and for a list's row also by
// its column ("氏名（C 列）").
using field_label = std::function<std::string(column)>;
std::string plain_label(column c) { return column_label(c); }
// The returned function holds its own copy of the columns, so it does not depend on the caller's
// match staying alive.
field_label list_label(const column_match& columns) {
  return [columns](column c) {
    const std::string label = column_label(c);
    return columns[c] < 0 ? label : label + "（" + column_letters(columns[c]) + " 列）";
  };
}

// The problems of the personal fields, which the files keep as they are.
std::vector<std::string> personal_problems(const student& s, const cohort::clock_time& today,
                                           const field_label& label = plain_label) {
  std::vector<std::string> problems;
  // The rules answer with a message or with nothing, and only a message is kept.
  auto add = [&](std::optional<std::string> problem) {
    if (problem) problems.push_back(std::move(*problem));
  };
  if (s.name.empty()) problems.push_back("氏名がありません");
  add(rules::unwritable(label(column::student_id), s.student_id));
  add(rules::unwritable(label(column::name), s.name));
  add(rules::unwritable(label(column::kana), s.kana));
  // normalised() keeps text it cannot read as a sex, which is why the value as typed can be quoted
  // here.
  if (s.sex != "男" && s.sex != "女")
    problems.push_back(s.sex.empty() ? "性別がありません" : "性別" + rules::quoted(s.sex) + "が分かりません（男か女）");
  // A date passes only if it already has the form normalised_date gives. For unreadable text that
  // function answers nothing, which compares unequal to the string and so lands in the same
  // branch.
  if (s.birth_date.empty()) problems.push_back("生年月日がありません");
  else if (normalised_date(s.birth_date) != s.birth_date)
    problems.push_back("生年月日" + rules::quoted(s.birth_date) + "は日付として読めません");
  else add(rules::birth_date_problem(s.birth_date, today));
  // The fields' joint length is measured only once each field is fine by itself, so a bad field
  // does not bring a second message about the same line.
  if (problems.empty()) add(rules::class_list_length_problem(s.student_id, s.name, s.kana, s.sex, s.birth_date));
  return problems;
}

// The student ID gets at most one problem: missing, malformed or already rostered, in that order.
// The other fields are checked regardless, so one pass shows the user all that is wrong with the
// row.
std::vector<std::string> row_problems(const student& s, const std::string& caption,
                                      const std::map<std::string, std::string>& ids, const cohort::clock_time& today,
                                      const field_label& label = plain_label) {
  std::vector<std::string> problems;
  if (s.student_id.empty()) problems.push_back("学籍番号がありません");
  else if (const auto problem = rules::student_id_problem(s.student_id)) problems.push_back(*problem);
  else if (const auto found = ids.find(s.student_id); found != ids.end())
    problems.push_back("学籍番号「" + s.student_id + "」は" +
                       (found->second == caption ? std::string("この年度") : found->second) + "の名簿にもうあります");
  for (auto& problem : personal_problems(s, today, label)) problems.push_back(std::move(problem));
  if (const auto problem = files::class_name_problem(s.class_name)) problems.push_back(*problem);
  // A negative number marks text that could not be read as one. Zero passes and is treated later
  // as having no number.
  if (s.number < 0) problems.push_back("番号が数ではありません");
  return problems;
}

files::roster_line roster_line_of(const student& s, std::string_view status) {
  files::roster_line line;
  line.student_id = cohort::cp932(s.student_id);
  line.status = cohort::cp932(status);
  // Class "2..." goes to classes[1]. The class name must begin with a school year, because
  // school_year_of gives 0 for none and the index would be -1; the callers check the class name
  // before planning.
  line.classes[cohort::school_year_of(s.class_name) - 1] = cohort::cp932(s.class_name);
  line.name = cohort::cp932(s.name);
  line.kana = cohort::cp932(s.kana);
  line.sex = cohort::cp932(s.sex);
  line.birth_date = cohort::cp932(s.birth_date);
  return line;
}

}  // namespace

student normalised(const typed_student& typed) {
  student s;
  s.student_id = narrowed(typed.student_id);
  s.name = normalised_name(typed.name);
  s.kana = normalised_kana(typed.kana);
  // Text that cannot be understood is kept in narrowed form, here and for the birth date, so that
  // the checks can quote it back instead of calling the field empty.
  s.sex = normalised_sex(typed.sex).value_or(narrowed(typed.sex));
  s.birth_date = normalised_date(typed.birth_date).value_or(narrowed(typed.birth_date));
  s.class_name = class_name_of(typed.grade, typed.class_name);
  s.number = number_of(typed.number);
  return s;
}

std::vector<std::string> cohort_captions(const std::string& folder) { return files::rostered_cohorts(folder); }

std::vector<roster_entry> read_roster(const std::string& folder, std::string_view caption) {
  std::vector<roster_entry> entries;
  const std::string path = files::roster_path(folder, caption);
  if (!cohort::file_readable(path)) return entries;
  int row = 0;
  // Each line counts, blank ones too, so an entry's row is its line number in the file, from 1.
  for (const auto& text : cohort::read_lines(path)) {
    const auto line = files::parse_roster_line(text);
    roster_entry entry{++row, shown(line.student_id), shown(line.status), shown(line.name), shown(line.kana),
                       shown(line.sex), shown(line.birth_date), {}};
    for (int year = 1; year <= cohort::school_years; ++year) entry.classes[year - 1] = shown(line.classes[year - 1]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> class_names(const std::string& folder) {
  const std::string path = cohort::class_txt_path(folder);
  std::vector<std::string> names;
  if (!cohort::file_readable(path)) return names;
  for (const auto& line : cohort::read_lines(path))
    if (!line.empty()) names.push_back(shown(line));
  return names;
}

std::vector<std::string> class_list_ids(const std::string& folder, std::string_view class_name) {
  const std::string path = files::class_list_path(folder, class_name);
  std::vector<std::string> ids;
  if (path.empty() || !cohort::file_readable(path)) return ids;
  for (const auto& line : cohort::read_lines(path)) ids.push_back(shown(files::id_of_class_list_line(line)));
  return ids;
}

bool import_preview::writable() const { return files::no_problem_in(*this); }

std::vector<std::string> problem_lines(const import_preview& preview) {
  return files::problem_lines_of(preview, [](const preview_row& row) { return row.values.student_id; });
}

namespace {

// The rows' lines by the school year their classes begin with (0: none).
std::map<int, std::vector<int>> lines_by_school_year(const import_preview& preview) {
  std::map<int, std::vector<int>> lines;
  // Rows are visited in list order, so the line numbers under each year stay in that order for the
  // messages.
  for (const auto& row : preview.rows) lines[cohort::school_year_of(row.values.class_name)].push_back(row.line);
  return lines;
}

// "2, 5, 7 行目" with at most ten lines named.
std::string lines_text(const std::vector<int>& lines) {
  std::string text;
  // With 12 lines the first ten are named, followed by " ほか2行" for the rest.
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
  if (lines.size() > 10) text += " ほか" + std::to_string(lines.size() - 10) + "行";
  return text + " 行目";
}

// These two texts are also how check_school_years recognises the problems it added before. A
// problem it adds to the list must begin with one of them, or a second check would show it twice.
constexpr std::string_view mixed_years = "学年が混ざっています";
constexpr std::string_view not_in_school = "この名簿は取り込めません：";

// The cohort's school year in the preview's academic year, when it takes a
// list then: 1 for the cohort starting the next April. Its refusal, if not.
std::variant<int, std::string> school_year_taking(const std::string& folder, const import_preview& preview) {
  const auto admitted = cohort::admission_year(preview.caption);
  // A caption that is no admission year gives 0, meaning there is no year to compare with;
  // preview_import reports such a caption itself.
  if (!admitted) return 0;
  // Admitted in 2025 and seen in academic year 2026, a cohort is in year 2026 - 2025 + 1 = 2.
  // Admitted in 2027 it comes to 0, the year before entry, which the next line accepts as year 1.
  const int school_year = preview.academic_year - *admitted + 1;
  if (school_year == 0) return 1;
  if (school_year < 0)
    return std::string(not_in_school) + preview.caption + "はまだ入学していません（" + std::to_string(*admitted) +
           "年4月に入学）";
  const int school_years = cohort::read_school_years(folder);
  // With three school years, a cohort admitted in 2023 comes to 4 in academic year 2026 and is
  // refused as having graduated in March 2026.
  if (school_year > school_years)
    return std::string(not_in_school) + preview.caption + "は卒業しています（" +
           std::to_string(*admitted + school_years) + "年3月に卒業）";
  return school_year;
}

// The list's problems of school years: the cohort not in school, rows of
// another school year than the cohort's, a list of several.
void check_school_years(const std::string& folder, import_preview& preview) {
  // Drops what an earlier run added to the list, so that checking the same preview again does not
  // pile up messages.
  std::erase_if(preview.problems, [](const std::string& p) {
    return p.starts_with(mixed_years) || p.starts_with(not_in_school);
  });
  // An academic year of 0 switches off all the school year checks, including the one for mixed
  // years.
  if (preview.academic_year == 0) return;
  const auto taking = school_year_taking(folder, preview);
  if (const auto* refusal = std::get_if<std::string>(&taking)) {
    preview.problems.push_back(*refusal);
    return;
  }
  const auto lines = lines_by_school_year(preview);
  std::string mixed;
  for (const auto& [year, at] : lines)
    if (year > 0) mixed += (mixed.empty() ? "" : "、") + std::to_string(year) + "年（" + lines_text(at) + "）";
  // Classes without a school year sit under key 0 and do not count as a year. Keys 0, 1 and 2 give
  // 3 - 1 = 2 years, so the list is mixed; keys 0 and 1 give one year, so it is not.
  if (lines.size() - lines.count(0) > 1) preview.problems.push_back(std::string(mixed_years) + "：" + mixed);
  const int expected = std::get<int>(taking);
  if (expected == 0) return;
  for (auto& row : preview.rows) {
    const int year = cohort::school_year_of(row.values.class_name);
    // A class without a school year is left to the class name check; a second message here would
    // add nothing.
    if (year == 0 || year == expected) continue;
    std::string problem = "クラス「" + row.values.class_name + "」は" + std::to_string(year) + "年ですが、" +
                          preview.caption + "は" + std::to_string(expected) + "年です";
    // Names the cohort that does have this year, as a hint that the wrong one may have been
    // chosen.
    if (const auto caption = cohort::cohort_in_school_year(preview.academic_year, year))
      problem += "（" + std::to_string(year) + "年は" + *caption + "）";
    row.problems.push_back(std::move(problem));
  }
}

}  // namespace

std::optional<std::string> listed_cohort(const office_list& list, const column_match& columns, int year, int month) {
  // Without a headings' row or a class column there is nothing to judge the cohort by.
  if (columns.heading_row < 0 || columns[column::class_name] < 0) return std::nullopt;
  std::set<int> years;
  for (std::size_t r = columns.heading_row + 1; r < list.cells.size(); ++r) {
    if (blank_row(list.cells[r])) continue;
    const int school_year = cohort::school_year_of(student_of(list.cells[r], columns).class_name);
    if (school_year > 0) years.insert(school_year);
  }
  // Only a list whose classes all point to one school year names a cohort. Rows without a year are
  // ignored, and an empty or mixed list gives nothing.
  if (years.size() != 1) return std::nullopt;
  // First-years are taken to start in `year` itself, whatever the month, so a list prepared in
  // February already names the cohort that enters that April. Higher years go by the academic
  // year.
  if (*years.begin() == 1) return cohort::cohort_caption(year);
  return cohort::cohort_in_school_year(cohort::academic_year_of(year, month), *years.begin());
}

// Reads through the plan, not straight from the disk, so changes planned earlier, such as class
// lists moved away, already count. Answers nothing when the students can be added to their
// classes.
std::vector<std::string> other_cohorts_listed(const plan& changes, std::string_view caption,
                                              const std::vector<student>& students) {
  std::set<std::string> own;
  for (const auto& line : changes.lines(files::roster_path(changes.folder(), caption)).value_or(std::vector<std::string>{}))
    own.insert(cohort::from_cp932_lossy(files::parse_roster_line(line).student_id));
  // A set, so that a class shared by many students is examined once.
  std::set<std::string> classes;
  for (const auto& s : students) classes.insert(s.class_name);
  std::vector<std::string> problems;
  for (const auto& name : classes) {
    const std::string& path = changes.class_list_path(name);
    if (path.empty()) continue;
    for (const auto& line : changes.lines(path).value_or(std::vector<std::string>{})) {
      const std::string id = cohort::from_cp932_lossy(files::id_of_class_list_line(line));
      if (id.empty() || own.contains(id)) continue;
      problems.push_back(other_cohort_prefix + path.substr(changes.folder().size() + 1) + " には" + std::string(caption) +
                         "ではない生徒（学籍番号 " + id + " など）がいるため、" + std::string(caption) +
                         "の生徒を加えられません。新しい年度への進級を先にするか、進級と一緒に取り込んで下さい");
      // One student from elsewhere is enough to refuse the class, so each class gives at most one
      // problem.
      break;
    }
  }
  return problems;
}

void check_import(const std::string& folder, import_preview& preview, const cohort::clock_time& now) {
  // Must come before the class lists are examined: it erases the problems with
  // other_cohort_prefix, and would erase the new ones if it ran after them.
  check_import_rows(folder, preview, now);
  std::vector<student> students;
  for (const auto& row : preview.rows) students.push_back(row.values);
  const auto mixed = other_cohorts_listed(plan(folder), preview.caption, students);
  preview.problems.insert(preview.problems.end(), mixed.begin(), mixed.end());
}

// Can be run again on the same preview. Each row's problems are rebuilt, the list's problems this
// check owns are removed by their beginnings, and others, such as a missing column, stay.
void check_import_rows(const std::string& folder, import_preview& preview, const cohort::clock_time& now) {
  const auto ids = rostered_ids(folder);
  std::map<std::string, int> first_line_of_id;
  std::map<std::pair<std::string, int>, int> first_line_of_number;
  const std::size_t roster_lines = cohort::file_readable(files::roster_path(folder, preview.caption))
                                       ? cohort::read_lines(files::roster_path(folder, preview.caption)).size()
                                       : 0;
  std::erase_if(preview.problems,
                [](const std::string& p) { return p.starts_with("名簿の生徒が") || p.starts_with(other_cohort_prefix); });
  // Counts the students already in the roster together with the new rows; a total of exactly
  // max_students is still accepted.
  if (roster_lines + preview.rows.size() > static_cast<std::size_t>(cohort::max_students))
    preview.problems.push_back("名簿の生徒が " + std::to_string(cohort::max_students) + " 人を超えます");
  for (auto& row : preview.rows) {
    const student& s = row.values;
    // Assigning clears the row's earlier problems, so the duplicate checks below have to come
    // after it.
    row.problems = row_problems(s, preview.caption, ids, now, list_label(preview.columns));
    if (!s.student_id.empty()) {
      const auto [first, fresh] = first_line_of_id.emplace(s.student_id, row.line);
      if (!fresh)
        row.problems.push_back("学籍番号" + rules::quoted(s.student_id) + "が " + std::to_string(first->second) +
                               " 行目と重なっています");
    }
    // Numbers must differ within a class, not across classes, hence the pair as key. Students
    // without a number never clash.
    if (s.number > 0) {
      const auto [first, fresh] = first_line_of_number.emplace(std::pair{s.class_name, s.number}, row.line);
      if (!fresh)
        row.problems.push_back(s.class_name + " の番号 " + std::to_string(s.number) + " が " +
                               std::to_string(first->second) + " 行目と重なっています");
    }
  }
  // Runs after the loop because it appends to row problems, which the loop overwrites.
  check_school_years(folder, preview);
}

import_preview preview_import(const std::string& folder, std::string_view caption, const office_list& list,
                              const column_match& columns, const cohort::clock_time& now, int academic_year) {
  import_preview preview;
  preview.caption = std::string(caption);
  preview.academic_year = academic_year;
  preview.source = list.source;
  preview.columns = columns;
  if (!cohort::admission_year(caption))
    preview.problems.push_back("「" + std::string(caption) + "」は入学年度ではありません（例：令和09年度）");
  if (columns.heading_row < 0) {
    preview.problems.push_back("見出しの行（学籍番号・氏名・性別など）が見つかりません");
    return preview;
  }
  // Kana, grade and number may be absent. All missing columns are reported together, and no rows
  // are read until they are there.
  for (const column required : {column::student_id, column::name, column::sex, column::birth_date, column::class_name})
    if (columns[required] < 0) preview.problems.push_back(std::string("「") + column_label(required) + "」の列がありません");
  if (!preview.problems.empty()) return preview;
  for (std::size_t r = columns.heading_row + 1; r < list.cells.size(); ++r) {
    if (blank_row(list.cells[r])) continue;
    preview.rows.push_back({static_cast<int>(r) + 1, student_of(list.cells[r], columns), {}});
  }
  check_import(folder, preview, now);
  return preview;
}

// Expects students that have already passed the checks, as it reports no problems itself. It only
// adds to the plan; nothing is written until the caller applies it.
void plan_new_students(plan& changes, std::string_view caption, const std::vector<student>& students,
                       std::string_view status) {
  const std::string path = files::roster_path(changes.folder(), caption);
  // Starts from the lines as the plan leaves them, so additions planned earlier are kept. A cohort
  // without a roster starts with an empty one.
  auto roster_lines = changes.lines(path).value_or(std::vector<std::string>{});
  std::vector<files::numbered_line> rows;
  std::set<std::string> classes;
  for (const auto& s : students) {
    // The row number is taken before the line is appended: after 40 existing lines the first new
    // student gets 41 and the next 42.
    rows.push_back({static_cast<int>(roster_lines.size()) + 1, roster_line_of(s, status)});
    roster_lines.push_back(files::format_roster_line(rows.back().line));
    classes.insert(s.class_name);
  }
  changes.replace(path, std::move(roster_lines));
  files::plan_data_rows(changes, caption, rows);
  // Numbered students in number order first, so that each goes in at its number.
  std::vector<std::size_t> order(students.size());
  // Indexes are sorted, not the students, so that students[i] and rows[i] keep belonging together.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // The first half of the key is true for no number and puts those last. Numbers 0, 5 and 2 are
    // handled as 2, 5, 0, and the stable sort leaves unnumbered students in list order.
    const auto key = [&](std::size_t i) { return std::pair{students[i].number == 0, students[i].number}; };
    return key(a) < key(b);
  });
  for (const std::size_t i : order)
    files::plan_class_list_line(changes, students[i].class_name, rows[i].line, students[i].number);
  files::plan_classes_listed(changes, {classes.begin(), classes.end()});
  // Only notes the need for the locks. apply takes them, and if they were not yet held the reads
  // above are done again in another round.
  changes.lock_cohort(files::nendo_of_caption(caption));
}

static change_result write_import_under_locks(const std::string& folder, const import_preview& preview,
                                              lock_taker& locks, const cohort::clock_time& now) {
  import_preview checked = preview;
  // The files may have changed since the preview was shown, so the rows are checked again on a
  // copy. A list that already has problems is refused anyway and skips this.
  if (checked.problems.empty()) check_import(folder, checked, now);
  change_result result;
  if (!checked.writable()) {
    result.problems = problem_lines(checked);
    return result;
  }
  std::vector<student> students;
  for (const auto& row : checked.rows) students.push_back(row.values);
  plan changes(folder, "名簿の取り込み（" + checked.caption + "）");
  plan_new_students(changes, checked.caption, students, "在学");
  return changes.apply(locks, now);
}

change_result write_import(const std::string& folder, const import_preview& preview, lock_taker& locks,
                           const cohort::clock_time& now) {
  return locked_change(folder, locks, mode::write,
                       [&] { return write_import_under_locks(folder, preview, locks, now); });
}

std::vector<std::string> new_student_problems(const std::string& folder, std::string_view caption, const student& s,
                                              const cohort::clock_time& now) {
  return row_problems(s, std::string(caption), rostered_ids(folder), now);
}

static change_result add_student_under_locks(const std::string& folder, std::string_view caption, const student& s,
                                             std::string_view date, lock_taker& locks, const cohort::clock_time& now,
                                             mode how) {
  change_result result;
  // Problems of the student, the date and the roster are gathered before returning, so the user
  // can mend them all in one go.
  result.problems = new_student_problems(folder, caption, s, now);
  const auto day = normalised_date(date);
  // Each test needs the one before it: the date must be readable, then acceptable as a date of
  // change, and only then is the class compared with the cohort's school year on that day. A class
  // name with a problem of its own is not compared.
  if (!day) result.problems.push_back("転入の日付" + rules::quoted(date) + "は日付として読めません");
  else if (const auto problem = rules::change_date_problem("転入の日付", *day, now)) result.problems.push_back(*problem);
  else if (!files::class_name_problem(s.class_name) && cohort::school_year_of(s.class_name) != rules::school_year_on(caption, *day))
    result.problems.push_back(std::string(caption) + "の生徒は" + *day + "に" +
                              std::to_string(rules::school_year_on(caption, *day)) + "年生です（クラス「" + s.class_name + "」）");
  // An import may start a new roster, but a student joining later needs a cohort that already has
  // one.
  if (!cohort::file_readable(files::roster_path(folder, caption)))
    result.problems.push_back(std::string(caption) + "の名簿がありません");
  if (!result.problems.empty()) return result;
  plan changes(folder, "転入（" + s.student_id + "）");
  plan_new_students(changes, caption, {s}, "転入 " + *day);
  return changes.apply(locks, now, how);
}

change_result add_student(const std::string& folder, std::string_view caption, const student& s, std::string_view date,
                          lock_taker& locks, const cohort::clock_time& now, mode how) {
  return locked_change(folder, locks, how,
                       [&] { return add_student_under_locks(folder, caption, s, date, locks, now, how); });
}

static change_result correct_student_under_locks(const std::string& folder, std::string_view caption,
                                                 std::string_view student_id, const correction& fix, lock_taker& locks,
                                                 const cohort::clock_time& now, mode how) {
  change_result result;
  plan changes(folder, "名簿の訂正（" + std::string(student_id) + "）");
  auto found = files::find_student(changes, caption, student_id, result.problems);
  if (!found) return result;
  auto& line = found->line;
  // Starts from the values on file, so fields the correction does not mention stay as they are.
  // Class and number are left blank because personal_problems does not look at them.
  student s{std::string(student_id), shown(line.name), shown(line.kana), shown(line.sex), shown(line.birth_date), {}, 0};
  if (fix.name) s.name = normalised_name(*fix.name);
  if (fix.kana) {
    s.kana = normalised_kana(*fix.kana);
    // Only a correction that would empty the kana is refused; a student whose kana is already
    // blank on file can still have other fields corrected.
    if (s.kana.empty()) result.problems.push_back("ふりがなを空にはできません");
  }
  if (fix.sex) s.sex = normalised_sex(*fix.sex).value_or(narrowed(*fix.sex));
  if (fix.birth_date) s.birth_date = normalised_date(*fix.birth_date).value_or(narrowed(*fix.birth_date));
  // The whole student is checked, not just the corrected fields, so a bad value already on file
  // stops the change until it is corrected as well.
  for (auto& problem : personal_problems(s, now)) result.problems.push_back(std::move(problem));
  if (!result.problems.empty()) return result;
  line.name = cohort::cp932(s.name);
  line.kana = cohort::cp932(s.kana);
  line.sex = cohort::cp932(s.sex);
  line.birth_date = cohort::cp932(s.birth_date);
  files::plan_roster_line(changes, caption, *found, {cohort::name, cohort::sex, cohort::birth_date});
  // Goes through all the classes the school lists, not just the student's present one, so that the
  // corrected line is offered to each class list.
  for (const auto& class_name : class_names(folder)) files::plan_class_list_correction(changes, class_name, line);
  return changes.apply(locks, now, how);
}

change_result correct_student(const std::string& folder, std::string_view caption, std::string_view student_id,
                              const correction& fix, lock_taker& locks, const cohort::clock_time& now, mode how) {
  // The student is looked up again in each round, so the correction applies to the line as it
  // stands under the locks.
  return locked_change(folder, locks, how,
                       [&] { return correct_student_under_locks(folder, caption, student_id, fix, locks, now, how); });
}

}  // namespace roster
