#include <cmath>
#include <nlohmann/json.hpp>

#include "health/export.h"

namespace health {

namespace {

using json = nlohmann::ordered_json;

json rounded(const std::optional<double>& value, int decimals) {
  if (!value) return nullptr;
  const double scale = std::pow(10.0, decimals);
  return std::round(*value * scale) / scale + 0.0;  // + 0.0: no "-0.0"
}

json year_json(const growth_year& year) {
  return {{"school_year", year.school_year},
          {"check_date", year.check_date},
          {"age", rounded(year.exact_age, 2)},
          {"height", rounded(year.height, 1)},
          {"height_z", rounded(year.height_z, 2)},
          {"height_percentile", rounded(year.height_percentile, 1)},
          {"weight", rounded(year.weight, 1)},
          {"weight_z", rounded(year.weight_z, 2)},
          {"weight_percentile", rounded(year.weight_percentile, 1)},
          {"obesity_degree", rounded(year.obesity_degree, 1)}};
}

}  // namespace

std::string growth_json(const growth_screening& screening) {
  json students = json::array();
  for (const auto& student : screening.students) {
    const auto& g = student.growth;
    json years = json::array(), flags = json::array();
    for (const auto& year : g.years)
      if (year.measured && year.school_year <= student.last_school_year) years.push_back(year_json(year));
    for (const auto& flag : student.flags)
      flags.push_back({{"rule", flag.rule}, {"school_year", flag.school_year}, {"important", flag.important}});
    students.push_back({{"id", g.student_id},
                        {"name", g.name},
                        {"sex", g.sex},
                        {"birth", g.birth_date},
                        {"years", std::move(years)},
                        {"flags", std::move(flags)}});
  }
  return json{{"students", std::move(students)}}.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace health
