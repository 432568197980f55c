// The national health survey's categories (健康状態調査) and which values of
// the two records' fields fall in each, kept beside the field tables so that
// a picker's new value is placed when it is added.
#pragma once

#include <array>
#include <string_view>

#include "cohort/records/field_tables.h"
#include "cohort/records/records.h"

namespace cohort {

enum class survey_category {
  nutrition, spine, eye, hearing_loss, ear, nose_sinus, mouth_throat, atopic_dermatitis, other_skin,
  tuberculosis_close_exam, tuberculosis, heart, ecg, protein, sugar, asthma, kidney, speech, other,
  dentition_occlusion, jaw_joint, plaque, gingiva, dental_other
};
inline constexpr int survey_category_count = static_cast<int>(survey_category::dental_other) + 1;

struct survey_category_description {
  const char* label;  // UTF-8
  checkup_item item;  // whose examined students are the rate's denominator
};

inline constexpr std::array<survey_category_description, survey_category_count> survey_categories = {{
    {"栄養状態", checkup_item::nutrition},
    {"脊柱・胸郭・四肢の状態", checkup_item::spine},
    {"眼の疾病・異常", checkup_item::eye},
    {"難聴", checkup_item::hearing},
    {"耳疾患", checkup_item::ear_nose_throat},
    {"鼻・副鼻腔疾患", checkup_item::ear_nose_throat},
    {"口腔咽喉頭疾患・異常", checkup_item::ear_nose_throat},
    {"アトピー性皮膚炎", checkup_item::skin},
    {"その他の皮膚疾患", checkup_item::skin},
    {"結核に関する検診（精密検査の対象者）", checkup_item::tuberculosis},
    {"結核", checkup_item::tuberculosis},
    {"心臓の疾病・異常", checkup_item::heart},
    {"心電図異常", checkup_item::ecg},
    {"蛋白検出の者", checkup_item::urine},
    {"尿糖検出の者", checkup_item::urine},
    {"ぜん息", checkup_item::other},
    {"腎臓疾患", checkup_item::other},
    {"言語障害", checkup_item::other},
    {"その他の疾病・異常", checkup_item::other},
    {"歯列・咬合", checkup_item::dental},
    {"顎関節", checkup_item::dental},
    {"歯垢の状態", checkup_item::dental},
    {"歯肉の状態", checkup_item::dental},
    {"歯・口腔 その他の疾病・異常", checkup_item::dental},
}};

// A field's values in a category: `value` alone, or with nullptr every value
// other than the field's normal one. A value no rule names is in no
// category: やせ気味 and 太り気味 need no particular care, 尿潜血 and
// 寄生虫卵 are not asked, a dental score of 1 is only to be watched. 結核
// comes from the record beside's 指導区分, which no field holds.
struct survey_category_rule {
  const field_description* field;  // in its record's field table
  const char* value;  // UTF-8; nullptr: every finding
  survey_category category;
};

// The rules' fields, found while compiling: a name no table has does not compile.
consteval const field_description* measurement_field(std::string_view name) { return &t_sokutei::fields()[field_no<t_sokutei>(name)]; }
consteval const field_description* dental_field(std::string_view name) { return &t_sika::fields()[field_no<t_sika>(name)]; }

inline constexpr survey_category_rule survey_category_rules[] = {
    // measurement
    {measurement_field("nutrition"), "やせすぎ", survey_category::nutrition},
    {measurement_field("nutrition"), "太りすぎ", survey_category::nutrition},
    {measurement_field("spine_chest"), nullptr, survey_category::spine},
    {measurement_field("eye_disease"), nullptr, survey_category::eye},
    {measurement_field("hearing_right"), "異常あり", survey_category::hearing_loss},
    {measurement_field("hearing_right"), "難聴", survey_category::hearing_loss},
    {measurement_field("hearing_left"), "異常あり", survey_category::hearing_loss},
    {measurement_field("hearing_left"), "難聴", survey_category::hearing_loss},
    {measurement_field("ear_disease"), nullptr, survey_category::ear},
    {measurement_field("nose_sinus_disease"), nullptr, survey_category::nose_sinus},
    {measurement_field("mouth_throat_disease"), nullptr, survey_category::mouth_throat},
    {measurement_field("atopic_dermatitis"), nullptr, survey_category::atopic_dermatitis},
    {measurement_field("other_skin_disease"), nullptr, survey_category::other_skin},
    {measurement_field("tuberculosis"), nullptr, survey_category::tuberculosis_close_exam},
    {measurement_field("heart_disease"), nullptr, survey_category::heart},
    {measurement_field("ecg"), nullptr, survey_category::ecg},
    {measurement_field("urine_protein"), nullptr, survey_category::protein},
    {measurement_field("urine_sugar"), nullptr, survey_category::sugar},
    {measurement_field("asthma"), nullptr, survey_category::asthma},
    {measurement_field("kidney_disease"), nullptr, survey_category::kidney},
    {measurement_field("speech_disorder"), nullptr, survey_category::speech},
    {measurement_field("anemia_test"), nullptr, survey_category::other},
    {measurement_field("other_disease"), nullptr, survey_category::other},
    // dental
    {dental_field("dentition_occlusion"), "2", survey_category::dentition_occlusion},
    {dental_field("jaw_joint"), "2", survey_category::jaw_joint},
    {dental_field("plaque"), "2", survey_category::plaque},
    {dental_field("gingiva"), "2", survey_category::gingiva},
    {dental_field("other_findings"), nullptr, survey_category::dental_other},
};

static_assert([] {
  for (const survey_category_rule& rule : survey_category_rules) {
    if (!rule.value) continue;
    bool offered = false;
    for (const char* item : rule.field->items) offered = offered || std::string_view(item) == rule.value;
    if (!offered) return false;
  }
  return true;
}(), "every rule's value is one its field's picker offers");

}  // namespace cohort
