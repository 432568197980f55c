#include "cohort/records/records.h"

#include <array>
#include <iterator>

#include "cohort/text/codec.h"

namespace cohort {

namespace {

template <std::size_t N>
std::array<std::string, N> cp932_defaults(std::span<const field_description, N> fields) {
  std::array<std::string, N> result;
  for (std::size_t i = 0; i < N; ++i) result[i] = cp932(fields[i].default_value);
  return result;
}


// 転出 beside 退学: a student who moved to another school has left too.
constexpr const char* statuses[] = {"在学", "退学", "転入", "転出"};
// A student who stays in their school year (原級留置) goes on in the cohort
// below; their row in their first cohort is no longer counted.
constexpr const char* left_statuses[] = {"退学", "転出", "原級留置"};
constexpr const char* status_word_list[] = {"在学", "退学", "転入", "転出", "原級留置"};

}  // namespace

const record_kind t_sokutei::kind = {
    "身体",
    "身体測定年度ファイルがありません",
    "ノルヴァンファイルを初期化しますか",
    "身体測定データファイルを作成しました！",
    "年度の身体測定ファイルを保存しました！",
    true,
};

const record_kind t_sika::kind = {
    "歯科",
    "歯科検診年度ファイルがありません",
    "歯科検診ファイルを初期化しますか",
    "歯科検診データファイルを作成しました！",
    "年度の歯科検診記録ファイルを保存しました！",
    false,
};

const std::array<std::string, t_sokutei::field_count>& t_sokutei::defaults() {
  static const auto values = cp932_defaults(fields());
  return values;
}

const std::array<std::string, t_sika::field_count>& t_sika::defaults() {
  static const auto values = cp932_defaults(fields());
  return values;
}

item_list status_items() { return statuses; }

item_list status_words() { return status_word_list; }

bool has_left(std::string_view status) {
  // Encoded once: every row of every file read asks.
  static const auto left_bytes = [] {
    std::array<std::string, std::size(left_statuses)> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = cp932(left_statuses[i]);
    return bytes;
  }();
  for (const std::string& left : left_bytes)
    if (status.starts_with(left)) return true;
  return false;
}

}  // namespace cohort
