// The subcommands of norvane-report. Each lives in its own file and takes
// the arguments after its name; it returns the exit code: 0 done, 1 failed,
// 2 wrong usage.
#pragma once

#include <string_view>
#include <vector>

namespace report {

using arguments = std::vector<std::string_view>;

int stats_command(const arguments& args);
inline constexpr const char* stats_usage =
    "norvane-report stats --year 年度 [--folder フォルダー]... [--json ファイル|-] [--xlsx ファイル] [--csv ファイル]";

inline constexpr int exit_done = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

}  // namespace report
