#include "health/followup_desk.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

#include "cohort/records/typed_values.h"
#include "cohort/store/files.h"

namespace health {

std::optional<slip_result> result_of_key(std::string_view key) {
  const std::string plain = cohort::plain_number(key).value_or(std::string(key));
  if (plain.size() != 1 || plain[0] < '1' || plain[0] > '5') return std::nullopt;
  return all_slip_results[plain[0] - '1'];
}

std::string key_of_result(slip_result r) { return std::to_string(static_cast<int>(r) + 1); }

slip_desk::slip_desk(std::string folder, int academic_year, std::string today)
    : folder_(std::move(folder)), academic_year_(academic_year), today_(std::move(today)) {
  reload();
}

void slip_desk::reload() {
  year_ = read_followup(folder_, academic_year_);
  arrange();
}

std::vector<std::string> slip_desk::classes(department to) const {
  std::vector<std::string> found;
  for (const auto& c : year_.cases)
    if (c.enrolled && c.to == to && std::find(found.begin(), found.end(), c.class_name) == found.end())
      found.push_back(c.class_name);
  return found;
}

void slip_desk::show(department to, std::string class_name) {
  to_ = to;
  class_ = std::move(class_name);
  arrange();
}

void slip_desk::arrange() {
  rows_.clear();
  for (const auto& c : year_.cases)
    if (c.enrolled && c.to == to_ && c.class_name == class_) rows_.push_back(c);
  // The year's cases are in number order already.
  std::stable_partition(rows_.begin(), rows_.end(), [](const followup_case& c) { return !c.returned; });
}

slip_desk::found slip_desk::find_number(std::string_view typed) const {
  const std::string plain = cohort::plain_number(typed).value_or(std::string(typed));
  int number = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), number);
  if (plain.empty() || error != std::errc() || end != plain.data() + plain.size() || number < 1)
    return {std::nullopt, "番号を数字で入力してください"};
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (rows_[row].number == number) return {row, ""};
  return {std::nullopt, std::to_string(number) + "番の生徒は" + class_ + "の" + department_name(to_) +
                            "の受診のおすすめを受けていません"};
}

std::string slip_desk::row_text(std::size_t row) const {
  const followup_case& c = rows_.at(row);
  std::string text = (c.number ? std::to_string(c.number) + "番" : std::string("番号なし")) + "　" + c.name + "　";
  if (!c.returned) {
    text += "未提出（通知 " + c.notice_date;
    if (c.reminders) text += "、再通知" + std::to_string(c.reminders) + "回 " + c.reminder_date;
    return text + "）";
  }
  const slip& s = *c.returned;
  text += key_of_result(s.result) + " " + slip_result_name(s.result);
  for (const std::string* part : {&s.visit_date, &s.clinic, &s.diagnosis, &s.reason})
    if (!part->empty()) text += "　" + *part;
  return text;
}

std::string slip_desk::summary() const {
  if (year_.cases.empty()) return "受診のおすすめを出した記録がありません（帳票印刷で受診のおすすめを印刷するか PDF に保存すると、ここに並びます）";
  const auto returned = std::count_if(rows_.begin(), rows_.end(), [](const followup_case& c) { return c.returned.has_value(); });
  return "おすすめ " + std::to_string(rows_.size()) + "人　提出 " + std::to_string(returned) + "人　未提出 " +
         std::to_string(rows_.size() - static_cast<std::size_t>(returned)) + "人";
}

slip slip_desk::draft(std::size_t row) const {
  if (rows_.at(row).returned) return *rows_[row].returned;
  slip s;
  s.visit_date = today_;
  if (const auto last = last_clinic_.find(to_); last != last_clinic_.end()) s.clinic = last->second;
  return s;
}

std::optional<std::string> slip_desk::save(std::size_t row, const slip& s) {
  slip kept = s;
  if (kept.result == slip_result::not_going) {
    kept.visit_date.clear(), kept.clinic.clear(), kept.diagnosis.clear();
  } else {
    kept.reason.clear();
    const auto date = cohort::date_for_typed(kept.visit_date, academic_year_);
    if (!date) return "受診日を yyyy/mm/dd か m/d で入力してください";
    kept.visit_date = *date;
  }
  if (const auto refused = write(row, kept)) return refused;
  if (kept.result != slip_result::not_going) last_clinic_[to_] = kept.clinic;
  return std::nullopt;
}

std::optional<std::string> slip_desk::take_back(std::size_t row) { return write(row, std::nullopt); }

std::optional<std::string> slip_desk::write(std::size_t row, const std::optional<slip>& s) {
  const followup_case& c = rows_.at(row);
  try {
    record_slip(folder_, academic_year_, c, s);
  } catch (const std::invalid_argument& refused) {
    return refused.what();
  } catch (const cohort::file_error& failure) {
    return failure.what();
  }
  for (auto& kept : year_.cases)
    if (kept.student_id == c.student_id && kept.school_year == c.school_year && kept.to == c.to) kept.returned = s;
  arrange();
  return std::nullopt;
}

}  // namespace health
