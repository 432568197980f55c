// The statistics as plain tables: a title, column headers and rows of cells.
// The statistics window, the workbook and the CSV file all show these same
// tables, so the three never disagree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "health/statistics.h"
#include "health/survey_sample.h"

namespace health {

// Every number is kept as it is shown: counts whole, other figures rounded
// to their places (halves away from zero), so that a sheet, a CSV file and
// the window hold the same value.
struct cell {
  enum class kind { empty, text, number };
  kind type = kind::empty;
  std::string text;  // UTF-8
  double number = 0;
  int decimals = 0;  // places shown and kept

  static cell of_text(std::string text) { return {kind::text, std::move(text), 0, 0}; }
  static cell of_count(int count) { return {kind::number, {}, static_cast<double>(count), 0}; }
  static cell of_number(std::optional<double> number, int decimals) {
    return number ? cell{kind::number, {}, rounded(*number, decimals), decimals} : cell{};
  }
  // 「…」: a figure the survey does not ask of that age.
  static cell not_asked() { return of_text("…"); }
  // The text a reader sees: the number with its places, or the text.
  std::string shown() const;
};

// The tables of the national survey's return, which a window keeps
// together, and the others.
enum class table_kind { figures, survey };

struct table {
  std::string title;  // short enough for a sheet name
  std::vector<std::string> headers;
  std::vector<std::vector<cell>> rows;
  table_kind kind = table_kind::figures;
};

// What a sheet says below the table's rows, or nullptr: the survey's tables
// say where the eyesight of students with glasses and no naked value went.
const char* table_note(const table& t);

// The table of each item over its examined, followed by the survey's categories.
inline constexpr const char* items_table_title = "項目別";
inline constexpr const char* survey_table_title = "健康状態調査";
// The 12-year-olds' permanent teeth, there only when some student is 12.
inline constexpr const char* dmf_table_title = "12歳のDMF";
// The counts as the returns ask them, a row an age (or school year) and
// sex: the national survey's 健康状態調査 by age, the board's yearly report
// by school year.
inline constexpr const char* return_by_age_title = "健康状態調査票";
inline constexpr const char* return_by_school_year_title = "学年別報告";
table return_table(const school_statistics& statistics);
bool is_survey_table(const table& t);

// "1年" .. "4年", "全体".
std::string school_year_label(int school_year);
// "15歳"; "5～17歳" for survey_ages.
std::string age_label(int age);
// The row's school year or age, by the statistics' split.
std::string group_label(const school_statistics& statistics, const statistics_row& row);

// Enrolment, body measures, 肥満度, eyesight, hearing, findings, each item
// over its examined, the survey's categories, the return of the split, the
// 12-year-olds' DMF when any, dental, data problems and messages about the
// files, in that order.
std::vector<table> statistics_tables(const school_statistics& statistics);

// The growth survey's students as its return lists them: by age and sex,
// the number in the list, birth year and month, height and weight (and 座高
// where measured) to one decimal.
inline constexpr const char* sample_table_title = "発育状態調査票";
table survey_sample_table(const survey_sample& sample);

// What a workbook or CSV file holds: the statistics' tables, the other
// split's return (read afresh from `folders`), so that both returns are
// there, the sample when one was drawn, and the school doctor's growth
// list (doctor_list_title). File errors arrive as
// cohort::file_error.
std::vector<table> exported_tables(const school_statistics& statistics, const std::vector<std::string>& folders,
                                   const survey_sample* sample);

}  // namespace health
