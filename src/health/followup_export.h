// The 受診率 as JSON for programs; in health_export with the other exports.
#pragma once

#include <string>
#include <vector>

#include "health/followup.h"

namespace health {

// The department's name in the JSON: "eye", "ear_nose_throat", "internal",
// "orthopedic", "skin", "dental", "urine".
const char* followup_key(department d);

// {"year", "departments": {key: count}, "school_years": {"1": {key: count}}}
// with each count {"referred", "returned", "results": {"1", "2", "3", "4",
// "not_going"}, "rate" (percent to one decimal, null when none referred),
// "unreturned": [student IDs]}.
std::string followup_json(const followup_year& year);

}  // namespace health
