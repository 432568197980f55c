#include "health/forms.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "cohort/calendar.h"
#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/lines.h"
#include "cohort/student_search.h"
#include "health/body.h"
#include "health/record_fields.h"

namespace health {

namespace {

using cohort::cohort_row;
using cohort::from_cp932_lossy;
using cohort::t_sika;
using cohort::t_sokutei;

using kana_map = std::map<std::string, std::string>;  // CP932 ID -> CP932 reading

int class_column(int school_year) { return cohort::class_y1 - (school_year - 1); }

// The school year a class name belongs to, from its first digit; 0 for none.
int school_year_of_class(std::string_view class_name) {
  if (class_name.empty() || class_name[0] < '1' || class_name[0] > '4') return 0;
  return class_name[0] - '0';
}

bool selected(const cohort::roster_row& roster, const form_filter& filter) {
  if (roster[cohort::student_id].empty()) return false;
  if (!filter.student_id.empty() && roster[cohort::student_id] != cohort::cp932(filter.student_id)) return false;
  if (!filter.class_name.empty()) {
    const int year = school_year_of_class(filter.class_name);
    if (year == 0 || roster[class_column(year)] != cohort::cp932(filter.class_name)) return false;
  }
  return true;
}

// Readings come only from the class lists (the data files do not hold them):
// the lists of every class the cohort's students were in.
template <class Record>
kana_map read_kana(const std::string& folder, const std::vector<const cohort_row<Record>*>& rows) {
  std::set<std::string> classes;
  for (const auto* row : rows)
    for (int year = 1; year <= cohort::school_years; ++year) classes.insert(row->roster[class_column(year)]);
  kana_map kana;
  for (const cohort::class_list& list : cohort::read_class_lists(folder, {classes.begin(), classes.end()}))
    for (const std::string& line : list.lines) {
      cohort::field_cutter cutter(line);
      std::string id = cutter.cut();
      cutter.cut();  // name
      std::string reading = cutter.cut();
      if (!id.empty()) kana.emplace(std::move(id), std::move(reading));
    }
  return kana;
}

card_header header_of(const cohort::roster_row& roster, std::string_view kana) {
  card_header header;
  header.student_id = from_cp932_lossy(roster[cohort::student_id]);
  header.name = from_cp932_lossy(roster[cohort::name]);
  header.kana = from_cp932_lossy(kana);
  header.sex = from_cp932_lossy(roster[cohort::sex]);
  header.birth_date = from_cp932_lossy(roster[cohort::birth_date]);
  for (int year = 1; year <= cohort::school_years; ++year)
    header.classes[year - 1] = from_cp932_lossy(roster[class_column(year)]);
  return header;
}

std::optional<int> age_in(const cohort::roster_row& roster, int academic_year) {
  const auto birth = parse_date(roster[cohort::birth_date]);
  if (!birth) return std::nullopt;
  return age_on_april_first(*birth, academic_year);
}

std::string age_text(const cohort::roster_row& roster, int academic_year) {
  const auto age = age_in(roster, academic_year);
  return age ? std::to_string(*age) + "歳" : std::string();
}

std::string obesity_text(const cohort::roster_row& roster, const t_sokutei& record, int academic_year) {
  const auto age = age_in(roster, academic_year);
  const auto height = parse_measure(field_of(record, "height"));
  const auto weight = parse_measure(field_of(record, "weight"));
  if (!age || !height || !weight) return {};
  const auto degree = obesity_degree(sex_of(roster[cohort::sex]), *age, *height, *weight);
  if (!degree) return {};
  char number[32];
  std::snprintf(number, sizeof number, "%+.1f", *degree);
  const auto category = obesity_category_of(*degree);
  if (category == obesity_category::normal) return number;
  return std::string(number) + "（" + obesity_category_label(category) + "）";
}

// "C（A）": the naked band, the corrected one in brackets when measured.
std::string eyesight_text(const std::string& naked, const std::string& corrected) {
  std::string text = from_cp932_lossy(naked);
  if (!corrected.empty()) text += "（" + from_cp932_lossy(corrected) + "）";
  return text;
}

bool examined(const std::string& check_date) { return !check_date.empty(); }

template <class Record>
std::vector<const cohort_row<Record>*> selected_rows(const cohort::cohort_file<Record>& file, const form_filter& filter) {
  std::vector<const cohort_row<Record>*> rows;
  for (const auto& row : file.rows)
    if (selected(row.roster, filter)) rows.push_back(&row);
  return rows;
}

std::string kana_of(const kana_map& kana, const cohort::roster_row& roster) {
  const auto found = kana.find(roster[cohort::student_id]);
  return found == kana.end() ? std::string() : found->second;
}

}  // namespace

general_card general_card_of(const cohort_row<t_sokutei>& row, int admission_year, std::string_view kana_cp932) {
  general_card card;
  card.header = header_of(row.roster, kana_cp932);
  struct line {
    const char* group;
    const char* label;
    const char* field;  // the record field shown as it is, or nullptr
  };
  // The card's rows top to bottom; rows without a field are computed below.
  static constexpr line lines[] = {
      {"", "年度", nullptr},
      {"", "年齢", nullptr},
      {"", "検査日", "check_date"},
      {"", "身長（cm）", "height"},
      {"", "体重（kg）", "weight"},
      {"", "座高（cm）", "sitting_height"},
      {"", "BMI", "bmi"},
      {"", "肥満度（％）", nullptr},
      {"", "栄養状態", "nutrition"},
      {"", "脊柱・胸郭", "spine_chest"},
      {"視力", "右　裸眼（矯正）", nullptr},
      {"視力", "左　裸眼（矯正）", nullptr},
      {"", "眼の疾病及び異常", "eye_disease"},
      {"聴力", "右", "hearing_right"},
      {"聴力", "左", "hearing_left"},
      {"", "耳疾患", "ear_disease"},
      {"", "鼻・副鼻腔疾患", "nose_sinus_disease"},
      {"", "口腔咽喉頭疾患", "mouth_throat_disease"},
      {"", "アトピー性皮膚炎", "atopic_dermatitis"},
      {"", "その他の皮膚疾患", "other_skin_disease"},
      {"", "結核", "tuberculosis"},
      {"", "心臓の疾病及び異常", "heart_disease"},
      {"", "心電図", "ecg"},
      {"", "貧血検査", "anemia_test"},
      {"尿", "蛋白", "urine_protein"},
      {"尿", "糖", "urine_sugar"},
      {"尿", "潜血", "urine_occult_blood"},
      {"", "寄生虫卵", "parasite_test"},
      {"", "ぜん息", "asthma"},
      {"", "腎臓疾患", "kidney_disease"},
      {"", "言語障害", "speech_disorder"},
      {"", "その他の疾病及び異常", "other_disease"},
  };
  for (const line& l : lines) {
    card_row out{l.group, l.label, {}, false};
    for (int year = 1; year <= cohort::school_years; ++year) {
      const t_sokutei& record = row.year(year);
      const int academic_year = admission_year + year - 1;
      std::string& value = out.values[year - 1];
      const std::string_view label = l.label;
      if (label == "年度") value = cohort::academic_year_caption(academic_year);
      else if (label == "年齢") value = age_text(row.roster, academic_year);
      else if (!examined(field_of(record, "check_date"))) value.clear();  // not examined that year
      else if (l.field) value = from_cp932_lossy(field_of(record, l.field));
      else if (label.starts_with("肥満度")) value = obesity_text(row.roster, record, academic_year);
      else if (label.starts_with("右"))
        value = eyesight_text(field_of(record, "vision_right"), field_of(record, "corrected_vision_right"));
      else value = eyesight_text(field_of(record, "vision_left"), field_of(record, "corrected_vision_left"));
    }
    card.rows.push_back(std::move(out));
  }
  card.rows.push_back({"学校医", "所見・月日", {}, true});
  card.rows.push_back({"", "事後措置", {}, true});
  return card;
}

dental_card dental_card_of(const cohort_row<t_sika>& row, int admission_year, std::string_view kana_cp932) {
  dental_card card;
  card.header = header_of(row.roster, kana_cp932);
  for (int year = 1; year <= cohort::school_years; ++year) {
    const t_sika& record = row.year(year);
    dental_band& band = card.bands[year - 1];
    const int academic_year = admission_year + year - 1;
    band.academic_year = cohort::academic_year_caption(academic_year);
    band.age = age_text(row.roster, academic_year);
    if (!examined(field_of(record, "check_date"))) continue;
    band.check_date = from_cp932_lossy(field_of(record, "check_date"));
    band.jaw_joint = from_cp932_lossy(field_of(record, "jaw_joint"));
    band.dentition_occlusion = from_cp932_lossy(field_of(record, "dentition_occlusion"));
    band.plaque = from_cp932_lossy(field_of(record, "plaque"));
    band.gingiva = from_cp932_lossy(field_of(record, "gingiva"));
    // The record holds the teeth in chart order, row by row.
    for (int f = t_sika::first_tooth; f <= t_sika::last_tooth; ++f)
      band.teeth[f - t_sika::first_tooth] = from_cp932_lossy(record.field[f]);
    const int first_count = field_index<t_sika>("deci_present");
    for (std::size_t i = 0; i < band.counts.size(); ++i)
      band.counts[i] = from_cp932_lossy(record.field[first_count + static_cast<int>(i)]);
    band.other_findings = from_cp932_lossy(field_of(record, "other_findings"));
  }
  return card;
}

namespace {

template <class Record, class Cards, class Make>
Cards read_cards(const std::string& folder, std::string_view caption, const form_filter& filter, Make make) {
  Cards result;
  const auto admission = cohort::admission_year(caption);
  const auto file = cohort::read_cohort<Record>(folder, caption);
  result.messages = file.messages;
  if (!admission) return result;
  const auto rows = selected_rows(file, filter);
  const kana_map kana = read_kana(folder, rows);
  for (const auto* row : rows) result.cards.push_back(make(*row, *admission, kana_of(kana, row->roster)));
  return result;
}

}  // namespace

general_cards read_general_cards(const std::string& folder, std::string_view caption, const form_filter& filter) {
  return read_cards<t_sokutei, general_cards>(folder, caption, filter, general_card_of);
}

dental_cards read_dental_cards(const std::string& folder, std::string_view caption, const form_filter& filter) {
  return read_cards<t_sika, dental_cards>(folder, caption, filter, dental_card_of);
}

notices read_notices(const std::string& folder, int academic_year, const std::set<department>& departments,
                     const form_filter& filter) {
  notices result;
  const bool wants_measurement = std::any_of(departments.begin(), departments.end(),
                                             [](department d) { return d != department::dental; });
  const bool wants_dental = departments.contains(department::dental);
  const int only_year = school_year_of_class(filter.class_name);
  for (int school_year = 1; school_year <= cohort::school_years; ++school_year) {
    if (!filter.class_name.empty() && school_year != only_year) continue;
    const auto caption = cohort::cohort_in_school_year(academic_year, school_year);
    if (!caption) continue;
    cohort::cohort_file<t_sokutei> measurement;
    cohort::cohort_file<t_sika> dental;
    if (wants_measurement) measurement = cohort::read_cohort<t_sokutei>(folder, *caption);
    if (wants_dental) dental = cohort::read_cohort<t_sika>(folder, *caption);
    for (auto* messages : {&measurement.messages, &dental.messages})
      result.messages.insert(result.messages.end(), messages->begin(), messages->end());

    // A student is matched across the two files by ID, in the measurement
    // file's order, then any found in the dental file only.
    struct student {
      const cohort::roster_row* roster = nullptr;
      const t_sokutei* measured = nullptr;
      const t_sika* dental = nullptr;
    };
    std::vector<student> students;
    std::map<std::string, std::size_t> by_id;
    for (const auto* row : selected_rows(measurement, filter)) {
      by_id.emplace(row->roster[cohort::student_id], students.size());
      students.push_back({&row->roster, &row->year(school_year), nullptr});
    }
    for (const auto* row : selected_rows(dental, filter)) {
      const auto [at, fresh] = by_id.emplace(row->roster[cohort::student_id], students.size());
      if (fresh) students.push_back({&row->roster, nullptr, &row->year(school_year)});
      else if (!students[at->second].dental) students[at->second].dental = &row->year(school_year);
    }

    std::vector<notice> year_notices;
    for (const student& s : students) {
      std::vector<referral> referrals;
      if (s.measured) referrals = measurement_referrals(*s.measured);
      if (s.dental)
        for (auto& r : dental_referrals(*s.dental)) referrals.push_back(std::move(r));
      for (auto& r : referrals) {
        if (!departments.contains(r.to)) continue;
        year_notices.push_back({academic_year, school_year, from_cp932_lossy((*s.roster)[class_column(school_year)]),
                                from_cp932_lossy((*s.roster)[cohort::student_id]),
                                from_cp932_lossy((*s.roster)[cohort::name]), std::move(r)});
      }
    }
    // Handed out class by class.
    std::stable_sort(year_notices.begin(), year_notices.end(),
                     [](const notice& a, const notice& b) { return a.class_name < b.class_name; });
    for (auto& n : year_notices) result.pages.push_back(std::move(n));
  }
  return result;
}

std::string era_date(int year, int month, int day) {
  const int ymd = year * 10000 + month * 100 + day;
  std::string era;
  int era_year = year;
  if (ymd >= 20190501) era = "令和", era_year = year - 2018;
  else if (ymd >= 19890108) era = "平成", era_year = year - 1988;
  const std::string number = era.empty() || era_year != 1 ? std::to_string(era_year) : "元";
  return era + number + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

}  // namespace health
