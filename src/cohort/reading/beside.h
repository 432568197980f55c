// The record beside a cohort's two data files ("追記07.CSV"): what a yearly
// record has no field for (the school doctor's and dentist's findings and
// dates, 事後措置, 備考, 結核 指導区分, the second urine test, the dentist's
// marks, eyewear), without changing the data files' layout.
//
// The same kind of file as the others: CP932, CR LF, no header, no quoting.
// Each line starts with its kind, then the student ID and the school year
// (1..4), then the kind's fields: "一般,08001,1,所見,2026/05/20,...". The
// kind lets later rows of other sorts (notices sent, slips returned) live in
// the same file; a line of a kind this program does not know, and any field
// past the ones it knows, is kept as it is when the file is written again.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/store/backups.h"

namespace cohort {

struct beside_field {
  const char* name;   // in code
  const char* label;  // on screen, in messages and in the guide (UTF-8)
  // The only texts the field may hold besides empty (UTF-8); empty: any text.
  std::span<const char* const> values = {};
  bool date = false;  // yyyy/MM/dd
  // The date field that says when this field's finding was made: when it is
  // left empty, the finding takes the day of the checkup (the school
  // doctor writes on the day of the round).
  const char* dated_by = nullptr;
};

namespace beside_values {
using field_tables::eyewear;
using field_tables::tb_life;
using field_tables::tb_medical;
inline constexpr const char* co_consult[] = {"CO要相談"};
inline constexpr const char* go[] = {"GO"};
inline constexpr const char* g[] = {"G"};
inline constexpr const char* orthodontic[] = {"矯正治療中"};
// The departments a notice sends a student to, in the program's order.
inline constexpr const char* department[] = {"眼科", "耳鼻咽喉科", "内科", "整形外科", "皮膚科", "歯科", "尿再検査"};
// What a returned slip says: 1 治療済, 2 経過観察, 3 治療中, 4 異常なし, or the
// family's answer that the student will not see a doctor.
inline constexpr const char* slip_result[] = {"1", "2", "3", "4", "受診しない"};
}  // namespace beside_values

// The measurement side: the school doctor's row of the 一般 card.
struct general_beside {
  static constexpr const char* kind = "一般";
  static constexpr beside_field field_table[] = {
      {"doctor_findings", "学校医 所見", {}, false, "doctor_date"},
      {"doctor_date", "学校医 月日", {}, true},
      {"aftercare", "事後措置"},
      {"remarks", "備考"},
      {"tb_life", "結核 指導区分（生活規正）", beside_values::tb_life, false, "doctor_date"},
      {"tb_medical", "結核 指導区分（医療）", beside_values::tb_medical, false, "doctor_date"},
      {"urine_retest_date", "尿 再検査日", {}, true},
      {"urine_retest_protein", "尿 再検査 蛋白", field_tables::urine},
      {"urine_retest_sugar", "尿 再検査 糖", field_tables::urine},
      {"urine_retest_occult_blood", "尿 再検査 潜血", field_tables::urine},
      {"eyewear", "眼鏡・コンタクト", beside_values::eyewear},
  };
  static constexpr int field_count = static_cast<int>(std::size(field_table));
  static constexpr std::span<const beside_field, field_count> fields() { return field_table; }
  std::array<std::string, field_count> field;  // CP932
  bool operator==(const general_beside&) const = default;
};

// The dental side: the school dentist's rows of the 歯・口腔 card.
struct dental_beside {
  static constexpr const char* kind = "歯科";
  static constexpr beside_field field_table[] = {
      {"co_consult", "CO要相談", beside_values::co_consult, false, "dentist_date"},
      {"go", "GO", beside_values::go, false, "dentist_date"},
      {"g", "G", beside_values::g, false, "dentist_date"},
      {"orthodontic", "矯正治療中", beside_values::orthodontic, false, "dentist_date"},
      {"dentist_findings", "学校歯科医 所見", {}, false, "dentist_date"},
      {"dentist_date", "学校歯科医 月日", {}, true},
      {"aftercare", "事後措置"},
  };
  static constexpr int field_count = static_cast<int>(std::size(field_table));
  static constexpr std::span<const beside_field, field_count> fields() { return field_table; }
  std::array<std::string, field_count> field;  // CP932
  bool operator==(const dental_beside&) const = default;
};

// A referral's follow-up, one row per department: the first field (the
// department) is part of the row's key, so a student of one school year has
// a row for each department a notice went to.
// The notice sent: the date it carried, and its reminders (再通知).
struct notice_beside {
  static constexpr const char* kind = "通知";
  static constexpr bool keyed = true;
  static constexpr beside_field field_table[] = {
      {"department", "科", beside_values::department},
      {"notice_date", "通知日", {}, true},
      {"reminder_date", "再通知日", {}, true},
      {"reminders", "再通知の回数"},
  };
  static constexpr int field_count = static_cast<int>(std::size(field_table));
  static constexpr std::span<const beside_field, field_count> fields() { return field_table; }
  std::array<std::string, field_count> field;  // CP932
  bool operator==(const notice_beside&) const = default;
};

// The family's returned slip (受診報告書).
struct slip_beside {
  static constexpr const char* kind = "受診報告";
  static constexpr bool keyed = true;
  static constexpr beside_field field_table[] = {
      {"department", "科", beside_values::department},
      {"result", "結果", beside_values::slip_result},
      {"visit_date", "受診日", {}, true},
      {"clinic", "医療機関"},
      {"diagnosis", "診断名"},
      {"reason", "受診しない理由"},
  };
  static constexpr int field_count = static_cast<int>(std::size(field_table));
  static constexpr std::span<const beside_field, field_count> fields() { return field_table; }
  std::array<std::string, field_count> field;  // CP932
  bool operator==(const slip_beside&) const = default;
};

// Whether the first field of a kind's rows is part of their key.
template <class Beside>
constexpr bool keyed_by_first_field = requires { Beside::keyed; };

// The kind beside each yearly record.
template <class Record>
using beside_for = std::conditional_t<std::is_same_v<Record, t_sokutei>, general_beside, dental_beside>;

template <class Beside>
constexpr int beside_index(std::string_view name) {
  for (int f = 0; f < Beside::field_count; ++f)
    if (std::string_view(Beside::field_table[f].name) == name) return f;
  throw std::logic_error("no field " + std::string(name));
}
template <class Beside>
consteval int beside_no(std::string_view name) {
  return beside_index<Beside>(name);
}

// A row with nothing to keep (a keyed row's key alone counts as nothing).
template <class Beside>
bool is_empty(const Beside& beside) {
  for (std::size_t f = keyed_by_first_field<Beside> ? 1 : 0; f < beside.field.size(); ++f)
    if (!beside.field[f].empty()) return false;
  return true;
}

// A finding typed without its date is dated `check_date` (CP932): the
// date fields left empty whose findings are not.
template <class Beside>
void date_findings(Beside& beside, std::string_view check_date) {
  for (const beside_field& f : Beside::fields())
    if (f.dated_by && !beside.field[beside_index<Beside>(f.name)].empty()) {
      std::string& date = beside.field[beside_index<Beside>(f.dated_by)];
      if (date.empty()) date = check_date;
    }
}

// The field as the typing rules of typed_values.h know a record field: a
// field with a list stores only its items, typed in any case or width.
field_description typing_of(const beside_field& field);

// Why the file could not hold `beside` as it is: a field with a comma or a
// line break, named in the message (UTF-8); nothing when it can.
template <class Beside>
std::optional<std::string> beside_refusal(const Beside& beside);

// One cohort's file in memory, line by line.
class beside_file {
 public:
  // Cuts the lines of a file; what does not read is kept as it is and told
  // in messages() with its line number.
  static beside_file parse(const std::vector<std::string>& lines);
  // A missing file reads as an empty one.
  static beside_file read(const std::string& path);

  // The row of student `id` (CP932) in `school_year`, if the file has one;
  // of a keyed kind, the row whose first field is `key` (CP932).
  template <class Beside>
  std::optional<Beside> find(std::string_view id, int school_year, std::string_view key = {}) const;
  // Replaces (or adds, at the end) that row; an empty one takes the row away.
  // A row of a keyed kind is found by its first field, which it must have.
  template <class Beside>
  void set(std::string_view id, int school_year, const Beside& beside);

  // Every row of kind Beside, in file order: (ID, school year, row).
  template <class Beside>
  std::vector<std::tuple<std::string, int, Beside>> rows() const;

  std::vector<std::string> lines() const;
  // What did not read, for the user (UTF-8), by kind: "" for lines of no kind.
  std::vector<std::string> messages(std::string_view kind) const;

 private:
  struct line {
    std::string text;  // as read, or as formatted when set
    std::string kind, id;
    int school_year = 0;
    std::vector<std::string> fields;  // after the school year
    bool readable = false;            // a known kind with an ID and a school year, not read again later
    template <class Beside>
    Beside as() const;
  };
  std::vector<line> lines_;
  std::map<std::tuple<std::string, std::string, int, std::string>, std::size_t> by_key_;  // kind, ID, year, key -> line
  std::vector<std::pair<std::string, std::string>> messages_;  // kind, message
};

// Writes the rows `changes` ((ID, school year, row), CP932) into the
// cohort's file of the working folder: under the file's own lock, the file
// on disk is read again, only those rows are replaced, and it is written as
// one transaction, the file it replaces kept as a backup. The rows of the
// other kind, written by the other screen, stay as they are on disk. Every
// write of the file goes through here. A row refused by beside_refusal
// throws std::invalid_argument; a lock held elsewhere, file_error.
template <class Beside>
void write_beside(const std::string& folder, std::string_view nendo,
                  const std::vector<std::tuple<std::string, int, Beside>>& changes, const clock_time& now = local_now());

// A row typed on a screen over the row as that screen read it.
template <class Beside>
struct beside_edit {
  std::string id;  // CP932
  int school_year = 0;
  Beside read, typed;
  bool operator==(const beside_edit&) const = default;
};

// A field typed on one screen that another saved otherwise since the first
// read it.
struct beside_clash {
  std::string id;  // CP932
  int school_year = 0;
  const char* label = "";
  std::string theirs, ours;  // CP932: as saved elsewhere, as typed here
  bool operator==(const beside_clash&) const = default;
};

template <class Beside>
struct beside_merge {
  // The edits over the file as it holds them now: `read` is the file's row,
  // `typed` that row with this screen's typing (a clashing field keeps it).
  std::vector<beside_edit<Beside>> edits;
  std::vector<beside_clash> clashes;
};

// Field by field, so that the measurement screen and the class table can
// both type into a student's row: a field left as read takes what the file
// holds now; a field typed takes the typing; typed where the file has
// meanwhile changed to something else, it clashes.
template <class Beside>
beside_merge<Beside> merge_edits(const beside_file& file, const std::vector<beside_edit<Beside>>& edits);

// The same for one row: `edit.typed` over `now`, the row as it is now; the
// fields that clash are added to `clashes`.
template <class Beside>
Beside merge_row(const beside_edit<Beside>& edit, const Beside& now, std::vector<beside_clash>& clashes);

// For the user (UTF-8): why the cohort's file was not saved, a line a
// clash, and that saving again keeps this screen's values. `name_of` names
// a student (UTF-8) by ID (CP932).
std::string clash_message(std::string_view nendo, const std::vector<beside_clash>& clashes,
                          const std::function<std::string(const std::string& id)>& name_of);

// For the user (UTF-8): why the panel's typing was not recorded, a line a
// clash, and that recording again keeps it.
std::string recording_clash_message(const std::vector<beside_clash>& clashes,
                                    const std::function<std::string(const std::string& id)>& name_of);

// As write_beside, with the edits merged over the file on disk
// (merge_edits): when any clashes, nothing is written.
template <class Beside>
beside_merge<Beside> write_beside_edits(const std::string& folder, std::string_view nendo,
                                        const std::vector<beside_edit<Beside>>& edits, const clock_time& now = local_now());

}  // namespace cohort
