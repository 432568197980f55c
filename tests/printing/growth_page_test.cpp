// The 成長曲線 page read back: each yearly value in its column and year's
// row, the flags in words, the lines' labels, and the PDF's words; the
// doctor's list over its pages.
#include <gtest/gtest.h>

#include "cohort/text/codec.h"
#include "health/growth.h"
#include "pdf_tools.h"
#include "printing/jobs.h"
#include "printing/pages.h"
#include "../cohort/temp_folder.h"

namespace printing {
namespace {

using layout = std::vector<placed_text>;
using cohort::t_sokutei;

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A boy of the 令和05年度 cohort checked in 2023 to 2026, 18 at the last
// check (past the standard's 17.5), his height falling from the 50th
// percentile: rule 4 in school year 4.
cohort::cohort_row<t_sokutei> falling_student() {
  cohort::cohort_row<t_sokutei> row;
  row.roster[cohort::student_id] = "5101";
  row.roster[cohort::name] = cohort::cp932("青木　一郎");
  row.roster[cohort::sex] = cohort::cp932("男");
  row.roster[cohort::birth_date] = "2008/04/10";
  row.roster[cohort::class_column(1)] = "1-1";
  const char* heights[] = {"167.3", "168.6", "167.0", "165.0"};
  const char* weights[] = {"55.9", "57.5", "58.0", "59.0"};
  for (int y = 0; y < 4; ++y) {
    auto& record = row.years[y];
    record.field = t_sokutei::defaults();
    record.field[cohort::field_index<t_sokutei>("check_date")] = "20" + std::to_string(23 + y) + "/04/1" + std::to_string(y);
    record.field[cohort::field_index<t_sokutei>("height")] = heights[y];
    record.field[cohort::field_index<t_sokutei>("weight")] = weights[y];
  }
  return row;
}

// The lowest text on the page that reads `text`: the table is below the header.
const placed_text* lowest(const layout& page, const QString& text) {
  const placed_text* found = nullptr;
  for (const auto& t : page)
    if (t.text == text && (!found || t.box.top() > found->box.top())) found = &t;
  return found;
}

TEST(GrowthPage, ValuesStandInTheirCellsAndFlagsInWords) {
  cohort::testing::temp_folder folder;
  const document doc = growth_document(folder.path(), falling_student(), 2023);
  ASSERT_EQ(doc.page_count(), 1);
  const growth_page& page = doc.growth_pages.front();
  ASSERT_EQ(page.flags.size(), 1u);
  EXPECT_EQ(page.flags.front().rule, 4);
  EXPECT_TRUE(page.growth.years[3].beyond_standard);
  const layout placed = page_layout(doc, 0);

  const auto headers = health::growth_table_headers();
  for (int year = 0; year < 4; ++year) {
    const auto cells = health::growth_table_cells(page.growth.years[year]);
    // The year's row is where its 学年 cell stands, the lowest "N年" on the page.
    const placed_text* row = lowest(placed, q(cells[0]));
    ASSERT_NE(row, nullptr) << year;
    for (std::size_t column = 1; column < headers.size(); ++column) {
      const placed_text* header = lowest(placed, q(headers[column]));
      ASSERT_NE(header, nullptr) << headers[column];
      const QRectF cell(header->box.left(), row->box.top(), header->box.width(), row->box.height());
      std::string found;
      for (const auto& t : placed)
        if (cell.contains(t.ink.center())) found += t.text.toStdString();
      EXPECT_EQ(found, cells[column]) << headers[column] << " " << year + 1;
    }
  }
  // The last year's figures are against the 17.5 row, marked, with the note.
  EXPECT_TRUE(health::growth_table_cells(page.growth.years[3])[6].ends_with(health::beyond_standard_mark));
  EXPECT_NE(lowest(placed, q(health::beyond_standard_note)), nullptr);

  const std::string flag = health::flag_line(page.flags.front());
  EXPECT_EQ(flag.rfind("【重要】4（4年）身長のSDスコアが", 0), 0u) << flag;
  bool flag_shown = false;
  for (const auto& t : placed) flag_shown = flag_shown || t.text == q(flag);
  EXPECT_TRUE(flag_shown);
  // Every percentile line is labelled, on both measures.
  for (const auto& line : health::percentile_lines) {
    int labels = 0;
    for (const auto& t : placed) labels += t.text == QString::number(line.percentile);
    EXPECT_GE(labels, 2) << line.percentile;
  }

  const std::string pdf = folder / "growth.pdf";
  write_pdf(doc, pdf);
  const auto texts = testing::page_texts(pdf);
  ASSERT_EQ(texts.size(), 1u);
  for (const char* word : {"成長曲線", "青木", "5101", "165.0", "肥満度"})
    EXPECT_TRUE(testing::has(texts[0], word)) << word;
}


// The doctor's list over pages: every row once, in order, each cell under
// its header and beside its row's ID, none below the foot; an empty list
// still prints its headers.
TEST(ListPages, RowsRunOverPagesWithEachCellInItsColumn) {
  health::table list{"成長曲線の確認", {"組", "学籍番号", "氏名", "内容"}, {}};
  for (int i = 0; i < 70; ++i) {
    const std::string flags = i % 5 == 0 ? "6（1年）肥満度が+20%以上\n【重要】7（1年）肥満度が前回より+20以上" : "3（1年）身長が3パーセンタイル以下";
    list.rows.push_back({health::cell::of_text("1-1"), health::cell::of_text(std::to_string(8000 + i)),
                         health::cell::of_text("生徒　" + std::to_string(i)), health::cell::of_text(flags)});
  }
  document doc;
  doc.list_pages = list_pages(QStringLiteral("成長曲線の確認（令和8年度）"), list);
  ASSERT_GT(doc.page_count(), 1);
  int next = 0;
  for (int p = 0; p < doc.page_count(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(doc.list_pages[p].count, doc.page_count());
    const layout placed = page_layout(doc, p);
    ASSERT_NE(lowest(placed, QStringLiteral("%1 / %2").arg(p + 1).arg(doc.page_count()).prepend(QStringLiteral("　"))), nullptr);
    for (const auto& row : doc.list_pages[p].rows) {
      ASSERT_EQ(row[1], std::to_string(8000 + next));
      const placed_text* id = lowest(placed, q(row[1]));
      ASSERT_NE(id, nullptr) << row[1];
      EXPECT_LE(id->box.bottom(), 285.0);
      for (std::size_t column = 0; column < row.size(); ++column) {
        const placed_text* header = lowest(placed, q(list.headers[column]));
        ASSERT_NE(header, nullptr);
        const QRectF cell(header->box.left(), id->box.top(), header->box.width(), id->box.height());
        std::string found;
        for (const auto& t : placed)
          if (cell.contains(t.ink.center())) found += t.text.toStdString();
        EXPECT_EQ(found, row[column]) << row[1] << " " << list.headers[column];
      }
      ++next;
    }
  }
  EXPECT_EQ(next, 70);

  const std::vector<list_page> empty = list_pages(QStringLiteral("成長曲線の確認"), {"成長曲線の確認", list.headers, {}});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].headers, list.headers);
  EXPECT_TRUE(empty[0].rows.empty());

  cohort::testing::temp_folder folder;
  const std::string pdf = folder / "list.pdf";
  write_pdf(doc, pdf);
  const auto texts = testing::page_texts(pdf);
  ASSERT_EQ(static_cast<int>(texts.size()), doc.page_count());
  for (const char* word : {"成長曲線の確認", "8000", "肥満度"}) EXPECT_TRUE(testing::has(texts[0], word)) << word;
  EXPECT_TRUE(testing::has(texts.back(), "8069"));
}

}  // namespace
}  // namespace printing
