// The program's command line: a start from a terminal works in the current
// directory; a start from the desktop menu asks for the working folder.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class folder_choice {
  current,  // the current directory, as started
  last,     // the folder chosen last; asked for when there is none
  ask,      // always asked for, starting at the one chosen last
  sample,   // a copy of the sample school, made where the user confirms
};

struct command_line {
  bool version = false;
  bool help = false;
  folder_choice folder = folder_choice::current;
  std::string unknown;  // the first argument not understood, if any
};

// `arguments` without the program's name.
command_line read_command_line(const std::vector<std::string>& arguments);

std::string version_text();  // "norvane 1.20"
std::string usage_text();

}  // namespace shell
