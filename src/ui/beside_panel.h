// The record beside the shown record (cohort/reading/beside.h) on an entry screen:
// one control a field as its field table describes it (a box for a mark,
// a picker for a list, an edit for a date or a text), typed with the keys
// of the record: Enter and Shift+Enter move, a key that can mean only one
// item of a list moves on (指導区分 is two keys, "c" then "2"), Ctrl+Enter
// records. Recorded and saved with the record by the screen.
#pragma once

#include <QFrame>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "cohort/reading/beside.h"

class QGridLayout;

namespace ui {

template <class Beside>
class beside_panel : public QFrame {
 public:
  explicit beside_panel(QWidget* parent);

  // Shows a row (CP932); the empty dates show `check_date`, the day a
  // finding typed without its date is recorded with.
  void show_beside(const Beside& beside, const QString& check_date);

  // What the controls hold (CP932), or the label of the first field whose
  // text has no CP932 form.
  struct typed_row {
    Beside row;
    const char* unstorable = nullptr;
  };
  typed_row typed() const;

  void focus_first();
  void focus_last();
  // Called on Ctrl+Enter; when Enter leaves the last control forward
  // (step 1) or Shift+Enter the first backward (-1).
  std::function<void()> on_record;
  std::function<void(int step)> on_leave;

  // The control of a field, named "Beside_<field name>".
  QWidget* control(int field) const { return controls_[field]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* make_control(int field);
  int field_of(const QObject* object) const;
  void focus_next(int field, int step);
  void show_typed_item(int field);

  std::array<QWidget*, Beside::field_count> controls_{};
  int key_typed_into_ = -1;
};

}  // namespace ui
