// The school's settings, edited in one dialog and kept in the working folder:
// the details printed pages need, the checkup plan (which items each school
// year examines) and the referral rules (which findings send a notice).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <array>

#include "cohort/school_details.h"
#include "health/school_settings.h"

namespace printing {

class school_dialog : public QDialog {
 public:
  school_dialog(const cohort::school_details& details, QWidget* parent = nullptr);
  // The details as edited, with the settings put in and every other key kept.
  cohort::school_details details() const;
  health::school_settings settings() const;

  QLineEdit* SchoolName;
  QLineEdit* Principal;
  QLineEdit* SchoolDoctor;
  QLineEdit* SchoolDentist;
  QLineEdit* SignOff;
  QComboBox* SchoolKind;
  // Plan_<item key>_<school year>, in plan_items order.
  std::array<std::array<QCheckBox*, cohort::school_years>, std::size(health::plan_items)> Plan;
  std::array<QCheckBox*, health::department_count> Sends;  // Sends_<department key>
  QComboBox* NakedFrom;
  QComboBox* CorrectedFrom;
  QComboBox* UrineFrom;

 private:
  void show_plan(const health::checkup_plan& plan);

  cohort::school_details shown_;  // what the dialog does not edit goes back as it came
};

// Shows the dialog for the working folder's settings and saves them on OK.
// True when they were saved.
bool edit_school_details(QWidget* parent);

}  // namespace printing
