// The comma-separated lines of the class lists, rosters and data files.
// No quoting: a field is simply the bytes between two commas.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

// Every separator ends a field: "a,,b" is three fields, "" is one.
std::vector<std::string> split_fields(std::string_view line, char separator = ',');

// Takes fields off the front of a line, one cut at a time.
class field_cutter {
 public:
  explicit field_cutter(std::string_view line) : rest_(line) {}

  // The bytes before the first comma, which are removed with the comma.
  // Without a comma the field is empty and the rest stays as it is.
  std::string cut();

  // Like cut(), except that without a comma the field takes all of the rest.
  std::string cut_or_rest();

  // The same cuts as views into the line, for readers that assign the
  // field into a string they already hold (no temporary string).
  std::string_view cut_view();
  std::string_view cut_or_rest_view();

  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The roster columns of a cohort table row, in table order.
enum roster_column {
  student_id, status, class_y4, class_y3, class_y2, class_y1, name, sex, birth_date,
};
inline constexpr int roster_column_count = 9;
using roster_row = std::array<std::string, roster_column_count>;

// A class-list line as the student picker shows it, cut into the nine
// personal fields. The school-year-1 class is 3 bytes, fewer only when the
// 80-byte cut ends sooner.
struct class_list_entry {
  std::string student_id, name, kana, sex, birth_date, class_y4, class_y3, class_y2, class_y1;
};
inline constexpr std::size_t class_list_cut_length = 80;
class_list_entry cut_class_list_line(std::string_view line);

// A roster line split for a new data file: fields 1 to 7 are columns 1 to 7,
// field 8 is dropped, field 9 is `sex` and the rest, commas and all, is
// `birth_date`.
roster_row split_roster_line(std::string_view line);

}  // namespace cohort
