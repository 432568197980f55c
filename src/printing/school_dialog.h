// The school's details for printed pages, edited in a small dialog and kept
// in the working folder.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "cohort/school_details.h"

namespace printing {

class school_dialog : public QDialog {
 public:
  school_dialog(const cohort::school_details& details, QWidget* parent = nullptr);
  cohort::school_details details() const;

  QLineEdit* SchoolName;
  QLineEdit* Principal;
  QLineEdit* SchoolDoctor;
  QLineEdit* SchoolDentist;
  QLineEdit* SignOff;

 private:
  cohort::school_details shown_;  // what the dialog does not edit goes back as it came
};

// Shows the dialog for the working folder's details and saves them on OK.
// True when they were saved.
bool edit_school_details(QWidget* parent);

}  // namespace printing
