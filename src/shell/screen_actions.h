// The outputs the menu hands to the entry screens: the card and the growth
// chart of the student a screen shows.
#pragma once

#include "cohort/records/records.h"
#include "ui/student_actions.h"

namespace shell {

ui::student_actions<cohort::t_sokutei> measurement_actions();
ui::student_actions<cohort::t_sika> dental_actions();

}  // namespace shell
