// The local clock's reading of a moment, on either system.
#pragma once

#include <ctime>

namespace cohort::platform {

inline std::tm local_time(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

}  // namespace cohort::platform
