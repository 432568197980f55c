// The students window: the cohorts and students as the files hold them, and
// the office's list brought in through the preview.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "cohort/text/codec.h"
#include "students/students_window.h"
#include "ui/clock.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;
using ui_testing::while_open;

const QDate in_june_2027(2027, 6, 1);

// The window as the menu opens it, kept after it closes.
std::unique_ptr<students::students_window> students_window_on(const QDate& today,
                                                              students::students_window::print_action print = {}) {
  std::unique_ptr<students::students_window> window(new students::students_window(today, nullptr, print));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  return window;
}

QStringList row_of(const QTableWidget* table, int row) {
  QStringList texts;
  for (int column = 0; column < table->columnCount(); ++column)
    texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
  return texts;
}

TEST(StudentsWindow, ShowsTheCohortsAndTheirStudentsAsTheFilesHoldThem) {
  scratch_folder folder;
  folder.write("Class.TXT", cohort::cp932("1-1\r\n"));
  // Number order is the class list's order, not the roster's.
  folder.write("class/1-1.CSV", cohort::cp932("27002,佐藤花子,さとうはなこ,女,2009/05/06,,,,1-1\r\n"
                                              "27001,山田太郎,やまだたろう,男,2009/04/05,,,,1-1\r\n"));
  folder.write("class/入学09.CSV", cohort::cp932("27001,在学,,,,1-1,山田太郎,やまだたろう,男,2009/04/05\r\n"
                                                 "27002,退学 2027/05/10,,,,1-1,佐藤花子,さとうはなこ,女,2009/05/06\r\n"
                                                 "27003,在学,,,,1-2,鈴木一郎,すずきいちろう,男,2009/06/07\r\n"));
  folder.write("class/1-2.CSV", cohort::cp932("27003,鈴木一郎,すずきいちろう,男,2009/06/07,,,,1-2\r\n"));
  folder.write("class/入学05.CSV", cohort::cp932("23001,在学,4-1,3-1,2-1,1-1,古川一,ふるかわはじめ,男,2006/04/02\r\n"));
  recorded_dialogs boxes;
  const auto window = students_window_on(in_june_2027);

  auto* cohorts = window->findChild<QListWidget*>("ListCohorts");
  ASSERT_EQ(cohorts->count(), 2);
  EXPECT_EQ(cohorts->item(0)->text(), QStringLiteral("令和09年度（1年生）"));
  EXPECT_EQ(cohorts->item(1)->text(), QStringLiteral("令和05年度（卒業）"));
  auto* table = window->findChild<QTableWidget*>("TableStudents");
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(row_of(table, 0), (QStringList{"1-1", "2", "27001", "山田太郎", "やまだたろう", "男", "2009/04/05", "在学"}));
  EXPECT_EQ(row_of(table, 1),
            (QStringList{"1-1", "1", "27002", "佐藤花子", "さとうはなこ", "女", "2009/05/06", "退学 2027/05/10"}));

  // One class at a time; the students of the others are left out.
  auto* classes = window->findChild<QComboBox*>("ComboClass");
  ASSERT_EQ(classes->count(), 3);
  classes->setCurrentIndex(2);
  emit classes->activated(2);
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(row_of(table, 0).mid(0, 4), (QStringList{"1-2", "1", "27003", "鈴木一郎"}));
  classes->setCurrentIndex(0);
  emit classes->activated(0);

  // A graduated cohort shows the class of its last year.
  cohorts->setCurrentRow(1);
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(row_of(table, 0).first(), QStringLiteral("4-1"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(StudentsWindow, TheOfficesListIsWrittenOnlyWhenNoRowHasAProblem) {
  scratch_folder folder;
  folder.write("office.csv", "\xEF\xBB\xBF"
                             "学籍番号,氏名,フリガナ,性別,生年月日,学年,組,出席番号\r\n"
                             "27001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,男,H21.4.5,1,1,2\r\n"
                             "27002,佐藤　花子,サトウ　ハナコ,？,2009-05-06,1,1,1\r\n");
  recorded_dialogs boxes;
  const auto window = students_window_on(in_june_2027);
  EXPECT_EQ(window->findChild<QListWidget*>("ListCohorts")->count(), 0);

  // Cancelled, the file question reads nothing.
  window->ButtonImportClick();
  EXPECT_EQ(boxes.kinds(), (std::vector<std::string>{"file"}));

  boxes.files = {folder.path("office.csv")};
  while_open([&] { window->ButtonImportClick(); }, [&](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox*>("ComboCohort")->currentText(), QStringLiteral("令和09年度"));
    EXPECT_EQ(dialog->findChild<QLabel*>("LabelSource")->text(), QStringLiteral(" 読み込んだ形式: CSV（UTF-8、BOM付き） "));
    auto* table = dialog->findChild<QTableWidget*>("TableImport");
    auto* write = dialog->findChild<QPushButton*>("ButtonWrite");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(row_of(table, 0).mid(0, 8),
              (QStringList{"2", "27001", "山田　太郎", "やまだ　たろう", "男", "2009/04/05", "1-1", "2"}));
    EXPECT_TRUE(row_of(table, 0).last().isEmpty());
    EXPECT_TRUE(row_of(table, 1).last().contains(QStringLiteral("性別")));
    EXPECT_FALSE(write->isEnabled());

    // A column matched wrongly is put right in its picker.
    auto* kana = dialog->findChild<QComboBox*>("ComboColumn2");
    kana->setCurrentIndex(0);
    emit kana->activated(0);
    EXPECT_EQ(row_of(table, 0)[3], QString());
    kana->setCurrentIndex(3);
    emit kana->activated(3);
    EXPECT_EQ(row_of(table, 0)[3], QStringLiteral("やまだ　たろう"));

    // The row put right in the table: nothing stands in the way any more.
    table->item(1, 4)->setText(QStringLiteral("女"));
    EXPECT_TRUE(row_of(table, 1).last().isEmpty());
    ASSERT_TRUE(write->isEnabled());
    write->click();
  });
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"file", "file", "message"}));
  EXPECT_TRUE(boxes.shown[2].text.startsWith(QStringLiteral("令和09年度の名簿に2人を書き込みました！")));
  EXPECT_EQ(folder.read("class/入学09.CSV"),
            cohort::cp932("27001,在学,,,,1-1,山田　太郎,やまだ　たろう,男,2009/04/05\r\n"
                          "27002,在学,,,,1-1,佐藤　花子,さとう　はなこ,女,2009/05/06\r\n"));
  // The window shows the new cohort at once.
  auto* cohorts = window->findChild<QListWidget*>("ListCohorts");
  ASSERT_EQ(cohorts->count(), 1);
  EXPECT_EQ(window->chosen_cohort(), "令和09年度");
  EXPECT_EQ(window->findChild<QTableWidget*>("TableStudents")->rowCount(), 2);
}

// A school in April 2027: 令和08年度 moving into its second year, and
// 令和04年度, which graduated in March 2026.
void write_small_school(const scratch_folder& folder) {
  folder.write("Class.TXT", cohort::cp932("1-1\r\n"));
  folder.write("class/1-1.CSV", cohort::cp932("26001,山田太郎,やまだたろう,男,2010/04/05,,,,1-1\r\n"
                                              "26002,佐藤花子,さとうはなこ,女,2010/05/06,,,,1-1\r\n"));
  folder.write("class/入学08.CSV", cohort::cp932("26001,在学,,,,1-1,山田太郎,やまだたろう,男,2010/04/05\r\n"
                                                 "26002,在学,,,,1-1,佐藤花子,さとうはなこ,女,2010/05/06\r\n"));
  folder.write("class/入学04.CSV", cohort::cp932("22001,在学,4-1,3-1,2-1,1-1,古川一,ふるかわはじめ,男,2006/04/02\r\n"));
}

// Fills the form on top and presses its button; a picker's value must be
// one of its items.
void fill_in(QWidget* form, const std::vector<std::pair<const char*, QString>>& values) {
  ASSERT_NE(form, nullptr);
  for (const auto& [name, value] : values) {
    if (auto* picker = form->findChild<QComboBox*>(name)) {
      ASSERT_GE(picker->findText(value), 0) << name;
      picker->setCurrentIndex(picker->findText(value));
      continue;
    }
    auto* edit = form->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(value);
  }
  form->findChild<QPushButton*>("ButtonOk")->click();
}

// Opens the promotion dialog, hands its table and write button to `fill`,
// and answers Yes to the question before writing.
template <class Fill>
void promote_in(students::students_window& window, recorded_dialogs& boxes, Fill fill) {
  boxes.answers = {ui::answer::yes};
  while_open([&] { window.ButtonPromoteClick(); }, [&](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    fill(dialog, dialog->findChild<QTableWidget*>("TablePromote"), dialog->findChild<QPushButton*>("ButtonWrite"));
  });
}

TEST(StudentsWindow, MovingUpFromTheTableTheUserFills) {
  scratch_folder folder;
  write_small_school(folder);
  recorded_dialogs boxes;
  const auto window = students_window_on(QDate(2027, 4, 5));
  promote_in(*window, boxes, [&](QWidget* dialog, QTableWidget* table, QPushButton* write) {
    // The graduated cohort is not in school in 2027.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(row_of(table, 0).mid(0, 4), (QStringList{"令和08年度", "26001", "山田太郎", "1-1"}));
    // A class whose school year is not the second is named, and stops the write.
    table->item(0, 4)->setText("3-1");
    EXPECT_FALSE(write->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLabel*>("LabelPromoteProblems")->text().isEmpty());
    table->item(0, 4)->setText("2-1");
    table->item(0, 5)->setText("2");
    table->item(1, 4)->setText("2-1");
    table->item(1, 5)->setText("1");
    ASSERT_TRUE(write->isEnabled());
    write->click();
  });
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "message"}));
  EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("進級させました！"))) << boxes.shown[1].text.toStdString();
  // Number order in the new list; the old list kept under the year before.
  EXPECT_EQ(folder.read("class/2-1.CSV"), cohort::cp932("26002,佐藤花子,さとうはなこ,女,2010/05/06,,,2-1,1-1\r\n"
                                                        "26001,山田太郎,やまだたろう,男,2010/04/05,,,2-1,1-1\r\n"));
  EXPECT_NE(folder.read("class/2026/1-1.CSV"), "<unreadable>");
  auto* table = window->findChild<QTableWidget*>("TableStudents");
  EXPECT_EQ(row_of(table, 0).mid(0, 3), (QStringList{"2-1", "2", "26001"}));
}

// The April in one step: the new first-years' list read beside the new
// classes, the whole change shown before the question, one write.
TEST(StudentsWindow, TheMoveUpAndTheNewFirstYearsInOneStep) {
  scratch_folder folder;
  write_small_school(folder);
  const std::string newcomers_heading = "\xEF\xBB\xBF学籍番号,氏名,フリガナ,性別,生年月日,学年,組,出席番号\r\n";
  folder.write("newcomers.csv", newcomers_heading + "27001,木村 一,キムラ ハジメ,男,2011/05/01,1,1,1\r\n"
                                                    "27002,森 二葉,モリ フタバ,？,2011/06/02,1,1,2\r\n");
  const std::string old_list = folder.read("class/1-1.CSV");
  const std::string old_roster = folder.read("class/入学08.CSV");
  recorded_dialogs boxes;
  const auto window = students_window_on(QDate(2027, 4, 5));
  boxes.answers = {ui::answer::no, ui::answer::yes};
  while_open([&] { window->ButtonPromoteClick(); }, [&](QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    auto* table = dialog->findChild<QTableWidget*>("TablePromote");
    auto* write = dialog->findChild<QPushButton*>("ButtonWrite");
    auto* read_newcomers = dialog->findChild<QPushButton*>("ButtonNewcomersFile");
    table->item(0, 4)->setText("2-1");
    table->item(1, 4)->setText("2-1");
    ASSERT_TRUE(write->isEnabled());

    // A row with a problem: shown first, nothing asked, nothing written.
    boxes.files = {folder.path("newcomers.csv")};
    read_newcomers->click();
    EXPECT_EQ(dialog->findChild<QLabel*>("LabelNewcomers")->text(),
              QStringLiteral("新入生：令和09年度 2人（CSV（UTF-8、BOM付き））　問題のある行 1。進級と一緒に取り込みます。"));
    write->click();
    ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"file", "message"}));
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("書き込みませんでした。ファイルは元のままです。")));
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("新入生：3 行目：性別"))) << boxes.shown[1].text.toStdString();
    EXPECT_EQ(folder.read("class/1-1.CSV"), old_list);

    // Put right: the preview, then No leaves the folder as it was, then Yes.
    folder.write("newcomers.csv", newcomers_heading + "27001,木村 一,キムラ ハジメ,男,2011/05/01,1,1,1\r\n"
                                                      "27002,森 二葉,モリ フタバ,女,2011/06/02,1,1,2\r\n");
    boxes.shown.clear();
    boxes.files = {folder.path("newcomers.csv")};
    read_newcomers->click();
    write->click();
    ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"file", "message", "confirm"}));
    const QString& preview = boxes.shown[1].text;
    for (const char* line : {"移す：class/1-1.CSV → class/2026/1-1.CSV", "新しく作る：class/入学09.CSV"})
      EXPECT_TRUE(preview.contains(QString::fromUtf8(line))) << line << "\n" << preview.toStdString();
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("2人を令和9年度の組に進級させ、新入生2人を令和09年度に取り込みますか？\n"
                                                  "今の組の名簿は class/2026/ に残ります。"));
    EXPECT_EQ(folder.read("class/1-1.CSV"), old_list);
    EXPECT_EQ(folder.read("class/入学09.CSV"), "<unreadable>");
    write->click();
  });
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"file", "message", "confirm", "message", "confirm", "message"}));
  EXPECT_TRUE(boxes.shown[5].text.startsWith(QStringLiteral("進級させ、新入生2人を取り込みました！")))
      << boxes.shown[5].text.toStdString();
  EXPECT_EQ(folder.read("class/2026/1-1.CSV"), old_list);
  EXPECT_EQ(folder.read("class/1-1.CSV"), cohort::cp932("27001,木村　一,きむら　はじめ,男,2011/05/01,,,,1-1\r\n"
                                                        "27002,森　二葉,もり　ふたば,女,2011/06/02,,,,1-1\r\n"));
  EXPECT_EQ(folder.read("class/2-1.CSV"), cohort::cp932("26001,山田太郎,やまだたろう,男,2010/04/05,,,2-1,1-1\r\n"
                                                        "26002,佐藤花子,さとうはなこ,女,2010/05/06,,,2-1,1-1\r\n"));
  EXPECT_NE(folder.read("class/入学08.CSV"), old_roster);
  EXPECT_EQ(folder.read("Class.TXT"), cohort::cp932("1-1\r\n2-1\r\n"));
  auto* cohorts = window->findChild<QListWidget*>("ListCohorts");
  ASSERT_EQ(cohorts->count(), 3);
  EXPECT_EQ(cohorts->item(0)->text(), QStringLiteral("令和09年度（1年生）"));
}

// 26002 stays in the first school year: marked in the table and given a
// first-year class, they join 令和09, whose new students are there already.
TEST(StudentsWindow, AStudentMarkedToStayJoinsTheCohortBelow) {
  scratch_folder folder;
  write_small_school(folder);
  folder.write("class/入学09.CSV", cohort::cp932("27001,在学,,,,1-1,鈴木一郎,すずきいちろう,男,2011/06/07\r\n"));
  folder.write("class/1-1.CSV", cohort::cp932("27001,鈴木一郎,すずきいちろう,男,2011/06/07,,,,1-1\r\n"));
  recorded_dialogs boxes;
  const auto window = students_window_on(QDate(2027, 4, 5));
  promote_in(*window, boxes, [&](QWidget* dialog, QTableWidget* table, QPushButton* write) {
    ASSERT_EQ(table->rowCount(), 3);
    // A new first-year student has no year to stay in.
    EXPECT_EQ(row_of(table, 0).mid(0, 2), (QStringList{"令和09年度", "27001"}));
    EXPECT_FALSE(table->item(0, 6)->flags() & Qt::ItemIsUserCheckable);
    table->item(1, 4)->setText("2-1");
    // Staying, but placed in the second year: named, and nothing can be written.
    table->item(2, 6)->setCheckState(Qt::Checked);
    table->item(2, 4)->setText("2-1");
    EXPECT_FALSE(write->isEnabled());
    EXPECT_TRUE(dialog->findChild<QLabel*>("LabelPromoteProblems")->text().contains(QStringLiteral("原級留置")));
    table->item(2, 4)->setText("1-1");
    table->item(2, 5)->setText("2");
    ASSERT_TRUE(write->isEnabled());
    write->click();
  });
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "message"}));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("原級留置の1人"))) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(folder.read("class/入学08.CSV"),
            cohort::cp932("26001,在学,,,2-1,1-1,山田太郎,やまだたろう,男,2010/04/05\r\n"
                          "26002,原級留置 2027/04/01,,,,1-1,佐藤花子,さとうはなこ,女,2010/05/06\r\n"));
  EXPECT_EQ(folder.read("class/入学09.CSV"), cohort::cp932("27001,在学,,,,1-1,鈴木一郎,すずきいちろう,男,2011/06/07\r\n"
                                                        "26002,在学,,,,1-1,佐藤花子,さとうはなこ,女,2010/05/06\r\n"));
  EXPECT_EQ(folder.read("class/1-1.CSV"), cohort::cp932("27001,鈴木一郎,すずきいちろう,男,2011/06/07,,,,1-1\r\n"
                                                        "26002,佐藤花子,さとうはなこ,女,2010/05/06,,,,1-1\r\n"));
  // The window shows them in the cohort they are in now.
  auto* cohorts = window->findChild<QListWidget*>("ListCohorts");
  cohorts->setCurrentRow(0);
  ASSERT_EQ(window->chosen_cohort(), "令和09年度");
  auto* table = window->findChild<QTableWidget*>("TableStudents");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(row_of(table, 1).mid(0, 3), (QStringList{"1-1", "2", "26002"}));

  // Kept back afterwards: 26001, now in 2-1, goes back to the first year too.
  boxes.shown.clear();
  cohorts->setCurrentRow(1);
  ASSERT_EQ(window->chosen_cohort(), "令和08年度");
  table->setCurrentCell(0, 0);
  while_open([&] { window->ButtonRepeatClick(); }, [&](QWidget* form) {
    fill_in(form, {{"EditClass", "1-1"}, {"EditNumber", ""}, {"EditDate", "2027/4/20"}});
  });
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"message"}));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("令和09年度の1-1に移りました"))) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(row_of(table, 0).last(), QStringLiteral("原級留置 2027/04/20"));
  EXPECT_EQ(folder.read("class/2-1.CSV"), "");
  EXPECT_EQ(folder.read("class/1-1.CSV"), cohort::cp932("27001,鈴木一郎,すずきいちろう,男,2011/06/07,,,,1-1\r\n"
                                                        "26002,佐藤花子,さとうはなこ,女,2010/05/06,,,,1-1\r\n"
                                                        "26001,山田太郎,やまだたろう,男,2010/04/05,,,,1-1\r\n"));
}

TEST(StudentsWindow, TransferInLeaveCorrectAndArchiveCallTheCore) {
  scratch_folder folder;
  write_small_school(folder);
  recorded_dialogs boxes;
  std::string printed_from;
  const auto window = students_window_on(QDate(2027, 4, 5), [&](const std::string& from) { printed_from = from; });
  // The changes' dates are checked against this day, not the machine's.
  struct clock_set {
    clock_set() { ui::set_clock(cohort::clock_time{2027, 3, 20, 9, 0, 0}); }
    ~clock_set() { ui::set_clock(std::nullopt); }
  } clock;
  auto* table = window->findChild<QTableWidget*>("TableStudents");
  ASSERT_EQ(window->chosen_cohort(), "令和08年度");

  // Nothing chosen in the table: leaving and correcting ask for a student.
  window->ButtonLeaveClick();
  window->ButtonCorrectClick();
  EXPECT_EQ(boxes.kinds(), (std::vector<std::string>{"message", "message"}));
  boxes.shown.clear();

  while_open([&] { window->ButtonTransferClick(); }, [&](QWidget* form) {
    // The date of transfer in is today unless changed.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>("EditDate")->text(), QStringLiteral("2027/04/05"));
    fill_in(form, {{"EditId", "26003"}, {"EditName", "鈴木 一郎"}, {"EditKana", "スズキ イチロウ"}, {"EditSex", "男"},
                   {"EditBirth", "H22.6.7"}, {"EditClass", "1-1"}, {"EditNumber", ""}, {"EditDate", "2027/3/8"}});
  });
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(row_of(table, 2),
            (QStringList{"1-1", "3", "26003", "鈴木　一郎", "すずき　いちろう", "男", "2010/06/07", "転入 2027/03/08"}));

  // The kind of leaving is chosen from the two there are, not typed.
  table->setCurrentCell(0, 0);
  while_open([&] { window->ButtonLeaveClick(); }, [&](QWidget* form) {
    ASSERT_NE(form, nullptr);
    auto* kind = form->findChild<QComboBox*>("ComboKind");
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->isEditable());
    EXPECT_EQ(kind->count(), 2);
    fill_in(form, {{"ComboKind", "退学"}, {"EditDate", "2027/05/10"}});
  });
  EXPECT_EQ(row_of(table, 0).last(), QStringLiteral("退学 2027/05/10"));

  table->setCurrentCell(1, 0);
  while_open([&] { window->ButtonCorrectClick(); }, [&](QWidget* form) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>("EditName")->text(), QStringLiteral("佐藤花子"));
    fill_in(form, {{"EditName", "佐藤華子"}});
  });
  EXPECT_EQ(row_of(table, 1)[3], QStringLiteral("佐藤華子"));
  EXPECT_EQ(folder.read("class/1-1.CSV").find(cohort::cp932("佐藤華子")) != std::string::npos, true);
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"message", "message", "message"}));
  boxes.shown.clear();

  // The graduated cohort moves to 卒業/ on a named confirmation, No keeps it.
  auto* cohorts = window->findChild<QListWidget*>("ListCohorts");
  cohorts->setCurrentRow(1);
  ASSERT_EQ(window->chosen_cohort(), "令和04年度");
  boxes.answers = {ui::answer::no, ui::answer::yes};
  window->ButtonArchiveClick();
  EXPECT_EQ(cohorts->count(), 2);
  window->ButtonArchiveClick();
  ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"confirm", "confirm", "message"}));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("令和04年度")));
  EXPECT_EQ(cohorts->count(), 1);
  auto* archived = window->findChild<QListWidget*>("ListArchived");
  ASSERT_EQ(archived->count(), 1);
  EXPECT_EQ(archived->item(0)->text(), QStringLiteral("令和04年度　2031/03/31まで"));
  EXPECT_NE(folder.read("卒業/令和04年度/class/入学04.CSV"), "<unreadable>");
  // Its cards are printed from its own folder.
  archived->setCurrentRow(0);
  window->ButtonPrintArchivedClick();
  EXPECT_EQ(QDir::fromNativeSeparators(QString::fromStdString(printed_from)), folder.path("卒業/令和04年度"));
}

}  // namespace
