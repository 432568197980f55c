#include "ui/widgets.h"

#include <QKeyEvent>

#include "cohort/records/typed_values.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <map>
#include <memory>
#include <optional>

#include "ui/line_list.h"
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
// each list's texts are made once, and each picker takes them in one insert
// into its own model (a shared model costs more: a combo box given a model
// reconnects a dozen of its signals by name).
const QStringList& item_texts(cohort::item_list items) {
  static std::map<std::pair<const void*, std::size_t>, QStringList> made;
  QStringList& texts = made[{items.data(), items.size()}];
  if (texts.isEmpty())
    for (const char* item : items) texts << QString::fromUtf8(item);
  return texts;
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

// A picker of a fixed width. A combo box measures every item's text for its
// size hint, of which a fixed width uses only the height; its minimum size
// hint has the same height and, with a minimum contents length, measures none.
class fixed_width_picker final : public QComboBox {
 public:
  explicit fixed_width_picker(QWidget* parent) : QComboBox(parent) { setMinimumContentsLength(1); }
  QSize sizeHint() const override { return minimumSizeHint(); }
};

}  // namespace

QComboBox* picker(QWidget* parent, const QString& name, cohort::item_list items, int width) {
  auto* control = width > 0 ? new fixed_width_picker(parent) : new QComboBox(parent);
  control->setObjectName(name);
  if (!items.empty()) control->addItems(item_texts(items));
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

QListView* line_list(QWidget* parent, const QString& name) {
  auto* control = new QListView(parent);
  control->setObjectName(name);
  control->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Every row has the widest line's size: the view need not size each line.
  control->setUniformItemSizes(true);
  control->setModel(new line_model(control));
  control->setItemDelegate(new visible_part_delegate(control));
  return control;
}

QFrame* raised_panel(QWidget* parent, const QString& name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

void set_items(QComboBox* picker, const std::vector<std::string>& cp932_lines) { set_items(picker, cp932_lines, cp932_lines); }

void set_items(QComboBox* picker, const std::vector<std::string>& shown, const std::vector<std::string>& kept) {
  const QString text = picker->currentText();
  QSignalBlocker block(picker);
  picker->clear();
  QStringList items;
  items.reserve(static_cast<qsizetype>(shown.size()));
  for (const auto& line : shown) items << from_bytes(line);
  picker->addItems(items);
  // Each item keeps its bytes, so a chosen line is taken exactly as in the file.
  // Nothing shown changes, so the model stays quiet: otherwise its views
  // re-read every item for each one, which takes seconds for a long list.
  {
    const QSignalBlocker quiet(picker->model());
    for (int i = 0; i < picker->count(); ++i)
      picker->setItemData(i, QByteArray::fromStdString(kept[static_cast<std::size_t>(i)]), item_bytes_role);
  }
  picker->setCurrentIndex(-1);
  picker->setEditText(text);
}

namespace {

line_model& lines_of(QListView* list) { return *static_cast<line_model*>(list->model()); }

}  // namespace

void set_lines(QListView* list, const std::vector<std::string>& cp932_lines) { lines_of(list).set_lines(cp932_lines); }

void replace_line(QListView* list, int line, const std::string& cp932) { lines_of(list).replace_line(line - 1, cp932); }

int fit_horizontal_extent(QListView* list) {
  line_model& model = lines_of(list);
  const int width =
      model.widest_line(static_cast<visible_part_delegate*>(list->itemDelegate())->advances(list->font()));
  list->setProperty("horizontalExtent", width);

  // All rows get the widest line's size, which also sets how far it scrolls.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = QStringLiteral("X");
  const QSize sample = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list);
  const int sample_text = QFontMetrics(list->font()).horizontalAdvance(option.text);
  model.set_row_size(QSize(sample.width() - sample_text + width, sample.height()));
  return width;
}

void fit_width_to(QComboBox* picker, const QStringList& texts) {
  const QFontMetrics metrics(picker->font());
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  QStyleOptionComboBox option;
  option.initFrom(picker);
  option.editable = picker->isEditable();
  // The text margins of the picker's edit come on top of the style's frame.
  const QMargins margins = picker->lineEdit() ? picker->lineEdit()->textMargins() : QMargins();
  const QSize text(widest + 2 * 2 + margins.left() + margins.right(), metrics.height());
  picker->setFixedWidth(picker->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, picker).width());
}

void on_user_change(QComboBox* picker, const std::function<void()>& handler) {
  QObject::connect(picker, &QComboBox::textActivated, picker, [handler](const QString&) { handler(); });
  QObject::connect(picker->lineEdit(), &QLineEdit::textEdited, picker, [handler](const QString&) { handler(); });
}

namespace {

// Enter in a picker: taken before the picker's own handling, which would
// choose a matching item a second time.
class enter_key final : public QObject {
 public:
  enter_key(QComboBox* picker, std::function<void()> handler) : QObject(picker), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    if (entry_key_of(*static_cast<QKeyEvent*>(event)) != entry_key::next) return false;
    handler_();
    return true;
  }

 private:
  std::function<void()> handler_;
};

std::vector<std::string> item_texts(const QComboBox* picker) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(picker->count()));
  for (int i = 0; i < picker->count(); ++i) items.push_back(picker->itemText(i).toStdString());
  return items;
}

}  // namespace

void on_user_choice(QComboBox* picker, const std::function<void()>& handler) {
  // The text last chosen, until it is edited: Enter after a whole caption
  // typed or picked does not choose it a second time.
  auto chosen = std::make_shared<std::optional<QString>>();
  QObject::connect(picker, &QComboBox::textActivated, picker, [handler, chosen](const QString& text) {
    *chosen = text;
    handler();
  });
  QObject::connect(picker->lineEdit(), &QLineEdit::textEdited, picker, [picker, handler, chosen](const QString& text) {
    chosen->reset();
    if (!cohort::is_typed_choice(item_texts(picker), text.toStdString())) return;
    *chosen = text;
    handler();
  });
  // The picker has the focus and hands keys to its edit directly: both are watched.
  auto* enter = new enter_key(picker, [picker, handler, chosen] {
    if (*chosen == picker->currentText()) return;
    *chosen = picker->currentText();
    handler();
  });
  picker->installEventFilter(enter);
  picker->lineEdit()->installEventFilter(enter);
}

int chosen_index(const QComboBox* picker) { return picker->findText(picker->currentText(), Qt::MatchExactly); }

int shown_item(const QComboBox* picker) {
  const int item = picker->currentIndex();
  if (item >= 0 && picker->itemText(item) == picker->currentText()) return item;
  return chosen_index(picker);
}

entry_key entry_key_of(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
    return !key.text().isEmpty() && key.text()[0].isPrint() ? entry_key::typed : entry_key::other;
  const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
  if (held & Qt::ControlModifier) return entry_key::record;
  return held & Qt::ShiftModifier ? entry_key::previous : entry_key::next;
}

bool show_typed_item(QComboBox* choice, const cohort::field_description& field) {
  const auto item = cohort::item_for_edit(field, choice->currentText().toStdString());
  if (!item) return false;
  if (const QString shown = QString::fromStdString(item->item); choice->currentText() != shown)
    show_bytes(choice, to_bytes(shown).value_or(std::string()));
  return item->complete;
}

}  // namespace ui
