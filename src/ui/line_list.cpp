#include "ui/line_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "cohort/text/codec.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace ui {

QString shown_line(std::string_view cp932) {
  QString text = from_bytes(cp932);
  if (text.size() > longest_shown_line) {
    text.truncate(longest_shown_line);
    text += QChar(0x2026);
  }
  return text;
}

QFont unshaped(QFont font) {
  font.setKerning(false);
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

int line_model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant line_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::string& line = lines_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return shown_line(line);
  if (role == item_bytes_role) return QByteArray::fromStdString(line);
  if (role == Qt::SizeHintRole && row_size_.isValid()) return row_size_;
  return {};
}

void line_model::set_lines(const std::vector<std::string>& cp932_lines) {
  beginResetModel();
  lines_ = cp932_lines;
  widths_.assign(lines_.size(), unknown_width());
  endResetModel();
}

void line_model::replace_line(int row, const std::string& cp932) {
  if (row < 0 || row >= rowCount()) return;
  lines_[static_cast<std::size_t>(row)] = cp932;
  widths_[static_cast<std::size_t>(row)] = unknown_width();
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DisplayRole, item_bytes_role});
}

int line_model::widest_line(advance_table& advances) {
  if (advances.font() != widths_font_) {
    widths_.assign(lines_.size(), unknown_width());
    widths_font_ = advances.font();
  }
  // Laying out all 550 lines takes tens of milliseconds, so the lines are
  // first sized by their advance sums, read from their bytes. In the
  // unshaped font that sum is the line's width before rounding: only the
  // lines within rounding of the widest are measured exactly, one of each
  // sum. Both are kept until the line or the font changes.
  const QFontMetrics metrics(advances.font());
  qreal widest_estimate = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    line_width& known = widths_[i];
    if (std::isnan(known.estimate)) {
      auto sum = advances.width(lines_[i]);
      if (!sum) {
        const QString text = shown_line(lines_[i]);
        sum = advances.width(text);
        if (!sum) known.exact = metrics.horizontalAdvance(text);
      }
      known.estimate = sum.value_or(-1);
    }
    widest_estimate = std::max(widest_estimate, known.estimate);
  }
  std::map<qreal, int> exact_of_sum;
  int widest = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    line_width& known = widths_[i];
    if (known.exact < 0 && known.estimate >= widest_estimate - 1) {
      auto [measured, first] = exact_of_sum.try_emplace(known.estimate, 0);
      if (first) measured->second = metrics.horizontalAdvance(shown_line(lines_[i]));
      known.exact = measured->second;
    }
    widest = std::max(widest, known.exact);
  }
  return widest;
}

void line_model::set_row_size(QSize size) {
  if (size == row_size_) return;
  row_size_ = size;
  emit layoutChanged();
}

advance_table::advance_table(const QFont& font)
    : font_(font), metrics_(font), codes_(0x10000, std::numeric_limits<float>::quiet_NaN()) {
  ascii_.fill(-1);
}

std::optional<qreal> advance_table::advance(QChar c) {
  const char16_t code = c.unicode();
  if (code < ascii_.size()) {
    if (ascii_[code] < 0) ascii_[code] = metrics_.horizontalAdvance(c);
    return ascii_[code];
  }
  if (c.isSurrogate() || c.isMark()) return std::nullopt;
  auto found = others_.constFind(code);
  if (found == others_.cend()) found = others_.insert(code, metrics_.horizontalAdvance(c));
  return *found;
}

qreal advance_table::code_advance(unsigned code, std::string_view bytes) {
  float& known = codes_[code];
  if (std::isnan(known)) {
    const QString text = from_bytes(bytes);
    const auto one = text.size() == 1 && text[0] != QChar::ReplacementCharacter ? advance(text[0]) : std::nullopt;
    known = one ? static_cast<float>(*one) : -1.0f;
  }
  return known;
}

std::optional<qreal> advance_table::width(std::string_view cp932) {
  // A line this long may be cut for display; its text says how.
  if (cp932.size() > static_cast<std::size_t>(longest_shown_line)) return std::nullopt;
  qreal total = 0;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    const bool lead = cohort::is_cp932_lead_byte(byte);
    if (lead && i + 1 == cp932.size()) return std::nullopt;
    const unsigned code = lead ? byte * 256u + static_cast<unsigned char>(cp932[i + 1]) : byte;
    const qreal advance = code_advance(code, cp932.substr(i, lead ? 2 : 1));
    if (advance < 0) return std::nullopt;
    total += advance;
    if (lead) ++i;
  }
  return total;
}

std::optional<qreal> advance_table::width(QStringView text) {
  qreal total = 0;
  for (const QChar c : text) {
    const auto one = advance(c);
    if (!one) return std::nullopt;
    total += *one;
  }
  return total;
}

advance_table& visible_part_delegate::advances(const QFont& font) const {
  const QFont drawn = unshaped(font);
  if (!advances_ || advances_->font() != drawn) advances_.emplace(drawn);
  return *advances_;
}

void visible_part_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem shown = option;
  initStyleOption(&shown, index);
  shown.font = unshaped(shown.font);
  const auto* view = qobject_cast<const QAbstractItemView*>(shown.widget);
  const qreal seen_right = view ? view->viewport()->width() : shown.rect.right();
  // Characters this far outside the view are drawn too, so that a cut
  // never shows, whatever the margins of the style.
  constexpr qreal slack = 48;
  advance_table& table = advances(shown.font);
  const QString text = shown.text;
  qsizetype first = 0;
  qsizetype end = text.size();
  qreal x = shown.rect.left();
  qreal first_x = x;
  bool cut = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto advance = table.advance(text[i]);
    if (!advance) {
      cut = false;
      break;
    }
    x += *advance;
    if (x < -slack) {
      first = i + 1;
      first_x = x;
    }
    if (x > seen_right + slack) {
      end = i + 1;
      break;
    }
  }
  const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
  if (!cut || (first == 0 && end == text.size())) {
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
    return;
  }
  // In the order the style draws a row: its panel, then only the text of
  // the part, from where its first character stands in the whole line to
  // the fraction of a pixel, in the colour the row's state gives it, then
  // the focus frame over both.
  const QStyle::State no_panel = QStyle::State_Selected | QStyle::State_MouseOver;
  QStyleOptionViewItem panel = shown;
  panel.text.clear();
  panel.state &= ~QStyle::State_HasFocus;
  style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, panel.widget);
  QStyleOptionViewItem part = shown;
  part.text = text.mid(first, end - first);
  part.textElideMode = Qt::ElideNone;
  if (part.state & QStyle::State_Selected)
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      part.palette.setColor(group, QPalette::Text, part.palette.color(group, QPalette::HighlightedText));
  part.state &= ~(no_panel | QStyle::State_HasFocus);
  part.backgroundBrush = Qt::NoBrush;
  const int left = static_cast<int>(std::floor(first_x));
  part.rect.setLeft(left);
  painter->save();
  painter->translate(first_x - left, 0);
  if (!part.text.isEmpty()) style->drawControl(QStyle::CE_ItemViewItem, &part, painter, part.widget);
  painter->restore();
  if (shown.state & QStyle::State_HasFocus) {
    QStyleOptionViewItem frame = shown;
    frame.text.clear();
    frame.state &= ~no_panel;
    frame.backgroundBrush = Qt::NoBrush;
    style->drawControl(QStyle::CE_ItemViewItem, &frame, painter, frame.widget);
  }
}

}  // namespace ui
