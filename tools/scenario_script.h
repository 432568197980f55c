// Reading a scenario file into commands, and showing CP932 bytes in a
// failure line. Qt-free, so it can be tested on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// One argument as written. Quoted arguments may hold \xHH bytes, which are
// taken as they are; everything else is UTF-8 text.
struct argument {
  std::string raw;                   // UTF-8 text with the \xHH bytes in place (paths, numbers)
  std::optional<std::string> cp932;  // the text in CP932, \xHH bytes unchanged; none when a character has no CP932 form
};

struct command {
  int line = 0;  // from 1
  std::string name;
  std::vector<argument> args;
  std::vector<std::string> content;  // `file`: the lines up to `end`, UTF-8 as written
};

struct parse_failure {
  int line = 0;
  std::string expected;
  std::string found;
};

struct script {
  std::vector<command> commands;
  std::optional<parse_failure> failure;  // the first line that could not be read
};

script parse(std::string_view text);

// Splits one command line into its arguments (the command name first).
// Returns the failure text when the line is malformed.
std::optional<std::string> split_arguments(std::string_view line, std::vector<argument>& out);

// CP932 bytes for a failure line: valid characters as UTF-8, every other
// byte and every control character as an escape, inside double quotes.
std::string shown_bytes(std::string_view cp932);

}  // namespace scenario
