/*
 * Turns a year's follow-up counts into one JSON text. followup_json counts the whole school and
 * then each school year through the same helpers, so both levels have the same shape, and the
 * ordered JSON type keeps keys in insertion order.
 */
#include "health/followup_export.h"

#include <nlohmann/json.hpp>

#include "health/statistics.h"

namespace health {

namespace {

using json = nlohmann::ordered_json;

// Indexed by result number from 0, so the order here must match that of count.results.
constexpr const char* result_keys[slip_result_count] = {"1", "2", "3", "4", "not_going"};

json count_json(const followup_count& count) {
  json results = json::object();
  for (int r = 0; r < slip_result_count; ++r) results[result_keys[r]] = count.results[r];
  const auto rate = count.rate();
  return {{"referred", count.referred},
          {"returned", count.returned},
          {"results", results},
          {"rate", rate ? json(*rate) : json(nullptr)},
          {"unreturned", count.unreturned}};
}

json departments_json(const followup_year& year, int school_year) {
  json departments = json::object();
  for (const department d : all_departments) departments[followup_key(d)] = count_json(count_followup(year, d, school_year));
  return departments;
}

}  // namespace

const char* followup_key(department d) { return d == department::urine_retest ? "urine" : department_key(d); }

std::string followup_json(const followup_year& year) {
  json school_years = json::object();
  for (int y = 1; y <= year.school_years; ++y) school_years[std::to_string(y)] = departments_json(year, y);
  const json out = {{"year", year.academic_year},
                    {"departments", departments_json(year, whole_school)},
                    {"school_years", school_years}};
  // One-space indent, non-ASCII left unescaped; malformed UTF-8 becomes a replacement character
  // instead of throwing.
  return out.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace health
