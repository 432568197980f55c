// One student's school year made in memory for the reading tests: the
// roster row, a record examined with fields set over the defaults, and the
// record beside it.
#pragma once

#include <utility>
#include <vector>

#include "cohort/reading/beside.h"
#include "cohort/records/records.h"
#include "cohort/text/codec.h"

namespace health::year_testing {

using values = std::vector<std::pair<const char*, const char*>>;  // field name, UTF-8

// A record examined this year with its defaults, then the given fields set.
template <class Record>
Record examined(const values& set) {
  Record record{Record::defaults()};
  record.field[cohort::field_index<Record>("check_date")] = "2026/05/12";
  for (const auto& [name, value] : set) record.field[cohort::field_index<Record>(name)] = cohort::cp932(value);
  return record;
}

template <class Beside>
Beside beside_of(const values& set) {
  Beside beside;
  for (const auto& [name, value] : set) beside.field[cohort::beside_index<Beside>(name)] = cohort::cp932(value);
  return beside;
}

inline cohort::roster_row student(const char* status = "在学") {
  cohort::roster_row roster;
  roster[cohort::student_id] = "1";
  roster[cohort::status] = cohort::cp932(status);
  roster[cohort::sex] = cohort::cp932("女");
  roster[cohort::birth_date] = "2010/05/01";
  return roster;
}

}  // namespace health::year_testing
