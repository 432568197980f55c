// Between the CP932 bytes of the data and the Unicode of the widgets.
// A control shown through `show_bytes` gives back exactly those bytes while
// the user leaves its text alone, so bytes that do not survive a trip through
// Unicode (a character cut in half, NEC/IBM duplicate codes) are kept.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {

QString from_bytes(std::string_view cp932);
// The CP932 form of a text, or nothing when a character has none.
std::optional<std::string> to_bytes(const QString& text);

void show_bytes(QLineEdit* edit, std::string_view cp932);
// A picker also points its list at the item with that text, or at none.
void show_bytes(QComboBox* picker, std::string_view cp932);
// For a QLineEdit or an editable QComboBox.
void show_bytes(QWidget* control, std::string_view cp932);

// The bytes the control holds: the shown bytes while its text is unchanged,
// else the CP932 form of what the user typed (nothing if it has none).
std::optional<std::string> bytes_of(const QLineEdit* edit);
std::optional<std::string> bytes_of(const QComboBox* picker);
std::optional<std::string> bytes_of(const QWidget* control);
// The bytes of a picker's item: as set_items stored them, else the CP932
// form of its text.
std::optional<std::string> item_bytes(const QComboBox* picker, int item);

// The one date format of the program, whatever the locale: 2026/12/15.
QString date_text(const QDate& date);

}  // namespace ui
