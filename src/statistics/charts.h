// The look shared by the statistics window and the growth window: charts in
// the program's fonts, the school-year axis, and one colour for each sex.
#pragma once

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QFont>
#include <QString>
#include <QValueAxis>
#include <QXYSeries>
#include <QList>
#include <QStringList>
#include <initializer_list>

namespace statistics {

// The program's gothic at `pixels`.
QFont chart_font(int pixels, bool bold = false);

// A chart in a view named `name`: title, legend below, fonts and no animation
// (a window full of charts must show at once).
QChartView* chart_view(QWidget* parent, const QString& name, const QString& title);

// "1年" .. "4年" at 1 .. 4, as the bottom axis of `chart`.
QAbstractAxis* add_school_year_axis(QChart* chart, int school_years);

// A value axis titled `title` on `side`, spanning the values given (with some
// room around them) or `fallback_low`..`fallback_high` when there are none.
QValueAxis* add_value_axis(QChart* chart, const QString& title, Qt::Alignment side, std::initializer_list<double> must_show,
                           const QList<double>& values, double fallback_low, double fallback_high);

// Adds `series` to the chart on the axes given.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y);

// A line with its points marked, in `colour`.
QXYSeries* marked_line(const QString& name, const QColor& colour);

// One bar set: its legend name, colour and a value for each category.
struct bar_set {
  QString name;
  QColor colour;
  QList<qreal> values;
};

// Replaces what `chart` shows by bars of `sets` side by side over
// `categories`, counted on a left axis titled `value_title`; with
// `labelled`, each bar carries its value.
void show_bars(QChart* chart, const QStringList& categories, const QList<bar_set>& sets, const QString& category_title,
               const QString& value_title, bool labelled);

// 男 blue, 女 red, 計 grey: the same in every chart and legend.
QColor male_colour();
QColor female_colour();
QColor total_colour();

}  // namespace statistics
