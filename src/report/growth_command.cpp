// norvane-report growth: each student's growth against the standard with the
// screening flags, as JSON; the school doctor's list as a workbook or CSV;
// with the windows built, the 成長曲線 pages as PDF.
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "cohort/platform/paths.h"
#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/store/outputs.h"
#include "health/export.h"
#include "health/growth_screening.h"
#include "report/commands.h"
#include "report/options.h"

namespace report {

// Screens the students once and gives that one result to each output asked for, so the JSON, the
// doctor's list and the PDF pages agree with each other.
int growth_command(const arguments& args) {
  int code = exit_usage;
  const auto options = options_of(
      args, {"--cohort", "--year", "--class", "--folder", "--json", "--xlsx", "--csv", "--pdf"}, growth_usage, code);
  if (!options) return code;
  // The two tests are equal when both options are given or neither is, so this turns down both
  // cases at once.
  if (options->contains("--cohort") == options->contains("--year"))
    return wrong_usage("--cohort（例: 令和07年度）か --year（例: 2026）のどちらか一つを指定してください。", growth_usage);
  std::optional<int> year;
  // The assignment inside the condition is meant: it keeps the parsed year. With --cohort `year`
  // stays empty, and that decides below which screening runs.
  if (options->contains("--year") && !(year = academic_year_option(options->at("--year"))))
    return wrong_usage("--year で年度を西暦（例: 2026）で指定してください。", growth_usage);
  if (options->contains("--cohort") && !cohort::admission_year(options->at("--cohort")))
    return wrong_usage("「" + options->at("--cohort") + "」は年度ではありません（例: 令和07年度、平成21年度）。",
                       growth_usage);
  const bool any_output = options->contains("--json") || options->contains("--xlsx") || options->contains("--csv") ||
                          options->contains("--pdf");
  // An empty path means no JSON: `--csv a.csv` alone gives "", no output option at all gives "-",
  // standard output.
  const std::string json = options->contains("--json") ? options->at("--json") : any_output ? "" : "-";

#ifndef NORVANE_REPORT_FORMS
  // options_of accepts --pdf in every build, so a build that cannot draw pages has to turn it down
  // here, before anything is read or written.
  if (options->contains("--pdf")) return wrong_usage("この norvane-report は PDF を書き出せません。", growth_usage);
#endif
  const std::string folder = folder_of(*options);
  std::error_code error;
  if (!std::filesystem::is_directory(cohort::platform::fs_path(folder), error)) {
    say("フォルダー「" + folder + "」がありません。");
    return exit_failed;
  }
  health::form_filter filter;
  if (options->contains("--class")) filter.class_name = options->at("--class");
  try {
    // `year` has a value only when --year was given, so the other branch can rely on --cohort
    // being in the map.
    const health::growth_screening screening = year ? health::screen_academic_year(folder, *year, filter)
                                                    : health::screen_cohort(folder, options->at("--cohort"), filter);
    for (const auto& message : screening.messages) say(message);
    say_missing_files(screening.missing_files);
    if (!json.empty()) write_to(json, health::growth_json(screening));
    if (options->contains("--xlsx") || options->contains("--csv")) {
      // One table serves both the workbook and the CSV, and is not built when neither is wanted.
      const std::vector<health::table> tables = {health::doctor_list_table(screening)};
      if (options->contains("--xlsx")) health::write_workbook(tables, options->at("--xlsx"));
      if (options->contains("--csv")) write_to(options->at("--csv"), health::tables_csv(tables));
    }
#ifdef NORVANE_REPORT_FORMS
    // The PDF comes last and its exit code becomes the command's: with no pages to print the run
    // fails, although the JSON, workbook and CSV asked for are already written.
    if (options->contains("--pdf")) return write_growth_pages(folder, screening, options->at("--pdf"));
#endif
  } catch (const cohort::file_error& failure) {
    say(failure.what());
    return exit_failed;
  }
  return exit_done;
}

}  // namespace report
