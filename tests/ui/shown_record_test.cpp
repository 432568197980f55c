// A newly shown record owns every picker: the list points at the item the
// picker shows (or at none), whatever the student shown before held, so ↓
// steps on from the shown value and leaving the picker chooses nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "cohort/records/cohort_table.h"
#include "cohort/text/codec.h"
#include "screen_traits.h"
#include "ui_support.h"

namespace {

using cohort::t_sokutei;
using ui_testing::scratch_folder;

constexpr int hearing_right = cohort::field_no<t_sokutei>("hearing_right");

// Two students of class 1-1 with these school-year-1 records.
void write_cohort(const scratch_folder& folder, const t_sokutei& first, const t_sokutei& second) {
  const char* ids[] = {"2201", "2202"};
  const t_sokutei* records[] = {&first, &second};
  std::string roster, class_list, data;
  cohort::t_nendo_tab<t_sokutei> table;
  for (int row = 1; row <= 2; ++row) {
    const std::string id = ids[row - 1];
    const std::string roster_line = id + ",在学,,,,1-1,生徒" + id + ",せいと,男,2009/05/01";
    roster += roster_line + "\r\n";
    class_list += id + ",生徒" + id + ",せいと,男,2009/05/01,,,,1-1\r\n";
    table.set_roster(row, cohort::split_roster_line(cohort::cp932(roster_line)));
    table.set_record(row, 1, *records[row - 1]);
    data += table.line(row) + "\r\n";
  }
  folder.write(QStringLiteral("class/入学22.CSV"), cohort::cp932(roster));
  folder.write(QStringLiteral("class/1-1.CSV"), cohort::cp932(class_list));
  folder.write(QStringLiteral("身体22.CSV"), data);
}

// A record already recorded: one never recorded shows its hearing as 異常なし.
t_sokutei recorded() {
  t_sokutei record{t_sokutei::defaults()};
  record.field[cohort::field_no<t_sokutei>("check_date")] = "2026/04/10";
  return record;
}

t_sokutei with_hearing(const char* hearing) {
  t_sokutei record = recorded();
  record.field[hearing_right] = cohort::cp932(hearing);
  return record;
}

class ShownRecord : public testing::Test {
 protected:
  // Shows student 1, then student 2; returns the screen.
  TForm2* show_both() {
    screen_ = new TForm2(session_, nullptr);
    screen_->set_classes({"1-1"});
    screen_->show();
    ui_testing::pick(screen_->findChild<QComboBox*>("ComboBox1"), QStringLiteral("平成22年度"));
    ui_testing::pick(screen_->class_picker(), QStringLiteral("1-1"));
    auto* students = screen_->findChild<QComboBox*>("ComboBox3");
    for (int item = 0; item < 2; ++item) ui_testing::pick(students, students->itemText(item));
    return screen_;
  }
  ~ShownRecord() override { delete screen_.data(); }

  scratch_folder folder_;
  ui_testing::recorded_dialogs boxes_;
  measurement_session session_;
  QPointer<TForm2> screen_;
};

// Each value the first student's hearing can hold, before each value the
// second one's can: the picker shows the second and ↓ steps on from it.
TEST_F(ShownRecord, HearingPickerStepsOnFromTheShownValue) {
  struct step {
    const char* shown;
    const char* after_down;
  };
  const step seconds[] = {{"", "異常なし"},
                          {"異常なし", "異常あり"},
                          {"異常あり", "難聴"},
                          {"難聴", "難聴"},
                          {"聞こえにくい", "異常なし"}};
  for (const char* first : {"", "異常なし", "異常あり", "難聴"}) {
    for (const step& second : seconds) {
      SCOPED_TRACE(std::string(first) + " then " + second.shown);
      write_cohort(folder_, with_hearing(first), with_hearing(second.shown));
      auto* hearing = show_both()->findChild<QComboBox*>("ComboBox8");
      ASSERT_TRUE(boxes_.shown.empty());
      EXPECT_EQ(hearing->currentText().toStdString(), second.shown);
      hearing->setFocus();
      QTest::keyClick(hearing->lineEdit(), Qt::Key_Down);
      EXPECT_EQ(hearing->currentText().toStdString(), second.after_down);
      delete screen_.data();
    }
  }
}

// Every picker of the record: after a student whose pickers all held their
// last item, its list points at the item it shows.
TEST_F(ShownRecord, EveryPickerPointsAtItsShownItem) {
  t_sokutei last_items{t_sokutei::defaults()};
  for (int field = 0; field < t_sokutei::field_count; ++field)
    if (const auto items = t_sokutei::fields()[field].items; !items.empty()) last_items.field[field] = cohort::cp932(items.back());
  write_cohort(folder_, last_items, recorded());
  TForm2* screen = show_both();
  int pickers = 0;
  for (int field = 0; field < t_sokutei::field_count; ++field) {
    if (t_sokutei::fields()[field].items.empty()) continue;
    auto* picker = screen->findChild<QComboBox*>(ui::control_of<t_sokutei>(field));
    ASSERT_NE(picker, nullptr) << ui::control_of<t_sokutei>(field);
    ++pickers;
    EXPECT_EQ(picker->currentText().toStdString(), t_sokutei::fields()[field].default_value);
    EXPECT_EQ(picker->currentIndex(), picker->findText(picker->currentText())) << ui::control_of<t_sokutei>(field);
  }
  EXPECT_GT(pickers, 20);
}

}  // namespace
