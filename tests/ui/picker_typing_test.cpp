// Typing into a picker keeps exactly the keys typed: no item of the list
// completes the text behind the user's back. The cohort and class pickers
// choose only a whole caption typed, or what Enter is pressed on.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "cohort/text/codec.h"
#include "screen_traits.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;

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

// One key for each character, kana and kanji too, as a keyboard without an
// input method (or xdotool) gives them.
void type_keys(QWidget* control, const QString& text) {
  for (const QChar c : text) {
    const bool ascii = c.unicode() < 0x80;
    QTest::sendKeyEvent(QTest::Click, control, ascii ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown, QString(c), {});
  }
}

template <class Screen>
class TopBarTyping : public testing::Test {};
using Screens = testing::Types<TForm2, TForm3>;
TYPED_TEST_SUITE(TopBarTyping, Screens);

// Typed key by key, 令 of 令和07年度 and 2-1 of 2-10 are no choice: 2-1 has no
// class list, so choosing it would show a box.
TYPED_TEST(TopBarTyping, CohortAndClassAreChosenOnlyWhenWholeOrEntered) {
  using traits = ui_testing::screen_traits<TypeParam>;
  scratch_folder folder;
  recorded_dialogs boxes;
  folder.write(QStringLiteral("class/入学07.CSV"), cohort::cp932("7001,在学,,,,1-1,山田太郎,やまだたろう,男,2012/05/01\r\n"));
  folder.write(QString::fromUtf8(traits::data_prefix) + QStringLiteral("07.CSV"), cohort::cp932("7001,在学,,,,1-1,山田太郎,男,2012/05/01\r\n"));
  folder.write(QStringLiteral("class/2-10.CSV"), cohort::cp932("7001,山田太郎,やまだたろう,男,2012/05/01,,,2-10,1-1\r\n"));
  cohort::cohort_session<typename traits::record> session;
  TypeParam screen(session, nullptr);
  screen.set_measure_date(QDate(2026, 4, 10));
  screen.set_classes({"2-1", "2-10"});
  screen.show();
  auto* cohorts = screen.template findChild<QComboBox*>("ComboBox1");
  auto* students = screen.template findChild<QComboBox*>("ComboBox3");
  ASSERT_TRUE(cohorts && students);

  cohorts->setFocus();
  type_keys(cohorts, QStringLiteral("令和07年度"));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  EXPECT_TRUE(session.is_loaded());
  EXPECT_EQ(session.nendo(), "07");
  // Enter on the caption just chosen does not load it a second time.
  QTest::keyClick(cohorts, Qt::Key_Return);
  EXPECT_TRUE(boxes.shown.empty());

  screen.class_picker()->setFocus();
  type_keys(screen.class_picker(), QStringLiteral("2-10"));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  EXPECT_EQ(session.class_name(), "2-10");
  EXPECT_EQ(students->count(), 1);

  // A caption the picker does not offer is read when Enter is pressed, once.
  cohorts->setFocus();
  cohorts->lineEdit()->selectAll();
  type_keys(cohorts, QStringLiteral("平成23年度"));
  EXPECT_TRUE(boxes.shown.empty());
  QTest::keyClick(cohorts, Qt::Key_Return);
  QTest::keyClick(cohorts, Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("年度の入学ファイルがありません！"));
  EXPECT_FALSE(session.is_loaded());
}

}  // namespace
