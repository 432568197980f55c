/*
 * Matches typed text to students by folding both sides with the same search_key and looking for
 * one inside the other. Class lists are read from the working folder first; the finder then joins
 * their lines to the roster by ID and keeps folded keys, so a search reads no file and folds only
 * the typed text. File texts are CP932 and are converted to UTF-8 only to build keys, while the
 * students returned keep their original bytes. The caption and class-order helpers work on the
 * same lists.
 */
#include "cohort/session/student_search.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "cohort/school/school_years.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/kana.h"
#include "cohort/text/lines.h"
#include "cohort/text/text.h"

namespace cohort {

std::string search_key(std::string_view utf8) {
  std::u32string folded;
  for (char32_t c : hiragana_of(code_points(utf8))) {
    // The ideographic space lies outside the full-width range shifted below, so it is dropped by
    // name here, along with control characters such as tabs.
    if (c == U' ' || c == U'\u3000' || c < 0x20 || c == 0x7F) continue;
    // The two blocks run in parallel: U+FF21 (Ａ) less 0xFEE0 is U+0041, which ascii_lower then
    // makes "a".
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
    folded.push_back(ascii_lower(c));
  }
  return utf8_of(folded);
}

std::string student_caption(std::string_view class_name, int number, std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return {};
  return std::string(class_name) + "  " + std::to_string(number) + cp932("番") + "  " + cut_class_list_line(line).name;
}

std::vector<std::string> student_captions(std::string_view class_name, const std::vector<std::string>& lines) {
  std::vector<std::string> captions;
  captions.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) captions.push_back(student_caption(class_name, static_cast<int>(i) + 1, lines[i]));
  return captions;
}

std::vector<std::string> classes_of_cohort(const std::vector<std::string>& classes, const std::vector<class_list>& lists,
                                           const std::vector<std::string>& roster_lines) {
  const auto id_of = [](std::string_view line) { return line.substr(0, line.find(',')); };
  // These views point into roster_lines, which outlives them here. Empty IDs stay out, or a blank
  // class-list line would count as a student of the roster.
  std::set<std::string_view> ids;
  for (const std::string& line : roster_lines)
    if (!id_of(line).empty()) ids.insert(id_of(line));
  std::set<std::string> holding;
  for (const class_list& list : lists)
    if (std::ranges::any_of(list.lines, [&](const std::string& line) { return ids.contains(id_of(line)); }))
      holding.insert(list.class_name);
  if (holding.empty()) return classes;
  std::vector<std::string> ordered;
  for (int year = 1; year <= school_years; ++year)
    for (const std::string& name : classes_of_school_year(classes, year))
      if (holding.contains(name)) ordered.push_back(name);
  // A class of no school year: where Class.TXT has it, after the others.
  for (const std::string& name : classes)
    if (holding.contains(name) && school_year_of(name) == 0) ordered.push_back(name);
  return ordered;
}

std::vector<class_list> read_class_lists(const std::string& folder, const std::vector<std::string>& class_names) {
  std::vector<class_list> lists;
  for (const std::string& name : class_names) {
    const std::string path = class_list_path(folder, name);
    // An empty path means no usable file name. The file can still vanish after this check, hence
    // the catch below.
    if (path.empty() || !file_readable(path)) continue;
    try {
      lists.push_back({name, read_lines(path)});
    } catch (const file_error&) {
      // A list that vanishes while read is left out like a missing one.
    }
  }
  return lists;
}

student_finder::student_finder(const std::vector<class_list>& classes, const std::vector<std::string>& roster_lines) {
  // The roster's name and reading (fields 7 and 8) of each of its IDs.
  struct roster_names {
    std::string name, kana;
  };
  std::vector<std::pair<std::string, roster_names>> roster;
  for (const std::string& line : roster_lines) {
    field_cutter cutter(line);
    std::string id = cutter.cut_or_rest();
    // Each cut moves the cutter on by one field, so the order matters: the ID is field 1, these
    // five are fields 2 to 6, and the name and reading follow.
    for (int skipped = 0; skipped < 5; ++skipped) cutter.cut_or_rest_view();
    std::string name = cutter.cut_or_rest();
    std::string kana = cutter.cut_or_rest();
    if (!id.empty()) roster.push_back({std::move(id), {std::move(name), std::move(kana)}});
  }
  // The lower_bound below needs this order, and both compare IDs as plain strings.
  std::sort(roster.begin(), roster.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  for (const class_list& list : classes) {
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
      const class_list_entry entry = cut_class_list_line(list.lines[i]);
      const auto on_roster = std::lower_bound(roster.begin(), roster.end(), entry.student_id,
                                              [](const auto& row, const std::string& id) { return row.first < id; });
      if (entry.student_id.empty() || on_roster == roster.end() || on_roster->first != entry.student_id) continue;
      candidate c{{list.class_name, static_cast<int>(i + 1), entry.student_id, entry.name, list.lines[i]},
                  search_key(from_cp932_lossy(entry.student_id)),
                  {}};
      // Both sources are kept, so a name written differently in the class list and the roster is
      // found by either. Separate keys keep a match from running across two texts.
      for (const std::string* text : std::initializer_list<const std::string*>{&entry.name, &entry.kana, &on_roster->second.name, &on_roster->second.kana}) {
        std::string key = search_key(from_cp932_lossy(*text));
        if (!key.empty()) c.keys.push_back(std::move(key));
      }
      students_.push_back(std::move(c));
    }
  }
}

std::vector<found_student> student_finder::find(std::string_view typed) const {
  const std::string key = search_key(typed);
  // An empty key is contained in every string and would return every student.
  if (key.empty()) return {};
  std::vector<found_student> exact, partial;
  for (const candidate& c : students_) {
    // With IDs 112, 12 and 120, typing "12" gives 12 first, then 112 and 120. The else keeps a
    // candidate from being listed twice.
    if (c.id_key == key) {
      exact.push_back(c.student);
    } else if (c.id_key.find(key) != std::string::npos ||
               std::any_of(c.keys.begin(), c.keys.end(),
                           [&](const std::string& k) { return k.find(key) != std::string::npos; })) {
      partial.push_back(c.student);
    }
  }
  exact.insert(exact.end(), partial.begin(), partial.end());
  return exact;
}

}  // namespace cohort
