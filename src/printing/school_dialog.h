// The school's settings, edited in one dialog and kept in the working folder:
// the details printed pages need, the kind of school (which decides its
// school years), the checkup plan (which items each school year examines)
// and the referral rules (which findings send a notice).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <array>
#include <string>
#include <vector>

#include "cohort/school/school_details.h"
#include "health/school_settings.h"

namespace printing {

class school_dialog : public QDialog {
 public:
  // With a folder, saving fewer school years than its records hold asks first.
  school_dialog(const cohort::school_details& details, QWidget* parent = nullptr, std::string folder = {});
  // The details as edited, with the settings put in and every other key kept.
  cohort::school_details details() const;
  health::school_settings settings() const;

  QLineEdit* SchoolName;
  QLineEdit* Principal;
  QLineEdit* SchoolDoctor;
  QLineEdit* SchoolDentist;
  QLineEdit* SignOff;
  QComboBox* SchoolKind;
  QCheckBox* ThreeYearCourse;  // a part-time school's courses of three years
  // Plan_<item key>_<school year>, in plan_items order.
  std::array<std::array<QCheckBox*, cohort::school_years>, std::size(health::plan_items)> Plan;
  std::array<QCheckBox*, health::department_count> Sends;  // Sends_<department key>
  QComboBox* NakedFrom;
  QComboBox* CorrectedFrom;
  QComboBox* UrineFrom;

  // Saves only when the school keeps every school year the folder has
  // records of, or the user agrees to hide the others.
  void accept() override;
  // Escape and the close box ask first when something was changed; the
  // キャンセル button gives the changes up.
  void reject() override;

 private:
  void SchoolKindActivated();
  void show_plan(const health::checkup_plan& plan);
  // The plan's columns and the three-year box as the chosen kind has them.
  void show_school_years();

  cohort::school_details shown_;  // what the dialog does not edit goes back as it came
  std::string folder_;
  int kind_shown_ = 0;             // the kind's item before the latest choice
  std::vector<QWidget*> year_4_;   // the plan's fourth column, hidden in a school of three
};

// Shows the dialog for the working folder's settings and saves them on OK.
// True when they were saved.
bool edit_school_details(QWidget* parent);

}  // namespace printing
