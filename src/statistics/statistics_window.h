// The figures of one academic year: the statistics tables by school year (or
// age) and sex, charts of the distributions and categories, the data problems and the
// messages about missing files, with export to a workbook or CSV. Every
// figure comes from the health core; the window only shows it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "health/statistics.h"
#include "health/survey_sample.h"
#include "health/tables.h"

class QChartView;
class QComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;

namespace statistics {

class StatisticsWindow : public QDialog {
 public:
  // The statistics of `academic_year` over the working folders given.
  StatisticsWindow(int academic_year, std::vector<std::string> folders, QWidget* parent = nullptr);

  // Asks where to write an export: (caption, suggested file name, filter) to
  // a path, empty when the user cancels. A file dialog unless replaced.
  using path_chooser = std::function<QString(const QString&, const QString&, const QString&)>;
  void set_path_chooser(path_chooser chooser) { choose_path_ = std::move(chooser); }

  // Prints the doctor's list under the title given; handed in by the shell,
  // which links printing. Without it the list has no print button.
  using list_printer = std::function<void(QWidget* parent, const QString& title, const health::table& list)>;
  void set_print_list(list_printer print);

  // The window opens with the first table alone counted; the rest follows
  // in the event loop. finish() counts the rest now, as a tab, an export or
  // a picture of the window needs it.
  void finish();
  const health::school_statistics& shown() {
    finish();
    return statistics_;
  }

  void YearPickerChange();
  void ChartYearPickerChange();
  void ButtonXlsxClick();
  void ButtonCsvClick();
  void ButtonSampleClick();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void load(int academic_year);
  void compute(int academic_year, health::files_read files);
  void show_pages();
  void fill_chart_picker();
  void show_tables();
  void show_doctor_list();
  void show_followup();
  void show_charts();
  void show_survey_page(int first);
  QWidget* sample_page();
  void add_page(const QString& title, std::function<QWidget*()> build);
  void build_page(int index);
  void fill_chart(QChartView* view);
  void export_tables(const QString& caption, const QString& suffix, const QString& filter,
                     void (*write)(const std::vector<health::table>&, const std::string&));

  std::vector<std::string> folders_;
  health::school_statistics statistics_;
  std::vector<health::table> tables_;
  bool complete_ = false;  // every file counted, not the measurement files alone
  QPointer<QWidget> first_painting_;  // the first table, whose first paint starts the rest
  std::optional<health::survey_sample> sample_;  // once drawn, for the year shown
  QSpinBox* sample_start_ = nullptr;
  QSpinBox* sample_interval_ = nullptr;
  QSpinBox* sample_count_ = nullptr;
  QWidget* sample_holder_ = nullptr;
  QComboBox* year_picker_;
  QComboBox* split_picker_;
  QLabel* chart_year_label_;
  QComboBox* chart_year_picker_;
  QLabel* summary_;
  QTabWidget* tabs_;
  struct page {
    QWidget* holder;
    std::function<QWidget*()> build;  // empty once built
  };
  std::vector<page> pages_;
  path_chooser choose_path_;
  list_printer print_list_;
};

}  // namespace statistics
