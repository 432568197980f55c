// Reading a scenario file into commands, the one table of commands that
// parsing, running and --help read, and showing CP932 bytes in a failure
// line. Qt-free, so it can be tested on its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// One argument as written. Quoted arguments may hold \xHH bytes, which are
// taken as they are; everything else is UTF-8 text.
struct argument {
  std::string raw;                   // UTF-8 text with the \xHH bytes in place (paths, numbers)
  std::optional<std::string> cp932;  // the text in CP932, \xHH bytes unchanged; none when a character has no CP932 form
  std::string typed;                 // as a user pastes it: UTF-8, the \xHH bytes read as CP932 (U+FFFD where invalid)
};

class runner;  // runs the commands against the windows (norvane-scenario.cpp)
struct command;

// Where a command belongs in --help.
enum class section { stage, action, check };

// What must hold before a command can run.
enum class need {
  nothing,
  before_start,  // the program has not started yet
  program,       // the program has started
  window,        // the program has started and a window is on top
  menu,          // the main menu is the window on top
};

struct command_kind {
  std::string_view name;
  std::string_view usage;  // the arguments as --help shows them
  int least;               // arguments
  int most;
  bool content;            // followed by lines up to a line `end`
  need needs;
  bool gesture;            // one user gesture: boxes are checked before it, a queued answer is for it
  section part;
  void (runner::*handler)(const command&);
  std::string_view meaning;  // one line of --help
};

struct command {
  int line = 0;  // from 1
  const command_kind* kind = nullptr;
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

script parse(std::string_view text, std::span<const command_kind> kinds);

// The --help text: the syntax, then every command of `kinds` by section.
std::string help(std::span<const command_kind> kinds);

// Splits one command line into its arguments (the command name first).
// Returns the failure text when the line is malformed.
std::optional<std::string> split_arguments(std::string_view line, std::vector<argument>& out);

// CP932 bytes for a failure line: valid characters as UTF-8, every other
// byte and every control character as an escape, inside double quotes.
std::string shown_bytes(std::string_view cp932);
// The same for a UTF-8 text (one with characters that have no CP932 form).
std::string shown_text(std::string_view utf8);

}  // namespace scenario
