/*
 * Turns typed text into the form a record field stores, and tells when a stored value is not one
 * its field allows. Typed text and list items are both put through folded before they are
 * compared, so width, case and spaces do not matter there. stored_for_typed tries the field's list
 * first, then the plain number, and else keeps the text. Dates, alone or after a status word, go
 * through dated, which alone decides whether a date is real. The CP932 functions convert to UTF-8,
 * use the same rules and fall back to the bytes they were given.
 */
#include "cohort/records/typed_values.h"

#include <algorithm>
#include <cstdio>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"
#include "cohort/text/kana.h"
#include "cohort/text/text.h"

namespace cohort {

namespace {

bool is_space(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\t'; }

// Width and case folded, spaces dropped: how a typed text and an item are compared.
std::u32string folded(std::string_view utf8) {
  std::u32string out;
  for (char32_t c : code_points(utf8)) {
    if (is_space(c)) continue;
    // Full-width forms lie 0xFEE0 above their ASCII ones: U+FF21 becomes 0x41, "A". This has to
    // come before ascii_lower, which then sees a plain letter.
    if (c >= U'\uFF01' && c <= U'\uFF5E') c -= 0xFEE0;  // full-width ASCII
    if (c == U'\u2212' || c == U'\u30FC' || c == U'\u2010' || c == U'\u2013') c = U'-';  // minus signs, long vowel mark
    out.push_back(ascii_lower(c));
  }
  return out;
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2028 and 2000, but
// 28 in 2100.
int days_in(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// A folded date "2027/5/10", "2027-05-10" or "2027.5.10" as 2027/05/10.
std::optional<std::string> dated(std::u32string_view date) {
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  char32_t separator = 0;
  for (char32_t c : date) {
    if (c >= U'0' && c <= U'9') {
      // Counting digits before adding them keeps each part small: a fifth digit in the year or a
      // third in the month or day ends the reading.
      if (++digits[part] > (part == 0 ? 4 : 2)) return std::nullopt;
      parts[part] = parts[part] * 10 + static_cast<int>(c - U'0');
    } else if ((c == U'/' || c == U'-' || c == U'.') && part < 2 && (separator == 0 || c == separator)) {
      separator = c;
      ++part;
    } else {
      return std::nullopt;
    }
  }
  const auto [year, month, day] = parts;
  // The month is checked before days_in is called, since the short-circuit keeps a month of 0 or
  // 13 away from its table. A year needs all four digits, so "27/5/10" is refused.
  if (part != 2 || digits[0] != 4 || !digits[1] || !digits[2] || month < 1 || month > 12 || day < 1 ||
      day > days_in(year, month))
    return std::nullopt;
  char text[11];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return std::string(text);
}

}  // namespace

std::optional<typed_item> item_for_typed(const field_description& field, std::string_view utf8) {
  const field_tables::fixed_list* list = fixed_list_of(field);
  if (!list) return std::nullopt;
  const std::u32string typed = folded(utf8);
  // Every way of writing an item: the item itself, then its keys.
  std::vector<std::pair<std::u32string, const char*>> ways;
  // Items go in before keys and the first match is taken, so a text that is both an item and a key
  // of another item means the item itself.
  for (const char* item : field.items) ways.emplace_back(folded(item), item);
  for (const field_tables::item_key& key : list->keys)
    if (std::find(field.items.begin(), field.items.end(), std::string_view(key.item)) != field.items.end())
      ways.emplace_back(folded(key.key), key.item);
  const auto match = std::find_if(ways.begin(), ways.end(), [&](const auto& way) { return way.first == typed; });
  if (match == ways.end()) return std::nullopt;
  // A longer way of writing another item keeps the choice open: if "1" matches while another item
  // can be written "10", the result is found but not complete.
  const bool more = std::any_of(ways.begin(), ways.end(), [&](const auto& way) {
    return way.second != match->second && way.first.size() > typed.size() && way.first.starts_with(typed);
  });
  return typed_item{match->second, !more};
}

std::optional<typed_item> item_for_edit(const field_description& field, std::string_view utf8) {
  if (auto whole = item_for_typed(field, utf8)) return whole;
  if (!fixed_list_of(field)) return std::nullopt;
  for (const char* held : field.items) {
    const std::string_view item(held);
    // Every text begins with the empty item, so it is skipped; it would only try the whole text
    // again. A text equal to the held item has nothing after it to read.
    if (item.empty() || !utf8.starts_with(item) || utf8.size() == item.size()) continue;
    if (auto put = item_for_typed(field, utf8.substr(item.size()))) return put;
  }
  return std::nullopt;
}

std::optional<std::string> plain_number(std::string_view utf8) {
  std::string plain;
  // Nothing is returned unless something was rewritten and a digit was seen: "165.2" is already
  // plain, and a lone "．" is no number. A second point also ends in nothing.
  bool changed = false, point = false, digit = false;
  for (char32_t c : code_points(utf8)) {
    if (is_space(c)) {
      changed = true;
      continue;
    }
    if (c >= U'０' && c <= U'９') c -= U'０' - U'0', changed = true;
    if (c == U'．' || c == U'。') c = U'.', changed = true;
    if (c == U'.' && !point) {
      point = true;
    } else if (c >= U'0' && c <= U'9') {
      digit = true;
    } else {
      return std::nullopt;
    }
    plain.push_back(static_cast<char>(c));
  }
  if (!changed || !digit) return std::nullopt;
  return plain;
}

std::string stored_for_typed(const field_description& field, std::string_view utf8) {
  // Empty text returns before the list is asked, so clearing a field stores empty whether or not
  // its list has an empty item.
  if (utf8.empty()) return {};
  if (const auto item = item_for_typed(field, utf8)) return item->item;
  if (is_number_field(field))
    if (const auto number = plain_number(utf8)) return *number;
  return std::string(utf8);
}

std::string stored_for_typed_cp932(const field_description& field, const std::string& cp932) {
  if (!fixed_list_of(field) && !is_number_field(field)) return cp932;
  const auto utf8 = from_cp932(cp932);
  if (!utf8) return cp932;
  // If the result has no CP932 form, the bytes as typed are kept, so no input is lost.
  return to_cp932(stored_for_typed(field, *utf8)).value_or(cp932);
}

std::optional<std::string> status_for_typed(std::string_view utf8) {
  const std::u32string typed = folded(utf8);
  for (const char* word : status_words()) {
    const std::u32string folded_word = folded(word);
    if (!typed.starts_with(folded_word)) continue;
    const std::u32string_view rest = std::u32string_view(typed).substr(folded_word.size());
    if (rest.empty()) return std::string(word);
    if (const auto date = dated(rest)) return std::string(word) + " " + *date;
  }
  return std::nullopt;
}

std::optional<std::string> date_for_typed(std::string_view utf8, int academic_year) {
  const std::u32string typed = folded(utf8);
  if (const auto date = dated(typed)) return date;
  // Month and day: the year the month falls in, April to March.
  const auto separator = typed.find_first_not_of(U"0123456789");
  // One or two digits must stand before the separator. Text that is empty, all digits or starts
  // with something else is refused here, before the month is read.
  if (separator == 0 || separator == std::u32string::npos || separator > 2) return std::nullopt;
  int month = 0;
  for (std::size_t i = 0; i < separator; ++i) month = month * 10 + static_cast<int>(typed[i] - U'0');
  std::u32string year;
  // With academic_year 2027, "7/3" becomes "2027/7/3" and "1/15" becomes "2028/1/15". The typed
  // separator is used again after the year because dated accepts only one kind in a date.
  for (const char c : std::to_string(month >= 4 ? academic_year : academic_year + 1)) year.push_back(static_cast<char32_t>(c));
  return dated(year + typed[separator] + typed);
}

std::string stored_status_cp932(const std::string& cp932) {
  const auto utf8 = from_cp932(cp932);
  const auto status = utf8 ? status_for_typed(*utf8) : std::nullopt;
  return status ? to_cp932(*status).value_or(cp932) : cp932;
}

std::optional<std::string> status_problem(std::string_view cp932) {
  if (cp932.empty()) return std::nullopt;
  const auto utf8 = from_cp932(cp932);
  // The text must equal its own stored form, not merely read as a status: "退学 2027/5/10" is
  // reported because it would be stored as "退学 2027/05/10".
  if (utf8 && status_for_typed(*utf8) == *utf8) return std::nullopt;
  std::string words;
  for (const char* word : status_items()) words += (words.empty() ? "" : "・") + std::string(word);
  return "在学「" + from_cp932_lossy(cp932) + "」は" + words + "のどれでもありません（日付を添えるときは「退学 2027/05/10」のように）";
}

std::string items_named(const field_description& field) {
  std::string named;
  for (const char* item : field.items)
    if (*item) named += (named.empty() ? "" : "・") + std::string(item);
  return named;
}

bool is_off_list(const field_description& field, std::string_view bytes) {
  if (bytes.empty() || field.items.empty()) return false;
  const field_tables::fixed_list* list = fixed_list_of(field);
  if (!list) return false;
  // The lists' items as CP932, made once: outputs ask this of every field of every row.
  static const auto encoded = [] {
    std::vector<std::vector<std::string>> all;
    for (const field_tables::fixed_list& each : field_tables::fixed_lists) {
      all.emplace_back();
      for (const char* item : each.items) all.back().push_back(cp932(item));
    }
    return all;
  }();
  // The position of the list within fixed_lists picks its encoded items, so `encoded` must keep
  // the same order, one entry for each list.
  const auto& items = encoded[static_cast<std::size_t>(list - field_tables::fixed_lists)];
  // Bytes are compared exactly, without folding or keys: a stored "a" is off a list that has only
  // "A".
  return std::find(items.begin(), items.end(), bytes) == items.end();
}

std::string off_list_problem(const field_description& field, std::string_view cp932) {
  return std::string(field.printed) + "「" + from_cp932_lossy(cp932) + "」は" + items_named(field) + "のどれでもありません";
}

bool is_typed_choice(const std::vector<std::string>& items, std::string_view typed) {
  if (std::ranges::find(items, typed) == items.end()) return false;
  // Only a strictly longer item blocks the choice, so the same item offered twice does not.
  return std::ranges::none_of(items, [typed](const std::string& item) { return item.size() > typed.size() && item.starts_with(typed); });
}

}  // namespace cohort
