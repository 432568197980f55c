#include "cohort/screen.h"

#include <algorithm>

#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/messages.h"
#include "cohort/text.h"

namespace cohort {

namespace {

// A file-name part made from typed CP932 text, in UTF-8; nothing when it is
// not valid CP932 or could lead out of its folder.
std::optional<std::string> name_part(std::string_view bytes) {
  auto utf8 = from_cp932(bytes);
  if (!utf8 || utf8->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
  return utf8;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Roster columns in roster order, as their labels name them in messages.
constexpr const char* roster_labels[roster_column_count] = {
    "ID番号", "在学", "４年クラス", "３年クラス", "２年クラス", "１年クラス", "氏名", "性別", "生年月日"};

// A label without the padding spaces the screen puts around it.
std::string trimmed(std::string_view label) {
  constexpr std::string_view wide_space = "　";
  for (;;) {
    if (label.starts_with(' ')) label.remove_prefix(1);
    else if (label.starts_with(wide_space)) label.remove_prefix(wide_space.size());
    else if (label.ends_with(' ')) label.remove_suffix(1);
    else if (label.ends_with(wide_space)) label.remove_suffix(wide_space.size());
    else return std::string(label);
  }
}

bool recordable(const std::optional<std::string>& text) {
  return text && text->find_first_of(",\r\n") == std::string::npos;
}

template <class Record>
std::optional<std::string> unrecordable_field(const student_entry<Record>& entry) {
  for (int column = 0; column < roster_column_count; ++column)
    if (!recordable(entry.roster[column])) return text::field_not_recordable(roster_labels[column]);
  for (int f = 0; f < Record::field_count; ++f)
    if (!recordable(entry.record[f])) return text::field_not_recordable(trimmed(Record::fields()[f].label));
  return std::nullopt;
}

int roster_rows(std::size_t lines) { return static_cast<int>(std::min<std::size_t>(lines, max_students)); }

}  // namespace

std::string nendo_of(std::string_view cohort_caption) {
  std::string nendo;
  mid_part(cohort_caption, 5, 2, nendo);
  return nendo;
}

std::string roster_path(const std::string& folder, std::string_view nendo) {
  const auto part = name_part(nendo);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, "class/入学" + *part + ".CSV");
}

template <class Record>
std::string data_path(const std::string& folder, std::string_view nendo) {
  const auto part = name_part(nendo);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, Record::kind.data_file_prefix + *part + ".CSV");
}

template <class Record>
messages select_cohort(screen_state<Record>& state, screen_lists& lists, std::string_view cohort_caption,
                       std::string_view date_text) {
  state.work_folder = current_folder();
  state.nendo = nendo_of(cohort_caption);
  clear_cohort_table(state.table);
  // Until this selection succeeds nothing is loaded, and a row number of the
  // old cohort would name another student in the new one.
  state.data_loaded = 0;
  state.student_index = 0;
  state.loaded_folder.clear();
  state.loaded_nendo.clear();
  lists.data_lines.clear();

  const std::string roster = roster_path(state.work_folder, state.nendo);
  if (!file_readable(roster)) {
    lists.roster_lines.clear();
    state.roster_count = 0;
    return {text::no_roster};
  }
  lists.roster_lines = read_lines(roster);
  state.roster_count = roster_rows(lists.roster_lines.size());
  messages shown;
  if (lists.roster_lines.size() > max_students)
    shown.push_back(text::roster_too_long(static_cast<int>(lists.roster_lines.size())));

  const std::string data = data_path<Record>(state.work_folder, state.nendo);
  if (file_readable(data)) {
    std::vector<std::string> lines = read_lines(data);
    if (lines.size() < static_cast<std::size_t>(state.roster_count)) {
      shown.push_back(text::data_file_too_short(base_name(data), static_cast<int>(lines.size()), state.roster_count));
      return shown;
    }
    parse_data_lines(state.table, lines, state.roster_count);
    lists.data_lines = std::move(lines);
    state.data_loaded = 1;
    state.loaded_folder = state.work_folder;
    state.loaded_nendo = state.nendo;
  } else {
    shown.push_back(Record::kind.missing_data_message);
  }
  state.measure_date = std::string(date_text);
  return shown;
}

template <class Record>
class_selection select_class(screen_state<Record>& state, std::string_view class_text) {
  state.work_folder = current_folder();
  if (class_text.size() < 2 || class_text[0] < '1' || class_text[0] > '4')
    return {{text::class_without_school_year}, std::nullopt};
  const auto part = name_part(class_text);
  if (!part) return {{text::class_outside_folder}, std::nullopt};
  state.class_name = std::string(class_text);
  state.class_grade = state.edit_grade = class_text[0] - '0';
  return {{}, read_lines(resolve_path(state.work_folder, "class/" + *part + ".CSV"))};
}

template <class Record>
std::optional<std::string> new_file_refusal(const screen_state<Record>& state) {
  if (!file_readable(roster_path(state.work_folder, state.nendo))) return text::no_roster;
  return std::nullopt;
}

template <class Record>
messages create_data_file(screen_state<Record>& state, screen_lists& lists) {
  if (auto refusal = new_file_refusal(state)) return {*refusal};
  clear_cohort_table(state.table);
  // The table now holds the new file while the data lines hold the old one.
  state.data_loaded = 0;
  state.loaded_folder.clear();
  state.loaded_nendo.clear();
  lists.roster_lines = read_lines(roster_path(state.work_folder, state.nendo));
  state.roster_count = roster_rows(lists.roster_lines.size());

  std::vector<std::string> lines(max_students);
  for (int row = 1; row <= max_students; ++row) {
    if (row <= state.roster_count) state.table.roster(row) = split_roster_line(lists.roster_lines[row - 1]);
    lines[row - 1] = format_data_line(state.table, row);
  }
  write_lines(data_path<Record>(state.work_folder, state.nendo), lines);
  return {Record::kind.new_file_done};
}

template <class Record>
std::optional<std::string> save_refusal(const screen_state<Record>& state, std::string_view cohort_caption) {
  if (!state.data_loaded || state.loaded_nendo != nendo_of(cohort_caption) || state.loaded_folder != current_folder())
    return text::reload_cohort;
  return std::nullopt;
}

template <class Record>
messages save_data_file(screen_state<Record>& state, const screen_lists& lists, std::string_view cohort_caption) {
  if (auto refusal = save_refusal(state, cohort_caption)) return {*refusal};
  state.work_folder = current_folder();
  state.nendo = nendo_of(cohort_caption);
  write_lines(data_path<Record>(state.work_folder, state.nendo), lists.data_lines);
  return {Record::kind.save_done};
}

template <class Record>
student_view<Record> show_student(screen_state<Record>& state, std::string_view class_list_line) {
  student_view<Record> view;
  view.personal = cut_class_list_line(class_list_line);
  state.student_index = 0;
  int found = 0;
  for (int row = 1; row <= std::min(state.roster_count, max_students) && !found; ++row)
    if (state.table.roster(row)[student_id] == view.personal.student_id) found = row;
  if (!found) {
    view.shown.push_back(text::student_not_found);
    return view;
  }
  if (!is_school_year(state.edit_grade)) {
    view.shown.push_back(text::no_class);
    return view;
  }
  state.student_index = found;
  view.found = true;
  view.status = state.table.roster(found)[status];
  view.record = state.table.record(found, state.edit_grade);
  if (view.record.field[0].empty()) view.record.field[0] = state.measure_date;
  return view;
}

template <class Record>
bool student_recordable(const screen_state<Record>& state, const screen_lists& lists) {
  return state.data_loaded && state.student_index >= 1 && state.student_index <= state.roster_count &&
         static_cast<std::size_t>(state.student_index) <= lists.data_lines.size() && is_school_year(state.edit_grade);
}

template <class Record>
recording record_student(screen_state<Record>& state, screen_lists& lists, const student_entry<Record>& entry) {
  if (!state.data_loaded) return {{text::reload_cohort}};
  if (!student_recordable(state, lists)) return {{text::no_student}};
  if (auto refusal = unrecordable_field(entry)) return {{*refusal}};
  const int row = state.student_index;
  for (int column = 0; column < roster_column_count; ++column) state.table.roster(row)[column] = *entry.roster[column];
  auto& record = state.table.record(row, state.edit_grade);
  for (int f = 0; f < Record::field_count; ++f) record.field[f] = *entry.record[f];
  lists.data_lines[row - 1] = format_data_line(state.table, row);
  return {{}, row};
}

template <class Record>
past_year_choice<Record> choose_past_year(screen_state<Record>& state, int item, bool id_empty) {
  past_year_choice<Record> choice;
  auto refuse = [&](const char* message) {
    choice.shown.push_back(message);
    choice.reset_selector = true;
    return choice;
  };
  if (id_empty) return refuse(text::no_student);
  if (item < 0 || item > 2) return choice;
  const int year = state.class_grade - item;
  if (item == 1 && year < 1) return refuse(text::no_year_before);
  if (item == 2 && year < 1) return refuse(text::no_two_years_before);
  if (!is_school_year(year)) return refuse(text::no_class);
  if (state.student_index < 1 || state.student_index > std::min(state.roster_count, max_students))
    return refuse(text::no_student);
  state.edit_grade = year;
  choice.record = state.table.record(state.student_index, year);
  return choice;
}

#define NORVANE_INSTANTIATE(Record)                                                                          \
  template std::string data_path<Record>(const std::string&, std::string_view);                              \
  template messages select_cohort(screen_state<Record>&, screen_lists&, std::string_view, std::string_view); \
  template class_selection select_class(screen_state<Record>&, std::string_view);                            \
  template std::optional<std::string> new_file_refusal(const screen_state<Record>&);                         \
  template messages create_data_file(screen_state<Record>&, screen_lists&);                                  \
  template std::optional<std::string> save_refusal(const screen_state<Record>&, std::string_view);            \
  template messages save_data_file(screen_state<Record>&, const screen_lists&, std::string_view);            \
  template student_view<Record> show_student(screen_state<Record>&, std::string_view);                       \
  template bool student_recordable(const screen_state<Record>&, const screen_lists&);                        \
  template recording record_student(screen_state<Record>&, screen_lists&, const student_entry<Record>&);     \
  template past_year_choice<Record> choose_past_year(screen_state<Record>&, int, bool);

NORVANE_INSTANTIATE(t_sokutei)
NORVANE_INSTANTIATE(t_sika)
#undef NORVANE_INSTANTIATE

}  // namespace cohort
