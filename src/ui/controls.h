// The entry screens' controls by the old names that tests and scenarios
// find them by: which control shows which field of the yearly record
// (Edit10 shows t_sokutei's height, 身長), and the personal controls with
// their widths and hints. The field tables (cohort/records/field_tables.h) and
// cohort/records/personal.h say what a field is; this says where a screen shows it.
// Last, the other windows' controls (名簿, 保健統計, 帳票印刷) with what each is for.
#pragma once

#include <span>
#include <string_view>

#include <type_traits>

#include "cohort/reading/beside.h"
#include "cohort/records/personal.h"
#include "cohort/records/records.h"
#include "health/school_settings.h"

namespace ui {

struct field_control {
  const char* field;    // the field's name in its record's table
  const char* control;  // objectName of the control that shows it
};

// In field order, one for every field.
inline constexpr field_control sokutei_controls[] = {
    {"check_date", "Edit14"},
    {"height", "Edit10"},
    {"weight", "Edit11"},
    {"sitting_height", "Edit12"},
    {"bmi", "Edit13"},
    {"vision_right", "ComboBox4"},
    {"vision_left", "ComboBox5"},
    {"corrected_vision_right", "ComboBox6"},
    {"corrected_vision_left", "ComboBox7"},
    {"hearing_right", "ComboBox8"},
    {"hearing_left", "ComboBox9"},
    {"nutrition", "ComboBox10"},
    {"spine_chest", "ComboBox11"},
    {"eye_disease", "ComboBox12"},
    {"ear_disease", "ComboBox13"},
    {"mouth_throat_disease", "ComboBox14"},
    {"nose_sinus_disease", "ComboBox15"},
    {"atopic_dermatitis", "ComboBox16"},
    {"other_skin_disease", "ComboBox17"},
    {"tuberculosis", "ComboBox18"},
    {"heart_disease", "ComboBox19"},
    {"ecg", "ComboBox20"},
    {"anemia_test", "ComboBox21"},
    {"urine_protein", "ComboBox22"},
    {"urine_sugar", "ComboBox23"},
    {"urine_occult_blood", "ComboBox24"},
    {"parasite_test", "ComboBox25"},
    {"asthma", "ComboBox26"},
    {"kidney_disease", "ComboBox27"},
    {"speech_disorder", "ComboBox28"},
    {"other_disease", "ComboBox29"},
};

inline constexpr field_control sika_controls[] = {
    {"check_date", "Edit11"},
    {"dentition_occlusion", "ComboBox4"},
    {"jaw_joint", "ComboBox5"},
    {"plaque", "ComboBox6"},
    {"gingiva", "ComboBox7"},
    {"perm_ur_8", "ComboBox8"},
    {"perm_ur_7", "ComboBox9"},
    {"perm_ur_6", "ComboBox10"},
    {"perm_ur_5", "ComboBox11"},
    {"perm_ur_4", "ComboBox12"},
    {"perm_ur_3", "ComboBox13"},
    {"perm_ur_2", "ComboBox14"},
    {"perm_ur_1", "ComboBox15"},
    {"perm_ul_1", "ComboBox16"},
    {"perm_ul_2", "ComboBox17"},
    {"perm_ul_3", "ComboBox18"},
    {"perm_ul_4", "ComboBox19"},
    {"perm_ul_5", "ComboBox20"},
    {"perm_ul_6", "ComboBox21"},
    {"perm_ul_7", "ComboBox22"},
    {"perm_ul_8", "ComboBox23"},
    {"deci_ur_e", "ComboBox24"},
    {"deci_ur_d", "ComboBox25"},
    {"deci_ur_c", "ComboBox26"},
    {"deci_ur_b", "ComboBox27"},
    {"deci_ur_a", "ComboBox28"},
    {"deci_ul_a", "ComboBox29"},
    {"deci_ul_b", "ComboBox30"},
    {"deci_ul_c", "ComboBox31"},
    {"deci_ul_d", "ComboBox32"},
    {"deci_ul_e", "ComboBox33"},
    {"deci_lr_e", "ComboBox34"},
    {"deci_lr_d", "ComboBox35"},
    {"deci_lr_c", "ComboBox36"},
    {"deci_lr_b", "ComboBox37"},
    {"deci_lr_a", "ComboBox38"},
    {"deci_ll_a", "ComboBox39"},
    {"deci_ll_b", "ComboBox40"},
    {"deci_ll_c", "ComboBox41"},
    {"deci_ll_d", "ComboBox42"},
    {"deci_ll_e", "ComboBox43"},
    {"perm_lr_8", "ComboBox44"},
    {"perm_lr_7", "ComboBox45"},
    {"perm_lr_6", "ComboBox46"},
    {"perm_lr_5", "ComboBox47"},
    {"perm_lr_4", "ComboBox48"},
    {"perm_lr_3", "ComboBox49"},
    {"perm_lr_2", "ComboBox50"},
    {"perm_lr_1", "ComboBox51"},
    {"perm_ll_1", "ComboBox52"},
    {"perm_ll_2", "ComboBox53"},
    {"perm_ll_3", "ComboBox54"},
    {"perm_ll_4", "ComboBox55"},
    {"perm_ll_5", "ComboBox56"},
    {"perm_ll_6", "ComboBox57"},
    {"perm_ll_7", "ComboBox58"},
    {"perm_ll_8", "ComboBox59"},
    {"deci_present", "ComboBox60"},
    {"deci_untreated", "ComboBox61"},
    {"deci_treated", "ComboBox62"},
    {"perm_present", "ComboBox63"},
    {"perm_untreated", "ComboBox64"},
    {"perm_treated", "ComboBox65"},
    {"perm_lost", "ComboBox66"},
    {"other_findings", "Edit10"},
};

template <class Record>
constexpr std::span<const field_control> field_controls();
template <>
constexpr std::span<const field_control> field_controls<cohort::t_sokutei>() {
  return sokutei_controls;
}
template <>
constexpr std::span<const field_control> field_controls<cohort::t_sika>() {
  return sika_controls;
}

// objectName of the control that shows `field` of Record.
template <class Record>
constexpr const char* control_of(int field) {
  return field_controls<Record>()[field].control;
}

template <class Record>
constexpr bool in_field_order() {
  const auto controls = field_controls<Record>();
  if (controls.size() != static_cast<std::size_t>(Record::field_count)) return false;
  for (int f = 0; f < Record::field_count; ++f)
    if (std::string_view(controls[f].field) != Record::fields()[f].name) return false;
  return true;
}
static_assert(in_field_order<cohort::t_sokutei>() && in_field_order<cohort::t_sika>(),
              "every record field has its control, in field order");

struct personal_control {
  cohort::personal field;
  const char* control;  // objectName; nullptr: the status picker each screen names
  const char* hint;     // nullptr: none
  int width;            // in pixels; the status picker is as wide as its texts
};

inline constexpr personal_control personal_controls_shown[cohort::personal_count] = {
    {cohort::personal::id, "Edit1", nullptr, 90},
    {cohort::personal::name, "Edit6", nullptr, 150},
    {cohort::personal::kana, "Edit8", nullptr, 150},
    {cohort::personal::sex, "Edit7", nullptr, 50},
    {cohort::personal::birth_date, "Edit9", nullptr, 110},
    {cohort::personal::class_y4, "Edit2", nullptr, 60},
    {cohort::personal::class_y3, "Edit3", nullptr, 60},
    {cohort::personal::class_y2, "Edit4", nullptr, 60},
    {cohort::personal::class_y1, "Edit5", nullptr, 60},
    {cohort::personal::status, nullptr, "転退学を設定します！", 0},
};

constexpr const personal_control& personal_control_of(cohort::personal field) {
  return personal_controls_shown[static_cast<int>(field)];
}

static_assert([] {
  for (int i = 0; i < cohort::personal_count; ++i)
    if (static_cast<int>(personal_controls_shown[i].field) != i) return false;
  return true;
}(), "the personal controls are in the personal fields' order");

// The entry screens' controls that show no field of the record, by the old
// names the scenarios use, with what each is for. A control renamed where
// it is built and not here fails the screens' control test.
struct screen_control {
  const char* control;  // objectName
  const char* what;     // UTF-8
  int numbered = 0;     // when more than 0: control1 .. control<numbered>
};

// Both screens have these.
inline constexpr screen_control entry_screen_controls[] = {
    {"ComboBox1", "年度（cohort）の選択"},
    {"ComboBox2", "組の選択"},
    {"ComboBox3", "生徒の選択"},
    {"EditSearch", "生徒の検索"},
    {"BitBtn1", "新規ファイル作成"},
    {"BitBtn3", "終了"},
    {"BitBtn5", "保存"},
    {"BitBtnClear", "この生徒の記録を消す"},
    {"BitBtnCard", "票の印刷"},
    {"BitBtn4", "記入（この年度の記録を生徒の行へ）"},
    {"CheckBox1", "記入したら次の生徒へ"},
};

inline constexpr screen_control sokutei_screen_controls[] = {
    {"ComboBox30", "在籍状況（転退学）"},
    {"ComboBox31", "過年度訂正の年度"},
    {"BitBtn2", "BMI の計算"},
    {"BitBtn6", "過年度の記入"},
    {"BitBtnGrowth", "成長グラフ"},
};

inline constexpr screen_control sika_screen_controls[] = {
    {"ComboBox67", "在籍状況（転退学）"},
    {"ComboBox68", "過年度訂正の年度"},
    {"BitBtn7", "歯式から歯数を数える"},
};

template <class Record>
constexpr std::span<const screen_control> own_screen_controls();
template <>
constexpr std::span<const screen_control> own_screen_controls<cohort::t_sokutei>() {
  return sokutei_screen_controls;
}
template <>
constexpr std::span<const screen_control> own_screen_controls<cohort::t_sika>() {
  return sika_screen_controls;
}

// The panel of the record beside under each record (ui/beside_panel.h): a
// control a field, in field order, named "Beside_" and the field's name.
inline constexpr screen_control general_beside_controls[] = {
    {"Beside_doctor_findings", "学校医 所見"},
    {"Beside_doctor_date", "学校医 月日"},
    {"Beside_aftercare", "事後措置"},
    {"Beside_remarks", "備考"},
    {"Beside_tb_life", "結核 指導区分（生活規正）"},
    {"Beside_tb_medical", "結核 指導区分（医療）"},
    {"Beside_urine_retest_date", "尿 再検査日"},
    {"Beside_urine_retest_protein", "尿 再検査 蛋白"},
    {"Beside_urine_retest_sugar", "尿 再検査 糖"},
    {"Beside_urine_retest_occult_blood", "尿 再検査 潜血"},
    {"Beside_eyewear", "眼鏡・コンタクト"},
};
inline constexpr screen_control dental_beside_controls[] = {
    {"Beside_co_consult", "CO要相談"},
    {"Beside_go", "GO"},
    {"Beside_g", "G"},
    {"Beside_orthodontic", "矯正治療中"},
    {"Beside_dentist_findings", "学校歯科医 所見"},
    {"Beside_dentist_date", "学校歯科医 月日"},
    {"Beside_aftercare", "事後措置"},
};
template <class Beside>
constexpr std::span<const screen_control> beside_controls() {
  if constexpr (std::is_same_v<Beside, cohort::general_beside>) return general_beside_controls;
  else return dental_beside_controls;
}
template <class Beside>
constexpr bool beside_controls_follow_fields() {
  constexpr std::string_view prefix = "Beside_";
  if (beside_controls<Beside>().size() != Beside::fields().size()) return false;
  for (std::size_t f = 0; f < Beside::fields().size(); ++f) {
    const std::string_view name = beside_controls<Beside>()[f].control;
    if (!name.starts_with(prefix) || name.substr(prefix.size()) != Beside::fields()[f].name) return false;
  }
  return true;
}
static_assert(beside_controls_follow_fields<cohort::general_beside>() && beside_controls_follow_fields<cohort::dental_beside>());

// The other windows' controls, by the names their tests and scenarios use,
// with what each is for: a control renamed where it is built and not here
// fails the windows' control test.

// 名簿 (students/students_window.cpp); each button's handler is its name and "Click".
inline constexpr screen_control students_window_controls[] = {
    {"ListCohorts", "入学年度の一覧（選ぶとその名簿を表に出す）"},
    {"ComboClass", "表に出すクラス"},
    {"TableStudents", "選んだ入学年度・クラスの生徒（ボタンの変更はこの行の生徒に）"},
    {"ListArchived", "卒業生の入学年度（保管期限つき）"},
    {"ButtonImport", "学校の名簿（Excel・CSV）の取り込み"},
    {"ButtonPromote", "進級（新しい年度の組と番号）"},
    {"ButtonTransfer", "転入生を加える"},
    {"ButtonLeave", "退学・転出"},
    {"ButtonCorrect", "氏名・ふりがな・性別・生年月日の訂正"},
    {"ButtonRepeat", "原級留置（一つ下の入学年度へ）"},
    {"ButtonArchive", "卒業した入学年度を「卒業」フォルダーへ"},
    {"ButtonPrintArchived", "卒業生の健康診断票の印刷（印刷できるときだけ見える）"},
    {"ButtonClose", "閉じる"},
};

// 保健統計 (statistics/statistics_window.cpp); the tables and charts are
// named by the tables they show, not here.
inline constexpr screen_control statistics_window_controls[] = {
    {"YearPicker", "統計の年度"},
    {"SplitPicker", "学年別か年齢別か（health::split）"},
    {"ChartYearPicker", "グラフの学年・年齢"},
    {"SummaryLabel", "在籍・受検の人数とデータの問題・メッセージの件数"},
    {"ButtonXlsx", "表を Excel のブックに書き出す"},
    {"ButtonCsv", "表を CSV に書き出す"},
    {"SampleStart", "発育調査の抽出: 起番号"},
    {"SampleInterval", "発育調査の抽出: 間隔"},
    {"SampleCount", "発育調査の抽出: 人数（0 は名簿の終わりまで）"},
    {"ButtonSample", "発育調査の抽出"},
    {"ButtonPrintList", "「成長曲線の確認」の一覧の印刷（印刷できるときだけ見える）"},
    {"CloseButton", "閉じる"},
};

// 帳票印刷 (printing/print_window.cpp): what each control puts in the
// print_request, and the window's actions.
inline constexpr screen_control print_window_controls[] = {
    {"KindGeneral", "健康診断票（一般）: form_kind::general_cards"},
    {"KindDental", "健康診断票（歯・口腔）: form_kind::dental_cards"},
    {"KindNotices", "受診のおすすめ: form_kind::notices"},
    {"KindResults", "健康診断結果のお知らせ（受検した全員）: form_kind::general_results"},
    {"KindDentalResults", "歯科健診結果のお知らせ（受検した全員）: form_kind::dental_results"},
    {"KindReminders", "再通知（受診報告書がまだの生徒）: notices と reminders"},
    {"KindGrowth", "成長曲線: form_kind::growth_pages"},
    {"ByForm", "一般の票を様式の行だけで: layout"},
    {"CohortPicker", "健康診断票の入学年度: cohort"},
    {"YearPicker", "お知らせ・結果の年度: academic_year"},
    {"ClassPicker", "クラス（空欄は全員）: filter.class_name"},
    {"StudentEdit", "ID番号（その生徒だけ）: filter.student_id"},
    {"Department", "お知らせを出す科（health::all_departments の順）: departments", health::department_count},
    {"NoticeDate", "お知らせの日付: notice_year, notice_month, notice_day"},
    {"PageCount", "用意したページ数"},
    {"MissingFiles", "まだないデータファイル（その学年の分は印刷されない）"},
    {"SchoolButton", "学校の設定（SchoolButtonClick）"},
    {"PreviewButton", "プレビュー（PreviewButtonClick）"},
    {"PrintButton", "印刷（PrintButtonClick）"},
    {"PdfButton", "PDF に保存（PdfButtonClick）"},
    {"CloseButton", "閉じる"},
};

}  // namespace ui
