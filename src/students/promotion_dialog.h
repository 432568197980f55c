// April: moving the school up a year. Every student in school in the new
// year, with the class and number they get, from the office's list of the
// new classes or typed into the table; the core checks and writes.
#pragma once

#include <QDialog>
#include <set>
#include <string>
#include <vector>

#include "roster/roster.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace students {

class promotion_dialog : public QDialog {
 public:
  promotion_dialog(std::string folder, int academic_year, QWidget* parent = nullptr);

  void SpinYearChange();
  void ButtonPromoteFileClick();  // the office's list of the new classes
  void TablePromoteEdited();
  void ButtonWriteClick();

 private:
  void show_students();
  std::vector<roster::placement> typed_placements() const;
  std::set<std::string> staying() const;  // IDs marked 原級留置
  void check();

  std::string folder_;
  QSpinBox* year_;
  QTableWidget* table_;
  QLabel* problems_;
  QPushButton* write_button_;
  roster::promotion_preview preview_;
  bool showing_ = false;
};

}  // namespace students
