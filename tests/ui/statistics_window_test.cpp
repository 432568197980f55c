// The statistics window: its tables show the health core's figures cell for
// cell, the charts tell 男 and 女 apart, exports go through the health core
// with failures in the error box, and nothing is cut off.
#include <algorithm>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "../health/school_fixture.h"
#include "chart_support.h"
#include "cohort/text/codec.h"
#include "health/export.h"
#include "health/followup.h"
#include "health/growth_screening.h"
#include "statistics/charts.h"
#include "statistics/statistics_window.h"
#include "ui_support.h"

namespace {

using cohort::t_sika;
using cohort::t_sokutei;
using health::testing::student;
using health::testing::write_cohort;
using ui_testing::cell;

// School year 1 (令和08) of 2026 measured and checked; 令和07's files are
// missing; one boy's weight does not read.
void write_fixture(const cohort::testing::temp_folder& folder) {
  write_cohort<t_sokutei>(
      folder, "身体08.CSV", 1,
      {{.id = "1", .values = {{"height", "131.0"}, {"weight", "28.0"}, {"vision_right", "A"}, {"vision_left", "C"}}},
       {.id = "2", .values = {{"height", "139.0"}, {"weight", "3O"}, {"vision_right", "B"}, {"vision_left", "A"}}},
       {.id = "3", .sex = "女", .values = {{"height", "141.5"}, {"weight", "35.5"}}},
       {.id = "4", .sex = "女"}});
  write_cohort<t_sika>(folder, "歯科08.CSV", 1,
                       {{.id = "1", .values = {{"perm_untreated", "2"}}},
                        {.id = "3", .sex = "女", .values = {{"perm_treated", "1"}}}});
}

QList<qreal> bar_values(QChartView* view, const QString& set_name, QColor* colour = nullptr) {
  for (QAbstractSeries* series : view->chart()->series())
    if (auto* bars = qobject_cast<QBarSeries*>(series))
      for (QBarSet* set : bars->barSets())
        if (set->label() == set_name) {
          if (colour) *colour = set->color();
          QList<qreal> values;
          for (int i = 0; i < set->count(); ++i) values << set->at(i);
          return values;
        }
  ADD_FAILURE() << "no bar set " << set_name.toStdString();
  return {};
}

std::vector<std::string> cells_of(const health::table& table) {
  std::vector<std::string> cells;
  for (const auto& row : table.rows)
    for (const auto& c : row) cells.push_back(c.shown());
  return cells;
}

// The index of the window's tab with this title, -1 when there is none.
int tab_titled(const QTabWidget* tabs, const QString& title) {
  for (int t = 0; t < tabs->count(); ++t)
    if (tabs->tabText(t) == title) return t;
  return -1;
}

class StatisticsWindowTest : public testing::Test {
 protected:
  StatisticsWindowTest() {
    write_fixture(folder_);
    window_ = std::make_unique<statistics::StatisticsWindow>(2026, std::vector<std::string>{folder_.path()});
    window_->show();
    // Pages are built when first shown: show each once.
    for (int t = 0; t < tabs()->count(); ++t) tabs()->setCurrentIndex(t);
    tabs()->setCurrentIndex(0);
  }
  QTableWidget* table(int t) { return window_->findChild<QTableWidget*>(QStringLiteral("Table%1").arg(t + 1)); }
  template <class Control>
  Control* find(const char* name) {
    auto* control = window_->findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QTabWidget* tabs() { return find<QTabWidget>("StatisticsTabs"); }

  cohort::testing::temp_folder folder_;
  ui_testing::recorded_dialogs boxes_;
  std::unique_ptr<statistics::StatisticsWindow> window_;
};

TEST_F(StatisticsWindowTest, TablesShowTheFiguresOfTheHealthCoreWhole) {
  const auto expected = health::statistics_tables(health::compute_statistics(2026, {folder_.path()}));
  // The survey's tables share the tab 「調査」, each on a tab of its own
  // there, the growth survey's sample after them.
  const auto survey_count = std::count_if(expected.begin(), expected.end(), health::is_survey_table);
  ASSERT_EQ(survey_count, 3);
  ASSERT_EQ(tabs()->count(), static_cast<int>(expected.size() - survey_count) + 1 + 1 + 1 + 5);  // 調査, the doctor's list, 受診率, charts
  auto* survey_tabs = find<QTabWidget>("SurveyTabs");
  ASSERT_EQ(survey_tabs->count(), survey_count + 1);
  EXPECT_EQ(survey_tabs->tabText(survey_count), "発育状態調査票");
  int tab = -1, inner = 0;
  for (int t = 0; t < static_cast<int>(expected.size()); ++t) {
    SCOPED_TRACE(expected[t].title);
    const bool survey = health::is_survey_table(expected[t]);
    if (!survey || inner == 0) ++tab;
    if (survey) {
      EXPECT_EQ(tabs()->tabText(tab), "調査");
      EXPECT_EQ(survey_tabs->tabText(inner), QString::fromStdString(expected[t].title));
      survey_tabs->setCurrentIndex(inner++);
    } else {
      EXPECT_TRUE(tabs()->tabText(tab).startsWith(QString::fromStdString(expected[t].title)));
    }
    auto* table = this->table(t);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), static_cast<int>(expected[t].rows.size()));
    ASSERT_EQ(table->columnCount(), static_cast<int>(expected[t].headers.size()));
    for (int row = 0; row < table->rowCount(); ++row)
      for (int column = 0; column < table->columnCount(); ++column)
        EXPECT_EQ(cell(table, row, column).toStdString(), expected[t].rows[row][column].shown()) << row << "," << column;
    tabs()->setCurrentIndex(tab);
    EXPECT_EQ(ui_testing::clipped_cells(table), std::vector<std::string>{});
  }

  // The fixture's own figures, where the window could put them wrong.
  auto* enrolment = table(0);
  EXPECT_EQ(cell(enrolment, 0, "学年"), "1年");
  EXPECT_EQ(cell(enrolment, 0, "性別"), "男");
  EXPECT_EQ(cell(enrolment, 0, "在籍者数"), "2");
  EXPECT_EQ(cell(enrolment, 1, "受検者数"), "1");
  auto* body = table(1);
  EXPECT_EQ(cell(body, 0, "身長 平均"), "135.0");
  EXPECT_EQ(cell(body, 0, "体重 人数"), "1");
  // The unreadable weight is a data problem; the missing files are messages.
  const int last_table_tab = tab_titled(tabs(), QString::fromUtf8(health::doctor_list_title)) - 1;
  EXPECT_TRUE(tabs()->tabText(last_table_tab - 1).startsWith("データの問題 ("));
  const QString messages_tab = tabs()->tabText(last_table_tab);
  EXPECT_TRUE(messages_tab.contains("(") && !messages_tab.contains("(0)")) << messages_tab.toStdString();
  auto* messages = table(expected.size() - 1);
  bool names_missing_file = false;
  for (int row = 0; row < messages->rowCount(); ++row) names_missing_file |= cell(messages, row, 0).contains("身体07.CSV");
  EXPECT_TRUE(names_missing_file);
  EXPECT_TRUE(find<QLabel>("SummaryLabel")->text().startsWith(QStringLiteral("在籍 4 名・受検 3 名")));
}

TEST_F(StatisticsWindowTest, ChartsShowBoysAndGirlsApartForTheChosenSchoolYear) {
  auto* picker = find<QComboBox>("ChartYearPicker");
  EXPECT_EQ(picker->currentText(), "全体");
  auto* height = find<QChartView>("ChartHeight");
  QColor boys, girls;
  // Bins 130〜135, 135〜140, 140〜145: boys 131 and 139, the girl 141.5.
  EXPECT_EQ(bar_values(height, "男", &boys), (QList<qreal>{1, 1, 0}));
  EXPECT_EQ(bar_values(height, "女", &girls), (QList<qreal>{0, 0, 1}));
  EXPECT_EQ(boys, statistics::male_colour());
  EXPECT_EQ(girls, statistics::female_colour());
  EXPECT_NE(boys, girls);
  EXPECT_EQ(ui_testing::legend_names(height), (QStringList{"男", "女"}));

  auto* vision = find<QChartView>("ChartVision");
  EXPECT_EQ(bar_values(vision, "男"), (QList<qreal>{0, 1, 1, 0, 0}));  // worse eyes: B and C
  auto* caries = find<QChartView>("ChartCaries");
  EXPECT_EQ(bar_values(caries, "男"), (QList<qreal>{0, 0, 1}));
  EXPECT_EQ(bar_values(caries, "女"), (QList<qreal>{0, 1, 0}));

  ui_testing::pick(picker, "2年");
  EXPECT_TRUE(height->chart()->title().contains("2年"));
  EXPECT_EQ(bar_values(height, "男"), QList<qreal>{});
  EXPECT_EQ(bar_values(find<QChartView>("ChartObesity"), "女"), (QList<qreal>{0, 0, 0, 0, 0}));
}

// By age the tables and the charts' choice follow the ages on April 1.
TEST_F(StatisticsWindowTest, ByAgeTablesAndChartsFollowTheAges) {
  ui_testing::pick(find<QComboBox>("SplitPicker"), "年齢別（4月1日現在）");
  EXPECT_EQ(window_->shown().by, health::split::age);
  for (int t = 0; t < tabs()->count(); ++t) tabs()->setCurrentIndex(t);
  auto* picker = find<QComboBox>("ChartYearPicker");
  QStringList ages;
  for (int i = 0; i < picker->count(); ++i) ages << picker->itemText(i);
  EXPECT_EQ(ages, (QStringList{"6歳", "5～17歳"}));
  EXPECT_EQ(picker->currentText(), "5～17歳");
  EXPECT_EQ(cell(table(0), 0, "年齢"), "6歳");
  EXPECT_EQ(bar_values(find<QChartView>("ChartHeight"), "男"), (QList<qreal>{1, 1, 0}));
  ui_testing::pick(picker, "6歳");
  EXPECT_TRUE(find<QChartView>("ChartHeight")->chart()->title().contains("6歳"));
}

TEST_F(StatisticsWindowTest, ChoosingAnotherYearComputesItsFigures) {
  auto* picker = find<QComboBox>("YearPicker");
  EXPECT_EQ(picker->currentData().toInt(), 2026);
  EXPECT_TRUE(picker->currentText().startsWith("令和8年度"));
  // In 2027 the fixture's cohort is in school year 2.
  ui_testing::pick(picker, picker->itemText(picker->findData(2027)));
  EXPECT_EQ(window_->shown().year, 2027);
  EXPECT_EQ(window_->shown().row(2, health::sex_column::male).enrolled, 2);
  auto* enrolment = table(0);
  EXPECT_EQ(cell(enrolment, 3, "在籍者数"), "2");  // 2年 男
}

TEST_F(StatisticsWindowTest, ExportsWriteTheTablesAndFailuresShowTheErrorBox) {
  QString asked_for;
  QString answer = QString::fromStdString(folder_ / "統計.csv");
  window_->set_path_chooser([&](const QString&, const QString& suggested, const QString&) {
    asked_for = suggested;
    return answer;
  });
  QTest::mouseClick(find<QPushButton>("ButtonCsv"), Qt::LeftButton);
  EXPECT_TRUE(asked_for.endsWith("保健統計2026.csv"));
  EXPECT_EQ(folder_.read("統計.csv"), health::tables_csv(health::exported_tables(window_->shown(), {folder_.path()}, nullptr)));
  ASSERT_EQ(boxes_.kinds(), std::vector<std::string>{"message"});

  answer = QString::fromStdString(folder_ / "統計.xlsx");
  QTest::mouseClick(find<QPushButton>("ButtonXlsx"), Qt::LeftButton);
  EXPECT_TRUE(asked_for.endsWith("保健統計2026.xlsx"));
  EXPECT_EQ(folder_.read("統計.xlsx").substr(0, 2), "PK");

  answer = QString::fromStdString(folder_ / "no-such-folder/統計.xlsx");
  QTest::mouseClick(find<QPushButton>("ButtonXlsx"), Qt::LeftButton);
  ASSERT_EQ(boxes_.kinds(), (std::vector<std::string>{"message", "message", "error"}));
  EXPECT_TRUE(boxes_.shown.back().text.contains("no-such-folder"));

  answer.clear();  // the user cancels the file dialog
  QTest::mouseClick(find<QPushButton>("ButtonCsv"), Qt::LeftButton);
  EXPECT_EQ(boxes_.shown.size(), 3u);
}

// The growth survey's sample: drawn by the numbers typed, shown, and
// exported beside the tables.
TEST_F(StatisticsWindowTest, SampleTabDrawsByStartAndIntervalAndIsExported) {
  for (int t = 0; t < tabs()->count(); ++t)
    if (tabs()->tabText(t) == "調査") tabs()->setCurrentIndex(t);
  auto* survey_tabs = find<QTabWidget>("SurveyTabs");
  survey_tabs->setCurrentIndex(survey_tabs->count() - 1);
  find<QSpinBox>("SampleStart")->setValue(1);
  find<QSpinBox>("SampleInterval")->setValue(1);
  QTest::mouseClick(find<QPushButton>("ButtonSample"), Qt::LeftButton);
  auto* sample = find<QTableWidget>("SampleTable");
  EXPECT_TRUE(sample->isVisible());
  ASSERT_EQ(sample->rowCount(), 2);  // boy 2's weight does not read, girl 4 was not measured
  EXPECT_EQ(cell(sample, 0, "性別"), "男");
  EXPECT_EQ(cell(sample, 1, "身長(cm)"), "141.5");
  EXPECT_EQ(ui_testing::clipped_cells(sample), std::vector<std::string>{});

  find<QSpinBox>("SampleStart")->setValue(2);
  QTest::mouseClick(find<QPushButton>("ButtonSample"), Qt::LeftButton);
  EXPECT_EQ(find<QTableWidget>("SampleTable")->rowCount(), 0);  // each list has one student

  window_->set_path_chooser([&](const QString&, const QString&, const QString&) {
    return QString::fromStdString(folder_ / "統計.csv");
  });
  QTest::mouseClick(find<QPushButton>("ButtonCsv"), Qt::LeftButton);
  EXPECT_NE(folder_.read("統計.csv").find("発育状態調査票"), std::string::npos);
  EXPECT_TRUE(boxes_.kinds() == std::vector<std::string>{"message"});
}

// The students the school doctor should see, as the growth screening lists
// them: the three measured are all tall for age 7.
TEST_F(StatisticsWindowTest, DoctorListTabShowsTheFlaggedStudents) {
  const int list_tab = tab_titled(tabs(), QString::fromUtf8(health::doctor_list_title));
  ASSERT_GE(list_tab, 0);
  tabs()->setCurrentIndex(list_tab);
  auto* list = find<QTableWidget>("DoctorListTable");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(list, row, "学籍番号"), QString::number(row + 1));  // the file's order, none important
    EXPECT_EQ(cell(list, row, "性別"), row == 2 ? "女" : "男");
    EXPECT_EQ(cell(list, row, "重要"), "");
    EXPECT_EQ(cell(list, row, "項目"), "1");
    EXPECT_TRUE(cell(list, row, "内容").startsWith("1（1年）身長が97パーセンタイル以上")) << cell(list, row, "内容").toStdString();
  }
  EXPECT_EQ(cell(list, 2, "内容"), "1（1年）身長が97パーセンタイル以上（100.0パーセンタイル）");
  std::vector<std::string> shown;
  for (int row = 0; row < list->rowCount(); ++row)
    for (int column = 0; column < list->columnCount(); ++column) shown.push_back(cell(list, row, column).toStdString());
  EXPECT_EQ(shown, cells_of(health::doctor_list_table(2026, {folder_.path()})));
  EXPECT_EQ(ui_testing::clipped_cells(list), std::vector<std::string>{});

  // Printed as shown, under the year's title; no button without a printer.
  auto* print = find<QPushButton>("ButtonPrintList");
  EXPECT_FALSE(print->isVisible());
  QString printed_title;
  std::vector<std::string> printed;
  window_->set_print_list([&](QWidget*, const QString& title, const health::table& table) {
    printed_title = title;
    printed = cells_of(table);
  });
  ASSERT_TRUE(print->isVisible());
  ui_testing::screenshot(window_.get(), QStringLiteral("statistics-doctor-list.png"));
  QTest::mouseClick(print, Qt::LeftButton);
  EXPECT_EQ(printed_title, "成長曲線の確認（令和8年度）");
  EXPECT_EQ(printed, shown);
}

TEST_F(StatisticsWindowTest, TopRowShowsWhole) {
  for (const char* name : {"ButtonXlsx", "ButtonCsv", "CloseButton"}) {
    auto* button = find<QPushButton>(name);
    EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text())) << name;
  }
  for (const char* name : {"YearPicker", "ChartYearPicker"}) {
    auto* picker = find<QComboBox>(name);
    EXPECT_GE(picker->width(), QFontMetrics(picker->font()).horizontalAdvance(picker->currentText())) << name;
  }
  // Every tab in sight, none behind scroll buttons.
  const QTabBar* bar = tabs()->tabBar();
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), tabs()->width()) << bar->tabText(bar->count() - 1).toStdString();
  auto* summary = find<QLabel>("SummaryLabel");
  EXPECT_GE(summary->width(), QFontMetrics(summary->font()).horizontalAdvance(summary->text()));
}

// Records what a table shows when its viewport first paints.
class first_paint final : public QObject {
 public:
  explicit first_paint(QTableWidget* table) : table_(table) { table->viewport()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      for (int row = 0; row < table_->rowCount(); ++row)
        for (int column = 0; column < table_->columnCount(); ++column) cells.push_back(cell(table_, row, column).toStdString());
    }
    return false;
  }
  bool painted = false;
  std::vector<std::string> cells;

 private:
  QTableWidget* table_;
};

// The first table is filled when it first paints; the other figures follow
// in the event loop with no gesture, and a tab or an export asked for before
// them gets every file's figures all the same.
// The referrals of the year and the slips returned, by department: two
// referred to 眼科, one slip back; a row naming no department there is
// is told and counts nowhere.
TEST(StatisticsWindowFollowup, TheRateTabCountsTheReferralsAndTheSlips) {
  cohort::testing::temp_folder folder;
  write_fixture(folder);
  folder.write("追記08.CSV", cohort::cp932("通知,1,1,眼科,2026/06/01,,\r\n通知,3,1,眼科,2026/06/01,,\r\n"
                                           "通知,2,1,眼医者,2026/06/01,,\r\n"
                                           "受診報告,1,1,眼科,1,2026/06/11,みどり眼科,近視,\r\n"));
  ui_testing::recorded_dialogs boxes;
  statistics::StatisticsWindow window(2026, {folder.path()});
  window.show();
  auto* tabs = window.findChild<QTabWidget*>("StatisticsTabs");
  const int rate_tab = tab_titled(tabs, QString::fromUtf8(health::followup_table_title));
  ASSERT_GE(rate_tab, 0);
  tabs->setCurrentIndex(rate_tab);
  auto* rates = window.findChild<QTableWidget*>("FollowupTable");
  ASSERT_NE(rates, nullptr);
  int row = -1;
  for (int r = 0; r < rates->rowCount(); ++r)
    if (cell(rates, r, "科") == "眼科" && cell(rates, r, "学年") == "1年" && cell(rates, r, "性別") == "計") row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(cell(rates, row, "受診のおすすめ"), "2");
  EXPECT_EQ(cell(rates, row, "提出"), "1");
  EXPECT_EQ(cell(rates, row, "治療済"), "1");
  EXPECT_EQ(cell(rates, row, "受診率（%）"), "50.0");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("受診率に数えなかった追記ファイルの行: 1件\n")));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("「眼医者」という科はありません"))) << boxes.shown[0].text.toStdString();
  ui_testing::screenshot(&window, QStringLiteral("statistics-followup.png"));
}

TEST(StatisticsWindowOpening, FirstTablePaintsFilledAndEveryTabIsFilledWhenShown) {
  cohort::testing::temp_folder folder;
  write_fixture(folder);
  ui_testing::recorded_dialogs boxes;
  const auto full = health::compute_statistics(2026, {folder.path()});
  const auto expected = health::statistics_tables(full);
  const auto open = [&] { return std::make_unique<statistics::StatisticsWindow>(2026, std::vector<std::string>{folder.path()}); };
  const auto tabs_of = [](QWidget* window) { return window->findChild<QTabWidget*>("StatisticsTabs"); };

  auto window = open();
  auto* first = window->findChild<QTableWidget*>("Table1");
  ASSERT_NE(first, nullptr);
  first_paint watch(first);
  window->show();
  for (int i = 0; i < 100 && !watch.painted; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(watch.painted);
  EXPECT_EQ(watch.cells, cells_of(expected.front()));
  QCoreApplication::processEvents();
  // before the messages and the doctor's list
  const int problems_tab = tab_titled(tabs_of(window.get()), QString::fromUtf8(health::doctor_list_title)) - 2;
  EXPECT_EQ(tabs_of(window.get())->tabText(problems_tab),
            QStringLiteral("データの問題 (%1)").arg(full.problems.size()));
  EXPECT_GT(full.problems.size(), 1u);  // the dental file's among them

  const int tab_count = tabs_of(window.get())->count();
  window.reset();
  for (int t = 1; t < tab_count; ++t) {
    window = open();
    window->show();
    QTabWidget* tabs = tabs_of(window.get());
    tabs->setCurrentIndex(t);  // before the event loop has counted the rest
    ASSERT_EQ(tabs->count(), tab_count);
    const QString title = tabs->tabText(t);
    SCOPED_TRACE(title.toStdString());
    QWidget* page = tabs->currentWidget();
    if (auto* view = page->findChild<QChartView*>()) {
      qreal people = 0;  // the caries chart counts the dental files' students
      for (const char* sex : {"男", "女"})
        for (const qreal count : bar_values(view, sex)) people += count;
      EXPECT_GT(people, 0);
      continue;
    }
    auto* table = page->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    // Not statistics tables: their own tests read them.
    if (table->objectName() == "DoctorListTable" || table->objectName() == "FollowupTable") continue;
    const int index = table->objectName().mid(5).toInt() - 1;  // "Table3": the third of the tables
    ASSERT_TRUE(index >= 0 && index < static_cast<int>(expected.size())) << table->objectName().toStdString();
    const auto* shown = &expected[index];
    std::vector<std::string> cells;
    for (int row = 0; row < table->rowCount(); ++row)
      for (int column = 0; column < table->columnCount(); ++column) cells.push_back(cell(table, row, column).toStdString());
    EXPECT_EQ(cells, cells_of(*shown));
  }

  window = open();
  window->set_path_chooser([&](const QString&, const QString&, const QString&) {
    return QString::fromStdString(folder / "統計.csv");
  });
  QTest::mouseClick(window->findChild<QPushButton*>("ButtonCsv"), Qt::LeftButton);
  EXPECT_EQ(folder.read("統計.csv"), health::tables_csv(health::exported_tables(full, {folder.path()}, nullptr)));
  EXPECT_TRUE(boxes.kinds() == std::vector<std::string>{"message"});
}

// The sample school's whole academic year, shown and timed; with
// NORVANE_SCREENSHOTS set, every tab is saved there.
TEST(StatisticsWindowSample, WholeAcademicYearShowsQuickly) {
  const std::string sample = NORVANE_SAMPLE_SCHOOL;
  ui_testing::recorded_dialogs boxes;
  QElapsedTimer clock;
  clock.start();
  statistics::StatisticsWindow window(2026, {sample});
  window.show();
  QCoreApplication::processEvents();
  const qint64 shown_ms = clock.elapsed();
  std::printf("statistics window of the sample school shown in %lld ms\n", static_cast<long long>(shown_ms));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_GT(window.shown().row(health::whole_school, health::sex_column::total).examined, 400);
  auto* tabs = window.findChild<QTabWidget*>("StatisticsTabs");
  ASSERT_NE(tabs, nullptr);
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    QCoreApplication::processEvents();
    if (auto* table = tabs->widget(t)->findChild<QTableWidget*>()) {
      EXPECT_EQ(ui_testing::clipped_cells(table), std::vector<std::string>{}) << tabs->tabText(t).toStdString();
    }
    ui_testing::screenshot(&window, QStringLiteral("statistics-%1.png").arg(t + 1, 2, 10, QChar('0')));
  }
}

}  // namespace
