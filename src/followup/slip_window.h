// The 受診報告 window: the families' returned slips of one department and
// class, entered as they are read (番号, the result's key, Enter), the
// students whose slip has not come back listed first; the list of those
// students for the homeroom teacher and the 再通知 notices for them.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "health/followup_desk.h"
#include "health/tables.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace followup {

class SlipWindow : public QDialog {
 public:
  // `today` is the menu's date: the academic year and the slips' visit date.
  SlipWindow(const std::string& folder, const QDate& today, QWidget* parent = nullptr);

  void DepartmentChange();
  void ClassChange();
  void NumberEntered();     // Enter in 番号
  void RowChosen(int row);  // a click or Enter in the list
  void SaveClick();         // 記録, or Enter in the slip's fields
  void TakeBackClick();     // 取消
  void ListClick();         // 未提出一覧: the class's students still out, printed
  void ExportClick();       // 書き出し: the same list as a workbook or CSV
  void ReminderClick();     // 再通知: the print window, set for this class and department

  // Seams for tests: the list's print preview, the file to write the list to.
  std::function<void(const QString& title, const health::table& list)> print_list;
  std::function<QString(const QString& suggested)> choose_export_path;

  QComboBox* DepartmentPicker;
  QComboBox* ClassPicker;
  QLabel* Summary;
  QListWidget* SlipList;
  QLineEdit* NumberEdit;
  QLabel* StudentLabel;
  QLineEdit* ResultEdit;
  QLineEdit* VisitDateEdit;
  QLineEdit* ClinicEdit;
  QLineEdit* DiagnosisEdit;
  QLineEdit* ReasonEdit;
  QPushButton* SaveButton;
  QPushButton* TakeBackButton;
  QPushButton* ListButton;
  QPushButton* ExportButton;
  QPushButton* ReminderButton;
  QPushButton* CloseButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void after_choice();
  void show_classes();
  void show_rows(std::optional<std::size_t> chosen = std::nullopt);
  void choose(std::size_t row);
  void clear_form();

  QString list_title() const;
  // The shown class's students still out; said in a box when there is none.
  std::optional<health::table> still_out();

  std::string folder_;
  QDate today_;
  health::slip_desk desk_;
  std::optional<std::size_t> chosen_;
  bool stepping_ = false;  // a picker's choice came from an arrow key
};

}  // namespace followup
