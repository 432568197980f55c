#include "statistics/charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QLineSeries>
#include <algorithm>

#include "ui/widgets.h"

namespace statistics {

QFont chart_font(int pixels, bool bold) { return ui::form_font("ＭＳ Ｐゴシック", pixels, bold); }

QChartView* chart_view(QWidget* parent, const QString& name, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(chart_font(15, true));
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setFont(chart_font(13));
  chart->setMargins(QMargins(6, 6, 6, 6));
  auto* view = new QChartView(chart, parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

namespace {

void style_axis(QAbstractAxis* axis) {
  axis->setLabelsFont(chart_font(12));
  axis->setTitleFont(chart_font(12));
}

}  // namespace

QAbstractAxis* add_school_year_axis(QChart* chart, int school_years) {
  auto* axis = new QCategoryAxis;
  for (int school_year = 1; school_year <= school_years; ++school_year)
    axis->append(QStringLiteral("%1年").arg(school_year), school_year);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setRange(0.5, school_years + 0.5);
  axis->setTitleText(QStringLiteral("学年"));
  style_axis(axis);
  chart->addAxis(axis, Qt::AlignBottom);
  return axis;
}

QValueAxis* add_value_axis(QChart* chart, const QString& title, Qt::Alignment side, std::initializer_list<double> must_show,
                           const QList<double>& values, double fallback_low, double fallback_high) {
  QList<double> shown = values;
  shown.append(QList<double>(must_show));
  double low = fallback_low, high = fallback_high;
  if (!values.isEmpty()) {
    low = *std::min_element(shown.begin(), shown.end());
    high = *std::max_element(shown.begin(), shown.end());
    const double room = std::max((high - low) * 0.1, 1.0);
    low -= room;
    high += room;
  }
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  // A narrow range ticks in halves, which whole numbers would show twice.
  axis->setLabelFormat(axis->max() - axis->min() < 10 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
  style_axis(axis);
  chart->addAxis(axis, side);
  return axis;
}

void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

QXYSeries* marked_line(const QString& name, const QColor& colour) {
  auto* series = new QLineSeries;
  series->setName(name);
  QPen pen(colour);
  pen.setWidth(2);
  series->setPen(pen);
  series->setColor(colour);
  series->setPointsVisible(true);
  series->setMarkerSize(8);
  return series;
}

void show_bars(QChart* chart, const QStringList& categories, const QList<bar_set>& sets, const QString& category_title,
               const QString& value_title, bool labelled) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  auto* series = new QBarSeries;
  qreal highest = 0;
  for (const bar_set& set : sets) {
    auto* bars = new QBarSet(set.name);
    bars->setColor(set.colour);
    bars->setBorderColor(set.colour.darker(130));
    bars->append(set.values);
    bars->setLabelColor(Qt::black);
    bars->setLabelFont(chart_font(11));
    for (const qreal value : set.values) highest = std::max(highest, value);
    series->append(bars);
  }
  series->setLabelsVisible(labelled);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setTitleText(category_title);
  style_axis(x);
  chart->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis;
  y->setTitleText(value_title);
  // Whole counts, and room above the highest bar for its label.
  y->setRange(0, std::max<qreal>(4, highest * 1.15));
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  style_axis(y);
  chart->addAxis(y, Qt::AlignLeft);
  attach(chart, series, x, y);
}

QColor male_colour() { return QColor(31, 90, 200); }
QColor female_colour() { return QColor(214, 48, 80); }
QColor total_colour() { return QColor(110, 110, 110); }

}  // namespace statistics
