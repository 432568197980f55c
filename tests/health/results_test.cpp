#include "health/results.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "folder_fixture.h"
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

std::optional<general_results> general(const t_sokutei& record, const values& beside = {}, int school_year = 2,
                                       const checkup_plan& plan = high_school, const referral_rules& rules = {}) {
  return general_results_of(
      read_general_year(student(), record, beside_of<cohort::general_beside>(beside), school_year, 2026, plan), rules);
}

}  // namespace

void PrintTo(const result_line& line, std::ostream* out) {
  *out << line.label << " " << result_state_words(line.state) << " [" << line.words << "]";
}

namespace {

const result_line& line_of(const std::vector<result_line>& lines, const std::string& label) {
  for (const auto& line : lines)
    if (line.label == label) return line;
  throw std::runtime_error("no line " + label);
}

using state = result_state;

// Every item examined reads 正常 or 所見 with each finding's label; what the
// plan leaves out that year (心電図 and 結核 after the first in a high
// school) reads 未検査, whatever the file holds.
TEST(Results, EveryItemInWordsAndThePlansUnexaminedItems) {
  const auto results = general(examined<t_sokutei>({{"height", "158.24"}, {"weight", "70.0"}, {"vision_right", "C"},
                                                    {"corrected_vision_right", "A"}, {"vision_left", "B"},
                                                    {"hearing_right", "異常なし"}, {"hearing_left", "難聴"}, {"ear_disease", "耳垢栓塞"},
                                                    {"mouth_throat_disease", "扁桃肥大"}, {"ecg", "要精検"}, {"spine_chest", "円背"},
                                                    {"urine_protein", "＋"}, {"atopic_dermatitis", "有り"}}),
                               {{"doctor_findings", "心雑音なし"}, {"urine_retest_protein", "－"}});
  ASSERT_TRUE(results);
  const struct {
    const char* label;
    state expected;
    const char* words;
  } measures[] = {
      {"身長", state::normal, "158.2 cm"},
      {"体重", state::normal, "70.0 kg"},
      {"視力（右）　裸眼（矯正）", state::normal, "C（A）"},  // glasses that correct to A
      {"視力（左）　裸眼（矯正）", state::finding, "B"},
      {"聴力（右）", state::normal, "異常なし"},
      {"聴力（左）", state::finding, "難聴"},
  }, items[] = {
      {"栄養状態", state::normal, ""},
      {"脊柱・胸郭・四肢", state::finding, "円背"},  // the item's own label is not said again
      {"耳鼻咽喉頭疾患", state::finding, "耳疾患：耳垢栓塞、口腔咽喉頭疾患：扁桃肥大"},
      {"皮膚疾患", state::finding, "アトピー性皮膚炎：有り"},
      {"心電図", state::not_examined, ""},
      {"結核", state::not_examined, ""},
      {"尿", state::finding, "尿蛋白：＋、尿蛋白（再検査）：－"},
      {"その他の疾病及び異常", state::normal, ""},
  };
  for (const auto& m : measures)
    EXPECT_EQ(line_of(results->measures, m.label), (result_line{m.label, m.expected, m.words})) << m.label;
  for (const auto& i : items) EXPECT_EQ(line_of(results->items, i.label), (result_line{i.label, i.expected, i.words})) << i.label;
  // 女, 16 on April 1: 70 kg at 158.2 cm is well over the standard weight.
  const result_line& obesity = line_of(results->measures, "肥満度");
  EXPECT_EQ(obesity.state, state::finding);
  EXPECT_TRUE(obesity.words.find("肥満（+") != std::string::npos) << obesity.words;
  // Items no longer required show only when the plan examines them.
  EXPECT_THROW(line_of(results->measures, "座高"), std::runtime_error);
  EXPECT_THROW(line_of(results->items, "寄生虫卵"), std::runtime_error);
  EXPECT_EQ(results->doctor_findings, "心雑音なし");
  // The first urine test's ＋ has its second test recorded: 内科 only if that is positive.
  EXPECT_EQ(results->notices_following,
            (std::vector<std::string>{"眼科（受診のおすすめ）", "耳鼻咽喉科（受診のおすすめ）", "整形外科（受診のおすすめ）"}));
}

// A plan that leaves out the body, eyesight and hearing this year still
// gives the examined student results, each of those 未検査; an item
// examined with nothing recorded is not called 正常.
TEST(Results, MeasuresLeftOutOrNotRecorded) {
  checkup_plan plan = high_school;
  for (const auto item : {checkup_item::body, checkup_item::vision, checkup_item::hearing}) plan.set(item, 2, false);
  plan.set(checkup_item::parasite, 2, true);
  const auto results = general(examined<t_sokutei>({{"height", "150.0"}, {"spine_chest", ""}}), {}, 2, plan);
  ASSERT_TRUE(results);
  for (const char* label : {"身長", "体重", "視力（右）　裸眼（矯正）", "聴力（左）"})
    EXPECT_EQ(line_of(results->measures, label).state, state::not_examined) << label;
  EXPECT_THROW(line_of(results->measures, "肥満度"), std::runtime_error);
  EXPECT_EQ(line_of(results->items, "脊柱・胸郭・四肢").state, state::not_recorded);
  EXPECT_EQ(line_of(results->items, "寄生虫卵").state, state::normal);

  const auto nothing_typed = general(examined<t_sokutei>({}));
  EXPECT_EQ(line_of(nothing_typed->measures, "身長").state, state::not_recorded);
  EXPECT_EQ(line_of(nothing_typed->measures, "視力（右）　裸眼（矯正）").state, state::not_recorded);
  EXPECT_TRUE(nothing_typed->notices_following.empty());
}

TEST(Results, NoneForAStudentWhoLeftOrWasNotExamined) {
  const auto record = examined<t_sokutei>({{"vision_right", "D"}});
  EXPECT_FALSE(general_results_of(read_general_year(student("転出"), record, {}, 2, 2026, high_school), {}));
  EXPECT_FALSE(general_results_of(read_general_year(student(), t_sokutei{t_sokutei::defaults()}, {}, 2, 2026, high_school), {}));
  const auto teeth = examined<t_sika>({});
  EXPECT_FALSE(dental_results_of(read_dental_year(student("退学"), teeth, {}, 2, 2026, high_school), {}));
  checkup_plan no_dental = high_school;
  no_dental.set(checkup_item::dental, 2, false);
  EXPECT_FALSE(dental_results_of(read_dental_year(student(), teeth, {}, 2, 2026, no_dental), {}));
}

std::optional<dental_results> dental(const values& set, const values& marks = {}, const referral_rules& rules = {}) {
  return dental_results_of(
      read_dental_year(student(), examined<t_sika>(set), beside_of<cohort::dental_beside>(marks), 2, 2026, high_school), rules);
}

// The chart and the scores in the dentists' words, and what to do: treat,
// consult, watch, or nothing, whether or not the school sends 歯科 notices.
TEST(Results, DentalWordsAndWhatToDo) {
  const auto results = dental({{"perm_ll_6", "Ｃ"}, {"perm_lr_6", "Ｃ"}, {"perm_ur_6", "○"}, {"perm_ul_7", "CO"},
                               {"deci_ll_e", "×"}, {"plaque", "1"}, {"gingiva", "1"}, {"perm_untreated", "2"},
                               {"perm_treated", "1"}},
                              {{"co_consult", "CO要相談"}, {"go", "GO"}, {"dentist_findings", "歯石沈着"}});
  ASSERT_TRUE(results);
  const struct {
    const char* label;
    state expected;
    const char* words;
  } lines[] = {
      {"むし歯（未処置歯 Ｃ）", state::finding, "2本（右下6、左下6）"},
      {"処置歯（○）", state::normal, "1本（右上6）"},
      {"喪失歯（△）", state::normal, "なし"},
      {"要注意乳歯（×）", state::finding, "1本（左下E）"},
      {"要観察歯（CO）", state::normal, "1本（左上7）　歯科医師への相談が必要（CO要相談）"},
      {"歯列・咬合", state::normal, "0（異常なし）"},
      {"歯垢の状態", state::finding, "1（若干の付着あり）"},
      {"歯肉の状態", state::finding, "1（定期的な観察が必要）　GO（歯周疾患要観察者）"},
      {"学校歯科医の所見", state::finding, "歯石沈着"},
  };
  for (const auto& l : lines)
    EXPECT_EQ(line_of(results->findings, l.label), (result_line{l.label, l.expected, l.words})) << l.label;
  EXPECT_EQ(results->counts, (std::array<std::string, 7>{"0", "0", "0", "28", "2", "1", "0"}));
  const int lower_left_6 = cohort::field_index<t_sika>("perm_ll_6") - t_sika::first_tooth;
  EXPECT_EQ(results->teeth[lower_left_6], "Ｃ");

  const std::string treat = "治療の必要な歯や歯肉があります。お早めに歯科を受診してください。";
  const std::string with_notice = "別紙の「受診のおすすめ」をお持ちください。";
  const std::string watch = "今は治療の必要はありませんが、このままにすると悪くなることがあります。"
                            "毎日の歯みがきと食生活に気をつけ、かかりつけの歯科で定期的にみてもらいましょう。";
  referral_rules no_dental_notices;
  no_dental_notices.sends[static_cast<int>(department::dental)] = false;
  const struct {
    const char* what;
    values set, marks;
    referral_rules rules;
    std::string advice;
    bool notice;
  } cases[] = {
      {"caries", {{"perm_ll_6", "Ｃ"}, {"perm_untreated", "1"}}, {}, {}, treat + with_notice, true},
      {"caries, no 歯科 notices sent", {{"perm_ll_6", "Ｃ"}, {"perm_untreated", "1"}}, {}, no_dental_notices, treat, false},
      {"CO要相談 only", {{"perm_ul_7", "CO"}}, {{"co_consult", "CO要相談"}}, {}, "かかりつけの歯科でご相談ください。" + with_notice, true},
      {"CO to watch", {{"perm_ul_7", "CO"}}, {}, {}, watch, false},
      {"GO to watch", {}, {{"go", "GO"}}, {}, watch, false},
      {"a score of 1", {{"jaw_joint", "1"}}, {}, {}, watch, false},
      {"nothing", {}, {}, {}, "異常はありませんでした。毎日の歯みがきを続けて、この状態を保ちましょう。", false},
  };
  for (const auto& c : cases) {
    const auto got = dental(c.set, c.marks, c.rules);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->advice, c.advice) << c.what;
    EXPECT_EQ(got->notice_follows, c.notice) << c.what;
  }
}

// A folder's academic year: every examined student of each class in
// order, leavers and students not examined left out, one class alone, and
// the pages' dates checked by the notices' own rule.
TEST(Results, ReadFromTheFolderForEveryExaminee) {
  using folder_testing::fixture_student;
  cohort::testing::temp_folder folder;
  std::vector<fixture_student> students;
  const char* classes[] = {"2-2", "2-1", "2-1", "2-2", "2-1"};
  for (int i = 0; i < 5; ++i) {
    fixture_student s{std::to_string(7001 + i), "生徒　" + std::to_string(i + 1), "せいと", i % 2 ? "女" : "男",
                      "2011/05/01", {"1-1", classes[i], "", ""}, {}, {}};
    s.measured[1] = {{"check_date", "2026/04/2" + std::to_string(i)}};
    s.dental[1] = {{"check_date", "2026/05/1" + std::to_string(i)}};
    students.push_back(s);
  }
  students[2].status = "退学";
  students[4].measured[1].clear();  // measured not yet; the dentist saw the student
  folder_testing::write_cohort(folder, "07", students, 10);

  const auto both = read_results(folder.path(), 2026, true, true);
  const auto ids = [](const auto& pages) {
    std::vector<std::string> found;
    for (const auto& page : pages) found.push_back(page.who.class_name + " " + page.who.student_id);
    return found;
  };
  EXPECT_EQ(ids(both.general), (std::vector<std::string>{"2-1 7002", "2-2 7001", "2-2 7004"}));
  EXPECT_EQ(ids(both.dental), (std::vector<std::string>{"2-1 7002", "2-1 7005", "2-2 7001", "2-2 7004"}));
  EXPECT_EQ(both.general[0].who.name, "生徒　2");
  EXPECT_EQ(both.general[0].who.number, 1);  // first of the class list of 2-1
  EXPECT_EQ(both.general[0].who.check_date, "2026/04/21");
  EXPECT_TRUE(read_results(folder.path(), 2026, true, false).dental.empty());
  EXPECT_EQ(ids(read_results(folder.path(), 2026, false, true, {"2-2", ""}).dental),
            (std::vector<std::string>{"2-2 7001", "2-2 7004"}));

  const auto dated = dated_pages(read_results(folder.path(), 2026, true, true, {"2-1", ""}));
  EXPECT_EQ(early_notice_refusal(dated, 2026, 5, 13),
            (std::vector<std::string>{"お知らせの日付 2026/05/13 が次の検査日より前なので、印刷しません。日付を直してください：",
                                      "2-1　生徒　5（歯科健診）：検査日 2026/05/14"}));
  EXPECT_EQ(late_notice_warnings(dated, 2026, 5, 13),
            (std::vector<std::string>{"次のお知らせは検査日から21日を過ぎています（結果は21日以内に知らせることになっています）：",
                                      "2-1　生徒　2（健康診断）：検査日 2026/04/21から22日"}));
}

}  // namespace
}  // namespace health
