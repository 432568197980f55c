#include "ui/roster_locks.h"

namespace ui {

std::optional<std::string> roster_locks::take(const std::string& data_path) {
  auto& lock = held_.emplace_back();
  const auto holder = lock.take(data_path);
  if (!holder) return std::nullopt;
  held_.pop_back();
  return holder->toStdString();
}

}  // namespace ui
