// The 受診報告 window's lists for the homeroom teacher: 未提出一覧 (printed),
// 書き出し (workbook or CSV) and 再通知 (the print window set for the class).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "followup/slip_window.h"
#include "folder_fixture.h"
#include "health/followup.h"
#include "pdf_tools.h"
#include "printing/jobs.h"
#include "printing/print_window.h"
#include "temp_folder.h"
#include "ui_support.h"

namespace {

using cohort::testing::current_directory;
using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;

// Cohort 令和08年度 in its first year (2026): 1-1 has three students sent
// to 眼科 (one of whom brings a slip back) and one with no finding; 1-2 has
// one sent to 眼科. The notices went out on 2026/05/01.
class SlipWindowLists : public ::testing::Test {
 protected:
  SlipWindowLists() : here(folder.path()) {
    std::vector<fixture_student> students;
    const char* classes[] = {"1-1", "1-1", "1-1", "1-1", "1-2"};
    for (int i = 0; i < 5; ++i) {
      fixture_student s{std::to_string(8001 + i), "生徒　" + std::to_string(i + 1), "せいと", "男", "2013/05/01",
                        {classes[i], "", "", ""}, {}, {}};
      s.measured[0] = {{"check_date", "2026/04/20"}};
      if (i != 3) s.measured[0]["vision_right"] = "D";
      students.push_back(s);
    }
    health::folder_testing::write_cohort(folder, "08", students, 40);
    folder.write("Class.TXT", "1-1\r\n1-2\r\n");
    const auto sent = health::read_notices(folder.path(), 2026, {health::department::eye});
    EXPECT_EQ(sent.pages.size(), 4u);
    health::record_notices_sent(folder.path(), sent.pages, "2026/05/01");
  }

  // Opens the window on 6/20 with the slip of 2番 (生徒　2) typed in.
  std::unique_ptr<followup::SlipWindow> open_with_one_slip() {
    auto window = std::make_unique<followup::SlipWindow>(folder.path(), QDate(2026, 6, 20));
    EXPECT_EQ(window->DepartmentPicker->currentText(), QStringLiteral("眼科"));
    EXPECT_EQ(window->ClassPicker->currentText(), QStringLiteral("1-1"));
    QTest::keyClicks(window->NumberEdit, "2");
    QTest::keyClick(window->NumberEdit, Qt::Key_Return);
    QTest::keyClicks(window->ResultEdit, "1");
    QTest::keyClick(window->ResultEdit, Qt::Key_Return);
    EXPECT_EQ(window->Summary->text(), QStringLiteral("おすすめ 3人　提出 1人　未提出 2人"));
    return window;
  }

  // Every slip of the shown class typed in as 異常なし.
  static void return_all(followup::SlipWindow& window) {
    while (window.SlipList->count() > 0 && window.SlipList->item(0)->text().contains(QStringLiteral("未提出"))) {
      window.RowChosen(0);
      QTest::keyClicks(window.ResultEdit, "4");
      QTest::keyClick(window.ResultEdit, Qt::Key_Return);
    }
  }

  std::string said() const {
    std::string all;
    for (const auto& box : boxes.shown) all += box.kind + ": " + box.text.toStdString() + "\n";
    return all;
  }

  temp_folder folder;
  current_directory here;
  ui_testing::recorded_dialogs boxes;
};

TEST_F(SlipWindowLists, TheListHoldsTheClassStudentsStillOutAndIsPrintedWithTheirNames) {
  auto window = open_with_one_slip();
  QString title;
  health::table list;
  int printed = 0;
  window->print_list = [&](const QString& t, const health::table& l) { title = t, list = l, ++printed; };
  window->ListButton->click();
  ASSERT_EQ(printed, 1) << said();
  EXPECT_EQ(title, QStringLiteral("未提出一覧（眼科・1-1）"));
  // Neither the returned slip, the student with no finding, nor 1-2's student.
  ASSERT_EQ(list.rows.size(), 2u);
  const std::vector<std::string> first = {"1-1", "1", "8001", "生徒　1", "2026/05/01", "", "0"};
  for (std::size_t c = 0; c < first.size(); ++c) EXPECT_EQ(list.rows[0][c].shown(), first[c]) << list.headers[c];
  EXPECT_EQ(list.rows[1][2].shown(), "8003");

  // The page the teacher gets names them under the list's title.
  const std::string pdf = folder / "list.pdf";
  printing::write_pdf(printing::list_document(folder.path(), title, list), pdf);
  const auto pages = printing::testing::page_texts(pdf);
  ASSERT_EQ(pages.size(), 1u);
  for (const char* word : {"未提出一覧（眼科・1-1）", "生徒　1", "生徒　3", "2026/05/01"})
    EXPECT_TRUE(printing::testing::has(pages[0], word)) << word << "\n" << pages[0];
  EXPECT_FALSE(printing::testing::has(pages[0], "生徒　2")) << pages[0];
  EXPECT_TRUE(boxes.shown.empty()) << said();
}

// With every slip back, none of the three buttons has anything to do: each
// says so, and nothing is printed, asked for or written.
TEST_F(SlipWindowLists, WithEverySlipBackEachButtonSaysSo) {
  auto window = open_with_one_slip();
  return_all(*window);
  ASSERT_EQ(window->Summary->text(), QStringLiteral("おすすめ 3人　提出 3人　未提出 0人"));
  int asked = 0;
  window->print_list = [&](const QString&, const health::table&) { ++asked; };
  window->choose_export_path = [&](const QString&) { return ++asked, QString::fromStdString(folder / "x.csv"); };
  const std::string recorded = folder.read("追記08.CSV");
  for (auto* button : {window->ListButton, window->ExportButton, window->ReminderButton}) {
    boxes.shown.clear();
    // A window opened (the print window) is counted and closed, not waited on.
    QTimer::singleShot(0, [&] {
      if (QWidget* opened = QApplication::activeModalWidget()) ++asked, opened->close();
    });
    button->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u) << button->objectName().toStdString() << "\n" << said();
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("1-1の眼科で受診報告書がまだの生徒はいません"));
  }
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(folder.exists("x.csv"));
  EXPECT_EQ(folder.read("追記08.CSV"), recorded);

  // A department no one was sent to has no class to choose.
  ui_testing::pick(window->DepartmentPicker, QStringLiteral("歯科"));
  window->DepartmentChange();
  EXPECT_EQ(window->ClassPicker->count(), 0);
  boxes.shown.clear();
  window->ListButton->click();
  ASSERT_EQ(boxes.shown.size(), 1u) << said();
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("歯科で受診報告書がまだの生徒はいません"));
}

TEST_F(SlipWindowLists, TheListIsWrittenAsCsvOrWorkbookByTheNameChosen) {
  auto window = open_with_one_slip();
  QString suggested;
  QString chosen;
  window->choose_export_path = [&](const QString& s) { return suggested = s, chosen; };

  chosen = QString::fromStdString(folder / "担任へ.csv");
  window->ExportButton->click();
  EXPECT_EQ(suggested, QString::fromStdString(folder.path()) + QStringLiteral("/未提出一覧（眼科・1-1）.xlsx"));
  ASSERT_EQ(boxes.shown.size(), 1u) << said();
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("未提出一覧を「%1」に書き出しました！").arg(chosen));
  const std::string csv = folder.read("担任へ.csv");
  const std::string lines = "未提出（眼科）\r\n組,番号,学籍番号,氏名,通知日,再通知日,再通知の回数\r\n"
                            "1-1,1,8001,生徒　1,2026/05/01,,0\r\n1-1,3,8003,生徒　3,2026/05/01,,0\r\n";
  EXPECT_EQ(csv.substr(0, 3 + lines.size()), "\xEF\xBB\xBF" + lines);

  // Any other name is a workbook (as suggested); .CSV in capitals is a CSV.
  for (const char* name : {"担任へ.xlsx", "担任へ"}) {
    chosen = QString::fromStdString(folder / name);
    window->ExportButton->click();
    EXPECT_EQ(folder.read(name).substr(0, 2), "PK") << name;
  }
  chosen = QString::fromStdString(folder / "担任へ2.CSV");
  window->ExportButton->click();
  EXPECT_TRUE(folder.read("担任へ2.CSV").substr(3).starts_with("未提出（眼科）"));

  // The dialog closed without a name: nothing written, nothing said.
  boxes.shown.clear();
  chosen.clear();
  window->ExportButton->click();
  EXPECT_TRUE(boxes.shown.empty()) << said();
}

// A name that cannot be written is told in the error box with its reason,
// and a school file chosen by mistake is left as it was.
TEST_F(SlipWindowLists, ANameThatCannotBeWrittenIsToldAndNoSchoolFileIsOverwritten) {
  auto window = open_with_one_slip();
  const std::string class_list = folder.read("class/1-1.CSV");
  const std::string recorded = folder.read("追記08.CSV");
  const struct {
    std::string path;
    QString said;
  } cases[] = {
      {folder / "ない/一覧.csv", QStringLiteral("ファイルまたはフォルダーがありません")},
      {folder / "ない/一覧.xlsx", QStringLiteral("ファイルまたはフォルダーがありません")},
      {folder / "class/1-1.CSV", QStringLiteral("は学校のデータ（クラスの名簿）なので、書き出し先にできません")},
      {folder / "追記08.CSV", QStringLiteral("書き出し先にできません")},
      {folder / "class", QStringLiteral("ふつうのファイルではないため")},
  };
  for (const auto& c : cases) {
    window->choose_export_path = [&](const QString&) { return QString::fromStdString(c.path); };
    boxes.shown.clear();
    window->ExportButton->click();
    ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"error"}) << c.path << "\n" << said();
    EXPECT_TRUE(boxes.shown[0].text.contains(c.said)) << c.path << "\n" << said();
  }
  EXPECT_EQ(folder.read("class/1-1.CSV"), class_list);
  EXPECT_EQ(folder.read("追記08.CSV"), recorded);
  EXPECT_FALSE(folder.exists("ない"));
}

// 再通知 opens the print window set for the class and department; the
// reminders saved as a PDF go to those still out and show in the list.
TEST_F(SlipWindowLists, RemindersGoToThoseStillOutAndShowInTheList) {
  auto window = open_with_one_slip();
  const std::string pdf = folder / "再通知.pdf";
  ui_testing::while_open([&] { window->ReminderButton->click(); }, [&](QWidget* shown) {
    auto* print = dynamic_cast<printing::print_window*>(shown);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->KindReminders->isChecked());
    EXPECT_EQ(print->ClassPicker->currentText(), QStringLiteral("1-1"));
    EXPECT_EQ(print->YearPicker->value(), 2026);
    for (int i = 0; i < health::department_count; ++i)
      EXPECT_EQ(print->Departments[i]->isChecked(), health::all_departments[i] == health::department::eye) << i;
    print->choose_pdf_path = [&](const QString&) { return QString::fromStdString(pdf); };
    print->PdfButtonClick();
  });
  EXPECT_EQ(boxes.shown.back().text, QStringLiteral("PDFを保存しました！")) << said();
  const auto pages = printing::testing::page_texts(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(printing::testing::has(pages[p], "（再通知）")) << pages[p];
    EXPECT_TRUE(printing::testing::has(pages[p], "令和8年5月1日にお知らせしましたが")) << pages[p];
    EXPECT_TRUE(printing::testing::has(pages[p], p == 0 ? "生徒　1" : "生徒　3")) << pages[p];
  }
  // The window reads them back at once: each still-out line says its reminder.
  ASSERT_EQ(window->SlipList->count(), 3);
  EXPECT_EQ(window->SlipList->item(0)->text(), QStringLiteral("1番　生徒　1　未提出（通知 2026/05/01、再通知1回 2026/06/20）"));
  EXPECT_EQ(window->SlipList->item(1)->text(), QStringLiteral("3番　生徒　3　未提出（通知 2026/05/01、再通知1回 2026/06/20）"));
  EXPECT_TRUE(window->SlipList->item(2)->text().startsWith(QStringLiteral("2番　生徒　2　1 治療済")));

  // The list for the teacher now carries the reminder's date and count.
  health::table list;
  window->print_list = [&](const QString&, const health::table& l) { list = l; };
  window->ListButton->click();
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0][5].shown(), "2026/06/20");
  EXPECT_EQ(list.rows[0][6].shown(), "1");
}

}  // namespace
