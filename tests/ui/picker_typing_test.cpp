// Typing into a picker keeps exactly the keys typed: no item of the list
// completes the text behind the user's back.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "screen_traits.h"

namespace {

struct typed_case {
  const char* picker;
  const char* keys;
  const char* kept;
};

TEST(PickerTyping, KeepsExactlyWhatWasTyped) {
  dental_session session;
  TForm3 screen(session, nullptr);
  screen.show();
  screen.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
  // Each list offers a longer item that begins with the typed text first.
  const typed_case cases[] = {
      {"ComboBox63", "2", "2"},  // 32, 31, 30, 29, ...
      // On the chart c is the key of Ｃ: Ｃ, not CO completed from it.
      {"ComboBox8", "C", "Ｃ"},
      // In a tooth only the chart's marks are typed: 1 and k leave Ｃ as it was.
      {"ComboBox8", "1k", "Ｃ"},
  };
  for (const auto& c : cases) {
    auto* picker = screen.findChild<QComboBox*>(c.picker);
    ASSERT_NE(picker, nullptr) << c.picker;
    picker->setFocus();
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker, QString::fromUtf8(c.keys));
    EXPECT_EQ(picker->currentText().toStdString(), c.kept) << c.picker;
  }
}

}  // namespace
