#include "ui/widgets.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <array>
#include <map>
#include <optional>

#include "ui/text_bridge.h"

namespace ui {

const int item_bytes_role = Qt::UserRole + 1;

QFont form_font(const char* family, int pixels, bool bold) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel* sunken_label(QWidget* parent, const QString& text, const QString& name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLineEdit* edit(QWidget* parent, const QString& name, int width) {
  auto* control = new QLineEdit(parent);
  control->setObjectName(name);
  if (width > 0) control->setFixedWidth(width);
  return control;
}

namespace {

// The tooth chart alone has some eighty pickers over a handful of item lists:
// each list becomes one model, made once and shared by every picker that
// offers it, instead of a model of its own filled item by item per picker.
QStandardItemModel* shared_items(cohort::item_list items) {
  static std::map<std::pair<const void*, std::size_t>, QPointer<QStandardItemModel>> made;
  QPointer<QStandardItemModel>& model = made[{items.data(), items.size()}];
  if (!model) {
    model = new QStandardItemModel(static_cast<int>(items.size()), 1, QCoreApplication::instance());
    for (std::size_t i = 0; i < items.size(); ++i)
      model->setItem(static_cast<int>(i), new QStandardItem(QString::fromUtf8(items[i])));
  }
  return model;
}

// A completer that completes nothing. A line edit handed to a picker with a
// completer already set keeps the picker from making one of its own.
QCompleter* no_completion() {
  static QPointer<QCompleter> made;
  if (!made) {
    made = new QCompleter(QCoreApplication::instance());
    made->setCompletionMode(QCompleter::InlineCompletion);
  }
  return made;
}

}  // namespace

QComboBox* picker(QWidget* parent, const QString& name, cohort::item_list items, int width) {
  auto* control = new QComboBox(parent);
  control->setObjectName(name);
  if (!items.empty()) control->setModel(shared_items(items));
  // Made editable through its own line edit rather than setEditable(), which
  // builds the popup list and a completer at once: most of the time it takes
  // to open a screen of eighty pickers. The popup is built when first shown.
  auto* typed = new QLineEdit(control);
  typed->setCompleter(no_completion());
  control->setLineEdit(typed);
  control->setInsertPolicy(QComboBox::NoInsert);
  // No inline completion: typing "2" in a list that offers "29" first must
  // record "2", exactly what was typed.
  control->setCompleter(nullptr);
  control->setMaxVisibleItems(20);
  control->setCurrentIndex(-1);
  control->setEditText(QString());
  if (width > 0) control->setFixedWidth(width);
  return control;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* control = new QPushButton(caption, parent);
  control->setObjectName(name);
  control->setToolTip(hint);
  // Enter in an edit must not press a button of the dialog.
  control->setAutoDefault(false);
  control->setDefault(false);
  return control;
}

QListWidget* list(QWidget* parent, const QString& name) {
  auto* control = new QListWidget(parent);
  control->setObjectName(name);
  control->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return control;
}

QFrame* raised_panel(QWidget* parent, const QString& name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

void set_items(QComboBox* picker, const std::vector<std::string>& cp932_lines) {
  const QString text = picker->currentText();
  QSignalBlocker block(picker);
  // A shared item list is never refilled: the picker gets a list of its own.
  if (picker->model()->QObject::parent() != picker) picker->setModel(new QStandardItemModel(0, 1, picker));
  picker->clear();
  QStringList items;
  items.reserve(static_cast<qsizetype>(cp932_lines.size()));
  for (const auto& line : cp932_lines) items << from_bytes(line);
  picker->addItems(items);
  // Each item keeps its bytes, so a chosen line is taken exactly as in the file.
  // Nothing shown changes, so the model stays quiet: otherwise its views
  // re-read every item for each one, which takes seconds for a long list.
  {
    const QSignalBlocker quiet(picker->model());
    for (int i = 0; i < picker->count(); ++i)
      picker->setItemData(i, QByteArray::fromStdString(cp932_lines[i]), item_bytes_role);
  }
  picker->setCurrentIndex(-1);
  picker->setEditText(text);
}

namespace {

// Laying out a line for display costs about a microsecond per character, at
// every repaint of its row. A line longer than any real data line by far
// (a damaged file) shows its beginning only; its bytes stay whole.
constexpr qsizetype longest_shown_line = 8192;

QString shown_line(const std::string& cp932) {
  QString text = from_bytes(cp932);
  if (text.size() > longest_shown_line) {
    text.truncate(longest_shown_line);
    text += QChar(0x2026);
  }
  return text;
}

}  // namespace

void set_lines(QListWidget* list, const std::vector<std::string>& cp932_lines) {
  list->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(cp932_lines.size()));
  for (const auto& line : cp932_lines) lines << shown_line(line);
  list->addItems(lines);
  // Like picker items, each line keeps its bytes for whoever reads the list.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setData(item_bytes_role, QByteArray::fromStdString(cp932_lines[static_cast<std::size_t>(i)]));
}

void replace_line(QListWidget* list, int line, const std::string& cp932) {
  if (QListWidgetItem* item = list->item(line - 1)) {
    item->setText(shown_line(cp932));
    item->setData(item_bytes_role, QByteArray::fromStdString(cp932));
  }
}

namespace {

// A line's width as the sum of its characters' advances: the shaped width up
// to kerning and rounding, at a small part of the cost of shaping. Nothing
// for text whose characters combine (surrogates, marks).
class advance_sum {
 public:
  explicit advance_sum(const QFont& font) : metrics_(font) { ascii_.fill(-1); }

  std::optional<qreal> operator()(const QString& text) {
    qreal total = 0;
    for (const QChar c : text) {
      const char16_t code = c.unicode();
      if (code < ascii_.size()) {
        if (ascii_[code] < 0) ascii_[code] = metrics_.horizontalAdvance(c);
        total += ascii_[code];
        continue;
      }
      if (c.isSurrogate() || c.isMark()) return std::nullopt;
      auto found = others_.constFind(code);
      if (found == others_.cend()) found = others_.insert(code, metrics_.horizontalAdvance(c));
      total += *found;
    }
    return total;
  }

 private:
  QFontMetricsF metrics_;
  std::array<qreal, 128> ascii_;
  QHash<char16_t, qreal> others_;
};

}  // namespace

int fit_horizontal_extent(QListWidget* list) {
  // Shaping all 550 lines takes tens of milliseconds, so the lines are first
  // sized by their advance sums, and only those that may be the widest are
  // measured exactly.
  const QFontMetrics metrics(list->font());
  advance_sum estimate(list->font());
  std::vector<qreal> estimates(static_cast<std::size_t>(list->count()), -1);
  qreal widest_estimate = 0;
  int width = 0;
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->item(i)->text();
    if (const auto sum = estimate(text)) {
      estimates[static_cast<std::size_t>(i)] = *sum;
      widest_estimate = std::max(widest_estimate, *sum);
    } else {
      width = std::max(width, metrics.horizontalAdvance(text));
    }
  }
  // Kerning moves a line's width by far less than this margin (1/64 of it).
  const qreal margin = 2 + widest_estimate / 64;
  for (int i = 0; i < list->count(); ++i) {
    const qreal sum = estimates[static_cast<std::size_t>(i)];
    if (sum < 0 || sum < widest_estimate - margin) continue;
    const QString text = list->item(i)->text();
    width = std::max(width, metrics.horizontalAdvance(text));
  }
  list->setProperty("horizontalExtent", width);

  // The view would otherwise shape every line again to lay the rows out:
  // all rows get the widest line's size, which also sets how far it scrolls.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = QStringLiteral("X");
  const QSize sample = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list);
  list->setUniformItemSizes(true);
  if (QListWidgetItem* first = list->item(0))
    first->setSizeHint(QSize(sample.width() - metrics.horizontalAdvance(option.text) + width, sample.height()));
  return width;
}

void on_user_change(QComboBox* picker, const std::function<void()>& handler) {
  QObject::connect(picker, &QComboBox::textActivated, picker, [handler](const QString&) { handler(); });
  QObject::connect(picker->lineEdit(), &QLineEdit::textEdited, picker, [handler](const QString&) { handler(); });
}

int chosen_index(const QComboBox* picker) { return picker->findText(picker->currentText(), Qt::MatchExactly); }

}  // namespace ui
