// The measurement entry screen: one school year's measurements and findings
// of one student at a time.
#pragma once

#include <QPointer>

#include "cohort/records.h"
#include "ui/entry_screen.h"

using measurement_state = cohort::screen_state<cohort::t_sokutei>;

class TForm2 : public ui::entry_screen<cohort::t_sokutei> {
 public:
  TForm2(measurement_state& state, QWidget* parent);
};

// The screen opened last.
inline QPointer<TForm2> Form2;
