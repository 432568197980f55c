#include "health/followup_desk.h"

#include <gtest/gtest.h>

#include "cohort/text/codec.h"
#include "folder_fixture.h"

namespace health {
namespace {

using cohort::testing::temp_folder;
using folder_testing::fixture_student;
using d = department;

// Class 1-1 of 2026: three students referred to 眼科, one of them also to 歯科;
// 1-2 has one referral.
class SlipDesk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fixture_student> students;
    const char* classes[] = {"1-1", "1-1", "1-1", "1-2"};
    for (int i = 0; i < 4; ++i)
      students.push_back({std::to_string(8001 + i), "生徒　" + std::to_string(i + 1), "せいと", "男", "2013/05/01",
                          {classes[i], "", "", ""}, {}, {}});
    folder_testing::write_cohort(folder, "08", students, 4);
    std::vector<notice> pages;
    for (const auto& [id, to] : std::vector<std::pair<std::string, d>>{
             {"8001", d::eye}, {"8002", d::eye}, {"8003", d::eye}, {"8002", d::dental}, {"8004", d::eye}}) {
      notice n;
      n.academic_year = 2026, n.school_year = 1, n.student_id = id, n.about.to = to;
      pages.push_back(n);
    }
    record_notices_sent(folder.path(), pages, "2026/06/01");
  }
  std::vector<std::string> shown(const slip_desk& desk) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < desk.rows().size(); ++row) lines.push_back(desk.row_text(row));
    return lines;
  }
  temp_folder folder;
};

TEST_F(SlipDesk, AnEnteredSlipMovesItsStudentBelowThoseStillOut) {
  slip_desk desk(folder.path(), 2026, "2026/06/20");
  EXPECT_EQ(desk.classes(d::eye), (std::vector<std::string>{"1-1", "1-2"}));
  EXPECT_EQ(desk.classes(d::dental), std::vector<std::string>{"1-1"});
  desk.show(d::eye, "1-1");
  ASSERT_EQ(desk.rows().size(), 3u);

  const auto second = desk.find_number("２");  // as a Japanese input method types it
  ASSERT_TRUE(second.row);
  slip s = desk.draft(*second.row);
  EXPECT_EQ(s.visit_date, "2026/06/20");
  EXPECT_EQ(s.clinic, "");
  s.result = *result_of_key("2");
  s.visit_date = "６／１８";  // the slip's month and day, in this academic year
  s.clinic = "みどり眼科";
  ASSERT_EQ(desk.save(*second.row, s), std::nullopt);
  EXPECT_EQ(shown(desk), (std::vector<std::string>{"1番　生徒　1　未提出（通知 2026/06/01）", "3番　生徒　3　未提出（通知 2026/06/01）",
                                                   "2番　生徒　2　2 経過観察　2026/06/18　みどり眼科"}));
  EXPECT_EQ(desk.summary(), "おすすめ 3人　提出 1人　未提出 2人");

  // The next slip starts from the last clinic; a 受診しない keeps no visit.
  const auto first = desk.find_number("1");
  EXPECT_EQ(desk.draft(*first.row).clinic, "みどり眼科");
  ASSERT_EQ(desk.save(*first.row, slip{slip_result::not_going, "2026/06/20", "みどり眼科", "", "部活動のため"}), std::nullopt);
  EXPECT_EQ(desk.draft(*desk.find_number("3").row).clinic, "みどり眼科");
  // Another department's slips start from their own clinic, not the eye clinic's.
  desk.show(d::dental, "1-1");
  EXPECT_EQ(desk.draft(0).clinic, "");
  desk.show(d::eye, "1-1");
  EXPECT_EQ(desk.draft(*desk.find_number("3").row).clinic, "みどり眼科");

  // What was recorded is what another window reads, and the dental row of 2 is apart.
  slip_desk again(folder.path(), 2026, "2026/06/21");
  again.show(d::eye, "1-1");
  // Still out first, then the returned in number order.
  EXPECT_EQ(shown(again)[0], "3番　生徒　3　未提出（通知 2026/06/01）");
  EXPECT_EQ(again.rows()[1].returned, (slip{slip_result::not_going, "", "", "", "部活動のため"}));
  again.show(d::dental, "1-1");
  EXPECT_FALSE(again.rows()[0].returned);

  // Taken back: out again, first among the unreturned by number.
  again.show(d::eye, "1-1");
  ASSERT_EQ(again.take_back(*again.find_number("2").row), std::nullopt);
  EXPECT_EQ(again.rows()[0].number, 2);
  EXPECT_FALSE(again.rows()[0].returned);
  EXPECT_EQ(again.summary(), "おすすめ 3人　提出 1人　未提出 2人");
}

TEST_F(SlipDesk, WhatCannotBeRecordedIsSaidAndNothingChanges) {
  slip_desk desk(folder.path(), 2026, "2026/06/20");
  desk.show(d::eye, "1-1");
  for (const auto& [typed, message] : std::vector<std::pair<std::string, std::string>>{
           {"", "番号を数字で入力してください"},
           {"a", "番号を数字で入力してください"},
           {"0", "番号を数字で入力してください"},
           {"4", "4番の生徒は1-1の眼科の受診のおすすめを受けていません"}}) {
    const auto found = desk.find_number(typed);
    EXPECT_FALSE(found.row) << typed;
    EXPECT_EQ(found.message, message) << typed;
  }
  const std::string before = folder.read("追記08.CSV");
  const std::size_t row = *desk.find_number("1").row;
  for (const char* date : {"6/31", "2026/02/30", "6月20日"})
    EXPECT_EQ(desk.save(row, slip{slip_result::treated, date, "", "", ""}), "受診日を yyyy/mm/dd か m/d で入力してください")
        << date;
  EXPECT_EQ(desk.save(row, slip{slip_result::treated, "2026/06/20", "a,b", "", ""}), "医療機関にカンマや改行は書けません");
  EXPECT_EQ(desk.save(row, slip{slip_result::treated, "2026/06/20", "", "😀", ""}), "診断名に使えない文字があります");
  EXPECT_EQ(folder.read("追記08.CSV"), before);
  EXPECT_FALSE(desk.rows()[row].returned);
  // A clinic refused is not remembered for the next slip.
  EXPECT_EQ(desk.draft(row).clinic, "");
}

// A year with no notice printed yet says how its list is filled.
TEST_F(SlipDesk, AYearWithNoNoticeSaysHowToBegin) {
  slip_desk next(folder.path(), 2027, "2027/06/20");
  EXPECT_TRUE(next.classes(d::eye).empty());
  EXPECT_EQ(next.summary(), "受診のおすすめを出した記録がありません（帳票印刷で受診のおすすめを印刷するか PDF に保存すると、ここに並びます）");
  slip_desk desk(folder.path(), 2026, "2026/06/20");
  desk.show(d::skin, "");
  EXPECT_EQ(desk.summary(), "おすすめ 0人　提出 0人　未提出 0人");
}

TEST(SlipKeys, TheResultKeys) {
  const std::pair<const char*, std::optional<slip_result>> keys[] = {
      {"1", slip_result::treated},  {"2", slip_result::observing},   {"3", slip_result::under_treatment},
      {"4", slip_result::no_finding}, {"5", slip_result::not_going}, {"５", slip_result::not_going},
      {"0", std::nullopt},          {"6", std::nullopt},             {"", std::nullopt},
      {"12", std::nullopt},
  };
  for (const auto& [key, result] : keys) {
    EXPECT_EQ(result_of_key(key), result) << key;
    if (result) EXPECT_EQ(result_of_key(key_of_result(*result)), result) << key;
  }
}

}  // namespace
}  // namespace health
