// The statistics of a whole academic year (four cohorts: eight files of 550
// lines) from cold files, beside just reading those files' bytes, and the
// workbook export of its tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "health/export.h"
#include "cohort/text/codec.h"
#include "cohort/platform/files.h"
#include "cohort/reading/reader.h"
#include "health/followup_desk.h"
#include "health/growth_screening.h"
#include "health/statistics.h"
#include "health/tables.h"
#include "report.h"
#include "school.h"

namespace {

// In academic year 2012 the school years 1..4 are 平成24, 23, 22, 21.
constexpr int academic_year = 2012;

bench::school* made;
std::vector<std::string> year_files;  // the eight data files and four rosters

// The school's cohort 21 again as cohorts 22 to 24, so that every school year has 550 students.
void fill_academic_year() {
  namespace fs = std::filesystem;
  for (const char* nendo : {"21", "22", "23", "24"}) {
    for (const std::string prefix : {"身体", "歯科"}) {
      const std::string target = made->folder + "/" + prefix + nendo + ".CSV";
      if (nendo != std::string("21")) fs::copy_file(made->folder + "/" + prefix + "21.CSV", target);
      year_files.push_back(target);
    }
    const std::string roster = made->folder + "/class/入学" + nendo + ".CSV";
    if (nendo != std::string("21")) fs::copy_file(made->roster_file, roster);
    year_files.push_back(roster);
  }
}

// Drops the files' pages from the page cache, so that the next read is cold.
void make_cold() {
  for (const auto& path : year_files) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

// Floor: every file's bytes into memory, and nothing else.
void read_floor(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    make_cold();
    state.ResumeTiming();
    std::size_t total = 0;
    for (const auto& path : year_files) total += bench::file_bytes(path).size();
    benchmark::DoNotOptimize(total);
  }
}

template <health::split by>
void statistics(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    make_cold();
    state.ResumeTiming();
    const auto figures = health::compute_statistics(academic_year, {made->folder}, by);
    benchmark::DoNotOptimize(figures.rows.data());
  }
}

void xlsx_export(benchmark::State& state) {
  const auto figures = health::compute_statistics(academic_year, {made->folder});
  if (figures.row(health::whole_school, health::sex_column::total).examined != 4 * 550)
    throw std::runtime_error("the bench school is not what the statistics bench expects");
  const std::string path = made->folder + "/統計.xlsx";
  for (auto _ : state) health::write_workbook(health::statistics_tables(figures), path);
}

// The growth of a whole school's students (550, four school years each
// measured) against the standard with the screening flags, from the file as
// the doctor's list reads it.
void growth_flags(benchmark::State& state) {
  std::size_t flagged = 0;
  for (auto _ : state) {
    const auto screening = health::screen_cohort(made->folder, bench::cohort_caption_utf8);
    if (screening.students.size() != 550)
      throw std::runtime_error("the bench school is not what the growth bench expects");
    flagged = health::doctor_list(screening).size();
    benchmark::DoNotOptimize(flagged);
  }
  state.counters["flagged"] = static_cast<double>(flagged);
}

// One returned slip entered at the 受診報告 window: the number found, the
// slip written beside the cohort's files (lock, journal, backup), the list
// arranged again. Every student of the school year 4 cohort has a 眼科 notice.
void enter_one_slip(benchmark::State& state) {
  const auto students = health::read_followup(made->folder, academic_year);
  if (students.cases.empty()) {
    std::vector<health::notice> pages;
    for (const auto& row : cohort::read_cohort<cohort::t_sokutei>(made->folder, bench::cohort_caption_utf8).rows) {
      if (row.roster[cohort::student_id].empty()) continue;
      health::notice n;
      n.academic_year = academic_year, n.school_year = 4, n.about.to = health::department::eye;
      n.student_id = cohort::from_cp932_lossy(row.roster[cohort::student_id]);
      pages.push_back(n);
    }
    health::record_notices_sent(made->folder, pages, "2012/06/01");
  }
  health::slip_desk desk(made->folder, academic_year, "2012/06/20");
  const auto classes = desk.classes(health::department::eye);
  if (classes.empty()) throw std::runtime_error("the bench school has no referrals");
  desk.show(health::department::eye, classes.front());
  int number = 0;
  for (auto _ : state) {
    number = number % 40 + 1;
    const auto found = desk.find_number(std::to_string(number));
    if (!found.row) continue;
    const health::slip s{number % 2 ? health::slip_result::treated : health::slip_result::observing, "2012/06/20",
                         "みどり眼科", "", ""};
    if (const auto refused = desk.save(*found.row, s)) throw std::runtime_error(*refused);
  }
}

// The least a slip needs on this disk: the record beside written again in
// full and put in place so that it is on disk (two flushes: the file's and
// its folder's), with no lock, backup or reading.
void replace_floor(benchmark::State& state) {
  namespace platform = cohort::platform;
  const std::string bytes = bench::file_bytes(made->folder + "/追記21.CSV");  // as the slips left it
  const std::string copy = made->folder + "/floor-target.CSV";
  for (auto _ : state) {
    const std::string name = bench::write_flushed_temporary(made->folder + "/floor-", bytes);
    if (!platform::replace(name, copy)) throw std::runtime_error("cannot replace " + copy);
  }
  platform::remove_file(copy);
}

}  // namespace

int main(int argc, char** argv) {
  bench::school school = bench::make_school();
  made = &school;
  fill_academic_year();
  bench::timed(benchmark::RegisterBenchmark("floor:read_year_files", read_floor))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("statistics_of_year", statistics<health::split::school_year>))
      ->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("statistics_of_year_by_age", statistics<health::split::age>))
      ->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("xlsx_export", xlsx_export))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("growth_flags_550", growth_flags))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("followup_enter_one_slip", enter_one_slip))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("floor:replace_record_beside", replace_floor))->Unit(benchmark::kMillisecond);
  const int status = bench::run_and_summarise(argc, argv,
                                              {{"statistics_of_year", "floor:read_year_files", 5, 0},
                                               {"statistics_of_year_by_age", "floor:read_year_files", 5, 0},
                                               {"xlsx_export", "", 0, 200},
                                               {"growth_flags_550", "", 0, 50},
                                               {"followup_enter_one_slip", "floor:replace_record_beside", 0, 8}});
  bench::remove_school(school);
  return status;
}
