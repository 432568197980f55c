// A yearly record's field by its name in the record's field table, so that
// code reading findings names them instead of counting positions.
#pragma once

#include <string>
#include <string_view>

#include "cohort/records.h"

namespace health {

using cohort::field_index;

// The field's CP932 bytes.
template <class Record>
const std::string& field_of(const Record& record, std::string_view name) {
  return record.field[field_index<Record>(name)];
}

}  // namespace health
