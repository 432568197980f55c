// The changes of a school year after the office's list is in: April's move
// up, leavers, and graduated cohorts put away.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "cohort/platform/paths.h"
#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/records/records.h"
#include "cohort/school/school_details.h"
#include "cohort/school/school_years.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "roster/folder.h"
#include "roster/input_rules.h"
#include "roster/normalise.h"
#include "roster/plan.h"
#include "roster/roster.h"

namespace roster {

namespace {

// The cohorts in the school's school years of the academic year, with a roster.
std::vector<std::pair<std::string, int>> cohorts_in_school(const std::string& folder, int academic_year) {
  // Pairs of cohort and school year, from the first year up. check_promotion depends on that order
  // when a student is found in two cohorts. A cohort without a readable roster is passed over and
  // is no error here.
  std::vector<std::pair<std::string, int>> found;
  // The number of school years comes from the folder, as it is a property of the school and not of
  // the program.
  const int school_years = cohort::read_school_years(folder);
  for (int year = 1; year <= school_years; ++year) {
    const auto caption = cohort::cohort_in_school_year(academic_year, year);
    if (caption && cohort::file_readable(files::roster_path(folder, *caption))) found.emplace_back(*caption, year);
  }
  return found;
}

// Keeps the last two digits, with a leading zero: 5 gives "05" and 12 gives "12". Meant for months
// and days, which are not negative.
std::string two_digits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

std::string date_text(int year, int month, int day) {
  return std::to_string(year) + "/" + two_digits(month) + "/" + two_digits(day);
}

// A roster_entry holds readable text, while the cohort function expects the CP932 bytes of the
// files. A status that cannot be converted is tested as an empty one. Roster lines already hold
// CP932, so elsewhere the function is called on them directly.
bool has_left(const roster_entry& entry) { return cohort::has_left(cohort::to_cp932(entry.status).value_or("")); }

// The status and date as the status field keeps them: "退学 2027/05/10".
std::string dated_status(const char* status, const std::string& day) { return cohort::cp932(std::string(status) + " " + day); }

// Plans the student of `caption` joining the cohort admitted a year later in
// `class_name`; their new roster line, or nothing with the reasons added to
// problems. Their class-list line is the caller's.
std::optional<files::roster_line> plan_repeat(plan& changes, std::string_view caption, std::string_view student_id,
                                              std::string_view class_name, const std::string& day,
                                              std::vector<std::string>& problems) {
  // Nothing here reaches the disk: the steps gather in `changes` until the caller applies it. On
  // an empty result the caller must drop the plan, because steps for other students may already be
  // in it.
  const auto admitted = cohort::admission_year(caption);
  const auto below = admitted ? cohort::cohort_caption(*admitted + 1) : std::nullopt;
  if (!below) {
    problems.push_back("「" + std::string(caption) + "」の次の入学年度がありません");
    return std::nullopt;
  }
  // Without the student's line the later tests have nothing to look at, so this one returns at
  // once. The tests after it each add their problem and go on, so the user sees them together.
  auto student = files::find_student(changes, caption, student_id, problems);
  if (!student) return std::nullopt;
  if (cohort::has_left(student->line.status))
    problems.push_back("学籍番号「" + std::string(student_id) + "」は「" + files::shown(student->line.status) + "」です");
  // Asked of the plan and not of the disk, so students already planned into that cohort are seen
  // too.
  const auto below_lines = changes.lines(files::roster_path(changes.folder(), *below));
  if (!below_lines)
    problems.push_back(*below + "の名簿がありません（先に新入生の名簿を取り込んで下さい）");
  else if (files::line_of_student(*below_lines, student_id))
    problems.push_back("学籍番号「" + std::string(student_id) + "」は" + *below + "の名簿にすでにあります");
  // The year serves as an index into classes only after class_name_problem has accepted the name,
  // so the order of the two tests below matters.
  const int year = cohort::school_year_of(class_name);
  if (const auto problem = files::class_name_problem(class_name)) problems.push_back(*problem);
  else if (student->line.classes[year - 1].empty())
    problems.push_back("学籍番号「" + std::string(student_id) + "」は" + std::to_string(year) +
                       "年生になったことがないため、" + std::to_string(year) + "年生に留め置けません（クラス「" +
                       std::string(class_name) + "」）");
  // The list of problems is shared with the caller, so one found for an earlier student stops the
  // planning here as well. The tests above have still run and had their say.
  if (!problems.empty()) return std::nullopt;

  // Copied before the old line gets its new status, so the student enters the new cohort as 在学
  // while the old line is marked further down.
  files::roster_line joined = student->line;
  joined.status = cohort::cp932("在学");
  joined.classes[year - 1] = cohort::cp932(class_name);
  // For a repeated second year, the first-year class stays, the second-year class becomes the new
  // one, and the classes of later years are emptied.
  for (int later = year + 1; later <= cohort::school_years; ++later) joined.classes[later - 1].clear();
  const std::string path = files::roster_path(changes.folder(), *below);
  // The line goes at the end, so existing rows keep their numbers. Rows count from 1, hence the
  // size after adding is the new row: added to 240 lines, it is row 241. The data rows and copied
  // records below are placed by that number.
  auto lines = *below_lines;
  lines.push_back(files::format_roster_line(joined));
  const int row = static_cast<int>(lines.size());
  changes.replace(path, std::move(lines));
  files::plan_data_rows(changes, *below, {{row, joined}});
  // The years before the one repeated go along; the repeated year is recorded anew.
  files::plan_records_copied(changes, {std::string(caption), student->row}, {*below, row}, year - 1);
  // The same limit as for the records: when year 2 is repeated, year - 1 is 1 and only the first
  // year goes along.
  files::plan_beside_rows_copied(changes, caption, *below, student->line.student_id, year - 1);
  // The cohort joined is a different one from the student's own, so the plan has to be told of it
  // too.
  changes.lock_cohort(files::nendo_of_caption(*below));

  // The old line stays in its roster with a dated status, and only the status column is marked as
  // changed.
  student->line.status = dated_status("原級留置", day);
  files::plan_roster_line(changes, caption, *student, {cohort::status});
  return joined;
}

}  // namespace

// ---- April: moving up a year ---------------------------------------------

bool promotion_preview::writable() const { return files::no_problem_in(*this); }

std::vector<std::string> problem_lines(const promotion_preview& preview) {
  return files::problem_lines_of(preview, [](const placement& row) { return row.student_id; });
}

// Fills in the caption, the problems and the unplaced students from the rosters as they are now.
// It clears its own earlier findings first, so it can run again on the same preview, as the write
// functions do on their copy.
void check_promotion(const std::string& folder, promotion_preview& preview) {
  // Every student in school in the new year, by ID: cohort and roster line.
  struct in_school {
    std::string caption;
    int school_year = 0;
    roster_entry entry;
  };
  std::map<std::string, in_school> students;
  // Cohorts come first-years first, so for an ID found twice the lower cohort is held at the
  // start. The later one takes its place only when the student has left the first and not the
  // later.
  for (const auto& [caption, year] : cohorts_in_school(folder, preview.academic_year))
    for (auto& entry : read_roster(folder, caption)) {
      std::string id = entry.student_id;
      // Roster lines without an ID cannot be matched to the list and would otherwise all fall
      // together under one empty key.
      if (id.empty()) continue;
      // A student who repeated a year is in two cohorts: the one they are in counts.
      const auto [found, fresh] = students.emplace(id, in_school{caption, year, entry});
      if (!fresh && has_left(found->second.entry) && !has_left(entry)) found->second = {caption, year, std::move(entry)};
    }

  // Each map keeps the line where an ID, or a class with a number, was first seen, so that the
  // message on the second can point to it.
  std::map<std::string, int> first_line_of_id;
  std::map<std::pair<std::string, int>, int> first_line_of_number;
  // Drops just the problems that the end of this function adds, known by their opening words.
  // Those found while reading the list stay. A changed wording there needs the same change here,
  // or a second check would repeat them.
  std::erase_if(preview.problems, [](const std::string& p) { return p.starts_with("原級留置の学籍番号"); });
  for (auto& row : preview.rows) {
    row.problems.clear();
    row.caption.clear();
    const std::string at = row.line > 0 ? std::to_string(row.line) + " 行目" : "前の行";
    if (row.student_id.empty()) row.problems.push_back("学籍番号がありません");
    else if (const auto [first, fresh] = first_line_of_id.emplace(row.student_id, row.line); !fresh)
      row.problems.push_back("学籍番号「" + row.student_id + "」が " + std::to_string(first->second) + " 行目と重なっています");
    if (const auto problem = files::class_name_problem(row.class_name)) row.problems.push_back(*problem);
    // Zero means no number was given: two such rows in one class do not clash. Below zero stands
    // for text that could not be read as a number.
    if (row.number < 0) row.problems.push_back("番号が数ではありません");
    else if (row.number > 0)
      if (const auto [first, fresh] = first_line_of_number.emplace(std::pair{row.class_name, row.number}, row.line); !fresh)
        row.problems.push_back(row.class_name + " の番号 " + std::to_string(row.number) + " が " +
                               std::to_string(first->second) + " 行目と重なっています");
    // The class and number are tested before this, so a row without an ID still shows its other
    // problems.
    if (row.student_id.empty()) continue;
    const auto found = students.find(row.student_id);
    if (found == students.end()) {
      row.problems.push_back("学籍番号「" + row.student_id + "」は" + std::to_string(preview.academic_year) +
                             "年度に在学する年度の名簿にありません（新入生は先に取り込んで下さい）");
      continue;
    }
    // plan_promotion later looks the student up in this cohort's roster, so it must be the one
    // whose entry was tested here.
    row.caption = found->second.caption;
    if (has_left(found->second.entry))
      row.problems.push_back("学籍番号「" + row.student_id + "」は「" + found->second.entry.status + "」です");
    const bool stays = preview.staying.contains(row.student_id);
    // Someone who stays is measured against the year below. In 2027 the cohort admitted in 2025 is
    // in year 3, so its student who stays needs a year 2 class, and the year 2 cohort must have a
    // roster to take them. For a first-year the result is 0, and there is no cohort to stay in.
    const int school_year = found->second.school_year - (stays ? 1 : 0);
    if (stays && school_year < 1)
      row.problems.push_back("学籍番号「" + row.student_id + "」は新入生のため、原級留置にできません");
    else if (stays && !cohort::file_readable(files::roster_path(
                          folder, cohort::cohort_in_school_year(preview.academic_year, school_year).value_or(""))))
      row.problems.push_back("原級留置の生徒が入る" + std::to_string(school_year) + "年生の名簿がありません");
    else if (!files::class_name_problem(row.class_name) && cohort::school_year_of(row.class_name) != school_year) {
      // A class of the year before is most likely a student who stays in it.
      const bool may_stay = !stays && cohort::school_year_of(row.class_name) == school_year - 1;
      row.problems.push_back(row.caption + "の生徒は" + std::to_string(preview.academic_year) + "年度に" +
                             std::to_string(school_year) + "年生です" + (stays ? "（原級留置）" : "") + "（クラス「" +
                             row.class_name + "」）" + (may_stay ? "。原級留置なら、原級留置として下さい" : ""));
    }
  }
  // An ID marked as staying but absent from the rows would otherwise be passed over in silence,
  // since staying is looked up row by row.
  for (const auto& id : preview.staying)
    if (!first_line_of_id.contains(id))
      preview.problems.push_back("原級留置の学籍番号「" + id + "」に新しい年度のクラスがありません");
  preview.unplaced.clear();
  // Students in school whom the list does not mention. They do not prevent the write, because they
  // may yet leave or stay, and are reported once it is done.
  for (const auto& [id, student] : students)
    if (!first_line_of_id.contains(id) && !has_left(student.entry))
      preview.unplaced.push_back({student.caption, student.entry});
  // By cohort and then by roster row, instead of the ID order of the map.
  std::sort(preview.unplaced.begin(), preview.unplaced.end(), [](const auto& a, const auto& b) {
    return std::pair{a.caption, a.entry.row} < std::pair{b.caption, b.entry.row};
  });
}

// For rows that are already read. The overload for an office list ends up here too, so both go
// through the same check.
promotion_preview preview_promotion(const std::string& folder, int academic_year, std::vector<placement> rows,
                                    const std::set<std::string>& staying) {
  promotion_preview preview;
  preview.academic_year = academic_year;
  preview.rows = std::move(rows);
  preview.staying = staying;
  check_promotion(folder, preview);
  return preview;
}

promotion_preview preview_promotion(const std::string& folder, int academic_year, const office_list& list,
                                    const column_match& columns, const std::set<std::string>& staying) {
  std::vector<placement> rows;
  // Problems of the list as a whole. With one of them no row is read, yet the preview is still
  // made, so the caller handles it like any other.
  std::vector<std::string> problems;
  if (columns.heading_row < 0) problems.push_back("見出しの行（学籍番号・組など）が見つかりません");
  else
    for (const column required : {column::student_id, column::class_name})
      if (columns[required] < 0) problems.push_back(std::string("「") + column_label(required) + "」の列がありません");
  if (problems.empty())
    for (std::size_t r = columns.heading_row + 1; r < list.cells.size(); ++r) {
      const auto& cells = list.cells[r];
      if (files::blank_row(cells)) continue;
      rows.push_back({static_cast<int>(r) + 1, narrowed(files::cell(cells, columns[column::student_id])),
                      class_name_of(files::cell(cells, columns[column::grade]), files::cell(cells, columns[column::class_name])),
                      files::number_of(files::cell(cells, columns[column::number])), {}, {}});
    }
  auto preview = preview_promotion(folder, academic_year, std::move(rows), staying);
  preview.source = list.source;
  // Put in front, so that a missing column is read before the problems that follow from it.
  preview.problems.insert(preview.problems.begin(), problems.begin(), problems.end());
  return preview;
}

// Plans the move up into `changes`; false, with the problems in `result`,
// when a roster changed since the check.
static bool plan_promotion(plan& changes, const std::string& folder, const promotion_preview& checked,
                           change_result& result) {
  // The year before's class lists, kept under its academic year.
  const std::string kept_folder =
      cohort::resolve_path(folder, "class") + "/" + std::to_string(checked.academic_year - 1) + "/";
  // Takes in the classes listed until now and those of the new year. A leftover list under a name
  // about to be used is thus moved aside too, and not overwritten.
  std::set<std::string> old_classes;
  for (const auto& name : class_names(folder)) old_classes.insert(name);
  for (const auto& row : checked.rows) old_classes.insert(row.class_name);
  for (const auto& name : old_classes) {
    const std::string path = files::class_list_path(folder, name);
    if (path.empty() || !cohort::file_readable(path)) continue;
    // For the academic year 2027 the old lists go to the folder 2026 under class. The moves are
    // planned before the new lists, which may take the very same paths.
    changes.move(path, kept_folder + path.substr(path.rfind('/') + 1));
  }

  // Each moved student's class of the new school year, cohort by cohort;
  // those who stay join the cohort below.
  std::map<std::string, std::vector<files::numbered_line>> moved;
  std::map<std::string, std::string> class_list_lines;  // by ID
  const std::string first_day = std::to_string(checked.academic_year) + "/04/01";
  // The first pass collects each student's class-list line and the problems. The rosters of those
  // who move up are changed in a second pass, once the first has found nothing wrong.
  for (const auto& row : checked.rows) {
    // Staying counts from the first day of the new academic year, whatever day the command is run.
    if (checked.staying.contains(row.student_id)) {
      const auto joined = plan_repeat(changes, row.caption, row.student_id, row.class_name, first_day, result.problems);
      if (joined) class_list_lines[row.student_id] = files::class_list_line(*joined);
      continue;
    }
    // A roster changed since the check (outside any lock) is a problem, not a row.
    auto student = files::find_student(changes, row.caption, row.student_id, result.problems);
    if (!student) continue;
    const int year = cohort::school_year_of(row.class_name);
    student->line.classes[year - 1] = cohort::cp932(row.class_name);
    // Marks the class of the new year as the one column that changed, for plan_data_rows to go by.
    student->columns = {cohort::class_column(year)};
    class_list_lines[row.student_id] = files::class_list_line(student->line);
    moved[row.caption].push_back(*student);
  }
  // Leaves what is already in the plan unapplied. It also ensures that each row has an entry in
  // class_list_lines, which the at() further down depends on.
  if (!result.problems.empty()) return false;
  for (const auto& [caption, students] : moved) {
    const std::string path = files::roster_path(folder, caption);
    // Read from the plan, because plan_repeat may have added lines to this roster or marked one in
    // it. Lines from the disk would undo that. Since it adds at the end, the row numbers found
    // earlier still hold, and row - 1 is the index.
    auto lines = *changes.lines(path);
    for (const auto& s : students) lines[s.row - 1] = files::format_roster_line(s.line);
    changes.replace(path, std::move(lines));
    files::plan_data_rows(changes, caption, students);
    changes.lock_cohort(files::nendo_of_caption(caption));
  }

  // The new class lists in number order; unnumbered students after, in list order.
  std::map<std::string, std::vector<std::pair<int, std::string>>> lists;
  // Unnumbered rows get a key above max_students, so they sort last. Numbers 2, 0, 1, 0 in the
  // list give 1, 2 and then the two unnumbered in their listed order, which the stable sort keeps.
  for (const auto& row : checked.rows)
    lists[row.class_name].emplace_back(row.number > 0 ? row.number : cohort::max_students + 1,
                                       class_list_lines.at(row.student_id));
  std::vector<std::string> class_txt;
  for (auto& [name, entries] : lists) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (auto& [number, line] : entries) lines.push_back(std::move(line));
    changes.replace(files::class_list_path(folder, name), std::move(lines));
    class_txt.push_back(cohort::cp932(name));
  }
  // Replaced as a whole, so classes that the new list does not use drop out of it. The map has put
  // the names in order.
  changes.replace(cohort::class_txt_path(folder), std::move(class_txt));
  return true;
}

// Says nothing unless the write was done, as the advice concerns students left over after it.
static void note_unplaced(change_result& result, const promotion_preview& checked) {
  if (result.done)
    for (const auto& student : checked.unplaced)
      result.notes.push_back(student.caption + " " + student.entry.student_id + " " + student.entry.name +
                             "：新しい年度のクラスがありません（退学・転出・原級留置などを決めて下さい）");
}

static change_result write_promotion_under_locks(const std::string& folder, const promotion_preview& preview,
                                                 lock_taker& locks, const cohort::clock_time& now, mode how) {
  // A copy, because the preview is the caller's and the check rewrites its findings. It is made
  // again here since the rosters may have changed after the preview was shown, and the result of
  // this check decides.
  promotion_preview checked = preview;
  check_promotion(folder, checked);
  change_result result;
  if (!checked.writable()) {
    result.problems = problem_lines(checked);
    return result;
  }
  plan changes(folder, "新しい年度への進級（" + std::to_string(checked.academic_year) + "年度）");
  // On false, the result already holds the problems and the plan is dropped unapplied.
  if (!plan_promotion(changes, folder, checked, result)) return result;
  result = changes.apply(locks, now, how);
  note_unplaced(result, checked);
  return result;
}

static change_result write_april_under_locks(const std::string& folder, const promotion_preview& promotion,
                                             const import_preview& newcomers, lock_taker& locks,
                                             const cohort::clock_time& now, mode how) {
  // Both previews are copied and checked afresh, like the one in write_promotion_under_locks.
  promotion_preview checked = promotion;
  check_promotion(folder, checked);
  import_preview joining = newcomers;
  // The lists they join are checked once the move up is planned.
  check_import_rows(folder, joining, now);
  change_result result;
  // The problems of both lists are collected before the return, and those of the newcomers carry a
  // prefix so that the user knows which list to correct.
  if (!checked.writable()) result.problems = problem_lines(checked);
  if (!joining.writable())
    for (const auto& line : problem_lines(joining)) result.problems.push_back("新入生：" + line);
  // Ties the two lists together: newcomers of another cohort would be entered beside a move up to
  // a year in which they are not first-years. It is compared only when both lists are otherwise
  // good.
  const auto first_years = cohort::cohort_in_school_year(checked.academic_year, 1);
  if (result.problems.empty() && first_years != joining.caption)
    result.problems.push_back("新入生の名簿の入学年度「" + joining.caption + "」は" +
                              std::to_string(checked.academic_year) + "年度の1年生ではありません");
  if (!result.problems.empty()) return result;
  // One plan holds both changes and is applied once, so a problem with the newcomers also holds
  // back the move up.
  plan changes(folder, "新しい年度への進級と新入生（" + std::to_string(checked.academic_year) + "年度）");
  if (!plan_promotion(changes, folder, checked, result)) return result;
  std::vector<student> students;
  for (const auto& row : joining.rows) students.push_back(row.values);
  // Must follow plan_promotion. The lists are looked at through the plan, where last year's have
  // been moved aside; before that, last year's students could still stand in the classes the
  // newcomers join.
  result.problems = other_cohorts_listed(changes, joining.caption, students);
  if (!result.problems.empty()) return result;
  plan_new_students(changes, joining.caption, students, "在学");
  // Class.TXT lists the new year's classes, the first-years' first.
  if (auto classes = changes.lines(cohort::class_txt_path(folder))) {
    // The move up put its own class names in order, and the newcomers' classes came afterwards, so
    // the whole is sorted again.
    std::stable_sort(classes->begin(), classes->end());
    changes.replace(cohort::class_txt_path(folder), std::move(*classes));
  }
  result = changes.apply(locks, now, how);
  note_unplaced(result, checked);
  return result;
}

change_result write_april(const std::string& folder, const promotion_preview& promotion,
                          const import_preview& newcomers, lock_taker& locks, const cohort::clock_time& now,
                          mode how) {
  // The check, the plan and the write all run inside the locked change, so the rosters that were
  // checked are the ones written.
  return locked_change(folder, locks, how, [&] {
    return write_april_under_locks(folder, promotion, newcomers, locks, now, how);
  });
}

change_result write_promotion(const std::string& folder, const promotion_preview& preview, lock_taker& locks,
                              const cohort::clock_time& now, mode how) {
  return locked_change(folder, locks, how,
                       [&] { return write_promotion_under_locks(folder, preview, locks, now, how); });
}

// ---- Leaving ---------------------------------------------------------------

static change_result leave_student_under_locks(const std::string& folder, std::string_view caption,
                                               std::string_view student_id, leaving kind, std::string_view date,
                                               lock_taker& locks, const cohort::clock_time& now, mode how) {
  // The date and its range are tested before a roster is read. Each failure returns a result with
  // a problem and no plan applied.
  change_result result;
  // Different ways of writing a date become the one form the status field keeps, such as
  // 2027/05/10.
  const auto day = normalised_date(date);
  if (!day) {
    result.problems.push_back("日付" + rules::quoted(date) + "は日付として読めません");
    return result;
  }
  if (const auto problem = rules::change_date_problem("日付", *day, now)) {
    result.problems.push_back(*problem);
    return result;
  }
  plan changes(folder, "退学・転出（" + std::string(student_id) + "）");
  auto student = files::find_student(changes, caption, student_id, result.problems);
  if (!student) return result;
  // The earlier status stays: its date is the one the school reported.
  if (cohort::has_left(student->line.status)) {
    result.problems.push_back("学籍番号「" + std::string(student_id) + "」はすでに「" + files::shown(student->line.status) +
                              "」です。変えません");
    return result;
  }
  // The student's line stays in the roster, with its classes, and only the status changes. The
  // rest of the program recognises a leaver by that field through has_left.
  student->line.status = dated_status(kind == leaving::withdrawn ? "退学" : "転出", *day);
  files::plan_roster_line(changes, caption, *student, {cohort::status});
  return changes.apply(locks, now, how);
}

change_result leave_student(const std::string& folder, std::string_view caption, std::string_view student_id,
                            leaving kind, std::string_view date, lock_taker& locks, const cohort::clock_time& now,
                            mode how) {
  return locked_change(folder, locks, how, [&] {
    return leave_student_under_locks(folder, caption, student_id, kind, date, locks, now, how);
  });
}

static change_result repeat_year_under_locks(const std::string& folder, std::string_view caption,
                                             std::string_view student_id, std::string_view class_name, int number,
                                             std::string_view date, lock_taker& locks, const cohort::clock_time& now,
                                             mode how) {
  // Moves one student during the year, where plan_promotion does it for a whole list. The roster
  // part is plan_repeat for both, but the class lists are handled here.
  change_result result;
  const auto day = normalised_date(date);
  if (!day) {
    result.problems.push_back("日付「" + std::string(date) + "」は日付として読めません");
    return result;
  }
  if (number < 0) {
    result.problems.push_back("番号が数ではありません");
    return result;
  }
  // The class is one of the school year the cohort below is in on that date.
  const auto admitted = cohort::admission_year(caption);
  // The cohort below was admitted a year later, so its school year is the academic year less this
  // cohort's admission year. Admitted in 2025 with the date 2027/05/10, that is 2027 - 2025 = 2.
  // The substr calls need the fixed form normalised_date gives.
  const int year_below =
      admitted ? cohort::academic_year_of(std::stoi(day->substr(0, 4)), std::stoi(day->substr(5, 2))) - *admitted : 0;
  // A class name that is not valid passes this test on purpose: plan_repeat reports it with its
  // proper reason.
  if (!files::class_name_problem(class_name) && cohort::school_year_of(class_name) != year_below) {
    result.problems.push_back("一つ下の入学年度は" + *day + "に" + std::to_string(year_below) + "年生です（クラス「" +
                              std::string(class_name) + "」）");
    return result;
  }
  plan changes(folder, "原級留置（" + std::string(student_id) + "）");
  const auto joined = plan_repeat(changes, caption, student_id, class_name, *day, result.problems);
  if (!joined) return result;
  // Out of the class they were in this year, into the one they stay in.
  files::plan_class_list_removal(changes, joined->student_id);
  // After the removal, as the line would otherwise be taken out again along with the old one when
  // both carry the same ID.
  files::plan_class_list_line(changes, class_name, *joined, number);
  files::plan_classes_listed(changes, {std::string(class_name)});
  result = changes.apply(locks, now, how);
  // Both optionals have values here: plan_repeat could not have succeeded without the admission
  // year and the caption of the next cohort.
  if (result.done)
    result.notes.push_back(std::string(student_id) + " は" + *cohort::cohort_caption(*cohort::admission_year(caption) + 1) +
                           "の" + std::string(class_name) + "に移りました。" + std::string(caption) +
                           "の行と記録はそのまま残ります。");
  return result;
}

change_result repeat_year(const std::string& folder, std::string_view caption, std::string_view student_id,
                          std::string_view class_name, int number, std::string_view date, lock_taker& locks,
                          const cohort::clock_time& now, mode how) {
  return locked_change(folder, locks, how, [&] {
    return repeat_year_under_locks(folder, caption, student_id, class_name, number, date, locks, now, how);
  });
}

// ---- Graduated cohorts ----------------------------------------------------

std::vector<archived_cohort> archived_cohorts(const std::string& folder) {
  // The archive has no index of its own: each cohort the program knows is tried, and a folder
  // under its caption is what makes it archived. A folder with another name is not listed.
  std::vector<archived_cohort> found;
  const std::string graduates = cohort::resolve_path(folder, graduates_folder);
  for (const auto& caption : cohort::cohort_picker_captions()) {
    const std::string path = graduates + "/" + caption;
    std::error_code error;
    if (!std::filesystem::is_directory(cohort::platform::fs_path(path), error)) continue;
    const int admitted = *cohort::admission_year(caption);
    // With three school years, a cohort admitted in 2023 graduates on 2026/03/31, and the years of
    // keeping count from that date.
    const int graduated = admitted + cohort::read_school_years(folder);
    found.push_back({caption, path, date_text(graduated, 3, 31),
                     date_text(graduated + years_kept_after_graduation, 3, 31)});
  }
  // Sorted by admission year because captions carry era names, whose text order is not that of
  // time: 令和 sorts before 平成.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return *cohort::admission_year(a.caption) < *cohort::admission_year(b.caption);
  });
  return found;
}

static change_result archive_cohort_under_locks(const std::string& folder, std::string_view caption, lock_taker& locks,
                                                const cohort::clock_time& now, mode how) {
  change_result result;
  const auto admitted = cohort::admission_year(caption);
  if (!admitted) {
    result.problems.push_back("「" + std::string(caption) + "」は入学年度ではありません（例：令和05年度）");
    return result;
  }
  const int this_year = cohort::academic_year_of(now.year, now.month);
  const int school_years = cohort::read_school_years(folder);
  // The last academic year in school must be over. Admitted in 2024 for three years, a cohort is
  // last in school in 2026, so it is refused while that year runs and accepted from 2027 on.
  if (*admitted + school_years - 1 >= this_year) {
    result.problems.push_back(std::string(caption) + "はまだ卒業していません（" +
                              std::to_string(*admitted + school_years) + "年3月に卒業）");
    return result;
  }
  const std::string nendo = files::nendo_of_caption(caption);
  const std::string target = cohort::resolve_path(folder, graduates_folder) + "/" + std::string(caption);
  plan changes(folder, "卒業した" + std::string(caption) + "の片付け");
  // The roster, the two data files and the file beside them, which belong to this cohort alone.
  // One that is not there is passed over, since a cohort need not have them all.
  for (const auto& path : {files::roster_path(folder, caption), cohort::data_path<cohort::t_sokutei>(folder, nendo),
                           cohort::data_path<cohort::t_sika>(folder, nendo), cohort::beside_path(folder, nendo)}) {
    if (!cohort::file_readable(path)) continue;
    // The path below the folder is kept under the target, so the archive has the same layout as
    // the working folder and can be read as one. The 1 is for the slash after the folder.
    const std::string relative = path.substr(folder.size() + 1);
    changes.move(path, target + "/" + relative);
  }
  // Must come before the school's details are added, or the plan would not be empty even for a
  // cohort without files.
  if (changes.empty()) {
    result.problems.push_back(std::string(caption) + "のファイルがありません");
    return result;
  }
  // The school's details go along: the cohort's cards print complete from there.
  if (const std::string details = cohort::resolve_path(folder, cohort::school_details_file); cohort::file_readable(details))
    changes.replace(target + "/" + cohort::school_details_file, cohort::read_lines(details));
  changes.lock_cohort(nendo);
  result = changes.apply(locks, now, how);
  // The date is worked out as in archived_cohorts, so the note agrees with what the archived
  // command later prints.
  if (result.done) result.notes.push_back(std::string(caption) + "を " + std::string(graduates_folder) + "/" +
                                          std::string(caption) + " に移しました。記録は " +
                                          date_text(*admitted + school_years + years_kept_after_graduation, 3, 31) +
                                          " まで保存して下さい。");
  return result;
}

change_result archive_cohort(const std::string& folder, std::string_view caption, lock_taker& locks,
                             const cohort::clock_time& now, mode how) {
  return locked_change(folder, locks, how,
                       [&] { return archive_cohort_under_locks(folder, caption, locks, now, how); });
}

}  // namespace roster
