// 「学校医所見（クラス別）」: after the school doctor's round, the findings of
// one class typed in a table, a row a student, a column a field, Enter
// going down the column. The decisions are in cohort/session/class_round.h.
#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

#include "cohort/session/class_round.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace findings {

class FindingsWindow : public QDialog {
 public:
  FindingsWindow(const QDate& round_date, QWidget* parent = nullptr);

  void ComboBox1Change();  // a cohort chosen
  void ComboBox2Change();  // a class chosen
  void BitBtn5Click();     // 保存
  // The cell of student row `row` (from 0) and column `column`.
  QWidget* cell(int row, int column) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void show_round();
  std::vector<cohort::general_beside> typed_rows(const char** unstorable) const;
  bool unsaved() const;
  // Asks what becomes of rows typed but not saved: true when the gesture may go on.
  bool settle_unsaved();
  bool save();
  void move_down(QObject* watched, int step);
  void show_typed_item(QComboBox* choice, int column);

  std::string work_folder_;
  QComboBox* cohort_picker_;
  QComboBox* class_picker_;
  QLineEdit* date_edit_;
  QScrollArea* scroll_;
  QWidget* table_ = nullptr;
  cohort::class_round round_;
  std::vector<std::vector<QWidget*>> cells_;  // [row][column]
  QObject* key_typed_into_ = nullptr;
};

}  // namespace findings
