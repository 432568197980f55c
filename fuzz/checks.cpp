/*
 * Feeds arbitrary bytes to the cohort library's text cutting, line splitting, row parsing, BMI,
 * CP932 and session code, and throws through require at the first property that does not hold.
 * Each check_ function declared outside the unnamed namespaces takes one raw input and carves its
 * arguments out of it. Expected results come from a small model written here, from a second
 * parser, or from a round trip that must change nothing. The line and selection checks keep static
 * tables, sessions and a scratch folder across inputs, so each call has to overwrite what the call
 * before it left.
 */
#include "checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cohort/records/bmi.h"
#include "cohort/text/codec.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/text/lines.h"
#include "cohort/session/session.h"
#include "cohort/platform/paths.h"
#include "cohort/text/text.h"
#include "temp_folder.h"

namespace fuzz {

namespace {

// Throwing ends the check at the first broken property, so the lines after a call may rely on it:
// check_cp932 reads back->size() only once back.has_value() has been required.
void require(bool holds, const char* property) {
  if (!holds) throw check_failure(property);
}

bool holds_any(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

}  // namespace

void check_text_parts(std::string_view bytes) {
  // Two signed counts from the first 16 bytes, the text after them.
  long numbers[2] = {0, 0};
  // An input shorter than both counts fills only their leading bytes; the rest stay zero from the
  // initialiser, and the text is then empty.
  std::memcpy(numbers, bytes.data(), std::min(bytes.size(), sizeof numbers));
  const std::string_view text = bytes.substr(std::min(bytes.size(), sizeof numbers));
  const long length = static_cast<long>(text.size());
  const long from = numbers[0], count = numbers[1];
  // The cutting functions leave out alone when their length test fails. Starting from this marker
  // tells "not assigned" apart from "assigned an empty string".
  const std::string untouched = "\x01untouched";

  std::string out = untouched;
  cohort::left_part(text, count, out);
  // The test is strict: for "abc" a count of 2 gives "ab", but a count of 3 equals the length and
  // must leave out alone. A negative count passes the test and is clamped to 0, so it gives an
  // empty text.
  if (count < length) require(out == text.substr(0, std::max(count, 0L)), "left_part cuts the wrong bytes");
  else require(out == untouched, "left_part assigns although its length test fails");

  out = untouched;
  cohort::right_part(text, count, out);
  // With a count of 0 or less the start equals text.size(), which substr accepts and answers with
  // an empty text.
  if (count < length) require(out == text.substr(text.size() - std::max(count, 0L)), "right_part cuts the wrong bytes");
  else require(out == untouched, "right_part assigns although its length test fails");

  out = untouched;
  cohort::mid_part(text, from, count, out);
  // The length test in exact arithmetic: count < length and length + 1 >= from + count.
  const bool cut = count < length && static_cast<__int128>(length) + 1 >= static_cast<__int128>(from) + count;
  // Positions count from 1. For a text of 5 bytes, from 3 and count 3 pass since 6 >= 6, and give
  // the last three bytes; from 4 and count 3 fail since 6 < 7. The sum is formed in 128 bits
  // because both numbers are arbitrary and could overflow a long.
  if (!cut) {
    require(out == untouched, "mid_part assigns although its length test fails");
  } else if (from >= 1 && count > 0) {
    require(out == text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)),
            "mid_part cuts the wrong bytes");
  } else {
    // The length test also passes for a position of 0 or less and for a count of 0 or less. Here
    // out must have been assigned, and to nothing: the marker would fail this too.
    require(out.empty(), "mid_part gives bytes for a position before the text or no count");
  }
}

void check_split_lines(std::string_view bytes) {
  const std::vector<std::string> lines = cohort::split_lines(bytes);
  std::string joined, visible_without_ends;
  for (const auto& line : lines) {
    // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
    // before that byte.
    require(!holds_any(line, std::string_view("\r\n\0", 3)), "a line holds a line end or a NUL");
    joined += line;
    joined += "\r\n";
  }
  // Text counts only up to the first NUL; when there is none, find gives npos and substr takes the
  // whole input. Line ends are left out on both sides, so this compares content only, and where
  // the lines break is left to the CR LF round trip below.
  for (char c : bytes.substr(0, bytes.find('\0')))
    if (c != '\r' && c != '\n') visible_without_ends += c;
  std::string concatenated;
  for (const auto& line : lines) concatenated += line;
  require(concatenated == visible_without_ends, "bytes before the NUL were lost or added");
  require(cohort::split_lines(joined) == lines, "lines written with CR LF do not read back the same");
}

// Compares the cutter with a plain model that pads the line with 15 spaces and then cuts it to
// class_list_cut_length. For "7,A" the only comma ends the first piece, "7"; the other seven
// fields are empty, and class_y1 is "A" with two of the padding spaces.
void check_class_list_line(std::string_view bytes) {
  const cohort::class_list_entry entry = cohort::cut_class_list_line(bytes);
  std::string padded(bytes);
  padded.append(15, ' ');
  padded.resize(std::min(padded.size(), cohort::class_list_cut_length));

  // Model: the first up to eight comma-separated pieces of the padded line,
  // then the first 3 bytes after the last of those commas.
  std::vector<std::string> expected;
  std::size_t start = 0;
  for (int i = 0; i < 8; ++i) {
    const auto comma = padded.find(',', start);
    if (comma == std::string::npos) break;
    expected.push_back(padded.substr(start, comma - start));
    start = comma + 1;
  }
  // A line with fewer than eight commas leaves the remaining fields empty rather than missing.
  expected.resize(8);
  const std::string* fields[] = {&entry.student_id, &entry.name,     &entry.kana,     &entry.sex,
                                 &entry.birth_date, &entry.class_y4, &entry.class_y3, &entry.class_y2};
  for (int i = 0; i < 8; ++i) require(*fields[i] == expected[i], "a personal field differs from the line");
  // start is one past the last comma found, or 0 when there was none, so it never exceeds
  // padded.size() and substr cannot throw.
  require(entry.class_y1 == padded.substr(start, 3), "the school-year-1 class is not the 3 bytes after the eighth comma");
}

namespace {

template <class Record>
cohort::t_nendo_tab<Record>& scratch_table() {
  // One table for the whole run: the rows used here are overwritten by each parse.
  static const auto table = std::make_unique<cohort::t_nendo_tab<Record>>();
  return *table;
}

// Parses the line into row 1 of the table and, separately, into plain strings, then sends the
// formatted row through row 2. The strings are the reference for both rows, so a slip in either
// parser or in the formatter shows up as a difference.
template <class Record>
void check_data_line(std::string_view bytes) {
  auto& table = scratch_table<Record>();
  const std::vector<std::string> lines{std::string(bytes)};
  cohort::parse_data_lines(table, lines, 1);
  const std::string formatted = cohort::format_data_line(table, 1);

  // One comma fewer than there are columns: the roster columns plus field_count for each school
  // year. A short or overlong input line must still format to this fixed number.
  constexpr long commas = cohort::roster_column_count + cohort::school_years * Record::field_count - 1;
  require(std::count(formatted.begin(), formatted.end(), ',') == commas, "a formatted line has the wrong number of commas");

  cohort::roster_row roster;
  std::array<Record, cohort::school_years> years;
  cohort::parse_data_line(bytes, roster, years);
  require(table.roster(1) == roster, "the table's roster columns differ from the parse into strings");
  for (int year = 1; year <= cohort::school_years; ++year)
    require(table.record(1, year).field == years[year - 1].field, "the table's record differs from the parse into strings");
  // Row 2 takes the reparse so that row 1 stays as first read. Table years count from 1, the years
  // array from 0.
  table.parse(2, formatted);
  require(table.roster(2) == roster, "roster columns change through format and parse");
  for (int year = 1; year <= cohort::school_years; ++year)
    require(table.record(2, year).field == years[year - 1].field, "a yearly record changes through format and parse");
  require(cohort::format_data_line(table, 2) == formatted, "formatting the reparsed row gives another line");
}

// Digits (after optional spaces and one sign), one dot, one digit: a text
// whose value a second press reads exactly as the first.
// A BMI is computed only from texts that read as numbers, and always shows
// as digits, one dot, one decimal.
void check_bmi_text(std::string_view height, std::string_view weight) {
  // No result is a valid outcome and ends the check; only a text that was produced has to meet the
  // rules below.
  const auto text = cohort::bmi_text(height, weight);
  if (!text) return;
  require(cohort::measure_value(height) && cohort::measure_value(weight), "a BMI from a text that is no number");
  const auto dot = text->find('.');
  require(dot != std::string::npos && dot + 2 == text->size() && dot > 0, "a BMI text has not one decimal");
  require(std::all_of(text->begin(), text->end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }),
          "a BMI text holds more than digits and its dot");
}

// Pressing twice must equal pressing once for every text, number or not, so that is required
// before the two cases part.
void check_one_value(std::string_view typed) {
  const std::string first = cohort::one_decimal_form(typed);
  require(cohort::one_decimal_form(first) == first, "a second press changes a text");
  if (!cohort::measure_value(typed)) return require(first == typed, "a text that is no number is changed");
  require(std::count(first.begin(), first.end(), '.') == 1, "a normalised number has not exactly one dot");
  require(cohort::measure_value(first).has_value(), "a normalised number is no number");
}

// Checks structure only: the sequence length told by the lead byte, and that the bytes after it
// are continuation bytes.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead give the length: 0xE5 >> 4 is 0xE, so three bytes. A stray
    // continuation byte matches no case and gets 0, which the next line rejects together with a
    // sequence running past the end.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so those bytes must not be
// taken for the first half of a pair.
bool double_byte_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Rows of CP932 that repeat characters found elsewhere: NEC special
// characters (87), NEC-selected IBM extensions (ED, EE), IBM extensions (FA-FC).
bool duplicate_row(unsigned char lead) { return lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA; }

}  // namespace

// Only the record type differs between these two entry points; the expected number of commas
// follows from its field_count.
void check_measurement_line(std::string_view bytes) { check_data_line<cohort::t_sokutei>(bytes); }
void check_dental_line(std::string_view bytes) { check_data_line<cohort::t_sika>(bytes); }

void check_height_weight(std::string_view bytes) {
  // The whole input split at its first NUL into a typed height and a typed weight.
  const auto nul = bytes.find('\0');
  const std::string_view height_text = bytes.substr(0, nul);
  // Without a NUL the whole input is the height and the weight is empty.
  const std::string_view weight_text = nul == std::string_view::npos ? std::string_view{} : bytes.substr(nul + 1);
  check_one_value(height_text);
  check_one_value(weight_text);
  check_bmi_text(height_text, weight_text);
  // The BMI rules are tried again on the normalised texts, the form the values have after a press.
  check_bmi_text(cohort::one_decimal_form(height_text), cohort::one_decimal_form(weight_text));
}

void check_cp932(std::string_view bytes) {
  const std::string lossy = cohort::from_cp932_lossy(bytes);
  require(valid_utf8(lossy), "the lossy decode gives invalid UTF-8");

  if (const auto utf8 = cohort::from_cp932(bytes)) {
    require(lossy == *utf8, "the lossy decode differs from the strict one on valid bytes");
    const auto back = cohort::to_cp932(*utf8);
    require(back.has_value(), "decoded CP932 does not encode again");
    // Equal length is what lets the loop below compare both texts at the same offsets.
    require(back->size() == bytes.size(), "a round trip changes the length");
    for (std::size_t i = 0; i < bytes.size();) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      // Steps by whole characters, because the second byte of a pair can itself look like a lead
      // byte. A lead as the very last byte counts as one.
      const std::size_t length = double_byte_lead(lead) && i + 1 < bytes.size() ? 2 : 1;
      if (bytes.substr(i, length) != std::string_view(*back).substr(i, length))
        require(length == 2 && duplicate_row(lead), "a round trip changes a character that has no duplicate");
      i += length;
    }
    // Even where a duplicate was swapped for its twin, the characters read must be the same.
    require(cohort::from_cp932(*back) == utf8, "the re-encoded bytes decode to other characters");
  }

  // The same bytes taken as typed UTF-8: what encodes is stable after one trip.
  if (const auto encoded = cohort::to_cp932(bytes)) {
    const auto decoded = cohort::from_cp932(*encoded);
    require(decoded.has_value(), "encoded text is not valid CP932");
    require(cohort::to_cp932(*decoded) == encoded, "encoded text changes on a second trip");
  }
}

namespace {

// A scratch working folder for the whole run, made the current directory.
void enter_scratch_folder() {
  // The folder and its class subfolder are made once, at the first call, but the current directory
  // is set at every call, since put_file and the session use relative names.
  static const std::string folder = [] {
    const std::string made = cohort::testing::make_scratch_folder("norvane-fuzz-");
    std::filesystem::create_directory(cohort::platform::fs_path(made + "/class"));
    return made;
  }();
  std::filesystem::current_path(cohort::platform::fs_path(folder));
}

void put_file(const char* name, std::string_view bytes) {
  std::ofstream file(cohort::platform::fs_path(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed write throws outside require, so trouble with the disk is not reported as a broken
  // property.
  if (!file) throw std::runtime_error("cannot write a scratch file");
}

template <class Record>
void check_selection_of(std::size_t roster_lines, std::size_t data_lines) {
  // One session for the run, as the program has: each selection starts afresh.
  static cohort::cohort_session<Record> session;
  session.select_cohort(cohort::cp932("平成21年度"), "2026/04/10");
  // Rows beyond max_students are not counted, though the roster lines checked next keep the file's
  // full number.
  const auto expected_count = static_cast<int>(std::min<std::size_t>(roster_lines, cohort::max_students));
  require(session.roster_count() == expected_count, "the roster count is not the roster's lines, at most 550");
  require(session.roster_lines().size() == roster_lines, "the roster lines are not the roster file's lines");
  // The data file must have a line for every counted student; more are allowed. With 3 roster
  // lines, 2 data lines are refused and 4 are accepted.
  const bool covers = data_lines >= static_cast<std::size_t>(expected_count);
  require(session.is_loaded() == covers, "the file loads although it is short, or not although it covers");
  if (!covers) {
    require(session.data_lines().empty(), "a refused data file left data lines");
    return;
  }
  require(session.data_lines().size() == data_lines, "the data lines are not the data file's lines");

  // Show and record every roster student (up to 40), as a class list names them.
  session.select_class("1-1");
  require(session.class_grade() == 1 && session.edit_grade() == 1, "class 1-1 is not school year 1");
  for (int row = 1; row <= std::min(expected_count, 40); ++row) {
    const auto& roster = session.table().roster(row);
    // An id whose comma falls past the class-list cut (80 bytes) names someone else.
    if (roster[cohort::student_id].size() >= cohort::class_list_cut_length) continue;
    // The eight commas complete the line's shape, so that the id is cut out as the first field and
    // the others carry nothing of the student.
    const auto view = session.show_student(roster[cohort::student_id] + ",,,,,,,,");
    require(view.found, "a student of the roster is not found");
    const int found = session.student_index();
    // Ids may repeat in arbitrary input, and the first match wins: if rows 2 and 5 share an id,
    // showing row 5 finds row 2. From here on found, not row, is the student being recorded.
    require(found >= 1 && found <= row, "the student's row is outside the roster");
    cohort::student_entry<Record> entry;
    for (int column = 0; column < cohort::roster_column_count; ++column)
      entry.roster[column] = session.table().roster(found)[column];
    // Year 1 is the record being edited, as class 1-1 was selected above.
    for (int f = 0; f < Record::field_count; ++f) entry.record[f] = session.table().record(found, 1).field[f];
    const auto done = session.record_student(entry);
    if (done.replaced_line == 0) continue;  // refused: a value holds a line end
    require(done.replaced_line == found, "recording replaced another student's line");
    // Rows count from 1 and data_lines from 0.
    require(session.data_lines()[found - 1] == cohort::format_data_line(session.table(), found),
            "the recorded line is not the row's line");
  }
}

}  // namespace

void check_cohort_selection(std::string_view bytes) {
  if (bytes.size() < 2) return;
  // The first two bytes are the roster's length, low byte first: 0x05 0x01 means 5 + 256 = 261
  // bytes. It is capped at what is left, so the roster may take everything and leave the data file
  // empty.
  const std::size_t roster_size = std::min<std::size_t>(
      bytes.size() - 2, static_cast<unsigned char>(bytes[0]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8);
  const std::string_view roster = bytes.substr(2, roster_size);
  const std::string_view data = bytes.substr(2 + roster_size);
  enter_scratch_folder();
  put_file("class/入学21.CSV", roster);
  // Both data files get the same bytes, so one input exercises the measurement and the dental
  // layout.
  put_file("身体21.CSV", data);
  put_file("歯科21.CSV", data);
  put_file("class/1-1.CSV", "");
  // The expected counts come from split_lines, whose own behaviour is covered by
  // check_split_lines.
  const std::size_t roster_lines = cohort::split_lines(roster).size();
  const std::size_t data_lines = cohort::split_lines(data).size();
  check_selection_of<cohort::t_sokutei>(roster_lines, data_lines);
  check_selection_of<cohort::t_sika>(roster_lines, data_lines);
}

}  // namespace fuzz
