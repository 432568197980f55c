/*
 * Builds a panel of controls from the field table of a Beside type, shows a record in them, reads
 * them back as CP932 bytes and steers the keyboard between them. controls_ has the same index as
 * Beside::fields(), and the methods below depend on that. Key presses pass through eventFilter,
 * which moves the focus, calls on_record, or notes in key_typed_into_ where a character is going;
 * show_typed_item uses that note to decide whether to move on. Stepping past either end calls
 * on_leave with the direction.
 */
#include "ui/beside_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "cohort/records/typed_values.h"
#include "cohort/text/codec.h"
#include "ui/controls.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// A list of one item is a mark: there or not.
bool is_mark(const cohort::beside_field& field) { return field.values.size() == 1; }

// Gives the inner edit of a picker, a plain edit itself, and null for a check box, so callers that
// may meet a mark have to test the result.
QLineEdit* line_edit_of(QWidget* control) {
  if (auto* choice = qobject_cast<QComboBox*>(control)) return choice->lineEdit();
  return qobject_cast<QLineEdit*>(control);
}

// A date that findings take when typed without one.
template <class Beside>
bool dates_findings(const cohort::beside_field& date) {
  // dated_by can be null, and a string_view must not be built from null, so it is tested first.
  // The view makes this a comparison of text, not of pointers.
  for (const cohort::beside_field& field : Beside::fields())
    if (field.dated_by && std::string_view(field.dated_by) == date.name) return true;
  return false;
}

// Label/control pairs placed in rows of this many.
constexpr int pairs_per_row = 4;

}  // namespace

template <class Beside>
beside_panel<Beside>::beside_panel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PanelBeside"));
  setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  // The marks side by side on a row of their own, then the other fields.
  auto* marks = new QHBoxLayout;
  // Counts only the fields that are not marks, so marks between them leave no gaps in the grid.
  int place = 0;
  for (int f = 0; f < Beside::field_count; ++f) {
    const cohort::beside_field& field = Beside::fields()[f];
    QWidget* control = make_control(f);
    if (is_mark(field)) {
      marks->addWidget(control);
      continue;
    }
    // Row 0 is kept for the marks. The sixth other field has place 5: row 1 + 5 / 4 = 2, label in
    // column 2 * (5 % 4) = 2, control in column 3.
    const int row = 1 + place / pairs_per_row, column = 2 * (place % pairs_per_row);
    grid->addWidget(sunken_label(this, QString::fromUtf8(field.label)), row, column);
    grid->addWidget(control, row, column + 1);
    ++place;
  }
  if (marks->count() > 0) {
    marks->addStretch(1);
    grid->addLayout(marks, 0, 0, 1, 2 * pairs_per_row);
  } else {
    // A layout that was never added to the grid has no parent to delete it.
    delete marks;
  }
  for (int column = 1; column < 2 * pairs_per_row; column += 2) grid->setColumnStretch(column, 1);
}

template <class Beside>
QWidget* beside_panel<Beside>::make_control(int f) {
  const cohort::beside_field& field = Beside::fields()[f];
  // Taken by the same index as the field, so beside_controls must list the controls in the order
  // of Beside::fields().
  const QString name = QString::fromUtf8(beside_controls<Beside>()[static_cast<std::size_t>(f)].control);
  QWidget* control;
  if (is_mark(field)) {
    auto* mark = new QCheckBox(QString::fromUtf8(field.values[0]), this);
    mark->setObjectName(name);
    control = mark;
  } else if (!field.values.empty()) {
    // Its own items: the empty one, then the field's.
    auto* choice = picker(this, name, {}, 0);
    choice->addItem(QString());
    int widest = 0;
    for (const char* value : field.values) {
      choice->addItem(QString::fromUtf8(value));
      widest = std::max(widest, choice->fontMetrics().horizontalAdvance(QString::fromUtf8(value)));
    }
    // The longest item shows whole beside the list's arrow.
    choice->setMinimumWidth(widest + 40);
    choice->setCurrentIndex(-1);
    choice->setEditText(QString());
    // textEdited fires for the user's edits but not for text set by code, so filling the panel in
    // show_beside does not move the focus.
    connect(choice->lineEdit(), &QLineEdit::textEdited, this, [this, f] { show_typed_item(f); });
    control = choice;
  } else {
    QLineEdit* text = edit(this, name, field.date ? 96 : 120);
    // Free text gets the input method; a date field keeps what edit() set.
    if (!field.date) text->setAttribute(Qt::WA_InputMethodEnabled);
    control = text;
  }
  control->setToolTip(QString::fromUtf8(field.label));
  control->installEventFilter(this);
  // Keys typed in a picker arrive at its inner edit, so that needs the filter as well. For a plain
  // edit both are the same object, which already has it.
  if (QLineEdit* typed = line_edit_of(control); typed && typed != control) typed->installEventFilter(this);
  controls_[f] = control;
  return control;
}

template <class Beside>
void beside_panel<Beside>::show_beside(const Beside& beside, const QString& check_date) {
  for (int f = 0; f < Beside::field_count; ++f) {
    const cohort::beside_field& field = Beside::fields()[f];
    if (auto* mark = qobject_cast<QCheckBox*>(controls_[f])) {
      mark->setChecked(!beside.field[f].empty());
      continue;
    }
    show_bytes(controls_[f], beside.field[f]);
    // The check date is only a placeholder, shown while the date is empty; it does not become the
    // field's text.
    if (dates_findings<Beside>(field))
      line_edit_of(controls_[f])->setPlaceholderText(check_date);
  }
}

template <class Beside>
typename beside_panel<Beside>::typed_row beside_panel<Beside>::typed() const {
  typed_row typed;
  for (int f = 0; f < Beside::field_count; ++f) {
    const cohort::beside_field& field = Beside::fields()[f];
    if (auto* mark = qobject_cast<QCheckBox*>(controls_[f])) {
      // Any stored bytes tick the mark in show_beside, but a ticked mark is always read back as
      // the field's own item.
      typed.row.field[f] = mark->isChecked() ? cohort::cp932(field.values[0]) : std::string();
      continue;
    }
    const auto bytes = bytes_of(controls_[f]);
    if (!bytes) {
      // Only the first label that can't be stored is kept. The loop goes on, so the other fields
      // are still read, and the failing one stays empty in the row.
      if (!typed.unstorable) typed.unstorable = field.label;
      continue;
    }
    typed.row.field[f] = cohort::stored_for_typed_cp932(cohort::typing_of(field), *bytes);
  }
  return typed;
}

template <class Beside>
void beside_panel<Beside>::focus_first() {
  // Starts one place outside the panel, so the first step lands on field 0; focus_last does the
  // same from the other end.
  focus_next(-1, 1);
}

template <class Beside>
void beside_panel<Beside>::focus_last() {
  focus_next(Beside::field_count, -1);
}

// Skips disabled controls in the direction of step. Selecting the text lets the next typing
// replace it.
template <class Beside>
void beside_panel<Beside>::focus_next(int field, int step) {
  for (int next = field + step; next >= 0 && next < Beside::field_count; next += step) {
    QWidget* control = controls_[next];
    if (!control->isEnabled()) continue;
    control->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (QLineEdit* typed = line_edit_of(control)) typed->selectAll();
    return;
  }
  // Reached when no enabled control is left that way. Without an on_leave the focus stays where it
  // is.
  if (on_leave) on_leave(step);
}

template <class Beside>
int beside_panel<Beside>::field_of(const QObject* object) const {
  // Both the picker and its inner edit count as the field, since the filter watches both.
  for (int f = 0; f < Beside::field_count; ++f)
    if (controls_[f] == object || line_edit_of(controls_[f]) == object) return f;
  return -1;
}

template <class Beside>
bool beside_panel<Beside>::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const int field = field_of(watched);
  const entry_key key = entry_key_of(*static_cast<QKeyEvent*>(event));
  if (key == entry_key::typed || key == entry_key::other) {
    // Noted before the key goes on to the control, because the textEdited it causes runs
    // show_typed_item. A key of the other kind clears the note.
    key_typed_into_ = key == entry_key::typed ? field : -1;
    return QFrame::eventFilter(watched, event);
  }
  if (field < 0) return QFrame::eventFilter(watched, event);
  if (key == entry_key::record) {
    if (on_record) on_record();
  } else {
    // Enter never reaches the control: a picker would take it as a choice.
    focus_next(field, key == entry_key::previous ? -1 : 1);
  }
  return true;
}

// A list's text typed shows as the item it stands for ("c" is C); a key
// that can mean nothing else moves on at once.
template <class Beside>
void beside_panel<Beside>::show_typed_item(int field) {
  // Read and cleared at once, so one key press moves the focus at most once. Text changed without
  // a noted key, such as a paste by mouse, is still turned into its item but stays in the field.
  const bool typed_by_key = key_typed_into_ == field;
  key_typed_into_ = -1;
  auto* choice = static_cast<QComboBox*>(controls_[field]);
  // The ui:: is needed because this method hides the free function of the same name.
  if (ui::show_typed_item(choice, cohort::typing_of(Beside::fields()[field])) && typed_by_key) focus_next(field, 1);
}

// The template's members are defined here and not in the header, so a panel for another Beside
// type needs its own line or it will not link.
template class beside_panel<cohort::general_beside>;
template class beside_panel<cohort::dental_beside>;

}  // namespace ui
