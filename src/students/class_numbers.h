// A student's number in a class: the place of their line in the class list,
// each list read once.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "roster/roster.h"

namespace students {

class class_numbers {
 public:
  explicit class_numbers(std::string folder) : folder_(std::move(folder)) {}
  // From 1; 0 when the class list does not have the student.
  int number_of(const std::string& class_name, const std::string& student_id) {
    if (class_name.empty()) return 0;
    auto [known, added] = ids_.try_emplace(class_name);
    if (added) known->second = roster::class_list_ids(folder_, class_name);
    const auto& ids = known->second;
    const auto at = std::find(ids.begin(), ids.end(), student_id);
    return at == ids.end() ? 0 : static_cast<int>(at - ids.begin()) + 1;
  }

 private:
  std::string folder_;
  std::map<std::string, std::vector<std::string>> ids_;
};

}  // namespace students
