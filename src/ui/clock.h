// The moment that names backups: the local clock, unless a scenario fixed it.
#pragma once

#include <optional>

#include "cohort/store/backups.h"

namespace ui {

cohort::clock_time now();
// Fixes the clock at `moment`; nothing gives the local clock back.
void set_clock(std::optional<cohort::clock_time> moment);

}  // namespace ui
