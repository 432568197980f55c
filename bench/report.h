// Runs the registered benchmarks and then prints each figure beside its
// floor (the least work the same result needs, measured in the same run),
// with the ratio and the target.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

struct figure {
  std::string name;         // a benchmark's name
  std::string floor;        // the floor's benchmark name, or empty
  double max_ratio = 0;     // target: at most this many floors (0: none)
  double max_ms = 0;        // target: under this many (0: none), in `unit`
  const char* unit = "ms";
  double max_beyond = 0;    // target: at most this many ms beyond the floor (0: none)
};

// Returns 0 when every benchmark ran (a missed target does not fail the run;
// the summary says MISSED).
int run_and_summarise(int argc, char** argv, const std::vector<figure>& figures);

// Real time after a short warm-up, and with --benchmark_repetitions the
// fastest repetition as the figure.
benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* registered);

// Records a figure measured outside Google Benchmark (e.g. in a child
// process) under `name`, in the unit its figure names.
void record_outside(const std::string& name, double value);

}  // namespace bench
