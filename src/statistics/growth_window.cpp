#include "statistics/growth_window.h"

#include <QCategoryAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "cohort/records/calendar.h"
#include "health/growth.h"
#include "health/growth_standard.h"
#include "statistics/charts.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace statistics {

namespace {

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

QString heading(const health::student_growth& growth, int admission_year) {
  const auto caption = cohort::cohort_caption(admission_year);
  return QStringLiteral("%1　%2（%3）　生年月日 %4　%5入学")
      .arg(from_utf8(growth.student_id), from_utf8(growth.name), from_utf8(growth.sex), from_utf8(growth.birth_date),
           caption ? from_utf8(*caption) : QString::number(admission_year));
}

const QColor height_colour(0, 128, 96);
const QColor weight_colour(200, 110, 0);
const QColor obesity_colour(128, 0, 160);

QValueAxis* age_axis(QChart* chart, const health::age_span& ages) {
  auto* axis = new QValueAxis;
  axis->setTitleText(QStringLiteral("年齢（歳）"));
  axis->setRange(ages.from, ages.to);
  axis->setTickCount(static_cast<int>(ages.to - ages.from) + 1);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  axis->setLabelsFont(chart_font(12));
  axis->setTitleFont(chart_font(12));
  chart->addAxis(axis, Qt::AlignBottom);
  return axis;
}

// A line the legend leaves out (the standard's lines are named by their title).
void unlisted(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

// The percentile lines of one measure, each in two parts: up to the
// standard's last age solid, past it dashed (its last row, held).
void add_percentile_lines(QChart* chart, health::growth_measure measure, health::sex sex,
                                   const health::age_span& ages, const QColor& colour, const QString& prefix,
                                   QAbstractAxis* x, QAbstractAxis* y) {
  if (sex == health::sex::other) return;
  for (const auto& line : health::percentile_lines) {
    QLineSeries* parts[2] = {new QLineSeries, new QLineSeries};
    for (const auto& point : health::percentile_curve(measure, sex, line.z, ages.from, ages.to)) {
      QLineSeries* part = parts[point.beyond_table ? 1 : 0];
      // The dashed part starts where the solid one ends.
      if (point.beyond_table && part->count() == 0 && parts[0]->count() > 0) part->append(parts[0]->points().back());
      part->append(point.age, point.value);
    }
    for (int beyond = 0; beyond < 2; ++beyond) {
      QLineSeries* part = parts[beyond];
      part->setName(QStringLiteral("%1 %2パーセンタイル%3").arg(prefix).arg(line.percentile).arg(beyond ? QStringLiteral("（17.5歳の基準）") : QString()));
      QPen pen(colour.lighter(line.percentile == 50 ? 100 : 140));
      pen.setWidthF(line.percentile == 50 ? 1.6 : 1.0);
      if (beyond) pen.setStyle(Qt::DashLine);
      part->setPen(pen);
      if (part->count() == 0) {
        delete part;
        continue;
      }
      attach(chart, part, x, y);
      unlisted(chart, part);
    }
  }
}

// The student's values at the exact ages of their checks.
QXYSeries* student_points(const QString& name, const QColor& colour, const health::student_growth& growth,
                          std::optional<double> health::growth_year::*figure, QList<double>& values) {
  auto* series = marked_line(name, colour);
  for (const auto& year : growth.years)
    if (year.measured && year.exact_age && year.*figure) {
      series->append(*year.exact_age, *(year.*figure));
      values.append(*(year.*figure));
    }
  return series;
}

QChartView* height_weight_chart(QWidget* parent, const health::student_growth& growth, const health::age_span& ages) {
  auto* view = chart_view(parent, "ChartHeightWeight", QStringLiteral("身長・体重（3・10・25・50・75・90・97パーセンタイル）"));
  QChart* chart = view->chart();
  QValueAxis* x = age_axis(chart, ages);
  struct measure_lines {
    health::growth_measure measure;
    QString name, prefix;
    QColor colour;
    std::optional<double> health::growth_year::*figure;
    Qt::Alignment side;
  };
  const measure_lines measures[] = {
      {health::growth_measure::height, QStringLiteral("身長 (cm)"), QStringLiteral("身長"), height_colour,
       &health::growth_year::height, Qt::AlignLeft},
      {health::growth_measure::weight, QStringLiteral("体重 (kg)"), QStringLiteral("体重"), weight_colour,
       &health::growth_year::weight, Qt::AlignRight},
  };
  for (const auto& m : measures) {
    QList<double> values;
    QXYSeries* points = student_points(m.name, m.colour, growth, m.figure, values);
    auto* y = new QValueAxis;
    chart->addAxis(y, m.side);
    add_percentile_lines(chart, m.measure, growth.sex_kind, ages, m.colour, m.prefix, x, y);
    // Height in the upper part of the chart, weight in the lower, as growth charts draw them.
    const health::value_span span = health::chart_values(m.measure, growth, ages);
    y->setRange(span.low, span.high);
    y->applyNiceNumbers();
    y->setTitleText(m.name);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(chart_font(12));
    y->setTitleFont(chart_font(12));
    y->setLinePenColor(m.colour);
    attach(chart, points, x, y);
  }
  return view;
}

QChartView* obesity_chart(QWidget* parent, const health::student_growth& growth, const health::age_span& ages) {
  auto* view = chart_view(parent, "ChartObesity", QStringLiteral("肥満度"));
  QChart* chart = view->chart();
  QValueAxis* x = age_axis(chart, ages);
  QList<double> values;
  QXYSeries* points = student_points(QStringLiteral("肥満度 (%)"), obesity_colour, growth,
                                     &health::growth_year::obesity_degree, values);
  QValueAxis* y = add_value_axis(chart, QStringLiteral("肥満度 (%)"), Qt::AlignLeft, {-30, 60}, values, -30, 60);
  // The lines named on an axis of their own at the right.
  auto* names = new QCategoryAxis;
  names->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  names->setLabelsFont(chart_font(11));
  names->setGridLineVisible(false);
  // Categories go upwards: the lines from the lowest.
  for (auto bound_at = health::obesity_lines.rbegin(); bound_at != health::obesity_lines.rend(); ++bound_at) {
    const auto& bound = *bound_at;
    auto* line = new QLineSeries;
    line->setName(QString::fromUtf8(bound.name));
    QPen pen(bound.degree > 0 ? QColor(200, 0, 0).lighter(100 + static_cast<int>(bound.degree) * 2) : QColor(0, 90, 200));
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    line->setPen(pen);
    line->append(ages.from, bound.degree);
    line->append(ages.to, bound.degree);
    attach(chart, line, x, y);
    unlisted(chart, line);
    // The axis on the left gives the percent: the category's name is enough.
    const QString name = QString::fromUtf8(bound.name);
    names->append(name.mid(name.indexOf(QLatin1Char(' ')) + 1), bound.degree);
  }
  names->setRange(y->min(), y->max());
  chart->addAxis(names, Qt::AlignRight);
  attach(chart, points, x, y);
  return view;
}

QTableWidget* growth_table(QWidget* parent, const health::student_growth& growth) {
  QStringList headers;
  for (const auto& header : health::growth_table_headers()) headers << from_utf8(header);
  auto* table = new QTableWidget(growth.school_years, headers.size(), parent);
  table->setObjectName("GrowthTable");
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  for (int row = 0; row < growth.school_years; ++row) {
    const auto cells = health::growth_table_cells(growth.years[row]);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      auto* item = new QTableWidgetItem(from_utf8(cells[column]));
      const bool figure = column >= 4 && column + 1 < static_cast<int>(cells.size());
      item->setTextAlignment(figure ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
      table->setItem(row, column, item);
    }
  }
  table->verticalHeader()->hide();
  table->resizeColumnsToContents();
  for (int column = 0; column < table->columnCount(); ++column)
    table->setColumnWidth(column, table->columnWidth(column) + 12);
  table->horizontalHeader()->setStretchLastSection(true);
  table->resizeRowsToContents();
  // A school's years need no scrolling.
  int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
  for (int row = 0; row < table->rowCount(); ++row) height += table->rowHeight(row);
  table->setFixedHeight(height);
  return table;
}

// The rules the growth meets, in words, and what could not be read.
QListWidget* flag_list(QWidget* parent, const health::student_growth& growth) {
  auto* list = new QListWidget(parent);
  list->setObjectName("FlagList");
  list->setWordWrap(true);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  const auto flags = health::growth_flags(growth);
  for (const auto& flag : flags) {
    auto* item = new QListWidgetItem(from_utf8(health::flag_line(flag)), list);
    if (flag.important) item->setForeground(QColor(190, 0, 0));
  }
  if (flags.empty()) new QListWidgetItem(QString::fromUtf8(health::no_flags_text), list);
  for (const auto& year : growth.years)
    for (const auto& problem : year.problems)
      new QListWidgetItem(QStringLiteral("データの問題（%1年）: %2").arg(year.school_year).arg(from_utf8(problem)), list);
  return list;
}

}  // namespace

GrowthWindow::GrowthWindow(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                           const health::checkup_plan& plan, int school_years, QWidget* parent)
    : QDialog(parent) {
  setObjectName("GrowthWindow");
  setWindowTitle(QStringLiteral("成長の記録"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 13));
  const health::student_growth growth = health::growth_of(row, admission_year, plan, school_years);
  const health::age_span ages = health::chart_ages(growth);

  auto* student = new QLabel(heading(growth, admission_year), this);
  student->setObjectName("StudentLabel");
  student->setFont(ui::form_font("ＭＳ Ｐゴシック", 16, true));
  auto* flags_heading = new QLabel(QStringLiteral("学校医に確認してもらうこと"), this);
  flags_heading->setFont(ui::form_font("ＭＳ Ｐゴシック", 14, true));
  auto* flags = new QVBoxLayout;
  flags->addWidget(flags_heading);
  flags->addWidget(flag_list(this, growth), 1);
  auto* charts = new QHBoxLayout;
  charts->addWidget(height_weight_chart(this, growth, ages), 5);
  charts->addWidget(obesity_chart(this, growth, ages), 3);
  charts->addLayout(flags, 2);
  auto* close_button = ui::button(this, "CloseButton", QStringLiteral("閉じる"));
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
  print_button_ = ui::button(this, "PrintButton", QStringLiteral("成長曲線を印刷…"));
  print_button_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(student);
  layout->addLayout(charts, 1);
  layout->addWidget(growth_table(this, growth));
  auto* note = new QLabel(QString::fromUtf8(health::beyond_standard_note), this);
  note->setObjectName("BeyondStandardNote");
  note->setVisible(std::any_of(growth.years.begin(), growth.years.end(), [](const auto& y) { return y.beyond_standard; }));
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(print_button_);
  buttons->addWidget(close_button);
  layout->addLayout(buttons);
  resize(1400, 800);
}

void GrowthWindow::set_print(std::function<void(QWidget* parent)> print) {
  print_button_->disconnect();
  connect(print_button_, &QPushButton::clicked, this, [this, print] { ui::guarded(this, [&] { print(this); }); });
  print_button_->show();
}

}  // namespace statistics
