#include "measurement/SokuteiImp.h"

namespace {

ui::screen_texts measurement_texts() {
  return {QStringLiteral("測定値入力画面"),
          QStringLiteral(" ノルヴァン入力 "),
          QStringLiteral("年度の身体測定ファイルを新規に作成します！"),
          QStringLiteral("ノルヴァンプログラムを終了します！"),
          QStringLiteral("身体測定ファイルを保存します！"),
          QStringLiteral("ComboBox30"),
          QStringLiteral("ComboBox31")};
}

}  // namespace

TForm2::TForm2(measurement_state& state, QWidget* parent) : entry_screen(state, measurement_texts(), parent) {
  resize(990, 750);
  make_personal_controls(this);
}
