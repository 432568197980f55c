// The print window: what to print (cards 一般, cards 歯・口腔, notices, results), for
// whom (a cohort, a class, one student; an academic year for notices), then
// a preview, the printer or a PDF file.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "printing/jobs.h"

namespace printing {

// The print preview of a document, from which the user prints it (or, through
// the print dialog, writes a PDF).
void preview_document(const document& doc, QWidget* parent);

class print_window : public QDialog {
 public:
  // `today` is the menu's date: it sets the academic year and the notices' date.
  explicit print_window(const QDate& today, QWidget* parent = nullptr);

  // What the controls ask for.
  print_request request() const;
  // The pages for the current choice; messages are shown, and nothing is
  // returned when there is no page to print.
  std::optional<document> prepare();
  void show_missing_files(const std::vector<std::string>& files);

  void PreviewButtonClick();
  void PrintButtonClick();
  void PdfButtonClick();
  void SchoolButtonClick();

  // Asks for the PDF's file name; tests answer it instead of a file dialog.
  std::function<QString(const QString& suggested)> choose_pdf_path;
  // The printers this computer offers; a seam for tests.
  std::function<QStringList()> printer_names;

  // The controls and what each is for: ui::print_window_controls.
  QRadioButton* KindGeneral;
  QRadioButton* KindDental;
  QRadioButton* KindNotices;
  QRadioButton* KindResults;
  QRadioButton* KindDentalResults;
  QRadioButton* KindReminders;
  QRadioButton* KindGrowth;
  QComboBox* CohortPicker;
  QSpinBox* YearPicker;
  QComboBox* ClassPicker;
  QLineEdit* StudentEdit;
  std::array<QCheckBox*, health::department_count> Departments;
  QCheckBox* ByForm;
  QDateEdit* NoticeDate;
  QLabel* PageCount;
  QLabel* MissingFiles;

 private:
  void update_controls();
};

}  // namespace printing
