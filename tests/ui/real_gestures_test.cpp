// Gestures as a window system delivers them: mouse clicks that move the
// keyboard focus, list choices from the opened popup, and the real message
// boxes answered by clicking their buttons. Run it on the offscreen platform
// (as ctest does) and under Xvfb (QT_QPA_PLATFORM=xcb xvfb-run ui_tests).
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "cohort/text/codec.h"
#include "cohort/school/school_details.h"
#include "ui/dialogs.h"
#include "measurement/SokuteiImp.h"
#include "printing/school_dialog.h"
#include "ui_support.h"

namespace {

using ui_testing::scratch_folder;
using texts = std::vector<std::string>;

// Answers the real message boxes as they appear, each with the next of the
// given gestures: a button's caption to click, "Esc" to press Escape or
// "Enter" to press Return.
// Records the text of every box it answered.
class box_clicker {
 public:
  box_clicker() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(20);
  }
  // The boxes answered since the last call, after waiting for late ones.
  texts answered() {
    QTest::qWait(200);
    EXPECT_TRUE(gestures_.empty()) << gestures_.size() << " answers not used";
    return std::exchange(seen_, {});
  }
  void answer_with(std::deque<QString> gestures) { gestures_ = std::move(gestures); }

 private:
  void answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen_.push_back(box->text().toStdString());
    const QString given = gestures_.empty() ? QString() : gestures_.front();
    if (!gestures_.empty()) gestures_.pop_front();
    if (given == QStringLiteral("Esc")) return QTest::keyClick(box, Qt::Key_Escape);
    if (given == QStringLiteral("Enter")) return QTest::keyClick(box, Qt::Key_Return);
    for (QAbstractButton* button : box->buttons())
      if (button->text() == given) return QTest::mouseClick(button, Qt::LeftButton);
    ADD_FAILURE() << "a box without an answer: " << box->text().toStdString();
    box->done(QMessageBox::Cancel);
  }
  std::deque<QString> gestures_;
  texts seen_;
  QTimer timer_;
};

// Opens the picker's list and clicks the item, as a user does; the focus
// ends in `focused` (the picker itself unless given).
void choose_from_list(QComboBox* picker, const QString& text, QWidget* focused = nullptr) {
  const int item = picker->findText(text);
  ASSERT_GE(item, 0) << text.toStdString();
  QTest::mouseClick(picker->lineEdit(), Qt::LeftButton);
  picker->showPopup();
  QAbstractItemView* view = picker->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  // The list ignores a release that comes too soon after it opened.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  const QModelIndex index = view->model()->index(item, picker->modelColumn());
  view->scrollTo(index);
  const QRect rect = view->visualRect(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  // A window system gives the window back its activation, and the picker
  // its focus, when the list closes; the offscreen platform does not.
  picker->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(picker->window()));
  if (!focused) focused = picker;
  EXPECT_TRUE(focused == QApplication::focusWidget() || focused->isAncestorOf(QApplication::focusWidget()))
      << picker->objectName().toStdString();
}

void click(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Cohort 平成22年度 of one student, 2201 of class 1-1 (and 平成23年度 of another).
void write_cohorts(const scratch_folder& folder) {
  folder.write(QStringLiteral("class/1-1.CSV"), cohort::cp932("2201,山田太郎,やまだたろう,男,2009/05/01,,,,1-1\r\n"));
  folder.write(QStringLiteral("class/入学22.CSV"), cohort::cp932("2201,在学,,,,1-1,山田太郎,やまだたろう,男,2009/05/01\r\n"));
  folder.write(QStringLiteral("class/入学23.CSV"), cohort::cp932("3301,在学,,,,1-1,佐藤花子,さとうはなこ,女,2010/09/12\r\n"));
  folder.write(QStringLiteral("身体22.CSV"), cohort::cp932("2201,在学\r\n"));
  folder.write(QStringLiteral("身体23.CSV"), cohort::cp932("3301,在学\r\n"));
}

// The measurement screen with 平成22年度, 1-1 and student 2201 chosen from the lists.
void show_student(QPointer<TForm2>& screen, measurement_session& session) {
  screen = new TForm2(session, nullptr);
  screen->set_classes({"1-1"});
  screen->show();
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  choose_from_list(screen->findChild<QComboBox*>("ComboBox1"), QStringLiteral("平成22年度"));
  choose_from_list(screen->class_picker(), QStringLiteral("1-1"));
  // Choosing a student puts the cursor into 身長.
  choose_from_list(screen->findChild<QComboBox*>("ComboBox3"),
                   QStringLiteral("1-1  1番  山田太郎"), screen->findChild<QLineEdit*>("Edit10"));
}

// A cohort change given up at the unsaved-work question (by Escape or by
// キャンセル) leaves the screen as it was: the student is recorded again and
// 保存 saves and keeps the screen; 終了 returns to the menu.
class CancelledCohortChange : public testing::TestWithParam<const char*> {};

TEST_P(CancelledCohortChange, LeavesTheScreenAsItWas) {
  scratch_folder folder;
  write_cohorts(folder);
  box_clicker boxes;
  measurement_session session;
  QPointer<TForm2> screen;
  ASSERT_NO_FATAL_FAILURE(show_student(screen, session));
  auto* cohorts = screen->findChild<QComboBox*>("ComboBox1");
  auto* height = screen->findChild<QLineEdit*>("Edit10");
  QTest::mouseClick(height, Qt::LeftButton);
  QTest::keyClicks(height, QStringLiteral("150.5"));
  click(screen, "BitBtn4");
  ASSERT_EQ(boxes.answered(), texts{});
  ASSERT_EQ(screen->windowTitle(), QStringLiteral("測定値入力画面（未保存）"));

  boxes.answer_with({QString::fromUtf8(GetParam())});
  choose_from_list(cohorts, QStringLiteral("平成23年度"));
  EXPECT_EQ(boxes.answered(), texts{"保存されていない記入があります。保存しますか？"});
  EXPECT_EQ(cohorts->currentText(), QStringLiteral("平成22年度"));

  QTest::mouseClick(height, Qt::LeftButton);
  height->selectAll();
  QTest::keyClicks(height, QStringLiteral("151.0"));
  click(screen, "BitBtn4");
  EXPECT_EQ(boxes.answered(), texts{});
  EXPECT_EQ(session.table().record(1, 1).field[1], "151.0");

  boxes.answer_with({QStringLiteral("はい(&Y)"), QStringLiteral("OK")});
  click(screen, "BitBtn5");
  EXPECT_EQ(boxes.answered(), (texts{"変更を保存しますか", "年度の身体測定ファイルを保存しました！"}));
  EXPECT_NE(folder.read(QStringLiteral("身体22.CSV")).find(",151.0,"), std::string::npos);
  ASSERT_FALSE(screen.isNull());
  EXPECT_EQ(cohorts->currentText(), QStringLiteral("平成22年度"));
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("測定値入力画面"));
  // Nothing unsaved: 終了 asks nothing. Closed and released.
  click(screen, "BitBtn3");
  EXPECT_EQ(boxes.answered(), texts{});
  EXPECT_TRUE(screen.isNull());
  delete screen.data();
}

// The questions whose いいえ gives up work, answered from the keyboard:
// Enter saves, Escape keeps the screen with its work; neither gives it up.
TEST(RealGestures, EnterSavesAndEscapeKeepsTheScreenAtEveryQuestionThatCouldLoseWork) {
  scratch_folder folder;
  write_cohorts(folder);
  box_clicker boxes;
  measurement_session session;
  QPointer<TForm2> screen;
  ASSERT_NO_FATAL_FAILURE(show_student(screen, session));
  auto* height = screen->findChild<QLineEdit*>("Edit10");
  auto record_height = [&](const QString& typed) {
    QTest::mouseClick(height, Qt::LeftButton);
    height->selectAll();
    QTest::keyClicks(height, typed);
    click(screen, "BitBtn4");
    ASSERT_EQ(boxes.answered(), texts{});
  };
  const std::string unsaved = "保存されていない記入があります。保存しますか？";

  // 保存: Escape keeps the screen and writes nothing; Enter saves and stays.
  record_height(QStringLiteral("150.5"));
  boxes.answer_with({QStringLiteral("Esc")});
  click(screen, "BitBtn5");
  EXPECT_EQ(boxes.answered(), texts{"変更を保存しますか"});
  ASSERT_FALSE(screen.isNull());
  EXPECT_EQ(folder.read(QStringLiteral("身体22.CSV")), "2201,\x8d\xdd\x8a\x77\r\n");
  boxes.answer_with({QStringLiteral("Enter"), QStringLiteral("Enter")});
  click(screen, "BitBtn5");
  EXPECT_EQ(boxes.answered(), (texts{"変更を保存しますか", "年度の身体測定ファイルを保存しました！"}));
  ASSERT_FALSE(screen.isNull());
  EXPECT_NE(folder.read(QStringLiteral("身体22.CSV")).find(",150.5,"), std::string::npos);

  // Closing with unsaved work: Escape stays, Enter saves and closes.
  record_height(QStringLiteral("151.5"));
  boxes.answer_with({QStringLiteral("Esc")});
  screen->close();
  EXPECT_EQ(boxes.answered(), texts{unsaved});
  ASSERT_FALSE(screen.isNull());
  EXPECT_TRUE(screen->isVisible());
  boxes.answer_with({QStringLiteral("Enter"), QStringLiteral("Enter")});
  click(screen, "BitBtn3");
  EXPECT_EQ(boxes.answered(), (texts{unsaved, "年度の身体測定ファイルを保存しました！"}));
  EXPECT_TRUE(screen.isNull());
  EXPECT_NE(folder.read(QStringLiteral("身体22.CSV")).find(",151.5,"), std::string::npos);
  delete screen.data();
}

INSTANTIATE_TEST_SUITE_P(RealGestures, CancelledCohortChange, testing::Values("Esc", "キャンセル"));

// Escape in 学校の設定 closes it at once when nothing was typed; after typing
// it asks, Enter saving and Escape going back to the typed fields (typed in
// letters: the test keyboard has no kana).
TEST(RealGestures, EscapeInTheSchoolSettingsAsksBeforeDroppingTypedFields) {
  const QString question = QStringLiteral("学校の設定の変更を保存しますか");
  struct gesture_case {
    const char* typed;
    std::deque<QString> answers;
    bool asked, still_open;
    std::string saved_name;
  } cases[] = {
      {"", {}, false, false, ""},
      {"Minami", {QStringLiteral("Enter")}, true, false, "Minami"},
      {"Minami", {QStringLiteral("Esc")}, true, true, ""},
      {"Minami", {QStringLiteral("いいえ(&N)")}, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " answers " + std::to_string(c.answers.size()));
    scratch_folder folder;
    box_clicker boxes;
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<printing::school_dialog*>(QApplication::activeModalWidget());
      ran = true;
      ASSERT_NE(dialog, nullptr);
      QTest::mouseClick(dialog->SchoolName, Qt::LeftButton);
      QTest::keyClicks(dialog->SchoolName, QString::fromUtf8(c.typed));
      boxes.answer_with(c.answers);
      QTest::keyClick(dialog->SchoolName, Qt::Key_Escape);
      EXPECT_EQ(boxes.answered(), c.asked ? texts{question.toStdString()} : texts{});
      EXPECT_EQ(dialog->isVisible(), c.still_open);
      if (!dialog->isVisible()) return;
      EXPECT_EQ(dialog->SchoolName->text(), QString::fromUtf8(c.typed)) << "the typed field is kept";
      dialog->done(QDialog::Rejected);
    });
    printing::edit_school_details(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(cohort::read_school_details(folder.path(QString()).toStdString()).school_name, c.saved_name);
  }
}

// A result of hundreds of lines (a promotion's notes) stays on the screen:
// its summary on top, the lines scrolling, OK inside the screen.
TEST(RealGestures, ALongResultScrollsWithItsOkButtonOnTheScreen) {
  QStringList lines;
  for (int i = 1; i <= 300; ++i) lines << QStringLiteral("%1 行目：組がありません").arg(i);
  bool ran = false;
  const auto look_at = [&](QWidget* box) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QRect room = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().height(), room.height());
    auto* ok = box->findChild<QPushButton*>("ReportOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    const QRect ok_on_screen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    EXPECT_TRUE(room.contains(ok_on_screen)) << ok_on_screen.y() << " of " << room.height();
    auto* shown = box->findChild<QPlainTextEdit*>("ReportLines");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->toPlainText().startsWith(QStringLiteral("1 行目")));
    EXPECT_TRUE(shown->verticalScrollBar()->isVisible()) << "the lines scroll";
    auto* copy = box->findChild<QPushButton*>("ReportCopy");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible()) << "copying keeps the box";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("書き込みませんでした。ファイルは元のままです。\n") + lines.join('\n'));
    QTest::mouseClick(ok, Qt::LeftButton);
  };
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ran = true;
    ASSERT_NE(box, nullptr);
    look_at(box);
    if (box->isVisible()) box->close();  // a failed look leaves no box behind
  });
  ui::dialogs().report(nullptr, QStringLiteral("書き込みませんでした。ファイルは元のままです。"), lines.join('\n'));
  EXPECT_TRUE(ran);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "OK closed it";
}

}  // namespace
