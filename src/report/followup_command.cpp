// norvane-report followup: the 受診率 of an academic year by department,
// school year and sex, with the students whose slip has not come back; as
// JSON, a workbook or CSV.
#include <filesystem>

#include "cohort/platform/paths.h"
#include "cohort/store/files.h"
#include "health/export.h"
#include "health/followup_export.h"
#include "report/commands.h"
#include "report/options.h"

namespace report {

// The options are checked first, then the folder, and only then are the records read, so a wrong
// call ends before any output is written.
int followup_command(const arguments& args) {
  int code = exit_usage;
  const auto options = options_of(args, {"--year", "--folder", "--json", "--xlsx", "--csv"}, followup_usage, code);
  if (!options) return code;
  // A missing --year and one that academic_year_option turns down both come out empty here and
  // share one message.
  const auto year = options->contains("--year") ? academic_year_option(options->at("--year")) : std::nullopt;
  if (!year) return wrong_usage("--year で年度を西暦（例: 2026）で指定してください。", followup_usage);
  const bool any_output = options->contains("--json") || options->contains("--xlsx") || options->contains("--csv");
  const std::string folder = folder_of(*options);
  std::error_code error;
  // With an error_code, is_directory gives false instead of throwing for a path it cannot look at.
  if (!std::filesystem::is_directory(cohort::platform::fs_path(folder), error)) {
    say("フォルダー「" + folder + "」がありません。");
    return exit_failed;
  }
  try {
    const health::followup_year followup = health::read_followup(folder, *year);
    // Messages go to standard error, which keeps them out of JSON or CSV written to `-`.
    for (const auto& message : followup.messages) say(message);
    // JSON on standard output is the default only when no output is named: with `--csv a.csv`
    // alone, no JSON is written.
    if (options->contains("--json") || !any_output)
      write_to(options->contains("--json") ? options->at("--json") : "-", health::followup_json(followup));
    const std::vector<health::table> tables = {health::followup_table(followup)};
    if (options->contains("--xlsx")) health::write_workbook(tables, options->at("--xlsx"));
    if (options->contains("--csv")) write_to(options->at("--csv"), health::tables_csv(tables));
  } catch (const cohort::file_error& failure) {
    say(failure.what());
    return exit_failed;
  }
  return exit_done;
}

}  // namespace report
