// The print window: opened from the menu, its preview and its PDF export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "cohort/text/messages.h"
#include "cohort/school/school_details.h"
#include "pdf_tools.h"
#include "printing/print_window.h"
#include "chart_support.h"
#include "printing/school_dialog.h"
#include "health/school_settings.h"
#include "folder_fixture.h"
#include "shell/NorvaneMain.h"
#include "temp_folder.h"
#include "ui_support.h"

namespace {

using cohort::testing::current_directory;
using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;

// Cohort 令和07年度 in a fresh working folder: two students in class 2-1
// (one with an eye finding this year), one in 2-2.
class PrintWindow : public ::testing::Test {
 protected:
  PrintWindow() : here(folder.path()) {
    fixture_student a{"7001", "山田　太郎", "やまだ　たろう", "男", "2012/04/01", {"1-1", "2-1", "", ""}, {}, {}};
    a.measured[1] = {{"check_date", "2026/04/20"}, {"vision_right", "D"}, {"height", "150.5"}};
    fixture_student b{"7002", "佐藤　花子", "さとう　はなこ", "女", "2012/10/05", {"1-2", "2-2", "", ""}, {}, {}};
    fixture_student c{"7003", "鈴木　次郎", "すずき　じろう", "男", "2012/07/07", {"1-1", "2-1", "", ""}, {}, {}};
    health::folder_testing::write_cohort(folder, "07", {a, b, c}, 550);
    folder.write("Class.TXT", "1-1\r\n1-2\r\n2-1\r\n2-2\r\n");
  }
  temp_folder folder;
  current_directory here;
  ui_testing::recorded_dialogs boxes;
};

TEST_F(PrintWindow, MenuButtonOpensIt) {
  TForm1 menu;
  auto* button = menu.findChild<QPushButton*>("PrintButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("帳票印刷"));
  menu.DateTimePicker1->setDate(QDate(2026, 6, 1));
  ui_testing::while_open([&] { button->click(); }, [&](QWidget* shown) {
    auto* window = dynamic_cast<printing::print_window*>(shown);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("帳票印刷"));
    EXPECT_EQ(window->YearPicker->value(), 2026);  // the menu date's academic year
    EXPECT_EQ(window->CohortPicker->currentText(), QStringLiteral("令和07年度"));  // the cohort with data
    EXPECT_EQ(window->ClassPicker->count(), 5);
  });
}

TEST_F(PrintWindow, PreviewShowsOnePageAStudent) {
  printing::print_window window(QDate(2026, 6, 1));
  int pages = -1;
  ui_testing::while_open([&] { window.PreviewButtonClick(); }, [&](QWidget* shown) {
    ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(shown), nullptr);
    pages = shown->findChild<QPrintPreviewWidget*>()->pageCount();
  });
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(window.PageCount->text(), QStringLiteral("3ページ"));

  ui_testing::pick(window.ClassPicker, QStringLiteral("2-1"));
  window.KindDental->setChecked(true);
  ui_testing::while_open([&] { window.PreviewButtonClick(); }, [&](QWidget* shown) {
    pages = shown->findChild<QPrintPreviewWidget*>()->pageCount();
  });
  EXPECT_EQ(pages, 2);
  EXPECT_TRUE(boxes.shown.empty());
}

// The cards print what they can, and one box names every value they cannot.
TEST_F(PrintWindow, PreviewOfCardsNamesTheValuesTheyCannotPrintInOneBox) {
  fixture_student a{"7001", "山田　太郎", "やまだ　たろう", "男", "2012/04/01", {"1-1", "2-1", "", ""}, {}, {}};
  a.measured[0] = {{"check_date", "2025/04/20"}, {"vision_left", "b"}};
  a.measured[1] = {{"check_date", "2026/04/20"}, {"vision_right", "a"}};
  health::folder_testing::write_cohort(folder, "07", {a}, 550);
  printing::print_window window(QDate(2026, 6, 1));
  int pages = -1;
  ui_testing::while_open([&] { window.PreviewButtonClick(); },
                         [&](QWidget* shown) { pages = shown->findChild<QPrintPreviewWidget*>()->pageCount(); });
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.toStdString(),
            "票に印刷できない値: 2件（一覧にない値です。入力画面で直してください）\n"
            "7001 山田　太郎 1年：視力（左）裸眼「b」はA・B・C・Dのどれでもありません\n"
            "7001 山田　太郎 2年：視力（右）裸眼「a」はA・B・C・Dのどれでもありません");
}

// A school name cut to its limit is told whatever is printed, however many
// other messages the kind brings.
TEST_F(PrintWindow, EveryKindTellsASchoolDetailItHadToCut) {
  std::string name;
  for (std::size_t i = 0; i <= cohort::school_detail_limit; ++i) name += "学";
  folder.write(cohort::school_details_file, "school_name=" + name + "\r\n");
  const QString cut = QString::fromStdString(cohort::text::school_detail_cut("学校名", cohort::school_detail_limit));
  printing::print_window window(QDate(2026, 6, 1));
  for (QRadioButton* kind : {window.KindGeneral, window.KindDental, window.KindNotices, window.KindResults}) {
    kind->setChecked(true);
    boxes.shown.clear();
    ui_testing::while_open([&] { window.PreviewButtonClick(); }, [](QWidget*) {});
    EXPECT_TRUE(std::any_of(boxes.shown.begin(), boxes.shown.end(), [&](const auto& box) { return box.text.contains(cut); }))
        << kind->objectName().toStdString();
  }
}

// A cohort whose file is not made yet: named in the window's line, not in a box.
TEST_F(PrintWindow, CardsOfACohortWithoutItsFileNameTheFileOnTheWindow) {
  printing::print_window window(QDate(2026, 6, 1));
  window.CohortPicker->setCurrentText(QStringLiteral("令和06年度"));
  for (QRadioButton* kind : {window.KindGeneral, window.KindDental, window.KindGrowth}) {
    kind->setChecked(true);
    window.PreviewButtonClick();
    EXPECT_FALSE(window.MissingFiles->isHidden());
    EXPECT_TRUE(window.MissingFiles->text().contains(kind == window.KindDental ? QStringLiteral("歯科06.CSV") : QStringLiteral("身体06.CSV")))
        << window.MissingFiles->text().toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("印刷するページがありません！"));
    boxes.shown.clear();
  }
}

TEST_F(PrintWindow, SavesNoticesAsPdf) {
  cohort::school_details school;
  school.school_name = "市立ノルヴァン中学校";
  cohort::write_school_details(folder.path(), school);
  printing::print_window window(QDate(2026, 6, 1));
  window.KindNotices->click();
  EXPECT_FALSE(window.CohortPicker->isEnabled());
  const std::string path = folder / "お知らせ.pdf";
  QString suggested;
  window.choose_pdf_path = [&](const QString& offered) {
    suggested = offered;
    return QString::fromStdString(path);
  };
  window.PdfButtonClick();
  EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf")));
#ifdef _WIN32
  GTEST_SKIP() << "reads the PDF back with poppler's tools, Linux programs";
#endif
  ASSERT_EQ(printing::testing::page_count(path), 1);
  const auto pages = printing::testing::page_texts(path);
  EXPECT_NE(pages[0].find("眼科"), std::string::npos);
  EXPECT_NE(pages[0].find("山田"), std::string::npos);
  EXPECT_NE(pages[0].find("市立ノルヴァン中学校"), std::string::npos);
  EXPECT_NE(pages[0].find("令和8年6月1日"), std::string::npos);
  // Cohorts of school years 1, 3 and 4 have no files yet: named in one line
  // on the window, in no box.
  ASSERT_FALSE(boxes.shown.empty());
  for (const auto& box : boxes.shown) EXPECT_FALSE(box.text.contains(QStringLiteral(".CSV"))) << box.text.toStdString();
  EXPECT_EQ(boxes.shown.back().text, QStringLiteral("PDFを保存しました！"));
  EXPECT_FALSE(window.MissingFiles->isHidden());
  EXPECT_EQ(window.MissingFiles->text().toStdString(),
            "まだないファイル（その学年の分は印刷されません）：身体08.CSV、歯科08.CSV、身体06.CSV、歯科06.CSV、身体05.CSV、歯科05.CSV");
  ui_testing::screenshot(&window, "print-missing-files.png");

  // With 眼科 switched off there is nothing left to print.
  boxes.shown.clear();
  window.Departments[0]->setChecked(false);
  window.choose_pdf_path = [&](const QString&) -> QString {
    ADD_FAILURE() << "asked for a file with no pages";
    return {};
  };
  window.PdfButtonClick();
  EXPECT_EQ(boxes.shown.back().text, QStringLiteral("印刷するページがありません！"));
}

// Results go to every examined student of the year: 7001 alone was
// examined. Dated before the checkup, they are refused with the student named.
TEST_F(PrintWindow, ResultsForEveryExamineeAndTheirDate) {
  printing::print_window window(QDate(2026, 4, 19));
  window.KindResults->click();
  EXPECT_FALSE(window.CohortPicker->isEnabled());
  EXPECT_TRUE(window.YearPicker->isEnabled());
  EXPECT_TRUE(window.NoticeDate->isEnabled());
  EXPECT_FALSE(window.Departments[0]->isEnabled());
  EXPECT_EQ(window.request().kind, printing::form_kind::general_results);

  window.PreviewButtonClick();  // no preview opens: a box would block
  ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"message"});
  EXPECT_EQ(boxes.shown[0].text.toStdString(),
            "お知らせの日付 2026/04/19 が次の検査日より前なので、印刷しません。日付を直してください：\n"
            "2-1　山田　太郎（健康診断）：検査日 2026/04/20");

  boxes.shown.clear();
  window.NoticeDate->setDate(QDate(2026, 5, 1));
  int pages = -1;
  ui_testing::while_open([&] { window.PreviewButtonClick(); }, [&](QWidget* shown) {
    pages = shown->findChild<QPrintPreviewWidget*>()->pageCount();
  });
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(boxes.shown.empty());
  window.KindDentalResults->click();
  EXPECT_EQ(window.request().kind, printing::form_kind::dental_results);
}

TEST_F(PrintWindow, FailedPdfExportShowsTheErrorAndLeavesNoFile) {
  printing::print_window window(QDate(2026, 6, 1));
  window.choose_pdf_path = [&](const QString&) { return QString::fromStdString(folder / "none/cards.pdf"); };
  window.PdfButtonClick();
  ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"error"});
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("cards.pdf")));
  EXPECT_FALSE(folder.exists("none"));
}

// Every department can be seen and ticked: none hides under another control.
TEST_F(PrintWindow, NoticeControlsDoNotOverlap) {
  printing::print_window window(QDate(2026, 6, 1));
  window.show();
  QWidget* group = window.NoticeDate->parentWidget();
  std::vector<QWidget*> controls;
  for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isVisible()) controls.push_back(child);
  ASSERT_EQ(controls.size(), std::size_t(health::department_count) + 2);  // the departments, the date and its label
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << controls[i]->objectName().toStdString() << " overlaps " << controls[j]->objectName().toStdString();
}

// A computer without a printer says so, instead of a dialog that never shows.
TEST_F(PrintWindow, PrintingWithoutAPrinterSaysSo) {
  printing::print_window window(QDate(2026, 6, 1));
  window.printer_names = [] { return QStringList{}; };
  window.PrintButtonClick();
  ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"message"});
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("プリンターが見つかりません")));
}

TEST_F(PrintWindow, SchoolDetailsDialogSavesIntoTheWorkingFolder) {
  printing::print_window window(QDate(2026, 6, 1));
  ui_testing::while_open([&] { window.SchoolButtonClick(); }, [&](QWidget* shown) {
    auto* dialog = dynamic_cast<printing::school_dialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    dialog->SchoolName->setText(QStringLiteral("第二中学校"));
    dialog->SchoolDentist->setText(QStringLiteral(" 歯科　花子 "));
    dialog->accept();
  });
  const auto saved = cohort::read_school_details(folder.path());
  EXPECT_EQ(saved.school_name, "第二中学校");
  EXPECT_EQ(saved.school_dentist, "歯科　花子");
  EXPECT_EQ(saved.principal, "");
  EXPECT_TRUE(saved.settings.empty()) << "settings left as they were stay out of the file";
}

// Another kind of school starts from its plan; the school's changes to the
// plan and the rules are kept.
TEST_F(PrintWindow, SchoolDialogKeepsThePlanAndTheRules) {
  printing::print_window window(QDate(2026, 6, 1));
  ui_testing::while_open([&] { window.SchoolButtonClick(); }, [&](QWidget* shown) {
    auto* dialog = dynamic_cast<printing::school_dialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("Plan_ecg_1")->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("Plan_tuberculosis_3")->isChecked());
    ui_testing::pick(dialog->SchoolKind, QStringLiteral("中学校"));
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("Plan_tuberculosis_3")->isChecked());
    dialog->findChild<QCheckBox*>("Plan_hearing_2")->setChecked(false);
    dialog->findChild<QCheckBox*>("Sends_skin")->setChecked(false);
    dialog->NakedFrom->setCurrentText(QStringLiteral("C"));
    ui_testing::screenshot(dialog, "school-dialog.png");
    dialog->accept();
  });
  const health::school_settings saved = health::read_school_settings(folder.path());
  health::school_settings expected;
  expected.kind = health::school_kind::junior_high;
  expected.plan = health::default_plan(health::school_kind::junior_high);
  expected.plan.set(health::checkup_item::hearing, 2, false);
  expected.referrals.sends[static_cast<int>(health::department::skin)] = false;
  expected.referrals.naked_from = health::vision_band::c;
  EXPECT_EQ(saved, expected);
}

// The kind decides the plan's columns; 小学校 is refused, and fewer school
// years than the folder has records of are saved only when the user agrees.
TEST_F(PrintWindow, SchoolKindDecidesTheSchoolYearsAndAsksBeforeHidingRecords) {
  fixture_student fourth{"5001", "高橋　一郎", "たかはし　いちろう", "男", "2008/06/01", {"1-1", "2-1", "3-1", "4-1"}, {}, {}};
  fourth.measured[3] = {{"check_date", "2026/04/20"}, {"height", "170.2"}};
  health::folder_testing::write_cohort(folder, "05", {fourth}, 550);
  printing::print_window window(QDate(2026, 6, 1));
  ui_testing::while_open([&] { window.SchoolButtonClick(); }, [&](QWidget* shown) {
    auto* dialog = dynamic_cast<printing::school_dialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    const auto fourth_column = [&] { return dialog->findChild<QCheckBox*>("Plan_ecg_4")->isVisibleTo(dialog); };
    EXPECT_TRUE(fourth_column());
    EXPECT_TRUE(dialog->ThreeYearCourse->isEnabled());
    dialog->ThreeYearCourse->setChecked(true);
    EXPECT_FALSE(fourth_column());
    dialog->ThreeYearCourse->setChecked(false);
    EXPECT_TRUE(fourth_column());

    ui_testing::pick(dialog->SchoolKind, QStringLiteral("小学校"));
    ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"message"});
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("小学校は6学年あり"))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(dialog->SchoolKind->currentText(), QStringLiteral("高等学校（定時制）"));
    EXPECT_TRUE(fourth_column());

    ui_testing::pick(dialog->SchoolKind, QStringLiteral("中学校"));
    EXPECT_FALSE(fourth_column());
    EXPECT_FALSE(dialog->ThreeYearCourse->isEnabled());
    boxes.answers = {ui::answer::no};
    dialog->accept();
    ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"message", "confirm"}));
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("4年の記録がある生徒がいます：令和05年度（1人）。")))
        << boxes.shown[1].text.toStdString();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(cohort::read_school_details(folder.path()).settings.empty());
    boxes.answers = {ui::answer::yes};
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  });
  const health::school_settings saved = health::read_school_settings(folder.path());
  EXPECT_EQ(saved.kind, health::school_kind::junior_high);
  EXPECT_EQ(saved.school_years(), 3);
}

}  // namespace
