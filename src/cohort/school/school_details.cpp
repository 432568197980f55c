/*
 * Reads and writes the school's details as key=value lines in the working folder. Keys named in
 * the table below fill members of school_details and are held to the character limit; other keys
 * go to the settings list uncut. Writing puts the named keys first, even when empty, and then the
 * settings in their order.
 */
#include "cohort/school/school_details.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cohort/platform/files.h"
#include "cohort/store/files.h"
#include "cohort/text/messages.h"

namespace cohort {

namespace {

using member = std::string school_details::*;
// The order here is the order of writing, and `labels` must follow it, as a key's position picks
// its label.
constexpr std::array<std::pair<std::string_view, member>, 5> keys = {{
    {"school_name", &school_details::school_name},
    {"principal", &school_details::principal},
    {"school_doctor", &school_details::school_doctor},
    {"school_dentist", &school_details::school_dentist},
    {"sign_off", &school_details::sign_off},
}};

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A line break left in a value would make its remainder read back as a separate line.
std::string one_line(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

// The value's first school_detail_limit characters (UTF-8), or nothing when
// it is not longer.
std::optional<std::string> cut_to_limit(std::string_view value) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls just
    // before the first byte of character 201, so no character is split.
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    if (++characters > school_detail_limit) return std::string(value.substr(0, i));
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 5> labels = {"学校名", "校長名", "学校医", "学校歯科医", "お知らせの差出人"};

}  // namespace

school_details read_school_details(const std::string& folder) {
  school_details details;
  const std::string path = resolve_path(folder, school_details_file);
  if (!file_readable(path)) {
    // Missing is normal; anything else (a folder in its place, no permission) is told.
    if (!platform::exists(path)) return details;
  }
  std::vector<std::string> lines = read_lines(path);
  // A byte order mark left in place would become part of the first key, which would then not be
  // recognised.
  if (!lines.empty() && lines.front().starts_with(utf8_bom)) lines.front().erase(0, utf8_bom.size());
  for (const std::string& line : lines) {
    // Only the first '=' separates, so a value may contain more of them.
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
    if (known == keys.end()) {
      details.settings.emplace_back(std::string(key), line.substr(equals + 1));
      continue;
    }
    std::string& value = details.*known->second;
    // When a key is repeated, its last line holds.
    value = line.substr(equals + 1);
    if (auto cut = cut_to_limit(value)) {
      value = std::move(*cut);
      details.cut.push_back(text::school_detail_cut(labels[known - keys.begin()], school_detail_limit));
    }
  }
  return details;
}

void write_school_details(const std::string& folder, const school_details& details) {
  std::vector<std::string> lines;
  for (const auto& [name, field] : keys) {
    const std::string& value = details.*field;
    lines.push_back(std::string(name) + "=" + one_line(cut_to_limit(value).value_or(value)));
  }
  for (const auto& [key, value] : details.settings) lines.push_back(key + "=" + one_line(value));
  write_lines(resolve_path(folder, school_details_file), lines);
}

}  // namespace cohort
