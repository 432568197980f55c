// Building blocks of the windows: named controls in the look of the forms,
// and the user-only change event of the pickers.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "cohort/records/records.h"

class QKeyEvent;

namespace ui {

// Every control carries its name as objectName: tests find it by that name.
QLabel* sunken_label(QWidget* parent, const QString& text, const QString& name = {});
QLineEdit* edit(QWidget* parent, const QString& name, int width);
QComboBox* picker(QWidget* parent, const QString& name, cohort::item_list items, int width);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
QListWidget* list(QWidget* parent, const QString& name);
// A list of long lines set from bytes (set_lines), as the data list shows them.
QListView* line_list(QWidget* parent, const QString& name);
// A raised panel that groups a screen's controls (Panel1, Panel2, ...).
QFrame* raised_panel(QWidget* parent, const QString& name);

QFont form_font(const char* family, int pixels, bool bold = false);

// Picker items and list lines set from bytes keep them under this role.
extern const int item_bytes_role;
void set_items(QComboBox* picker, const std::vector<std::string>& cp932_lines);
// Items shown as `shown`, each keeping the bytes of `kept` (as long).
void set_items(QComboBox* picker, const std::vector<std::string>& shown, const std::vector<std::string>& kept);
void set_lines(QListView* list, const std::vector<std::string>& cp932_lines);
void replace_line(QListView* list, int line, const std::string& cp932);  // line counts from 1

// The width in pixels of the widest line in the list's font; also set as the
// list's horizontal scroll extent (property "horizontalExtent").
int fit_horizontal_extent(QListView* list);

// Runs `handler` when the user picks an item (also the one already chosen)
// or edits the text; never when the program sets a text, items or an index.
void on_user_change(QComboBox* picker, const std::function<void()>& handler);
// Runs `handler` when the user picks an item, presses Enter in the picker
// (whatever its text), or types a text that is a choice as
// cohort::is_typed_choice says; never for a half-typed text.
void on_user_choice(QComboBox* picker, const std::function<void()>& handler);

// What a key does in an entry control: Enter moves to the next control,
// Shift+Enter to the one before, Ctrl+Enter records; `typed` is a
// printable key (a list may move on after it), `other` the rest.
enum class entry_key { other, typed, next, previous, record };
entry_key entry_key_of(const QKeyEvent& key);

// A fixed list's text typed, pasted or composed shown as the item it stands
// for ("c" is C); true when no other item begins the same way, so that a
// key typed can move on at once.
bool show_typed_item(QComboBox* choice, const cohort::field_description& field);

// Makes the picker as wide as its widest text of `texts` needs in its font,
// with its frame and arrow as the style draws them.
void fit_width_to(QComboBox* picker, const QStringList& texts);

// The item index the platform reports for the picker's text, -1 for none.
int chosen_index(const QComboBox* picker);
// The item whose text the picker shows: the current one, else the first of
// that text; -1 for a text that is no item.
int shown_item(const QComboBox* picker);

}  // namespace ui
