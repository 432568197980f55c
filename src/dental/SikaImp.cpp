#include "dental/SikaImp.h"

namespace {

ui::screen_texts dental_texts() {
  return {QStringLiteral("歯科検診"),
          QStringLiteral(" 歯科検診入力 "),
          QStringLiteral("年度の歯科検診データファイルを新規に作成します！"),
          QStringLiteral("歯科検診プログラムを終了します！"),
          QStringLiteral("歯科検診ファイルを保存します！"),
          QStringLiteral("ComboBox67"),
          QStringLiteral("ComboBox68")};
}

}  // namespace

TForm3::TForm3(dental_state& state, QWidget* parent) : entry_screen(state, dental_texts(), parent) {
  resize(940, 770);
  make_personal_controls(this);
}
