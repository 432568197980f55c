// A start in a folder that lacks the school's files: what is missing, and
// the sample school copied into a folder of its own to try the program on.
// Qt-free.
#pragma once

#include <string>
#include <vector>

namespace shell {

// What the entry screens need and `folder` (UTF-8) lacks, one line each for
// the user; empty when nothing is missing.
std::vector<std::string> missing_school_files(const std::string& folder);

// The offer shown instead of the entry screens: what the working folder
// lacks, and the two ways on (the students window, the sample school).
std::string school_start_offer(const std::vector<std::string>& missing);

// Where a copy of the sample school goes under `home`: "ノルヴァン見本校",
// or "ノルヴァン見本校2", ... when that one exists already.
std::string sample_copy_folder(const std::string& home);

// Copies the sample school at `from` into `to`, which is made when missing
// and must hold nothing; cohort::file_error names what failed. Nothing of
// what was there is replaced.
void copy_sample_school(const std::string& from, const std::string& to);

}  // namespace shell
