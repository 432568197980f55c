#include "cohort/text/lines.h"

namespace cohort {

std::vector<std::string> split_fields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  for (;;) {
    const auto end = line.find(separator);
    fields.emplace_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

std::string_view field_cutter::cut_view() {
  // Fields are short: a plain loop beats a call to memchr for each one.
  const char* const begin = rest_.data();
  const char* const end = begin + rest_.size();
  const char* comma = begin;
  while (comma != end && *comma != ',') ++comma;
  if (comma == end) return {};
  const std::string_view field(begin, static_cast<std::size_t>(comma - begin));
  rest_ = std::string_view(comma + 1, static_cast<std::size_t>(end - comma - 1));
  return field;
}

std::string_view field_cutter::cut_or_rest_view() {
  if (rest_.find(',') == std::string_view::npos) return rest_;
  return cut_view();
}

std::string field_cutter::cut() { return std::string(cut_view()); }

std::string field_cutter::cut_or_rest() { return std::string(cut_or_rest_view()); }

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
  // The spaces are the line's padding, not a class: an empty column stays empty.
  entry.class_y1.erase(entry.class_y1.find_last_not_of(' ') + 1);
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
