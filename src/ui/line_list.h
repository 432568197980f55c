// The long data lines of a cohort, up to 550 of some 700 bytes each, shown
// in a list view. The list keeps the lines as bytes and turns a line into
// text only when it is shown or read; all rows have the widest line's size,
// and a row paints only the part of its line that can be seen.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Laying out a line for display costs about a microsecond per character.
// A line longer than any real data line by far (a damaged file) shows its
// beginning only; its bytes stay whole.
inline constexpr qsizetype longest_shown_line = 8192;
QString shown_line(std::string_view cp932);

class advance_table;

// The font a data list draws and measures its lines in: without kerning
// and shaping, which CSV lines of digits, kana and kanji do not need, so a
// line is as wide as its characters' advances and lays out in a fraction
// of the time.
QFont unshaped(QFont font);

// The lines as rows: the text shown (Qt::DisplayRole), the bytes
// (item_bytes_role) and one size for every row (Qt::SizeHintRole).
class line_model final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void set_lines(const std::vector<std::string>& cp932_lines);
  void replace_line(int row, const std::string& cp932);  // row counts from 0
  const std::vector<std::string>& lines() const { return lines_; }
  // The width in pixels of the widest line as shown in the font of
  // `advances`; what it measures stays known until a line changes.
  int widest_line(advance_table& advances);
  // Every row's size; views lay the rows out again when it changes.
  void set_row_size(QSize size);

 private:
  struct line_width {
    qreal estimate;  // NaN: not yet summed; -1: cannot be summed
    int exact;       // -1: not measured
  };
  static line_width unknown_width() { return {std::numeric_limits<qreal>::quiet_NaN(), -1}; }

  std::vector<std::string> lines_;
  std::vector<line_width> widths_;
  QFont widths_font_;
  QSize row_size_;
};

// The advance of single characters in one font, and a line's width as the
// sum of its characters' advances: the shaped width up to kerning and
// rounding, at a small part of the cost of shaping. Nothing for a line
// whose characters combine (surrogates, marks), or for bytes that do not
// stand for one character each.
class advance_table {
 public:
  explicit advance_table(const QFont& font);
  const QFont& font() const { return font_; }

  std::optional<qreal> advance(QChar c);
  std::optional<qreal> width(std::string_view cp932);
  std::optional<qreal> width(QStringView text);

 private:
  // The advance of the character a CP932 code (one byte, or lead * 256 +
  // trail) stands for, read once; -1 for a code that is no single character.
  qreal code_advance(unsigned code, std::string_view bytes);

  QFont font_;
  QFontMetricsF metrics_;
  std::array<qreal, 128> ascii_;
  QHash<char16_t, qreal> others_;
  std::vector<float> codes_;  // by CP932 code; NaN until read
};

// Draws the part of a row's line that lies in the view, give or take a few
// characters, instead of laying out the whole line at every repaint.
class visible_part_delegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  advance_table& advances(const QFont& font) const;

 private:
  mutable std::optional<advance_table> advances_;
};

}  // namespace ui
