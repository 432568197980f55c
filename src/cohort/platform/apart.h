// Work on untrusted bytes done where its faults cannot reach the program:
// a library that crashes or corrupts memory there ends only that work.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cohort::platform {

// The work and where it runs. On Linux `run` runs in a forked child. Windows
// has no fork: there the child is `helper` (its name without ".exe"), a
// program shipped beside this one, started with `arguments` (UTF-8), which
// does the same work and writes its answer to its standard output.
struct apart_work {
  std::function<std::string()> run;
  std::string helper;
  std::vector<std::string> arguments;
};

// Runs the work in a child process and gives back the bytes it answered; a
// crash, a signal, a failing exit, more than `output_limit` bytes or more
// than 30 seconds end the child, and the answer is then nothing.
std::optional<std::string> run_apart(const apart_work& work, std::size_t output_limit);

// For a helper program's main: a fault ends it without a word or a window
// (the program that started it tells what happened); its arguments in UTF-8,
// the program's name first.
std::vector<std::string> begin_helper(int argc, char** argv);
// A helper's answer, written to standard output as bytes; false when it could not be.
bool write_answer(const std::string& bytes);

}  // namespace cohort::platform
