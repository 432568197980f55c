// Helpers for the tests of the statistics and growth windows: what a table
// or a chart shows, whether it shows it whole, and screenshots on request.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLegendMarker>
#include <QTableWidget>
#include <QXYSeries>
#include <string>
#include <vector>

namespace ui_testing {

inline QString cell(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

// The text under the column headed `header`.
inline QString cell(const QTableWidget* table, int row, const QString& header) {
  for (int column = 0; column < table->columnCount(); ++column)
    if (table->horizontalHeaderItem(column) && table->horizontalHeaderItem(column)->text() == header)
      return cell(table, row, column);
  ADD_FAILURE() << "no column " << header.toStdString();
  return {};
}

// Every header and cell whose text is wider than its column or than the
// visible header; named "row,column: text".
inline std::vector<std::string> clipped_cells(const QTableWidget* table) {
  std::vector<std::string> clipped;
  const QFontMetrics cells(table->font());
  const QFontMetrics headers(table->horizontalHeader()->font());
  constexpr int padding = 6;  // the item's own margins
  for (int column = 0; column < table->columnCount(); ++column) {
    const int room = table->columnWidth(column) - padding;
    const auto* header = table->horizontalHeaderItem(column);
    if (header && headers.horizontalAdvance(header->text()) > room)
      clipped.push_back("header " + std::to_string(column) + ": " + header->text().toStdString());
    for (int row = 0; row < table->rowCount(); ++row) {
      const QString text = cell(table, row, column);
      const QSize needed = cells.boundingRect(QRect(), 0, text).size();  // a cell may hold several lines
      if (needed.width() > room || needed.height() > table->rowHeight(row))
        clipped.push_back(std::to_string(row) + "," + std::to_string(column) + ": " + text.toStdString());
    }
  }
  const QHeaderView* rows = table->verticalHeader();
  for (int row = 0; row < table->rowCount(); ++row) {
    const auto* header = table->verticalHeaderItem(row);
    if (header && QFontMetrics(rows->font()).horizontalAdvance(header->text()) > rows->width() - padding)
      clipped.push_back("row header " + std::to_string(row) + ": " + header->text().toStdString());
  }
  return clipped;
}

// The chart's series by name with their points.
inline std::vector<QPointF> points_of(QChartView* view, const QString& name) {
  for (QAbstractSeries* series : view->chart()->series())
    if (series->name() == name)
      if (auto* xy = qobject_cast<QXYSeries*>(series)) {
        const QList<QPointF> points = xy->points();
        return {points.begin(), points.end()};
      }
  ADD_FAILURE() << "no series " << name.toStdString();
  return {};
}

inline QStringList legend_names(QChartView* view) {
  QStringList names;
  for (QLegendMarker* marker : view->chart()->legend()->markers()) names << marker->label();
  return names;
}

// With NORVANE_SCREENSHOTS set to a folder, saves what `widget` shows there.
inline void screenshot(QWidget* widget, const QString& file) {
  const QString folder = qEnvironmentVariable("NORVANE_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  EXPECT_TRUE(widget->grab().save(QDir(folder).filePath(file)));
}

}  // namespace ui_testing
