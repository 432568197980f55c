#include "health/results.h"

#include <algorithm>
#include <cstdio>

#include "health/body.h"

namespace health {

namespace {

using cohort::t_sika;
using cohort::t_sokutei;

result_line not_examined_line(std::string label) { return {std::move(label), result_state::not_examined, {}}; }
result_line not_recorded_line(std::string label) { return {std::move(label), result_state::not_recorded, {}}; }

std::string decimal(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// 身長 and 体重 as measured; 肥満度 in words with its figure.
void body_lines(const general_year& year, std::vector<result_line>& lines) {
  const auto measure = [&](const char* label, std::optional<double> value, const char* unit) {
    if (!year.examines(checkup_item::body)) return lines.push_back(not_examined_line(label));
    if (!value) return lines.push_back(not_recorded_line(label));
    lines.push_back({label, result_state::normal, decimal(*value, "%.1f") + " " + unit});
  };
  measure("身長", year.height, "cm");
  measure("体重", year.weight, "kg");
  if (year.examines(checkup_item::sitting_height)) measure("座高", year.sitting_height, "cm");
  if (!year.obesity) return;
  const bool usual = *year.obesity == obesity_category::normal;
  lines.push_back({"肥満度", usual ? result_state::normal : result_state::finding,
                   std::string(obesity_category_label(*year.obesity)) + "（" +
                       decimal(*year.obesity_degree, "%+.1f") + "％）"});
}

// The band that tells: the corrected one where the student wears glasses.
bool eyesight_found(std::optional<vision_band> naked, std::optional<vision_band> corrected) {
  const auto telling = corrected ? corrected : naked;
  return telling && *telling != vision_band::a;
}

void eyesight_and_hearing_lines(const general_year& year, std::vector<result_line>& lines) {
  for (int eye = 0; eye < 2; ++eye) {
    const std::string label = eye_label(eye) + "　" + eyesight_caption;
    if (!year.examines(checkup_item::vision)) lines.push_back(not_examined_line(label));
    else if (!year.naked[eye] && !year.corrected[eye]) lines.push_back(not_recorded_line(label));
    else
      lines.push_back({label, eyesight_found(year.naked[eye], year.corrected[eye]) ? result_state::finding : result_state::normal,
                       eyesight_text(year.naked[eye], year.corrected[eye])});
  }
  static constexpr int ears[] = {cohort::field_no<t_sokutei>("hearing_right"), cohort::field_no<t_sokutei>("hearing_left")};
  for (int ear = 0; ear < 2; ++ear) {
    const char* label = printed_label<t_sokutei>(ears[ear]);
    if (!year.examines(checkup_item::hearing)) lines.push_back(not_examined_line(label));
    else if (!year.hearing[ear]) lines.push_back(not_recorded_line(label));
    else
      lines.push_back({label, *year.hearing[ear] > 0 ? result_state::finding : result_state::normal,
                       t_sokutei::fields()[ears[ear]].items[*year.hearing[ear]]});
  }
}

// Items shown as measures, or on the dental page, are not items here.
bool is_measure(checkup_item item) {
  return item == checkup_item::body || item == checkup_item::sitting_height || item == checkup_item::vision ||
         item == checkup_item::hearing || item == checkup_item::dental;
}

// Items the rules no longer require show only where the plan examines them.
bool optional_item(checkup_item item) { return item == checkup_item::parasite; }

// "尿蛋白（再検査）：－" for each reading of the second urine test.
std::vector<std::string> urine_retest_words(const general_year& year) {
  static constexpr int fields[] = {cohort::field_no<t_sokutei>("urine_protein"), cohort::field_no<t_sokutei>("urine_sugar"),
                                   cohort::field_no<t_sokutei>("urine_occult_blood")};
  std::vector<std::string> words;
  for (int i = 0; i < 3; ++i)
    if (year.urine_retest[i])
      words.push_back(std::string(printed_label<t_sokutei>(fields[i])) + "（再検査）：" +
                      t_sokutei::fields()[fields[i]].items[*year.urine_retest[i]]);
  return words;
}

// An item examined: 所見 with each finding's label, 正常, or nothing recorded.
result_line item_line(const general_year& year, const plan_item& item) {
  std::vector<std::string> found;
  bool recorded = false;
  for (const field_reading& f : year.findings) {
    if (t_sokutei::fields()[f.field].item != item.item) continue;
    recorded = recorded || !f.value.empty();
    // The label names the finding, unless it is the item's own.
    if (f.is_finding) found.push_back(f.label() == std::string_view(item.label) ? f.value : std::string(f.label()) + "：" + f.value);
  }
  if (item.item == checkup_item::urine && year.urine_retested && !found.empty())
    for (auto& words : urine_retest_words(year)) found.push_back(std::move(words));
  if (!found.empty()) {
    std::string words;
    for (const auto& f : found) words += (words.empty() ? "" : "、") + f;
    return {item.label, result_state::finding, words};
  }
  return {item.label, recorded ? result_state::normal : result_state::not_recorded, {}};
}

// "眼科（受診のおすすめ）", "尿の再検査のお知らせ".
std::string notice_name(department d) {
  if (d == department::urine_retest) return "尿の再検査のお知らせ";
  return std::string(department_name(d)) + "（受診のおすすめ）";
}

results_header header_of(const checkup_year& year) {
  results_header who;
  who.academic_year = year.academic_year;
  who.school_year = year.school_year;
  who.check_date = year.check_date;
  return who;
}

// The teeth of the chart with `mark`: "2本（右上6、左下E）", "なし".
std::string teeth_words(const dental_year& year, std::string_view mark) {
  std::string names;
  int count = 0;
  for (std::size_t i = 0; i < year.teeth.size(); ++i)
    if (year.teeth[i] == mark) {
      names += (names.empty() ? "" : "、") + std::string(printed_label<t_sika>(t_sika::first_tooth + static_cast<int>(i)));
      ++count;
    }
  return count ? std::to_string(count) + "本（" + names + "）" : "なし";
}

void chart_lines(const dental_year& year, std::vector<result_line>& lines) {
  namespace mark = cohort::field_tables::tooth_mark;
  // Each line names its teeth with the chart's mark: "処置歯（○）".
  const struct {
    const char* kind;
    const char* mark;
    bool to_treat;
  } marks[] = {{"むし歯（未処置歯 ", mark::untreated, true},
               {"処置歯（", mark::treated, false},
               {"喪失歯（", mark::lost, false},
               {"要注意乳歯（", mark::to_watch, true},
               {"要観察歯（", mark::observed, false}};
  for (const auto& m : marks) {
    std::string words = teeth_words(year, m.mark);
    const bool none = words == "なし";
    if (std::string_view(m.mark) == mark::observed && year.co_consult)
      words += std::string("　歯科医師への相談が必要（") + cohort::beside_values::co_consult[0] + "）";
    lines.push_back({std::string(m.kind) + m.mark + "）", none || !m.to_treat ? result_state::normal : result_state::finding, words});
  }
}

void score_lines(const dental_year& year, std::vector<result_line>& lines) {
  for (int i = 0; i < dental_score_count; ++i) {
    const int field = dental_year::score_fields[i];
    const char* label = printed_label<t_sika>(field);
    if (!year.scores[i]) {
      lines.push_back(not_recorded_line(label));
      continue;
    }
    std::string words = std::to_string(*year.scores[i]) + "（" + dental_score_words(i, *year.scores[i]) + "）";
    if (field == cohort::field_no<t_sika>("gingiva")) {
      if (year.go) words += "　GO（歯周疾患要観察者）";
      if (year.g) words += "　G（歯科医師による診断が必要）";
    }
    if (field == cohort::field_no<t_sika>("dentition_occlusion") && year.orthodontic) words += "　矯正治療中";
    const bool found = *year.scores[i] > 0 || (field == cohort::field_no<t_sika>("gingiva") && (year.go || year.g));
    lines.push_back({label, found ? result_state::finding : result_state::normal, words});
  }
}

bool to_watch(const dental_year& year) {
  return year.co_teeth > 0 || year.go ||
         std::any_of(year.scores.begin(), year.scores.end(), [](const auto& score) { return score == 1; });
}

}  // namespace

const char* result_state_words(result_state state) {
  switch (state) {
    case result_state::normal: return "正常";
    case result_state::finding: return "所見あり";
    case result_state::not_examined: return "未検査";
    case result_state::not_recorded: return "記録なし";
  }
  return "";
}

std::optional<general_results> general_results_of(const general_year& year, const referral_rules& rules) {
  if (!year.enrolled || !year.examined) return std::nullopt;
  general_results results;
  results.who = header_of(year);
  body_lines(year, results.measures);
  eyesight_and_hearing_lines(year, results.measures);
  for (const plan_item& item : plan_items) {
    if (is_measure(item.item) || (optional_item(item.item) && !year.examines(item.item))) continue;
    results.items.push_back(year.examines(item.item) ? item_line(year, item) : not_examined_line(item.label));
  }
  results.doctor_findings = year.beside_text("doctor_findings");
  for (const referral& r : general_referrals(year, rules)) results.notices_following.push_back(notice_name(r.to));
  return results;
}

std::optional<dental_results> dental_results_of(const dental_year& year, const referral_rules& rules) {
  if (!year.enrolled || !year.examines(checkup_item::dental)) return std::nullopt;
  dental_results results;
  results.who = header_of(year);
  results.teeth = year.teeth;
  if (year.counts_read)
    for (std::size_t i = 0; i < results.counts.size(); ++i)
      results.counts[i] = std::to_string(year.counts.*cohort::tooth_count_fields[i].count);
  chart_lines(year, results.findings);
  score_lines(year, results.findings);
  if (!year.other_findings.empty())
    results.findings.push_back({"その他の疾病及び異常", result_state::finding, year.other_findings});
  if (const std::string words = year.beside_text("dentist_findings"); !words.empty())
    results.findings.push_back({"学校歯科医の所見", result_state::finding, words});

  // What to do follows the findings, whether or not the school sends 歯科 notices.
  referral_rules all_sent = rules;
  all_sent.sends[static_cast<int>(department::dental)] = true;
  const auto referrals = dental_referrals(year, all_sent);
  results.notice_follows = !referrals.empty() && rules.sends_to(department::dental);
  if (!referrals.empty())
    results.advice = referrals.front().consultation ? "かかりつけの歯科でご相談ください。"
                                                    : "治療の必要な歯や歯肉があります。お早めに歯科を受診してください。";
  else if (to_watch(year))
    results.advice = "今は治療の必要はありませんが、このままにすると悪くなることがあります。"
                     "毎日の歯みがきと食生活に気をつけ、かかりつけの歯科で定期的にみてもらいましょう。";
  else
    results.advice = "異常はありませんでした。毎日の歯みがきを続けて、この状態を保ちましょう。";
  if (results.notice_follows) results.advice += "別紙の「受診のおすすめ」をお持ちください。";
  return results;
}

results_pages read_results(const std::string& folder, int academic_year, bool general, bool dental,
                           const form_filter& filter) {
  year_students year = read_year_students(folder, academic_year, general, dental, filter);
  results_pages pages;
  pages.messages = std::move(year.messages);
  pages.missing_files = std::move(year.missing_files);
  const auto name = [](const year_student& s, results_header& who) {
    who.class_name = s.class_name, who.student_id = s.student_id, who.name = s.name, who.number = s.number;
  };
  for (const year_student& s : year.students) {
    if (s.general)
      if (auto results = general_results_of(*s.general, year.settings.referrals)) {
        name(s, results->who);
        pages.general.push_back(std::move(*results));
      }
    if (s.dental)
      if (auto results = dental_results_of(*s.dental, year.settings.referrals)) {
        name(s, results->who);
        pages.dental.push_back(std::move(*results));
      }
  }
  return pages;
}

std::vector<dated_page> dated_pages(const results_pages& pages) {
  std::vector<dated_page> dated;
  for (const auto& r : pages.general) dated.push_back({r.who.class_name + "　" + r.who.name + "（健康診断）", r.who.check_date});
  for (const auto& r : pages.dental) dated.push_back({r.who.class_name + "　" + r.who.name + "（歯科健診）", r.who.check_date});
  return dated;
}

}  // namespace health
