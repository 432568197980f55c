// Builds the demo working folder (examples/sample-school): the class names,
// class lists and rosters of four cohorts of fictional students, and the
// measurement and dental files of three of them, made by the program's own
// new-file operation and then filled in for a few students through the same
// recording and saving the screens use. Every name and value is made up.
//
//   make-sample-school FOLDER
//
// FOLDER is created if needed; the files it writes are replaced, and data
// files left from an earlier run are removed first, since they are made anew.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cohort/bmi.h"
#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/lines.h"
#include "cohort/records.h"
#include "cohort/screen.h"

namespace {

using namespace cohort;

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "make-sample-school: " << what << '\n';
  std::exit(1);
}

// --- the students ------------------------------------------------------------

struct homeroom {
  const char* name;
  int size;
};

struct cohort_plan {
  int nendo;          // 21 for 平成21年度
  int school_year;    // the school year the cohort is in now
  std::vector<homeroom> homerooms;
  int earlier_homerooms;  // homerooms per school year before this one
};

const std::vector<cohort_plan> cohorts = {
    {21, 4, {{"4-1", 10}, {"4-2", 10}}, 2},
    {22, 3, {{"3-1", 10}}, 1},
    {23, 2, {{"2-1", 10}, {"2-2", 11}}, 2},
    {24, 1, {{"1-1", 10}}, 1},
};

struct reading {
  const char* written;
  const char* kana;
};

const reading family_names[] = {
    {"佐藤", "さとう"},   {"鈴木", "すずき"},   {"高橋", "たかはし"}, {"田中", "たなか"},   {"伊藤", "いとう"},
    {"渡辺", "わたなべ"}, {"山本", "やまもと"}, {"中村", "なかむら"}, {"小林", "こばやし"}, {"加藤", "かとう"},
    {"吉田", "よしだ"},   {"山田", "やまだ"},   {"佐々木", "ささき"}, {"山口", "やまぐち"}, {"松本", "まつもと"},
    {"井上", "いのうえ"}, {"木村", "きむら"},   {"林", "はやし"},     {"清水", "しみず"},   {"森", "もり"},
    {"池田", "いけだ"},   {"橋本", "はしもと"}, {"阿部", "あべ"},     {"石川", "いしかわ"}, {"前田", "まえだ"},
    {"藤田", "ふじた"},   {"小川", "おがわ"},   {"岡田", "おかだ"},   {"後藤", "ごとう"},   {"長谷川", "はせがわ"},
};
const reading boys_names[] = {
    {"翔太", "しょうた"}, {"大輔", "だいすけ"}, {"健太", "けんた"},   {"拓也", "たくや"}, {"直樹", "なおき"},
    {"亮", "りょう"},     {"誠", "まこと"},     {"和也", "かずや"},   {"陽介", "ようすけ"}, {"達也", "たつや"},
    {"光", "ひかる"},     {"隼人", "はやと"},   {"悠斗", "ゆうと"},   {"蓮", "れん"},     {"大和", "やまと"},
};
const reading girls_names[] = {
    {"美咲", "みさき"}, {"愛", "あい"},     {"彩", "あや"},     {"優花", "ゆうか"}, {"菜々子", "ななこ"},
    {"遥", "はるか"},   {"真由", "まゆ"},   {"沙織", "さおり"}, {"結衣", "ゆい"},   {"葵", "あおい"},
    {"千尋", "ちひろ"}, {"玲奈", "れいな"}, {"明日香", "あすか"}, {"舞", "まい"},   {"瑞穂", "みずほ"},
};

// One student, in UTF-8; classes[y - 1] is the homeroom of school year y.
struct student {
  std::string id, status, name, kana, sex, birth_date;
  std::string classes[school_years];
  std::string homeroom;  // this year's
};

// Born between 2 April sixteen years and 1 April fifteen years before the
// April of admission, as Japanese school years count.
std::string birth_date(int nendo, int k) {
  using namespace std::chrono;
  const int admitted = 1988 + nendo;
  const sys_days first = year_month_day{year{admitted - 16}, April, day{2}};
  const year_month_day born{first + days{(k * 53 + 11) % 365}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", static_cast<int>(born.year()),
                static_cast<unsigned>(born.month()), static_cast<unsigned>(born.day()));
  return text;
}

std::vector<student> make_students(const cohort_plan& plan, int& k) {
  std::vector<student> students;
  int number = 0;
  for (std::size_t h = 0; h < plan.homerooms.size(); ++h) {
    const homeroom& room = plan.homerooms[h];
    for (int p = 0; p < room.size; ++p, ++k) {
      student s;
      s.id = std::to_string(plan.nendo * 100 + ++number);
      const bool boy = p < (room.size + 1) / 2;  // boys first, as class lists go
      const reading& family = family_names[k % std::size(family_names)];
      const reading& given = boy ? boys_names[(k * 4 + k / 30 * 7) % std::size(boys_names)]
                                 : girls_names[(k * 4 + k / 30 * 7) % std::size(girls_names)];
      s.name = std::string(family.written) + "　" + given.written;
      s.kana = std::string(family.kana) + "　" + given.kana;
      s.sex = boy ? "男" : "女";
      s.birth_date = birth_date(plan.nendo, k);
      s.status = "在学";
      if (plan.nendo == 22 && p == 7) s.status = "退学";
      if (plan.nendo == 23 && h == 1 && p == 3) s.status = "転入";
      s.homeroom = room.name;
      for (int y = 1; y < plan.school_year; ++y)
        s.classes[y - 1] = std::to_string(y) + "-" + std::to_string(1 + (p + static_cast<int>(h) + y) % plan.earlier_homerooms);
      s.classes[plan.school_year - 1] = room.name;
      students.push_back(s);
    }
  }
  return students;
}

std::string roster_line(const student& s) {
  return cp932(s.id + "," + s.status + "," + s.classes[3] + "," + s.classes[2] + "," + s.classes[1] + "," +
               s.classes[0] + "," + s.name + "," + s.kana + "," + s.sex + "," + s.birth_date);
}

std::string class_list_line(const student& s) {
  return cp932(s.id + "," + s.name + "," + s.kana + "," + s.sex + "," + s.birth_date + "," + s.classes[3] + "," +
               s.classes[2] + "," + s.classes[1] + "," + s.classes[0]);
}

// --- the checkups ------------------------------------------------------------

using values = std::vector<std::pair<const char*, std::string>>;  // field name, UTF-8 text

// One student's record of one school year.
struct checkup {
  std::string id;
  int years_back;    // 0: this school year, 1: the one before
  std::string date;  // check_date
  values fields;
};

// Height and weight as the "計算" button leaves them, with the BMI it computes.
values body(const char* height, const char* weight, const char* sitting_height) {
  const normalized_value h = normalize_value(height);
  const normalized_value w = normalize_value(weight);
  return {{"height", h.text}, {"weight", w.text}, {"sitting_height", sitting_height},
          {"bmi", bmi_text(h.tenths, w.tenths).value_or("")}};
}

values operator+(values a, const values& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

values eyes(const char* right, const char* left, const char* corrected_right = "", const char* corrected_left = "") {
  return {{"vision_right", right}, {"vision_left", left}, {"corrected_vision_right", corrected_right},
          {"corrected_vision_left", corrected_left}, {"hearing_right", "異常なし"}, {"hearing_left", "異常なし"},
          {"other_disease", "なし"}};
}

const std::vector<checkup> measurements = {
    {"2101", 0, "2026/04/15", body("171.3", "62.4", "91.2") + eyes("A", "A")},
    {"2101", 1, "2025/04/16", body("170.8", "61.0", "90.9") + eyes("A", "B")},
    {"2102", 0, "2026/04/15", body("168.5", "58.7", "89.6") + eyes("B", "C") + values{{"eye_disease", "アレルギー結膜炎"}}},
    {"2103", 0, "2026/04/15",
     body("175.0", "70.2", "93.0") + eyes("D", "D", "A", "A") + values{{"nose_sinus_disease", "アレルギー性鼻炎（花粉症）"}}},
    {"2103", 1, "2025/04/16", body("174.1", "68.5", "92.6") + eyes("D", "D", "A", "A")},
    {"2116", 0, "2026/04/15", body("157.9", "49.8", "85.1") + eyes("A", "A")},
    {"2117", 0, "2026/04/15",
     body("160.4", "53.2", "86.3") + eyes("C", "B") + values{{"asthma", "有り"}, {"urine_protein", "±"}}},
    {"2201", 0, "2026/04/15", body("169.2", "60.1", "90.0") + eyes("A", "A")},
    {"2206", 0, "2026/04/15", body("156.3", "47.5", "84.2") + eyes("B", "A") + values{{"atopic_dermatitis", "有り"}}},
    {"2301", 0, "2026/04/16", body("166.7", "55.9", "88.4") + eyes("A", "A")},
    {"2306", 0, "2026/04/16", body("154.8", "46.1", "83.0") + eyes("A", "A")},
    {"2312", 0, "2026/04/16",
     body("172.2", "65.0", "91.5") + eyes("A", "B") + values{{"spine_chest", "その他わん曲"}, {"urine_sugar", "±"}}},
};

// Marks: "／" sound, "Ｃ" decayed, "○" treated, "△" lost, "CO" to watch.
const std::vector<checkup> dental_checkups = {
    {"2101", 0, "2026/04/15",
     {{"plaque", "1"}, {"gingiva", "1"}, {"perm_lr_6", "○"}, {"perm_ll_7", "Ｃ"}, {"perm_untreated", "1"},
      {"perm_treated", "1"}}},
    {"2103", 0, "2026/04/15",
     {{"perm_ll_8", "／"}, {"perm_ur_6", "○"}, {"perm_present", "29"}, {"perm_treated", "1"}}},
    {"2116", 0, "2026/04/15", {{"dentition_occlusion", "1"}, {"other_findings", "歯石沈着"}}},
    {"2117", 0, "2026/04/15", {{"perm_ul_7", "CO"}, {"perm_lr_7", "Ｃ"}, {"perm_untreated", "1"}}},
    {"2117", 1, "2025/04/17", {{"perm_lr_7", "CO"}}},
    {"2201", 0, "2026/04/15", {{"perm_ll_6", "△"}, {"perm_present", "27"}, {"perm_lost", "1"}}},
    {"2206", 0, "2026/04/15", {{"plaque", "1"}, {"gingiva", "1"}}},
    {"2301", 0, "2026/04/16", {{"perm_ur_6", "Ｃ"}, {"perm_ul_6", "Ｃ"}, {"perm_untreated", "2"}}},
    {"2306", 0, "2026/04/16", {}},
};

template <class Record>
int field_number(const char* name) {
  const auto fields = Record::fields();
  for (int f = 0; f < Record::field_count; ++f)
    if (std::string_view(fields[f].name) == name) return f;
  fail(std::string("no field ") + name);
}

void expect(const messages& shown, const messages& wanted, const std::string& step) {
  if (shown == wanted) return;
  std::string told;
  for (const auto& message : shown) told += " [" + message + "]";
  fail(step + " said:" + told);
}

// Makes the cohort's data file as the new-file button does, then records the
// checkups as the screen would and saves.
template <class Record>
void make_data_file(const cohort_plan& plan, const std::vector<student>& students, const std::vector<checkup>& checkups) {
  const std::string caption = cp932("平成" + std::to_string(plan.nendo) + "年度");
  const std::string step = Record::kind.data_file_prefix + std::to_string(plan.nendo) + ".CSV";
  auto state = make_screen_state<Record>();
  screen_lists lists;
  expect(select_cohort(*state, lists, caption, "2026/04/15"), {Record::kind.missing_data_message}, step);
  expect(create_data_file(*state, lists), {Record::kind.new_file_done}, step);
  expect(select_cohort(*state, lists, caption, "2026/04/15"), {}, step);

  for (const checkup& c : checkups) {
    const student* s = nullptr;
    for (const auto& candidate : students)
      if (candidate.id == c.id) s = &candidate;
    if (!s) continue;  // another cohort's student
    const auto chosen = select_class(*state, cp932(s->homeroom));
    expect(chosen.shown, {}, step + " " + s->homeroom);
    const auto view = show_student(*state, class_list_line(*s));
    if (!view.found) fail(step + ": student " + c.id + " not found");
    Record record = view.record;
    if (c.years_back) {
      const auto past = choose_past_year(*state, c.years_back, false);
      if (!past.record) fail(step + ": no earlier year for " + c.id);
      record = *past.record;
    }
    student_entry<Record> entry;
    const class_list_entry& p = view.personal;
    entry.roster = {p.student_id, view.status, p.class_y4, p.class_y3, p.class_y2, p.class_y1, p.name, p.sex, p.birth_date};
    for (int f = 0; f < Record::field_count; ++f) entry.record[f] = record.field[f];
    entry.record[field_number<Record>("check_date")] = cp932(c.date);
    for (const auto& [name, text] : c.fields) entry.record[field_number<Record>(name)] = cp932(text);
    expect(record_student(*state, lists, entry).shown, {}, step + " " + c.id);
  }
  expect(save_data_file(*state, lists, caption), {Record::kind.save_done}, step);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sample-school FOLDER\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(std::filesystem::path(argv[1]) / "class");
    std::filesystem::current_path(argv[1]);
    const std::string folder = current_folder();
    for (const auto& plan : cohorts)
      for (const char* prefix : {t_sokutei::kind.data_file_prefix, t_sika::kind.data_file_prefix})
        std::filesystem::remove(folder + "/" + prefix + std::to_string(plan.nendo) + ".CSV");

    std::vector<std::string> class_names;
    std::vector<std::vector<student>> cohort_students;
    std::set<std::string> names;
    int k = 0;
    for (const auto& plan : cohorts) {
      cohort_students.push_back(make_students(plan, k));
      std::vector<std::string> roster;
      for (const auto& s : cohort_students.back()) {
        if (!names.insert(s.name).second) fail("two students named " + s.name);
        roster.push_back(roster_line(s));
      }
      write_lines(folder + "/class/入学" + std::to_string(plan.nendo) + ".CSV", roster);
      for (const auto& room : plan.homerooms) {
        std::vector<std::string> list;
        for (const auto& s : cohort_students.back()) {
          if (s.homeroom != room.name) continue;
          list.push_back(class_list_line(s));
          // The student picker cuts a line at 80 bytes.
          if (list.back().size() > class_list_cut_length) fail("class-list line too long for " + s.id);
        }
        write_lines(folder + "/class/" + room.name + ".CSV", list);
        class_names.push_back(room.name);
      }
    }
    std::sort(class_names.begin(), class_names.end());
    std::vector<std::string> class_txt;
    for (const auto& name : class_names) class_txt.push_back(cp932(name));
    write_lines(folder + "/Class.TXT", class_txt);

    // The youngest cohort has no data files yet: the user creates them.
    for (std::size_t c = 0; c < cohorts.size(); ++c) {
      if (cohorts[c].nendo == 24) continue;
      make_data_file<t_sokutei>(cohorts[c], cohort_students[c], measurements);
      make_data_file<t_sika>(cohorts[c], cohort_students[c], dental_checkups);
    }
  } catch (const std::exception& error) {
    fail(error.what());
  }
  return 0;
}
