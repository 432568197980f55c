#include "statistics/growth_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cohort/calendar.h"
#include "health/growth.h"
#include "statistics/charts.h"
#include "ui/widgets.h"

namespace statistics {

namespace {

QString decimal(const std::optional<double>& value, bool signed_value = false) {
  if (!value) return {};
  const QString text = QString::number(*value, 'f', 1);
  return signed_value && *value > 0 ? "+" + text : text;
}

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

QString heading(const health::student_growth& growth, int admission_year) {
  const auto caption = cohort::cohort_caption(admission_year);
  return QStringLiteral("%1　%2（%3）　生年月日 %4　%5入学")
      .arg(from_utf8(growth.student_id), from_utf8(growth.name), from_utf8(growth.sex), from_utf8(growth.birth_date),
           caption ? from_utf8(*caption) : QString::number(admission_year));
}

// One figure of the growth, drawn on its own axis.
struct figure_line {
  QString name;
  QColor colour;
  std::optional<double> health::growth_year::*figure;
  double fallback_low, fallback_high;  // the axis without any value
  std::initializer_list<double> must_show;
};

// A chart of two figures over the school years, the first on the left axis
// and the second on the right; returns the left axis.
QValueAxis* add_two_figures(QChart* chart, const health::student_growth& growth, const figure_line& left,
                            const figure_line& right) {
  QAbstractAxis* x = add_school_year_axis(chart, growth.school_years);
  QValueAxis* left_axis = nullptr;
  for (const figure_line* line : {&left, &right}) {
    auto* series = marked_line(line->name, line->colour);
    QList<double> values;
    for (const auto& year : growth.years) {
      if (const std::optional<double>& value = year.*(line->figure)) {
        series->append(year.school_year, *value);
        values.append(*value);
      }
    }
    QValueAxis* axis = add_value_axis(chart, line->name, line == &left ? Qt::AlignLeft : Qt::AlignRight,
                                      line->must_show, values, line->fallback_low, line->fallback_high);
    attach(chart, series, x, axis);
    if (line == &left) left_axis = axis;
  }
  return left_axis;
}

QChartView* height_weight_chart(QWidget* parent, const health::student_growth& growth) {
  auto* view = chart_view(parent, "ChartHeightWeight", QStringLiteral("身長・体重"));
  add_two_figures(view->chart(), growth,
                  {QStringLiteral("身長 (cm)"), QColor(0, 128, 96), &health::growth_year::height, 100, 180, {}},
                  {QStringLiteral("体重 (kg)"), QColor(200, 110, 0), &health::growth_year::weight, 20, 80, {}});
  return view;
}

QChartView* obesity_chart(QWidget* parent, const health::student_growth& growth) {
  auto* view = chart_view(parent, "ChartObesity", QStringLiteral("肥満度・BMI"));
  QChart* chart = view->chart();
  QValueAxis* percent = add_two_figures(
      chart, growth,
      {QStringLiteral("肥満度 (%)"), QColor(128, 0, 160), &health::growth_year::obesity_degree, -30, 30, {-30, 30}},
      {QStringLiteral("BMI"), QColor(0, 140, 170), &health::growth_year::bmi, 10, 30, {}});
  QAbstractAxis* x = chart->axes(Qt::Horizontal).front();
  // The bounds of 肥満傾向 and 痩身傾向.
  for (const auto& [bound, name] : {std::pair{20.0, QStringLiteral("+20% 肥満傾向")},
                                    std::pair{-20.0, QStringLiteral("−20% 痩身傾向")}}) {
    auto* line = new QLineSeries;
    line->setName(name);
    QPen pen(bound > 0 ? QColor(200, 0, 0) : QColor(0, 90, 200));
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    line->setPen(pen);
    line->append(0.5, bound);
    line->append(growth.school_years + 0.5, bound);
    attach(chart, line, x, percent);
  }
  return view;
}

QTableWidget* growth_table(QWidget* parent, const health::student_growth& growth) {
  const QStringList headers = {QStringLiteral("学年"),      QStringLiteral("年度"),      QStringLiteral("計測日"),    QStringLiteral("年齢"),
                               QStringLiteral("身長 (cm)"), QStringLiteral("体重 (kg)"), QStringLiteral("座高 (cm)"),
                               QStringLiteral("BMI"),       QStringLiteral("肥満度 (%)"), QStringLiteral("判定")};
  auto* table = new QTableWidget(growth.school_years, headers.size(), parent);
  table->setObjectName("GrowthTable");
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  for (int row = 0; row < growth.school_years; ++row) {
    const health::growth_year& year = growth.years[row];
    const QString age = year.age ? QStringLiteral("%1歳").arg(*year.age) : QString();
    const QStringList cells = {
        QStringLiteral("%1年").arg(year.school_year),
        from_utf8(cohort::academic_year_caption(year.academic_year)),
        year.measured ? from_utf8(year.check_date) : QStringLiteral("未計測"),
        age,
        decimal(year.height),
        decimal(year.weight),
        decimal(year.sitting_height),
        decimal(year.bmi),
        decimal(year.obesity_degree, true),
        year.obesity ? QString::fromUtf8(health::obesity_category_label(*year.obesity)) : QString(),
    };
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setTextAlignment(column >= 4 && column <= 8 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
      table->setItem(row, column, item);
    }
  }
  table->verticalHeader()->hide();
  table->resizeColumnsToContents();
  for (int column = 0; column < table->columnCount(); ++column)
    table->setColumnWidth(column, table->columnWidth(column) + 16);
  table->horizontalHeader()->setStretchLastSection(true);
  table->resizeRowsToContents();
  // Three or four rows need no scrolling.
  int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
  for (int row = 0; row < table->rowCount(); ++row) height += table->rowHeight(row);
  table->setFixedHeight(height);
  return table;
}

}  // namespace

GrowthWindow::GrowthWindow(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                           const health::checkup_plan& plan, int school_years, QWidget* parent)
    : QDialog(parent) {
  setObjectName("GrowthWindow");
  setWindowTitle(QStringLiteral("成長の記録"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 13));
  const health::student_growth growth = health::growth_of(row, admission_year, plan, school_years);

  auto* student = new QLabel(heading(growth, admission_year), this);
  student->setObjectName("StudentLabel");
  student->setFont(ui::form_font("ＭＳ Ｐゴシック", 16, true));
  auto* charts = new QHBoxLayout;
  charts->addWidget(height_weight_chart(this, growth));
  charts->addWidget(obesity_chart(this, growth));
  auto* close_button = ui::button(this, "CloseButton", QStringLiteral("閉じる"));
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(student);
  layout->addLayout(charts, 1);
  layout->addWidget(growth_table(this, growth));
  layout->addWidget(close_button, 0, Qt::AlignRight);
  resize(1000, 720);
}

}  // namespace statistics
