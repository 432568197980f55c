// Bringing in the office's list: every row of the list with its problems,
// the headings' match the user can correct, rows the user can edit, and
// the write, which happens only when no row has a problem.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "roster/office_list.h"
#include "roster/roster.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace students {

class import_dialog : public QDialog {
 public:
  // The rows' school years are checked against the cohort's in `academic_year`.
  import_dialog(std::string folder, const std::string& caption, roster::office_list list, int academic_year,
                QWidget* parent = nullptr);

  void ComboCohortChange();
  void ComboColumnChange(int column);
  void TableImportEdited(int row, int column);
  void ButtonWriteClick();

  const roster::import_preview& preview() const { return preview_; }

 private:
  void preview_again();
  void show_preview();

  std::string folder_;
  roster::office_list list_;
  roster::column_match columns_;
  int academic_year_;
  roster::import_preview preview_;
  QComboBox* cohort_picker_;
  std::array<QComboBox*, roster::column_count> column_pickers_{};
  QLabel* summary_;
  QTableWidget* table_;
  QPushButton* write_button_;
  bool showing_ = false;  // the table is being filled, not edited
};

}  // namespace students
