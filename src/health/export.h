// The statistics written out: JSON for programs, a workbook and CSV for
// people. Built as its own library (health_export) because it needs
// libxlsxwriter, which the figures themselves do not.
#pragma once

#include <string>
#include <vector>

#include "health/growth_screening.h"
#include "health/statistics.h"
#include "health/tables.h"

namespace health {

// The figures as JSON (UTF-8): "year", "by", the "rows", "findings",
// "problems", "messages", "dmf_12" and, given a sample, "survey_sample". By
// age, "age" stands in each row in place of "school_year". Every figure is
// kept as the tables show it: counts whole, rates and means to one decimal,
// SDs and the DMF to two; null where there is no figure.
std::string statistics_json(const school_statistics& statistics, const survey_sample* sample = nullptr);

// One sheet a table, numbers as numbers with their places as a display
// format, the header row frozen, the table's note below its rows. Written to a temporary file that then
// replaces `path`; failures arrive as cohort::file_error.
void write_workbook(const std::vector<table>& tables, const std::string& path);
// The reason a workbook failed, for the library's error number: the
// program's Japanese words, then the library's own in brackets.
std::string workbook_failure(int library_error);

// Every table one after another: its title, its headers, its rows, its
// note when it has one, then an empty line. UTF-8 with a byte-order mark and CR LF, so that a spreadsheet
// opens it right; a field with a comma, quote or line break is quoted.
std::string tables_csv(const std::vector<table>& tables);
void write_csv(const std::vector<table>& tables, const std::string& path);

// The screening as JSON (UTF-8): {"students": [{"id", "name", "sex", "birth",
// "years": [{"school_year", "check_date", "age", "height", "height_z",
// "height_percentile", "weight", "weight_z", "weight_percentile",
// "obesity_degree"}], "flags": [{"rule", "school_year", "important"}]}]},
// each measured year judged; the age (years) and z-scores to two decimals,
// percentiles and 肥満度 to one; null where there is no figure.
std::string growth_json(const growth_screening& screening);

}  // namespace health
