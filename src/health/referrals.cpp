#include "health/referrals.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "cohort/codec.h"
#include "health/record_fields.h"

namespace health {

namespace {

using cohort::cp932;
using cohort::t_sika;
using cohort::t_sokutei;

// Findings as the data hold them: CP932 bytes compared with the program's texts.
bool is(const std::string& bytes, std::string_view utf8) { return bytes == cp932(utf8); }

// A picker finding that is neither its normal value nor left empty.
bool found(const std::string& bytes, std::string_view normal) { return !bytes.empty() && !is(bytes, normal); }

std::string words(std::string_view label, const std::string& bytes) {
  return std::string(label) + "：" + cohort::from_cp932_lossy(bytes);
}

bool band_c_or_d(const std::string& bytes) { return bytes == "C" || bytes == "D"; }

void eyesight(const t_sokutei& r, const char* side, const char* naked_field, const char* corrected_field,
              std::vector<std::string>& findings) {
  const std::string& naked = field_of(r, naked_field);
  const std::string& corrected = field_of(r, corrected_field);
  // Only without a naked value does the corrected one decide.
  if (!naked.empty()) {
    if (band_c_or_d(naked)) findings.push_back(std::string("視力（") + side + "）：裸眼 " + naked);
  } else if (band_c_or_d(corrected)) {
    findings.push_back(std::string("視力（") + side + "）：矯正 " + corrected);
  }
}

std::optional<int> count_of(const std::string& bytes) {
  int value = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
  if (error != std::errc() || end != bytes.data() + bytes.size()) return std::nullopt;
  return value;
}

// "右上6", "左下E": the tooth as the chart names it.
std::string tooth_name(int field) {
  const std::string_view label = t_sika::fields()[field].label;  // "永久歯　右上 6"
  const auto side = label.find("　");
  return std::string(label.substr(side + std::string_view("　").size()));
}

void add(std::vector<referral>& referrals, department to, std::vector<std::string>&& findings) {
  if (!findings.empty()) referrals.push_back({to, std::move(findings)});
}

}  // namespace

const char* department_name(department d) {
  switch (d) {
    case department::eye: return "眼科";
    case department::ear_nose_throat: return "耳鼻咽喉科";
    case department::internal: return "内科";
    case department::orthopedic: return "整形外科";
    case department::skin: return "皮膚科";
    case department::dental: return "歯科";
  }
  return "";
}

std::vector<referral> measurement_referrals(const t_sokutei& r) {
  std::vector<referral> referrals;
  if (field_of(r, "check_date").empty()) return referrals;
  const auto value = [&](const char* name) -> const std::string& { return field_of(r, name); };

  std::vector<std::string> eye;
  eyesight(r, "右", "vision_right", "corrected_vision_right", eye);
  eyesight(r, "左", "vision_left", "corrected_vision_left", eye);
  if (found(value("eye_disease"), "正常")) eye.push_back(words("眼の疾病及び異常", value("eye_disease")));
  add(referrals, department::eye, std::move(eye));

  std::vector<std::string> ent;
  for (const auto& [name, side] : {std::pair{"hearing_right", "聴力（右）"}, std::pair{"hearing_left", "聴力（左）"}})
    if (is(value(name), "異常あり") || is(value(name), "難聴")) ent.push_back(words(side, value(name)));
  for (const auto& [name, label] : {std::pair{"ear_disease", "耳疾患"}, std::pair{"nose_sinus_disease", "鼻・副鼻腔疾患"},
                                    std::pair{"mouth_throat_disease", "口腔咽喉頭疾患"}})
    if (found(value(name), "正常")) ent.push_back(words(label, value(name)));
  add(referrals, department::ear_nose_throat, std::move(ent));

  std::vector<std::string> internal;
  if (found(value("heart_disease"), "正常")) internal.push_back(words("心臓の疾病及び異常", value("heart_disease")));
  if (is(value("ecg"), "要精検")) internal.push_back(words("心電図", value("ecg")));
  if (is(value("anemia_test"), "要診断")) internal.push_back(words("貧血検査", value("anemia_test")));
  for (const auto& [name, label] : {std::pair{"urine_protein", "尿（蛋白）"}, std::pair{"urine_sugar", "尿（糖）"},
                                    std::pair{"urine_occult_blood", "尿（潜血）"}})
    if (is(value(name), "＋")) internal.push_back(words(label, value(name)));
  if (is(value("tuberculosis"), "異常")) internal.push_back(words("結核", value("tuberculosis")));
  if (found(value("kidney_disease"), "なし")) internal.push_back(words("腎臓疾患", value("kidney_disease")));
  add(referrals, department::internal, std::move(internal));

  if (found(value("spine_chest"), "正常"))
    add(referrals, department::orthopedic, {words("脊柱・胸郭", value("spine_chest"))});
  if (found(value("other_skin_disease"), "正常"))
    add(referrals, department::skin, {words("その他の皮膚疾患", value("other_skin_disease"))});
  return referrals;
}

std::vector<referral> dental_referrals(const t_sika& r) {
  std::vector<referral> referrals;
  if (field_of(r, "check_date").empty()) return referrals;
  std::vector<std::string> findings;

  std::string decayed;
  for (int f = t_sika::first_tooth; f <= t_sika::last_tooth; ++f)
    if (is(r.field[f], "Ｃ")) decayed += (decayed.empty() ? "" : "、") + tooth_name(f);
  if (!decayed.empty()) findings.push_back("むし歯（Ｃ）：" + decayed);

  for (const auto& [name, label] : {std::pair{"perm_untreated", "永久歯の未処置歯"},
                                    std::pair{"deci_untreated", "乳歯の未処置歯"}}) {
    const auto count = count_of(field_of(r, name));
    if (count && *count > 0) findings.push_back(std::string(label) + "：" + std::to_string(*count) + "本");
  }
  for (const auto& [name, label] : {std::pair{"dentition_occlusion", "歯列・咬合"}, std::pair{"jaw_joint", "顎関節"},
                                    std::pair{"plaque", "歯垢の状態"}, std::pair{"gingiva", "歯肉の状態"}})
    if (field_of(r, name) == "2") findings.push_back(std::string(label) + "：2（専門医による診断が必要）");
  add(referrals, department::dental, std::move(findings));
  return referrals;
}

}  // namespace health
