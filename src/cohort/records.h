// The two yearly records, each described once by a field table: name, screen
// label, default, the control that shows it and the items its picker offers.
// Every algorithm over records reads these tables; nothing is written twice.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace cohort {

using item_list = std::span<const char* const>;

struct field_spec {
  const char* name;
  const char* label;          // the screen's label, UTF-8; names the field in messages
  const char* default_value;  // UTF-8; stored as CP932
  const char* control;        // objectName of the control that shows the field
  item_list items;            // a picker's items (UTF-8); empty for an edit
};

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
  static constexpr int field_count = 31;
  static const record_kind kind;
  static std::span<const field_spec, field_count> fields();
  static const std::array<std::string, field_count>& defaults();  // CP932
  std::array<std::string, field_count> field;
};

// One school year's dental checkup; fields 5 to 56 are the tooth chart.
struct t_sika {
  static constexpr int field_count = 65;
  static constexpr int first_tooth = 5;
  static constexpr int last_tooth = 56;
  static const record_kind kind;
  static std::span<const field_spec, field_count> fields();
  static const std::array<std::string, field_count>& defaults();  // CP932
  std::array<std::string, field_count> field;
};

// The number of the field named `name` in the record's field table; a name
// the table lacks is a slip in the caller and throws std::logic_error.
template <class Record>
int field_index(std::string_view name);

// The status texts the personal status picker offers.
item_list status_items();

}  // namespace cohort
