/*
 * Writes finished statistics out as JSON, and finished tables as an Excel workbook through
 * libxlsxwriter or as CSV. statistics_json assembles its document from the small functions above
 * it, one for each part of a row. write_workbook and tables_csv walk the same tables in the same
 * order: title, headers, rows, then the table's note. In the JSON a figure that does not exist is
 * null, so it cannot be mistaken for 0.
 */
#include "health/export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>

#include "cohort/store/files.h"
#include "cohort/store/outputs.h"

namespace health {

namespace {

using json = nlohmann::ordered_json;

// Null keeps "no figure" apart from a real 0.
json optional_number(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

// A figure kept to the places the tables show it with.
json shown_number(const std::optional<double>& value, int places) {
  // The stored number itself is rounded, not just its display: with one place 151.26 is written as
  // 151.3.
  return value ? json(rounded(*value, places)) : json(nullptr);
}

json measure(const measure_values& m) {
  return {{"n", m.n()}, {"mean", shown_number(m.mean(), 1)}, {"sd", shown_number(m.sd(), 2)}};
}

// "school_year", or "age" in its place by age.
json group_json(const school_statistics& s, const statistics_row& row) {
  // The doubled braces matter: nlohmann::json makes an object of a list whose elements are all
  // pairs starting with a string, so this is an object with one member, not an array.
  return {{s.by == split::age ? "age" : "school_year", s.group_of(row)}};
}

json items_json(const statistics_row& row) {
  json items = json::object();
  for (const plan_item& item : plan_items) {
    const item_figures& f = row.item_counts[static_cast<int>(item.item)];
    // An item for which findings are not counted gets null for both findings and rate, since 0
    // would read as "examined, nothing found".
    const bool counted = item_has_findings(item.item);
    items[item.key] = {{"planned", f.planned},
                       {"examined", f.examined},
                       {"findings", counted ? json(f.findings) : json(nullptr)},
                       {"rate", counted ? optional_number(survey_percent(f.findings, f.examined)) : json(nullptr)},
                       {"problems", f.problems},
                       {"unexamined", f.unexamined}};
  }
  return items;
}

// The survey's categories by label, each with its item's examined; by age,
// a category the survey does not ask at the row's age is "asked": false with
// no figures (the tables' 「…」). Eyesight bands by correction.
json survey_json(const school_statistics& s, const statistics_row& row) {
  // The labels serve as keys, so they have to differ from each other; a repeated one would
  // overwrite the earlier entry.
  json categories = json::object();
  for (int c = 0; c < survey_category_count; ++c) {
    const auto& category = cohort::survey_categories[c];
    // Only a table by age can leave a category out, and only at an age the survey covers. Rows by
    // school year, and rows of other ages, have every category marked as asked.
    if (s.by == split::age && is_survey_age(row.age) && !surveyed_at(static_cast<survey_category>(c), row.age)) {
      // Carries the same four keys as an asked category, so a reader of the JSON need not test
      // whether they exist.
      categories[category.label] = {{"asked", false}, {"examined", nullptr}, {"count", nullptr}, {"rate", nullptr}};
      continue;
    }
    // Each category is divided by the examined of its own item, not by the row's examined, so the
    // rates of one row can have different bases.
    const int examined = row.item_counts[static_cast<int>(category.item)].examined;
    categories[category.label] = {{"asked", true},
                                  {"examined", examined},
                                  {"count", row.categories[c]},
                                  {"rate", optional_number(survey_percent(row.categories[c], examined))}};
  }
  json uncorrected = json::object(), corrected = json::object();
  for (int b = 0; b < vision_band_count; ++b) {
    uncorrected[vision_band_label(static_cast<vision_band>(b))] = row.vision_uncorrected[b];
    corrected[vision_band_label(static_cast<vision_band>(b))] = row.vision_corrected[b];
  }
  return {{"categories", categories}, {"vision_uncorrected", uncorrected}, {"vision_corrected", corrected}};
}

json row_json(const school_statistics& s, const statistics_row& row) {
  json obesity = {{"n", row.obesity_n}};
  // The keys are matched to the counts by position, so they have to follow the order of
  // obesity_category, and a new category needs a key here.
  static constexpr const char* obesity_keys[] = {"thin", "normal", "mild", "moderate", "severe"};
  for (int c = 0; c < obesity_category_count; ++c) obesity[obesity_keys[c]] = row.obesity[c];
  json vision = json::object();
  for (int b = 0; b < vision_band_count; ++b) vision[vision_band_label(static_cast<vision_band>(b))] = row.vision[b];
  // Sits in the same object as the bands, next to their labels, so whoever adds up the members has
  // to know it is not a band.
  vision["omitted"] = row.vision_omitted;
  const dental_figures& d = row.dental;
  json hearing = {{"n", row.hearing_n}};
  // Matched by position with row.hearing, so the two have to be changed together.
  static constexpr const char* hearing_keys[] = {"normal", "abnormal", "hearing_loss"};
  for (int v = 0; v < hearing_value_count; ++v) hearing[hearing_keys[v]] = row.hearing[v];
  json dental_findings = {{"co_teeth", d.co_teeth}, {"co_students", d.co_students}};
  // The same four names in the same order as dental_year::score_fields; scores carry no name of
  // their own, only their position.
  static constexpr const char* score_keys[] = {"dentition_occlusion", "jaw_joint", "plaque", "gingiva"};
  for (int i = 0; i < dental_score_count; ++i) dental_findings[score_keys[i]] = d.scores[i];

  // ordered_json keeps members in the order they were added, so starting from the group puts
  // school_year or age at the head of the row, and update appends the rest after it.
  json out = group_json(s, row);
  out.update(json{
      {"cohort", row.cohort.empty() ? json(nullptr) : json(row.cohort)},
      {"sex", sex_column_label(row.sex)},
      {"enrolled", row.enrolled},
      {"examined", row.examined},
      {"height", measure(row.height)},
      {"weight", measure(row.weight)},
      {"sitting_height", measure(row.sitting_height)},
      {"obesity", obesity},
      {"vision", vision},
      {"dental",
       {{"enrolled", d.enrolled},
        {"examined", d.examined},
        {"caries_free", d.caries_free},
        {"treated_all", d.treated_all},
        {"untreated", d.untreated},
        {"dmf_mean", shown_number(d.dmf_mean(), 2)}}},
      {"hearing", hearing},
      {"dental_findings", dental_findings},
      {"items", items_json(row)},
      {"survey", survey_json(s, row)},
  });
  return out;
}

// By sex, the teeth and their means per examinee; null when nobody is 12.
json dmf_json(const school_statistics& s) {
  if (!s.has_age_12()) return nullptr;
  json by_sex = json::array();
  for (const sex_column sex : sex_columns) {
    // Indexed by the column's enumerator, not by its place in sex_columns, so the order of output
    // can change without mixing up the figures.
    const dmf_figures& d = s.dmf_at_12[static_cast<int>(sex)];
    by_sex.push_back({{"sex", sex_column_label(sex)},
                      {"enrolled", d.enrolled},
                      {"examined", d.examined},
                      {"decayed", d.decayed},
                      {"missing", d.missing},
                      {"filled", d.filled},
                      {"per_examinee",
                       {{"decayed", optional_number(d.per_examinee(d.decayed))},
                        {"missing", optional_number(d.per_examinee(d.missing))},
                        {"filled", optional_number(d.per_examinee(d.filled))},
                        {"dmf", optional_number(d.per_examinee(d.dmf()))}}}});
  }
  return by_sex;
}

json sample_json(const survey_sample& sample) {
  json lists = json::array();
  for (const auto& list : sample.lists)
    lists.push_back({{"age", list.age}, {"sex", sex_column_label(list.sex)}, {"size", list.size}});
  json students = json::array();
  // Holds names, student IDs and birth months of single students, unlike the figures by group. A
  // student without a sitting height still has the key, with null.
  for (const sampled_student& s : sample.students)
    students.push_back({{"age", s.age},
                        {"sex", sex_column_label(s.sex)},
                        {"position", s.position},
                        {"folder", s.folder},
                        {"class", s.class_name},
                        {"student_id", s.student_id},
                        {"name", s.name},
                        {"birth_month", s.birth_month},
                        {"height", s.height},
                        {"weight", s.weight},
                        {"sitting_height", optional_number(s.sitting_height)}});
  return {{"start", sample.rule.start},
          {"interval", sample.rule.interval},
          {"count", sample.rule.count ? json(*sample.rule.count) : json(nullptr)},
          {"lists", std::move(lists)},
          {"students", std::move(students)}};
}

// Quotes a field only when a comma, a quote or a line break would otherwise split it; other text
// goes out unchanged. The text 5"2,a becomes "5""2,a" with its outer quotes.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is written twice, which is how a CSV reader tells it from the
    // closing one.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Lines end in CRLF whatever the platform. An empty list of fields gives an empty line.
void append_csv_line(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += csv_field(fields[i]);
  }
  out += "\r\n";
}

// Sheet names may not hold []:*?/\ and are at most 31 characters.
std::string sheet_name(const std::string& title, std::vector<std::string>& used) {
  std::string name;
  // Counts characters and not bytes, because the limit is in characters and a Japanese one takes
  // three bytes in UTF-8.
  int characters = 0;
  for (std::size_t i = 0; i < title.size() && characters < 31;) {
    const unsigned char lead = title[i];
    // The first byte of a UTF-8 character tells its length: 身 starts with 0xE8, so three bytes are
    // taken together. Cutting by bytes could leave half a character at the end of the name.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string character = title.substr(i, length);
    name += character.find_first_of("[]:*?/\\") == std::string::npos ? character : "_";
    i += length;
    ++characters;
  }
  std::string unique = name;
  for (int n = 2; std::find(used.begin(), used.end(), unique) != used.end(); ++n) unique = name + std::to_string(n);
  // The search above knows only the names recorded here, so the caller has to pass the same list
  // for all sheets of one workbook.
  used.push_back(unique);
  return unique;
}

// A column's width in the sheet's character units: CJK characters take two.
double display_width(const std::string& text) {
  // Only the first byte of each character adds to the width; the following bytes, which have 10 as
  // their top bits, are skipped. 身長cm gives 2 + 2 + 1 + 1 = 6.
  double width = 0;
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) width += c < 0x80 ? 1 : 2;
  return width;
}

double column_width(const table& t, std::size_t column) {
  // Rows and headers may differ in length, so both are checked before they are read; a column
  // without a header starts from 0.
  double widest = column < t.headers.size() ? display_width(t.headers[column]) : 0;
  for (const auto& row : t.rows)
    if (column < row.size()) widest = std::max(widest, display_width(row[column].shown()));
  // Two units of room are added, then the result is kept within 6 and 60: a widest text of 3 gives
  // 5 and is raised to 6, one of 70 is cut to 60.
  return std::clamp(widest + 2, 6.0, 60.0);
}

// Comes into play when an exception leaves write_workbook's function early. The library frees a
// workbook only through workbook_close, so the handle has to go through it on that way too.
struct workbook_closer {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

}  // namespace

std::string statistics_json(const school_statistics& s, const survey_sample* sample) {
  json out;
  out["year"] = s.year;
  out["by"] = s.by == split::age ? "age" : "school_year";
  json rows = json::array();
  for (const auto& row : s.rows) rows.push_back(row_json(s, row));
  out["rows"] = std::move(rows);

  // Turned round against the rows: the outer list goes by finding and the inner one by row.
  // row.findings has to run parallel to s.findings, since the same `f` indexes both.
  json findings = json::array();
  for (std::size_t f = 0; f < s.findings.size(); ++f) {
    json counts = json::array();
    for (const auto& row : s.rows) {
      json count = group_json(s, row);
      count.update(json{{"sex", sex_column_label(row.sex)},
                        {"count", row.findings[f]},
                        {"rate", optional_number(finding_rate(s, row, f))}});
      counts.push_back(std::move(count));
    }
    const auto& finding = s.findings[f];
    findings.push_back({{"field", finding.name},
                        {"label", finding.label},
                        {"value", finding.value},
                        {"counts", std::move(counts)}});
  }
  out["findings"] = std::move(findings);

  json problems = json::array();
  for (const auto& p : s.problems)
    problems.push_back({{"folder", p.folder},
                        {"file", p.file},
                        {"line", p.line},
                        {"student_id", p.student_id},
                        {"name", p.name},
                        {"problem", p.text}});
  out["problems"] = std::move(problems);
  out["messages"] = s.messages;
  out["dmf_12"] = dmf_json(s);
  // Without a sample the key is left out altogether, unlike dmf_12, which is there as null.
  if (sample) out["survey_sample"] = sample_json(*sample);
  return out.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string workbook_failure(int error) {
  std::string said;
  // The library's codes are gathered into memory, working files and writing the result; any other
  // code gets the general text. The code's own message is added to each of them below.
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: said = cohort::reason_text(ENOMEM); break;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: said = "作業用のファイルを作れないか、読めませんでした"; break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: said = "ファイルを書き込めませんでした（ディスクの空き容量が足りない可能性があります）"; break;
    default: said = "表計算のファイル（Excel）を作れませんでした"; break;
  }
  // The library's own words follow, for whoever looks into it.
  return said + "（" + lxw_strerror(static_cast<lxw_error>(error)) + "）";
}

void write_workbook(const std::vector<table>& tables, const std::string& path) {
  // The library writes to the temporary name it is handed. The errors thrown inside name `path`
  // instead, the file that was asked for.
  cohort::replace_output_by_name(path, [&](const std::string& temporary) {
    std::unique_ptr<lxw_workbook, workbook_closer> workbook(workbook_new(temporary.c_str()));
    if (!workbook) throw cohort::file_error(path, cohort::reason_text(errno));
    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    // One format for each number of decimals from 0 to 3: "0", "0.0", "0.00" and "0.000". They
    // belong to the workbook and are shared by all its sheets.
    std::array<lxw_format*, 4> places{};
    for (std::size_t d = 0; d < places.size(); ++d) {
      places[d] = workbook_add_format(workbook.get());
      format_set_num_format(places[d], d == 0 ? "0" : ("0." + std::string(d, '0')).c_str());
    }
    std::vector<std::string> used;
    for (const auto& t : tables) {
      lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), sheet_name(t.title, used).c_str());
      for (std::size_t c = 0; c < t.headers.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), t.headers[c].c_str(), header);
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // Row 0 holds the headers, so the first data row is row 1.
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
          const cell& value = t.rows[r][c];
          const auto column = static_cast<lxw_col_t>(c);
          // A cell that is neither text nor number is left unwritten. For a number the decimals
          // only choose a display format, the full value being stored; more than 3 decimals are
          // shown as 3.
          if (value.type == cell::kind::text)
            worksheet_write_string(sheet, row, column, value.text.c_str(), nullptr);
          else if (value.type == cell::kind::number)
            worksheet_write_number(sheet, row, column, value.number,
                                   places[std::clamp<std::size_t>(value.decimals, 0, places.size() - 1)]);
        }
      }
      // Leaves one empty row after the data: with 10 rows the data ends in row 10, counted from 0,
      // and the note goes to row 12.
      if (const char* note = table_note(t))
        worksheet_write_string(sheet, static_cast<lxw_row_t>(t.rows.size() + 2), 0, note, nullptr);
      for (std::size_t c = 0; c < t.headers.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), column_width(t, c), nullptr);
      // Keeps the header row in view while the sheet is scrolled.
      worksheet_freeze_panes(sheet, 1, 0);
    }
    // The file is put together in workbook_close, so a full disk shows up here. The call frees the
    // workbook even when it fails; ownership is therefore released first, or workbook_closer would
    // close it a second time.
    const lxw_error error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR) throw cohort::file_error(path, workbook_failure(error));
  });
}

std::string tables_csv(const std::vector<table>& tables) {
  // The UTF-8 byte order mark, by which Excel recognises the encoding; without it Japanese text
  // may be read in the system's code page.
  std::string out = "\xEF\xBB\xBF";
  for (const auto& t : tables) {
    append_csv_line(out, {t.title});
    append_csv_line(out, t.headers);
    for (const auto& row : t.rows) {
      std::vector<std::string> fields;
      fields.reserve(row.size());
      // The same text that column_width measures for the workbook, so numbers go out as shown and
      // not at full precision.
      for (const auto& value : row) fields.push_back(value.shown());
      append_csv_line(out, fields);
    }
    if (const char* note = table_note(t)) append_csv_line(out, {note});
    // An empty line closes each table, the last one included, and separates it from the next
    // title.
    out += "\r\n";
  }
  return out;
}

void write_csv(const std::vector<table>& tables, const std::string& path) {
  // The whole text is built before write_output is called, so a failure while formatting happens
  // before the output is touched.
  cohort::write_output(path, tables_csv(tables));
}

}  // namespace health
