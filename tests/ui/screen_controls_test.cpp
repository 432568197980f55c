// Each entry screen's controls are those its tables name: every field,
// personal, record-beside and other control once, and no button, picker, edit or check
// box that no table names (a control renamed where it is built would
// otherwise leave the scenarios that use its old name finding nothing).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <set>
#include <string>

#include "cohort/beside.h"
#include "screen_traits.h"
#include "ui/controls.h"
#include "ui_support.h"

namespace {

template <class Screen>
class ScreenControls : public testing::Test {};
using Screens = testing::Types<TForm2, TForm3>;
TYPED_TEST_SUITE(ScreenControls, Screens);

template <class Record>
std::set<std::string> named_by_tables() {
  std::set<std::string> names;
  for (const ui::field_control& c : ui::field_controls<Record>()) names.insert(c.control);
  for (const ui::personal_control& c : ui::personal_controls_shown)
    if (c.control) names.insert(c.control);
  for (const ui::screen_control& c : ui::entry_screen_controls) names.insert(c.control);
  for (const ui::screen_control& c : ui::own_screen_controls<Record>()) names.insert(c.control);
  for (const ui::screen_control& c : ui::beside_controls<cohort::beside_for<Record>>()) names.insert(c.control);
  return names;
}

bool is_control(QWidget* widget) {
  // A picker's own line edit belongs to the picker.
  if (qobject_cast<QComboBox*>(widget->parentWidget())) return false;
  return qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
         qobject_cast<QCheckBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
}

TYPED_TEST(ScreenControls, AreTheOnesTheirTablesName) {
  using Record = typename ui_testing::screen_traits<TypeParam>::record;
  cohort::cohort_session<Record> session;
  TypeParam screen(session, nullptr);
  const std::set<std::string> named = named_by_tables<Record>();
  for (const std::string& name : named)
    EXPECT_EQ(screen.template findChildren<QWidget*>(QString::fromStdString(name)).size(), 1) << name;
  for (QWidget* widget : screen.template findChildren<QWidget*>()) {
    if (!is_control(widget)) continue;
    const std::string name = widget->objectName().toStdString();
    EXPECT_TRUE(named.contains(name)) << "a control no table names: \"" << name << "\" ("
                                      << widget->metaObject()->className() << ")";
  }
}

}  // namespace
