// The field tables of the two yearly records: name, screen label, default,
// the items its picker offers, the label printed on cards, notices and
// figures, the value that is no finding, and the item of the checkup plan
// the field belongs to. They are constant expressions so that a field named
// in code is found while compiling (see field_no in records.h). Which
// control shows a field is the screens' business: ui/controls.h.
#pragma once

#include <span>
#include <string_view>

namespace cohort {

using item_list = std::span<const char* const>;

// The checkup's items as a school's plan examines them, school year by school
// year; `none` for the check date, which belongs to every item.
enum class checkup_item {
  // The values run from 0 without gaps, and dental has to stay last because the count below is
  // taken from it. A new item goes in before dental.
  none, body, sitting_height, nutrition, spine, vision, hearing, eye, ear_nose_throat, skin,
  tuberculosis, heart, ecg, urine, parasite, other, dental
};
// none is counted too: it is 0 and dental is 16, so this gives 17, and an array of this size can
// be indexed by any item.
inline constexpr int checkup_item_count = static_cast<int>(checkup_item::dental) + 1;

// The tables fill this by position, so the member order is the column order of every row. A row
// with label and default_value swapped would still compile, as both are plain const char*. The
// pointers lead to string literals and constant lists, so nothing here is owned or freed.
struct field_description {
  // Has to be unique within its table, as field_index returns the first match. For a tooth the
  // last character matters as well: tooth_heading shows it, so perm_ur_8 is headed 8 and deci_ll_e
  // is headed E.
  const char* name;
  const char* label;          // the screen's label, UTF-8; names the field in messages
  // Need not be among the items: the hearing fields start empty although their list has no empty
  // item.
  const char* default_value;  // UTF-8; stored as CP932
  // The address of the array counts as well as its texts: fixed_list_of recognises a fixed list by
  // it, so a row has to name the shared array and not a copy with the same texts.
  item_list items;            // a picker's items (UTF-8); empty for an edit
  const char* printed;        // the label on cards, notices and figures (UTF-8)
  // Kept apart from the default because the two can differ: other_disease starts empty but its
  // normal value is なし, and perm_ur_7 starts as ／ but has no normal value here.
  const char* normal;         // the value that is no finding (UTF-8); nullptr for a field read otherwise
  checkup_item item;
};

namespace field_tables {

// --- measurement ------------------------------------------------------------

inline constexpr const char* vision[] = {"", "A", "B", "C", "D"};
// hearing_keys repeats these texts, and the survey rules name 異常あり and 難聴. A reworded item has to
// be changed there too; for the rules, the static_assert in survey_categories.h fails until it is.
inline constexpr const char* hearing[] = {"異常なし", "異常あり", "難聴"};
// The normal value is the middle item, so it cannot be read off the position in the list. The
// survey rules name the two ends, やせすぎ and 太りすぎ, spelled as here.
inline constexpr const char* nutrition[] = {"やせすぎ", "やせ気味", "普通", "太り気味", "太りすぎ"};
// The empty text at the end is an item like the others, so a blank can be picked; it is distinct
// from 正常.
inline constexpr const char* spine[] = {"正常",           "円背", "凹背", "その他わん曲", "側わん症",
                                        "側わん症の疑い", "四肢の状態（要観察）", ""};
// The survey rule for this field names no value, so an item added here falls in the eye category
// without a new rule.
inline constexpr const char* eye[] = {
    "正常", "トラコーマ", "流行性角結膜炎", "流行性結膜炎", "伝染性結膜炎", "細菌性結膜炎", "ウイルス性結膜炎",
    "その他伝染感染疾患", "擬似トラコーマ", "麦粒腫（ものもらい）", "眼炎", "斜視", "睫毛内反",
    "先天性色素網膜症（白眼児）", "片目失明", "アレルギー結膜炎", "網膜変性", "緑内障", "その他伝染性以外の疾患"};
inline constexpr const char* ear[] = {"正常",   "急性中耳炎",   "慢性中耳炎", "内耳炎",        "外耳炎",
                               "メニエール病", "耳かいの欠損", "耳垢栓塞",   "その他の耳疾患"};
inline constexpr const char* mouth[] = {"正常",       "口角炎",     "口唇炎",     "口内炎",     "唇裂",     "口蓋裂",
                                 "舌小帯異常", "だ石",       "アデノイド", "へんとう肥大", "咽頭炎", "急性喉頭炎",
                                 "慢性喉頭炎", "へんとう炎", "音声言語異常", "その他の口腔咽喉頭疾患"};
inline constexpr const char* nose[] = {"正常",       "慢性副鼻腔炎（蓄膿症）", "慢性的症状の鼻炎", "鼻ポリープ",
                                "鼻中隔彎曲", "アレルギー性鼻炎（花粉症）", "その他の鼻疾患"};
// The normal value なし comes second here, whereas the lists with 正常 begin with it. Both fields that
// use this list, atopic_dermatitis and asthma, start as なし.
inline constexpr const char* yes_no[] = {"有り", "なし"};
inline constexpr const char* skin[] = {"正常", "伝染性皮膚疾患", "毛髪疾患", "その他の皮膚疾患"};
inline constexpr const char* normal_abnormal[] = {"正常", "異常"};
inline constexpr const char* heart[] = {"正常",   "心膜炎",   "心包炎",   "心内膜炎",
                                 "弁膜炎", "狭心症", "心臓肥大", "その他の心臓疾患"};
// 放置可 falls in the survey's ecg category together with 要精検, because that rule takes every value
// but 正常.
inline constexpr const char* ecg[] = {"正常", "放置可", "要精検"};
inline constexpr const char* anemia[] = {"異常なし", "要注意", "要診断"};
// The minus and plus are full-width characters, not the ASCII signs; urine_keys links the two. ±
// is already a finding for protein and sugar, whose survey rules take everything except －.
inline constexpr const char* urine[] = {"－", "±", "＋", "＋＋"};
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

// A row's position is its field number: check_date is 0 and other_disease is 30. Field 30 takes
// the rest of a short line in the data file, so other_disease has to stay last, and an inserted
// row shifts the number of every row after it. records.h asserts the count of 31.
inline constexpr field_description sokutei_fields[] = {
    {"check_date", " 計測日  ", "", {}, "検査日", nullptr, checkup_item::none},
    {"height", "　身　長　", "", {}, "身長", nullptr, checkup_item::body},
    {"weight", "　体　重　", "", {}, "体重", nullptr, checkup_item::body},
    {"sitting_height", "　座　高　", "", {}, "座高", nullptr, checkup_item::sitting_height},
    {"bmi", "　BMI指数　", "", {}, "BMI", nullptr, checkup_item::body},
    {"vision_right", " 裸眼右 ", "", vision, "視力（右）裸眼", nullptr, checkup_item::vision},
    {"vision_left", " 裸眼左 ", "", vision, "視力（左）裸眼", nullptr, checkup_item::vision},
    {"corrected_vision_right", " 矯正右 ", "", vision, "視力（右）矯正", nullptr, checkup_item::vision},
    {"corrected_vision_left", " 矯正左 ", "", vision, "視力（左）矯正", nullptr, checkup_item::vision},
    {"hearing_right", "　聴力右　", "", hearing, "聴力（右）", nullptr, checkup_item::hearing},
    {"hearing_left", "　聴力左　", "", hearing, "聴力（左）", nullptr, checkup_item::hearing},
    {"nutrition", " 栄 養 状 態 ", "普通", nutrition, "栄養状態", "普通", checkup_item::nutrition},
    {"spine_chest", "脊柱・胸郭・四肢", "正常", spine, "脊柱・胸郭・四肢", "正常", checkup_item::spine},
    {"eye_disease", "眼の疾病異常", "正常", eye, "眼の疾病及び異常", "正常", checkup_item::eye},
    {"ear_disease", " 耳  疾  患 ", "正常", ear, "耳疾患", "正常", checkup_item::ear_nose_throat},
    {"mouth_throat_disease", "口腔咽喉頭疾患", "正常", mouth, "口腔咽喉頭疾患", "正常", checkup_item::ear_nose_throat},
    {"nose_sinus_disease", "鼻・副鼻腔疾患", "正常", nose, "鼻・副鼻腔疾患", "正常", checkup_item::ear_nose_throat},
    {"atopic_dermatitis", "アトピー性皮膚炎", "なし", yes_no, "アトピー性皮膚炎", "なし", checkup_item::skin},
    {"other_skin_disease", "その他の皮膚疾患", "正常", skin, "その他の皮膚疾患", "正常", checkup_item::skin},
    {"tuberculosis", "　 結　核　", "正常", normal_abnormal, "結核", "正常", checkup_item::tuberculosis},
    {"heart_disease", "心臓の病気", "正常", heart, "心臓の疾病及び異常", "正常", checkup_item::heart},
    {"ecg", "　心電図　", "正常", ecg, "心電図", "正常", checkup_item::ecg},
    {"anemia_test", " 貧血検査 ", "異常なし", anemia, "貧血検査", "異常なし", checkup_item::other},
    {"urine_protein", "　蛋　白　", "－", urine, "尿蛋白", "－", checkup_item::urine},
    {"urine_sugar", "　尿　糖　", "－", urine, "尿糖", "－", checkup_item::urine},
    {"urine_occult_blood", "　尿潜血　", "－", urine, "尿潜血", "－", checkup_item::urine},
    {"parasite_test", "寄生虫検査　", "正常", normal_abnormal, "寄生虫卵", "正常", checkup_item::parasite},
    {"asthma", "　ぜん息　", "なし", yes_no, "ぜん息", "なし", checkup_item::other},
    {"kidney_disease", "腎臓疾患", "なし", kidney, "腎臓疾患", "なし", checkup_item::other},
    {"speech_disorder", "　言語障害　", "なし", speech, "言語障害", "なし", checkup_item::other},
    {"other_disease", "その他の疾病", "", other_disease, "その他の疾病及び異常", "なし", checkup_item::other},
};

// --- dental -------------------------------------------------------------------

// The marks of the tooth chart (UTF-8), each written here only.
namespace tooth_mark {
// A full-width slash, also the default of the 28 permanent teeth other than the four numbered 8.
inline constexpr const char* present = "／";      // present and sound
// Full-width, so it equals neither the ASCII C that types it nor the ASCII C that begins the
// observed mark.
inline constexpr const char* untreated = "Ｃ";    // decayed, untreated
inline constexpr const char* treated = "○";
inline constexpr const char* lost = "△";          // a permanent tooth lost
inline constexpr const char* to_watch = "×";      // a deciduous tooth to watch
// Two ASCII letters, the one mark longer than a single character. Its key in mark_keys is V, as C
// stands for untreated.
inline constexpr const char* observed = "CO";     // caries to be observed
}  // namespace tooth_mark

// Permanent and deciduous teeth take the same marks today, in lists of their own.
inline constexpr const char* permanent_marks[] = {"", tooth_mark::present, tooth_mark::untreated, tooth_mark::treated,
                                                  tooth_mark::lost, tooth_mark::to_watch, tooth_mark::observed};
// The marks without the empty item, used by perm_ur_7. Being an array of its own, it needs its own
// entry in fixed_lists, and a mark added to permanent_marks has to be added here too.
inline constexpr const char* permanent_marks_short[] = {tooth_mark::present, tooth_mark::untreated, tooth_mark::treated,
                                                        tooth_mark::lost, tooth_mark::to_watch, tooth_mark::observed};
// Equal in content to permanent_marks but at another address, so fixed_list_of finds it through
// its own entry in fixed_lists.
inline constexpr const char* deciduous_marks[] = {"", tooth_mark::present, tooth_mark::untreated, tooth_mark::treated,
                                                  tooth_mark::lost, tooth_mark::to_watch, tooth_mark::observed};
// Scores are texts, not numbers. 0 is the default and the normal value of the four fields that use
// them, and the survey rules pick out 2 alone.
inline constexpr const char* scores[] = {"0", "1", "2"};
// Ends at 20 because the chart has 5 deciduous teeth in each of 4 quarters.
inline constexpr const char* counts_to_20[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
// Ends at 32, for 8 permanent teeth in each of 4 quarters. The 33 items include 0.
inline constexpr const char* counts_to_32[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                        "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
// Counts down, so the item at index i is 32 - i and the default 28 of perm_present stands at index
// 4. That default agrees with the chart's: of 32 permanent teeth, the four numbered 8 start empty
// and the other 28 start as ／.
inline constexpr const char* counts_from_32[] = {"32", "31", "30", "29", "28", "27", "26", "25", "24", "23", "22",
                                          "21", "20", "19", "18", "17", "16", "15", "14", "13", "12", "11",
                                          "10", "9",  "8",  "7",  "6",  "5",  "4",  "3",  "2",  "1",  "0"};

// Row position is field number, and the teeth have to stay one block in chart order, since
// tooth_chart.cpp finds neighbours by adding or subtracting 1. Upper permanent teeth are fields 5
// to 20, upper deciduous 21 to 30, lower deciduous 31 to 40 and lower permanent 41 to 56, each row
// running from the right side to the left. records.h asserts both ends of the block and the total
// of 65.
inline constexpr field_description sika_fields[] = {
    {"check_date", " 計測日  ", "", {}, "検査日", nullptr, checkup_item::none},
    {"dentition_occlusion", "歯列・咬合", "0", scores, "歯列・咬合", "0", checkup_item::dental},
    {"jaw_joint", "顎　関　節", "0", scores, "顎関節", "0", checkup_item::dental},
    {"plaque", "歯垢の状態", "0", scores, "歯垢の状態", "0", checkup_item::dental},
    {"gingiva", "歯肉の状態", "0", scores, "歯肉の状態", "0", checkup_item::dental},
    {"perm_ur_8", "永久歯　右上 8", "", permanent_marks, "右上8", nullptr, checkup_item::dental},
    {"perm_ur_7", "永久歯　右上 7", "／", permanent_marks_short, "右上7", nullptr, checkup_item::dental},
    {"perm_ur_6", "永久歯　右上 6", "／", permanent_marks, "右上6", nullptr, checkup_item::dental},
    {"perm_ur_5", "永久歯　右上 5", "／", permanent_marks, "右上5", nullptr, checkup_item::dental},
    {"perm_ur_4", "永久歯　右上 4", "／", permanent_marks, "右上4", nullptr, checkup_item::dental},
    {"perm_ur_3", "永久歯　右上 3", "／", permanent_marks, "右上3", nullptr, checkup_item::dental},
    {"perm_ur_2", "永久歯　右上 2", "／", permanent_marks, "右上2", nullptr, checkup_item::dental},
    {"perm_ur_1", "永久歯　右上 1", "／", permanent_marks, "右上1", nullptr, checkup_item::dental},
    {"perm_ul_1", "永久歯　左上 1", "／", permanent_marks, "左上1", nullptr, checkup_item::dental},
    {"perm_ul_2", "永久歯　左上 2", "／", permanent_marks, "左上2", nullptr, checkup_item::dental},
    {"perm_ul_3", "永久歯　左上 3", "／", permanent_marks, "左上3", nullptr, checkup_item::dental},
    {"perm_ul_4", "永久歯　左上 4", "／", permanent_marks, "左上4", nullptr, checkup_item::dental},
    {"perm_ul_5", "永久歯　左上 5", "／", permanent_marks, "左上5", nullptr, checkup_item::dental},
    {"perm_ul_6", "永久歯　左上 6", "／", permanent_marks, "左上6", nullptr, checkup_item::dental},
    {"perm_ul_7", "永久歯　左上 7", "／", permanent_marks, "左上7", nullptr, checkup_item::dental},
    {"perm_ul_8", "永久歯　左上 8", "", permanent_marks, "左上8", nullptr, checkup_item::dental},
    {"deci_ur_e", "乳歯　右上 E", "", deciduous_marks, "右上E", nullptr, checkup_item::dental},
    {"deci_ur_d", "乳歯　右上 D", "", deciduous_marks, "右上D", nullptr, checkup_item::dental},
    {"deci_ur_c", "乳歯　右上 C", "", deciduous_marks, "右上C", nullptr, checkup_item::dental},
    {"deci_ur_b", "乳歯　右上 B", "", deciduous_marks, "右上B", nullptr, checkup_item::dental},
    {"deci_ur_a", "乳歯　右上 A", "", deciduous_marks, "右上A", nullptr, checkup_item::dental},
    {"deci_ul_a", "乳歯　左上 A", "", deciduous_marks, "左上A", nullptr, checkup_item::dental},
    {"deci_ul_b", "乳歯　左上 B", "", deciduous_marks, "左上B", nullptr, checkup_item::dental},
    {"deci_ul_c", "乳歯　左上 C", "", deciduous_marks, "左上C", nullptr, checkup_item::dental},
    {"deci_ul_d", "乳歯　左上 D", "", deciduous_marks, "左上D", nullptr, checkup_item::dental},
    {"deci_ul_e", "乳歯　左上 E", "", deciduous_marks, "左上E", nullptr, checkup_item::dental},
    {"deci_lr_e", "乳歯　右下 E", "", deciduous_marks, "右下E", nullptr, checkup_item::dental},
    {"deci_lr_d", "乳歯　右下 D", "", deciduous_marks, "右下D", nullptr, checkup_item::dental},
    {"deci_lr_c", "乳歯　右下 C", "", deciduous_marks, "右下C", nullptr, checkup_item::dental},
    {"deci_lr_b", "乳歯　右下 B", "", deciduous_marks, "右下B", nullptr, checkup_item::dental},
    {"deci_lr_a", "乳歯　右下 A", "", deciduous_marks, "右下A", nullptr, checkup_item::dental},
    {"deci_ll_a", "乳歯　左下 A", "", deciduous_marks, "左下A", nullptr, checkup_item::dental},
    {"deci_ll_b", "乳歯　左下 B", "", deciduous_marks, "左下B", nullptr, checkup_item::dental},
    {"deci_ll_c", "乳歯　左下 C", "", deciduous_marks, "左下C", nullptr, checkup_item::dental},
    {"deci_ll_d", "乳歯　左下 D", "", deciduous_marks, "左下D", nullptr, checkup_item::dental},
    {"deci_ll_e", "乳歯　左下 E", "", deciduous_marks, "左下E", nullptr, checkup_item::dental},
    {"perm_lr_8", "永久歯　右下 8", "", permanent_marks, "右下8", nullptr, checkup_item::dental},
    {"perm_lr_7", "永久歯　右下 7", "／", permanent_marks, "右下7", nullptr, checkup_item::dental},
    {"perm_lr_6", "永久歯　右下 6", "／", permanent_marks, "右下6", nullptr, checkup_item::dental},
    {"perm_lr_5", "永久歯　右下 5", "／", permanent_marks, "右下5", nullptr, checkup_item::dental},
    {"perm_lr_4", "永久歯　右下 4", "／", permanent_marks, "右下4", nullptr, checkup_item::dental},
    {"perm_lr_3", "永久歯　右下 3", "／", permanent_marks, "右下3", nullptr, checkup_item::dental},
    {"perm_lr_2", "永久歯　右下 2", "／", permanent_marks, "右下2", nullptr, checkup_item::dental},
    {"perm_lr_1", "永久歯　右下 1", "／", permanent_marks, "右下1", nullptr, checkup_item::dental},
    {"perm_ll_1", "永久歯　左下 1", "／", permanent_marks, "左下1", nullptr, checkup_item::dental},
    {"perm_ll_2", "永久歯　左下 2", "／", permanent_marks, "左下2", nullptr, checkup_item::dental},
    {"perm_ll_3", "永久歯　左下 3", "／", permanent_marks, "左下3", nullptr, checkup_item::dental},
    {"perm_ll_4", "永久歯　左下 4", "／", permanent_marks, "左下4", nullptr, checkup_item::dental},
    {"perm_ll_5", "永久歯　左下 5", "／", permanent_marks, "左下5", nullptr, checkup_item::dental},
    {"perm_ll_6", "永久歯　左下 6", "／", permanent_marks, "左下6", nullptr, checkup_item::dental},
    {"perm_ll_7", "永久歯　左下 7", "／", permanent_marks, "左下7", nullptr, checkup_item::dental},
    {"perm_ll_8", "永久歯　左下 8", "", permanent_marks, "左下8", nullptr, checkup_item::dental},
    {"deci_present", "乳歯 現在歯数", "0", counts_to_20, "乳歯現在歯数", nullptr, checkup_item::dental},
    {"deci_untreated", "乳歯 未処置歯数", "0", counts_to_20, "乳歯未処置歯数", nullptr, checkup_item::dental},
    {"deci_treated", "乳歯 処置歯数", "0", counts_to_20, "乳歯処置歯数", nullptr, checkup_item::dental},
    {"perm_present", "永久歯 現在歯数", "28", counts_from_32, "永久歯現在歯数", nullptr, checkup_item::dental},
    {"perm_untreated", "永久歯 未処置歯数", "0", counts_to_32, "永久歯未処置歯数", nullptr, checkup_item::dental},
    {"perm_treated", "永久歯 処置歯数", "0", counts_to_32, "永久歯処置歯数", nullptr, checkup_item::dental},
    {"perm_lost", "永久歯 喪失歯数", "0", counts_to_32, "永久歯喪失歯数", nullptr, checkup_item::dental},
    {"other_findings", "その他の疾病及び異常", "", {}, "その他の疾病及び異常", nullptr, checkup_item::dental},
};

// --- how typed text is read -----------------------------------------------------

// A key that stands for an item of a fixed list, as the screens' legends show it.
struct item_key {
  // ASCII, and may be longer than one character, as "+-" and "++" are.
  const char* key;
  // Has to be spelled exactly as in the list the keys belong to, full-width characters included.
  const char* item;
};
// The record beside's lists (beside.h): 結核 指導区分 and eyewear.
inline constexpr const char* tb_life[] = {"A", "B", "C", "D"};
// A digit means something only within its own list: "1" is the item itself here, while in
// hearing_keys it stands for 異常なし.
inline constexpr const char* tb_medical[] = {"1", "2", "3"};
inline constexpr const char* eyewear[] = {"眼鏡", "コンタクト"};

// Keys count from 1 and the list from 0, so "2" stands for hearing[1], 異常あり.
inline constexpr item_key hearing_keys[] = {{"1", "異常なし"}, {"2", "異常あり"}, {"3", "難聴"}};
// "+" is also the beginning of "+-" and "++", so a key has to be compared whole: taking the first
// key that begins the text would read "++" as ＋.
inline constexpr item_key urine_keys[] = {{"-", "－"}, {"+-", "±"}, {"+", "＋"}, {"++", "＋＋"}};
// One set serves all three mark lists. O is the letter, not the digit 0, and the empty item that
// two of the lists have is given no key.
inline constexpr item_key mark_keys[] = {{"/", tooth_mark::present}, {"C", tooth_mark::untreated},
                                         {"O", tooth_mark::treated}, {"T", tooth_mark::lost},
                                         {"X", tooth_mark::to_watch}, {"V", tooth_mark::observed}};

// The lists that hold the only values their fields take, with their keys.
// Every other picker offers its items and takes any text (findings).
struct fixed_list {
  // Refers to the very array the field rows name, because the match is by address.
  item_list items;
  // Empty for a list that has no keys, such as vision or scores.
  std::span<const item_key> keys;
};
// A new list whose fields may take nothing else needs an entry here; without one its fields accept
// any text. The tooth count lists are absent, and their fields are found through number_fields
// instead.
inline constexpr fixed_list fixed_lists[] = {
    {vision, {}},           {hearing, hearing_keys},           {urine, urine_keys},
    {scores, {}},           {permanent_marks, mark_keys},      {permanent_marks_short, mark_keys},
    {deciduous_marks, mark_keys},
    {tb_life, {}},          {tb_medical, {}},                  {eyewear, {}},
};

// The fields typed as numbers: measures and tooth counts.
inline constexpr const char* number_fields[] = {"height",         "weight",        "sitting_height", "bmi",
                                                "deci_present",   "deci_untreated", "deci_treated",   "perm_present",
                                                "perm_untreated", "perm_treated",   "perm_lost"};

}  // namespace field_tables

// The fixed list of a field, or nullptr when its text is free (or it has no picker).
constexpr const field_tables::fixed_list* fixed_list_of(const field_description& field) {
  // Compares addresses, not texts: perm_ur_7 matches the permanent_marks_short entry and not
  // permanent_marks. This works across source files because the arrays are inline variables, each
  // with one address in the whole program. The result points into fixed_lists and stays valid
  // throughout.
  for (const field_tables::fixed_list& list : field_tables::fixed_lists)
    if (!field.items.empty() && list.items.data() == field.items.data()) return &list;
  // Reached by an edit such as height, and also by a picker such as nutrition, whose items are
  // suggestions.
  return nullptr;
}

// Goes by the name alone, without knowing the record, so a field of either table that bears a
// listed name counts as a number.
constexpr bool is_number_field(const field_description& field) {
  // The string_view makes this a comparison of characters; two const char* would be compared by
  // address, which need not be equal for equal names.
  for (const char* name : field_tables::number_fields)
    if (std::string_view(name) == field.name) return true;
  // Dental scores end up here despite being digits: they are held to their fixed list instead.
  return false;
}

}  // namespace cohort
