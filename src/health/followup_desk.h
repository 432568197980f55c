// The decisions of the 受診報告 window, where the returned slips of one
// department and class are entered at the pace they are read: 番号, the
// result's key, Enter. The date defaults to today and the clinic to the
// last slip's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/followup.h"

namespace health {

// The key of each result on the window: 1..4 as the slip numbers them, 5 for
// 「受診しない」.
std::optional<slip_result> result_of_key(std::string_view key);
std::string key_of_result(slip_result r);

class slip_desk {
 public:
  slip_desk(std::string folder, int academic_year, std::string today);

  // Reads the year's referrals again (after another window's change).
  void reload();
  const followup_year& year() const { return year_; }
  std::vector<std::string> messages() const { return year_.messages; }

  // The classes with a referral to `to`, in class order.
  std::vector<std::string> classes(department to) const;
  // Chooses the department and class shown.
  void show(department to, std::string class_name);
  department shown_department() const { return to_; }
  const std::string& shown_class() const { return class_; }

  // The students shown: those whose slip has not come back first, then the
  // others, each in 出席番号 order.
  const std::vector<followup_case>& rows() const { return rows_; }
  // The row of the student typed as 番号 (half- or full-width digits), or
  // none; the message says why (UTF-8).
  struct found {
    std::optional<std::size_t> row;
    std::string message;
  };
  found find_number(std::string_view typed) const;
  // A row as the list shows it: "3番　佐藤　花子　未提出（通知 2026/06/01）",
  // "5番　高橋　健　1 治療済　2026/06/10　みどり眼科".
  std::string row_text(std::size_t row) const;
  // "おすすめ 12人　提出 5人　未提出 7人"; before any notice of the year was
  // printed, how the list comes to be filled.
  std::string summary() const;

  // What the form shows for a row: its slip when returned, else today's
  // date and the clinic of the last slip entered for the department.
  slip draft(std::size_t row) const;

  // Records the slip of a row; nothing and a message (UTF-8) when it cannot
  // be: a visit date that does not read, a text the file cannot hold, the
  // file locked elsewhere. A recorded slip moves its row among the returned.
  std::optional<std::string> save(std::size_t row, const slip& s);
  // Takes a row's slip away (entered by mistake).
  std::optional<std::string> take_back(std::size_t row);

 private:
  void arrange();
  std::optional<std::string> write(std::size_t row, const std::optional<slip>& s);

  std::string folder_;
  int academic_year_;
  std::string today_;
  std::map<department, std::string> last_clinic_;  // a 歯科 slip never takes the 眼科 clinic
  followup_year year_;
  department to_ = department::eye;
  std::string class_;
  std::vector<followup_case> rows_;
};

}  // namespace health
