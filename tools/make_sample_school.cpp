// Builds the demo working folder (examples/sample-school): a school of four
// homerooms a school year in academic year 2026, with the four cohorts it
// holds then (令和05 to 令和08): class names, class lists, rosters, the
// measurement and dental files with every checkup held so far, and the
// school details the printed forms carry. Students,
// bodies, eyes and teeth are drawn from a fixed seed, so every run writes
// the same bytes. Every name and value is made up.
//
//   make-sample-school FOLDER
//
// FOLDER is created if needed; the files it writes are replaced, and every
// data file, class list and roster already there is removed first.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/records/bmi.h"
#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/records/records.h"
#include "cohort/records/tooth_counts.h"
#include "cohort/school/school_details.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"
#include "health/body.h"

namespace {

using namespace cohort;
using namespace std::chrono;

constexpr int this_academic_year = 2026;
constexpr int homerooms = 4;
constexpr int smallest_class = 30, largest_class = 40;
constexpr std::uint32_t seed = 20260401;

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "make-sample-school: " << what << '\n';
  std::exit(1);
}

// --- chance -------------------------------------------------------------------

// Draws from mt19937, whose output every library gives alike; the standard
// distributions are not, so the shapes are made here.
class dice {
 public:
  explicit dice(std::uint32_t seed) : engine_(seed) {}

  // In (0, 1), never 0, so that a logarithm of it is finite.
  double uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
  int below(int n) { return std::min(n - 1, static_cast<int>(uniform() * n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(double p) { return uniform() < p; }

  // Standard normal, by Box–Muller.
  double normal() {
    if (spare_) return std::exchange(spare_, std::nullopt).value();
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * std::numbers::pi * uniform();
    spare_ = radius * std::sin(angle);
    return radius * std::cos(angle);
  }

  // Poisson by counting uniforms whose product stays above e^-mean.
  int poisson(double mean) {
    const double limit = std::exp(-mean);
    int n = 0;
    for (double product = uniform(); product > limit; product *= uniform()) ++n;
    return n;
  }

  // The index of a weighted choice.
  int weighted(std::span<const double> weights) {
    double total = 0;
    for (double w : weights) total += w;
    double point = uniform() * total;
    for (std::size_t i = 0; i < weights.size(); ++i)
      if ((point -= weights[i]) < 0) return static_cast<int>(i);
    return static_cast<int>(weights.size()) - 1;
  }

  template <class T>
  void shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[below(i + 1)]);
  }

 private:
  std::mt19937 engine_;
  std::optional<double> spare_;
};

dice roll(seed);

// --- names --------------------------------------------------------------------

struct reading {
  const char* written;
  const char* kana;
};

const reading family_names[] = {
    {"佐藤", "さとう"},     {"鈴木", "すずき"},     {"高橋", "たかはし"},   {"田中", "たなか"},     {"伊藤", "いとう"},
    {"渡辺", "わたなべ"},   {"山本", "やまもと"},   {"中村", "なかむら"},   {"小林", "こばやし"},   {"加藤", "かとう"},
    {"吉田", "よしだ"},     {"山田", "やまだ"},     {"佐々木", "ささき"},   {"山口", "やまぐち"},   {"松本", "まつもと"},
    {"井上", "いのうえ"},   {"木村", "きむら"},     {"林", "はやし"},       {"斎藤", "さいとう"},   {"清水", "しみず"},
    {"山崎", "やまざき"},   {"森", "もり"},         {"池田", "いけだ"},     {"橋本", "はしもと"},   {"阿部", "あべ"},
    {"石川", "いしかわ"},   {"山下", "やました"},   {"中島", "なかじま"},   {"石井", "いしい"},     {"小川", "おがわ"},
    {"前田", "まえだ"},     {"岡田", "おかだ"},     {"長谷川", "はせがわ"}, {"藤田", "ふじた"},     {"後藤", "ごとう"},
    {"近藤", "こんどう"},   {"村上", "むらかみ"},   {"遠藤", "えんどう"},   {"青木", "あおき"},     {"坂本", "さかもと"},
    {"福田", "ふくだ"},     {"太田", "おおた"},     {"西村", "にしむら"},   {"藤井", "ふじい"},     {"金子", "かねこ"},
    {"岡本", "おかもと"},   {"藤原", "ふじわら"},   {"中野", "なかの"},     {"三浦", "みうら"},     {"原田", "はらだ"},
    {"中川", "なかがわ"},   {"松田", "まつだ"},     {"竹内", "たけうち"},   {"小野", "おの"},       {"田村", "たむら"},
    {"中山", "なかやま"},   {"和田", "わだ"},       {"石田", "いしだ"},     {"森田", "もりた"},     {"上田", "うえだ"},
    {"原", "はら"},         {"内田", "うちだ"},     {"柴田", "しばた"},     {"酒井", "さかい"},     {"宮崎", "みやざき"},
    {"横山", "よこやま"},   {"高木", "たかぎ"},     {"安藤", "あんどう"},   {"宮本", "みやもと"},   {"大野", "おおの"},
    {"小島", "こじま"},     {"谷口", "たにぐち"},   {"今井", "いまい"},     {"工藤", "くどう"},     {"高田", "たかだ"},
    {"増田", "ますだ"},     {"丸山", "まるやま"},   {"杉山", "すぎやま"},   {"村田", "むらた"},     {"大塚", "おおつか"},
    {"新井", "あらい"},     {"小山", "こやま"},     {"平野", "ひらの"},     {"藤本", "ふじもと"},   {"河野", "こうの"},
    {"上野", "うえの"},     {"野口", "のぐち"},     {"武田", "たけだ"},     {"松井", "まつい"},     {"千葉", "ちば"},
    {"岩崎", "いわさき"},   {"菅原", "すがわら"},   {"木下", "きのした"},   {"久保", "くぼ"},       {"佐野", "さの"},
    {"野村", "のむら"},     {"松尾", "まつお"},     {"菊地", "きくち"},     {"杉本", "すぎもと"},   {"市川", "いちかわ"},
    {"古川", "ふるかわ"},   {"大西", "おおにし"},   {"島田", "しまだ"},     {"水野", "みずの"},     {"桜井", "さくらい"},
    {"五十嵐", "いがらし"}, {"服部", "はっとり"},   {"久保田", "くぼた"},   {"樋口", "ひぐち"},     {"秋山", "あきやま"},
};
const reading boys_names[] = {
    {"大翔", "ひろと"},   {"蓮", "れん"},       {"悠真", "ゆうま"},   {"颯太", "そうた"},   {"翔太", "しょうた"},
    {"陽向", "ひなた"},   {"悠人", "ゆうと"},   {"大和", "やまと"},   {"陸", "りく"},       {"拓海", "たくみ"},
    {"翔", "しょう"},     {"健太", "けんた"},   {"海斗", "かいと"},   {"大輝", "だいき"},   {"陽斗", "はると"},
    {"湊", "みなと"},     {"樹", "いつき"},     {"蒼空", "そら"},     {"颯", "はやて"},     {"翼", "つばさ"},
    {"航", "わたる"},     {"駿", "しゅん"},     {"直人", "なおと"},   {"拓真", "たくま"},   {"亮太", "りょうた"},
    {"涼介", "りょうすけ"}, {"大地", "だいち"}, {"陽太", "ようた"},   {"隼人", "はやと"},   {"瑛太", "えいた"},
    {"一輝", "かずき"},   {"翔真", "しょうま"}, {"春樹", "はるき"},   {"光希", "こうき"},   {"和真", "かずま"},
    {"誠", "まこと"},     {"智也", "ともや"},   {"康介", "こうすけ"}, {"雄大", "ゆうだい"}, {"優太", "ゆうた"},
    {"龍之介", "りゅうのすけ"}, {"悠", "はるか"}, {"奏太", "かなた"}, {"朝陽", "あさひ"},   {"壮真", "そうま"},
};
const reading girls_names[] = {
    {"陽菜", "ひな"},     {"結衣", "ゆい"},     {"葵", "あおい"},     {"結菜", "ゆいな"},   {"さくら", "さくら"},
    {"美桜", "みお"},     {"凛", "りん"},       {"芽依", "めい"},     {"莉子", "りこ"},     {"愛菜", "まな"},
    {"心春", "こはる"},   {"花音", "かのん"},   {"美咲", "みさき"},   {"彩花", "あやか"},   {"楓", "かえで"},
    {"七海", "ななみ"},   {"千尋", "ちひろ"},   {"杏", "あん"},       {"優奈", "ゆうな"},   {"紗希", "さき"},
    {"真央", "まお"},     {"菜々子", "ななこ"}, {"遥", "はるか"},     {"美月", "みづき"},   {"琴音", "ことね"},
    {"彩乃", "あやの"},   {"沙耶", "さや"},     {"日向", "ひなた"},   {"実優", "みゆ"},     {"結愛", "ゆあ"},
    {"杏奈", "あんな"},   {"亜美", "あみ"},     {"美羽", "みう"},     {"梨花", "りんか"},   {"詩織", "しおり"},
    {"茜", "あかね"},     {"舞", "まい"},       {"桃花", "ももか"},   {"萌", "もえ"},       {"柚希", "ゆずき"},
    {"瑞希", "みずき"},   {"愛梨", "あいり"},   {"真由", "まゆ"},     {"綾香", "あやか"},   {"優花", "ゆうか"},
};

// --- students -----------------------------------------------------------------

// What stays with a student from one checkup to the next.
struct constitution {
  double height_z = 0, build_z = 0, trunk_z = 0;  // place among students of the same sex and age
  double myopia = 0, right_eye = 0, left_eye = 0;
  bool glasses = false, glasses_only = false;  // glasses_only: measured with glasses alone
  double caries_risk = 0;
  bool hay_fever = false, allergic_eyes = false, atopic = false, asthma = false, scoliosis = false;
  int dentition = 0;  // 歯列・咬合
  bool braces = false;
};

struct student {
  std::string id, status = "在学", name, kana, sex;  // UTF-8
  bool boy = false;
  year_month_day born;
  int first_year = 1;               // a transfer joins later
  int last_year = school_years;     // a leaver's last school year
  bool measured_last_year = true;   // false when leaving before that year's checkups
  std::array<std::string, school_years> classes;  // homeroom of school years 1..4, empty when not there
  constitution body;
};

struct cohort_plan {
  int school_year;  // in this_academic_year
  int admitted;
  std::string caption;  // UTF-8, "令和08年度"
  std::string nendo;    // "08"
};

cohort_plan plan_of(int school_year) {
  const auto caption = cohort_in_school_year(this_academic_year, school_year);
  if (!caption) fail("no cohort in school year " + std::to_string(school_year));
  // The file key is bytes 5 and 6 of the CP932 caption.
  return {school_year, *admission_year(*caption), *caption, cp932(*caption).substr(4, 2)};
}

std::string date_text(year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// A day of the academic year: `days_after` days after `from`, moved to Monday
// when it falls on a weekend.
year_month_day school_day(year_month_day from, int days_after) {
  sys_days day = sys_days{from} + days{days_after};
  const weekday w{day};
  if (w == Saturday) day += days{2};
  if (w == Sunday) day += days{1};
  return year_month_day{day};
}

std::string name_of(const reading& family, const reading& given) { return std::string(family.written) + "　" + given.written; }

// 15 on April 1 of the year of admission: born 2 April sixteen years before
// to 1 April fifteen years before.
year_month_day birth_day(int admitted) {
  const sys_days first = year_month_day{year{admitted - 16}, April, day{2}};
  const sys_days last = year_month_day{year{admitted - 15}, April, day{1}};
  return year_month_day{first + days{roll.below(static_cast<int>((last - first).count()) + 1)}};
}

constitution draw_constitution() {
  constitution c;
  c.height_z = roll.normal();
  c.build_z = roll.normal();
  c.trunk_z = roll.normal();
  c.myopia = roll.normal();
  c.right_eye = 0.35 * roll.normal();
  c.left_eye = 0.35 * roll.normal();
  c.glasses_only = roll.chance(0.25);
  // Caries gather in few mouths: most have next to none, some many.
  c.caries_risk = roll.chance(0.4) ? -2.5 * std::log(roll.uniform()) : 0.05;
  c.hay_fever = roll.chance(0.12);
  c.allergic_eyes = roll.chance(0.04);
  c.atopic = roll.chance(0.03);
  c.asthma = roll.chance(0.03);
  c.scoliosis = roll.chance(0.015);
  const double dentition[] = {0.93, 0.06, 0.01};
  c.dentition = roll.weighted(dentition);
  c.braces = roll.chance(0.03);
  return c;
}

student new_student(const cohort_plan& plan, std::set<std::string>& names) {
  student s;
  s.boy = roll.chance(0.5);
  s.sex = s.boy ? "男" : "女";
  for (;;) {
    const reading& family = family_names[roll.below(std::size(family_names))];
    const reading& given = s.boy ? boys_names[roll.below(std::size(boys_names))] : girls_names[roll.below(std::size(girls_names))];
    s.name = name_of(family, given);
    s.kana = std::string(family.kana) + "　" + given.kana;
    if (names.insert(s.name).second) break;
  }
  s.born = birth_day(plan.admitted);
  s.body = draw_constitution();
  return s;
}

std::string serial(const cohort_plan& plan, int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return plan.nendo + digits;
}

bool in_school(const student& s, int year) { return year >= s.first_year && year <= s.last_year; }

bool measured(const student& s, int year) {
  if (!in_school(s, year)) return false;
  if (year == s.last_year && !s.measured_last_year) return false;
  return true;
}

std::string class_name(int school_year, int homeroom) { return std::to_string(school_year) + "-" + std::to_string(homeroom); }

// The students of a cohort in roster order: those admitted, by reading, then
// the transfers; with the homeroom of every school year they were there.
std::vector<student> make_cohort(const cohort_plan& plan, std::set<std::string>& names) {
  std::vector<student> students;
  const int admitted = roll.between(homerooms * 31, homerooms * 37);
  for (int i = 0; i < admitted; ++i) students.push_back(new_student(plan, names));
  std::sort(students.begin(), students.end(), [](const student& a, const student& b) { return a.kana < b.kana; });
  for (int i = 0; i < admitted; ++i) students[i].id = serial(plan, i + 1);

  // Leavers: one leaves this year, the rest in any year so far.
  const int leavers = plan.school_year == 1 ? 1 : plan.school_year == 4 ? 3 : 2;
  for (int i = 0; i < leavers; ++i) {
    student& s = students[roll.below(admitted)];
    if (s.status != "在学") continue;
    s.status = "退学";
    s.last_year = i == 0 ? plan.school_year : roll.between(1, plan.school_year);
    s.measured_last_year = roll.chance(0.7);
  }
  // Transfers join in April of a later school year, in time for its checkups.
  const int transfers = plan.school_year - 1 - (plan.school_year == 3);
  for (int i = 0; i < transfers; ++i) {
    student s = new_student(plan, names);
    s.id = serial(plan, admitted + i + 1);
    s.status = "転入";
    s.first_year = roll.between(2, plan.school_year);
    students.push_back(s);
  }

  for (int year = 1; year <= plan.school_year; ++year) {
    std::vector<student*> dealt;
    for (auto& s : students)
      if (in_school(s, year) && !(s.status == "転入" && s.first_year == year)) dealt.push_back(&s);
    roll.shuffle(dealt);
    std::array<int, homerooms> sizes{};
    for (std::size_t i = 0; i < dealt.size(); ++i) {
      dealt[i]->classes[year - 1] = class_name(year, static_cast<int>(i % homerooms) + 1);
      ++sizes[i % homerooms];
    }
    for (auto& s : students) {
      if (s.status != "転入" || s.first_year != year) continue;
      const int room = static_cast<int>(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
      s.classes[year - 1] = class_name(year, room + 1);
      ++sizes[room];
    }
    for (int size : sizes)
      if (size < smallest_class || size > largest_class)
        fail(plan.caption + ": a class of " + std::to_string(size) + " in school year " + std::to_string(year));
  }
  return students;
}

std::string roster_line(const student& s) {
  return cp932(s.id + "," + s.status + "," + s.classes[3] + "," + s.classes[2] + "," + s.classes[1] + "," +
               s.classes[0] + "," + s.name + "," + s.kana + "," + s.sex + "," + date_text(s.born));
}

std::string class_list_line(const student& s) {
  return cp932(s.id + "," + s.name + "," + s.kana + "," + s.sex + "," + date_text(s.born) + "," + s.classes[3] + "," +
               s.classes[2] + "," + s.classes[1] + "," + s.classes[0]);
}

// --- checkup days ---------------------------------------------------------------

// Measurements are taken school year by school year in the second half of
// April; the dentist sees one class a day in May and June. A few students
// absent that day are seen later in June.
std::map<std::pair<int, int>, year_month_day> measurement_days;  // (academic year, school year)
std::map<std::pair<int, std::string>, year_month_day> dental_days;  // (academic year, class)

year_month_day late_day(int academic_year) { return school_day(year{academic_year} / June / 1, roll.between(0, 25)); }

std::string measurement_date(int academic_year, int school_year) {
  auto [day, fresh] = measurement_days.try_emplace({academic_year, school_year});
  if (fresh) day->second = school_day(year{academic_year} / April / 13, (school_year - 1) * 2 + roll.between(0, 1));
  return date_text(roll.chance(0.03) ? late_day(academic_year) : day->second);
}

std::string dental_date(int academic_year, const std::string& homeroom) {
  auto [day, fresh] = dental_days.try_emplace({academic_year, homeroom});
  if (fresh) day->second = school_day(year{academic_year} / May / 11, roll.between(0, 30));
  return date_text(roll.chance(0.03) ? late_day(academic_year) : day->second);
}

// --- measurements -----------------------------------------------------------------

// Means by age on April 1 (15 to 18) and spreads, from national school
// health statistics; 18 follows 17 a little.
struct body_norms {
  double height[4], weight[4];
  double height_sd, weight_sd;
};
constexpr body_norms boys_norms = {{168.6, 169.8, 170.6, 170.9}, {58.9, 60.7, 62.5, 63.2}, 5.8, 9.5};
constexpr body_norms girls_norms = {{157.1, 157.6, 157.9, 158.0}, {51.2, 52.1, 52.5, 52.7}, 5.4, 8.0};

template <class Record>
void set(Record& record, const char* field, const std::string& utf8) {
  const auto bytes = to_cp932(utf8);
  if (!bytes) fail(std::string("no CP932 form for ") + utf8);
  record.field[field_index<Record>(field)] = *bytes;
}

std::string tenths_text(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

const char* pick(std::span<const char* const> items, std::span<const double> weights) { return items[roll.weighted(weights)]; }

struct vision_state {
  std::string right, left;
};

char vision_band(double value) {
  if (value < 0.0) return 'A';
  if (value < 0.22) return 'B';
  if (value < 0.73) return 'C';
  return 'D';
}

// Heights never shrink from one year to the next.
t_sokutei measurement(student& s, int school_year, int& last_height_tenths) {
  const body_norms& norms = s.boy ? boys_norms : girls_norms;
  const int age = school_year - 1;
  constitution& c = s.body;

  const double mean_height = norms.height[age];
  const double height = mean_height + norms.height_sd * c.height_z + 0.5 * roll.normal();
  const int height_tenths = std::max(last_height_tenths, static_cast<int>(std::lround(height * 10)));
  last_height_tenths = height_tenths;
  // Weight follows height squared, with a log-normal build, narrower below
  // the mean than above, so that BMI stays plausible and the heavy are more
  // than the thin, as in Japanese high schools.
  const double mean_weight = norms.weight[age];
  const double from_height = 2 * norms.height_sd / mean_height * mean_weight;
  const double spread = std::sqrt(norms.weight_sd * norms.weight_sd - from_height * from_height) / mean_weight;
  const double below = 0.8 * spread, above = 1.1 * spread, build_sd = std::sqrt(1 + 0.15 * 0.15);
  const double build = c.build_z + 0.15 * roll.normal();
  // The mean of exp(build scaled), so that weights keep their mean.
  const auto half_mean = [&](double scale, double sign) {
    return std::exp(scale * scale * build_sd * build_sd / 2) * 0.5 * std::erfc(-sign * scale * build_sd / std::sqrt(2.0));
  };
  const double mean_factor = half_mean(below, -1) + half_mean(above, 1);
  const double weight = mean_weight * std::pow(height / mean_height, 2) * std::exp((build < 0 ? below : above) * build) / mean_factor;
  const int weight_tenths = static_cast<int>(std::lround(weight * 10));
  const double sitting = ((s.boy ? 0.535 : 0.542) + 0.012 * c.trunk_z) * height_tenths / 10.0 + 0.3 * roll.normal();

  t_sokutei r{t_sokutei::defaults()};
  const std::string height_text = tenths_text(height_tenths), weight_text = tenths_text(weight_tenths);
  set(r, "height", height_text);
  set(r, "weight", weight_text);
  set(r, "sitting_height", tenths_text(static_cast<int>(std::lround(sitting * 10))));
  set(r, "bmi", bmi_text(height_text, weight_text).value_or(""));
  const auto degree =
      health::obesity_degree(s.boy ? health::sex::male : health::sex::female, 14 + school_year, height_tenths / 10.0, weight_tenths / 10.0);
  if (degree && *degree >= 50) set(r, "nutrition", "太りすぎ");
  else if (degree && *degree >= 30) set(r, "nutrition", "太り気味");
  else if (degree && *degree <= -25) set(r, "nutrition", "やせ気味");

  // Eyes: short sight grows a little each year; many put on glasses once it does.
  c.myopia += 0.08;
  const char right = vision_band(c.myopia + c.right_eye + 0.15 * roll.normal());
  const char left = vision_band(c.myopia + c.left_eye + 0.15 * roll.normal());
  const char worse = std::max(right, left);
  if (!c.glasses && worse >= 'C') c.glasses = roll.chance(worse == 'D' ? 0.8 : 0.4);
  if (!(c.glasses && c.glasses_only)) {
    set(r, "vision_right", std::string(1, right));
    set(r, "vision_left", std::string(1, left));
  }
  if (c.glasses) {
    const char* bands[] = {"A", "B", "C"};
    const double corrected[] = {0.8, 0.17, 0.03};
    set(r, "corrected_vision_right", pick(bands, corrected));
    set(r, "corrected_vision_left", pick(bands, corrected));
  }
  const bool hears = !roll.chance(0.005);
  set(r, "hearing_right", hears ? "異常なし" : "異常あり");
  set(r, "hearing_left", "異常なし");

  if (c.hay_fever && roll.chance(0.7)) set(r, "nose_sinus_disease", "アレルギー性鼻炎（花粉症）");
  else if (roll.chance(0.01)) set(r, "nose_sinus_disease", "慢性副鼻腔炎（蓄膿症）");
  if (c.allergic_eyes && roll.chance(0.6)) set(r, "eye_disease", "アレルギー結膜炎");
  if (c.atopic) set(r, "atopic_dermatitis", "有り");
  if (c.asthma) set(r, "asthma", "有り");
  if (c.scoliosis) set(r, "spine_chest", "その他わん曲");
  if (roll.chance(0.01)) set(r, "ear_disease", "耳垢栓塞");
  if (roll.chance(0.01)) set(r, "other_skin_disease", "その他の皮膚疾患");
  if (roll.chance(0.01)) set(r, "mouth_throat_disease", "へんとう肥大");
  if (school_year == 1) {  // the heart is checked by ECG on admission
    const char* ecg[] = {"正常", "放置可", "要精検"};
    const double ecg_weights[] = {0.97, 0.02, 0.01};
    set(r, "ecg", pick(ecg, ecg_weights));
  }
  const char* urine[] = {"－", "±", "＋"};
  const double protein[] = {0.963, 0.03, 0.007};
  const double sugar[] = {0.997, 0.003, 0.0};
  const double blood_boys[] = {0.98, 0.017, 0.003};
  const double blood_girls[] = {0.95, 0.04, 0.01};
  set(r, "urine_protein", pick(urine, protein));
  set(r, "urine_sugar", pick(urine, sugar));
  set(r, "urine_occult_blood", pick(urine, s.boy ? blood_boys : blood_girls));
  const bool anaemic = !s.boy && roll.chance(0.03);
  if (anaemic) set(r, "anemia_test", "要注意");
  set(r, "other_disease", anaemic && roll.chance(0.5) ? "貧血" : roll.chance(0.005) ? "じん麻疹" : "なし");
  return r;
}

// --- teeth --------------------------------------------------------------------

// One student's permanent teeth as the dentist left them last year.
class tooth_chart {
 public:
  tooth_chart() {
    for (int f = t_sika::first_tooth; f <= t_sika::last_tooth; ++f) {
      const std::string_view name = t_sika::fields()[f].name;
      if (!name.starts_with("perm_")) continue;
      teeth_.push_back({f, name.back() - '0', t_sika::defaults()[f].empty() ? "" : "／"});
    }
  }

  // The chart of the next checkup.
  void advance(const constitution& c, bool first) {
    for (auto& t : teeth_) {
      if (t.number == 8 && t.mark.empty() && roll.chance(first ? 0.05 : 0.07)) t.mark = "／";
      if (first) continue;
      if (t.mark == "Ｃ") t.mark = roll.chance(0.55) ? "○" : roll.chance(0.1) ? "△" : "Ｃ";
      else if (t.mark == "CO") t.mark = roll.chance(0.15) ? "Ｃ" : roll.chance(0.35) ? "／" : "CO";
      else if (t.mark == "○" && roll.chance(0.02)) t.mark = "Ｃ";
    }
    // Caries seen before this school (first) or new since last year.
    const int decayed = roll.poisson(first ? c.caries_risk : c.caries_risk * 0.2);
    for (int i = 0; i < decayed; ++i) {
      if (tooth* t = sound_tooth()) t->mark = first ? (roll.chance(0.6) ? "○" : roll.chance(0.95) ? "Ｃ" : "△") : "Ｃ";
    }
    const int watched = roll.poisson(first ? 0.2 : 0.1);
    for (int i = 0; i < watched; ++i)
      if (tooth* t = sound_tooth()) t->mark = "CO";
  }

  void write(t_sika& record) const {
    for (const auto& t : teeth_) record.field[t.field] = cp932(t.mark);
  }

 private:
  struct tooth {
    int field, number;
    std::string mark;  // UTF-8
  };

  // A sound tooth, back teeth far more often than front ones.
  tooth* sound_tooth() {
    std::vector<double> weights;
    for (const auto& t : teeth_) {
      const double by_number[] = {0, 0.3, 0.3, 0.2, 1.5, 1.5, 5, 5, 1};
      weights.push_back(t.mark == "／" ? by_number[t.number] : 0);
    }
    if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 0; })) return nullptr;
    return &teeth_[roll.weighted(weights)];
  }

  std::vector<tooth> teeth_;
};

t_sika dental_checkup(const constitution& c, tooth_chart& teeth, bool first) {
  teeth.advance(c, first);
  t_sika r{t_sika::defaults()};
  teeth.write(r);
  const char* scores[] = {"0", "1", "2"};
  set(r, "dentition_occlusion", scores[c.dentition]);
  const double jaw[] = {0.98, 0.02, 0};
  const double plaque[] = {0.75, 0.22, 0.03};
  const double gingiva[] = {0.78, 0.19, 0.03};
  set(r, "jaw_joint", pick(scores, jaw));
  set(r, "plaque", pick(scores, plaque));
  set(r, "gingiva", pick(scores, gingiva));
  if (c.braces) set(r, "other_findings", "矯正装置装着");
  else if (roll.chance(0.03)) set(r, "other_findings", "歯石沈着");
  write_counts(r, counts_from_chart(r));
  return r;
}

// --- files --------------------------------------------------------------------

// Writes a cohort's data file as the new-file button and a save would leave
// it: one line per roster line, then a new file's empty rows up to 550.
template <class Record>
void write_data_file(const std::string& folder, const cohort_plan& plan, const std::vector<std::string>& roster,
                     const std::vector<std::array<std::optional<Record>, school_years>>& records) {
  auto table = std::make_unique<t_nendo_tab<Record>>();
  clear_cohort_table(*table);
  std::vector<std::string> lines(max_students);
  for (int row = 1; row <= max_students; ++row) {
    if (row <= static_cast<int>(roster.size())) {
      table->set_roster(row, split_roster_line(roster[row - 1]));
      for (int year = 1; year <= school_years; ++year)
        if (const auto& record = records[row - 1][year - 1]) table->set_record(row, year, *record);
    }
    lines[row - 1] = format_data_line(*table, row);
  }
  write_lines(folder + "/" + Record::kind.data_file_prefix + plan.nendo + ".CSV", lines);
}

// The record beside for some of the students, as a nurse types it after the
// doctors' rounds: eyewear where eyesight was corrected, the second urine
// test after a positive first, the dentist's marks, and a few findings.
void add_beside(beside_file& file, const std::string& id, int year, const t_sokutei& m, const t_sika& d, std::size_t i) {
  const auto value = [](const auto& record, const char* name) {
    return record.field[field_index<std::decay_t<decltype(record)>>(name)];
  };
  general_beside g;
  const auto put = [](auto& beside, const char* name, const std::string& utf8) {
    beside.field[beside_index<std::decay_t<decltype(beside)>>(name)] = cp932(utf8);
  };
  if (!value(m, "corrected_vision_right").empty()) put(g, "eyewear", i % 3 == 0 ? "コンタクト" : "眼鏡");
  if (value(m, "urine_protein") == cp932("＋") || value(m, "urine_sugar") == cp932("＋")) {
    put(g, "urine_retest_date", value(m, "check_date").substr(0, 8) + "28");
    put(g, "urine_retest_protein", i % 2 ? "＋" : "－");
    put(g, "urine_retest_sugar", "－");
    put(g, "urine_retest_occult_blood", "－");
  }
  if (i % 29 == 3) {
    put(g, "doctor_findings", "心雑音（機能性）");
    put(g, "doctor_date", value(m, "check_date"));
    put(g, "aftercare", "経過観察");
  }
  if (i % 37 == 7) put(g, "remarks", "ぜん息　運動の前に吸入");
  if (!is_empty(g)) file.set(id, year, g);

  dental_beside t;
  int co = 0;
  for (int tooth = t_sika::first_tooth; tooth <= t_sika::last_tooth; ++tooth) co += d.field[tooth] == "CO";
  if (co > 0 && i % 2 == 0) put(t, "co_consult", "CO要相談");
  if (value(d, "gingiva") == "1") put(t, "go", "GO");
  if (value(d, "gingiva") == "2") put(t, "g", "G");
  if (value(d, "dentition_occlusion") == "1" && i % 4 == 0) put(t, "orthodontic", "矯正治療中");
  if (!is_empty(t)) {
    put(t, "dentist_date", value(d, "check_date"));
    file.set(id, year, t);
  }
}

void make_cohort_files(const std::string& folder, const cohort_plan& plan, std::vector<student>& students) {
  std::vector<std::string> roster;
  for (const auto& s : students) roster.push_back(roster_line(s));
  write_lines(folder + "/class/入学" + plan.nendo + ".CSV", roster);

  // This year's class lists: by reading, this year's transfers last.
  for (int room = 1; room <= homerooms; ++room) {
    const std::string name = class_name(plan.school_year, room);
    std::vector<const student*> members;
    for (const auto& s : students)
      if (s.classes[plan.school_year - 1] == name) members.push_back(&s);
    std::stable_sort(members.begin(), members.end(), [&](const student* a, const student* b) {
      const bool a_new = a->first_year == plan.school_year && a->status == "転入";
      const bool b_new = b->first_year == plan.school_year && b->status == "転入";
      return a_new != b_new ? b_new : a->kana < b->kana;
    });
    std::vector<std::string> list;
    for (const student* s : members) {
      list.push_back(class_list_line(*s));
      // The student picker cuts a line at 80 bytes.
      if (list.back().size() > class_list_cut_length) fail("class-list line too long for " + s->id);
    }
    write_lines(folder + "/class/" + name + ".CSV", list);
  }

  beside_file beside;
  std::vector<std::array<std::optional<t_sokutei>, school_years>> measurements(students.size());
  std::vector<std::array<std::optional<t_sika>, school_years>> checkups(students.size());
  for (std::size_t i = 0; i < students.size(); ++i) {
    student& s = students[i];
    int last_height = 0;
    tooth_chart teeth;
    bool first_checkup = true;
    for (int year = 1; year <= plan.school_year; ++year) {
      if (!measured(s, year)) continue;
      const int academic_year = plan.admitted + year - 1;
      t_sokutei m = measurement(s, year, last_height);
      set(m, "check_date", measurement_date(academic_year, year));
      measurements[i][year - 1] = m;
      t_sika d = dental_checkup(s.body, teeth, first_checkup);
      set(d, "check_date", dental_date(academic_year, s.classes[year - 1]));
      checkups[i][year - 1] = d;
      add_beside(beside, cp932(s.id), year, m, d, i);
      first_checkup = false;
    }
  }
  write_data_file(folder, plan, roster, measurements);
  write_data_file(folder, plan, roster, checkups);
  write_lines(folder + "/追記" + plan.nendo + ".CSV", beside.lines());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sample-school FOLDER\n";
    return 2;
  }
  try {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(argv[1]) / "class");
    fs::current_path(argv[1]);
    const std::string folder = current_folder();
    // Everything made here is made anew; older cohorts' files go too.
    for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".CSV" && (name.starts_with("身体") || name.starts_with("歯科") || name.starts_with("追記"))) fs::remove(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(folder + "/class")))
      if (entry.path().extension() == ".CSV") fs::remove(entry.path());

    std::set<std::string> names;
    std::vector<std::string> class_txt;
    for (int school_year = 1; school_year <= school_years; ++school_year) {
      for (int room = 1; room <= homerooms; ++room) class_txt.push_back(cp932(class_name(school_year, room)));
    }
    write_lines(folder + "/Class.TXT", class_txt);
    cohort::school_details school;
    school.school_name = "ノルヴァン市立みなと高等学校";
    school.principal = "山本　和夫";
    school.school_doctor = "佐々木　誠";
    school.school_dentist = "中村　陽子";
    school.sign_off = "保健室　養護教諭　小林　恵";
    write_school_details(folder, school);
    for (int school_year = school_years; school_year >= 1; --school_year) {
      const cohort_plan plan = plan_of(school_year);
      std::vector<student> students = make_cohort(plan, names);
      make_cohort_files(folder, plan, students);
    }
  } catch (const std::exception& error) {
    fail(error.what());
  }
  return 0;
}
