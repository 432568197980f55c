// Printed cards of a whole cohort (550 students, every school year filled
// in) as one PDF, from the data files to the file written, and the PDF's
// size a page.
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

void cards(benchmark::State& state, printing::form_kind kind, const char* size_figure) {
  printing::print_request request;
  request.kind = kind;
  request.cohort = bench::cohort_caption_utf8;
  const std::string path = made->folder + "/cards.pdf";
  int pages = 0;
  for (auto _ : state) {
    const auto prepared = printing::prepare_document(made->folder, request);
    printing::write_pdf(prepared.doc, path);
    pages = prepared.doc.page_count();
  }
  if (pages != 550) throw std::runtime_error("the bench school is not what the printing bench expects");
  bench::record_outside(size_figure, static_cast<double>(std::filesystem::file_size(path)) / 1024.0 / pages);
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
  const int status = bench::run_and_summarise(argc, argv,
                                              {{"general_cards_550", "", 0, 5000},
                                               {"dental_cards_550", "", 0, 5000},
                                               {"general_cards_kb_a_page", "", 0, 60, "KB"},
                                               {"dental_cards_kb_a_page", "", 0, 60, "KB"}});
  bench::remove_school(school);
  return status;
}
