// The field tables of the two yearly records: name, screen label, default,
// the control that shows it and the items its picker offers. They are
// constant expressions so that a field named in code is found while
// compiling (see field_no in records.h).
#pragma once

#include <span>

namespace cohort {

using item_list = std::span<const char* const>;

// One row of a field table. It owns nothing: the pointers refer to string literals and items views
// one of the arrays below, all with static storage, so a row can be copied freely and stays valid
// for the whole run.
struct field_description {
  // ASCII key, unique within its table. Both tables have a check_date, so a name identifies a
  // field only together with its table.
  const char* name;
  // The padding spaces, half-width and full-width, are part of the string; code that prints or
  // compares a label gets them too.
  const char* label;          // the screen's label, UTF-8; names the field in messages
  // Need not be one of the items: hearing_right and other_disease start empty although their lists
  // have no empty entry. Nor is it always the first item, so a default has to be looked up by its
  // text.
  const char* default_value;  // UTF-8; stored as CP932
  // The names repeat between the tables: ComboBox4 shows vision_right in one and
  // dentition_occlusion in the other.
  const char* control;        // objectName of the control that shows the field
  // Stored values are CP932, so one side must be converted before a value is compared with an
  // item. No item may contain an ASCII comma, since format_data_line writes fields without quoting
  // and the comma would read as a separator.
  item_list items;            // a picker's items (UTF-8); empty for an edit
};

namespace field_tables {

// --- measurement ------------------------------------------------------------

inline constexpr const char* vision[] = {"", "A", "B", "C", "D"};
inline constexpr const char* hearing[] = {"異常なし", "異常あり", "難聴"};
// Ordered from too thin to too heavy, with the default 普通 in the middle, at index 2.
inline constexpr const char* nutrition[] = {"やせすぎ", "やせ気味", "普通", "太り気味", "太りすぎ"};
// The empty entry comes last here but first in vision, so the blank choice has no fixed position
// across the lists.
inline constexpr const char* spine[] = {"正常", "円背", "凹背", "その他わん曲", ""};
// Two groups, each closed by its own catch-all: contagious conditions up to その他伝染感染疾患 at index 7,
// the others up to the last item. A new item belongs before the catch-all of its group.
inline constexpr const char* eye[] = {
    "正常", "トラコーマ", "流行性角結膜炎", "流行性結膜炎", "伝染性結膜炎", "細菌性結膜炎", "ウイルス性結膜炎",
    "その他伝染感染疾患", "擬似トラコーマ", "麦粒腫（ものもらい）", "眼炎", "斜視", "睫毛内反",
    "先天性色素網膜症（白眼児）", "片目失明", "アレルギー結膜炎", "網膜変性", "緑内障", "その他伝染性以外の疾患"};
// Begins with 正常 and ends with a catch-all, a pattern that mouth, nose, skin and heart share.
inline constexpr const char* ear[] = {"正常",   "急性中耳炎",   "慢性中耳炎", "内耳炎",        "外耳炎",
                               "メニエール病", "耳かいの欠損", "耳垢栓塞",   "その他の耳疾患"};
inline constexpr const char* mouth[] = {"正常",       "口角炎",     "口唇炎",     "口内炎",     "唇裂",     "口蓋裂",
                                 "舌小帯異常", "だ石",       "アデノイド", "へんとう肥大", "咽頭炎", "急性喉頭炎",
                                 "慢性喉頭炎", "へんとう炎", "音声言語異常", "その他の口腔咽喉頭疾患"};
inline constexpr const char* nose[] = {"正常",       "慢性副鼻腔炎（蓄膿症）", "慢性的症状の鼻炎", "鼻ポリープ",
                                "鼻中隔彎曲", "アレルギー性鼻炎（花粉症）", "その他の鼻疾患"};
// The positive answer comes first, so the default なし of atopic_dermatitis and asthma is at index
// 1, not 0.
inline constexpr const char* yes_no[] = {"有り", "なし"};
inline constexpr const char* skin[] = {"正常", "伝染性皮膚疾患", "毛髪疾患", "その他の皮膚疾患"};
// Shared by tuberculosis and parasite_test; a change here alters both pickers.
inline constexpr const char* normal_abnormal[] = {"正常", "異常"};
inline constexpr const char* heart[] = {"正常",   "心膜炎",   "心包炎",   "心内膜炎",
                                 "弁膜炎", "狭心症", "心臓肥大", "その他の心臓疾患"};
inline constexpr const char* ecg[] = {"正常", "放置可", "要精検"};
inline constexpr const char* anemia[] = {"異常なし", "要注意", "要診断"};
// － is the full-width U+FF0D, which the codec's CP932 pairs with the bytes 81 7C. The three urine
// defaults use the same character; an ASCII hyphen would look alike but be a different value.
inline constexpr const char* urine[] = {"－", "±", "＋"};
// No finding is written なし here and in speech and other_disease, but 正常 or 異常なし in other lists, so
// no single text means "nothing found" for every field.
inline constexpr const char* kidney[] = {"なし", "急性腎炎", "慢性腎炎", "ネフローゼ", "その他の腎臓疾患"};
inline constexpr const char* speech[] = {"なし",
                                  "吃音（どもり）",
                                  "発音の異常",
                                  "発声の異常",
                                  "口蓋裂による言葉の異常",
                                  "脳性麻痺に伴う言葉の異常",
                                  "難聴による発音の異常",
                                  "情緒的原因による緘黙症",
                                  "自閉症による失語症",
                                  "言語中枢障害の失語症"};
inline constexpr const char* other_disease[] = {"なし", "じん麻疹", "貧血", "その他の疾患"};

// Five edits, then 26 pickers. From vision_right on, the control number is the row index minus 1:
// index 5 is ComboBox4 and index 30 is ComboBox29. The edits break this pattern, with check_date
// at Edit14 and height to bmi at Edit10 to Edit13.
inline constexpr field_description sokutei_fields[] = {
    {"check_date", " 計測日  ", "", "Edit14", {}},
    {"height", "　身　長　", "", "Edit10", {}},
    {"weight", "　体　重　", "", "Edit11", {}},
    {"sitting_height", "　座　高　", "", "Edit12", {}},
    {"bmi", "　BMI指数　", "", "Edit13", {}},
    {"vision_right", " 裸眼右 ", "", "ComboBox4", vision},
    {"vision_left", " 裸眼左 ", "", "ComboBox5", vision},
    {"corrected_vision_right", " 矯正右 ", "", "ComboBox6", vision},
    {"corrected_vision_left", " 矯正左 ", "", "ComboBox7", vision},
    {"hearing_right", "　聴力右　", "", "ComboBox8", hearing},
    {"hearing_left", "　聴力左　", "", "ComboBox9", hearing},
    {"nutrition", " 栄 養 状 態 ", "普通", "ComboBox10", nutrition},
    {"spine_chest", "脊柱・胸郭", "正常", "ComboBox11", spine},
    {"eye_disease", "眼の疾病異常", "正常", "ComboBox12", eye},
    {"ear_disease", " 耳  疾  患 ", "正常", "ComboBox13", ear},
    {"mouth_throat_disease", "口腔咽喉頭疾患", "正常", "ComboBox14", mouth},
    {"nose_sinus_disease", "鼻・副鼻腔疾患", "正常", "ComboBox15", nose},
    {"atopic_dermatitis", "アトピー性皮膚炎", "なし", "ComboBox16", yes_no},
    {"other_skin_disease", "その他の皮膚疾患", "正常", "ComboBox17", skin},
    {"tuberculosis", "　 結　核　", "正常", "ComboBox18", normal_abnormal},
    {"heart_disease", "心臓の病気", "正常", "ComboBox19", heart},
    {"ecg", "　心電図　", "正常", "ComboBox20", ecg},
    {"anemia_test", " 貧血検査 ", "異常なし", "ComboBox21", anemia},
    {"urine_protein", "　蛋　白　", "－", "ComboBox22", urine},
    {"urine_sugar", "　尿　糖　", "－", "ComboBox23", urine},
    {"urine_occult_blood", "　尿潜血　", "－", "ComboBox24", urine},
    {"parasite_test", "寄生虫検査　", "正常", "ComboBox25", normal_abnormal},
    {"asthma", "　ぜん息　", "なし", "ComboBox26", yes_no},
    {"kidney_disease", "腎臓疾患", "なし", "ComboBox27", kidney},
    {"speech_disorder", "　言語障害　", "なし", "ComboBox28", speech},
    {"other_disease", "その他の疾病", "", "ComboBox29", other_disease},
};

// --- dental -------------------------------------------------------------------

inline constexpr const char* permanent_marks[] = {"", "／", "Ｃ", "○", "△", "×", "CO"};
// The list of perm_ur_7, whose picker thus offers no blank. Each mark sits one index lower than in
// permanent_marks: ○ is 2 here and 3 there.
inline constexpr const char* permanent_marks_short[] = {"／", "Ｃ", "○", "△", "×", "CO"};
// Without ／, Ｃ moves to index 1, so marks of different lists must be matched by text, not by
// index. Ｃ is a full-width letter, while CO is plain ASCII.
inline constexpr const char* deciduous_marks[] = {"", "Ｃ", "○", "△", "×", "CO"};
inline constexpr const char* scores[] = {"0", "1", "2"};
// Five deciduous positions, E to A, in four quadrants make 20 teeth. The index equals the count,
// as it does in scores and counts_to_32.
inline constexpr const char* counts_to_20[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
// Eight permanent positions in four quadrants make 32 teeth.
inline constexpr const char* counts_to_32[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                        "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
// Runs downwards, so the index is 32 minus the count: the default 28 of perm_present is at index
// 4.
inline constexpr const char* counts_from_32[] = {"32", "31", "30", "29", "28", "27", "26", "25", "24", "23", "22",
                                          "21", "20", "19", "18", "17", "16", "15", "14", "13", "12", "11",
                                          "10", "9",  "8",  "7",  "6",  "5",  "4",  "3",  "2",  "1",  "0"};

// The teeth follow a dental chart, row by row: permanent upper, deciduous upper, deciduous lower,
// permanent lower. Each row runs from the rearmost right tooth to the midline and on to the
// rearmost left one, so the numbers fall and then rise. The control number is the row index plus 3
// for every picker: perm_ur_8 at index 5 is ComboBox8. The four teeth numbered 8 start blank and
// the other 28 permanent teeth start as ／, which agrees with the default 28 of perm_present; a
// change to one default needs the other checked.
inline constexpr field_description sika_fields[] = {
    {"check_date", " 計測日  ", "", "Edit11", {}},
    {"dentition_occlusion", "歯列・咬合", "0", "ComboBox4", scores},
    {"jaw_joint", "顎　関　節", "0", "ComboBox5", scores},
    {"plaque", "歯垢の状態", "0", "ComboBox6", scores},
    {"gingiva", "歯肉の状態", "0", "ComboBox7", scores},
    {"perm_ur_8", "永久歯　右上 8", "", "ComboBox8", permanent_marks},
    {"perm_ur_7", "永久歯　右上 7", "／", "ComboBox9", permanent_marks_short},
    {"perm_ur_6", "永久歯　右上 6", "／", "ComboBox10", permanent_marks},
    {"perm_ur_5", "永久歯　右上 5", "／", "ComboBox11", permanent_marks},
    {"perm_ur_4", "永久歯　右上 4", "／", "ComboBox12", permanent_marks},
    {"perm_ur_3", "永久歯　右上 3", "／", "ComboBox13", permanent_marks},
    {"perm_ur_2", "永久歯　右上 2", "／", "ComboBox14", permanent_marks},
    {"perm_ur_1", "永久歯　右上 1", "／", "ComboBox15", permanent_marks},
    {"perm_ul_1", "永久歯　左上 1", "／", "ComboBox16", permanent_marks},
    {"perm_ul_2", "永久歯　左上 2", "／", "ComboBox17", permanent_marks},
    {"perm_ul_3", "永久歯　左上 3", "／", "ComboBox18", permanent_marks},
    {"perm_ul_4", "永久歯　左上 4", "／", "ComboBox19", permanent_marks},
    {"perm_ul_5", "永久歯　左上 5", "／", "ComboBox20", permanent_marks},
    {"perm_ul_6", "永久歯　左上 6", "／", "ComboBox21", permanent_marks},
    {"perm_ul_7", "永久歯　左上 7", "／", "ComboBox22", permanent_marks},
    {"perm_ul_8", "永久歯　左上 8", "", "ComboBox23", permanent_marks},
    {"deci_ur_e", "乳歯　右上 E", "", "ComboBox24", deciduous_marks},
    {"deci_ur_d", "乳歯　右上 D", "", "ComboBox25", deciduous_marks},
    {"deci_ur_c", "乳歯　右上 C", "", "ComboBox26", deciduous_marks},
    {"deci_ur_b", "乳歯　右上 B", "", "ComboBox27", deciduous_marks},
    {"deci_ur_a", "乳歯　右上 A", "", "ComboBox28", deciduous_marks},
    {"deci_ul_a", "乳歯　左上 A", "", "ComboBox29", deciduous_marks},
    {"deci_ul_b", "乳歯　左上 B", "", "ComboBox30", deciduous_marks},
    {"deci_ul_c", "乳歯　左上 C", "", "ComboBox31", deciduous_marks},
    {"deci_ul_d", "乳歯　左上 D", "", "ComboBox32", deciduous_marks},
    {"deci_ul_e", "乳歯　左上 E", "", "ComboBox33", deciduous_marks},
    {"deci_lr_e", "乳歯　右下 E", "", "ComboBox34", deciduous_marks},
    {"deci_lr_d", "乳歯　右下 D", "", "ComboBox35", deciduous_marks},
    {"deci_lr_c", "乳歯　右下 C", "", "ComboBox36", deciduous_marks},
    {"deci_lr_b", "乳歯　右下 B", "", "ComboBox37", deciduous_marks},
    {"deci_lr_a", "乳歯　右下 A", "", "ComboBox38", deciduous_marks},
    {"deci_ll_a", "乳歯　左下 A", "", "ComboBox39", deciduous_marks},
    {"deci_ll_b", "乳歯　左下 B", "", "ComboBox40", deciduous_marks},
    {"deci_ll_c", "乳歯　左下 C", "", "ComboBox41", deciduous_marks},
    {"deci_ll_d", "乳歯　左下 D", "", "ComboBox42", deciduous_marks},
    {"deci_ll_e", "乳歯　左下 E", "", "ComboBox43", deciduous_marks},
    {"perm_lr_8", "永久歯　右下 8", "", "ComboBox44", permanent_marks},
    {"perm_lr_7", "永久歯　右下 7", "／", "ComboBox45", permanent_marks},
    {"perm_lr_6", "永久歯　右下 6", "／", "ComboBox46", permanent_marks},
    {"perm_lr_5", "永久歯　右下 5", "／", "ComboBox47", permanent_marks},
    {"perm_lr_4", "永久歯　右下 4", "／", "ComboBox48", permanent_marks},
    {"perm_lr_3", "永久歯　右下 3", "／", "ComboBox49", permanent_marks},
    {"perm_lr_2", "永久歯　右下 2", "／", "ComboBox50", permanent_marks},
    {"perm_lr_1", "永久歯　右下 1", "／", "ComboBox51", permanent_marks},
    {"perm_ll_1", "永久歯　左下 1", "／", "ComboBox52", permanent_marks},
    {"perm_ll_2", "永久歯　左下 2", "／", "ComboBox53", permanent_marks},
    {"perm_ll_3", "永久歯　左下 3", "／", "ComboBox54", permanent_marks},
    {"perm_ll_4", "永久歯　左下 4", "／", "ComboBox55", permanent_marks},
    {"perm_ll_5", "永久歯　左下 5", "／", "ComboBox56", permanent_marks},
    {"perm_ll_6", "永久歯　左下 6", "／", "ComboBox57", permanent_marks},
    {"perm_ll_7", "永久歯　左下 7", "／", "ComboBox58", permanent_marks},
    {"perm_ll_8", "永久歯　左下 8", "", "ComboBox59", permanent_marks},
    {"deci_present", "乳歯 現在歯数", "0", "ComboBox60", counts_to_20},
    {"deci_untreated", "乳歯 未処置歯数", "0", "ComboBox61", counts_to_20},
    {"deci_treated", "乳歯 処置歯数", "0", "ComboBox62", counts_to_20},
    {"perm_present", "永久歯 現在歯数", "28", "ComboBox63", counts_from_32},
    {"perm_untreated", "永久歯 未処置歯数", "0", "ComboBox64", counts_to_32},
    {"perm_treated", "永久歯 処置歯数", "0", "ComboBox65", counts_to_32},
    {"perm_lost", "永久歯 喪失歯数", "0", "ComboBox66", counts_to_32},
    {"other_findings", "その他の疾病及び異常", "", "Edit10", {}},
};

}  // namespace field_tables
}  // namespace cohort
