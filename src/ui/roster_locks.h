// The locks a change to the students' files takes: the lock of each data
// file it touches, as a screen takes it, held until the object goes.
#pragma once

#include <list>
#include <optional>
#include <string>

#include "roster/roster.h"
#include "ui/cohort_lock.h"

namespace ui {

class roster_locks final : public roster::lock_taker {
 public:
  std::optional<std::string> take(const std::string& data_path) override;

 private:
  std::list<cohort_lock> held_;
};

}  // namespace ui
