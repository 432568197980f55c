// What the commands share in reading their arguments and saying what happened.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/commands.h"

namespace report {

// One line to standard error.
void say(const std::string& text);
// "まだないファイル（その分は書き出しません）: 身体06.CSV、歯科06.CSV"; nothing when none.
void say_missing_files(const std::vector<std::string>& files);
// Says `text` and the command's usage; returns exit_usage.
int wrong_usage(const std::string& text, const char* usage);

// Options as name -> value; every option takes one value and comes once.
// Nothing, with `code` set, on a wrong usage (said).
std::optional<std::map<std::string, std::string>> options_of(const arguments& args,
                                                             std::initializer_list<std::string_view> known,
                                                             const char* usage, int& code);

// An academic year the program knows a cohort in school for ("2026").
std::optional<int> academic_year_option(const std::string& text);

// Writes `bytes` to the file `path`; "-" is standard output, which the
// command checks once it is done.
void write_to(const std::string& path, const std::string& bytes);

// --folder, or the current folder.
std::string folder_of(const std::map<std::string, std::string>& options);

}  // namespace report
