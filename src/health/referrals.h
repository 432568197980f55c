// Which departments a student's family is asked to see after the checkup,
// and why, from one school year's reading and the school's referral rules.
#pragma once

#include <string>
#include <vector>

#include "health/checkup_year.h"

namespace health {

struct referral {
  department to;
  std::vector<std::string> findings;  // in words, UTF-8, in record order
  bool operator==(const referral&) const = default;
};

// The referrals of a measurement year in department order. A student who has
// left, a year not examined and an item the plan leaves out give none.
std::vector<referral> general_referrals(const general_year& year, const referral_rules& rules);

// The dental referral, if the year gives one.
std::vector<referral> dental_referrals(const dental_year& year, const referral_rules& rules);

}  // namespace health
