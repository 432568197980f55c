// norvane-report: figures and printed pages from a working folder, for
// batches. `norvane-report COMMAND ...`; each command is one entry below.
#include <cstdio>
#include <exception>
#include <string_view>

#include "cohort/store/files.h"
#include "cohort/store/transaction.h"
#include "report/commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

struct command {
  std::string_view name;
  int (*run)(const report::arguments&);
  std::string_view usage;  // UTF-8
};

constexpr command commands[] = {
    {"stats", report::stats_command, report::stats_usage},
    {"roster", report::roster_command, report::roster_usage},
    {"growth", report::growth_command, report::growth_usage},
    {"followup", report::followup_command, report::followup_usage},
#ifdef NORVANE_REPORT_FORMS
    {"cards", report::cards_command, report::cards_usage},
    {"notices", report::notices_command, report::notices_usage},
    {"reminders", report::reminders_command, report::reminders_usage},
    {"results", report::results_command, report::results_usage},
#endif
};

int usage(std::FILE* out) {
  std::fputs("使い方:\n", out);
  for (const auto& c : commands) std::fprintf(out, "  %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
  return out == stdout ? report::exit_done : report::exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // `--csv -` and `--json -` write a file's bytes: text mode would make each
  // CR LF of the CSV into CR CR LF, and JSON's LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (argc < 2) return usage(stderr);
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h") return usage(stdout);
  for (const auto& c : commands) {
    if (c.name != name) continue;
    // A failure no command caught, such as the working folder gone, ends
    // the command with its message instead of an abort.
    int code = report::exit_failed;
    try {
      // A change left half done is finished or undone before the command
      // reads the folder; one that cannot be mended stops the command.
      const auto recovered = cohort::recover_changes(cohort::current_folder());
      for (const auto& message : recovered.messages) std::fprintf(stderr, "%s\n", message.c_str());
      if (recovered.blocked) return report::exit_failed;
      code = c.run(report::arguments(argv + 2, argv + argc));
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
    }
    // What went to standard output must have arrived: a full disk or a
    // closed pipe is a failure, not a short answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fputs("標準出力に書き込めませんでした。\n", stderr);
      return report::exit_failed;
    }
    return code;
  }
  std::fprintf(stderr, "「%s」というコマンドはありません。\n", argv[1]);
  return usage(stderr);
}
