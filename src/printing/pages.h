// The printed pages, drawn with QPainter on any paged device (PDF writer,
// printer, preview): A4 portrait, coordinates in millimetres from the
// paper's corner, vector text in the IPA fonts.
#pragma once

#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "cohort/school/school_details.h"
#include "health/forms.h"
#include "health/growth.h"
#include "health/results.h"
#include "health/tables.h"

class QPagedPaintDevice;
class QPainter;

namespace printing {

// One student's 成長曲線 page: the charts on the growth standard, the yearly
// values, the screening flags in words and the school's sign-off.
struct growth_page {
  health::card_header header;
  health::student_growth growth;
  std::vector<health::growth_flag> flags;
};

// One page of a list printed as a table (the doctor's list): the title, the
// table's headers and the rows that fit on it; a cell may hold several lines.
struct list_page {
  QString title;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  int number = 1, count = 1;  // "1 / 3"
};

// The table's rows laid out on as many pages as they need, at least one.
std::vector<list_page> list_pages(const QString& title, const health::table& table);

// The pages of one print run, in order: cards of either kind, notices,
// results of either kind, growth pages, then list pages.
struct document {
  QString title;
  cohort::school_details school;
  std::string notice_date;  // UTF-8, as notices write it ("令和8年6月1日")
  std::vector<health::general_card> general_cards;
  std::vector<health::dental_card> dental_cards;
  std::vector<health::notice> notices;
  std::vector<health::general_results> general_results;
  std::vector<health::dental_results> dental_results;
  std::vector<growth_page> growth_pages;
  std::vector<list_page> list_pages;

  int page_count() const {
    return static_cast<int>(general_cards.size() + dental_cards.size() + notices.size() + general_results.size() +
                            dental_results.size() + growth_pages.size() + list_pages.size());
  }
};

// Draws page `index` (from 0) on a painter whose device is an A4 page
// with no margins.
void draw_page(QPainter& painter, const document& doc, int index);

// A text as a page places it, in millimetres from the paper's corner: the
// box it was given (its cell) and the ink it takes after fitting.
struct placed_text {
  QString text;
  QRectF box;
  QRectF ink;
  double points = 0;   // the font size drawn
  double squeeze = 1;  // horizontal scale, below 1 where even the smallest size was too wide
};

// The texts of page `index` in drawing order, placed as draw_page places
// them on a PDF page.
std::vector<placed_text> page_layout(const document& doc, int index);

// Sets the device to A4 portrait without margins and draws every page.
// False when the device could not be painted on.
bool paint_document(QPagedPaintDevice& device, const document& doc);

// Writes the document as a PDF to `path` through a temporary file in the same
// folder that is renamed at the end, so a failed export leaves no half file.
// Failures arrive as cohort::file_error.
void write_pdf(const document& doc, const std::string& path);

}  // namespace printing
