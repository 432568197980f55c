// The top bar both screens share: its texts and hints, and the data list's
// sideways scrolling, which follows the widest line that was loaded.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "cohort/text/codec.h"
#include "screen_traits.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;
using ui_testing::screen_traits;

// Runs each test below once for either screen, with the texts and file prefixes that differ taken
// from `screen_traits`. Every test gets a fresh session and a shown screen working on it, then
// reaches the controls by object name. The session must outlive the screen, which is built on a
// reference to it.
template <class Screen>
class TopBar : public testing::Test {
 protected:
  using traits = screen_traits<Screen>;
  TopBar() : session_(std::make_unique<cohort::cohort_session<typename traits::record>>()), screen_(new Screen(*session_, nullptr)) {
    // `isVisible()` is false for children of a window that isn't shown, so the visibility checks
    // depend on this.
    screen_->show();
  }
  // Runs before the members are destroyed, so the screen goes while its session still exists. If
  // the screen is already gone, the QPointer is null and the delete does nothing.
  ~TopBar() override { delete screen_.data(); }

  template <class Control>
  Control* find(const char* name) {
    // Matches on type as well as name, so a control of another class also comes back null.
    auto* control = screen_->template findChild<Control*>(name);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
    // and callers must check for null.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Declared before `screen_` because members are initialized in this order and the screen's
  // constructor dereferences it.
  std::unique_ptr<cohort::cohort_session<typename traits::record>> session_;
  QPointer<Screen> screen_;
};
using Screens = testing::Types<TForm2, TForm3>;
TYPED_TEST_SUITE(TopBar, Screens);

TYPED_TEST(TopBar, TextsAndHints) {
  using traits = typename TestFixture::traits;
  const std::pair<const char*, QString> hints[] = {
      {"ComboBox1", QStringLiteral("入学年度を選択してください！")},
      {"ComboBox2", QStringLiteral("クラスを選択します！")},
      {"ComboBox3", QStringLiteral("生徒を選択します！")},
      {"BitBtn1", QString::fromUtf8(traits::new_file_hint)},
      {"BitBtn3", QString::fromUtf8(traits::exit_hint)},
      {"BitBtn5", QString::fromUtf8(traits::save_hint)},
  };
  for (const auto& [name, hint] : hints) {
    // Looked up as QWidget because the table mixes combo boxes and buttons.
    if (auto* control = this->template find<QWidget>(name)) {
      EXPECT_EQ(control->toolTip(), hint) << name;
    }
  }

  const std::pair<const char*, QString> texts[] = {
      {"StaticText1", QString::fromUtf8(traits::title)},
      {"StaticText2", QStringLiteral("入学年度")},
      {"StaticText3", QStringLiteral("ホームルーム")},
  };
  for (const auto& [name, text] : texts) {
    if (auto* label = this->template find<QLabel>(name)) {
      EXPECT_EQ(label->text(), text) << name;
    }
  }
  const std::pair<const char*, QString> captions[] = {
      {"BitBtn1", QStringLiteral("新規ファイル作成")},
      {"BitBtn3", QStringLiteral(" 終 了 ")},
      {"BitBtn5", QStringLiteral(" 保 存 ")},
  };
  for (const auto& [name, caption] : captions) {
    if (auto* button = this->template find<QPushButton>(name)) {
      // The spaces inside and around a caption are part of the comparison.
      EXPECT_EQ(button->text(), caption) << name;
    }
  }

  auto* roster = this->template find<QListView>("ListBox1");
  auto* data = this->template find<QListView>("ListBox2");
  ASSERT_TRUE(roster && data);
  EXPECT_FALSE(roster->isVisible());
  EXPECT_TRUE(data->isVisible());
  // `pixelSize()` is -1 for a font sized in points, so this also requires a size set in pixels.
  EXPECT_EQ(data->font().pixelSize(), 13);
}

TYPED_TEST(TopBar, DataListScrollsToTheEndOfItsWidestLine) {
  using traits = typename TestFixture::traits;
  scratch_folder folder;
  recorded_dialogs boxes;
  const QString prefix = QString::fromUtf8(traits::data_prefix);
  const std::string wide_line = "1001," + std::string(600, 'W');
  folder.write(QStringLiteral("class/入学21.CSV"), cohort::cp932("1001,在学,,,,1-1,山田太郎,やまだたろう,男,2008/05/01\r\n"));
  // The wide line comes second, so an extent taken from the first line alone would fail.
  folder.write(prefix + QStringLiteral("21.CSV"), "1001,short\r\n" + wide_line + "\r\n");
  // A cohort without students and an empty data file loads with nothing to scroll.
  folder.write(QStringLiteral("class/入学22.CSV"), "");
  folder.write(prefix + QStringLiteral("22.CSV"), "");
  // As the menu opens the screen: with its date, the rosters now in the folder offered.
  this->screen_->set_measure_date(QDate(2026, 4, 10));

  auto* cohort_picker = this->template find<QComboBox>("ComboBox1");
  auto* data = this->template find<QListView>("ListBox2");
  ASSERT_TRUE(cohort_picker && data);

  ui_testing::pick(cohort_picker, QStringLiteral("平成21年度"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(this->session_->is_loaded());
  // Measured in the list's own font, so the expected width holds whatever font the machine
  // supplies.
  const int widest = QFontMetrics(data->font()).horizontalAdvance(QString::fromStdString(wide_line));
  EXPECT_EQ(data->property("horizontalExtent").toInt(), widest);
  QCoreApplication::processEvents();  // the list lays its lines out on the next turn
  EXPECT_GT(data->horizontalScrollBar()->maximum(), 0);
  data->horizontalScrollBar()->setValue(data->horizontalScrollBar()->maximum());
  // Scroll position plus viewport width is the right edge in view: with a widest line of 4800 and
  // a viewport of 300, the bar must reach at least 4500.
  EXPECT_GE(data->horizontalScrollBar()->value() + data->viewport()->width(), widest);

  ui_testing::pick(cohort_picker, QStringLiteral("平成22年度"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(this->session_->is_loaded());
  EXPECT_EQ(data->model()->rowCount(), 0);
  // Picked after the wide cohort, so an extent left over from it would show here.
  EXPECT_EQ(data->property("horizontalExtent").toInt(), 0);
}

// The status picker shows a status with its date whole, whatever the font.
TYPED_TEST(TopBar, TheStatusPickerShowsTheLongestStatusWhole) {
  QComboBox* status = nullptr;
  // Found by its hint rather than by an object name; if several matched, the last would be used.
  for (auto* picker : this->screen_->template findChildren<QComboBox*>())
    if (picker->toolTip() == QStringLiteral("転退学を設定します！")) status = picker;
  ASSERT_NE(status, nullptr);
  QCoreApplication::processEvents();
  const QFontMetrics metrics(status->lineEdit()->font());
  // QLineEdit keeps 2 pixels free on either side of its text.
  const int room = status->lineEdit()->width() - 4;
  // Which text is widest depends on the font, so each is measured, with and without a date.
  for (const char* text : {"原級留置 2027/05/10", "退学 2027/05/10", "在学"})
    EXPECT_GE(room, metrics.horizontalAdvance(QString::fromUtf8(text))) << text;
}

}  // namespace
