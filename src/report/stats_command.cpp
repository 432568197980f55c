// norvane-report stats: the figures of an academic year as JSON, a workbook
// or CSV, from the working folder or from several folders together.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/platform/paths.h"
#include "cohort/store/outputs.h"
#include "health/export.h"
#include "health/statistics.h"
#include "health/survey_sample.h"
#include "health/tables.h"
#include "report/commands.h"

namespace report {

namespace {

// Academic years in which some cohort the program knows is in school.
constexpr int first_year = cohort::first_admission_year;
// A cohort is in its first school year in the year it is admitted, hence the minus one: admitted
// in 2030 for three years, it is last in school in 2032.
constexpr int last_year = cohort::last_admission_year + cohort::school_years - 1;

// The defaults hold for options left out. An output without a value is not written; parse sees to
// it that at least one has a value.
struct stats_options {
  int year = 0;
  std::vector<std::string> folders;
  health::split by = health::split::school_year;
  std::optional<health::sample_rule> sample;
  std::optional<std::string> json, xlsx, csv;
};

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int wrong_usage(const std::string& text) {
  say(text);
  say(std::string("使い方: ") + stats_usage);
  return exit_usage;
}

// Accepts text that is a number from end to end. Spaces, a plus sign, trailing characters, empty
// text and numbers too large for an int give nothing. A minus sign is read, so the callers test
// the range themselves.
std::optional<int> whole_number(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// "START,INTERVAL" or "START,INTERVAL,COUNT", each a whole number from 1.
std::optional<health::sample_rule> sample_rule_of(std::string_view text) {
  // For "3,10" the first piece is "3", from moves to 2, no further comma is found, and the rest,
  // "10", ends the loop. A trailing comma leaves an empty last piece, which whole_number refuses,
  // so "3," is wrong and not read as a single number.
  std::vector<int> numbers;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    const auto number = whole_number(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (!number || *number < 1) return std::nullopt;
    numbers.push_back(*number);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // The count is checked after the loop, so "3" and "3,10,120,5" are both refused although each of
  // their numbers is good.
  if (numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
  // The third field keeps its empty initial value when no count is given.
  health::sample_rule rule{numbers[0], numbers[1], {}};
  if (numbers.size() == 3) rule.count = numbers[2];
  return rule;
}

// The options, or the exit code of a wrong usage.
std::variant<stats_options, int> parse(const arguments& args) {
  // Each option takes a value, so the loop reads pairs. A later --year, --by or --survey-sample
  // replaces an earlier one, --folder adds to the others, and an output given twice is refused.
  stats_options options;
  bool year_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view option = args[i];
    // The name is tested before the value, so a mistyped option at the very end is reported as
    // unknown and not as lacking its value.
    if (option != "--year" && option != "--folder" && option != "--by" && option != "--survey-sample" &&
        option != "--json" && option != "--xlsx" && option != "--csv")
      return wrong_usage("「" + std::string(option) + "」は使えないオプションです。");
    if (i + 1 >= args.size()) return wrong_usage(std::string(option) + " の後に値がありません。");
    const std::string value(args[++i]);
    if (option == "--year") {
      // Text that is not a number becomes 0, which lies below the first year and so gets the same
      // message as a year out of range.
      const int year = whole_number(value).value_or(0);
      if (year < first_year || year > last_year)
        return wrong_usage("年度は" + std::to_string(first_year) + "～" + std::to_string(last_year) +
                           "の西暦で指定してください（「" + value + "」は使えません）。");
      options.year = year;
      year_given = true;
    } else if (option == "--folder") {
      options.folders.push_back(value);
    } else if (option == "--survey-sample") {
      options.sample = sample_rule_of(value);
      if (!options.sample)
        return wrong_usage("--survey-sample には「起番号,間隔」か「起番号,間隔,人数」を1以上の整数で指定してください（「" +
                           value + "」は使えません）。");
    } else if (option == "--by") {
      if (value != "age" && value != "school-year")
        return wrong_usage("--by には age か school-year を指定してください（「" + value + "」は使えません）。");
      options.by = value == "age" ? health::split::age : health::split::school_year;
    } else {
      // What remains here is one of the three outputs, since the test at the top of the loop let
      // no other name through.
      auto& target = option == "--json" ? options.json : option == "--xlsx" ? options.xlsx : options.csv;
      if (target) return wrong_usage(std::string(option) + " が二度指定されています。");
      target = value;
    }
  }
  if (!year_given) return wrong_usage("--year で年度を指定してください。");
  // The defaults are filled in after the loop, when it is known what was left out. With no output
  // named, JSON goes to standard output.
  if (options.folders.empty()) options.folders.push_back(cohort::current_folder());
  if (!options.json && !options.xlsx && !options.csv) options.json = "-";
  return options;
}

// "-" is standard output, which the command checks once it is done.
void write_to(const std::string& path, const std::string& bytes) {
  if (path == "-") std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  else cohort::write_output(path, bytes);
}

// The folders, each once: two spellings of one folder (a link, another
// case, a trailing slash) would count every student twice.
std::vector<std::string> distinct_folders(const std::vector<std::string>& folders) {
  // The first spelling of each folder is kept, in the order given. same_file asks the platform
  // instead of comparing text, and stats_command has made sure by then that the folders exist.
  std::vector<std::string> distinct;
  for (const auto& folder : folders) {
    const auto same = std::find_if(distinct.begin(), distinct.end(),
                                   [&](const std::string& kept) { return cohort::platform::same_file(kept, folder); });
    if (same == distinct.end()) distinct.push_back(folder);
    else say("フォルダー「" + folder + "」は「" + *same + "」と同じフォルダーなので、一度だけ数えます。");
  }
  return distinct;
}

}  // namespace

int stats_command(const arguments& args) {
  auto parsed = parse(args);
  if (const int* code = std::get_if<int>(&parsed)) return *code;
  const auto& options = std::get<stats_options>(parsed);

  // Runs before the computation, so a mistyped folder stops the command instead of leaving its
  // students out of the figures. The overload with an error code throws nothing, and a folder that
  // cannot be examined counts as missing.
  for (const auto& folder : options.folders) {
    std::error_code error;
    if (!std::filesystem::is_directory(cohort::platform::fs_path(folder), error)) {
      say("フォルダー「" + folder + "」がありません。");
      return exit_failed;
    }
  }
  try {
    const auto folders = distinct_folders(options.folders);
    // The figures and the sample are both worked out before the first output is written, so a file
    // error while reading leaves no output behind. Both take the reduced folder list, or the
    // sample could draw from one folder twice.
    const health::school_statistics statistics = health::compute_statistics(options.year, folders, options.by);
    std::optional<health::survey_sample> sample;
    if (options.sample) sample = health::draw_survey_sample(options.year, folders, *options.sample);
    for (const auto& message : statistics.messages) say(message);
    // Problems in the data are counted on standard error but do not stop the outputs or change the
    // exit code.
    if (!statistics.problems.empty())
      say("データの問題が" + std::to_string(statistics.problems.size()) + "件あります。");
    // The sample is lent as a pointer, null when none was asked for, and stays owned by this
    // function.
    if (options.json) write_to(*options.json, health::statistics_json(statistics, sample ? &*sample : nullptr));
    if (options.xlsx || options.csv) {
      // Made once for the workbook and the CSV, so both show the same tables, and skipped when
      // JSON alone is wanted.
      const auto tables = health::exported_tables(statistics, folders, sample ? &*sample : nullptr);
      if (options.xlsx) health::write_workbook(tables, *options.xlsx);
      if (options.csv) write_to(*options.csv, health::tables_csv(tables));
    }
  } catch (const cohort::file_error& error) {
    say(error.what());
    return exit_failed;
  }
  return exit_done;
}

}  // namespace report
