// The shipped four-year sample school through one April: its statistics
// before and after, and every file after the move up and the graduation,
// held to digests kept in fixtures/sample-school-pins.txt. A change that
// alters what a four-year school writes or counts shows here by file name.
//
// After a change meant to alter them, NORVANE_REPIN=1 rewrites the digests.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(SampleSchoolPins, NeedAPosixShell) {
  GTEST_SKIP() << "runs norvane-report through a POSIX shell, which Windows lacks";
}
#else
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "cohort/records/records.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::snapshot;
using testing::temp_folder;

const std::string sample_school = NORVANE_FIXTURES "/../../examples/sample-school";
const std::string pins_file = NORVANE_FIXTURES "/sample-school-pins.txt";
const cohort::clock_time april_2027{2027, 4, 5, 9, 0, 0};

std::string digest(const std::string& bytes) {  // FNV-1a, 64 bits
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string stats_json(const temp_folder& folder, int year, const char* by) {
  const std::string out = folder.path() + "-stats.json";
  const std::string command = "'" NORVANE_REPORT "' stats --year " + std::to_string(year) + " --by " + by +
                              " --folder '" + folder.path() + "' --json '" + out + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(out, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(out);
  // The data problems name the scratch folder.
  for (std::size_t at; (at = bytes.find(folder.path())) != std::string::npos;) bytes.replace(at, folder.path().size(), "FOLDER");
  return bytes;
}

// Every student in school in school years 1 to 3 goes on to the class of
// the same letter a year up, at their number.
std::vector<placement> move_everyone_up(const std::string& folder) {
  std::set<std::string> left;
  for (const auto& caption : cohort_captions(folder))
    for (const auto& entry : read_roster(folder, caption))
      if (cohort::has_left(cohort::cp932(entry.status))) left.insert(entry.student_id);
  std::vector<placement> rows;
  for (const auto& klass : class_names(folder)) {
    const int year = klass[0] - '0';
    if (year >= 4) continue;
    const auto ids = class_list_ids(folder, klass);
    for (std::size_t k = 0; k < ids.size(); ++k)
      if (!left.contains(ids[k]))
        rows.push_back({0, ids[k], std::to_string(year + 1) + klass.substr(1), static_cast<int>(k + 1), {}, {}});
  }
  return rows;
}

std::map<std::string, std::string> pinned() {
  std::map<std::string, std::string> pins;
  std::ifstream in(pins_file);
  std::string name, value;
  while (in >> name >> value) pins[name] = value;
  return pins;
}

TEST(SampleSchoolPins, AFourYearSchoolWritesAndCountsAsBefore) {
  temp_folder folder;
  std::filesystem::copy(sample_school, folder.path(), std::filesystem::copy_options::recursive);
  std::map<std::string, std::string> found;
  for (const char* by : {"school-year", "age"}) found["stats-2026-" + std::string(by)] = digest(stats_json(folder, 2026, by));

  no_locks locks;
  const auto preview = preview_promotion(folder.path(), 2027, move_everyone_up(folder.path()));
  ASSERT_TRUE(preview.writable()) << problem_lines(preview).front();
  ASSERT_TRUE(write_promotion(folder.path(), preview, locks, april_2027).done);
  const auto archived = archive_cohort(folder.path(), "令和05年度", locks, april_2027);
  ASSERT_TRUE(archived.done) << archived.problems.front();
  for (const char* by : {"school-year", "age"}) found["stats-2027-" + std::string(by)] = digest(stats_json(folder, 2027, by));
  for (const auto& [name, bytes] : snapshot(folder)) found["file-" + name] = digest(bytes);

  if (std::getenv("NORVANE_REPIN")) {
    std::ofstream out(pins_file, std::ios::trunc);
    for (const auto& [name, value] : found) out << name << ' ' << value << '\n';
    GTEST_SKIP() << "digests written to " << pins_file;
  }
  const auto pins = pinned();
  ASSERT_FALSE(pins.empty()) << pins_file;
  for (const auto& [name, value] : pins) {
    const auto now = found.find(name);
    EXPECT_TRUE(now != found.end() && now->second == value) << name << " differs or is gone";
  }
  for (const auto& [name, value] : found) EXPECT_TRUE(pins.contains(name)) << name << " is new";
}

}  // namespace
}  // namespace roster
#endif
