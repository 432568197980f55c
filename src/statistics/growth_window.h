// One student's height, weight, BMI and 肥満度 over school years 1..4, as
// two charts and a table. Built from the student's row of the measurement
// file, so it needs no screen.
#pragma once

#include <QDialog>
#include <functional>

#include "cohort/reading/reader.h"
#include "cohort/records/records.h"
#include "health/school_settings.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace statistics {

class GrowthWindow : public QDialog {
 public:
  GrowthWindow(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year, const health::checkup_plan& plan,
               int school_years = cohort::school_years, QWidget* parent = nullptr);

  // The 成長曲線 page, which the shell hands in (this room prints nothing):
  // shows the 印刷… button that runs it inside the window's error guard.
  void set_print(std::function<void(QWidget* parent)> print);

 private:
  QPushButton* print_button_;
};

}  // namespace statistics
