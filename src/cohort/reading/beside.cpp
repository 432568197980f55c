#include "cohort/reading/beside.h"

#include <functional>
#include <stdexcept>

#include "cohort/records/calendar.h"
#include "cohort/records/cohort_table.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/store/transaction.h"
#include "cohort/store/working_folder.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"

namespace cohort {

namespace {

// The kinds this program reads, as CP932 bytes, and whether their rows
// are keyed by their first field.
std::optional<bool> known_kind(const std::string& kind) {
  static const std::map<std::string, bool> kinds = {
      {cp932(general_beside::kind), false},
      {cp932(dental_beside::kind), false},
      {cp932(notice_beside::kind), true},
      {cp932(slip_beside::kind), true},
  };
  const auto at = kinds.find(kind);
  if (at == kinds.end()) return std::nullopt;
  return at->second;
}

std::string joined(const std::string& kind, std::string_view id, int school_year, const std::vector<std::string>& fields) {
  std::string text = kind + "," + std::string(id) + "," + std::to_string(school_year);
  for (const auto& f : fields) text += "," + f;
  return text;
}

std::string line_message(std::size_t number, std::string_view what) {
  return "追記ファイルの" + std::to_string(number) + "行目：" + std::string(what);
}

}  // namespace

field_description typing_of(const beside_field& field) {
  return {field.name, field.label, "", field.values, field.label, nullptr, checkup_item{}};
}

template <class Beside>
std::optional<std::string> beside_refusal(const Beside& beside) {
  for (int f = 0; f < Beside::field_count; ++f)
    if (beside.field[f].find_first_of(",\r\n") != std::string::npos)
      return std::string(Beside::field_table[f].label) + "にカンマや改行は書けません";
  return std::nullopt;
}

beside_file beside_file::parse(const std::vector<std::string>& lines) {
  beside_file file;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    line l;
    l.text = lines[n];
    std::vector<std::string> parts = split_fields(l.text);
    l.kind = parts[0];
    if (const auto keyed = known_kind(l.kind)) {
      const std::string kind_utf8 = from_cp932_lossy(l.kind);
      l.id = parts.size() > 1 ? parts[1] : "";
      l.school_year = parts.size() > 2 ? school_year_number(parts[2]) : 0;
      const std::string row_key = *keyed && parts.size() > 3 ? parts[3] : "";
      if (l.id.empty() || !l.school_year) {
        file.messages_.emplace_back(kind_utf8, line_message(n + 1, "学籍番号か学年（1〜4）が読めないので、この行は使いません"));
      } else if (*keyed && row_key.empty()) {
        file.messages_.emplace_back(kind_utf8, line_message(n + 1, "科が書かれていないので、この行は使いません"));
      } else {
        l.readable = true;
        l.fields.assign(parts.begin() + 3, parts.end());
        const auto key = std::make_tuple(l.kind, l.id, l.school_year, row_key);
        if (const auto earlier = file.by_key_.find(key); earlier != file.by_key_.end()) {
          // The later line is the later edit; the earlier one no longer counts.
          file.lines_[earlier->second].readable = false;
          file.messages_.emplace_back(kind_utf8, line_message(n + 1, "学籍番号 " + from_cp932_lossy(l.id) + "・" +
                                                                      std::to_string(l.school_year) + "年" +
                                                                      (row_key.empty() ? "" : "・" + from_cp932_lossy(row_key)) +
                                                                      "の行が前にもあるので、この行を使います"));
        }
        file.by_key_[key] = file.lines_.size();
      }
    }
    file.lines_.push_back(std::move(l));
  }
  return file;
}

beside_file beside_file::read(const std::string& path) {
  if (!file_readable(path)) return {};
  return parse(read_lines(path));
}

template <class Beside>
Beside beside_file::line::as() const {
  Beside row;
  for (int f = 0; f < Beside::field_count && f < static_cast<int>(fields.size()); ++f) row.field[f] = fields[f];
  return row;
}

template <class Beside>
std::optional<Beside> beside_file::find(std::string_view id, int school_year, std::string_view key) const {
  const auto at = by_key_.find(std::make_tuple(cp932(Beside::kind), std::string(id), school_year, std::string(key)));
  if (at == by_key_.end()) return std::nullopt;
  return lines_[at->second].template as<Beside>();
}

template <class Beside>
std::vector<std::tuple<std::string, int, Beside>> beside_file::rows() const {
  std::vector<std::tuple<std::string, int, Beside>> rows;
  const std::string kind = cp932(Beside::kind);
  for (const line& l : lines_) {
    if (l.readable && l.kind == kind) rows.emplace_back(l.id, l.school_year, l.template as<Beside>());
  }
  return rows;
}

template <class Beside>
void beside_file::set(std::string_view id, int school_year, const Beside& beside) {
  if (const auto refusal = beside_refusal(beside)) throw std::invalid_argument(*refusal);
  if (id.empty() || !is_school_year(school_year)) throw std::invalid_argument("no student ID or school year");
  const std::string row_key = keyed_by_first_field<Beside> ? beside.field[0] : "";
  if (keyed_by_first_field<Beside> && row_key.empty()) throw std::invalid_argument("no key in the first field");
  const std::string kind = cp932(Beside::kind);
  const auto key = std::make_tuple(kind, std::string(id), school_year, row_key);
  const auto at = by_key_.find(key);
  if (is_empty(beside)) {
    if (at == by_key_.end()) return;
    const std::size_t gone = at->second;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(gone));
    by_key_.erase(at);
    for (auto& [k, index] : by_key_)
      if (index > gone) --index;
    return;
  }
  std::vector<std::string> fields(beside.field.begin(), beside.field.end());
  if (at != by_key_.end()) {
    line& l = lines_[at->second];
    // Fields a later program added stay.
    for (std::size_t f = fields.size(); f < l.fields.size(); ++f) fields.push_back(l.fields[f]);
    l.fields = std::move(fields);
    l.text = joined(kind, id, school_year, l.fields);
    return;
  }
  line l{joined(kind, id, school_year, fields), kind, std::string(id), school_year, fields, true};
  by_key_[key] = lines_.size();
  lines_.push_back(std::move(l));
}

std::vector<std::string> beside_file::lines() const {
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const line& l : lines_) texts.push_back(l.text);
  return texts;
}

std::vector<std::string> beside_file::messages(std::string_view kind) const {
  std::vector<std::string> found;
  for (const auto& [k, message] : messages_)
    if (k == kind) found.push_back(message);
  return found;
}

namespace {

// Reads the cohort's file under its own lock and writes what `change_file`
// made of it, unless it returns false. Both screens write the file: the
// lock, taken before it is read, keeps one screen's rows from being lost to
// the other's write.
void rewrite_beside(const std::string& folder, std::string_view nendo, const clock_time& now,
                    const std::function<bool(beside_file&)>& change_file) {
  const std::string path = beside_path(folder, nendo);
  if (path.empty()) throw std::invalid_argument("no cohort");
  held_locks locks;
  if (const auto refusal = locks.take(path))
    throw file_error(path, refusal->message, refused_by(path, *refusal, "記録の追記を保存"));
  beside_file file = beside_file::read(path);
  if (!change_file(file)) return;
  transaction change(folder, "記録の追記（" + from_cp932_lossy(std::string(nendo)) + "）");
  change.held_lock(path);
  change.replace(path, crlf_text(file.lines()));
  change.commit(now);
}

template <class Beside>
std::string_view row_key(const Beside& beside) {
  if constexpr (keyed_by_first_field<Beside>) return beside.field[0];
  return {};
}

std::string shown_value(const std::string& value) {
  return value.empty() ? std::string("（空欄）") : "「" + from_cp932_lossy(value) + "」";
}

}  // namespace

template <class Beside>
void write_beside(const std::string& folder, std::string_view nendo,
                  const std::vector<std::tuple<std::string, int, Beside>>& changes, const clock_time& now) {
  for (const auto& change : changes)
    if (const auto refusal = beside_refusal(std::get<2>(change))) throw std::invalid_argument(*refusal);
  rewrite_beside(folder, nendo, now, [&changes](beside_file& file) {
    for (const auto& [id, school_year, beside] : changes) file.set(id, school_year, beside);
    return true;
  });
}

template <class Beside>
Beside merge_row(const beside_edit<Beside>& edit, const Beside& now, std::vector<beside_clash>& clashes) {
  Beside merged = now;
  for (int f = 0; f < Beside::field_count; ++f) {
    const std::string &read = edit.read.field[f], &mine = edit.typed.field[f], &theirs = now.field[f];
    if (mine == read) continue;
    if (theirs != read && theirs != mine)
      clashes.push_back({edit.id, edit.school_year, Beside::field_table[f].label, theirs, mine});
    merged.field[f] = mine;
  }
  return merged;
}

template <class Beside>
beside_merge<Beside> merge_edits(const beside_file& file, const std::vector<beside_edit<Beside>>& edits) {
  beside_merge<Beside> merged;
  for (const beside_edit<Beside>& edit : edits) {
    const Beside now = file.find<Beside>(edit.id, edit.school_year, row_key(edit.typed)).value_or(Beside{});
    merged.edits.push_back({edit.id, edit.school_year, now, merge_row(edit, now, merged.clashes)});
  }
  return merged;
}

namespace {

std::string clash_lines(const std::vector<beside_clash>& clashes,
                        const std::function<std::string(const std::string& id)>& name_of) {
  std::string lines;
  for (const beside_clash& clash : clashes)
    lines += "\n・" + name_of(clash.id) + "さん（" + std::to_string(clash.school_year) + "年）の" + clash.label +
             "：保存済み" + shown_value(clash.theirs) + "、この画面" + shown_value(clash.ours);
  return lines;
}

}  // namespace

std::string clash_message(std::string_view nendo, const std::vector<beside_clash>& clashes,
                          const std::function<std::string(const std::string& id)>& name_of) {
  return "追記" + from_cp932_lossy(std::string(nendo)) + ".CSV" +
         " は読み込んだ後にほかの画面で保存されたため、保存しませんでした。記入した内容はこの画面に残っています。" +
         clash_lines(clashes, name_of) + "\nもう一度保存すると、この画面の内容を保存します。";
}

std::string recording_clash_message(const std::vector<beside_clash>& clashes,
                                    const std::function<std::string(const std::string& id)>& name_of) {
  return std::string("記録の下の枠を表示した後に、ほかの画面で保存された内容が入ったため、記入しませんでした。"
                     "枠に入力した内容は残っています。") +
         clash_lines(clashes, name_of) + "\nもう一度記入すると、枠の内容を記入します。";
}

template <class Beside>
beside_merge<Beside> write_beside_edits(const std::string& folder, std::string_view nendo,
                                        const std::vector<beside_edit<Beside>>& edits, const clock_time& now) {
  for (const auto& edit : edits)
    if (const auto refusal = beside_refusal(edit.typed)) throw std::invalid_argument(*refusal);
  beside_merge<Beside> merged;
  rewrite_beside(folder, nendo, now, [&](beside_file& file) {
    merged = merge_edits(file, edits);
    if (!merged.clashes.empty()) return false;
    for (const auto& edit : merged.edits) file.set(edit.id, edit.school_year, edit.typed);
    return true;
  });
  return merged;
}

#define NORVANE_BESIDE_KIND(Beside)                                                                              \
  template std::optional<std::string> beside_refusal(const Beside&);                                            \
  template std::optional<Beside> beside_file::find(std::string_view, int, std::string_view) const;              \
  template void beside_file::set(std::string_view, int, const Beside&);                                         \
  template std::vector<std::tuple<std::string, int, Beside>> beside_file::rows() const;                         \
  template void write_beside(const std::string&, std::string_view, const std::vector<std::tuple<std::string, int, Beside>>&, \
                             const clock_time&);                                                                 \
  template beside_merge<Beside> merge_edits(const beside_file&, const std::vector<beside_edit<Beside>>&);        \
  template Beside merge_row(const beside_edit<Beside>&, const Beside&, std::vector<beside_clash>&);             \
  template beside_merge<Beside> write_beside_edits(const std::string&, std::string_view,                         \
                                                   const std::vector<beside_edit<Beside>>&, const clock_time&);
NORVANE_BESIDE_KIND(general_beside)
NORVANE_BESIDE_KIND(dental_beside)
NORVANE_BESIDE_KIND(notice_beside)
NORVANE_BESIDE_KIND(slip_beside)
#undef NORVANE_BESIDE_KIND

}  // namespace cohort
