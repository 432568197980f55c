#include "printing/pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cohort/store/files.h"
#include "pdf_tools.h"
#include "folder_fixture.h"

namespace printing {
namespace {

using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;
using testing::font_rows;
using testing::page_count;
using testing::has;
using testing::page_texts;

std::vector<fixture_student> students() {
  fixture_student first{"5101", "青木　一郎", "あおき　いちろう", "男", "2010/06/15", {"1-1", "2-1", "3-1", "4-1"}, {}, {}};
  for (int y = 0; y < 4; ++y) {
    first.measured[y] = {{"check_date", "20" + std::to_string(23 + y) + "/04/18"},
                         {"height", std::to_string(141 + 6 * y) + ".5"},
                         {"weight", std::to_string(35 + 4 * y) + ".0"},
                         {"vision_right", y == 2 ? "C" : "A"}};
    first.dental[y] = {{"check_date", "20" + std::to_string(23 + y) + "/05/09"},
                       {"perm_untreated", std::to_string(y)}};
  }
  first.dental[3]["perm_ll_6"] = "Ｃ";
  // A long name and long findings must show whole.
  fixture_student second{"5102", "長谷川　ジュリアンナ　アレクサンドラ　キャサリン　エリザベス", "はせがわ", "女",
                         "2010/11/02", {"1-2", "2-2", "3-2", "4-2"}, {}, {}};
  second.measured[3] = {{"check_date", "2026/04/18"}, {"height", "155.0"}, {"weight", "48.2"},
                        {"other_disease", "じん麻疹（春と秋に繰り返し出るため経過を見ている、かかりつけ医あり）"},
                        {"heart_disease", "その他の心臓疾患"}};
  second.dental[3] = {{"check_date", "2026/05/09"},
                      {"other_findings", "歯列不正の疑いと顎の痛みの訴えがあり専門医への相談を勧めた"}};
  fixture_student no_check{"5103", "石井　三郎", "いしい　さぶろう", "男", "2011/01/20", {"1-1", "2-1", "3-1", "4-1"}, {}, {}};
  return {first, second, no_check};
}

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    health::folder_testing::write_cohort(folder, "05", students(), 8);  // 令和05年度: school year 4 in 2026
    doc.school = {"市立ノルヴァン中学校", "山田　校長", "佐藤　医師", "鈴木　歯科医", "保健室", {}, {}};
    doc.notice_date = "令和8年6月1日";
  }
  std::string write(const std::string& name) {
    const std::string path = folder / name;
    write_pdf(doc, path);
    return path;
  }
  temp_folder folder;
  document doc;
};

TEST_F(Pages, GeneralCardsShowEachStudentsValuesPageByPage) {
  doc.general_cards = health::read_general_cards(folder.path(), "令和05年度").cards;
  const std::string pdf = write("一般.pdf");
  ASSERT_EQ(page_count(pdf), 3);
  const auto pages = page_texts(pdf);
  ASSERT_EQ(pages.size(), 3u);
  for (const char* part : {"健康診断票（一般）", "青木", "一郎", "5101", "あおき", "市立ノルヴァン中学校", "令和5年度",
                           "令和8年度", "141.5", "147.5", "153.5", "159.5", "35.0", "47.0", "2023/04/18", "2026/04/18",
                           "12歳", "15歳"})
    EXPECT_TRUE(has(pages[0], part)) << part;
  EXPECT_FALSE(has(pages[0], "5102"));
  for (const char* part : {"5102", "長谷川", "エリザベス", "その他の心臓疾患", "かかりつけ医あり"})
    EXPECT_TRUE(has(pages[1], part)) << part;
  EXPECT_TRUE(has(pages[2], "5103"));
  EXPECT_FALSE(has(pages[2], "正常")) << "an unexamined student's defaults are no results";
}

TEST_F(Pages, DentalCardsShowMarksAndCountsOfEachYear) {
  doc.dental_cards = health::read_dental_cards(folder.path(), "令和05年度").cards;
  const std::string pdf = write("歯.pdf");
  ASSERT_EQ(page_count(pdf), 3);
  const auto pages = page_texts(pdf);
  for (const char* part : {"健康診断票（歯・口腔）", "青木", "5101", "2023/05/09", "2026/05/09", "Ｃ", "／", "28",
                           "令和6年度"})
    EXPECT_TRUE(has(pages[0], part)) << part;
  EXPECT_TRUE(has(pages[1], "専門医への相談を勧めた"));
  for (const auto& page : pages) EXPECT_TRUE(has(page, "Ｃ：未処置歯"));  // the key to the marks
  // No checkup, no marks: the key's ／ is the page's only one.
  EXPECT_EQ(pages[2].find("／"), pages[2].rfind("／"));
}

TEST_F(Pages, NoticesOnePagePerStudentAndDepartmentWithTheSlip) {
  const std::set<health::department> all(std::begin(health::all_departments), std::end(health::all_departments));
  const auto notices = health::read_notices(folder.path(), 2026, all);
  doc.notices = notices.pages;
  ASSERT_EQ(doc.notices.size(), 2u);  // 5101 歯科 (untreated teeth), 5102 内科 (heart)
  const std::string pdf = write("お知らせ.pdf");
  ASSERT_EQ(page_count(pdf), static_cast<int>(doc.notices.size()));
  const auto pages = page_texts(pdf);
  for (std::size_t i = 0; i < doc.notices.size(); ++i) {
    const auto& n = doc.notices[i];
    for (const std::string& part :
         {std::string("健康診断結果のお知らせ（受診のおすすめ）"), n.name.substr(0, 6), n.class_name,
          std::string(health::department_name(n.about.to)), std::string("令和8年6月1日"), std::string("きりとり"),
          std::string("治療済"), std::string("経過観察"), std::string("治療中"), std::string("異常なし"),
          std::string("市立ノルヴァン中学校")})
      EXPECT_TRUE(has(pages[i], part)) << i << " " << part;
  }
  EXPECT_TRUE(has(pages[0], "むし歯（Ｃ）"));
  EXPECT_TRUE(has(pages[0], "鈴木　歯科医"));
}

TEST_F(Pages, FontsAreEmbeddedSubsets) {
  doc.general_cards = health::read_general_cards(folder.path(), "令和05年度").cards;
  doc.notices = health::read_notices(folder.path(), 2026, {health::department::dental}).pages;
  const auto rows = font_rows(write("fonts.pdf"));
  ASSERT_FALSE(rows.empty());
  std::set<std::string> families;
  for (const auto& row : rows) {
    EXPECT_NE(row.find("Identity-H       yes"), std::string::npos) << row;  // embedded
    families.insert(row.substr(0, row.find(' ')));
  }
  EXPECT_TRUE(families.contains("IPAPGothic"));
  EXPECT_TRUE(families.contains("IPAPMincho"));
}

TEST_F(Pages, FailedExportLeavesNoFile) {
  doc.general_cards = health::read_general_cards(folder.path(), "令和05年度").cards;
  std::filesystem::create_directory(folder / "taken.pdf");
  EXPECT_THROW(write_pdf(doc, folder / "taken.pdf"), cohort::file_error);
  EXPECT_THROW(write_pdf(doc, folder / "no-such-folder/cards.pdf"), cohort::file_error);
  EXPECT_TRUE(cohort::testing::temp_files(folder).empty());
  EXPECT_FALSE(folder.exists("no-such-folder"));
}

}  // namespace
}  // namespace printing
