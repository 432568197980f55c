// A student's growth window: the table shows what the health core computes
// for each school year, the charts plot the measured years, and the window
// shows its texts whole.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "chart_support.h"
#include "cohort/text/codec.h"
#include "statistics/growth_window.h"

namespace {

using cohort::t_sokutei;
using ui_testing::cell;

cohort::cohort_row<t_sokutei> fixture_student() {
  cohort::cohort_row<t_sokutei> row;
  row.roster[cohort::student_id] = "26101";
  row.roster[cohort::name] = cohort::cp932("山田　花子");
  row.roster[cohort::sex] = cohort::cp932("女");
  row.roster[cohort::birth_date] = "2013/06/15";
  for (auto& record : row.years) record.field = t_sokutei::defaults();
  const auto set = [](t_sokutei& record, const char* field, const char* value) {
    record.field[cohort::field_index<t_sokutei>(field)] = value;
  };
  // School years 1 and 3 measured; 2 has values but no check date; 4 not
  // yet. Sitting height is not in the plan: its value is not shown.
  set(row.years[0], "check_date", "2026/04/20");
  set(row.years[0], "height", "150.0");
  set(row.years[0], "weight", "62.0");
  set(row.years[0], "sitting_height", "80.5");
  set(row.years[1], "height", "155.0");
  set(row.years[1], "weight", "50.0");
  set(row.years[2], "check_date", "2028/04/18");
  set(row.years[2], "height", "158.0");
  set(row.years[2], "weight", "40.0");
  return row;
}

TEST(GrowthWindow, TableAndChartsShowEachMeasuredYear) {
  statistics::GrowthWindow window(fixture_student(), 2026, health::checkup_plan{health::default_plan(health::school_kind::high_part_time)});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  auto* table = window.findChild<QTableWidget*>("GrowthTable");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 4);
  // Girl aged 12 on 2026/04/01: standard 0.796 × 150 − 76.934 = 42.466 kg,
  // 肥満度 (62 − 42.466) / 42.466 = +46.0 %; BMI 62 / 1.5² = 27.56.
  const std::pair<const char*, const char*> first[] = {
      {"学年", "1年"},       {"年度", "令和8年度"},    {"計測日", "2026/04/20"}, {"年齢", "12歳"},
      {"身長 (cm)", "150.0"}, {"体重 (kg)", "62.0"},   {"座高 (cm)", ""},         {"BMI", "27.6"},
      {"肥満度 (%)", "+46.0"}, {"判定", "中等度肥満"}};
  for (const auto& [header, value] : first) EXPECT_EQ(cell(table, 0, header), value) << header;
  EXPECT_EQ(cell(table, 1, "計測日"), "未計測");
  EXPECT_EQ(cell(table, 1, "身長 (cm)"), "");
  // Aged 14 in 2028: standard 0.594 × 158 − 43.264 = 50.588 kg, 肥満度 −20.9 %.
  EXPECT_EQ(cell(table, 2, "肥満度 (%)"), "-20.9");
  EXPECT_EQ(cell(table, 2, "判定"), "痩身傾向");
  EXPECT_EQ(cell(table, 3, "年度"), "令和11年度");
  EXPECT_EQ(cell(table, 3, "計測日"), "未計測");

  // Checked at 12.85 and 14.84 years: each figure against the standard at that age.
  EXPECT_EQ(cell(table, 0, "計測時年齢"), "12.85");
  EXPECT_EQ(cell(table, 2, "計測時年齢"), "14.84");
  for (const char* column : {"身長SD", "身長%", "体重SD", "体重%"}) EXPECT_NE(cell(table, 0, column), "") << column;
  EXPECT_EQ(cell(table, 1, "身長SD"), "");

  auto* body = window.findChild<QChartView*>("ChartHeightWeight");
  auto* obesity = window.findChild<QChartView*>("ChartObesity");
  ASSERT_TRUE(body && obesity);
  const auto points = ui_testing::points_of(body, "身長 (cm)");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].x(), 12.846, 0.001);
  EXPECT_NEAR(points[1].x(), 14.842, 0.001);
  EXPECT_EQ(points[1].y(), 158.0);
  EXPECT_EQ(ui_testing::points_of(body, "体重 (kg)").size(), 2u);
  // The girls' lines from 6 to 18, past 17.5 dashed at the 17.5 row.
  const auto median = ui_testing::points_of(body, "身長 50パーセンタイル");
  ASSERT_FALSE(median.empty());
  EXPECT_EQ(median.front(), QPointF(6, 112.7));
  EXPECT_DOUBLE_EQ(median.back().x(), 17.5);
  EXPECT_EQ(ui_testing::points_of(body, "体重 97パーセンタイル（17.5歳の基準）").back().x(), 18.0);
  for (const int percentile : {3, 10, 25, 75, 90, 97})
    EXPECT_FALSE(ui_testing::points_of(body, QStringLiteral("身長 %1パーセンタイル").arg(percentile)).empty());
  // 肥満度 alone on its chart, with its four lines.
  for (const auto& [name, degree] : {std::pair{"+20% 軽度肥満", 20.0}, {"+30% 中等度肥満", 30.0},
                                     {"+50% 高度肥満", 50.0}, {"−20% 痩身傾向", -20.0}})
    EXPECT_EQ(ui_testing::points_of(obesity, QString::fromUtf8(name)).front().y(), degree) << name;
  for (QAbstractSeries* series : obesity->chart()->series()) EXPECT_NE(series->name(), "BMI");
  EXPECT_EQ(ui_testing::points_of(obesity, "肥満度 (%)").size(), 2u);

  // 肥満度 +46.0 then −20.9: rules 8 and 9 at school year 3 (the latest).
  auto* flags = window.findChild<QListWidget*>("FlagList");
  ASSERT_NE(flags, nullptr);
  QStringList texts;
  for (int i = 0; i < flags->count(); ++i) texts << flags->item(i)->text();
  EXPECT_TRUE(texts.contains("8（3年）肥満度が−20%以下（−20.9%）")) << texts.join("\n").toStdString();
  EXPECT_TRUE(texts.contains("【重要】9（3年）肥満度が前回より20ポイント以上下がった（進行性やせ）（+46.0% → −20.9%）"))
      << texts.join("\n").toStdString();

  EXPECT_EQ(ui_testing::clipped_cells(table), std::vector<std::string>{});
  auto* student = window.findChild<QLabel*>("StudentLabel");
  ASSERT_NE(student, nullptr);
  EXPECT_TRUE(student->text().contains("山田　花子（女）"));
  EXPECT_GE(student->width(), QFontMetrics(student->font()).horizontalAdvance(student->text()));
  for (QChartView* view : {body, obesity}) {
    EXPECT_GE(view->height(), 300) << view->objectName().toStdString();
    EXPECT_GE(view->width(), 400) << view->objectName().toStdString();
  }
  ui_testing::screenshot(&window, "growth.png");
}

// A student never measured: empty charts, every year "未計測", no failure.
TEST(GrowthWindow, StudentWithoutMeasurements) {
  cohort::cohort_row<t_sokutei> row;
  row.roster[cohort::student_id] = "26102";
  for (auto& record : row.years) record.field = t_sokutei::defaults();
  statistics::GrowthWindow window(row, 2026, health::default_plan(health::school_kind::high_part_time));
  window.show();
  auto* table = window.findChild<QTableWidget*>("GrowthTable");
  ASSERT_NE(table, nullptr);
  for (int row_index = 0; row_index < 4; ++row_index) {
    EXPECT_EQ(cell(table, row_index, "計測日"), "未計測");
    EXPECT_EQ(cell(table, row_index, "年齢"), "");
  }
  EXPECT_TRUE(ui_testing::points_of(window.findChild<QChartView*>("ChartHeightWeight"), "身長 (cm)").empty());
}

// The page is offered only when the shell hands its printing in.
TEST(GrowthWindow, PrintButtonRunsTheActionHandedIn) {
  statistics::GrowthWindow window(fixture_student(), 2026, health::default_plan(health::school_kind::high_part_time));
  window.show();
  auto* print = window.findChild<QPushButton*>("PrintButton");
  ASSERT_NE(print, nullptr);
  EXPECT_FALSE(print->isVisible());
  QWidget* parent_seen = nullptr;
  window.set_print([&](QWidget* parent) { parent_seen = parent; });
  EXPECT_TRUE(print->isVisible());
  print->click();
  EXPECT_EQ(parent_seen, &window);
}

}  // namespace
