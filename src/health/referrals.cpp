#include "health/referrals.h"

#include <string_view>

namespace health {

namespace {

using cohort::field_no;
using cohort::t_sika;
using cohort::t_sokutei;

// A finding field, the department it sends to, and the one value that sends
// (nullptr: any finding). Urine fields are read by the urine rule instead.
struct finding_rule {
  int field;
  department to;
  const char* only;
};
constexpr finding_rule finding_rules[] = {
    {field_no<t_sokutei>("eye_disease"), department::eye, nullptr},
    {field_no<t_sokutei>("ear_disease"), department::ear_nose_throat, nullptr},
    {field_no<t_sokutei>("nose_sinus_disease"), department::ear_nose_throat, nullptr},
    {field_no<t_sokutei>("mouth_throat_disease"), department::ear_nose_throat, nullptr},
    {field_no<t_sokutei>("heart_disease"), department::internal, nullptr},
    {field_no<t_sokutei>("ecg"), department::internal, "要精検"},
    {field_no<t_sokutei>("anemia_test"), department::internal, "要診断"},
    {field_no<t_sokutei>("tuberculosis"), department::internal, nullptr},
    {field_no<t_sokutei>("kidney_disease"), department::internal, nullptr},
    {field_no<t_sokutei>("spine_chest"), department::orthopedic, nullptr},
    {field_no<t_sokutei>("other_skin_disease"), department::skin, nullptr},
};
constexpr const auto& urine_fields = general_year::urine_fields;

std::string words(std::string_view label, std::string_view value) {
  return std::string(label) + "：" + std::string(value);
}

// "視力（右）：裸眼 B、矯正 A": both values, whichever are recorded.
std::string eyesight_words(int eye, std::optional<vision_band> naked, std::optional<vision_band> corrected) {
  std::string text = eye_label(eye) + "：";
  if (naked) text += std::string("裸眼 ") + vision_band_label(*naked);
  if (naked && corrected) text += "、";
  if (corrected) text += std::string("矯正 ") + vision_band_label(*corrected);
  return text;
}

// Corrected eyesight decides where there is one (the glasses to be checked);
// naked eyesight otherwise.
bool eye_refers(std::optional<vision_band> naked, std::optional<vision_band> corrected, const referral_rules& rules) {
  if (corrected) return *corrected >= rules.corrected_from;
  return naked && *naked >= rules.naked_from;
}


// "右上6", "左下E": the tooth as the chart names it.
std::string tooth_name(int field) { return printed_label<t_sika>(field); }

}  // namespace

const char* dental_score_words(int score, int value) {
  // 歯列・咬合 and 顎関節 ask for a consultation at 2, 歯肉 for a diagnosis.
  static constexpr const char* words[dental_score_count][3] = {
      {"異常なし", "定期的な観察が必要", "歯科医師への相談が必要"},
      {"異常なし", "定期的な観察が必要", "歯科医師への相談が必要"},
      {"ほとんど付着なし", "若干の付着あり", "相当の付着あり"},
      {"異常なし", "定期的な観察が必要", "歯科医師による診断が必要"}};
  return words[score][value];
}

std::vector<referral> general_referrals(const general_year& year, const referral_rules& rules) {
  std::vector<referral> referrals;
  if (!year.enrolled || !year.examined) return referrals;
  std::vector<std::string> by_department[department_count];
  const auto add = [&](department to, std::string text) {
    by_department[static_cast<int>(to)].push_back(std::move(text));
  };

  bool eyesight = false;
  for (int eye = 0; eye < 2; ++eye) eyesight = eyesight || eye_refers(year.naked[eye], year.corrected[eye], rules);
  if (eyesight)
    for (int eye = 0; eye < 2; ++eye)
      if (year.naked[eye] || year.corrected[eye]) add(department::eye, eyesight_words(eye, year.naked[eye], year.corrected[eye]));

  static constexpr int ears[] = {field_no<t_sokutei>("hearing_right"), field_no<t_sokutei>("hearing_left")};
  for (int ear = 0; ear < 2; ++ear)
    if (year.hearing[ear] && *year.hearing[ear] > 0)
      add(department::ear_nose_throat,
          words(printed_label<t_sokutei>(ears[ear]), t_sokutei::fields()[ears[ear]].items[*year.hearing[ear]]));

  for (const field_reading& f : year.findings) {
    if (!f.is_finding) continue;
    for (const finding_rule& rule : finding_rules)
      if (rule.field == f.field && (!rule.only || f.value == rule.only)) add(rule.to, words(f.label(), f.value));
    // Once the second test is recorded, it decides instead of the first; a
    // value typed outside the picker is not read as a reaction.
    for (std::size_t i = 0; i < urine_fields.size(); ++i)
      if (urine_fields[i] == f.field && !year.urine_retested && year.urine[i].value_or(0) >= rules.urine_from)
        add(rules.sends_to(department::urine_retest) ? department::urine_retest : department::internal,
            words(f.label(), f.value));
  }
  static constexpr const char* retest_labels[] = {"尿蛋白（再検査）", "尿糖（再検査）", "尿潜血（再検査）"};
  bool retest_reported = false;
  for (int i = 0; i < 3; ++i)
    if (year.urine_retest[i] && *year.urine_retest[i] >= rules.urine_from) {
      add(department::internal, words(retest_labels[i], t_sokutei::fields()[urine_fields[i]].items[*year.urine_retest[i]]));
      retest_reported = true;
    }
  if (!by_department[static_cast<int>(department::eye)].empty() && year.eyewear != eyewear::none)
    add(department::eye, year.eyewear == eyewear::glasses ? "眼鏡を使用" : "コンタクトレンズを使用");

  // The second test is after the checkup: its notice cannot be dated before it.
  const std::string retest_date = year.beside_text("urine_retest_date");
  for (const department d : all_departments) {
    auto& findings = by_department[static_cast<int>(d)];
    if (findings.empty() || !rules.sends_to(d)) continue;
    referral r{d, std::move(findings)};
    if (d == department::internal && retest_reported && retest_date > year.check_date) r.later_test_date = retest_date;
    referrals.push_back(std::move(r));
  }
  return referrals;
}

std::vector<referral> dental_referrals(const dental_year& year, const referral_rules& rules) {
  std::vector<referral> referrals;
  if (!year.enrolled || !year.examines(checkup_item::dental) || !rules.sends_to(department::dental)) return referrals;
  std::vector<std::string> findings;

  std::string decayed;
  for (const int tooth : year.decayed) decayed += (decayed.empty() ? "" : "、") + tooth_name(tooth);
  if (!decayed.empty())
    findings.push_back(std::string("むし歯（") + cohort::field_tables::tooth_mark::untreated + "）：" + decayed);

  for (const auto& [count, label] : {std::pair{year.counts.perm_untreated, "永久歯の未処置歯"},
                                     std::pair{year.counts.deci_untreated, "乳歯の未処置歯"}})
    if (count > 0) findings.push_back(std::string(label) + "：" + std::to_string(count) + "本");
  bool to_treat = !findings.empty();
  for (int i = 0; i < dental_score_count; ++i)
    if (year.scores[i] == 2) {
      findings.push_back(std::string(printed_label<t_sika>(dental_year::score_fields[i])) + "：2（" + dental_score_words(i, 2) + "）");
      to_treat = to_treat || dental_year::score_fields[i] == field_no<t_sika>("gingiva");
    }
  if (year.g && year.scores[3] != 2) {
    findings.push_back("歯肉：G（歯科医師による診断が必要）");
    to_treat = true;
  }
  if (year.co_consult) findings.push_back("CO（要観察歯）：歯科医師への相談が必要");
  if (!findings.empty()) referrals.push_back({department::dental, std::move(findings), !to_treat});
  return referrals;
}

}  // namespace health
