// The subcommands of norvane-report. Each lives in its own file and takes
// the arguments after its name; it returns the exit code: 0 done, 1 failed,
// 2 wrong usage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace health {
// Naming the struct is enough here, since write_growth_pages takes it by reference; a file that
// looks inside the screening needs health/growth_screening.h.
struct growth_screening;
}


namespace report {

using arguments = std::vector<std::string_view>;

// Main passes everything after the command's name: `norvane-report stats --year 2026` arrives as
// {"--year", "2026"}. The views point into argv, so they stay valid for the whole run.
int stats_command(const arguments& args);
inline constexpr const char* stats_usage =
    "norvane-report stats --year 年度 [--folder フォルダー]... [--by age|school-year] [--survey-sample 起番号,間隔[,人数]] [--json ファイル|-] [--xlsx ファイル] [--csv ファイル|-]";
int roster_command(const arguments& args);
// Main indents each usage by two spaces, so the lines after the first bring their own two to stay
// in the same column.
inline constexpr const char* roster_usage =
    "norvane-report roster import ファイル [--cohort 令和09年度] [--folder フォルダー] [--check] [--column 種類=見出し]...\n"
    "  norvane-report roster promote ファイル --year 2027 [--new 新入生のファイル] [--stay 学籍番号[,学籍番号]...] "
    "[--folder フォルダー] [--check] [--column 種類=見出し]...\n"
    "  norvane-report roster add --cohort 令和09年度 --id 学籍番号 --name 氏名 --kana ふりがな --sex 男|女 "
    "--birth 生年月日 --class 1-2 [--number 番号] [--date 転入日（既定は今日）] [--folder フォルダー] [--check]\n"
    "  norvane-report roster leave --cohort 令和09年度 --id 学籍番号 --date yyyy/mm/dd [--kind 退学|転出] "
    "[--folder フォルダー] [--check]\n"
    "  norvane-report roster correct --cohort 令和09年度 --id 学籍番号 [--name 氏名] [--kana ふりがな] [--sex 男|女] "
    "[--birth 生年月日] [--folder フォルダー] [--check]\n"
    "  norvane-report roster repeat --cohort 令和08年度 --id 学籍番号 --class 1-2 [--number 番号] "
    "[--date 日付（既定は今日）] [--folder フォルダー] [--check]\n"
    "  norvane-report roster archive --cohort 令和05年度 [--folder フォルダー] [--check]\n"
    "  norvane-report roster archived [--folder フォルダー]";
int growth_command(const arguments& args);
// --pdf is listed in every build; without NORVANE_REPORT_FORMS growth_command answers it with
// exit_usage.
inline constexpr const char* growth_usage =
    "norvane-report growth --cohort 令和07年度|--year 2026 [--class 2-1] [--json ファイル|-] [--xlsx ファイル] "
    "[--csv ファイル|-] [--pdf ファイル] [--folder フォルダー]";
int followup_command(const arguments& args);
// This text is only help: what followup accepts is the list it gives to options_of, so a new
// option has to go into both.
inline constexpr const char* followup_usage =
    "norvane-report followup --year 年度 [--json ファイル|-] [--xlsx ファイル] [--csv ファイル|-] [--folder フォルダー]";
#ifdef NORVANE_REPORT_FORMS
// Main's command table has the same condition: built without the forms, `cards` is an unknown name
// and ends with the list of usages and exit code 2.
int cards_command(const arguments& args);
inline constexpr const char* cards_usage =
    "norvane-report cards --cohort 令和07年度 [--class 2-1] --kind general|dental [--layout detailed|form] --pdf ファイル [--folder フォルダー]";
int notices_command(const arguments& args);
inline constexpr const char* notices_usage =
    "norvane-report notices --year 年度 --pdf ファイル [--class 2-1] [--departments 眼科,歯科,...] "
    "[--date yyyy/mm/dd] [--folder フォルダー]";
// The 再通知 of the notices whose slip has not come back, recorded as sent.
int reminders_command(const arguments& args);
inline constexpr const char* reminders_usage =
    "norvane-report reminders --year 年度 --pdf ファイル [--class 2-1] [--departments 眼科,歯科,...] "
    "[--date yyyy/mm/dd] [--folder フォルダー]";
int results_command(const arguments& args);
inline constexpr const char* results_usage =
    "norvane-report results --year 年度 --kind general|dental --pdf ファイル [--class 2-1] [--date yyyy/mm/dd] "
    "[--folder フォルダー]";
// The 成長曲線 pages of the screening's students as a PDF; the exit code.
int write_growth_pages(const std::string& folder, const health::growth_screening& screening, const std::string& pdf);
#endif

inline constexpr int exit_done = 0;
// Main starts from this value, so an exception that gets past a command ends the run with 1.
inline constexpr int exit_failed = 1;
// wrong_usage returns this, and so does main when the command's name is missing or unknown.
inline constexpr int exit_usage = 2;

}  // namespace report
