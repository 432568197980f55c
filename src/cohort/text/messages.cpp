#include "cohort/text/messages.h"

namespace cohort::text {

std::string class_past_school_years(int school_years, int school_year) {
  return "この学校は" + std::to_string(school_years) + "学年のため、" + std::to_string(school_year) +
         "年のクラスは選べません！";
}

std::string roster_too_long(int roster_lines) {
  return "入学ファイルの生徒が" + std::to_string(roster_lines) + "人います。記録できるのは550人までのため、551人目以降の" +
         std::to_string(roster_lines - 550) + "人は記録できません！";
}

std::string data_file_too_short(std::string_view file_name, int data_lines, int roster_lines) {
  return std::string(file_name) + "の行数（" + std::to_string(data_lines) + "行）が入学ファイルの生徒数（" +
         std::to_string(roster_lines) + "人）より少ないため、読み込めません！";
}

std::string field_not_recordable(std::string_view label) {
  return "「" + std::string(label) + "」にカンマ・改行または記録できない文字が入っているため、記録できません！";
}

std::string record_anyway(const std::vector<std::string>& problems) {
  std::string question;
  for (const std::string& problem : problems) question += (question.empty() ? "" : "\n") + problem;
  return question + "このまま記入しますか？";
}

std::string clear_record_question(std::string_view name, std::string_view id, int school_year) {
  return std::string(name) + "（" + std::string(id) + "）の" + std::to_string(school_year) +
         "年の記録をすべて消して、記入前の初期値に戻しますか？\n保存するまでファイルは変わりません。";
}

std::string new_file_replaces(std::string_view data_file_name, int students, std::string_view question) {
  return std::string(data_file_name) + " には " + std::to_string(students) +
         "人の生徒の記録があります。新しいファイルを作成すると、これらの記録はすべて初期値に置き換えられます。\n"
         "今のファイルは backup フォルダーにバックアップとして残り、「バックアップ」から戻せます。\n\n" +
         std::string(question);
}

std::string data_file_missing(std::string_view cohort_caption, std::string_view file_name) {
  return std::string(cohort_caption) + "の" + std::string(file_name) + "がありません。";
}

std::string data_file_too_short_read(std::string_view file_name, int data_lines, int roster_lines) {
  return std::string(file_name) + "の行数（" + std::to_string(data_lines) + "行）が入学ファイルの生徒数（" +
         std::to_string(roster_lines) + "人）より少ないため、ある行だけを読みました。";
}

std::string backup_failed(std::string_view data_file, std::string_view backup_name, std::string_view reason) {
  return "ファイル「" + std::string(data_file) + "」を書き換える前のバックアップ（" + std::string(backup_name) +
         "）を作れないため、書き込みを中止しました。ファイルは元のままです。\n理由: " + std::string(reason);
}

std::string restore_question(std::string_view data_file_name, std::string_view taken) {
  return std::string(data_file_name) + "を" + std::string(taken) + "のバックアップに戻しますか？\n今の" +
         std::string(data_file_name) + "もバックアップとして残ります。";
}

std::string restore_done(std::string_view data_file_name, std::string_view taken) {
  return std::string(data_file_name) + "を" + std::string(taken) + "のバックアップに戻しました！";
}

std::string restore_refused_open(std::string_view data_file_name, std::string_view host) {
  return std::string(data_file_name) + " は " + std::string(host) + " で開かれているため、復元できません！";
}

std::string restore_set_question(std::string_view data_file_name, std::string_view taken,
                                 const std::vector<std::string>& changes, const std::vector<std::string>& also) {
  std::string text = std::string(data_file_name) + "を" + std::string(taken) + "のバックアップに戻すと、";
  for (std::size_t n = 0; n < changes.size(); ++n) text += (n ? "、「" : "「") + changes[n] + "」";
  text += "より前に戻ります。名簿と合うように、次のファイルも合わせて戻します。";
  for (const auto& line : also) text += "\n　" + line;
  return text + "\n戻しますか？ 今のファイルもバックアップとして残ります。";
}

std::string restore_set_done(std::string_view data_file_name, std::string_view taken, std::size_t also) {
  return std::string(data_file_name) + "を" + std::string(taken) + "のバックアップに戻し、ほかの " +
         std::to_string(also) + " ファイルも合わせて戻しました！";
}

std::string restore_set_incomplete(std::string_view data_file_name, std::string_view change, std::string_view file,
                                   std::string_view missing) {
  std::string text = std::string(data_file_name) + "のこのバックアップは";
  if (!change.empty()) text += "「" + std::string(change) + "」より前のものです。";
  return text + "合わせて戻す" + std::string(file) + "の元（" + std::string(missing) +
         "）がもうないため、名簿と合わなくなるので復元しません！";
}

std::string restore_moves_crossed(std::string_view data_file_name, std::string_view file) {
  return std::string(data_file_name) + "のこのバックアップに戻すには、" + std::string(file) +
         "を別のファイルと入れ替えることになるため、一度には戻せません。新しい変更のバックアップから順に戻して下さい！";
}

std::string restore_mismatch(std::string_view data_file_name, std::string_view data_file, int row,
                             std::string_view in_data, std::string_view roster_file, std::string_view in_roster) {
  const auto shown = [](std::string_view id) { return id.empty() ? std::string("（空き）") : "「" + std::string(id) + "」"; };
  return std::string(data_file_name) + "をこのバックアップに戻すと、" + std::string(data_file) + "の " +
         std::to_string(row) + " 行目が" + shown(in_data) + "、" + std::string(roster_file) + "では" + shown(in_roster) +
         "になり、名簿と合わないため復元しません！";
}

std::string changed_on_disk(std::string_view data_file_name) {
  return std::string(data_file_name) + " は読み込んだ後にほかのプログラムで書き換えられたため、保存しませんでした。"
         "記入した内容はこの画面に残っています。";
}

std::string opened_elsewhere(std::string_view data_file_name, std::string_view host) {
  return std::string(data_file_name) + " は " + std::string(host) + " で開かれています。閲覧のみで開きます。";
}

std::string break_lock_question(std::string_view data_file_name, std::string_view host, std::string_view user,
                                std::string_view taken, bool old) {
  return std::string(data_file_name) + " のロックを解除して開きますか？\nロックしているのは " + std::string(host) + " の " +
         std::string(user) + " さんで、" + std::string(taken) + " からです。\n" +
         (old ? "長い時間がたっています。そのパソコンが止まったままなら、解除しても大丈夫です。"
              : "そのパソコンで、今も入力しているかもしれません。入力していないことを確かめてから解除して下さい。") +
         "\n解除すると、そのパソコンでの記入は保存できなくなります。";
}

std::string lock_taken_over(std::string_view data_file_name, std::string_view user) {
  return std::string(data_file_name) + " には、このパソコンの " + std::string(user) +
         " さんのノルヴァンが終わったときのロックが残っていたため、解除して開きました。";
}

std::string school_detail_cut(std::string_view label, std::size_t limit) {
  return "学校の設定の" + std::string(label) + "が長すぎるため、はじめの" + std::to_string(limit) +
         "文字だけを使います。「学校の設定…」で直して下さい。";
}

std::string working_folder_gone(std::string_view folder) {
  return "作業フォルダー「" + std::string(folder) +
         "」が見つかりません。削除されたか、名前が変わった可能性があります。フォルダーを確かめてから、もう一度開いて下さい。";
}

std::string output_school_file(std::string_view path, std::string_view kind) {
  return "「" + std::string(path) + "」は学校のデータ（" + std::string(kind) +
         "）なので、書き出し先にできません。別のファイル名を指定して下さい。";
}

std::string output_not_a_file(std::string_view path) {
  return "「" + std::string(path) + "」はふつうのファイルではないため、書き出し先にできません。";
}

std::string output_not_own_kind(std::string_view path) {
  return "「" + std::string(path) +
         "」は、このプログラムが書き出す種類（PDF・xlsx・CSV・JSON）のファイルではないため、上書きしません。"
         "別のファイル名を指定して下さい。";
}

}  // namespace cohort::text
