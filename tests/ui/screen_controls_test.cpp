// Each window's controls are those its tables name: every named control
// once, and no button, picker, edit, spin box or check box that no table
// names (a control renamed where it is built would otherwise leave the
// tests and scenarios that use its old name finding nothing).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <set>
#include <span>
#include <string>

#include "cohort/reading/beside.h"
#include "printing/print_window.h"
#include "screen_traits.h"
#include "statistics/statistics_window.h"
#include "students/students_window.h"
#include "ui/controls.h"
#include "ui_support.h"

namespace {

// Turns table entries into object names. An entry whose numbered is 0 stands for its name alone;
// with numbered 3, a control "Box" adds Box1, Box2 and Box3 but no plain Box.
void name_all(std::set<std::string>& names, std::span<const ui::screen_control> controls) {
  for (const ui::screen_control& c : controls) {
    if (c.numbered == 0) names.insert(c.control);
    for (int n = 1; n <= c.numbered; ++n) names.insert(c.control + std::to_string(n));
  }
}

// Qt builds some controls out of others: an editable combo box or a spin box holds a line edit,
// and a tab bar holds its scroll buttons. Such inner parts are not the window's own controls, so
// is_control leaves them out. The walk starts at the parent, so a combo box itself still counts
// unless it sits inside one of these.
bool inside_another_control(QWidget* widget) {
  for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
    if (qobject_cast<QComboBox*>(above) || qobject_cast<QAbstractSpinBox*>(above) || qobject_cast<QTabBar*>(above) ||
        qobject_cast<QAbstractItemView*>(above))
      return true;
  return false;
}

bool is_control(QWidget* widget) {
  if (inside_another_control(widget)) return false;
  return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
         qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
}

// Checks both ways. The first loop looks each name up among widgets of every kind in the whole
// tree, so a missing name (0 found) and a doubled one (2 found) both fail. The second goes from
// the widgets back to the names, for the kinds is_control accepts.
void expect_controls_named(const QWidget& window, const std::set<std::string>& named) {
  for (const std::string& name : named)
    EXPECT_EQ(window.findChildren<QWidget*>(QString::fromStdString(name)).size(), 1) << name;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!is_control(widget)) continue;
    // A control without an object name gives an empty string here and fails too, unless a table
    // holds an empty name.
    const std::string name = widget->objectName().toStdString();
    EXPECT_TRUE(named.contains(name)) << "a control no table in ui/controls.h names: \"" << name << "\" ("
                                      << widget->metaObject()->className() << ")";
  }
}

template <class Screen>
class ScreenControls : public testing::Test {};
using Screens = testing::Types<TForm2, TForm3>;
TYPED_TEST_SUITE(ScreenControls, Screens);

template <class Record>
std::set<std::string> named_by_tables() {
  std::set<std::string> names;
  for (const ui::field_control& c : ui::field_controls<Record>()) names.insert(c.control);
  // An entry may have no control; it is skipped, since a std::string cannot be made from a null
  // pointer.
  for (const ui::personal_control& c : ui::personal_controls_shown)
    if (c.control) names.insert(c.control);
  name_all(names, ui::entry_screen_controls);
  name_all(names, ui::own_screen_controls<Record>());
  name_all(names, ui::beside_controls<cohort::beside_for<Record>>());
  return names;
}

TYPED_TEST(ScreenControls, AreTheOnesTheirTablesName) {
  using Record = typename ui_testing::screen_traits<TypeParam>::record;
  // Declared before the screen that is given it, so that it is destroyed after the screen.
  cohort::cohort_session<Record> session;
  TypeParam screen(session, nullptr);
  expect_controls_named(screen, named_by_tables<Record>());
}

std::set<std::string> named_by(std::span<const ui::screen_control> controls) {
  std::set<std::string> names;
  name_all(names, controls);
  return names;
}

TEST(WindowControls, OfTheStudentsWindowAreTheOnesItsTableNames) {
  ui_testing::scratch_folder folder;
  ui_testing::recorded_dialogs boxes;
  // A fixed date keeps the result independent of the day the test runs.
  students::students_window window(QDate(2026, 6, 1), nullptr, [](const std::string&) {});
  expect_controls_named(window, named_by(ui::students_window_controls));
}

TEST(WindowControls, OfThePrintWindowAreTheOnesItsTableNames) {
  ui_testing::scratch_folder folder;
  ui_testing::recorded_dialogs boxes;
  printing::print_window window(QDate(2026, 6, 1));
  expect_controls_named(window, named_by(ui::print_window_controls));
}

// Every tab is built, since the window builds a tab's controls when it is first shown.
TEST(WindowControls, OfTheStatisticsWindowAreTheOnesItsTableNames) {
  ui_testing::recorded_dialogs boxes;
  statistics::StatisticsWindow window(2026, {NORVANE_SAMPLE_SCHOOL});
  window.set_print_list([](QWidget*, const QString&, const health::table&) {});
  window.finish();
  auto* tabs = window.findChild<QTabWidget*>("StatisticsTabs");
  // Stops the test here, since the loop below would otherwise dereference null.
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
  expect_controls_named(window, named_by(ui::statistics_window_controls));
}

}  // namespace
