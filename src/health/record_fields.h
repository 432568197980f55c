// A yearly record's field by its name in the record's field table, so that
// code reading findings names them instead of counting positions.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "cohort/records.h"

namespace health {

template <class Record>
int field_index(std::string_view name) {
  const auto fields = Record::fields();
  for (int i = 0; i < Record::field_count; ++i)
    if (name == fields[i].name) return i;
  throw std::logic_error("no record field " + std::string(name));
}

// The field's CP932 bytes.
template <class Record>
const std::string& field_of(const Record& record, std::string_view name) {
  return record.field[field_index<Record>(name)];
}

}  // namespace health
