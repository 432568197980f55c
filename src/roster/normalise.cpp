#include "roster/normalise.h"

#include <cstdio>
#include <vector>
#include <string_view>

#include "cohort/text/codec.h"
#include "cohort/text/kana.h"

namespace roster {

namespace {

using cohort::code_points;
using cohort::utf8_of;

bool is_space(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\t'; }

// Parts separated by spaces of any width, joined by one wide space.
std::string joined_parts(const std::u32string& points) {
  std::u32string out;
  bool gap = false;
  for (const char32_t c : points) {
    if (is_space(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(U'\u3000');
    gap = false;
    out.push_back(c);
  }
  return utf8_of(out);
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

std::optional<std::string> date_text(int year, int month, int day) {
  if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > days_in(year, month))
    return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return std::string(text);
}

// Days since 1899-12-30, as Excel counts them after its false 1900-02-29.
std::optional<std::string> date_of_serial(long serial) {
  if (serial < 61 || serial > 80000) return std::nullopt;
  // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
  long z = serial - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return date_text(year, month, day);
}

struct era {
  std::string_view kanji;
  char letter;
  int first_year;  // the western year of the era's year 1
};
constexpr era eras[] = {{"令和", 'R', 2019}, {"平成", 'H', 1989}, {"昭和", 'S', 1926}};

// Numbers in the text, in order; anything else separates them. "元" is 1.
std::vector<long> numbers_in(std::string_view text) {
  std::vector<long> numbers;
  bool in_number = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (!in_number) numbers.push_back(0);
      numbers.back() = numbers.back() * 10 + (c - '0');
      in_number = numbers.back() < 100000000;
      if (!in_number) return {};
    } else if (text.substr(i).starts_with("元")) {
      numbers.push_back(1);
      in_number = false;
      i += std::string_view("元").size() - 1;
    } else {
      in_number = false;
    }
  }
  return numbers;
}

// The value of at most nine digits.
int digits_value(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string narrowed(std::string_view text) {
  std::u32string points = code_points(text);
  for (char32_t& c : points) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    else if (c == 0x3000) c = U' ';
    else if (c == U'ー' || c == U'－' || c == U'−' || c == U'‐') c = U'-';
  }
  std::size_t begin = 0, end = points.size();
  while (begin < end && is_space(points[begin])) ++begin;
  while (end > begin && is_space(points[end - 1])) --end;
  return utf8_of(std::u32string_view(points).substr(begin, end - begin));
}

std::optional<std::string> normalised_date(std::string_view original) {
  std::string text = narrowed(original);
  // A time after the date, as spreadsheets add it.
  if (const auto space = text.find(' '); space != std::string::npos) text.resize(space);
  // Only as many digits as a date or a serial has: no number overflows.
  if (all_digits(text)) {
    if (text.size() == 8) return date_text(digits_value(text.substr(0, 4)), digits_value(text.substr(4, 2)), digits_value(text.substr(6)));
    if (text.size() > 6) return std::nullopt;
    return date_of_serial(digits_value(text));
  }
  // A serial that a spreadsheet kept as a decimal number: 40273.0
  if (const auto dot = text.find('.'); dot != std::string::npos && all_digits(text.substr(0, dot)) &&
                                        text.find_first_not_of('0', dot + 1) == std::string::npos && dot >= 5 && dot <= 6)
    return date_of_serial(digits_value(text.substr(0, dot)));
  int offset = 0;
  for (const era& e : eras) {
    if (text.starts_with(e.kanji)) {
      offset = e.first_year - 1;
      text.erase(0, e.kanji.size());
    } else if (!text.empty() && (text[0] == e.letter || text[0] == e.letter - 'A' + 'a')) {
      offset = e.first_year - 1;
      text.erase(0, 1);
    }
    if (offset) break;
  }
  const auto numbers = numbers_in(text);
  if (numbers.size() != 3) return std::nullopt;
  if (offset && numbers[0] > 64) return std::nullopt;
  if (!offset && numbers[0] < 1000) return std::nullopt;
  return date_text(static_cast<int>(numbers[0] + offset), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
}

std::string normalised_kana(std::string_view text) { return joined_parts(cohort::hiragana_of(code_points(text))); }

std::string normalised_name(std::string_view text) { return joined_parts(code_points(text)); }

std::optional<std::string> normalised_sex(std::string_view original) {
  const std::string text = narrowed(original);
  for (const std::string_view male : {"男", "男子", "M", "m", "1", "male", "Male"})
    if (text == male) return "男";
  for (const std::string_view female : {"女", "女子", "F", "f", "2", "female", "Female"})
    if (text == female) return "女";
  return std::nullopt;
}

std::string class_name_of(std::string_view grade_text, std::string_view class_text) {
  std::string grade = narrowed(grade_text);
  std::string klass = narrowed(class_text);
  for (const std::string_view suffix : {"年生", "年"})
    if (grade.ends_with(suffix)) grade.resize(grade.size() - suffix.size());
  for (const std::string_view suffix : {"組", "クラス"})
    if (klass.ends_with(suffix)) klass.resize(klass.size() - suffix.size());
  if (grade.empty() || klass.empty() || klass.find('-') != std::string::npos) return klass;
  return grade + "-" + klass;
}

std::optional<std::string> first_non_cp932(std::string_view text) {
  for (const char32_t c : code_points(text)) {
    const std::string one = utf8_of(std::u32string(1, c));
    if (cohort::to_cp932(one)) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "「" + one + "」（" + code + "）";
  }
  return std::nullopt;
}

}  // namespace roster
