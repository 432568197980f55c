#include "school.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

#include "cohort/platform/files.h"
#include "cohort/platform/paths.h"
#include "cohort/records/cohort_table.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"

namespace bench {

namespace {

constexpr std::array family_names = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤",
                                     "吉田", "山本", "松本", "井上", "木村", "清水", "山口", "阿部", "池田", "橋本"};
constexpr std::array family_kana = {"やまだ", "さとう", "すずき", "たかはし", "たなか", "いとう", "わたなべ",
                                    "なかむら", "こばやし", "かとう", "よしだ", "やまもと", "まつもと", "いのうえ",
                                    "きむら", "しみず", "やまぐち", "あべ", "いけだ", "はしもと"};
constexpr std::array given_names = {"太郎", "花子", "健一", "美咲", "翔太", "陽菜", "大輔", "結衣", "拓海", "さくら"};
constexpr std::array given_kana = {"たろう", "はなこ", "けんいち", "みさき", "しょうた",
                                   "ひな", "だいすけ", "ゆい", "たくみ", "さくら"};
constexpr std::array tooth_marks = {"／", "／", "／", "／", "Ｃ", "○", "△", "×", "CO"};
constexpr std::array visions = {"A", "A", "B", "C", "D"};

std::string sjis(const std::string& utf8) { return cohort::cp932(utf8); }

std::string tenths_text(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

void write_file(const std::string& path, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  cohort::write_lines(path, lines);
}

}  // namespace

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string write_flushed_temporary(const std::string& prefix, const std::string& bytes) {
  namespace platform = cohort::platform;
  std::string name;
  const int fd = platform::create_temporary(prefix, name);
  if (fd < 0) throw std::runtime_error("cannot make " + prefix);
  for (std::size_t put = 0; put < bytes.size();) {
    const long n = platform::write_some(fd, bytes.data() + put, bytes.size() - put);
    if (n <= 0) throw std::runtime_error("cannot write " + name);
    put += static_cast<std::size_t>(n);
  }
  platform::flush_to_disk(fd);
  platform::close_file(fd);
  return name;
}

void write_floor(benchmark::State& state, const std::string& folder, const std::string& bytes) {
  for (auto _ : state) {
    const std::string name = write_flushed_temporary(folder + "/floor-", bytes);
    state.PauseTiming();
    cohort::platform::remove_file(name);
    state.ResumeTiming();
  }
}

template <class Record>
std::string created_bytes(const school& made) {
  std::filesystem::current_path(cohort::platform::fs_path(made.folder));
  cohort::cohort_session<Record> session;
  session.select_cohort(cohort::cp932(cohort_caption_utf8), "2026/04/10");
  const std::string path = std::is_same_v<Record, cohort::t_sokutei> ? made.measurement_file : made.dental_file;
  const std::string before = file_bytes(path);
  session.create_data_file();
  const std::string created = file_bytes(path);
  cohort::write_lines(path, cohort::split_lines(before));
  return created;
}

template std::string created_bytes<cohort::t_sokutei>(const school&);
template std::string created_bytes<cohort::t_sika>(const school&);

// A new empty folder under the system's temporary folder; its UTF-8 path.
std::string make_scratch_folder() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() / ("norvane-bench-" + std::to_string(seed()));
    if (std::filesystem::create_directory(folder)) return cohort::platform::utf8_of(folder);
  }
  throw std::runtime_error("cannot make a scratch folder");
}

school make_school() {
  school made;
  made.folder = make_scratch_folder();

  std::mt19937 random(21);
  auto pick = [&](const auto& items) { return items[random() % items.size()]; };
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };

  for (int grade = 1; grade <= 4; ++grade)
    for (int room = 1; room <= 3; ++room) made.class_names.push_back(std::to_string(grade) + "-" + std::to_string(room));
  write_file(made.folder + "/Class.TXT", made.class_names);

  auto sokutei = std::make_unique<cohort::t_nendo_tab<cohort::t_sokutei>>();
  auto sika = std::make_unique<cohort::t_nendo_tab<cohort::t_sika>>();
  cohort::clear_cohort_table(*sokutei);
  cohort::clear_cohort_table(*sika);
  std::vector<std::string> roster;
  std::vector<std::vector<std::string>> class_lists(3);
  for (int row = 1; row <= cohort::max_students; ++row) {
    const int family = between(0, family_names.size() - 1);
    const int given = between(0, given_names.size() - 1);
    const std::string id = std::to_string(21000 + row);
    const std::string name = sjis(std::string(family_names[family]) + "　" + given_names[given]);
    const std::string kana = sjis(std::string(family_kana[family]) + "　" + given_kana[given]);
    const std::string sex = sjis(given % 2 ? "女" : "男");
    const std::string birth = "2008/" + std::to_string(between(10, 12)) + "/" + std::to_string(between(10, 28));
    std::array<std::string, 4> classes;
    for (int year = 0; year < 4; ++year) classes[year] = std::to_string(year + 1) + "-" + std::to_string(between(1, 3));
    const std::string status = sjis(row % 97 == 0 ? "転入" : "在学");
    roster.push_back(id + "," + status + "," + classes[3] + "," + classes[2] + "," + classes[1] + "," + classes[0] + "," +
                     name + "," + kana + "," + sex + "," + birth);
    const std::string listed = id + "," + name + "," + kana + "," + sex + "," + birth + "," + classes[3] + "," +
                               classes[2] + "," + classes[1] + "," + classes[0];
    if (classes[3].back() >= '1' && classes[3].back() <= '3') class_lists[classes[3].back() - '1'].push_back(listed);

    const cohort::roster_row columns{id, status, classes[3], classes[2], classes[1], classes[0], name, sex, birth};
    sokutei->set_roster(row, columns);
    sika->set_roster(row, columns);
    for (int year = 1; year <= 4; ++year) {
      // In April of the academic year the cohort is in that school year.
      const std::string date = std::to_string(cohort_admission_year + year - 1) + "/04/1" + std::to_string(between(0, 9));
      auto measurement = sokutei->record(row, year);
      auto& measured = measurement.field;
      const int height = between(1450, 1850), weight = between(380, 850);
      measured[0] = date;
      measured[1] = tenths_text(height);
      measured[2] = tenths_text(weight);
      measured[3] = tenths_text(height * 53 / 100);
      measured[4] = std::to_string(static_cast<long long>(weight) * 100000 / (static_cast<long long>(height) * height)) + ".0";
      for (int f = 5; f <= 8; ++f) measured[f] = pick(visions);
      measured[9] = measured[10] = sjis("異常なし");
      if (row % 7 == 0) measured[13] = sjis("アレルギー性結膜炎");
      if (row % 11 == 0) measured[30] = sjis("じん麻疹");

      sokutei->set_record(row, year, measurement);

      auto chart = sika->record(row, year);
      auto& teeth = chart.field;
      teeth[0] = date;
      for (int f = cohort::t_sika::first_tooth; f <= cohort::t_sika::last_tooth; ++f)
        if (!teeth[f].empty() || row % 3 == 0) teeth[f] = sjis(pick(tooth_marks));
      teeth[61] = std::to_string(between(0, 4));
      teeth[64] = row % 13 == 0 ? sjis("歯肉炎の疑い") : "";
      sika->set_record(row, year, chart);
    }
  }
  made.roster_file = made.folder + "/class/入学21.CSV";
  write_file(made.roster_file, roster);
  for (int room = 1; room <= 3; ++room) write_file(made.folder + "/class/4-" + std::to_string(room) + ".CSV", class_lists[room - 1]);
  for (int grade = 1; grade <= 3; ++grade)
    for (int room = 1; room <= 3; ++room)
      write_file(made.folder + "/class/" + std::to_string(grade) + "-" + std::to_string(room) + ".CSV", {});
  made.class_lists = class_lists[0];

  std::vector<std::string> measured_lines, dental_lines;
  for (int row = 1; row <= cohort::max_students; ++row) {
    measured_lines.push_back(cohort::format_data_line(*sokutei, row));
    dental_lines.push_back(cohort::format_data_line(*sika, row));
  }
  made.measurement_file = made.folder + "/身体21.CSV";
  made.dental_file = made.folder + "/歯科21.CSV";
  write_file(made.measurement_file, measured_lines);
  write_file(made.dental_file, dental_lines);
  return made;
}

void remove_school(const school& made) {
  // Windows removes no folder that is a process's current one.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(cohort::platform::fs_path(made.folder));
}

}  // namespace bench
