#include "health/referrals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cohort/text/codec.h"
#include "year_fixture.h"

namespace health {
namespace {

using cohort::t_sika;
using cohort::t_sokutei;

using year_testing::beside_of;
using year_testing::examined;
using year_testing::student;
using values = year_testing::values;

const checkup_plan high_school = default_plan(school_kind::high_part_time);

std::vector<referral> general(const t_sokutei& record, const referral_rules& rules = {}, int school_year = 1,
                              const char* status = "在学") {
  return general_referrals(read_general_year(student(status), record, {}, school_year, 2026, high_school), rules);
}

std::vector<referral> dental(const t_sika& record, const char* status = "在学") {
  return dental_referrals(read_dental_year(student(status), record, {}, 1, 2026, high_school), {});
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
      {"naked A both eyes", {{"vision_right", "A"}, {"vision_left", "A"}}, {}},
      {"naked B without glasses: both eyes printed", {{"vision_right", "A"}, {"vision_left", "B"}},
       {{d::eye, {"視力（右）：裸眼 A", "視力（左）：裸眼 B"}}}},
      {"naked D left only", {{"vision_left", "D"}}, {{d::eye, {"視力（左）：裸眼 D"}}}},
      {"glasses give A and B: naked D does not refer",
       {{"vision_right", "D"}, {"corrected_vision_right", "A"}, {"vision_left", "C"}, {"corrected_vision_left", "B"}},
       {}},
      {"glasses give C: to have them checked, both values printed",
       {{"vision_right", "D"}, {"corrected_vision_right", "C"}, {"vision_left", "D"}, {"corrected_vision_left", "A"}},
       {{d::eye, {"視力（右）：裸眼 D、矯正 C", "視力（左）：裸眼 D、矯正 A"}}}},
      {"no naked value, corrected D", {{"corrected_vision_left", "D"}}, {{d::eye, {"視力（左）：矯正 D"}}}},
      {"lower-case and full-width bands are not bands", {{"vision_right", "c"}, {"vision_left", "Ｄ"}}, {}},
      {"eye disease", {{"eye_disease", "斜視"}}, {{d::eye, {"眼の疾病及び異常：斜視"}}}},
      {"hearing", {{"hearing_right", "異常あり"}, {"hearing_left", "難聴"}},
       {{d::ear_nose_throat, {"聴力（右）：異常あり", "聴力（左）：難聴"}}}},
      {"hearing normal", {{"hearing_right", "異常なし"}, {"hearing_left", "異常なし"}}, {}},
      {"ear, nose and throat findings",
       {{"ear_disease", "耳垢栓塞"}, {"nose_sinus_disease", "アレルギー性鼻炎（花粉症）"},
        {"mouth_throat_disease", "へんとう肥大"}},
       {{d::ear_nose_throat,
         {"耳疾患：耳垢栓塞", "口腔咽喉頭疾患：へんとう肥大", "鼻・副鼻腔疾患：アレルギー性鼻炎（花粉症）"}}}},
      {"heart", {{"heart_disease", "心臓肥大"}}, {{d::internal, {"心臓の疾病及び異常：心臓肥大"}}}},
      {"ECG 要精検", {{"ecg", "要精検"}}, {{d::internal, {"心電図：要精検"}}}},
      {"ECG 放置可", {{"ecg", "放置可"}}, {}},
      {"anemia 要診断", {{"anemia_test", "要診断"}}, {{d::internal, {"貧血検査：要診断"}}}},
      {"anemia 要注意", {{"anemia_test", "要注意"}}, {}},
      {"urine ＋ asks for a second sample, not a doctor",
       {{"urine_protein", "＋"}, {"urine_sugar", "＋"}, {"urine_occult_blood", "＋"}},
       {{d::urine_retest, {"尿蛋白：＋", "尿糖：＋", "尿潜血：＋"}}}},
      {"urine ± and ASCII +", {{"urine_protein", "±"}, {"urine_sugar", "+"}, {"urine_occult_blood", "±"}}, {}},
      {"tuberculosis", {{"tuberculosis", "異常"}}, {{d::internal, {"結核：異常"}}}},
      {"kidney", {{"kidney_disease", "ネフローゼ"}}, {{d::internal, {"腎臓疾患：ネフローゼ"}}}},
      {"spine", {{"spine_chest", "その他わん曲"}}, {{d::orthopedic, {"脊柱・胸郭・四肢：その他わん曲"}}}},
      {"scoliosis and limbs", {{"spine_chest", "側わん症の疑い"}}, {{d::orthopedic, {"脊柱・胸郭・四肢：側わん症の疑い"}}}},
      {"other skin disease", {{"other_skin_disease", "伝染性皮膚疾患"}},
       {{d::skin, {"その他の皮膚疾患：伝染性皮膚疾患"}}}},
      {"atopic dermatitis, asthma, speech and parasites refer nowhere",
       {{"atopic_dermatitis", "有り"}, {"asthma", "有り"}, {"speech_disorder", "発音の異常"},
        {"parasite_test", "異常"}, {"other_disease", "じん麻疹"}, {"nutrition", "太りすぎ"}},
       {}},
      {"several departments in department order",
       {{"other_skin_disease", "毛髪疾患"}, {"vision_right", "D"}, {"ecg", "要精検"}, {"urine_sugar", "＋"}},
       {{d::eye, {"視力（右）：裸眼 D"}},
        {d::internal, {"心電図：要精検"}},
        {d::skin, {"その他の皮膚疾患：毛髪疾患"}},
        {d::urine_retest, {"尿糖：＋"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(general(examined<t_sokutei>(c.values)), c.expected) << c.what;
}

// Each rule at its bounds, as a school may set them.
TEST(Referrals, RulesAsTheSchoolSetsThem) {
  using d = department;
  referral_rules strict;
  strict.naked_from = vision_band::c;
  strict.corrected_from = vision_band::b;
  strict.urine_from = 1;
  const t_sokutei naked_b = examined<t_sokutei>({{"vision_right", "B"}});
  const t_sokutei naked_c = examined<t_sokutei>({{"vision_right", "C"}});
  const t_sokutei corrected_b = examined<t_sokutei>({{"vision_right", "D"}, {"corrected_vision_right", "B"}});
  const t_sokutei urine_weak = examined<t_sokutei>({{"urine_protein", "±"}});
  EXPECT_TRUE(general(naked_b, strict).empty());
  EXPECT_EQ(general(naked_c, strict), (std::vector<referral>{{d::eye, {"視力（右）：裸眼 C"}}}));
  EXPECT_TRUE(general(corrected_b).empty());
  EXPECT_EQ(general(corrected_b, strict), (std::vector<referral>{{d::eye, {"視力（右）：裸眼 D、矯正 B"}}}));
  EXPECT_EQ(general(urine_weak, strict), (std::vector<referral>{{d::urine_retest, {"尿蛋白：±"}}}));

  referral_rules no_retest;
  no_retest.sends[static_cast<int>(d::urine_retest)] = false;
  const t_sokutei urine = examined<t_sokutei>({{"urine_protein", "＋"}, {"heart_disease", "心臓肥大"}});
  EXPECT_EQ(general(urine, no_retest),
            (std::vector<referral>{{d::internal, {"心臓の疾病及び異常：心臓肥大", "尿蛋白：＋"}}}));
  referral_rules no_eye;
  no_eye.sends[static_cast<int>(d::eye)] = false;
  EXPECT_TRUE(general(naked_c, no_eye).empty());
}

TEST(Referrals, DentalTriggersAndNonTriggers) {
  const auto to_dentist = [](std::vector<std::string> findings, bool consultation = false) {
    return std::vector<referral>{{department::dental, std::move(findings), consultation}};
  };
  const std::vector<referral_case> cases = {
      {"defaults of an examined record", {}, {}},
      {"treated, lost, CO and deciduous × marks", {{"perm_ur_6", "○"}, {"perm_ll_7", "△"}, {"perm_lr_6", "CO"},
                                                  {"deci_ul_e", "×"}}, {}},
      {"ASCII C is not the caries mark", {{"perm_ur_6", "C"}}, {}},
      {"caries marks name their teeth", {{"perm_ur_6", "Ｃ"}, {"deci_ll_e", "Ｃ"}},
       to_dentist({"むし歯（Ｃ）：右上6、左下E"})},
      {"untreated counts", {{"perm_untreated", "2"}, {"deci_untreated", "1"}},
       to_dentist({"永久歯の未処置歯：2本", "乳歯の未処置歯：1本"})},
      {"untreated counts 0 or not a number", {{"perm_untreated", "0"}, {"deci_untreated", "x"}}, {}},
      {"scores 1 everywhere", {{"dentition_occlusion", "1"}, {"jaw_joint", "1"}, {"plaque", "1"}, {"gingiva", "1"}},
       {}},
      {"scores 2 everywhere",
       {{"dentition_occlusion", "2"}, {"jaw_joint", "2"}, {"plaque", "2"}, {"gingiva", "2"}},
       to_dentist({"歯列・咬合：2（歯科医師への相談が必要）", "顎関節：2（歯科医師への相談が必要）",
                   "歯垢の状態：2（相当の付着あり）", "歯肉の状態：2（歯科医師による診断が必要）"})},
      // Nothing to treat: the dentists ask for a consultation.
      {"歯列・咬合 2 and 歯垢 2 alone", {{"dentition_occlusion", "2"}, {"plaque", "2"}},
       to_dentist({"歯列・咬合：2（歯科医師への相談が必要）", "歯垢の状態：2（相当の付着あり）"}, true)},
      {"顎関節 2 beside a caries mark", {{"jaw_joint", "2"}, {"perm_ur_6", "Ｃ"}},
       to_dentist({"むし歯（Ｃ）：右上6", "顎関節：2（歯科医師への相談が必要）"})},
  };
  for (const auto& c : cases) EXPECT_EQ(dental(examined<t_sika>(c.values)), c.expected) << c.what;
}

// The dentist's marks of the record beside: CO要相談 asks for a
// consultation, G for a diagnosis unless 歯肉 2 says it already.
TEST(Referrals, TheDentistsMarks) {
  const auto marked = [](std::initializer_list<std::pair<const char*, const char*>> marks, const values& set = {}) {
    return dental_referrals(read_dental_year(student("在学"), examined<t_sika>(set), beside_of<cohort::dental_beside>(marks), 1,
                                             2026, high_school),
                            {});
  };
  EXPECT_EQ(marked({{"co_consult", "CO要相談"}}),
            (std::vector<referral>{{department::dental, {"CO（要観察歯）：歯科医師への相談が必要"}, true}}));
  EXPECT_EQ(marked({{"g", "G"}}), (std::vector<referral>{{department::dental, {"歯肉：G（歯科医師による診断が必要）"}, false}}));
  EXPECT_EQ(marked({{"g", "G"}}, {{"gingiva", "2"}}),
            (std::vector<referral>{{department::dental, {"歯肉の状態：2（歯科医師による診断が必要）"}, false}}));
  EXPECT_TRUE(marked({{"go", "GO"}, {"orthodontic", "矯正治療中"}}).empty());
}

// With the urine's second test recorded, the second decides: positive goes
// to 内科, negative nowhere, and the first no longer asks for a second.
TEST(Referrals, TheSecondUrineTestDecides) {
  const auto urine = [](std::initializer_list<std::pair<const char*, const char*>> retest) {
    return general_referrals(read_general_year(student("在学"), examined<t_sokutei>({{"urine_protein", "＋"}}),
                                               beside_of<cohort::general_beside>(retest), 1, 2026, high_school),
                             {});
  };
  EXPECT_EQ(urine({}), (std::vector<referral>{{department::urine_retest, {"尿蛋白：＋"}}}));
  EXPECT_EQ(urine({{"urine_retest_date", "2026/05/30"}, {"urine_retest_protein", "＋"}, {"urine_retest_sugar", "－"}}),
            (std::vector<referral>{{department::internal, {"尿蛋白（再検査）：＋"}, false, "2026/05/30"}}));
  EXPECT_EQ(urine({{"urine_retest_protein", "－"}, {"urine_retest_occult_blood", "＋＋"}}),
            (std::vector<referral>{{department::internal, {"尿潜血（再検査）：＋＋"}}}));
  EXPECT_TRUE(urine({{"urine_retest_date", "2026/05/30"}, {"urine_retest_protein", "±"}}).empty());
}

// Eyewear worn is told on the eye notice, which alone has a use for it.
TEST(Referrals, EyewearOnTheEyeNotice) {
  const auto eye = [](const values& set) {
    return general_referrals(read_general_year(student("在学"), examined<t_sokutei>(set),
                                               beside_of<cohort::general_beside>({{"eyewear", "眼鏡"}}), 1, 2026, high_school),
                             {});
  };
  EXPECT_EQ(eye({{"vision_right", "A"}, {"corrected_vision_right", "C"}}),
            (std::vector<referral>{{department::eye, {"視力（右）：裸眼 A、矯正 C", "眼鏡を使用"}}}));
  EXPECT_TRUE(eye({{"vision_right", "A"}, {"corrected_vision_right", "A"}}).empty());
}

// Not examined that year, an item the plan leaves out that year, or a
// student who has left: no notice.
TEST(Referrals, NoneWithoutAnExaminationOrForALeaver) {
  t_sokutei measurement = examined<t_sokutei>({{"vision_right", "D"}, {"ecg", "要精検"}, {"spine_chest", "円背"}});
  t_sika teeth = examined<t_sika>({{"perm_ur_6", "Ｃ"}, {"gingiva", "2"}});
  ASSERT_EQ(general(measurement).size(), 3u);
  ASSERT_FALSE(dental(teeth).empty());
  // 心電図 is a first-year test in a high school.
  EXPECT_EQ(general(measurement, {}, 2).size(), 2u);
  EXPECT_TRUE(general(measurement, {}, 1, "退学").empty());
  EXPECT_TRUE(dental(teeth, "退学").empty());
  measurement.field[cohort::field_index<t_sokutei>("check_date")].clear();
  teeth.field[cohort::field_index<t_sika>("check_date")].clear();
  EXPECT_TRUE(general(measurement).empty());
  EXPECT_TRUE(dental(teeth).empty());
}

}  // namespace
}  // namespace health
