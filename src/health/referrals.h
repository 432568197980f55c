// Which departments a student's family is asked to see after the checkup,
// and why, from one school year's measurement and dental records.
#pragma once

#include <string>
#include <vector>

#include "cohort/records.h"

namespace health {

enum class department { eye, ear_nose_throat, internal, orthopedic, skin, dental };
inline constexpr int department_count = 6;
inline constexpr department all_departments[department_count] = {
    department::eye,        department::ear_nose_throat, department::internal,
    department::orthopedic, department::skin,            department::dental};

// "眼科", "耳鼻咽喉科", "内科", "整形外科", "皮膚科", "歯科" (UTF-8)
const char* department_name(department d);

struct referral {
  department to;
  std::vector<std::string> findings;  // in words, UTF-8, in record order
  bool operator==(const referral&) const = default;
};

// The measurement record's referrals in department order. A record without a
// check date was not examined that year and gives none.
std::vector<referral> measurement_referrals(const cohort::t_sokutei& record);

// The dental referral, if the record gives one (nothing when unexamined).
std::vector<referral> dental_referrals(const cohort::t_sika& record);

}  // namespace health
