#include "cohort/records/tooth_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"

namespace cohort {
namespace {

using marks = std::vector<std::pair<const char*, const char*>>;  // field name, mark (UTF-8)

t_sika chart(const marks& changes) {
  t_sika record{t_sika::defaults()};
  for (const auto& [name, mark] : changes) record.field[field_index<t_sika>(name)] = cp932(mark);
  return record;
}

TEST(ToothCounts, EveryMarkCountsAsTheChartRulesSay) {
  struct row {
    const char* what;
    marks changes;
    tooth_counts expected;
  };
  const row rows[] = {
      // A new file's record: 28 sound permanent teeth, no wisdom teeth, no deciduous teeth.
      {"defaults", {}, {0, 0, 0, 28, 0, 0, 0}},
      // perm_ur_8 and perm_ll_8 stay empty.
      {"every permanent mark",
       {{"perm_ul_8", "／"}, {"perm_ur_7", "Ｃ"}, {"perm_ur_6", "○"}, {"perm_ur_5", "△"}, {"perm_ur_4", "×"},
        {"perm_ur_3", "CO"}, {"perm_lr_8", "Ｃ"}, {"perm_ll_7", ""}},
       {0, 0, 0, 28, 2, 1, 1}},
      // A lost deciduous tooth is not present and no permanent tooth is lost.
      {"every deciduous mark",
       {{"deci_ur_e", "Ｃ"}, {"deci_ur_d", "○"}, {"deci_ur_c", "△"}, {"deci_ur_b", "×"}, {"deci_ur_a", "CO"},
        {"deci_ll_e", "Ｃ"}},
       {5, 2, 1, 28, 0, 0, 0}},
      // Half-width look-alikes are other marks: present and sound.
      {"look-alikes", {{"perm_ur_7", "C"}, {"perm_ur_6", "o"}, {"deci_lr_e", "C"}}, {1, 0, 0, 28, 0, 0, 0}},
      {"mixed dentition",
       {{"perm_ur_5", ""}, {"perm_ur_4", ""}, {"perm_ul_3", ""}, {"perm_lr_7", "Ｃ"}, {"perm_ll_6", "○"},
        {"deci_ur_d", "Ｃ"}, {"deci_ur_c", "×"}, {"deci_ll_d", "○"}, {"deci_ll_e", "△"}},
       {3, 1, 1, 25, 1, 1, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(counts_from_chart(chart(r.changes)), r.expected);
  }
}

TEST(ToothCounts, WrittenCountsAreTheRecordsAndAgree) {
  t_sika record = chart({{"perm_ur_7", "Ｃ"}, {"perm_ur_6", "○"}, {"perm_ur_5", "△"}, {"deci_ur_d", "○"}});
  EXPECT_FALSE(counts_agree_with_chart(record));
  write_counts(record, counts_from_chart(record));
  EXPECT_TRUE(counts_agree_with_chart(record));
  const std::pair<const char*, const char*> fields[] = {
      {"deci_present", "1"}, {"deci_untreated", "0"}, {"deci_treated", "1"}, {"perm_present", "27"},
      {"perm_untreated", "1"}, {"perm_treated", "1"}, {"perm_lost", "1"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(record.field[field_index<t_sika>(name)], text) << name;
  // Nothing else of the record changed.
  EXPECT_EQ(record.field[field_index<t_sika>("perm_ur_5")], cp932("△"));
  EXPECT_EQ(record.field[field_index<t_sika>("other_findings")], "");
}

TEST(ToothCounts, ANewFilesRecordAgreesWithItsChart) {
  EXPECT_TRUE(counts_agree_with_chart(t_sika{t_sika::defaults()}));
}

TEST(ToothCounts, CountsThatAreNoNumberDisagree) {
  // The screens' reading and the printed cards' read counts alike: plain
  // ASCII digits, no sign, at most six of them.
  for (const char* typed : {"", "abc", "-1", "-0", "+1", "28 ", " 28", "２８", "28.0", "0000028"}) {
    SCOPED_TRACE(typed);
    t_sika record{t_sika::defaults()};
    record.field[field_index<t_sika>("perm_present")] = cp932(typed);
    EXPECT_EQ(recorded_counts(record), std::nullopt);
    EXPECT_FALSE(counts_agree_with_chart(record));
  }
  t_sika record{t_sika::defaults()};
  record.field[field_index<t_sika>("perm_lost")] = "1";
  ASSERT_TRUE(recorded_counts(record));
  EXPECT_EQ(recorded_counts(record)->perm_lost, 1);
  record.field[field_index<t_sika>("perm_present")] = "000028";
  EXPECT_EQ(recorded_count(record, 3), 28);  // perm_present
  EXPECT_FALSE(counts_agree_with_chart(record));
}

TEST(ToothCounts, EachDisagreeingCountIsNamed) {
  t_sika record = chart({{"perm_ur_7", "Ｃ"}, {"deci_ur_d", "○"}});
  auto names = [](const std::vector<int>& fields) {
    std::vector<std::string> out;
    for (int f : fields) out.push_back(t_sika::fields()[f].name);
    return out;
  };
  // The chart has one deciduous tooth, treated, and one untreated permanent tooth.
  EXPECT_EQ(names(counts_disagreeing_with_chart(record)),
            (std::vector<std::string>{"deci_present", "deci_treated", "perm_untreated"}));
  record.field[field_index<t_sika>("deci_present")] = "1";
  record.field[field_index<t_sika>("deci_treated")] = "01";  // a number, as typed
  record.field[field_index<t_sika>("perm_untreated")] = cp932("１");  // no plain number
  record.field[field_index<t_sika>("perm_lost")] = "";
  EXPECT_EQ(names(counts_disagreeing_with_chart(record)), (std::vector<std::string>{"perm_untreated", "perm_lost"}));
  write_counts(record, counts_from_chart(record));
  EXPECT_TRUE(counts_disagreeing_with_chart(record).empty());
}

// Recording asks about each count that is not the chart's, with the chart's
// figure; a count left empty is not asked about.
TEST(ToothCounts, TheQuestionBeforeRecording) {
  EXPECT_FALSE(counts_question(t_sika{t_sika::defaults()}));
  t_sika record = chart({{"perm_ur_7", "Ｃ"}, {"deci_ur_d", "○"}});
  record.field[field_index<t_sika>("deci_present")] = "";
  const auto asked = counts_question(record);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->text,
            "乳歯 処置歯数「0」は、歯式から数えると1です。\n"
            "永久歯 未処置歯数「0」は、歯式から数えると1です。このまま記入しますか？");
  EXPECT_EQ(asked->field, field_index<t_sika>("deci_treated"));
  write_counts(record, counts_from_chart(record));
  EXPECT_FALSE(counts_question(record));
}

TEST(ToothCounts, AnUnknownFieldNameIsASlip) {
  EXPECT_THROW(field_index<t_sika>("perm_ur_9"), std::logic_error);
  EXPECT_EQ(field_index<t_sokutei>("height"), 1);
}

}  // namespace
}  // namespace cohort
