#include "cohort/platform/apart.h"

namespace cohort::platform {

std::optional<std::string> run_apart(const std::function<std::string()>& work, std::size_t output_limit) {
  try {
    std::string output = work();
    if (output.size() > output_limit) return std::nullopt;
    return output;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace cohort::platform
