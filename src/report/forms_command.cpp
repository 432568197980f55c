// norvane-report cards, notices and results: the printed forms as PDF files, drawn
// by the same pages as the print window.
#include <QDate>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cohort/platform/paths.h"
#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "health/body.h"
#include "printing/fonts.h"
#include "printing/jobs.h"
#include "report/commands.h"
#include "report/options.h"

namespace report {

namespace {

// Pages are drawn with fonts, which need a GUI application; no screen is used.
std::unique_ptr<QGuiApplication> gui_application() {
  // Qt allows one application object at a time. The null result means another owner already has
  // it, and the caller then has nothing to destroy.
  if (QCoreApplication::instance()) return nullptr;
  // This has to come before the constructor below, which reads the variable to choose its platform
  // plugin. A platform the user has set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc and the argv pointers for its whole life, so they
  // are static: locals would be gone once this function returns.
  static int argc = 1;
  static char name[] = "norvane-report";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<QGuiApplication>(argc, argv);
  // The fonts go in after the application exists, because Qt's font database depends on it.
  printing::install_fonts();
  return application;
}

// Writes the document's pages; false, said, when there is none.
bool write_pages(const printing::document& doc, const std::string& pdf) {
  // Stopping here means write_pdf is not called for an empty document, so the target path is left
  // as it was.
  if (doc.page_count() == 0) {
    say("印刷するページがありません。");
    return false;
  }
  printing::write_pdf(doc, pdf);
  say(pdf + " に" + std::to_string(doc.page_count()) + "ページを書き出しました。");
  return true;
}

// The common end of the cards, notices, reminders and results commands: they turn their options
// into a request, and this prepares the pages, writes the PDF and records the printing, in that
// order.
int write(const std::string& folder, const printing::print_request& request, const std::string& pdf) {
  std::error_code error;
  if (!std::filesystem::is_directory(cohort::platform::fs_path(folder), error)) {
    say("フォルダー「" + folder + "」がありません。");
    return exit_failed;
  }
  try {
    // Declared before `prepared`, so it is destroyed after it: the document never outlives the
    // application its fonts need.
    const auto application = gui_application();
    const auto prepared = printing::prepare_document(folder, request);
    for (const auto& message : prepared.messages) say(message);
    say_missing_files(prepared.missing_files);
    for (const auto& line : prepared.late) say(line);
    for (const auto& line : prepared.refused) say(line);
    // A single refused line stops the whole run before the PDF is written, while late lines and
    // missing files are only reported. The check waits until all the messages are out, so the user
    // sees them together.
    if (!prepared.refused.empty()) return exit_failed;
    if (!write_pages(prepared.doc, pdf)) return exit_failed;
    // Recording comes last: when there are no pages, or write_pdf throws, this line is not reached
    // and no printing is recorded for a file that was not finished.
    printing::record_printed(folder, request, prepared.doc);
  } catch (const cohort::file_error& failure) {
    say(failure.what());
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

// It has no try of its own; growth_command calls it inside its try block, which turns a file_error
// into a message and exit_failed.
int write_growth_pages(const std::string& folder, const health::growth_screening& screening, const std::string& pdf) {
  const auto application = gui_application();
  return write_pages(printing::growth_document(folder, screening), pdf) ? exit_done : exit_failed;
}

int cards_command(const arguments& args) {
  int code = exit_usage;
  const auto options = options_of(args, {"--cohort", "--class", "--kind", "--layout", "--pdf", "--folder"}, cards_usage, code);
  if (!options) return code;
  if (!options->contains("--cohort")) return wrong_usage("--cohort で年度（例: 令和07年度）を指定してください。", cards_usage);
  if (!options->contains("--pdf")) return wrong_usage("--pdf で書き出すファイルを指定してください。", cards_usage);
  const std::string cohort = options->at("--cohort");
  // Only the form of the name is checked here, before the folder is touched; whether the folder
  // has that cohort shows when the document is prepared.
  if (!cohort::admission_year(cohort))
    return wrong_usage("「" + cohort + "」は年度ではありません（例: 令和07年度、平成21年度）。", cards_usage);
  printing::print_request request;
  const std::string kind = options->contains("--kind") ? options->at("--kind") : "";
  // An absent --kind was turned into an empty string above, so it falls through to the same
  // message as an unknown kind.
  if (kind == "general") request.kind = printing::form_kind::general_cards;
  else if (kind == "dental") request.kind = printing::form_kind::dental_cards;
  else return wrong_usage("--kind は general か dental です。", cards_usage);
  request.cohort = cohort;
  if (options->contains("--class")) request.filter.class_name = options->at("--class");
  const std::string layout = options->contains("--layout") ? options->at("--layout") : "detailed";
  // Only `form` changes the request; `detailed`, given or assumed, leaves the layout the request
  // started with.
  if (layout == "form") request.layout = health::card_layout::by_form;
  else if (layout != "detailed") return wrong_usage("--layout は detailed か form です。", cards_usage);
  return write(folder_of(*options), request, options->at("--pdf"));
}

namespace {

// --year as an academic year that has cohorts; false, said, otherwise.
bool take_academic_year(const std::map<std::string, std::string>& given, printing::print_request& request) {
  // The number goes straight into the request, even when the range check then fails, so a caller
  // must drop the request on false. The callers do, and print the message themselves.
  const std::string year = given.contains("--year") ? given.at("--year") : "";
  const auto [end, error] = std::from_chars(year.data(), year.data() + year.size(), request.academic_year);
  // from_chars stops at the first character that is not part of the number, so the end is compared
  // too: `2026x` stops before the x and is turned down. The upper limit is the last cohort's final
  // school year: with four school years, a cohort admitted in 2026 is in its last in 2026 + 4 - 1
  // = 2029.
  return !year.empty() && error == std::errc() && end == year.data() + year.size() &&
         request.academic_year >= cohort::first_admission_year &&
         request.academic_year <= cohort::last_admission_year + cohort::school_years - 1;
}

// --date, today without it; false when it is not a date.
bool take_page_date(const std::map<std::string, std::string>& given, printing::print_request& request) {
  QDate date = QDate::currentDate();
  if (given.contains("--date")) {
    // The request is filled in only after the date has been read, so a date that fails leaves it
    // unchanged.
    const auto parsed = health::parse_date(given.at("--date"));
    if (!parsed) return false;
    date = QDate(parsed->year, parsed->month, parsed->day);
  }
  request.notice_year = date.year();
  request.notice_month = date.month();
  request.notice_day = date.day();
  return true;
}

}  // namespace

namespace {

// The notices, or with `reminders` their 再通知: the same options.
int notices_or_reminders(const arguments& args, bool reminders) {
  // The local name hides the namespace's notices_usage, so the right side needs `report::`;
  // without it the variable would be initialized from itself.
  const char* notices_usage = reminders ? reminders_usage : report::notices_usage;
  int code = exit_usage;
  const auto options =
      options_of(args, {"--year", "--pdf", "--class", "--departments", "--date", "--folder"}, notices_usage, code);
  if (!options) return code;
  if (!options->contains("--pdf")) return wrong_usage("--pdf で書き出すファイルを指定してください。", notices_usage);
  printing::print_request request;
  request.kind = printing::form_kind::notices;
  request.reminders = reminders;
  if (!take_academic_year(*options, request))
    return wrong_usage("--year で年度を西暦（例: 2026）で指定してください。", notices_usage);
  if (options->contains("--class")) request.filter.class_name = options->at("--class");
  if (options->contains("--departments")) {
    // The named departments replace the request's starting set instead of adding to it; without
    // the option that set stays.
    request.departments.clear();
    // A view into the string held by `options`, which lives until the function returns.
    std::string_view names = options->at("--departments");
    while (!names.empty()) {
      // For `眼科,歯科` the first pass takes 眼科 and leaves 歯科. The second finds no comma, so substr
      // takes the whole rest and `names` becomes empty, which ends the loop. A comma at the very
      // end also leaves nothing, and is accepted.
      const auto comma = names.find(',');
      const std::string_view name = names.substr(0, comma);
      bool known = false;
      // Names are compared byte for byte with the Japanese department names, so a space after a
      // comma makes the name unknown.
      for (const auto d : health::all_departments)
        if (name == health::department_name(d)) request.departments.insert(d), known = true;
      if (!known) return wrong_usage("「" + std::string(name) + "」という科はありません。", notices_usage);
      names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
  }
  if (!take_page_date(*options, request)) return wrong_usage("--date は yyyy/mm/dd で指定してください。", notices_usage);
  return write(folder_of(*options), request, options->at("--pdf"));
}

}  // namespace

int notices_command(const arguments& args) { return notices_or_reminders(args, false); }
int reminders_command(const arguments& args) { return notices_or_reminders(args, true); }

// Follows the same path as the notices, but the kind picks one of two result forms and there is no
// choice of departments.
int results_command(const arguments& args) {
  int code = exit_usage;
  const auto options = options_of(args, {"--year", "--kind", "--pdf", "--class", "--date", "--folder"}, results_usage, code);
  if (!options) return code;
  if (!options->contains("--pdf")) return wrong_usage("--pdf で書き出すファイルを指定してください。", results_usage);
  printing::print_request request;
  const std::string kind = options->contains("--kind") ? options->at("--kind") : "";
  if (kind == "general") request.kind = printing::form_kind::general_results;
  else if (kind == "dental") request.kind = printing::form_kind::dental_results;
  else return wrong_usage("--kind は general か dental です。", results_usage);
  if (!take_academic_year(*options, request))
    return wrong_usage("--year で年度を西暦（例: 2026）で指定してください。", results_usage);
  if (options->contains("--class")) request.filter.class_name = options->at("--class");
  if (!take_page_date(*options, request)) return wrong_usage("--date は yyyy/mm/dd で指定してください。", results_usage);
  return write(folder_of(*options), request, options->at("--pdf"));
}

}  // namespace report
