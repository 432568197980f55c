// A save that cannot write must lose nothing: the file keeps its bytes, no
// temporary file is left behind, the error box is shown and the screen stays
// open with its lines, so the user can save again once the file is writable.
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include "cohort/text/codec.h"
#include "screen_traits.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;
using ui_testing::screen_traits;

template <class Screen>
class SaveFailure : public testing::Test {};
using Screens = testing::Types<TForm2, TForm3>;
TYPED_TEST_SUITE(SaveFailure, Screens);

TYPED_TEST(SaveFailure, ReadOnlyFileIsKeptAndScreenStaysOpen) {
  using traits = screen_traits<TypeParam>;
  const QString data_file = QString::fromUtf8(traits::data_prefix) + QStringLiteral("22.CSV");
  scratch_folder folder;
  folder.write(QStringLiteral("class/入学22.CSV"), cohort::cp932("2001,在学,,,,1-1,鈴木一郎,すずきいちろう,男,2009/07/03\r\n"));
  // Lone LF ends: a successful save would rewrite them as CR LF.
  const std::string original = cohort::cp932("2001,在学,,,,1-1,鈴木一郎,男,2009/07/03\n");
  folder.write(data_file, original);

  recorded_dialogs boxes;
  cohort::cohort_session<typename traits::record> session;
  QPointer<TypeParam> screen = new TypeParam(session, nullptr);
  screen->show();
  ui_testing::pick(screen->template findChild<QComboBox*>("ComboBox1"), QStringLiteral("平成22年度"));
  ASSERT_TRUE(boxes.shown.empty());
  // The screen's lock beside the file, and no backup: the save stops before
  // it keeps one.
  QStringList entries_before = folder.entries();
  entries_before.sort();
  ASSERT_TRUE(QFile::setPermissions(folder.path(data_file), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

  auto* save = screen->template findChild<QPushButton*>("BitBtn5");
  boxes.answers = {ui::answer::yes};
  save->click();
  EXPECT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "error"}));
  EXPECT_TRUE(boxes.shown.back().text.contains(data_file)) << boxes.shown.back().text.toStdString();
  EXPECT_EQ(folder.read(data_file), original);
  EXPECT_EQ(folder.entries(), entries_before);
  ASSERT_FALSE(screen.isNull());
  EXPECT_TRUE(screen->isVisible());

  // Writable again: the same lines are saved and the screen stays.
  ASSERT_TRUE(QFile::setPermissions(folder.path(data_file), QFile::ReadOwner | QFile::WriteOwner));
  boxes.shown.clear();
  boxes.answers = {ui::answer::yes};
  save->click();
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "message"}));
  EXPECT_EQ(boxes.shown.back().text, QString::fromUtf8(traits::saved));
  EXPECT_EQ(folder.read(data_file), cohort::cp932("2001,在学,,,,1-1,鈴木一郎,男,2009/07/03\r\n"));
  ASSERT_FALSE(screen.isNull());
  EXPECT_TRUE(screen->isVisible());
  delete screen.data();
}

}  // namespace
