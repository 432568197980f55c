#include "ui/widgets.h"

#include <QFontMetrics>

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

QComboBox* picker(QWidget* parent, const QString& name, cohort::item_list items, int width) {
  auto* control = new QComboBox(parent);
  control->setObjectName(name);
  control->setEditable(true);
  control->setInsertPolicy(QComboBox::NoInsert);
  control->setMaxVisibleItems(20);
  for (const char* item : items) control->addItem(QString::fromUtf8(item));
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
  picker->clear();
  QStringList items;
  items.reserve(static_cast<qsizetype>(cp932_lines.size()));
  for (const auto& line : cp932_lines) items << from_bytes(line);
  picker->addItems(items);
  // Each item keeps its bytes, so a chosen line is taken exactly as in the file.
  for (int i = 0; i < picker->count(); ++i) picker->setItemData(i, QByteArray::fromStdString(cp932_lines[i]), item_bytes_role);
  picker->setCurrentIndex(-1);
  picker->setEditText(text);
}

void set_lines(QListWidget* list, const std::vector<std::string>& cp932_lines) {
  list->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(cp932_lines.size()));
  for (const auto& line : cp932_lines) lines << from_bytes(line);
  list->addItems(lines);
  // Like picker items, each line keeps its bytes for whoever reads the list.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setData(item_bytes_role, QByteArray::fromStdString(cp932_lines[static_cast<std::size_t>(i)]));
}

void replace_line(QListWidget* list, int line, const std::string& cp932) {
  if (QListWidgetItem* item = list->item(line - 1)) {
    item->setText(from_bytes(cp932));
    item->setData(item_bytes_role, QByteArray::fromStdString(cp932));
  }
}

int fit_horizontal_extent(QListWidget* list) {
  const QFontMetrics metrics(list->font());
  int width = 0;
  for (int i = 0; i < list->count(); ++i) width = std::max(width, metrics.horizontalAdvance(list->item(i)->text()));
  list->setProperty("horizontalExtent", width);
  return width;
}

void on_user_change(QComboBox* picker, const std::function<void()>& handler) {
  QObject::connect(picker, &QComboBox::textActivated, picker, [handler](const QString&) { handler(); });
  QObject::connect(picker->lineEdit(), &QLineEdit::textEdited, picker, [handler](const QString&) { handler(); });
}

int chosen_index(const QComboBox* picker) { return picker->findText(picker->currentText(), Qt::MatchExactly); }

}  // namespace ui
