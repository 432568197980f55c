// From the keys to the printed card: what a nurse types on each entry screen
// (record and panel beside it), saved, stands on the student's card in the
// row of its label and the column of its school year.
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "cohort/records/cohort_table.h"
#include "cohort/text/codec.h"
#include "findings/findings_window.h"
#include "health/forms.h"
#include "printing/pages.h"
#include "screen_traits.h"
#include "ui_support.h"

namespace {

using ui_testing::scratch_folder;
using layout = std::vector<printing::placed_text>;

// Student 0701 of cohort 令和07年度, in class 2-1 in 2026 (school year 2),
// with both data files holding his roster line only.
template <class Record>
std::string data_line() {
  cohort::t_nendo_tab<Record> table;
  cohort::clear_cohort_table(table);
  table.set_roster(1, cohort::split_roster_line(cohort::cp932("0701,在学,,,2-1,1-1,山田太郎,やまだたろう,男,2010/05/01")));
  return table.line(1) + "\r\n";
}
void write_cohort(const scratch_folder& folder) {
  folder.write(QStringLiteral("class/入学07.CSV"), cohort::cp932("0701,在学,,,2-1,1-1,山田太郎,やまだたろう,男,2010/05/01\r\n"));
  folder.write(QStringLiteral("class/2-1.CSV"), cohort::cp932("0701,山田太郎,やまだたろう,男,2010/05/01,,,2-1,1-1\r\n"));
  folder.write(QStringLiteral("身体07.CSV"), data_line<cohort::t_sokutei>());
  folder.write(QStringLiteral("歯科07.CSV"), data_line<cohort::t_sika>());
}

// Keys pressed where the focus is, as a keyboard does; Japanese arrives as
// an input method's committed text.
void press(const QString& text) {
  QWidget* focused = QApplication::focusWidget();
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return QTest::keyClicks(focused, text);
  QInputMethodEvent committed;
  committed.setCommitString(text);
  QApplication::sendEvent(focused, &committed);
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

template <class Screen, class Session>
class typed_screen {
 public:
  explicit typed_screen(Session& session) : screen(session, nullptr) {
    screen.set_measure_date(QDate(2026, 5, 20));
    screen.set_classes({"2-1"});
    screen.show();
    screen.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    ui_testing::pick(screen.template findChild<QComboBox*>("ComboBox1"), QStringLiteral("令和07年度"));
    ui_testing::pick(screen.class_picker(), QStringLiteral("2-1"));
    auto* students = screen.template findChild<QComboBox*>("ComboBox3");
    ui_testing::pick(students, students->itemText(0));
  }
  // Clicks into the control, as a user does before typing.
  void focus(const char* name) {
    QWidget* control = screen.template findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    if (auto* choice = qobject_cast<QComboBox*>(control); choice && choice->lineEdit()) control = choice->lineEdit();
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_TRUE(control->hasFocus()) << name;
  }
  void save(ui_testing::recorded_dialogs& boxes) {
    boxes.answers.push_back(ui::answer::yes);
    QTest::mouseClick(screen.template findChild<QWidget*>("BitBtn5"), Qt::LeftButton);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text.toStdString(), ui_testing::screen_traits<Screen>::saved);
  }
  Screen screen;
};

// The page's texts that are `text`.
std::vector<const printing::placed_text*> all_of(const layout& page, const std::string& text) {
  std::vector<const printing::placed_text*> found;
  for (const auto& t : page)
    if (t.text.toStdString() == text) found.push_back(&t);
  return found;
}

// The rightmost text left of `x` whose box holds the height `y`: the label
// of a row, or the group left of a label.
const printing::placed_text* left_of(const layout& page, double x, double y) {
  const printing::placed_text* found = nullptr;
  for (const auto& t : page)
    if (t.box.right() <= x + 0.01 && t.box.top() <= y && t.box.bottom() >= y && (!found || t.box.left() > found->box.left()))
      found = &t;
  return found;
}
std::string text_of(const printing::placed_text* t) { return t ? t->text.toStdString() : "(none)"; }

// The first page of a document of `cards`.
template <class Card>
layout first_page(std::vector<Card> printing::document::*kind, const std::vector<Card>& cards) {
  printing::document doc;
  doc.*kind = cards;
  return printing::page_layout(doc, 0);
}

// A text in the card's column of school year 2, in the row of its label (and group).
struct row_text {
  const char* group;
  const char* label;
  const char* text;
};
void expect_in_rows_of_year_2(const health::general_card& card, const std::vector<row_text>& expected) {
  const layout page = first_page(&printing::document::general_cards, std::vector{card});
  // The school years' columns: under their captions.
  const auto year_1 = all_of(page, card.rows[0].values[0]);
  const auto year_2 = all_of(page, card.rows[0].values[1]);
  ASSERT_EQ(year_1.size(), 1u);
  ASSERT_EQ(year_2.size(), 1u);
  const QRectF column = year_2[0]->box;
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.group) + e.label);
    bool found = false;
    for (const auto* value : all_of(page, e.text)) {
      const QPointF at = value->ink.center();
      if (at.x() < column.left() || at.x() > column.right()) continue;
      const auto* label = left_of(page, year_1[0]->box.left(), at.y());
      if (!label || label->text.toStdString() != e.label) continue;
      if (*e.group) EXPECT_EQ(text_of(left_of(page, label->box.left(), at.y())), e.group);
      found = true;
    }
    EXPECT_TRUE(found) << e.text;
  }
}

class TypedToCard : public testing::Test {
 protected:
  TypedToCard() { write_cohort(folder); }
  scratch_folder folder;
  ui_testing::recorded_dialogs boxes;
};

TEST_F(TypedToCard, WhatIsTypedOnTheMeasurementScreenStandsInItsRowOfTheGeneralCard) {
  measurement_session session;
  {
    typed_screen<TForm2, measurement_session> typed(session);
    typed.focus("Edit10");  // 身長
    press("150.5");
    typed.focus("ComboBox22");  // 尿 蛋白, the first test
    press("+");
    press(Qt::Key_Return);
    // Into the panel from the record's last field, then down its Enter order.
    typed.focus("ComboBox29");  // その他の疾病
    press(Qt::Key_Return);
    press("心雑音");
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // 月日 left empty: the check date
    press("要精密検査");
    press(Qt::Key_Return);
    press("喘息");
    press(Qt::Key_Return);
    press("c");  // 結核 指導区分, a key each
    press("2");
    press("2026/06/10");  // the second urine test
    press(Qt::Key_Return);
    press("+");
    press(Qt::Key_Return);
    press("-");
    press("-");
    press(Qt::Key_Down);  // 眼鏡
    press(Qt::Key_Return, Qt::ControlModifier);
    typed.save(boxes);
  }
  const auto cards = health::read_general_cards(folder.path(QString()).toStdString(), "令和07年度");
  ASSERT_EQ(cards.cards.size(), 1u);
  expect_in_rows_of_year_2(cards.cards[0], {
      {"", "身長（cm）", "150.5"},
      {"", "検査日", "2026/05/20"},
      {"学校医", "所見", "心雑音"},
      {"学校医", "月日", "2026/05/20"},
      {"", "事後措置", "要精密検査"},
      {"", "備考", "喘息"},
      {"結核", "指導区分", "C2"},
      {"尿", "蛋白", "＋"},
      {"尿", "再検査", "蛋白＋ 糖－ 潜血－（2026/06/10）"},
  });
  // Eyewear has no row on the card; it is kept beside the record.
  const auto beside = cohort::beside_file::read(folder.path(QStringLiteral("追記07.CSV")).toStdString())
                          .find<cohort::general_beside>("0701", 2);
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->field[cohort::beside_index<cohort::general_beside>("eyewear")], cohort::cp932("眼鏡"));
}


// The dentist's rows stand in the frames under their labels in the band of
// the school year, the record's その他 under its own.
TEST_F(TypedToCard, WhatIsTypedOnTheDentalScreenStandsInItsFrameOfTheDentalCard) {
  dental_session session;
  {
    typed_screen<TForm3, dental_session> typed(session);
    typed.focus(ui::control_of<cohort::t_sika>(cohort::field_no<cohort::t_sika>("other_findings")));
    press("歯列不正の疑い");
    press(Qt::Key_Return);  // into the panel: CO要相談
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // GO and G left
    press(Qt::Key_Return);
    press(Qt::Key_Space);  // 矯正治療中
    press(Qt::Key_Return);
    press("歯石沈着");
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // 月日 left empty: the check date
    press("歯みがき指導");
    press(Qt::Key_Return, Qt::ControlModifier);
    typed.save(boxes);
  }
  const auto cards = health::read_dental_cards(folder.path(QString()).toStdString(), "令和07年度");
  ASSERT_EQ(cards.cards.size(), 1u);
  const layout page = first_page(&printing::document::dental_cards, cards.cards);
  const struct {
    const char* label;
    const char* text;
  } expected[] = {
      {"学校歯科医　所見", "CO要相談　矯正治療中　歯石沈着"},
      {"学校歯科医　月日", "2026/05/20"},
      {"事後措置", "歯みがき指導"},
      {"その他の疾病及び異常", "歯列不正の疑い"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.label);
    auto labels = all_of(page, e.label);
    ASSERT_EQ(labels.size(), 4u);  // one a band, top to bottom
    std::sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) { return a->box.top() < b->box.top(); });
    // Under the second band's label, above the third's, within its width.
    const QRectF frame(labels[1]->box.bottomLeft(), QPointF(labels[1]->box.right(), labels[2]->box.top()));
    const auto values = all_of(page, e.text);
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [&](const auto* v) { return frame.contains(v->ink.center()); }), 1)
        << e.text;
  }
}

// The class table's findings reach the card by the same record beside.
TEST_F(TypedToCard, WhatTheClassTableSavesStandsInItsRowOfTheGeneralCard) {
  folder.write(QStringLiteral("Class.TXT"), "2-1\r\n");
  {
    findings::FindingsWindow table(QDate(2026, 6, 1));
    table.show();
    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    ui_testing::pick(table.findChild<QComboBox*>("ComboBox1"), QStringLiteral("令和07年度"));
    ui_testing::pick(table.findChild<QComboBox*>("ComboBox2"), QStringLiteral("2-1"));
    // The first cell has the focus; Tab goes right along the row.
    press("異常なし");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);  // 月日 left empty: the round's day
    press("d");
    press(Qt::Key_Tab);
    press("3");
    press(Qt::Key_Tab);
    press("経過観察");
    press(Qt::Key_Tab);
    press("運動可");
    QTest::mouseClick(table.findChild<QWidget*>("BitBtn5"), Qt::LeftButton);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text.toStdString(), "学校医所見を保存しました（1人）");
  }
  const auto cards = health::read_general_cards(folder.path(QString()).toStdString(), "令和07年度");
  ASSERT_EQ(cards.cards.size(), 1u);
  expect_in_rows_of_year_2(cards.cards[0], {{"学校医", "所見", "異常なし"},
                                            {"学校医", "月日", "2026/06/01"},
                                            {"結核", "指導区分", "D3"},
                                            {"", "事後措置", "経過観察"},
                                            {"", "備考", "運動可"}});
}

}  // namespace
