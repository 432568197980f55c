#include "ui/text_bridge.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "cohort/text/codec.h"
#include "ui/widgets.h"

namespace ui {

namespace {

constexpr const char* shown_bytes = "norvaneBytes";
constexpr const char* shown_text = "norvaneText";

void remember(QWidget* control, std::string_view cp932, const QString& text) {
  control->setProperty(shown_bytes, QByteArray(cp932.data(), static_cast<qsizetype>(cp932.size())));
  control->setProperty(shown_text, text);
}

std::optional<std::string> remembered_or_encoded(const QWidget* control, const QString& text) {
  const QVariant bytes = control->property(shown_bytes);
  if (bytes.isValid() && control->property(shown_text).toString() == text) return bytes.toByteArray().toStdString();
  return to_bytes(text);
}

}  // namespace

QString from_bytes(std::string_view cp932) { return QString::fromStdString(cohort::from_cp932_lossy(cp932)); }

std::optional<std::string> to_bytes(const QString& text) { return cohort::to_cp932(text.toStdString()); }

void show_bytes(QLineEdit* edit, std::string_view cp932) {
  const QString text = from_bytes(cp932);
  edit->setText(text);
  remember(edit, cp932, edit->text());
}

void show_bytes(QComboBox* picker, std::string_view cp932) {
  const QString text = from_bytes(cp932);
  // The list's position follows the text: ↓ steps on from the value shown,
  // and leaving the picker does not choose the item it pointed at before.
  picker->setCurrentIndex(picker->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  picker->setEditText(text);
  remember(picker, cp932, picker->currentText());
}

void show_bytes(QWidget* control, std::string_view cp932) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) show_bytes(edit, cp932);
  else if (auto* picker = qobject_cast<QComboBox*>(control)) show_bytes(picker, cp932);
}

std::optional<std::string> bytes_of(const QLineEdit* edit) { return remembered_or_encoded(edit, edit->text()); }

std::optional<std::string> bytes_of(const QComboBox* picker) {
  const QString text = picker->currentText();
  if (picker->property(shown_text).toString() != text) {
    const int item = picker->findText(text, Qt::MatchExactly);
    if (item >= 0) return item_bytes(picker, item);
  }
  return remembered_or_encoded(picker, text);
}

std::optional<std::string> item_bytes(const QComboBox* picker, int item) {
  const QVariant bytes = picker->itemData(item, item_bytes_role);
  if (bytes.isValid()) return bytes.toByteArray().toStdString();
  return to_bytes(picker->itemText(item));
}

std::optional<std::string> bytes_of(const QWidget* control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return bytes_of(edit);
  if (auto* picker = qobject_cast<const QComboBox*>(control)) return bytes_of(picker);
  return std::nullopt;
}

QString date_text(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

}  // namespace ui
