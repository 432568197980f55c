#include "cohort/lines.h"

namespace cohort {

std::string field_cutter::cut() {
  const auto comma = rest_.find(',');
  if (comma == std::string_view::npos) return {};
  std::string field(rest_.substr(0, comma));
  rest_.remove_prefix(comma + 1);
  return field;
}

std::string field_cutter::cut_or_rest() {
  if (rest_.find(',') == std::string_view::npos) return std::string(rest_);
  return cut();
}

class_list_entry cut_class_list_line(std::string_view line) {
  std::string padded(line);
  padded.append(15, ' ');
  if (padded.size() > class_list_cut_length) padded.resize(class_list_cut_length);
  field_cutter cutter(padded);
  class_list_entry entry;
  for (std::string* field : {&entry.student_id, &entry.name, &entry.kana, &entry.sex, &entry.birth_date,
                             &entry.class_y4, &entry.class_y3, &entry.class_y2})
    *field = cutter.cut();
  entry.class_y1 = std::string(cutter.rest().substr(0, 3));
  return entry;
}

roster_row split_roster_line(std::string_view line) {
  field_cutter cutter(line);
  roster_row row;
  for (int column = student_id; column <= name; ++column) row[column] = cutter.cut();
  cutter.cut();  // field 8 is not kept
  row[sex] = cutter.cut();
  row[birth_date] = std::string(cutter.rest());
  return row;
}

}  // namespace cohort
