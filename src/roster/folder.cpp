#include "roster/folder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cohort/reading/beside.h"
#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"
#include "roster/normalise.h"

namespace roster::files {

namespace {

template <class Record>
void plan_data_file_rows(plan& changes, std::string_view caption, const std::vector<numbered_line>& rows) {
  const std::string path = cohort::data_path<Record>(changes.folder(), nendo_of_caption(caption));
  auto lines = changes.lines(path);
  if (!lines) return;
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  // Must be taken before the loop: parsing row 1 would overwrite the defaults that the padding
  // lines need.
  const std::string empty_row = table->line(1);
  for (const auto& [row, line, set] : rows) {
    if (row < 1 || row > cohort::max_students) continue;
    while (lines->size() < static_cast<std::size_t>(row)) lines->push_back(empty_row);
    // The existing line is parsed first so that its records, and the roster columns not being set,
    // survive when the line is written again.
    table->parse(row, (*lines)[row - 1]);
    // The order must match the column numbers used in the loop below: classes run from school year
    // 4 down to 1, and the reading (kana) has no column here.
    const cohort::roster_row given = {line.student_id, line.status,   line.classes[3], line.classes[2], line.classes[1],
                                      line.classes[0], line.name,     line.sex,        line.birth_date};
    cohort::roster_row columns = table->roster(row);
    for (int c = 0; c < cohort::roster_column_count; ++c)
      if (set.empty() || std::find(set.begin(), set.end(), c) != set.end()) columns[c] = given[c];
    table->set_roster(row, columns);
    (*lines)[row - 1] = table->line(row);
  }
  changes.replace(path, std::move(*lines));
}

template <class Record>
void plan_data_file_records(plan& changes, const data_row& from, const data_row& to, int last_year) {
  const std::string from_path = cohort::data_path<Record>(changes.folder(), nendo_of_caption(from.caption));
  const std::string to_path = cohort::data_path<Record>(changes.folder(), nendo_of_caption(to.caption));
  const auto from_lines = changes.lines(from_path);
  auto to_lines = changes.lines(to_path);
  // A row past the end of either file leaves the target unchanged; unlike the roster columns,
  // records never lengthen a file. Both rows must be at least 1.
  if (!from_lines || !to_lines || from.row > static_cast<int>(from_lines->size()) ||
      to.row > static_cast<int>(to_lines->size()))
    return;
  // A scratch table with the source in row 1 and the target in row 2. Only records 1 to last_year
  // are carried over, so the target keeps its own roster columns and later years. With last_year
  // 2, years 3 and 4 stay as they were.
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  table->parse(1, (*from_lines)[from.row - 1]);
  table->parse(2, (*to_lines)[to.row - 1]);
  for (int year = 1; year <= last_year; ++year) table->set_record(2, year, table->record(1, year));
  (*to_lines)[to.row - 1] = table->line(2);
  changes.replace(to_path, std::move(*to_lines));
}

template <class Beside>
bool beside_rows_copied(const cohort::beside_file& from, cohort::beside_file& to, std::string_view student_id,
                        int last_year) {
  bool copied = false;
  for (const auto& [id, year, row] : from.rows<Beside>())
    if (id == student_id && year <= last_year && !cohort::is_empty(row)) {
      to.set(id, year, row);
      copied = true;
    }
  return copied;
}

}  // namespace

void plan_beside_rows_copied(plan& changes, std::string_view from_caption, std::string_view to_caption,
                             std::string_view student_id, int last_year) {
  const std::string from_path = cohort::beside_path(changes.folder(), nendo_of_caption(from_caption));
  const std::string to_path = cohort::beside_path(changes.folder(), nendo_of_caption(to_caption));
  const auto from_lines = changes.lines(from_path);
  if (!from_lines) return;
  // Read under its lock: an entry screen's save just before is not left behind.
  changes.lock_file(from_path);
  const auto from = cohort::beside_file::parse(*from_lines);
  auto to = cohort::beside_file::parse(changes.lines(to_path).value_or(std::vector<std::string>{}));
  const bool general = beside_rows_copied<cohort::general_beside>(from, to, student_id, last_year);
  const bool dental = beside_rows_copied<cohort::dental_beside>(from, to, student_id, last_year);
  if (!general && !dental) return;
  changes.replace(to_path, to.lines());
  changes.lock_file(to_path);
}

void plan_records_copied(plan& changes, const data_row& from, const data_row& to, int last_year) {
  plan_data_file_records<cohort::t_sokutei>(changes, from, to, last_year);
  plan_data_file_records<cohort::t_sika>(changes, from, to, last_year);
}

void plan_class_list_removal(plan& changes, std::string_view student_id) {
  for (const auto& class_name : class_names(changes.folder())) {
    const std::string path = changes.class_list_path(class_name);
    auto lines = path.empty() ? std::nullopt : changes.lines(path);
    if (!lines) continue;
    const auto removed = std::erase_if(*lines, [&](const std::string& l) { return id_of_class_list_line(l) == student_id; });
    if (removed > 0) changes.replace(path, std::move(*lines));
  }
}

std::string shown(std::string_view cp932) { return cohort::from_cp932_lossy(cp932); }

// Compares the whole first field and returns the first match. An ID that is empty or has no CP932
// form finds nothing, so it cannot match a roster line whose ID is blank.
std::optional<std::size_t> line_of_student(const std::vector<std::string>& roster_lines, std::string_view student_id) {
  const std::string id = cohort::to_cp932(student_id).value_or(std::string());
  for (std::size_t i = 0; i < roster_lines.size(); ++i)
    if (!id.empty() && cohort::field_cutter(roster_lines[i]).cut() == id) return i;
  return std::nullopt;
}

bool blank_row(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& c) { return narrowed(c).empty(); });
}

std::string cell(const std::vector<std::string>& row, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size() ? row[index] : std::string();
}

int number_of(std::string_view text) {
  const std::string digits = narrowed(text);
  if (digits.empty()) return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be a number: "12" gives 12, while "12a" stops before the letter and gives
  // -1. Overflow gives -1 too, and so does "0", because a result of 0 is kept for an empty text.
  if (error != std::errc() || end != digits.data() + digits.size() || value < 1) return -1;
  return value;
}

roster_line parse_roster_line(std::string_view text) {
  cohort::field_cutter cut(text);
  roster_line line;
  line.student_id = cut.cut();
  line.status = cut.cut();
  for (int year = cohort::school_years; year >= 1; --year) line.classes[year - 1] = cut.cut();
  line.name = cut.cut();
  line.kana = cut.cut();
  line.sex = cut.cut();
  line.birth_date = std::string(cut.rest());
  return line;
}

// The field order must stay the reverse of parse_roster_line. Fields are joined without quoting,
// so none before the birth date may contain a comma.
std::string format_roster_line(const roster_line& l) {
  return l.student_id + "," + l.status + "," + l.classes[3] + "," + l.classes[2] + "," + l.classes[1] + "," +
         l.classes[0] + "," + l.name + "," + l.kana + "," + l.sex + "," + l.birth_date;
}

std::string class_list_line(const roster_line& l) {
  return l.student_id + "," + l.name + "," + l.kana + "," + l.sex + "," + l.birth_date + "," + l.classes[3] + "," +
         l.classes[2] + "," + l.classes[1] + "," + l.classes[0];
}

std::string id_of_class_list_line(std::string_view line) { return cohort::field_cutter(line).cut_or_rest(); }

// A typed caption may hold anything; one without a CP932 form names no cohort.
std::string nendo_of_caption(std::string_view caption) {
  return cohort::nendo_of(cohort::to_cp932(caption).value_or(std::string()));
}

std::string roster_path(const std::string& folder, std::string_view caption) {
  return cohort::roster_path(folder, nendo_of_caption(caption));
}

std::string class_list_path(const std::string& folder, std::string_view class_name) {
  const auto bytes = cohort::to_cp932(class_name);
  return bytes ? cohort::class_list_path(folder, *bytes) : std::string();
}

std::vector<std::string> rostered_cohorts(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& caption : cohort::cohort_picker_captions())
    if (cohort::file_readable(roster_path(folder, caption))) found.push_back(caption);
  return found;
}

std::optional<std::string> class_name_problem(std::string_view name) {
  if (name.empty()) return "組がありません";
  const std::string shown = "クラス「" + std::string(name) + "」";
  // Testing single bytes works on UTF-8 because the bytes of multibyte characters never equal an
  // ASCII one. A full-width digit is therefore refused.
  if (name[0] < '1' || name[0] > '4') return shown + "は先頭が学年（1～4）ではないため、画面で選べません";
  if (name.find_first_of("/\\,.:*?\"<>|") != std::string_view::npos)
    return shown + "には名前に使えない文字があります";
  const auto bytes = cohort::to_cp932(name);
  if (!bytes) return shown + "にはファイルに書けない文字があります";
  // The length counts CP932 bytes, not characters: "1組" is 1 + 2 = 3 and passes, "1組A" is 4 and
  // does not.
  if (bytes->size() > 3) return shown + "は長すぎます（画面のクラス欄は半角3文字まで）";
  return std::nullopt;
}

void plan_data_rows(plan& changes, std::string_view caption, const std::vector<numbered_line>& rows) {
  plan_data_file_rows<cohort::t_sokutei>(changes, caption, rows);
  plan_data_file_rows<cohort::t_sika>(changes, caption, rows);
}

std::optional<numbered_line> find_student(const plan& changes, std::string_view caption, std::string_view student_id,
                                          std::vector<std::string>& problems) {
  const auto lines = changes.lines(roster_path(changes.folder(), caption));
  if (!lines) {
    problems.push_back(std::string(caption) + "の名簿がありません");
    return std::nullopt;
  }
  const auto index = line_of_student(*lines, student_id);
  if (!index) {
    problems.push_back("学籍番号「" + std::string(student_id) + "」は" + std::string(caption) + "の名簿にありません");
    return std::nullopt;
  }
  // The index from 0 becomes a row from 1. The column list is left empty, which plan_data_rows
  // would read as all columns.
  return numbered_line{static_cast<int>(*index) + 1, parse_roster_line((*lines)[*index]), {}};
}

// The roster must exist in the plan and the row must lie within it, as is the case for a result of
// find_student. The columns come from data_columns, not from student.columns, and an empty list
// sets them all.
void plan_roster_line(plan& changes, std::string_view caption, const numbered_line& student,
                      std::vector<int> data_columns) {
  const std::string path = roster_path(changes.folder(), caption);
  auto lines = *changes.lines(path);
  lines[student.row - 1] = format_roster_line(student.line);
  changes.replace(path, std::move(lines));
  plan_data_rows(changes, caption, {{student.row, student.line, std::move(data_columns)}});
  changes.lock_cohort(nendo_of_caption(caption));
}

void plan_class_list_correction(plan& changes, std::string_view class_name, const roster_line& line) {
  const std::string path = changes.class_list_path(class_name);
  if (path.empty()) return;
  auto lines = changes.lines(path);
  if (!lines) return;
  bool changed = false;
  for (auto& text : *lines) {
    if (id_of_class_list_line(text) != line.student_id) continue;
    text = class_list_line(line);
    changed = true;
  }
  if (changed) changes.replace(path, std::move(*lines));
}

void plan_class_list_line(plan& changes, std::string_view class_name, const roster_line& line, int number) {
  const std::string path = changes.class_list_path(class_name);
  auto lines = changes.lines(path).value_or(std::vector<std::string>{});
  const std::string text = class_list_line(line);
  const auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return id_of_class_list_line(l) == line.student_id; });
  if (same != lines.end()) *same = text;
  else if (number >= 1 && static_cast<std::size_t>(number) <= lines.size()) lines.insert(lines.begin() + (number - 1), text);
  else lines.push_back(text);
  changes.replace(path, std::move(lines));
}

void plan_classes_listed(plan& changes, const std::vector<std::string>& class_names) {
  const std::string path = cohort::class_txt_path(changes.folder());
  auto lines = changes.lines(path).value_or(std::vector<std::string>{});
  const auto before = lines.size();
  for (const auto& name : class_names) {
    const std::string bytes = cohort::cp932(name);
    // The search covers names added in this same loop, so a class given twice is listed once.
    if (std::find(lines.begin(), lines.end(), bytes) == lines.end()) lines.push_back(bytes);
  }
  // Lines are only ever added, so an equal count means no change. The second test still creates
  // the file when it is missing and no class was given.
  if (lines.size() != before || !changes.lines(path)) changes.replace(path, std::move(lines));
}

}  // namespace roster::files
