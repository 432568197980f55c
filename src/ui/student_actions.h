// The outputs an entry screen offers for the student it shows (the card,
// the growth chart). The shell hands them in, so that the screens link no
// output room.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "cohort/reading/reader.h"

namespace ui {

// The student an action is for.
template <class Record>
struct shown_student {
  std::string folder;  // the working folder
  const cohort::cohort_row<Record>& row;
  int admission_year;
  std::string kana;  // CP932, as the screen shows it
};

// Runs inside the screen's file-error guard; `screen` parents its windows.
template <class Record>
using student_action = std::function<void(QWidget* screen, const shown_student<Record>& student)>;

// An action left empty is not offered: its button is not shown.
template <class Record>
struct student_actions {
  student_action<Record> card;
  student_action<Record> growth;  // the measurement screen's only
};

}  // namespace ui
