/*
 * Reads the arguments of the subcommands and carries out the small steps they share: messages,
 * usage errors, the choice of folder and the writing of results. A command first calls options_of,
 * then looks up its values in the map that comes back. Messages go to standard error, so standard
 * output carries only results.
 */
#include "report/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/store/outputs.h"

namespace report {

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void say_missing_files(const std::vector<std::string>& files) {
  if (files.empty()) return;
  std::string names;
  for (const std::string& file : files) names += (names.empty() ? "" : "、") + file;
  say("まだないファイル（その分は書き出しません）: " + names);
}

int wrong_usage(const std::string& text, const char* usage) {
  say(text);
  say(std::string("使い方: ") + usage);
  return exit_usage;
}

// Arguments are taken in pairs, an option and then its value. On failure the message is already
// printed and `code` is set, so the caller just returns it; on success `code` is left alone.
std::optional<std::map<std::string, std::string>> options_of(const arguments& args,
                                                             std::initializer_list<std::string_view> known,
                                                             const char* usage, int& code) {
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string option(args[i]);
    if (std::find(known.begin(), known.end(), option) == known.end()) {
      code = wrong_usage("「" + option + "」は使えないオプションです。", usage);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      code = wrong_usage(option + " の後に値がありません。", usage);
      return std::nullopt;
    }
    // ++i steps over the value, so even one that starts with `--` is taken as it stands. emplace
    // does not replace an existing key, which is how a repeated option is found.
    if (!options.emplace(option, std::string(args[++i])).second) {
      code = wrong_usage(option + " が二度指定されています。", usage);
      return std::nullopt;
    }
  }
  return options;
}

std::optional<int> academic_year_option(const std::string& text) {
  int year = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      year < cohort::first_admission_year || year > cohort::last_admission_year + cohort::school_years - 1)
    return std::nullopt;
  return year;
}

void write_to(const std::string& path, const std::string& bytes) {
  // The result of fwrite is not looked at here; main flushes and checks stdout after the command,
  // and a failed write ends the run with exit_failed.
  if (path == "-") std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  else cohort::write_output(path, bytes);
}

std::string folder_of(const std::map<std::string, std::string>& options) {
  const auto found = options.find("--folder");
  return found != options.end() ? found->second : cohort::current_folder();
}

}  // namespace report
