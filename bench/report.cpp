#include "report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace bench {

namespace {

std::map<std::string, double>& measured_ms() {
  static std::map<std::string, double> times;
  return times;
}

class collecting_reporter : public benchmark::ConsoleReporter {
 public:
  collecting_reporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the fastest stands for the benchmark: the machine
      // is shared, and other work only ever adds time.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      measured_ms()[run.run_name.function_name] = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

void record_outside(const std::string& name, double value) { measured_ms()[name] = value; }

benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* registered) {
  // Warm-up iterations are dropped: the first paint of a screen loads its
  // fonts, which the fresh-program figures measure on their own.
  return registered->UseRealTime()->MinWarmUpTime(0.05)->ComputeStatistics("min", [](const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
  });
}

int run_and_summarise(int argc, char** argv, const std::vector<figure>& figures) {
  benchmark::Initialize(&argc, argv);
  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& times = measured_ms();
  std::printf("\n%-38s %11s %9s %7s  %-16s %s\n", "figure", "value", "floor ms", "ratio", "target", "floor");
  for (const auto& f : figures) {
    const auto found = times.find(f.name);
    if (found == times.end()) continue;  // filtered out
    const double ms = found->second;
    std::string floor_text = "-", ratio_text = "-", verdict;
    double ratio = 0, beyond = 0;
    if (!f.floor.empty()) {
      if (const auto floor = times.find(f.floor); floor != times.end() && floor->second > 0) {
        ratio = ms / floor->second;
        beyond = ms - floor->second;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", floor->second);
        floor_text = buffer;
        std::snprintf(buffer, sizeof buffer, "%.2f", ratio);
        ratio_text = buffer;
      }
    }
    char target[64] = "";
    if (f.max_ratio > 0) std::snprintf(target, sizeof target, "<= %.0fx floor", f.max_ratio);
    if (f.max_ms > 0) std::snprintf(target, sizeof target, "< %.0f %s", f.max_ms, f.unit);
    if (f.max_beyond > 0) std::snprintf(target, sizeof target, "<= floor+%.0f ms", f.max_beyond);
    // A target against a floor the run did not measure is missed, not met.
    const bool no_floor = (f.max_ratio > 0 || f.max_beyond > 0) && ratio == 0;
    const bool missed = no_floor || (f.max_ratio > 0 && ratio > f.max_ratio) || (f.max_ms > 0 && ms >= f.max_ms) ||
                        (f.max_beyond > 0 && beyond > f.max_beyond);
    if (target[0]) verdict = missed ? " MISSED" : " ok";
    std::printf("%-38s %8.3f %-2s %9s %7s  %-16s %s\n", f.name.c_str(), ms, f.unit, floor_text.c_str(), ratio_text.c_str(),
                (target + verdict).c_str(), f.floor.c_str());
  }
  return 0;
}

}  // namespace bench
