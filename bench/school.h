// A realistic working folder for the benchmarks: 550 students of cohort 21
// in 12 classes, with full measurement and dental files (every school year
// filled in), made in a fresh temporary folder.
#pragma once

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

}  // namespace bench
