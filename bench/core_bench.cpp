// The core on a full cohort of 550 students: reading, formatting, creating,
// saving and recording, each beside the least work the same result needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "report.h"
#include "school.h"

namespace {

using cohort::t_sika;
using cohort::t_sokutei;

// Read-only for the reading figures; the writing figures work in a copy.
bench::school* reading_school;
bench::school* writing_school;

template <class Record>
const char* kind_name() {
  return std::is_same_v<Record, t_sokutei> ? "measurement" : "dental";
}

template <class Record>
std::string data_file(const bench::school& made) {
  return std::is_same_v<Record, t_sokutei> ? made.measurement_file : made.dental_file;
}

namespace platform = cohort::platform;

void enter(const bench::school& made) { std::filesystem::current_path(platform::fs_path(made.folder)); }

// A screen's session with the cohort chosen in the school's folder.
template <class Record>
struct chosen_cohort {
  explicit chosen_cohort(const bench::school& made) {
    enter(made);
    session.select_cohort(caption, "2026/04/10");
  }
  cohort::cohort_session<Record> session;
  const std::string caption = cohort::cp932(bench::cohort_caption_utf8);
};

// Floor for reading: the file's bytes into memory, every comma counted.
template <class Record>
void read_floor(benchmark::State& state) {
  const std::string path = data_file<Record>(*reading_school);
  for (auto _ : state) {
    const int fd = platform::open_for_reading(path);
    platform::file_status info;
    platform::status_of(fd, info);
    std::string bytes(static_cast<std::size_t>(info.size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const long n = platform::read_some(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    platform::close_file(fd);
    benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), ','));
  }
}

template <class Record>
void read_and_parse(benchmark::State& state) {
  const std::string path = data_file<Record>(*reading_school);
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  for (auto _ : state) {
    const auto lines = cohort::read_lines(path);
    cohort::parse_data_lines(*table, lines, cohort::max_students);
    benchmark::DoNotOptimize(table->roster(cohort::max_students));
  }
}

// The two halves of reading, to see where the time goes.
template <class Record>
void read_lines_only(benchmark::State& state) {
  const std::string path = data_file<Record>(*reading_school);
  for (auto _ : state) benchmark::DoNotOptimize(cohort::read_lines(path));
}

template <class Record>
void parse_only(benchmark::State& state) {
  const auto lines = cohort::read_lines(data_file<Record>(*reading_school));
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  for (auto _ : state) {
    cohort::parse_data_lines(*table, lines, cohort::max_students);
    benchmark::DoNotOptimize(table->roster(cohort::max_students));
  }
}

// The whole cohort selection of the core: clear, roster, data file, parse.
template <class Record>
void select_cohort(benchmark::State& state) {
  chosen_cohort<Record> chosen(*reading_school);
  for (auto _ : state) {
    const auto shown = chosen.session.select_cohort(chosen.caption, "2026/04/10");
    if (!shown.empty() || !chosen.session.is_loaded()) state.SkipWithError("the cohort did not load");
  }
}

// Floor for formatting: the same lines copied as they are.
template <class Record>
void format_floor(benchmark::State& state) {
  const auto lines = cohort::read_lines(data_file<Record>(*reading_school));
  for (auto _ : state) {
    std::vector<std::string> copy(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) copy[i] = lines[i];
    benchmark::DoNotOptimize(copy.data());
  }
}

// What any routine that visits every field of the table pays: 550 x (9 + 4
// x fields) fields, each found in its row.
template <class Record>
void table_floor(benchmark::State& state) {
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  cohort::parse_data_lines(*table, cohort::read_lines(data_file<Record>(*reading_school)), cohort::max_students);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int row = 1; row <= cohort::max_students; ++row) {
      for (int column = 0; column < cohort::roster_column_count; ++column) bytes += table->roster_field(row, column).size();
      for (int year = 1; year <= cohort::school_years; ++year)
        for (int f = 0; f < Record::field_count; ++f) bytes += table->record_field(row, year, f).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}

template <class Record>
void format_all_rows(benchmark::State& state) {
  auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  cohort::parse_data_lines(*table, cohort::read_lines(data_file<Record>(*reading_school)), cohort::max_students);
  for (auto _ : state) {
    std::vector<std::string> lines(cohort::max_students);
    for (int row = 1; row <= cohort::max_students; ++row) lines[row - 1] = cohort::format_data_line(*table, row);
    benchmark::DoNotOptimize(lines.data());
  }
}

template <class Record>
void save_floor(benchmark::State& state) {
  bench::write_floor(state, writing_school->folder, bench::file_bytes(data_file<Record>(*reading_school)));
}

template <class Record>
void save(benchmark::State& state) {
  chosen_cohort<Record> chosen(*writing_school);
  for (auto _ : state) {
    const auto shown = chosen.session.save_data_file(chosen.caption);
    if (shown.size() != 1 || shown[0] != Record::kind.save_done) state.SkipWithError("the save was refused");
  }
}

template <class Record>
void create_floor(benchmark::State& state) {
  bench::write_floor(state, writing_school->folder, bench::created_bytes<Record>(*writing_school));
}

template <class Record>
void create_new_file(benchmark::State& state) {
  chosen_cohort<Record> chosen(*writing_school);
  for (auto _ : state) {
    const auto shown = chosen.session.create_data_file();
    if (shown.size() != 1 || shown[0] != Record::kind.new_file_done) state.SkipWithError("no file was created");
  }
}

// Recording one student who sits in the middle of the roster.
template <class Record>
void record_one_student(benchmark::State& state) {
  chosen_cohort<Record> chosen(*reading_school);
  auto& screen = chosen.session;
  screen.select_class(std::string("4-1"));
  const std::string& listed = reading_school->class_lists[reading_school->class_lists.size() / 2];
  const auto view = screen.show_student(listed);
  if (!view.found) {
    state.SkipWithError("the student was not found");
    return;
  }
  cohort::student_entry<Record> entry;
  for (int column = 0; column < cohort::roster_column_count; ++column)
    entry.roster[column] = screen.table().roster(screen.student_index())[column];
  for (int f = 0; f < Record::field_count; ++f) entry.record[f] = view.record.field[f];
  for (auto _ : state) {
    const auto done = screen.record_student(entry);
    if (done.replaced_line != screen.student_index()) state.SkipWithError("the student was not recorded");
  }
}

template <class Record>
void register_kind() {
  const std::string kind = kind_name<Record>();
  auto add = [&](const std::string& name, void (*function)(benchmark::State&)) {
    bench::timed(benchmark::RegisterBenchmark((name + "/" + kind).c_str(), function))->Unit(benchmark::kMillisecond);
  };
  add("floor:read+count", read_floor<Record>);
  add("read+parse", read_and_parse<Record>);
  add("read_lines", read_lines_only<Record>);
  add("parse_data_lines", parse_only<Record>);
  add("select_cohort", select_cohort<Record>);
  add("floor:copy_lines", format_floor<Record>);
  add("floor:visit_table", table_floor<Record>);
  add("format_all_rows", format_all_rows<Record>);
  add("floor:write_file", save_floor<Record>);
  add("save", save<Record>);
  add("floor:write_new_file", create_floor<Record>);
  add("create_new_file", create_new_file<Record>);
  bench::timed(benchmark::RegisterBenchmark(("record_one_student/" + kind).c_str(), record_one_student<Record>))
      ->Unit(benchmark::kMicrosecond);
}

template <class Record>
std::vector<bench::figure> figures_of() {
  const std::string kind = std::string("/") + kind_name<Record>();
  return {
      {"read+parse" + kind, "floor:read+count" + kind, 4, 0},
      {"read_lines" + kind, "floor:read+count" + kind, 0, 0},
      {"parse_data_lines" + kind, "floor:read+count" + kind, 0, 0},
      {"select_cohort" + kind, "floor:read+count" + kind, 0, 0},
      {"format_all_rows" + kind, "floor:copy_lines" + kind, 4, 0},
      {"format_all_rows" + kind, "floor:visit_table" + kind, 0, 0},
      {"save" + kind, "floor:write_file" + kind, 2, 0},
      {"create_new_file" + kind, "floor:write_new_file" + kind, 0, 0},
      {"record_one_student" + kind, "", 0, 16},
  };
}

}  // namespace

int main(int argc, char** argv) {
  bench::school reading = bench::make_school();
  bench::school writing = bench::make_school();
  reading_school = &reading;
  writing_school = &writing;
  register_kind<t_sokutei>();
  register_kind<t_sika>();
  auto figures = figures_of<t_sokutei>();
  for (auto& f : figures_of<t_sika>()) figures.push_back(f);
  const int status = bench::run_and_summarise(argc, argv, figures);
  bench::remove_school(reading);
  bench::remove_school(writing);
  return status;
}
