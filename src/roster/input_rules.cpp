/*
 * Checks single values meant for the roster files and answers with a Japanese message for the
 * user, or with nothing when the value passes. The functions keep no state and each looks at one
 * matter only. An empty ID passes, and so does a date text without the yyyy/MM/dd shape, so
 * neither presence nor form is judged here. Date texts are taken apart by position and compared as
 * text, which rests on that zero-padded shape.
 */
#include "roster/input_rules.h"

#include <charconv>
#include <cstdio>

#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "roster/normalise.h"

namespace roster::rules {

namespace {

constexpr std::size_t shown_characters = 20;

// Excel's error values, as a cell or its CSV shows them.
constexpr std::string_view excel_errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",     "#NAME?",  "#NUM!",
                                             "#N/A",   "#GETTING_DATA", "#SPILL!", "#CALC!", "#FIELD!", "#BLOCKED!",
                                             "#UNKNOWN!", "#CONNECT!", "#BUSY!"};

// A text a spreadsheet takes for a formula when the file is opened again.
bool looks_like_formula(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] == '=') return true;
  // A lone sign passes, while "-1" is refused. The text comes in narrowed, so a full-width ＋
  // counts as + here.
  return text.size() > 1 && (text[0] == '+' || text[0] == '-' || text[0] == '@');
}

// The date must have passed is_day, as nothing here tests its length. "2010/04/05" at 5 for 2
// gives 4; a place without digits gives 0.
int number_at(std::string_view date, std::size_t at, std::size_t length) {
  int value = 0;
  std::from_chars(date.data() + at, date.data() + at + length, value);
  return value;
}

std::string day_text(const cohort::clock_time& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.year, t.month, t.day);
  return text;
}

// A date as normalised_date gives it.
bool is_day(std::string_view date) { return date.size() == 10 && date[4] == '/' && date[7] == '/'; }

}  // namespace

// Counts the bytes that start a character and stops at the start of the 21st, so the cut never
// splits a UTF-8 character. The size shown after a cut is that of the whole text.
std::string quoted(std::string_view text) {
  std::size_t characters = 0, end = 0;
  for (; end < text.size(); ++end)
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++characters > shown_characters) break;
  if (end == text.size()) return "「" + std::string(text) + "」";
  return "「" + std::string(text.substr(0, end)) + "…」（" + std::to_string(text.size()) + " バイト）";
}

std::optional<std::string> unwritable(std::string_view label, std::string_view text) {
  // Control characters are looked for first, so no later message quotes a line break. The cast
  // matters: where char is signed, the bytes of Japanese characters would otherwise all be below
  // 0x20.
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      if (c == '\r' || c == '\n') return std::string(label) + "に改行は使えません";
      return std::string(label) + "に制御文字（タブ、NUL など）は使えません";
    }
  if (const auto character = first_non_cp932(text))
    return std::string(label) + "の" + *character + "はファイルに書けません。ほかの字に直すか、この行を外して下さい";
  if (text.find(',') != std::string_view::npos) return std::string(label) + "に「,」は使えません";
  const std::string narrow = narrowed(text);
  for (const auto error : excel_errors)
    if (narrow == error) return std::string(label) + quoted(text) + "は Excel のエラー値です。元の表を直して下さい";
  if (looks_like_formula(narrow))
    return std::string(label) + quoted(text) + "は式として読まれるため使えません（先頭の = + - @）";
  return std::nullopt;
}

std::optional<std::string> student_id_problem(std::string_view id) {
  if (id.size() > student_id_length)
    return "学籍番号" + quoted(id) + "は長すぎます（英数字 " + std::to_string(student_id_length) + " 文字まで）";
  for (const char c : id)
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
      return "学籍番号" + quoted(id) + "には英字と数字のほかは使えません";
  return std::nullopt;
}

std::optional<std::string> class_list_length_problem(std::string_view id, std::string_view name, std::string_view kana,
                                                     std::string_view sex, std::string_view birth_date) {
  // Nine fields need eight commas, and each class is counted at three bytes ("1-2"). That leaves
  // 80 - 12 - 8 = 60 bytes for the five texts.
  constexpr std::size_t line_limit = 80, classes = 4 * 3, commas = 8;
  std::size_t bytes = 0;
  // CP932 bytes are counted, two for 山 and not the three of UTF-8; a text with no CP932 form
  // counts by its UTF-8 size.
  for (const auto text : {id, name, kana, sex, birth_date}) bytes += cohort::to_cp932(text).value_or(std::string(text)).size();
  if (bytes + classes + commas <= line_limit) return std::nullopt;
  return "学籍番号・氏名・ふりがな・性別・生年月日が合わせて " + std::to_string(bytes) +
         " バイトで長すぎます（組の名簿の 1 行は 80 バイトまでのため、合わせて " +
         std::to_string(line_limit - classes - commas) + " バイトまで）";
}

std::optional<std::string> birth_date_problem(std::string_view date, const cohort::clock_time& today) {
  if (!is_day(date)) return std::nullopt;
  if (number_at(date, 0, 4) < earliest_birth_year)
    return "生年月日" + quoted(date) + "は " + std::to_string(earliest_birth_year) + " 年より前です";
  // Both sides are zero-padded, so the order of the texts is the order of the days. Today itself
  // passes.
  if (date > day_text(today)) return "生年月日" + quoted(date) + "は今日より後です";
  return std::nullopt;
}

std::optional<std::string> change_date_problem(std::string_view what, std::string_view date,
                                               const cohort::clock_time& today) {
  if (!is_day(date)) return std::nullopt;
  const int this_year = cohort::academic_year_of(today.year, today.month);
  const int year = cohort::academic_year_of(number_at(date, 0, 4), number_at(date, 5, 2));
  if (year == this_year || year == this_year + 1) return std::nullopt;
  return std::string(what) + quoted(date) + "は " + std::to_string(this_year) + " 年度か " +
         std::to_string(this_year + 1) + " 年度の日付にして下さい";
}

int school_year_on(std::string_view caption, std::string_view date) {
  const auto admitted = cohort::admission_year(caption);
  if (!admitted || !is_day(date)) return 0;
  // For a cohort admitted in academic year 2024, a date in academic year 2025 gives 2025 - 2024 +
  // 1 = 2. The result is not held to 1..4.
  return cohort::academic_year_of(number_at(date, 0, 4), number_at(date, 5, 2)) - *admitted + 1;
}

}  // namespace roster::rules
