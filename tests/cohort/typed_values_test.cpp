#include "cohort/records/typed_values.h"

#include <gtest/gtest.h>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"

namespace cohort {
namespace {

template <class Record>
const field_description& field(const char* name) {
  return Record::fields()[field_index<Record>(name)];
}

// Typed, pasted or composed text: what each kind of field stores for it.
TEST(TypedValues, FixedListsStoreTheirItemsNumbersTheirPlainFormOthersTheText) {
  struct row {
    const char* field;
    const char* typed;
    const char* stored;
  };
  const row sokutei_rows[] = {
      {"vision_right", "a", "A"},       {"vision_left", "ｂ", "B"},        {"corrected_vision_right", "Ｄ", "D"},
      {"vision_right", " c ", "C"},     {"vision_right", "E", "E"},        {"vision_right", "AA", "AA"},
      {"vision_right", "1", "1"},       {"hearing_right", "1", "異常なし"}, {"hearing_left", "３", "難聴"},
      {"hearing_left", "異常あり", "異常あり"}, {"hearing_left", "4", "4"},  {"urine_sugar", "-", "－"},
      {"urine_sugar", "−", "－"},       {"urine_sugar", "+", "＋"},        {"urine_protein", "++", "＋＋"},
      {"urine_protein", "＋＋", "＋＋"}, {"urine_occult_blood", "+-", "±"}, {"urine_protein", "+++", "+++"},
      {"height", "１６５．２", "165.2"}, {"weight", " 45 .0", "45.0"},     {"sitting_height", "８８", "88"},
      {"height", "165.2", "165.2"},     {"height", "１６５．２ｃｍ", "１６５．２ｃｍ"}, {"height", "1.6.5", "1.6.5"},
      // Findings keep free text; a width or case fold is no item there.
      {"eye_disease", "ものもらい", "ものもらい"}, {"nutrition", "ふつう", "ふつう"}, {"other_disease", "1", "1"},
      {"vision_right", "", ""},         {"hearing_right", "", ""},
  };
  for (const row& r : sokutei_rows)
    EXPECT_EQ(stored_for_typed(field<t_sokutei>(r.field), r.typed), r.stored) << r.field << " " << r.typed;
  const row sika_rows[] = {
      {"plaque", "１", "1"},   {"gingiva", "3", "3"},    {"perm_ur_6", "ｃ", "Ｃ"}, {"perm_ur_6", "co", "CO"},
      {"deci_ur_e", "o", "○"}, {"perm_present", "２８", "28"}, {"perm_lost", "０", "0"}, {"other_findings", "ａ", "ａ"},
  };
  for (const row& r : sika_rows)
    EXPECT_EQ(stored_for_typed(field<t_sika>(r.field), r.typed), r.stored) << r.field << " " << r.typed;
}

// Typing moves on at once only when nothing longer could still be meant.
TEST(TypedValues, AnItemIsCompleteWhenNoOtherWayBeginsTheSame) {
  struct row {
    const char* field;
    const char* typed;
    bool complete;
  };
  const row rows[] = {{"vision_right", "a", true},   {"hearing_right", "2", true}, {"urine_sugar", "+", false},
                      {"urine_sugar", "++", true},   {"urine_sugar", "-", true}};
  for (const row& r : rows) {
    const auto item = item_for_typed(field<t_sokutei>(r.field), r.typed);
    ASSERT_TRUE(item) << r.field << " " << r.typed;
    EXPECT_EQ(item->complete, r.complete) << r.field << " " << r.typed;
  }
  EXPECT_FALSE(item_for_typed(field<t_sika>("perm_ur_6"), "C")->complete);  // CO begins with C
}

TEST(TypedValues, StoredValuesOffTheirListAreNamedWithTheItems) {
  const field_description& right = field<t_sokutei>("vision_right");
  EXPECT_TRUE(is_off_list(right, "a"));
  EXPECT_FALSE(is_off_list(right, "A"));
  EXPECT_FALSE(is_off_list(right, ""));
  EXPECT_FALSE(is_off_list(field<t_sokutei>("eye_disease"), cp932("ものもらい")));
  EXPECT_TRUE(is_off_list(field<t_sika>("perm_ur_6"), cp932("ｃ")));
  EXPECT_EQ(off_list_problem(right, "a"), "視力（右）裸眼「a」はA・B・C・Dのどれでもありません");
  EXPECT_EQ(items_named(field<t_sokutei>("urine_protein")), "－・±・＋・＋＋");

  t_sokutei record{t_sokutei::defaults()};
  record.field[field_index<t_sokutei>("vision_left")] = "b";
  record.field[field_index<t_sokutei>("hearing_right")] = cp932("ふつう");
  EXPECT_EQ(fields_off_list(record),
            (std::vector<int>{field_index<t_sokutei>("vision_left"), field_index<t_sokutei>("hearing_right")}));
  EXPECT_TRUE(fields_off_list(t_sokutei{t_sokutei::defaults()}).empty());
  EXPECT_TRUE(fields_off_list(t_sika{t_sika::defaults()}).empty());
}

// Typing into a field that holds an item replaces it with the item typed.
TEST(TypedValues, WhileTypingWhatFollowsAnItemReplacesIt) {
  struct row {
    const char* field;
    const char* text;
    std::optional<std::string> item;
  };
  const row rows[] = {{"hearing_right", "異常なし３", "難聴"}, {"vision_right", "Ab", "B"},  {"urine_sugar", "＋+", "＋＋"},
                      {"vision_right", "Ax", std::nullopt},   {"eye_disease", "正常a", std::nullopt}};
  for (const row& r : rows) {
    const auto item = item_for_edit(field<t_sokutei>(r.field), r.text);
    EXPECT_EQ(item ? std::optional<std::string>(item->item) : std::nullopt, r.item) << r.field << " " << r.text;
  }
  // Recording reads the whole text only: it asks about "Ab".
  EXPECT_EQ(stored_for_typed(field<t_sokutei>("vision_right"), "Ab"), "Ab");
}

// Only what the nurse put in is asked about: a stored value left as shown is kept.
TEST(TypedValues, TheQuestionNamesOffListValuesThatWereChanged) {
  t_sokutei shown{t_sokutei::defaults()};
  shown.field[field_index<t_sokutei>("vision_left")] = "b";
  t_sokutei typed = shown;
  EXPECT_FALSE(off_list_question(typed, shown));
  typed.field[field_index<t_sokutei>("hearing_left")] = cp932("ふつう");
  typed.field[field_index<t_sokutei>("urine_sugar")] = "+++";
  const auto question = off_list_question(typed, shown);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->field, field_index<t_sokutei>("hearing_left"));
  EXPECT_EQ(question->text,
            "聴力（左）「ふつう」は異常なし・異常あり・難聴のどれでもありません。\n"
            "尿糖「+++」は－・±・＋・＋＋のどれでもありません。このまま記入しますか？");
}

// The status word folds and its date is kept, written as the roster writes it.
TEST(TypedValues, AStatusKeepsItsWordAndItsDate) {
  struct row {
    const char* typed;
    std::optional<std::string> status;
  };
  const row rows[] = {
      {"在学", "在学"},
      {" 転入 ", "転入"},
      {"退学 2027/05/10", "退学 2027/05/10"},
      {"退学　２０２７／５／１０", "退学 2027/05/10"},
      {"転出2027-05-10", "転出 2027/05/10"},
      {"原級留置 2028/04/01", "原級留置 2028/04/01"},
      {"退学 2028/02/29", "退学 2028/02/29"},  // a leap day
      {"退学 2027/02/29", std::nullopt},
      {"退学 2027/13/01", std::nullopt},
      {"退学 2027/05", std::nullopt},
      {"退学 27/05/10", std::nullopt},
      {"退学 2027/05-10", std::nullopt},
      {"退学 2027/05/10 転校", std::nullopt},
      {"卒業", std::nullopt},
      {"在がく", std::nullopt},
      {"", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(status_for_typed(r.typed), r.status) << r.typed;

  EXPECT_EQ(stored_status_cp932(cp932("退学　２０２７／５／１０")), cp932("退学 2027/05/10"));
  EXPECT_EQ(stored_status_cp932(cp932("卒業")), cp932("卒業"));
  EXPECT_FALSE(status_problem(cp932("退学 2027/05/10")));
  EXPECT_FALSE(status_problem(""));
  // What recording would have folded is no status as it stands.
  EXPECT_TRUE(status_problem(cp932("退学 2027/5/10")));
  EXPECT_EQ(status_problem(cp932("卒業")),
            "在学「卒業」は在学・退学・転入・転出のどれでもありません（日付を添えるときは「退学 2027/05/10」のように）");
}

// Bytes a screen holds that have no Unicode form are stored as they are.
TEST(TypedValues, Cp932TextsFoldAndKeepBytesWithoutAForm) {
  EXPECT_EQ(stored_for_typed_cp932(field<t_sokutei>("height"), cp932("１６５．２")), "165.2");
  EXPECT_EQ(stored_for_typed_cp932(field<t_sokutei>("urine_sugar"), "++"), cp932("＋＋"));
  EXPECT_EQ(stored_for_typed_cp932(field<t_sokutei>("vision_right"), "\x82"), "\x82");
  EXPECT_EQ(stored_for_typed_cp932(field<t_sokutei>("eye_disease"), "a"), "a");
}

// Typed a key at a time, a picker chooses only a whole item no other item
// goes on from.
TEST(TypedValues, APickerTextIsAChoiceWhenWholeAndNotTheStartOfAnother) {
  const std::vector<std::string> cohorts = {"令和08年度", "令和07年度"};
  const std::vector<std::string> classes = {"2-1", "2-2", "2-10"};
  const struct {
    const std::vector<std::string>* items;
    const char* typed;
    bool chosen;
  } cases[] = {
      {&cohorts, "令", false},         {&cohorts, "令和0", false},  {&cohorts, "令和08年度", true},
      {&cohorts, "令和08年度 ", false}, {&cohorts, "平成23年度", false}, {&classes, "2-1", false},
      {&classes, "2-10", true},        {&classes, "2-2", true},    {&classes, "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_typed_choice(*c.items, c.typed), c.chosen) << c.typed;
}

// A date typed whole, or as month and day of the academic year 2026
// (April 2026 to March 2027).
TEST(TypedValues, ADateTypedAsMonthAndDayFallsInTheAcademicYear) {
  const std::pair<const char*, std::optional<std::string>> rows[] = {
      {"2026/07/03", "2026/07/03"},  {"2026-7-3", "2026/07/03"},   {"２０２６／７／３", "2026/07/03"},
      {"7/3", "2026/07/03"},         {"07/03", "2026/07/03"},      {"７／３", "2026/07/03"},
      {" 4/1 ", "2026/04/01"},       {"3/31", "2027/03/31"},       {"12.24", "2026/12/24"},
      {"1-15", "2027/01/15"},        {"2/29", std::nullopt},       {"13/1", std::nullopt},
      {"0/1", std::nullopt},         {"7/32", std::nullopt},       {"7/3/1", std::nullopt},
      {"7-3/1", std::nullopt},       {"7", std::nullopt},          {"/3", std::nullopt},
      {"123/4", std::nullopt},       {"7/", std::nullopt},         {"", std::nullopt},
      {"7月3日", std::nullopt},
  };
  for (const auto& [typed, date] : rows) EXPECT_EQ(date_for_typed(typed, 2026), date) << typed;
  EXPECT_EQ(date_for_typed("2/29", 2027), "2028/02/29");  // a leap year's February
}

}  // namespace
}  // namespace cohort
