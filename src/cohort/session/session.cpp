/*
 * Holds one cohort's roster, table and data lines in memory and carries what is typed from the
 * screen to the files. select_cohort or create_data_file sets loaded_, without which recording,
 * clearing and saving refuse. select_class or choose_past_year then sets the school year and
 * show_student the row that these steps work on. record_student and clear_record change memory
 * alone: the table, the data line built from it and the pending rows beside. save_data_file writes
 * the data file, together with the record beside when rows of it are pending.
 */
#include "cohort/session/session.h"

#include <algorithm>
#include <ranges>

#include "cohort/platform/files.h"
#include "cohort/records/bmi.h"
#include "cohort/records/calendar.h"
#include "cohort/records/personal.h"
#include "cohort/school/school_years.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/store/transaction.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"
#include "cohort/text/text.h"

namespace cohort {

namespace {

// A path without a slash comes back whole: rfind gives npos, and npos + 1 wraps to 0.
std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A label without the padding spaces the screen puts around it.
std::string trimmed(std::string_view label) {
  // The wide space is longer than one byte, so it is matched and removed as a string, not as a
  // char.
  constexpr std::string_view wide_space = "　";
  // One space goes per pass, from either end, until neither end has one; spaces inside the label
  // stay. An empty label falls through to the return.
  for (;;) {
    if (label.starts_with(' ')) label.remove_prefix(1);
    else if (label.starts_with(wide_space)) label.remove_prefix(wide_space.size());
    else if (label.ends_with(' ')) label.remove_suffix(1);
    else if (label.ends_with(wide_space)) label.remove_suffix(wide_space.size());
    else return std::string(label);
  }
}

// An absent text is refused like one with a comma or a line break. record_student relies on this
// when it dereferences the texts it takes over.
bool recordable(const std::optional<std::string>& text) {
  return text && text->find_first_of(",\r\n") == std::string::npos;
}

template <class Record>
std::optional<std::string> unrecordable_field(const student_entry<Record>& entry) {
  for (int column = 0; column < roster_column_count; ++column)
    if (!recordable(entry.roster[column])) return text::field_not_recordable(roster_column_name(column));
  // A kept field is not checked, because record_student takes its stored value and does not read
  // the typed one.
  for (int f = 0; f < Record::field_count; ++f)
    if (!entry.kept[f] && !recordable(entry.record[f]))
      return text::field_not_recordable(trimmed(Record::fields()[f].label));
  if (entry.beside)
    for (int f = 0; f < beside_for<Record>::field_count; ++f)
      if (!recordable(entry.beside->field[f])) return text::field_not_recordable(beside_for<Record>::fields()[f].label);
  return std::nullopt;
}

// What recording works out from the typed record instead of storing it as typed.
void work_out(t_sokutei& record) { compute_recorded_bmi(record); }
// Nothing is worked out for this record; the empty overload lets the template call work_out for
// both types.
void work_out(t_sika&) {}

// A record never recorded shows what most students have where its default is
// empty: hearing is 異常なし unless the nurse picks otherwise.
void show_as_unrecorded(t_sokutei& record) {
  static const std::string normal_hearing = cp932("異常なし");
  for (const int f : {field_no<t_sokutei>("hearing_right"), field_no<t_sokutei>("hearing_left")})
    if (record.field[f].empty()) record.field[f] = normal_hearing;
}
void show_as_unrecorded(t_sika&) {}

// Lines past max_students have no row in the table and are not counted. The minimum is taken
// before the cast, so a huge line count cannot overflow the int.
int roster_rows(std::size_t lines) { return static_cast<int>(std::min<std::size_t>(lines, max_students)); }

}  // namespace

template <class Record>
cohort_session<Record>::cohort_session() : table_(std::make_unique<t_nendo_tab<Record>>()) {}

// Drops what hangs on the loaded data file, unsaved rows beside and the view-only mark included.
// The roster, the data lines and the chosen student stay, so callers reset those themselves.
template <class Record>
void cohort_session<Record>::forget_loaded() {
  loaded_.reset();
  lines_as_loaded_.clear();
  changed_rows_ = 0;
  view_only_ = false;
  beside_ = {};
  beside_changes_.clear();
  panel_read_.reset();
}

// Reads the roster first, then the data file against its row count. A return before loaded_ is set
// leaves recording and saving refused.
template <class Record>
messages cohort_session<Record>::select_cohort(std::string_view cohort_caption, std::string_view date_text) {
  work_folder_ = current_folder();
  caption_ = std::string(cohort_caption);
  nendo_ = nendo_of(cohort_caption);
  clear_cohort_table(*table_);
  // Until this selection succeeds nothing is loaded, and a row number of the
  // old cohort would name another student in the new one.
  forget_loaded();
  student_index_ = 0;
  data_lines_.clear();

  const std::string roster = roster_path(work_folder_, nendo_);
  if (!file_readable(roster)) {
    roster_lines_.clear();
    roster_count_ = 0;
    return {text::no_roster};
  }
  roster_lines_ = read_lines(roster);
  roster_count_ = roster_rows(roster_lines_.size());
  messages shown;
  if (roster_lines_.size() > max_students)
    shown.push_back(text::roster_too_long(static_cast<int>(roster_lines_.size())));

  const std::string data = data_path<Record>(work_folder_, nendo_);
  if (file_readable(data)) {
    stamped_lines read = read_stamped_lines(data);
    // Row n of the roster belongs to line n of the data file. With 200 roster rows and 150 lines,
    // row 151 would have no line, so the file is refused before it is parsed.
    if (read.lines.size() < static_cast<std::size_t>(roster_count_)) {
      shown.push_back(text::data_file_too_short(base_name(data), static_cast<int>(read.lines.size()), roster_count_));
      return shown;
    }
    parse_data_lines(*table_, read.lines, roster_count_);
    // The lines are moved out only after parse_data_lines has read them.
    data_lines_ = std::move(read.lines);
    loaded_ = loaded_cohort{std::string(cohort_caption), work_folder_, read.stamp};
    beside_ = beside_file::read(beside_path(work_folder_, nendo_));
  } else {
    shown.push_back(Record::kind.missing_data_message);
  }
  // Reached without a data file too: create_data_file may load the cohort next, and show_student
  // then needs this date for records that have none.
  measure_date_ = std::string(date_text);
  return shown;
}

// The refusals come before the assignments, so a refused class leaves the class and school year
// chosen before in place. The working folder is already the current one by then.
template <class Record>
class_selection cohort_session<Record>::select_class(std::string_view class_text) {
  work_folder_ = current_folder();
  const int school_year = school_year_of(class_text);
  if (school_year == 0) return {{text::class_without_school_year}, std::nullopt};
  const auto part = name_part(class_text);
  if (!part) return {{text::class_outside_folder}, std::nullopt};
  // The files' block of a school year the school does not keep is never written.
  if (const int school_years = read_school_years(work_folder_); school_year > school_years)
    return {{text::class_past_school_years(school_years, school_year)}, std::nullopt};
  class_name_ = std::string(class_text);
  // class_grade_ stays the class's own year, from which past years are counted; edit_grade_ is the
  // year shown and recorded, which choose_past_year moves. Choosing a class brings the two
  // together again.
  class_grade_ = edit_grade_ = school_year;
  return {{}, read_lines(class_list_path(work_folder_, class_text))};
}

template <class Record>
std::optional<std::string> cohort_session<Record>::new_file_refusal() const {
  if (view_only_) return text::view_only;
  if (!file_readable(roster_path(work_folder_, nendo_))) return text::no_roster;
  return std::nullopt;
}

// Warns with a count when the file to be replaced holds recordings, and asks the plain question
// when it is missing or holds none.
template <class Record>
std::string cohort_session<Record>::new_file_question() const {
  const std::string path = data_path<Record>(work_folder_, nendo_);
  if (!file_readable(path)) return Record::kind.new_file_question;
  const auto lines = read_lines(path);
  const auto rows = lines | std::views::take(max_students);
  const auto recorded = std::ranges::count_if(rows, [](const std::string& line) { return holds_recordings<Record>(line); });
  if (recorded == 0) return Record::kind.new_file_question;
  return text::new_file_replaces(base_name(path), static_cast<int>(recorded), Record::kind.new_file_question);
}

// The data file written by the one writer of every change, keeping what it
// replaces as a backup; the stamp of what it now holds.
template <class Record>
file_stamp cohort_session<Record>::write_as_one_change(const std::string& path, const std::vector<std::string>& lines,
                                                       const clock_time& now) {
  std::string content = crlf_text(lines);
  // Hashed before the text is moved into the transaction. save_data_file later compares this hash
  // with that of the file on disk.
  const std::uint64_t hash = content_hash(content);
  transaction change(work_folder_, base_name(path));
  change.held_lock(path);
  change.replace(path, std::move(content));
  change.commit(now);
  // Size and time belong to the file now in place, so they are read after the commit. A failure
  // here is thrown although the new content has already been committed.
  platform::file_status info;
  if (!platform::status_of(path, info)) throw file_error(path, reason_text(errno));
  return {info.size, info.modified_ns, hash};
}

template <class Record>
messages cohort_session<Record>::create_data_file(const clock_time& now) {
  if (auto refusal = new_file_refusal()) return {*refusal};
  clear_cohort_table(*table_);
  // Until the new file is written nothing is loaded; then it is, as after
  // choosing the cohort again, with no student chosen.
  forget_loaded();
  student_index_ = 0;
  // Read afresh, so the new file follows the roster as it is now, not as it was when the cohort
  // was chosen.
  roster_lines_ = read_lines(roster_path(work_folder_, nendo_));
  roster_count_ = roster_rows(roster_lines_.size());

  // The file gets max_students lines whatever the roster's length; rows past the roster come from
  // the cleared table.
  std::vector<std::string> lines(max_students);
  for (int row = 1; row <= max_students; ++row) {
    if (row <= roster_count_) table_->set_roster(row, split_roster_line(roster_lines_[row - 1]));
    lines[row - 1] = table_->line(row);
  }
  const std::string path = data_path<Record>(work_folder_, nendo_);
  const file_stamp written = write_as_one_change(path, lines, now);
  // Taken over once the write has returned. If it throws, loaded_ stays empty and recording is
  // refused.
  data_lines_ = std::move(lines);
  loaded_ = loaded_cohort{caption_, work_folder_, written};
  return {Record::kind.new_file_done};
}

// The cohort and the folder chosen now must be those the lines were loaded from, or one cohort's
// lines would go into another's file.
template <class Record>
std::optional<std::string> cohort_session<Record>::save_refusal(std::string_view cohort_caption) const {
  if (view_only_) return text::view_only;
  if (!loaded_ || nendo_of(loaded_->caption) != nendo_of(cohort_caption) || loaded_->folder != current_folder())
    return text::reload_cohort;
  return std::nullopt;
}

template <class Record>
messages cohort_session<Record>::save_data_file(std::string_view cohort_caption, const clock_time& now) {
  if (auto refusal = save_refusal(cohort_caption)) return {*refusal};
  work_folder_ = current_folder();
  nendo_ = nendo_of(cohort_caption);
  const std::string path = data_path<Record>(work_folder_, nendo_);
  // A file gone or turned into a folder holds nobody's work; the write
  // below says what became of it.
  // By its bytes: a folder put back from a copy holds the same file with
  // another time.
  if (const auto on_disk = current_stamp(path);
      on_disk && (on_disk->size != loaded_->file.size || on_disk->hash != loaded_->file.hash))
    return {text::changed_on_disk(base_name(path))};
  // With no pending rows beside, the data file is written alone and the record beside is not
  // locked. Otherwise both are written together, or on a clash neither.
  if (beside_changes_.empty())
    loaded_->file = write_as_one_change(path, data_lines_, now);
  else if (auto clash = save_with_beside(path, now))
    return {*clash};
  // The file now holds the lines in hand.
  lines_as_loaded_.clear();
  // Counts lines that differ from the file, so it goes back to 0 along with the remembered lines.
  // A clash returns earlier and leaves both as they were.
  changed_rows_ = 0;
  return {Record::kind.save_done};
}

// Lays this session's pending rows over a fresh read of the record beside, then writes both files
// in one transaction. A clash is returned as a message before anything is written; a lock that
// cannot be had is thrown as file_error.
template <class Record>
std::optional<std::string> cohort_session<Record>::save_with_beside(const std::string& path, const clock_time& now) {
  using Beside = beside_for<Record>;
  const std::string beside_at = beside_path(work_folder_, nendo_);
  // The screen holds the data file's lock; the record beside's is taken
  // before it is read again, so that the other writers' rows stay.
  held_locks locks;
  if (const auto refusal = locks.take(beside_at))
    throw file_error(beside_at, refusal->message, refused_by(beside_at, *refusal, "保存"));
  beside_file on_disk = beside_file::read(beside_at);
  std::vector<beside_edit<Beside>> edits;
  // An edit carries the row as this session read it, or the defaults where there was none, next to
  // the typed row. The merge needs both to tell a change made here from one made by another
  // writer.
  for (const auto& [key, beside] : beside_changes_)
    edits.push_back({key.first, key.second, beside_.find<Beside>(key.first, key.second).value_or(Beside{}), beside});
  const beside_merge<Beside> merged = merge_edits(on_disk, edits);
  if (!merged.clashes.empty()) {
    // The file's present rows become the base for the next save, and the pending rows are rebuilt
    // against them, without those that no longer differ. The data lines and their stamp stay, so
    // the user can save again.
    beside_ = std::move(on_disk);
    beside_changes_.clear();
    for (const auto& edit : merged.edits)
      if (edit.typed != edit.read) beside_changes_[{edit.id, edit.school_year}] = edit.typed;
    return clash_message(nendo_, merged.clashes, [this](const std::string& id) { return name_of(id); });
  }
  // The merged rows are set into the fresh read, so rows this session did not touch are written
  // back as the other writers left them.
  for (const auto& edit : merged.edits) on_disk.set(edit.id, edit.school_year, edit.typed);
  transaction change(work_folder_, base_name(path) + "と" + base_name(beside_at) + "の保存");
  change.held_lock(path);
  change.held_lock(beside_at);
  change.replace(path, crlf_text(data_lines_));
  change.replace(beside_at, crlf_text(on_disk.lines()));
  change.commit(now);
  if (const auto written = current_stamp(path)) loaded_->file = *written;
  // Reached after the commit; if that throws, the pending rows are still there for another try.
  beside_ = std::move(on_disk);
  beside_changes_.clear();
  return std::nullopt;
}

// An id that is not in the roster stands for itself, so a message still names someone.
template <class Record>
std::string cohort_session<Record>::name_of(const std::string& id) const {
  for (int row = 1; row <= std::min(roster_count_, max_students); ++row)
    if (table_->roster_field(row, student_id) == id) return from_cp932_lossy(std::string(table_->roster_field(row, name)));
  return from_cp932_lossy(id);
}

// Unsaved changes come before the file's row, and the file's row before the defaults. A student
// shown again thus has the values recorded since the last save.
template <class Record>
beside_for<Record> cohort_session<Record>::beside_in_hand(int row, int year) const {
  const std::string id(table_->roster_field(row, student_id));
  if (const auto changed = beside_changes_.find({id, year}); changed != beside_changes_.end()) return changed->second;
  return beside_.find<beside_for<Record>>(id, year).value_or(beside_for<Record>{});
}

// Unlike show_beside, this leaves panel_read_ alone, so looking at the row does not change what
// the next recording is compared with.
template <class Record>
beside_for<Record> cohort_session<Record>::shown_beside() const {
  if (!student_recordable()) return {};
  return beside_in_hand(student_index_, edit_grade_);
}

template <class Record>
beside_for<Record> cohort_session<Record>::show_beside() {
  if (!student_recordable()) return {};
  // Remembers the row as shown, with its student and year. record_student merges against it to
  // notice that the row in hand has changed since.
  panel_read_ = {student_index_, edit_grade_, beside_in_hand(student_index_, edit_grade_)};
  return panel_read_->beside;
}

template <class Record>
void cohort_session<Record>::replace_beside(int row, const beside_for<Record>& beside) {
  const std::string id(table_->roster_field(row, student_id));
  // Rows beside are keyed by student id and year, so a roster row without an id has nowhere to go.
  if (id.empty()) return;
  const auto key = std::make_pair(id, edit_grade_);
  // A row equal to the file's is not pending: typing a remark and then taking it out again leaves
  // nothing to save.
  if (beside == beside_.find<beside_for<Record>>(id, edit_grade_).value_or(beside_for<Record>{}))
    beside_changes_.erase(key);
  else
    beside_changes_[key] = beside;
}

template <class Record>
student_view<Record> cohort_session<Record>::show_student(std::string_view class_list_line) {
  student_view<Record> view;
  view.personal = cut_class_list_line(class_list_line);
  // Cleared before the search, so that a failed one leaves no earlier student to record into.
  student_index_ = 0;
  int found = 0;
  // Stops at the first match; if an id stands in two roster rows, the upper one is shown and
  // recorded.
  for (int row = 1; row <= std::min(roster_count_, max_students) && !found; ++row)
    if (table_->roster_field(row, student_id) == view.personal.student_id) found = row;
  if (!found) {
    view.shown.push_back(text::student_not_found);
    return view;
  }
  if (!is_school_year(edit_grade_)) {
    view.shown.push_back(text::no_class);
    return view;
  }
  student_index_ = found;
  view.found = true;
  view.status = table_->roster_field(found, status);
  view.record = table_->record(found, edit_grade_);
  view.beside = show_beside();
  // An empty date marks a record not yet recorded. The date and the usual values are put into the
  // view alone; the table keeps the record as it was until record_student.
  std::string& check_date = view.record.field[field_no<Record>("check_date")];
  if (check_date.empty()) {
    check_date = measure_date_;
    show_as_unrecorded(view.record);
  }
  return view;
}

// The row is checked against the data lines as well as the roster, because replace_record indexes
// data_lines_ with row - 1.
template <class Record>
bool cohort_session<Record>::student_recordable() const {
  return loaded_ && student_index_ >= 1 && student_index_ <= roster_count_ &&
         static_cast<std::size_t>(student_index_) <= data_lines_.size() && is_school_year(edit_grade_);
}

// student_recordable tests loaded_ too; asking for it first gives the message to choose the cohort
// again instead of the one about a missing student.
template <class Record>
std::optional<std::string> cohort_session<Record>::recording_refusal(const student_entry<Record>& entry) const {
  if (!loaded_) return text::reload_cohort;
  if (view_only_) return text::view_only;
  if (!student_recordable()) return text::no_student;
  return unrecordable_field(entry);
}

// Checks the typed texts, works out the record, merges the row beside, and only then changes the
// table. A refusal or a clash therefore leaves the table and the data lines as they were.
template <class Record>
recording<Record> cohort_session<Record>::record_student(const student_entry<Record>& entry) {
  if (auto refusal = recording_refusal(entry)) return {{*refusal}, 0, {}};
  const int row = student_index_;
  const Record stored = table_->record(row, edit_grade_);
  Record record = stored;
  for (int f = 0; f < Record::field_count; ++f)
    if (!entry.kept[f]) record.field[f] = *entry.record[f];
  work_out(record);
  // What recording works out (the BMI) never replaces a kept value either.
  for (int f = 0; f < Record::field_count; ++f)
    if (entry.kept[f]) record.field[f] = stored.field[f];
  std::optional<beside_for<Record>> beside;
  if (entry.beside) {
    beside_for<Record> typed = *entry.beside;
    // A finding typed without its date takes the check date of the record being recorded.
    date_findings(typed, record.field[field_no<Record>("check_date")]);
    const beside_for<Record> in_hand = beside_in_hand(row, edit_grade_);
    // What the panel read counts only for the same student and year. Otherwise the row in hand is
    // its own base, which leaves no difference to clash over.
    const bool shown_here = panel_read_ && panel_read_->row == row && panel_read_->year == edit_grade_;
    const std::string id(table_->roster_field(row, student_id));
    std::vector<beside_clash> clashes;
    beside = merge_row<beside_for<Record>>({id, edit_grade_, shown_here ? panel_read_->beside : in_hand, typed}, in_hand, clashes);
    if (!clashes.empty()) {
      // Told against the row in hand: recording again keeps the typing.
      panel_read_ = {row, edit_grade_, in_hand};
      // Returns before set_roster, so a clash in the row beside holds back the record and the
      // roster columns too.
      return {{recording_clash_message(clashes, [this](const std::string& of) { return name_of(of); })}, 0, beside};
    }
  }
  roster_row columns;
  for (int column = 0; column < roster_column_count; ++column) columns[column] = *entry.roster[column];
  // Set before replace_record, which builds the data line from the table.
  table_->set_roster(row, columns);
  const int replaced = replace_record(row, record);
  if (beside) {
    replace_beside(row, *beside);
    // The row just recorded becomes the base, so recording again without a new choice is compared
    // with it and not with the older row.
    panel_read_ = {row, edit_grade_, *beside};
  }
  return {{}, replaced, {}};
}

template <class Record>
int cohort_session<Record>::replace_record(int row, const Record& record) {
  table_->set_record(row, edit_grade_, record);
  std::string& line = data_lines_[row - 1];
  // try_emplace stores the line the first time this row changes and later finds that same copy, so
  // it has to run before the line is overwritten.
  const std::string& as_loaded = lines_as_loaded_.try_emplace(row, line).first->second;
  const bool differed = line != as_loaded;
  line = table_->line(row);
  // Adds 1 when the line starts to differ from the loaded one, 0 when it differed before and still
  // does, and -1 when it is back to what was loaded.
  changed_rows_ += (line != as_loaded) - differed;
  return row;
}

template <class Record>
std::optional<std::string> cohort_session<Record>::clearing_refusal() const {
  if (!loaded_) return text::reload_cohort;
  if (view_only_) return text::view_only;
  if (!student_recordable()) return text::no_student;
  return std::nullopt;
}

// To be asked once clearing_refusal has nothing to say, since the row number is used here without
// a check.
template <class Record>
std::string cohort_session<Record>::clearing_question() const {
  return text::clear_record_question(from_cp932_lossy(table_->roster_field(student_index_, name)),
                                     from_cp932_lossy(table_->roster_field(student_index_, student_id)), edit_grade_);
}

template <class Record>
recording<Record> cohort_session<Record>::clear_record() {
  if (auto refusal = clearing_refusal()) return {{*refusal}, 0, {}};
  // Where the file holds a row beside, the defaults become a pending change that blanks it at the
  // next save; where it holds none, pending typing is simply dropped. The roster columns are not
  // touched.
  replace_beside(student_index_, {});
  return {{}, replace_record(student_index_, Record{Record::defaults()}), {}};
}

// A refusal resets the selector and leaves edit_grade_ alone; with no item selected, nothing is
// shown or changed.
template <class Record>
past_year_choice<Record> cohort_session<Record>::choose_past_year(int item, bool id_empty) {
  past_year_choice<Record> choice;
  auto refuse = [&](const char* message) {
    choice.shown.push_back(message);
    choice.reset_selector = true;
    return choice;
  };
  if (id_empty) return refuse(text::no_student);
  if (item < 0 || item > 2) return choice;
  // Counted from the class's own year, not from the year shown, so picking items in turn does not
  // add up. In a third-year class item 2 gives year 1; in a first-year class item 1 gives 0 and is
  // refused.
  const int year = class_grade_ - item;
  if (item == 1 && year < 1) return refuse(text::no_year_before);
  if (item == 2 && year < 1) return refuse(text::no_two_years_before);
  if (!is_school_year(year)) return refuse(text::no_class);
  if (student_index_ < 1 || student_index_ > std::min(roster_count_, max_students)) return refuse(text::no_student);
  // From here recording and clearing go to this past year. show_beside reads edit_grade_, so it
  // must come after.
  edit_grade_ = year;
  choice.record = table_->record(student_index_, year);
  choice.beside = show_beside();
  return choice;
}

// Unsaved changes go with the lines. The caption, the folder and the class stay, but saving and
// recording refuse until a cohort is loaded again.
template <class Record>
void cohort_session<Record>::reopen() {
  forget_loaded();
  roster_lines_.clear();
  data_lines_.clear();
}

template <class Record>
messages cohort_session<Record>::open_view_only(std::string_view holder_host) {
  // Stays set until forget_loaded clears it, so this has to come after select_cohort, not before.
  view_only_ = true;
  return {text::opened_elsewhere(base_name(data_path<Record>(work_folder_, nendo_)), holder_host)};
}

template <class Record>
std::optional<file_stamp> cohort_session<Record>::loaded_stamp() const {
  if (!loaded_) return std::nullopt;
  return loaded_->file;
}

// Gathers the student's records of the yearly blocks from memory, so what was recorded but not yet
// saved is included. Nothing comes back when the cohort key yields no caption or no admission
// year.
template <class Record>
std::optional<typename cohort_session<Record>::shown_row> cohort_session<Record>::shown_student() const {
  if (!loaded_ || student_index_ < 1 || student_index_ > std::min(roster_count_, max_students)) return std::nullopt;
  const auto caption = caption_of_nendo(nendo_);
  const auto admitted = caption ? admission_year(*caption) : std::nullopt;
  if (!admitted) return std::nullopt;
  shown_row shown{{table_->roster(student_index_), {}, {}}, *admitted};
  // Years run from 1 and the arrays from 0, so year 1 lies in element 0.
  for (int year = 1; year <= school_years; ++year) {
    shown.row.years[year - 1] = table_->record(student_index_, year);
    shown.row.beside[year - 1] = beside_in_hand(student_index_, year);
  }
  return shown;
}

// The member templates are defined in this source file, so a further record type needs a line of
// its own here or its users will not link.
template class cohort_session<t_sokutei>;
template class cohort_session<t_sika>;

}  // namespace cohort
