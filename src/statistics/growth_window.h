// One student's height, weight, BMI and 肥満度 over school years 1..4, as
// two charts and a table. Built from the student's row of the measurement
// file, so it needs no screen.
#pragma once

#include <QDialog>

#include "cohort/reader.h"
#include "cohort/records.h"
#include "health/school_settings.h"

class QLabel;
class QTableWidget;

namespace statistics {

class GrowthWindow : public QDialog {
 public:
  GrowthWindow(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year, const health::checkup_plan& plan,
               int school_years = cohort::school_years, QWidget* parent = nullptr);
};

}  // namespace statistics
