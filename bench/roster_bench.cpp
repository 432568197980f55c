// The students' files: the office's list of 550 students brought in as a
// new cohort, and a school of four full cohorts (2200 students, their data
// files and 48 class lists, 1-A to 4-L) moved up a year. Each run starts from the same
// folder, restored outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cohort/records/calendar.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "report.h"
#include "roster/office_list.h"
#include "roster/roster.h"
#include "school.h"

namespace {

namespace fs = std::filesystem;

constexpr int students_per_cohort = 550;
constexpr int classes_per_year = 12;
const cohort::clock_time april_2027{2027, 4, 5, 9, 0, 0};

std::string root;      // the scratch folder of this run
std::string pristine;  // the school before any change
std::string working;   // where each run changes it
std::string promoted;  // the school after the move up, as an import of new first-years finds it

std::string id_of(int admitted, int student) { return std::to_string(admitted) + std::to_string(10000 + student).substr(1); }

// The office's list of a cohort admitted in `admitted`, in school year `year`.
std::string office_list_csv(int admitted, int year) {
  std::string text = "\xEF\xBB\xBF学籍番号,氏名,フリガナ,性別,生年月日,学年,組,出席番号\r\n";
  for (int s = 0; s < students_per_cohort; ++s) {
    const char klass = static_cast<char>('A' + s % classes_per_year);
    text += id_of(admitted, s) + ",山田 太郎" + std::to_string(s) + ",ヤマダ タロウ," + (s % 2 ? "女" : "男") + "," +
            std::to_string(admitted - 15) + "/" + std::to_string(s % 12 + 1) + "/" + std::to_string(s % 28 + 1) + "," +
            std::to_string(year) + "," + klass + "," + std::to_string(s / classes_per_year + 1) + "\r\n";
  }
  return text;
}

// The new year's list: every student of the cohorts admitted 2024..2026 one school year up.
std::string promotion_csv() {
  std::string text = "学籍番号,学年,組,番号\r\n";
  for (int admitted = 2024; admitted <= 2026; ++admitted)
    for (int s = 0; s < students_per_cohort; ++s)
      text += id_of(admitted, s) + "," + std::to_string(2027 - admitted + 1) + "," +
              static_cast<char>('A' + (s + 1) % classes_per_year) + "," + std::to_string(s / classes_per_year + 1) + "\r\n";
  return text;
}

void import_into(const std::string& folder, int admitted, int year) {
  const auto list = roster::office_list_of_csv(office_list_csv(admitted, year), "list.csv");
  const auto caption = *cohort::cohort_caption(admitted);
  roster::no_locks locks;
  const auto result = roster::write_import(folder, roster::preview_import(folder, caption, list, roster::match_columns(list)),
                                           locks, april_2027);
  if (!result.done) throw std::runtime_error("the bench school could not be made: " + result.problems.front());
}

// Four cohorts in academic year 2026 (令和05..08), with both data files.
void make_school() {
  fs::create_directories(pristine);
  for (int admitted = 2023; admitted <= 2026; ++admitted) import_into(pristine, admitted, 2026 - admitted + 1);
  const fs::path here = fs::current_path();
  fs::current_path(pristine);
  for (int admitted = 2023; admitted <= 2026; ++admitted) {
    const std::string caption = cohort::cp932(*cohort::cohort_caption(admitted));
    cohort::cohort_session<cohort::t_sokutei> health;
    health.select_cohort(caption, "2026/04/10");
    health.create_data_file();
    cohort::cohort_session<cohort::t_sika> dental;
    dental.select_cohort(caption, "2026/04/10");
    dental.create_data_file();
  }
  fs::current_path(here);
  fs::remove_all(pristine + "/backup");
}

void restore(const std::string& from) {
  fs::remove_all(working);
  fs::copy(from, working, fs::copy_options::recursive);
}

void import_550(benchmark::State& state) {
  const std::string list_path = root + "/名簿.csv";
  cohort::write_file(list_path, office_list_csv(2027, 1));
  for (auto _ : state) {
    state.PauseTiming();
    restore(promoted);
    state.ResumeTiming();
    const auto list = roster::read_office_list(list_path);
    const auto preview = roster::preview_import(working, "令和09年度", list, roster::match_columns(list));
    roster::no_locks locks;
    const auto result = roster::write_import(working, preview, locks, april_2027);
    if (!result.done) throw std::runtime_error("import refused: " + (result.problems.empty() ? std::string() : result.problems.front()));
  }
}

void promote(const std::string& folder, const std::string& list_path) {
  const auto list = roster::read_office_list(list_path);
  const auto preview = roster::preview_promotion(folder, 2027, list, roster::match_columns(list));
  roster::no_locks locks;
  const auto result = roster::write_promotion(folder, preview, locks, april_2027);
  if (!result.done) throw std::runtime_error("promotion refused: " + roster::problem_lines(preview).front());
}

void promote_school(benchmark::State& state) {
  const std::string list_path = root + "/新年度.csv";
  cohort::write_file(list_path, promotion_csv());
  for (auto _ : state) {
    state.PauseTiming();
    restore(pristine);
    state.ResumeTiming();
    promote(working, list_path);
  }
}

// The school after April's move up: the first-years' class lists are free
// for the new cohort, as an import into them requires.
void make_promoted_school() {
  const std::string list_path = root + "/新年度.csv";
  cohort::write_file(list_path, promotion_csv());
  fs::copy(pristine, promoted, fs::copy_options::recursive);
  promote(promoted, list_path);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::school made = bench::make_school();
  root = made.folder + "/roster";
  pristine = root + "/school";
  working = root + "/work";
  promoted = root + "/promoted";
  make_school();
  make_promoted_school();
  bench::timed(benchmark::RegisterBenchmark("import_550_students", import_550))->Unit(benchmark::kMillisecond);
  bench::timed(benchmark::RegisterBenchmark("promote_4_cohorts", promote_school))->Unit(benchmark::kMillisecond);
  const int status =
      bench::run_and_summarise(argc, argv, {{"import_550_students", "", 0, 500}, {"promote_4_cohorts", "", 0, 500}});
  bench::remove_school(made);
  return status;
}
