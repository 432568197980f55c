// April: moving the school up a year. Every student in school in the new
// year, with the class and number they get, from the office's list of the
// new classes or typed into the table; the core checks and writes. With
// the new first-years' list read too, both are one change, previewed whole
// before the question.
#pragma once

#include <QDialog>
#include <optional>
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
  void ButtonNewcomersFileClick();  // the new first-years' list, brought in with the move up
  void TablePromoteEdited();
  void ButtonWriteClick();

 private:
  void show_students();
  std::vector<roster::placement> typed_placements() const;
  std::set<std::string> staying() const;  // IDs marked 原級留置
  void check();
  void show_newcomers();
  // The new first-years' list as a preview for the cohort in its first
  // year in the new year; nothing when no list was read.
  std::optional<roster::import_preview> newcomers() const;
  // The question before writing, naming the new first-years when they come too.
  QString question(const roster::import_preview* joining) const;
  void write_promotion_alone();
  void write_with_newcomers(const roster::import_preview& joining);

  std::string folder_;
  QSpinBox* year_;
  QTableWidget* table_;
  QLabel* problems_;
  QLabel* newcomers_label_;
  QPushButton* write_button_;
  roster::promotion_preview preview_;
  std::optional<roster::office_list> newcomers_list_;
  bool showing_ = false;
};

}  // namespace students
