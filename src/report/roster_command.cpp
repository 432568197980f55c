// norvane-report roster: the students' files without the window: bringing
// in the office's list, and the changes of a school year. Each change
// prints what it would write with --check, else writes only when nothing
// is wrong; every problem goes to standard error and nothing is written.
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "cohort/platform/files.h"
#include "cohort/records/calendar.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/store/transaction.h"
#include "report/commands.h"
#include "roster/folder.h"
#include "roster/office_list.h"
#include "roster/roster.h"

namespace report {

namespace {

// Standard error takes problems, recovery messages and the report that nothing was written, so
// that standard output holds only results that can be piped on.
void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void print(const std::string& text) { std::fprintf(stdout, "%s\n", text.c_str()); }

// What parse makes of the arguments after the subcommand's name. Values keep the order they were
// given in, and an option left out has no entry in the map.
struct options {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> values;  // "--cohort" -> its values
  bool check = false;

  // back() needs no test for an empty list, because parse makes an entry only together with its
  // first value. For an option that may not be repeated, the last value is the one value.
  std::optional<std::string> value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second.back();
  }
  // Unlike a --folder given by name, the current folder is not checked by parse.
  std::string folder() const { return value("--folder").value_or(cohort::current_folder()); }
};

// One row of the table below. parse reads the allowed options and the argument count from it, and
// roster_command calls run once parse has accepted the arguments, so a run function may use
// positional[0] when its row asks for one argument.
struct subcommand {
  std::string_view name;
  std::set<std::string_view> value_options;
  std::size_t positional;  // how many plain arguments it takes
  bool checks;             // it takes --check
  int (*run)(const options&);
};

int wrong_usage(const std::string& text) {
  say(text);
  say("使い方: norvane-report roster --help");
  return exit_usage;
}

// Options that may be given more than once, each adding to the others.
const std::set<std::string_view> repeatable = {"--column", "--stay"};

// Walks the arguments once against the row of the subcommand. The caller gets either complete
// options or the exit code of a usage error that has already been said, so it must not say it
// again.
std::variant<options, int> parse(const arguments& args, const subcommand& command) {
  options parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string option(args[i]);
    // --check is kept as a flag and not in the map, so its repetition needs a test of its own.
    const bool again = (option == "--check" && parsed.check) || parsed.values.contains(option);
    if (again && !repeatable.contains(option)) return wrong_usage(option + " が二度指定されています。一度だけにして下さい。");
    // A subcommand whose row does not take --check falls through to the "--" branch, where it is
    // refused as an option that cannot be used.
    if (option == "--check" && command.checks) {
      parsed.check = true;
    } else if (command.value_options.contains(option)) {
      // The next argument is taken as the value whatever it looks like: "--name --kana" gives
      // --name the value "--kana". The ++i steps over it, so it is not read again as an option.
      if (i + 1 >= args.size()) return wrong_usage(option + " の後に値がありません。");
      parsed.values[option].emplace_back(args[++i]);
    } else if (option.starts_with("--")) {
      return wrong_usage("「" + option + "」は使えないオプションです。");
    } else {
      parsed.positional.push_back(option);
    }
  }
  // Counted after the loop, since plain arguments may stand before, between or after the options.
  if (parsed.positional.size() != command.positional)
    return wrong_usage(command.positional == 1 ? "ファイルを一つ指定してください。" : "余分な引数があります。");
  // A folder named wrongly would be made and filled: it must be there.
  cohort::platform::file_status status;
  // A path that cannot be examined and a path that is a file are refused alike. The test runs
  // before roster_command mends the folder or a subcommand touches it.
  if (const auto folder = parsed.value("--folder");
      folder && !(cohort::platform::status_of(*folder, status) && status.kind == cohort::platform::file_kind::folder))
    return wrong_usage("フォルダー「" + *folder + "」がありません。");
  return parsed;
}

// The locks of a change, by the rule the windows follow.
std::unique_ptr<roster::lock_taker> locks() { return std::make_unique<cohort::held_locks>(); }

// Prints the outcome of a change, or with --check what it would change; its
// exit code.
int finish(const roster::change_result& result, const options& opts) {
  // Problems are said first, whichever way the outcome goes. A check that found some does not
  // enter the branch below and ends as a failure like a write would, so a script can rely on the
  // exit code of --check.
  for (const auto& problem : result.problems) say(problem);
  if (opts.check && result.problems.empty()) {
    for (const auto& line : result.preview) print(line);
    print("確認のみで、何も書き込んでいません。");
    return exit_done;
  }
  // Returns before the line saying that nothing was written, which would be untrue after a change
  // that stopped midway.
  if (result.left_half_done) return exit_failed;
  if (!result.done) {
    say("何も書き込みませんでした。");
    return exit_failed;
  }
  for (const auto& path : result.written) print("書き込み: " + path);
  for (const auto& path : result.backups) print("バックアップ: " + path);
  for (const auto& note : result.notes) print(note);
  return exit_done;
}

// One tab-separated row under the heading import_command passes. A number of 0 or less prints as
// an empty field, so the columns stay aligned, and the problems follow as further fields, each
// marked with ※.
std::string row_text(const roster::preview_row& row) {
  const auto& s = row.values;
  std::string text = std::to_string(row.line) + "\t" + s.student_id + "\t" + s.name + "\t" + s.kana + "\t" + s.sex +
                     "\t" + s.birth_date + "\t" + s.class_name + "\t" + (s.number > 0 ? std::to_string(s.number) : "");
  for (const auto& problem : row.problems) text += "\t※" + problem;
  return text;
}

// The list's columns as found, changed by the --column options; the exit
// code of a wrong usage instead.
std::variant<roster::column_match, int> columns_of(const options& opts, const roster::office_list& list) {
  // The headings are matched first and --column changes the result, so a user names just the
  // columns that were not found or were found wrongly.
  roster::column_match columns = roster::match_columns(list);
  const auto given = opts.values.find("--column");
  if (given == opts.values.end()) return columns;
  for (const auto& setting : given->second) {
    // Splits at the first "=", so a heading may itself contain one: "ふりがな=a=b" sets the column to
    // the heading "a=b".
    const auto equals = setting.find('=');
    if (equals == std::string::npos)
      return wrong_usage("--column は「種類=見出し」で指定してください（例：ふりがな=カナ氏名）。");
    // With no heading row recognised, the first row of the list is taken as the headings. Left
    // negative, it would make preview_promotion report that the headings are missing even though
    // the user has named them.
    if (columns.heading_row < 0) columns.heading_row = 0;
    if (const auto problem = roster::set_column(columns, list, setting.substr(0, equals), setting.substr(equals + 1))) {
      say(*problem);
      return exit_usage;
    }
  }
  return columns;
}

// What --check prints: how the list was read, its rows, and on standard
// error its problems; the exit code says whether it could be written.
template <class Preview>
int print_check(const Preview& preview, const std::string& heading, const std::vector<std::string>& rows) {
  // The heading and rows go to standard output and the problems to standard error, so the table
  // can be saved while the problems stay in view. Rows with problems are printed too.
  print("読み込み: " + preview.source);
  print(heading);
  for (const auto& row : rows) print(row);
  for (const auto& problem : roster::problem_lines(preview)) say(problem);
  return preview.writable() ? exit_done : exit_failed;
}

// A change made from a list: its preview, printed with --check, else written.
template <class MakePreview, class RowsOf, class Write>
int list_change(const options& opts, MakePreview make_preview, const std::string& heading, RowsOf rows_of, Write write) {
  // The steps shared by import and promote: read the list, settle its columns, make the preview,
  // then print or write it. The callbacks supply what differs, and rows_of must give its fields in
  // the order of heading.
  const roster::office_list list = roster::read_office_list(opts.positional[0]);
  auto columns = columns_of(opts, list);
  if (const int* code = std::get_if<int>(&columns)) return *code;
  const std::string folder = opts.folder();
  const auto preview = make_preview(folder, list, std::get<roster::column_match>(columns));
  // The check has to end here, because the write callbacks pass no mode and would not know that
  // one was asked for.
  if (opts.check) return print_check(preview, heading, rows_of(preview));
  // The lock object is held in a variable of this function, so it outlives the write and the
  // printing of its result.
  const auto lock = locks();
  return finish(write(folder, preview, *lock), opts);
}

// The cohort is --cohort, or the one the list's 学年 or classes name today.
int import_command(const options& opts) {
  const auto given = opts.value("--cohort");
  // Taken once, so that the cohort worked out from the list and the preview of it rest on the same
  // day.
  const cohort::clock_time today = cohort::local_now();
  const auto preview = [&](const std::string& folder, const roster::office_list& list,
                           const roster::column_match& columns) {
    // A --cohort given by the user wins without a look at the list. Otherwise listed_cohort needs
    // today's date, because a school year or class names a different cohort in each academic year.
    const auto caption = given ? std::optional<std::string>(*given)
                               : roster::listed_cohort(list, columns, today.year, today.month);
    if (!caption) {
      // The failure travels as a preview with a problem instead of an exit code, so it takes the
      // same way out as other problems of the list, with or without --check.
      roster::import_preview none;
      none.problems.push_back("名簿の学年・組から入学年度が一つに決まりません。--cohort で入学年度を指定してください");
      return none;
    }
    // Said only when the cohort was worked out, so the user can see which one was chosen for them.
    if (!given) print("入学年度: " + *caption + "（名簿の学年・組から）");
    return roster::preview_import(folder, *caption, list, columns, today, cohort::academic_year_of(today.year, today.month));
  };
  return list_change(
      opts, preview,
      "行\t学籍番号\t氏名\tふりがな\t性別\t生年月日\tクラス\t番号",
      [](const roster::import_preview& preview) {
        std::vector<std::string> rows;
        for (const auto& row : preview.rows) rows.push_back(row_text(row));
        return rows;
      },
      [](const std::string& folder, const roster::import_preview& preview, roster::lock_taker& lock) {
        return roster::write_import(folder, preview, lock);
      });
}

// Added to the last admission year, this gives the highest --year that year_of accepts.
constexpr int school_years_after_admission = 3;

// The academic year of --year, when it is one some cohort is in school in.
std::optional<int> year_of(const options& opts) {
  const auto text = opts.value("--year");
  if (!text) return std::nullopt;
  // The number must use up the whole text: "2027" passes, while "2027年" stops at the fifth
  // character and is refused. A missing, unreadable or out-of-range year gives the same empty
  // result, and promote_command answers each with one message.
  int number = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  if (error != std::errc() || end != text->data() + text->size() || number < cohort::first_admission_year ||
      number > cohort::last_admission_year + school_years_after_admission)
    return std::nullopt;
  return number;
}

// The IDs of every --stay, each a list split at commas.
std::set<std::string> staying_of(const options& opts) {
  std::set<std::string> ids;
  const auto given = opts.values.find("--stay");
  if (given == opts.values.end()) return ids;
  // Empty pieces are dropped and repeated IDs merge in the set. For "1001,,1003" the pieces start
  // at 0, 5 and 6: the first and last are kept and the middle one is empty. start then becomes 11,
  // past the length of 10, and the loop ends.
  for (const auto& list : given->second)
    for (std::size_t start = 0; start <= list.size();) {
      // Without a further comma, find gives npos and min turns it into the end of the text, so the
      // last piece needs no case of its own.
      const auto comma = std::min(list.find(',', start), list.size());
      if (comma > start) ids.insert(list.substr(start, comma - start));
      start = comma + 1;
    }
  return ids;
}

// Used by the commands that pass the mode down to the roster functions, so --check goes through
// the same planning as the write.
roster::mode how(const options& opts) { return opts.check ? roster::mode::check : roster::mode::write; }

// The move up and the new first-years of --new, one change; with --check
// its problems, or every move and changed line.
int april_command(const options& opts, int year, const std::set<std::string>& staying, const std::string& new_list) {
  // The newcomers' cohort is not asked for: it is the one in its first school year in the new
  // academic year. With none known, the command stops before it reads a list.
  const auto first_years = cohort::cohort_in_school_year(year, 1);
  if (!first_years) return wrong_usage(std::to_string(year) + "年度に入学する年度がありません。");
  const roster::office_list list = roster::read_office_list(opts.positional[0]);
  // The --column options apply to the list of the move up. The newcomers' list is matched by its
  // own headings alone, further down.
  auto columns = columns_of(opts, list);
  if (const int* code = std::get_if<int>(&columns)) return *code;
  const roster::office_list newcomers = roster::read_office_list(new_list);
  const std::string folder = opts.folder();
  // One clock reading serves the newcomers' preview and the write.
  const cohort::clock_time now = cohort::local_now();
  const auto promotion = roster::preview_promotion(folder, year, list, std::get<roster::column_match>(columns), staying);
  const auto joining =
      roster::preview_import(folder, *first_years, newcomers, roster::match_columns(newcomers), now, year);
  print("新入生: " + *first_years + "（" + joining.source + "）");
  // The previews above were made without locks. write_april checks both again inside its locked
  // change, so a roster edited in between is noticed there.
  const auto lock = locks();
  // With --check this call is still made, since the two lists must be planned together for the
  // printed changes to be complete.
  return finish(roster::write_april(folder, promotion, joining, *lock, now, how(opts)), opts);
}

int promote_command(const options& opts) {
  const auto year = year_of(opts);
  if (!year) return wrong_usage("--year で新しい年度を西暦で指定してください（例：--year 2027）。");
  const auto staying = staying_of(opts);
  // --new changes the course: both lists then go through write_april as one change. Without it the
  // move up is a list change of its own.
  if (const auto new_list = opts.value("--new")) return april_command(opts, *year, staying, *new_list);
  return list_change(
      opts,
      [&](const std::string& folder, const roster::office_list& list, const roster::column_match& columns) {
        return roster::preview_promotion(folder, *year, list, columns, staying);
      },
      "行\t学籍番号\tクラス\t番号\t入学年度",
      [](const roster::promotion_preview& preview) {
        std::vector<std::string> rows;
        for (const auto& row : preview.rows) {
          // The last field is the cohort whose roster holds the student, found by their ID. It is
          // empty when no cohort in school has them.
          std::string text = std::to_string(row.line) + "\t" + row.student_id + "\t" + row.class_name + "\t" +
                             (row.number > 0 ? std::to_string(row.number) : "") + "\t" + row.caption;
          if (preview.staying.contains(row.student_id)) text += "\t原級留置";
          for (const auto& problem : row.problems) text += "\t※" + problem;
          rows.push_back(std::move(text));
        }
        // Students in school whom the list gives no class follow the rows, with クラスなし where a line
        // number would stand. They are shown for information and are not problems of the list.
        for (const auto& student : preview.unplaced)
          rows.push_back("クラスなし\t" + student.entry.student_id + "\t" + student.entry.name + "\t" + student.caption);
        return rows;
      },
      [](const std::string& folder, const roster::promotion_preview& preview, roster::lock_taker& lock) {
        return roster::write_promotion(folder, preview, lock);
      });
}

// The default for --date, zero-padded as in "2027/05/10".
std::string today() {
  const auto now = cohort::local_now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", now.year, now.month, now.day);
  return text;
}

// Sets code only when the option is missing and otherwise leaves it alone. A command can therefore
// ask for several options in a row, have each missing one said, and test code once. The returned
// values may be dereferenced only after that test.
std::optional<std::string> required(const options& opts, const std::string& name, int& code) {
  auto value = opts.value(name);
  if (!value) code = wrong_usage(name + " を指定してください。");
  return value;
}

int add_command(const options& opts) {
  int code = exit_done;
  const auto caption = required(opts, "--cohort", code);
  const auto id = required(opts, "--id", code);
  const auto klass = required(opts, "--class", code);
  // Tested after the three calls, so a user who left out two options hears of both in one run.
  if (code != exit_done) return code;
  // The fields go by position: ID, name, kana, sex, birth date, one that no option gives, class
  // and number. They are raw text here, as from a list, and normalised turns them into a student.
  // Options left out become empty text.
  const roster::student s = roster::normalised({*id, opts.value("--name").value_or(""), opts.value("--kana").value_or(""),
                                                 opts.value("--sex").value_or(""), opts.value("--birth").value_or(""), "",
                                                 *klass, opts.value("--number").value_or("")});
  const auto lock = locks();
  return finish(roster::add_student(opts.folder(), *caption, s, opts.value("--date").value_or(today()), *lock,
                                    cohort::local_now(), how(opts)),
                opts);
}

int leave_command(const options& opts) {
  int code = exit_done;
  const auto caption = required(opts, "--cohort", code);
  const auto id = required(opts, "--id", code);
  // The date is required here, whereas add and repeat fall back on today.
  const auto date = required(opts, "--date", code);
  if (code != exit_done) return code;
  const std::string kind = opts.value("--kind").value_or("退学");
  // Must come before the choice below, which takes whatever is not 退学 to be a transfer.
  if (kind != "退学" && kind != "転出") return wrong_usage("--kind は 退学 か 転出 です。");
  const auto lock = locks();
  return finish(roster::leave_student(opts.folder(), *caption, *id,
                                      kind == "退学" ? roster::leaving::withdrawn : roster::leaving::transferred_out,
                                      *date, *lock, cohort::local_now(), how(opts)),
                opts);
}

int repeat_command(const options& opts) {
  int code = exit_done;
  const auto caption = required(opts, "--cohort", code);
  const auto id = required(opts, "--id", code);
  const auto klass = required(opts, "--class", code);
  if (code != exit_done) return code;
  const auto lock = locks();
  // The number goes over as an integer, and repeat_year refuses a negative one with a problem.
  return finish(roster::repeat_year(opts.folder(), *caption, *id, *klass,
                                    roster::files::number_of(opts.value("--number").value_or("")),
                                    opts.value("--date").value_or(today()), *lock, cohort::local_now(), how(opts)),
                opts);
}

int correct_command(const options& opts) {
  int code = exit_done;
  const auto caption = required(opts, "--cohort", code);
  const auto id = required(opts, "--id", code);
  if (code != exit_done) return code;
  // An option left out stays without a value, which differs from one given as empty text. The test
  // below therefore lets --name "" through as a correction and stops a command that names no field
  // at all.
  const roster::correction fix{opts.value("--name"), opts.value("--kana"), opts.value("--sex"), opts.value("--birth")};
  if (!fix.name && !fix.kana && !fix.sex && !fix.birth_date)
    return wrong_usage("直す項目（--name、--kana、--sex、--birth）を指定してください。");
  const auto lock = locks();
  return finish(roster::correct_student(opts.folder(), *caption, *id, fix, *lock, cohort::local_now(), how(opts)), opts);
}

int archive_command(const options& opts) {
  int code = exit_done;
  const auto caption = required(opts, "--cohort", code);
  if (code != exit_done) return code;
  const auto lock = locks();
  return finish(roster::archive_cohort(opts.folder(), *caption, *lock, cohort::local_now(), how(opts)), opts);
}

// Reads and prints only, so it makes no locks and its row in the table does not take --check.
int archived_command(const options& opts) {
  for (const auto& cohort : roster::archived_cohorts(opts.folder()))
    print(cohort.caption + "\t卒業 " + cohort.graduated + "\t保存期限 " + cohort.keep_until + "\t" + cohort.folder);
  return exit_done;
}

// The fields are the name, the options with a value, the count of plain arguments, whether --check
// is taken, and the function. --folder stands in each row because roster_command and
// options::folder look for it whatever the subcommand. An option missing from its row is refused
// by parse, even if the function reads it.
const subcommand subcommands[] = {
    {"import", {"--cohort", "--folder", "--column"}, 1, true, import_command},
    {"promote", {"--year", "--new", "--stay", "--folder", "--column"}, 1, true, promote_command},
    {"add", {"--cohort", "--id", "--name", "--kana", "--sex", "--birth", "--class", "--number", "--date", "--folder"}, 0,
     true, add_command},
    {"leave", {"--cohort", "--id", "--date", "--kind", "--folder"}, 0, true, leave_command},
    {"correct", {"--cohort", "--id", "--name", "--kana", "--sex", "--birth", "--folder"}, 0, true, correct_command},
    {"repeat", {"--cohort", "--id", "--class", "--number", "--date", "--folder"}, 0, true, repeat_command},
    {"archive", {"--cohort", "--folder"}, 0, true, archive_command},
    {"archived", {"--folder"}, 0, false, archived_command},
};

}  // namespace

int roster_command(const arguments& args) {
  auto help = [](std::FILE* out) { std::fprintf(out, "使い方:\n  %s\n", roster_usage); };
  // Asked-for help is a result and goes to standard output with success. A call without arguments
  // is a usage error and gets the same text on standard error.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    help(args.empty() ? stderr : stdout);
    return args.empty() ? exit_usage : exit_done;
  }
  for (const auto& c : subcommands) {
    if (c.name != args[0]) continue;
    // The arguments are parsed before the folder is touched, so a mistyped option leads to no
    // recovery work.
    auto parsed = parse(arguments(args.begin() + 1, args.end()), c);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    // Recovery stands inside the try as well, so a file error there is reported in the same way as
    // one from the subcommand.
    try {
      // The folder the command was sent to is mended first, as the current one was.
      if (const auto folder = std::get<options>(parsed).value("--folder")) {
        // Runs before the subcommand reads a roster, so that it does not work from the leftovers
        // of an interrupted change. When recovery is blocked, the subcommand is not run at all.
        const auto recovered = cohort::recover_changes(*folder);
        for (const auto& message : recovered.messages) say(message);
        if (recovered.blocked) return exit_failed;
      }
      return c.run(std::get<options>(parsed));
    } catch (const cohort::file_error& error) {
      say(error.what());
      say("何も書き込みませんでした。");
      return exit_failed;
    }
  }
  say("「" + std::string(args[0]) + "」という roster の操作はありません。");
  help(stderr);
  return exit_usage;
}

}  // namespace report
