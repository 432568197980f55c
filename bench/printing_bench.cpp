// Printed cards of a whole cohort (550 students, every school year filled
// in) as one PDF, from the data files to the file written, and the PDF's
// size a page; the notices and the results of the cohort's last school year
// the same way.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "printing/jobs.h"
#include "report.h"
#include "school.h"

namespace {

bench::school* made;

// Prints the request into one PDF as often as the bench asks; the pages.
int print(benchmark::State& state, const printing::print_request& request, const char* size_figure) {
  const std::string path = made->folder + "/printed.pdf";
  int pages = 0;
  for (auto _ : state) {
    const auto prepared = printing::prepare_document(made->folder, request);
    printing::write_pdf(prepared.doc, path);
    pages = prepared.doc.page_count();
  }
  if (pages == 0) throw std::runtime_error("the bench school has nothing to print");
  bench::record_outside(size_figure, static_cast<double>(std::filesystem::file_size(path)) / 1024.0 / pages);
  return pages;
}

// The same, for a request whose pages are the bench school's 550 students.
void print_every_student(benchmark::State& state, const printing::print_request& request, const char* size_figure) {
  if (print(state, request, size_figure) != 550)
    throw std::runtime_error("the bench school is not what the printing bench expects");
}

void cards(benchmark::State& state, printing::form_kind kind, const char* size_figure) {
  printing::print_request request;
  request.kind = kind;
  request.cohort = bench::cohort_caption_utf8;
  print_every_student(state, request, size_figure);
}

// Every notice of the academic year in which the cohort is in its fourth
// school year.
void notices(benchmark::State& state) {
  printing::print_request request;
  request.kind = printing::form_kind::notices;
  request.academic_year = bench::cohort_admission_year + 3;
  request.notice_year = request.academic_year, request.notice_month = 6, request.notice_day = 1;
  state.counters["pages"] = print(state, request, "notices_kb_a_page");
}

// The results of every examined student of that academic year: the whole
// school of 550, a page each.
void results(benchmark::State& state, printing::form_kind kind, const char* size_figure) {
  printing::print_request request;
  request.kind = kind;
  request.academic_year = bench::cohort_admission_year + 3;
  request.notice_year = request.academic_year, request.notice_month = 6, request.notice_day = 1;
  print_every_student(state, request, size_figure);
}

// The 成長曲線 pages of the whole cohort.
void growth_pages(benchmark::State& state) {
  printing::print_request request;
  request.kind = printing::form_kind::growth_pages;
  request.cohort = bench::cohort_caption_utf8;
  print_every_student(state, request, "growth_pages_kb_a_page");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  bench::school school = bench::make_school();
  made = &school;
  bench::timed(benchmark::RegisterBenchmark("general_cards_550", [](benchmark::State& state) {
    cards(state, printing::form_kind::general_cards, "general_cards_kb_a_page");
  }))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("dental_cards_550", [](benchmark::State& state) {
    cards(state, printing::form_kind::dental_cards, "dental_cards_kb_a_page");
  }))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("notices_of_a_year", notices))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("general_results_550", [](benchmark::State& state) {
    results(state, printing::form_kind::general_results, "general_results_kb_a_page");
  }))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("dental_results_550", [](benchmark::State& state) {
    results(state, printing::form_kind::dental_results, "dental_results_kb_a_page");
  }))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("growth_pages_550", growth_pages))->Unit(benchmark::kMillisecond);
  const int status = bench::run_and_summarise(argc, argv,
                                              {{"general_cards_550", "", 0, 1000},
                                               {"dental_cards_550", "", 0, 1000},
                                               {"notices_of_a_year", "", 0, 1000},
                                               {"general_results_550", "", 0, 2000},
                                               {"dental_results_550", "", 0, 2000},
                                               {"general_results_kb_a_page", "", 0, 10, "KB"},
                                               {"dental_results_kb_a_page", "", 0, 10, "KB"},
                                               {"growth_pages_550", "", 0, 3000},
                                               {"growth_pages_kb_a_page", "", 0, 30, "KB"},
                                               {"notices_kb_a_page", "", 0, 10, "KB"},
                                               {"general_cards_kb_a_page", "", 0, 10, "KB"},
                                               {"dental_cards_kb_a_page", "", 0, 10, "KB"}});
  bench::remove_school(school);
  return status;
}
