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
  // Only findings the dentists' guidance would have a dentist consulted
  // about (歯列・咬合, 顎関節, 歯垢, CO要相談), none to be treated.
  bool consultation = false;
  // The day of a later test whose findings it reports (the second urine
  // test, yyyy/MM/dd), when that is later than the record's check date.
  std::string later_test_date;
  bool operator==(const referral&) const = default;
};

// The referrals of a measurement year in department order. A student who has
// left, a year not examined and an item the plan leaves out give none.
std::vector<referral> general_referrals(const general_year& year, const referral_rules& rules);

// A score (0, 1 or 2) of dental_year::score_fields[score] in the dentists' words (UTF-8).
const char* dental_score_words(int score, int value);

// The dental referral, if the year gives one.
std::vector<referral> dental_referrals(const dental_year& year, const referral_rules& rules);

}  // namespace health
