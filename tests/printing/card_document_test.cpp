// The card an entry screen prints for its shown student: made from the row in
// hand, so a recording not yet saved is on the page.
#include <gtest/gtest.h>

#include <algorithm>

#include "cohort/reading/reader.h"
#include "cohort/school/school_details.h"
#include "cohort/text/codec.h"
#include "folder_fixture.h"
#include "printing/jobs.h"

namespace {

using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;

const health::card_row& row_labelled(const health::general_card& card, const std::string& label) {
  const auto found = std::find_if(card.rows.begin(), card.rows.end(), [&](const auto& row) { return row.label == label; });
  EXPECT_NE(found, card.rows.end()) << label;
  return *found;
}

TEST(CardDocument, ShowsTheRowInHandWithTheSchoolDetails) {
  temp_folder folder;
  fixture_student student{"7001", "山田　太郎", "やまだ　たろう", "男", "2012/04/01", {"1-1", "2-1", "", ""}, {}, {}};
  student.measured[1] = {{"check_date", "2026/04/20"}, {"height", "150.5"}};
  student.dental[1] = {{"check_date", "2026/05/11"}, {"perm_ur_6", "Ｃ"}};
  health::folder_testing::write_cohort(folder, "07", {student}, 550);
  cohort::school_details school;
  school.school_name = "県立北高等学校";
  cohort::write_school_details(folder.path(), school);

  auto measured = cohort::read_cohort<cohort::t_sokutei>(folder.path(), "令和07年度");
  ASSERT_FALSE(measured.rows.empty());
  auto row = measured.rows.front();
  // Recorded on the screen, not saved.
  row.years[1].field[cohort::field_no<cohort::t_sokutei>("height")] = "151.0";
  const auto general = printing::card_document(folder.path(), row, 2025, cohort::cp932("やまだ　たろう"));
  EXPECT_EQ(general.title, QStringLiteral("健康診断票（一般）山田　太郎"));
  EXPECT_EQ(general.school.school_name, "県立北高等学校");
  ASSERT_EQ(general.page_count(), 1);
  EXPECT_EQ(general.general_cards[0].header.kana, "やまだ　たろう");
  EXPECT_EQ(row_labelled(general.general_cards[0], "身長（cm）").values[1], "151.0");

  const auto dental_file = cohort::read_cohort<cohort::t_sika>(folder.path(), "令和07年度");
  ASSERT_FALSE(dental_file.rows.empty());
  const auto dental = printing::card_document(folder.path(), dental_file.rows.front(), 2025, "");
  EXPECT_EQ(dental.title, QStringLiteral("健康診断票（歯・口腔）山田　太郎"));
  ASSERT_EQ(dental.page_count(), 1);
  const auto& teeth = dental.dental_cards[0].bands[1].teeth;
  EXPECT_EQ(std::count(teeth.begin(), teeth.end(), "Ｃ"), 1);
}

}  // namespace
