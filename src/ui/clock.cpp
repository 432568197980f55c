#include "ui/clock.h"

namespace ui {

namespace {
std::optional<cohort::clock_time> fixed;
}

cohort::clock_time now() { return fixed ? *fixed : cohort::local_now(); }

void set_clock(std::optional<cohort::clock_time> moment) { fixed = moment; }

}  // namespace ui
