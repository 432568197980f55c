// The main menu: what it shows, and what it hands to a screen it opens.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "cohort/store/transaction.h"
#include "cohort/text/codec.h"
#include "dental/SikaImp.h"
#include "measurement/SokuteiImp.h"
#include "roster/roster.h"
#include "shell/NorvaneMain.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;
using ui_testing::while_open;

const QString window_hint = QStringLiteral("身体計測ノルヴァンデータを入力します！");

TEST(Menu, ShowsItsControlsAsDesigned) {
  TForm1 menu;
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("ノルヴァン"));
  EXPECT_EQ(menu.size(), QSize(660, 615));
  EXPECT_EQ(menu.toolTip(), window_hint);

  struct expected_control {
    const char* name;
    const char* text;
    QString hint;
    int pixels;
    bool bold;
  };
  const expected_control controls[] = {
      {"StaticText1", " ノルヴァンシステム ", window_hint, 48, true},
      {"StaticText3", " 計測日設定 ", window_hint, 27, false},
      {"Button1", "身体計測入力", window_hint, 27, false},
      {"Button3", "歯科検診入力", QStringLiteral("歯科検診データを入力します！"), 27, false},
      {"Button2", "終　　了", QStringLiteral("プログラムを終了します！"), 27, false},
      {"DateTimePicker1", nullptr, QStringLiteral("入力日を設定します"), 32, false},
      {"StaticText2", "Ver 1.20", window_hint, 27, true},
  };
  for (const auto& expected : controls) {
    SCOPED_TRACE(expected.name);
    auto* control = menu.findChild<QWidget*>(expected.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toolTip(), expected.hint);
    EXPECT_EQ(control->font().pixelSize(), expected.pixels);
    EXPECT_EQ(control->font().bold(), expected.bold);
    if (!expected.text) continue;
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) shown = button->text();
    if (expected.name == std::string("StaticText2")) EXPECT_TRUE(shown.startsWith(QString::fromUtf8(expected.text)));
    else EXPECT_EQ(shown, QString::fromUtf8(expected.text));
  }
  EXPECT_EQ(menu.DateTimePicker1->date(), QDate::currentDate());
  EXPECT_EQ(menu.DateTimePicker1->displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_TRUE(menu.DateTimePicker1->calendarPopup());
}

// Cohort 21 of a working folder, loadable by both screens.
void write_cohort_21(const scratch_folder& folder) {
  folder.write(QStringLiteral("class/入学21.CSV"), cohort::cp932("1001,在学,,,,1-1,山田太郎,やまだたろう,男,2008/05/01\r\n"));
  for (const QString& prefix : {QStringLiteral("身体"), QStringLiteral("歯科")})
    folder.write(prefix + QStringLiteral("21.CSV"), cohort::cp932("1001,在学,,,,1-1,山田太郎,男,2008/05/01\r\n"));
}

// Both screens' sessions with cohort 21 loaded.
void load_both(TForm1& menu) {
  const std::string caption = cohort::cp932("平成21年度");
  ASSERT_TRUE(menu.measurement().select_cohort(caption, "2027/01/05").empty());
  ASSERT_TRUE(menu.dental().select_cohort(caption, "2027/01/05").empty());
  ASSERT_TRUE(menu.measurement().is_loaded() && menu.dental().is_loaded());
}

TEST(Menu, OpeningAScreenHandsOverDateAndClassesAndClearsOnlyItsFlag) {
  scratch_folder folder;
  folder.write("Class.TXT", cohort::cp932("1-1\r\n2-1\r\n"));
  write_cohort_21(folder);
  recorded_dialogs boxes;
  TForm1 menu;
  menu.DateTimePicker1->setDate(QDate(2027, 1, 5));

  struct opening {
    const char* date_field;
    std::function<void()> click;
    std::function<bool()> own_loaded;
    std::function<bool()> other_loaded;
  };
  const opening openings[] = {
      {"Edit14", [&] { menu.Button1Click(); }, [&] { return menu.measurement().is_loaded(); },
       [&] { return menu.dental().is_loaded(); }},
      {"Edit11", [&] { menu.Button3Click(); }, [&] { return menu.dental().is_loaded(); },
       [&] { return menu.measurement().is_loaded(); }},
  };
  for (const auto& o : openings) {
    SCOPED_TRACE(o.date_field);
    load_both(menu);
    while_open(o.click, [&](QWidget* screen) {
      ASSERT_NE(screen, nullptr);
      EXPECT_FALSE(o.own_loaded());
      EXPECT_TRUE(o.other_loaded());
      EXPECT_EQ(screen->findChild<QLineEdit*>(o.date_field)->text(), QStringLiteral("2027/01/05"));
      EXPECT_TRUE(screen->findChild<QLabel*>("LabelMeasureDate")->text().contains(QStringLiteral("2027/01/05")));
      auto* classes = screen->findChild<QComboBox*>("ComboBox2");
      ASSERT_EQ(classes->count(), 2);
      EXPECT_EQ(classes->itemText(1), QStringLiteral("2-1"));
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// A start of the program is a new menu: it takes the date set last on this
// computer while that date lies in this school year, else today.
TEST(Menu, TheMeasurementDateIsRememberedBetweenStartsWithinTheSchoolYear) {
  const QDate today = QDate::currentDate();
  const QDate april_first(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
  const QDate this_year = today == april_first ? today.addDays(1) : today.addDays(-1);
  std::make_unique<TForm1>()->DateTimePicker1->setDate(this_year);
  EXPECT_EQ(TForm1().DateTimePicker1->date(), this_year);
  std::make_unique<TForm1>()->DateTimePicker1->setDate(april_first.addDays(-1));
  EXPECT_EQ(TForm1().DateTimePicker1->date(), today);
}

// 「記入後に次の生徒へ」 too, for each screen on its own.
TEST(Menu, TheAdvanceBoxIsRememberedBetweenStarts) {
  measurement_session measurement;
  std::make_unique<TForm2>(measurement, nullptr)->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
  EXPECT_TRUE(TForm2(measurement, nullptr).findChild<QCheckBox*>("CheckBox1")->isChecked());
  dental_session dental;
  EXPECT_FALSE(TForm3(dental, nullptr).findChild<QCheckBox*>("CheckBox1")->isChecked());
}

TEST(Menu, WithoutClassListOffersTheStudentsWindowOrTheSampleSchool) {
  scratch_folder folder;
  write_cohort_21(folder);
  recorded_dialogs boxes;
  TForm1 menu;
  load_both(menu);
  // Closed, the offer opens nothing and leaves the loaded cohorts alone.
  boxes.answers = {ui::answer::cancel, ui::answer::cancel};
  for (const auto& click : {std::function<void()>([&] { menu.Button1Click(); }),
                            std::function<void()>([&] { menu.Button3Click(); })}) {
    while_open(click, [](QWidget* screen) { EXPECT_EQ(screen, nullptr); });
  }
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "confirm"}));
  // It names what is missing, and only that: the cohort has its roster.
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Class.TXT")));
  EXPECT_FALSE(boxes.shown[0].text.contains(QStringLiteral("入学NN")));
  EXPECT_TRUE(menu.measurement().is_loaded());
  EXPECT_TRUE(menu.dental().is_loaded());
  EXPECT_TRUE(menu.isEnabled());

  // Its first answer opens the students window instead of the screen.
  boxes.answers = {ui::answer::yes};
  while_open([&] { menu.Button1Click(); }, [](QWidget* window) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("FormStudents"));
  });
}

// A user without files of their own tries the program on a copy of the
// sample school, made in a new folder of the home folder.
TEST(Menu, TheSampleSchoolIsCopiedIntoANewFolderAndWorkedIn) {
#ifdef _WIN32
  GTEST_SKIP() << "moves the home folder with HOME, which Windows takes from the user's profile instead";
#endif
  scratch_folder folder;
  QTemporaryDir home;
  const QByteArray old_home = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  recorded_dialogs boxes;
  TForm1 menu;
  boxes.answers = {ui::answer::no, ui::answer::yes};  // 見本の学校, then ここにコピー
  menu.Button3Click();
  const QString copy = home.filePath(QStringLiteral("ノルヴァン見本校"));
  EXPECT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "confirm", "message"}));
  EXPECT_TRUE(boxes.shown[1].text.contains(copy));
  EXPECT_EQ(QDir::currentPath(), copy);
  QFile copied(copy + QStringLiteral("/Class.TXT")), original(QStringLiteral(NORVANE_SAMPLE_SCHOOL "/Class.TXT"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), original.readAll());
  EXPECT_TRUE(folder.entries().isEmpty());  // the folder it started in is left as it was

  // The screens now open in the copy, without a question.
  boxes.shown.clear();
  while_open([&] { menu.Button3Click(); }, [](QWidget* screen) { EXPECT_NE(screen, nullptr); });
  EXPECT_TRUE(boxes.shown.empty());
  qputenv("HOME", old_home);
}

// Drawing the screens ahead leaves no window behind and the loaded cohorts
// of both sessions as they were.
// The working folder removed while the program runs: every window that
// would open says which folder has gone, and nothing ends the program.
TEST(Menu, AWorkingFolderThatHasGoneIsNamedByEveryButtonAndEveryWindow) {
#ifdef _WIN32
  GTEST_SKIP() << "removes the program's current folder, which Windows refuses";
#endif
  scratch_folder folder;
  folder.write(QStringLiteral("work/Class.TXT"), "1-1\r\n");
  folder.write(QStringLiteral("work/class/入学21.CSV"), cohort::cp932("1001,在学,,,,1-1,山田太郎,やまだたろう,男,2008/05/01\r\n"));
  QDir::setCurrent(folder.path(QStringLiteral("work")));
  const QString work = QString::fromStdString(cohort::current_folder());
  TForm1 menu;
  recorded_dialogs boxes;
  const auto remove_work = [&] { ASSERT_TRUE(QDir(folder.path(QStringLiteral("work"))).removeRecursively()); };
  const auto expect_named = [&] {
    ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"error"});
    EXPECT_TRUE(boxes.shown[0].text.contains(work)) << boxes.shown[0].text.toStdString();
    boxes.shown.clear();
  };

  // Inside windows opened before the folder went.
  while_open([&] { menu.findChild<QPushButton*>("Button1")->click(); },
             [&](QWidget* screen) {
               ASSERT_NE(screen, nullptr);
               remove_work();
               auto* cohorts = screen->findChild<QComboBox*>("ComboBox1");
               ui_testing::pick(cohorts, cohorts->itemText(1));
               expect_named();
             });
  folder.write(QStringLiteral("work/Class.TXT"), "1-1\r\n");
  QDir::setCurrent(folder.path(QStringLiteral("work")));
  while_open([&] { menu.findChild<QPushButton*>("BitBtnStatistics")->click(); },
             [&](QWidget* window) {
               ASSERT_NE(window, nullptr);
               remove_work();
               auto* year = window->findChild<QComboBox*>("YearPicker");
               ui_testing::pick(year, year->itemText(0));
               EXPECT_TRUE(window->isVisible());
               expect_named();
             });

  for (const char* name : {"Button1", "Button3", "BitBtnStatistics", "PrintButton", "Button4"}) {
    SCOPED_TRACE(name);
    while_open([&] { menu.findChild<QPushButton*>(name)->click(); },
               [](QWidget* window) { EXPECT_EQ(window, nullptr); });
    expect_named();
  }
}

TEST(Menu, PreparingTheScreensLeavesNoWindowAndKeepsTheLoadedCohorts) {
  scratch_folder folder;
  write_cohort_21(folder);
  recorded_dialogs boxes;
  TForm1 menu;
  load_both(menu);
  const auto windows_before = QApplication::topLevelWidgets().size();
  menu.prepare_screens();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
  EXPECT_TRUE(Form2.isNull() && Form3.isNull());
  EXPECT_TRUE(menu.measurement().is_loaded() && menu.dental().is_loaded());
  EXPECT_EQ(menu.measurement().data_lines().size(), 1u);
  EXPECT_TRUE(boxes.shown.empty());
}

// A change killed after its journal is finished by the next window that
// opens, which says so before it shows anything of the folder.
TEST(Menu, AChangeLeftHalfDoneIsFinishedBeforeAWindowOpens) {
  scratch_folder folder;
  folder.write(QStringLiteral("Class.TXT"), "1-1\r\n");
  folder.write(QStringLiteral("class/入学08.CSV"),
               cohort::cp932("08001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2010/05/01\r\n"));
  folder.write(QStringLiteral("class/1-1.CSV"),
               cohort::cp932("08001,山田　太郎,やまだ　たろう,男,2010/05/01,,,,1-1\r\n"));
  struct killed {};
  cohort::set_step_hook([](const std::string& step) {
    if (step == "install 1") throw killed{};
  });
  {
    cohort::held_locks locks(std::chrono::milliseconds(0));
    EXPECT_THROW(
        roster::correct_student(cohort::current_folder(), "令和08年度", "08001", {"山田　一郎", {}, {}, {}}, locks),
        killed);
  }
  cohort::set_step_hook(nullptr);
  ASSERT_NE(folder.read(QStringLiteral("class/1-1.CSV")).find(cohort::cp932("山田　太郎")), std::string::npos);

  recorded_dialogs boxes;
  TForm1 menu;
  while_open([&] { menu.findChild<QPushButton*>("Button1")->click(); },
             [&](QWidget* screen) { EXPECT_NE(screen, nullptr); });
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0].text,
            QStringLiteral("前回の「名簿の訂正（08001）」は途中で止まっていたため、最後まで書き込みました。"));
  EXPECT_NE(folder.read(QStringLiteral("class/1-1.CSV")).find(cohort::cp932("山田　一郎")), std::string::npos);
  EXPECT_NE(folder.read(QStringLiteral("class/入学08.CSV")).find(cohort::cp932("山田　一郎")), std::string::npos);
}

}  // namespace
