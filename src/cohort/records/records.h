// The two yearly records, each described once by a field table: name, screen
// label, default, the items its picker offers and what outputs print.
// Every algorithm over records reads these tables; nothing is written twice.
#pragma once

#include <array>
#include <span>
#include <string>
#include <stdexcept>
#include <string_view>

#include "cohort/records/field_tables.h"

namespace cohort {

// What differs between the measurement and the dental data file.
struct record_kind {
  const char* data_file_prefix;  // file name is prefix + nendo + ".CSV"
  const char* missing_data_message;
  const char* new_file_question;
  const char* new_file_done;
  const char* save_done;
  // Measurement lines: field 30 of every school year takes the rest of a short
  // line. Dental lines: only the very last field of school year 4 does.
  bool every_year_last_field_takes_rest;
};

// One school year's measurements and findings.
struct t_sokutei {
  static constexpr int field_count = static_cast<int>(std::size(field_tables::sokutei_fields));
  static const record_kind kind;
  static constexpr std::span<const field_description, field_count> fields() { return field_tables::sokutei_fields; }
  static const std::array<std::string, field_count>& defaults();  // CP932
  std::array<std::string, field_count> field;
};

// One school year's dental checkup; fields 5 to 56 are the tooth chart.
struct t_sika {
  static constexpr int field_count = static_cast<int>(std::size(field_tables::sika_fields));
  static constexpr int first_tooth = 5;
  static constexpr int last_tooth = 56;
  static const record_kind kind;
  static constexpr std::span<const field_description, field_count> fields() { return field_tables::sika_fields; }
  static const std::array<std::string, field_count>& defaults();  // CP932
  std::array<std::string, field_count> field;
};

// The number of the field named `name` in the record's field table; a name
// the table lacks is a slip in the caller and throws std::logic_error.
template <class Record>
constexpr int field_index(std::string_view name) {
  const auto fields = Record::fields();
  for (int f = 0; f < Record::field_count; ++f)
    if (std::string_view(fields[f].name) == name) return f;
  throw std::logic_error("no record field " + std::string(name));
}

// The same, found while compiling: a name the table lacks does not compile.
// Code that names a field writes field_no<t_sika>("perm_present").
template <class Record>
consteval int field_no(std::string_view name) {
  return field_index<Record>(name);
}

static_assert(t_sokutei::field_count == 31 && t_sika::field_count == 65);
static_assert(field_no<t_sika>("perm_ur_8") == t_sika::first_tooth && field_no<t_sika>("perm_ll_8") == t_sika::last_tooth);

// The status texts the personal status picker offers.
item_list status_items();

// Every word a status begins with: the picker's, and 原級留置 that the April
// move writes.
item_list status_words();

// True for a status (CP932) of a student who has left the school: 退学 or
// 転出, alone or followed by the date of leaving ("退学 2027/05/10").
bool has_left(std::string_view status);

}  // namespace cohort
