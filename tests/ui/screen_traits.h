// What the window tests need to know of each entry screen.
#pragma once

#include "dental/SikaImp.h"
#include "measurement/SokuteiImp.h"

namespace ui_testing {

template <class Screen>
struct screen_traits;

template <>
struct screen_traits<TForm2> {
  using record = cohort::t_sokutei;
  static constexpr const char* data_prefix = "身体";
  static constexpr const char* title = " ノルヴァン入力 ";
  static constexpr const char* new_file_hint = "年度の身体測定ファイルを新規に作成します！";
  static constexpr const char* exit_hint = "ノルヴァンプログラムを終了します！";
  static constexpr const char* save_hint = "身体測定ファイルを保存します！";
  static constexpr const char* saved = "年度の身体測定ファイルを保存しました！";
};

template <>
struct screen_traits<TForm3> {
  using record = cohort::t_sika;
  static constexpr const char* data_prefix = "歯科";
  static constexpr const char* title = " 歯科検診入力 ";
  static constexpr const char* new_file_hint = "年度の歯科検診データファイルを新規に作成します！";
  static constexpr const char* exit_hint = "歯科検診プログラムを終了します！";
  static constexpr const char* save_hint = "歯科検診ファイルを保存します！";
  static constexpr const char* saved = "年度の歯科検診記録ファイルを保存しました！";
};

}  // namespace ui_testing
