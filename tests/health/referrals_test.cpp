#include "health/referrals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cohort/codec.h"
#include "health/record_fields.h"

namespace health {
namespace {

using cohort::cp932;
using cohort::t_sika;
using cohort::t_sokutei;

// A record examined this year with its defaults, then the given fields set (UTF-8).
template <class Record>
Record examined(const std::vector<std::pair<const char*, const char*>>& values) {
  Record record{Record::defaults()};
  record.field[field_index<Record>("check_date")] = "2026/05/12";
  for (const auto& [name, value] : values) record.field[field_index<Record>(name)] = cp932(value);
  return record;
}

struct referral_case {
  const char* what;
  std::vector<std::pair<const char*, const char*>> values;
  std::vector<referral> expected;
};

TEST(Referrals, MeasurementTriggersAndNonTriggers) {
  using d = department;
  const std::vector<referral_case> cases = {
      {"defaults of an examined record", {}, {}},
      {"defaults with empty findings", {{"spine_chest", ""}, {"eye_disease", ""}, {"kidney_disease", ""},
                                        {"heart_disease", ""}, {"other_skin_disease", ""}}, {}},
      {"eyesight A and B", {{"vision_right", "A"}, {"vision_left", "B"}}, {}},
      {"naked C right", {{"vision_right", "C"}, {"vision_left", "A"}}, {{d::eye, {"視力（右）：裸眼 C"}}}},
      {"naked D left", {{"vision_left", "D"}}, {{d::eye, {"視力（左）：裸眼 D"}}}},
      {"naked B with corrected D: the naked value decides",
       {{"vision_right", "B"}, {"corrected_vision_right", "D"}}, {}},
      {"no naked value, corrected C",
       {{"corrected_vision_left", "C"}}, {{d::eye, {"視力（左）：矯正 C"}}}},
      {"no naked value, corrected A", {{"corrected_vision_right", "A"}}, {}},
      {"lower-case and full-width bands are not bands", {{"vision_right", "c"}, {"vision_left", "Ｄ"}}, {}},
      {"eye disease", {{"eye_disease", "斜視"}}, {{d::eye, {"眼の疾病及び異常：斜視"}}}},
      {"hearing", {{"hearing_right", "異常あり"}, {"hearing_left", "難聴"}},
       {{d::ear_nose_throat, {"聴力（右）：異常あり", "聴力（左）：難聴"}}}},
      {"hearing normal", {{"hearing_right", "異常なし"}, {"hearing_left", "異常なし"}}, {}},
      {"ear, nose and throat findings",
       {{"ear_disease", "耳垢栓塞"}, {"nose_sinus_disease", "アレルギー性鼻炎（花粉症）"},
        {"mouth_throat_disease", "へんとう肥大"}},
       {{d::ear_nose_throat,
         {"耳疾患：耳垢栓塞", "鼻・副鼻腔疾患：アレルギー性鼻炎（花粉症）", "口腔咽喉頭疾患：へんとう肥大"}}}},
      {"heart", {{"heart_disease", "心臓肥大"}}, {{d::internal, {"心臓の疾病及び異常：心臓肥大"}}}},
      {"ECG 要精検", {{"ecg", "要精検"}}, {{d::internal, {"心電図：要精検"}}}},
      {"ECG 放置可", {{"ecg", "放置可"}}, {}},
      {"anemia 要診断", {{"anemia_test", "要診断"}}, {{d::internal, {"貧血検査：要診断"}}}},
      {"anemia 要注意", {{"anemia_test", "要注意"}}, {}},
      {"urine ＋", {{"urine_protein", "＋"}, {"urine_sugar", "＋"}, {"urine_occult_blood", "＋"}},
       {{d::internal, {"尿（蛋白）：＋", "尿（糖）：＋", "尿（潜血）：＋"}}}},
      {"urine ± and ASCII +", {{"urine_protein", "±"}, {"urine_sugar", "+"}, {"urine_occult_blood", "±"}}, {}},
      {"tuberculosis", {{"tuberculosis", "異常"}}, {{d::internal, {"結核：異常"}}}},
      {"kidney", {{"kidney_disease", "ネフローゼ"}}, {{d::internal, {"腎臓疾患：ネフローゼ"}}}},
      {"spine", {{"spine_chest", "その他わん曲"}}, {{d::orthopedic, {"脊柱・胸郭：その他わん曲"}}}},
      {"other skin disease", {{"other_skin_disease", "伝染性皮膚疾患"}},
       {{d::skin, {"その他の皮膚疾患：伝染性皮膚疾患"}}}},
      {"atopic dermatitis, asthma, speech and parasites refer nowhere",
       {{"atopic_dermatitis", "有り"}, {"asthma", "有り"}, {"speech_disorder", "発音の異常"},
        {"parasite_test", "異常"}, {"other_disease", "じん麻疹"}, {"nutrition", "太りすぎ"}},
       {}},
      {"several departments in department order",
       {{"other_skin_disease", "毛髪疾患"}, {"vision_right", "D"}, {"ecg", "要精検"}},
       {{d::eye, {"視力（右）：裸眼 D"}}, {d::internal, {"心電図：要精検"}}, {d::skin, {"その他の皮膚疾患：毛髪疾患"}}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(measurement_referrals(examined<t_sokutei>(c.values)), c.expected) << c.what;
}

TEST(Referrals, DentalTriggersAndNonTriggers) {
  const auto dental = [](std::vector<std::string> findings) {
    return std::vector<referral>{{department::dental, std::move(findings)}};
  };
  const std::vector<referral_case> cases = {
      {"defaults of an examined record", {}, {}},
      {"treated, lost, CO and deciduous × marks", {{"perm_ur_6", "○"}, {"perm_ll_7", "△"}, {"perm_lr_6", "CO"},
                                                  {"deci_ul_e", "×"}}, {}},
      {"ASCII C is not the caries mark", {{"perm_ur_6", "C"}}, {}},
      {"caries marks name their teeth", {{"perm_ur_6", "Ｃ"}, {"deci_ll_e", "Ｃ"}},
       dental({"むし歯（Ｃ）：右上 6、左下 E"})},
      {"untreated counts", {{"perm_untreated", "2"}, {"deci_untreated", "1"}},
       dental({"永久歯の未処置歯：2本", "乳歯の未処置歯：1本"})},
      {"untreated counts 0 or not a number", {{"perm_untreated", "0"}, {"deci_untreated", "x"}}, {}},
      {"scores 1 everywhere", {{"dentition_occlusion", "1"}, {"jaw_joint", "1"}, {"plaque", "1"}, {"gingiva", "1"}},
       {}},
      {"scores 2 everywhere",
       {{"dentition_occlusion", "2"}, {"jaw_joint", "2"}, {"plaque", "2"}, {"gingiva", "2"}},
       dental({"歯列・咬合：2（専門医による診断が必要）", "顎関節：2（専門医による診断が必要）",
               "歯垢の状態：2（専門医による診断が必要）", "歯肉の状態：2（専門医による診断が必要）"})},
  };
  for (const auto& c : cases) EXPECT_EQ(dental_referrals(examined<t_sika>(c.values)), c.expected) << c.what;
}

TEST(Referrals, UnexaminedYearGivesNone) {
  t_sokutei measurement = examined<t_sokutei>({{"vision_right", "D"}, {"ecg", "要精検"}, {"spine_chest", "円背"}});
  t_sika dental = examined<t_sika>({{"perm_ur_6", "Ｃ"}, {"gingiva", "2"}});
  ASSERT_FALSE(measurement_referrals(measurement).empty());
  ASSERT_FALSE(dental_referrals(dental).empty());
  measurement.field[field_index<t_sokutei>("check_date")].clear();
  dental.field[field_index<t_sika>("check_date")].clear();
  EXPECT_TRUE(measurement_referrals(measurement).empty());
  EXPECT_TRUE(dental_referrals(dental).empty());
}

}  // namespace
}  // namespace health
