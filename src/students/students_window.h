// The students window 「名簿」: the cohorts of the working folder with their
// classes and students as the files hold them, and the changes to them
// (bringing in the office's list, moving up, transfers in, leavers,
// corrections, graduated cohorts), each made by the roster core.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "roster/roster.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace students {

class students_window : public QDialog {
 public:
  // Prints the cards of the working folder `folder` (UTF-8).
  using print_action = std::function<void(const std::string& folder)>;

  // `today` gives the school year the classes are shown for; `print` is
  // offered for graduated cohorts when given.
  students_window(const QDate& today, QWidget* parent = nullptr, print_action print = {});

  // The controls and what each is for: ui::students_window_controls.
  void ListCohortsChange();
  void ButtonImportClick();
  void ButtonPromoteClick();
  void ButtonTransferClick();
  void ButtonLeaveClick();
  void ButtonCorrectClick();
  void ButtonRepeatClick();
  void ButtonArchiveClick();
  void ButtonPrintArchivedClick();

  // The chosen cohort's caption, empty when none.
  std::string chosen_cohort() const;

 private:
  void show_cohorts(const std::string& keep_chosen);
  void show_students();
  // The student of the chosen table row, after a message when none is.
  std::optional<roster::roster_entry> chosen_student();
  // Tells what a change did; true when it wrote. The window shows the files
  // as they are afterwards.
  bool show_result(const roster::change_result& result, const QString& done);

  QDate today_;
  print_action print_;
  std::vector<roster::archived_cohort> archived_;
  std::string work_folder_;
  QListWidget* cohort_list_;
  QListWidget* archived_list_;
  std::vector<roster::roster_entry> shown_;  // the table's rows, of the chosen class
  QLabel* cohort_title_;
  QComboBox* class_picker_;
  QTableWidget* student_table_;
};

}  // namespace students
