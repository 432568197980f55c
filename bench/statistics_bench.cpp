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
  const int status = bench::run_and_summarise(argc, argv,
                                              {{"statistics_of_year", "floor:read_year_files", 5, 0},
                                               {"statistics_of_year_by_age", "floor:read_year_files", 5, 0},
                                               {"xlsx_export", "", 0, 200},
                                               {"growth_flags_550", "", 0, 50}});
  bench::remove_school(school);
  return status;
}
