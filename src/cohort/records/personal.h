// The personal fields both screens show above a record, described once:
// where each comes from (roster column, class-list field), the screens'
// label and how messages name it. Their controls: ui/controls.h.
#pragma once

#include <string>

#include "cohort/text/lines.h"

namespace cohort {

enum class personal { id, name, kana, sex, birth_date, class_y4, class_y3, class_y2, class_y1, status };
inline constexpr int personal_count = 10;

struct personal_description {
  personal field;
  const char* message_name;               // names the field in messages, UTF-8
  const char* label;                      // the screen's label, UTF-8
  int roster_column;                      // a roster_column, or -1: not in the roster
  std::string class_list_entry::*listed;  // nullptr: not in the class list
};

inline constexpr personal_description personal_fields[personal_count] = {
    {personal::id, "ID番号", "ID番号", student_id, &class_list_entry::student_id},
    {personal::name, "氏名", "　氏　名　", name, &class_list_entry::name},
    {personal::kana, "ふりがな", " ふりがな ", -1, &class_list_entry::kana},
    {personal::sex, "性別", "　性 別　", sex, &class_list_entry::sex},
    {personal::birth_date, "生年月日", " 生年月日 ", birth_date, &class_list_entry::birth_date},
    {personal::class_y4, "４年クラス", "４年クラス", class_y4, &class_list_entry::class_y4},
    {personal::class_y3, "３年クラス", "３年クラス", class_y3, &class_list_entry::class_y3},
    {personal::class_y2, "２年クラス", "２年クラス", class_y2, &class_list_entry::class_y2},
    {personal::class_y1, "１年クラス", "１年クラス", class_y1, &class_list_entry::class_y1},
    {personal::status, "在学", " 在　学 ", status, nullptr},
};

constexpr const personal_description& personal_of(personal field) { return personal_fields[static_cast<int>(field)]; }

// How messages name a roster column.
constexpr const char* roster_column_name(int column) {
  for (const auto& description : personal_fields)
    if (description.roster_column == column) return description.message_name;
  return "";
}

static_assert([] {
  for (int i = 0; i < personal_count; ++i)
    if (static_cast<int>(personal_fields[i].field) != i) return false;
  for (int column = 0; column < roster_column_count; ++column)
    if (*roster_column_name(column) == '\0') return false;
  return true;
}(), "the personal fields are in enum order and name every roster column");

}  // namespace cohort
