// A realistic working folder for the benchmarks: 550 students of cohort 21
// in 12 classes, with full measurement and dental files (every school year
// filled in), made in a fresh temporary folder.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

inline constexpr const char* cohort_caption_utf8 = "平成21年度";
inline constexpr int cohort_admission_year = 2009;

struct school {
  std::string folder;                     // UTF-8 path
  std::vector<std::string> class_names;   // CP932
  std::vector<std::string> class_lists;   // CP932 class-list lines of the first class
  std::string measurement_file, dental_file, roster_file;
};

// Makes the folder under $TMPDIR (or /tmp); remove_school deletes it.
school make_school();
void remove_school(const school& made);

std::string file_bytes(const std::string& path);

// `bytes` written to a new temporary file named from `prefix` and flushed to
// disk, as a save's temporary is; returns the file's name.
std::string write_flushed_temporary(const std::string& prefix, const std::string& bytes);

// Floor for a save: `bytes` written to a new file in `folder` and flushed to
// disk, as a save's temporary is, at each iteration (removed untimed).
void write_floor(benchmark::State& state, const std::string& folder, const std::string& bytes);

// The bytes of the new data file the screen of `Record` makes for the
// school's cohort, made once, untimed; the data file is put back as it was
// and the working folder left as the school's.
template <class Record>
std::string created_bytes(const school& made);


}  // namespace bench
