// The program's own texts shown in message boxes (UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

// Asked before recording values that look wrong; the cursor goes to `field`
// of the record when the user does not record them.
struct recording_question {
  std::string text;  // UTF-8
  int field;
};

}  // namespace cohort

namespace cohort::text {

inline constexpr const char* no_roster = "年度の入学ファイルがありません！";
inline constexpr const char* reload_cohort = "年度をもう一度選択してファイルを読み込んで下さい！！";
inline constexpr const char* student_not_found = "該当生徒データはありません！";
inline constexpr const char* no_student = "生徒が選択されていません！";
inline constexpr const char* no_year_before = "１年前のデータはありません！";
inline constexpr const char* no_two_years_before = "２年前のデータはありません！";
inline constexpr const char* save_question = "変更を保存しますか";
inline constexpr const char* class_without_school_year = "クラス名の先頭が学年（1～4）ではないため、このクラスは選べません！";
inline constexpr const char* class_outside_folder = "クラス名に「/」「\\」などの使えない文字があるため、このクラスは選べません！";
inline constexpr const char* no_class = "クラスが選択されていません！";
inline constexpr const char* unsaved_question = "保存されていない記入があります。保存しますか？";
inline constexpr const char* view_only = "閲覧のみで開いているため、記録・保存はできません！";

std::string roster_too_long(int roster_lines);
// A class of a school year the school does not keep: "この学校は3学年のため、4年のクラスは選べません！"
std::string class_past_school_years(int school_years, int school_year);
std::string data_file_too_short(std::string_view file_name, int data_lines, int roster_lines);
std::string field_not_recordable(std::string_view label);
// Before recording values that look wrong: each problem (a sentence ending
// in 。), then "このまま記入しますか？".
std::string record_anyway(const std::vector<std::string>& problems);
// Before a student's record of a school year is put back to its defaults.
std::string clear_record_question(std::string_view name, std::string_view id, int school_year);
// The new-file question when the file it replaces holds recordings.
std::string new_file_replaces(std::string_view data_file_name, int students, std::string_view question);
// For reports, which read what a file holds instead of refusing it.
std::string data_file_missing(std::string_view cohort_caption, std::string_view file_name);
// The backup of a data file could not be written, so nothing was written.
std::string backup_failed(std::string_view data_file, std::string_view backup_name, std::string_view reason);
// Backups and the lock of a data file.
inline constexpr const char* no_backup_chosen = "復元するバックアップを選択して下さい！";
std::string restore_question(std::string_view data_file_name, std::string_view taken);
std::string restore_done(std::string_view data_file_name, std::string_view taken);
std::string restore_refused_open(std::string_view data_file_name, std::string_view host);
// A restore that must put back other files with the chosen one.
std::string restore_set_question(std::string_view data_file_name, std::string_view taken,
                                 const std::vector<std::string>& changes, const std::vector<std::string>& also);
std::string restore_set_done(std::string_view data_file_name, std::string_view taken, std::size_t also);
// A restore refused: a file of its set cannot be put back, or a data file
// and its roster would name different students.
std::string restore_set_incomplete(std::string_view data_file_name, std::string_view change, std::string_view file,
                                   std::string_view missing);
// A restore that would move a file into the place another leaves.
std::string restore_moves_crossed(std::string_view data_file_name, std::string_view file);
std::string restore_mismatch(std::string_view data_file_name, std::string_view data_file, int row,
                             std::string_view in_data, std::string_view roster_file, std::string_view in_roster);
std::string changed_on_disk(std::string_view data_file_name);
std::string opened_elsewhere(std::string_view data_file_name, std::string_view host);
inline constexpr const char* break_lock_button = "ロックを解除して開く";
inline constexpr const char* lock_not_broken = "ロックを解除できませんでした。閲覧のみで開きます。";
// Before breaking a lock: who holds it and since when; an old lock of
// another computer is said to be one.
std::string break_lock_question(std::string_view data_file_name, std::string_view host, std::string_view user,
                                std::string_view taken, bool old);
std::string lock_taken_over(std::string_view data_file_name, std::string_view user);
// A school detail longer than the limit was cut when it was read.
std::string school_detail_cut(std::string_view label, std::size_t limit);
// The working folder was removed or renamed while the program ran in it.
std::string working_folder_gone(std::string_view folder);
// An output path that would replace what it must not.
inline constexpr const char* output_refused_reason = "書き出し先にできないファイルです";
std::string output_school_file(std::string_view path, std::string_view kind);
std::string output_not_a_file(std::string_view path);
std::string output_not_own_kind(std::string_view path);
std::string data_file_too_short_read(std::string_view file_name, int data_lines, int roster_lines);

}  // namespace cohort::text
