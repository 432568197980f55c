// Work on untrusted bytes done where its faults cannot reach the program:
// a library that crashes or corrupts memory there ends only that work.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace cohort::platform {

// Runs `work` and gives back the bytes it returned. On Linux it runs in a
// child process, which a crash, a signal or more than `output_limit` bytes
// end; the answer is then nothing. Windows has no fork: there it runs in
// the program itself and only its exceptions are caught.
std::optional<std::string> run_apart(const std::function<std::string()>& work, std::size_t output_limit);

}  // namespace cohort::platform
