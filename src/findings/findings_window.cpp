#include "findings/findings_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "cohort/records/calendar.h"
#include "cohort/records/typed_values.h"
#include "cohort/school/school_years.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/messages.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace findings {

namespace {

constexpr int column_count = static_cast<int>(std::size(cohort::round_columns));

const cohort::beside_field& column_field(int column) {
  return cohort::general_beside::fields()[cohort::beside_index<cohort::general_beside>(cohort::round_columns[column])];
}
int column_index(int column) { return cohort::beside_index<cohort::general_beside>(cohort::round_columns[column]); }

QLineEdit* line_edit_of(QWidget* control) {
  if (auto* choice = qobject_cast<QComboBox*>(control)) return choice->lineEdit();
  return qobject_cast<QLineEdit*>(control);
}

}  // namespace

FindingsWindow::FindingsWindow(const QDate& round_date, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFindings"));
  setWindowTitle(QStringLiteral("学校医所見（クラス別）"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 12));
  resize(980, 640);

  auto* cohort_label = ui::sunken_label(this, QStringLiteral("入学年度"));
  cohort_picker_ = ui::picker(this, QStringLiteral("ComboBox1"), {}, 130);
  // The cohorts with a roster, as the entry screens offer them.
  ui::guarded(this, [this, &round_date] {
    std::vector<std::string> captions;
    for (const std::string& caption :
         cohort::offered_cohorts(cohort::current_folder(), cohort::academic_year_of(round_date.year(), round_date.month())))
      captions.push_back(cohort::cp932(caption));
    ui::set_items(cohort_picker_, captions);
  });
  auto* class_label = ui::sunken_label(this, QStringLiteral("ホームルーム"));
  class_picker_ = ui::picker(this, QStringLiteral("ComboBox2"), {}, 90);
  auto* date_label = ui::sunken_label(this, QStringLiteral("診察日"));
  date_edit_ = ui::edit(this, QStringLiteral("EditDate"), 110);
  date_edit_->setText(ui::date_text(round_date));
  date_edit_->setToolTip(QStringLiteral("月日を空けた所見は、この日の所見として保存します！"));
  auto* save = ui::button(this, "BitBtn5", QStringLiteral(" 保 存 "), QStringLiteral("このクラスの所見を保存します！"));
  auto* exit = ui::button(this, "BitBtn3", QStringLiteral(" 閉じる "));
  auto* legend = new QLabel(QStringLiteral("Enter 下へ　Shift+Enter 上へ　Tab 右へ　指導区分は a〜d、1〜3 の1文字で次へ"), this);
  legend->setObjectName(QStringLiteral("LabelKeys"));

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{cohort_label, cohort_picker_, class_label, class_picker_, date_label, date_edit_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(save);
  bar->addWidget(exit);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ScrollFindings"));
  scroll_->setWidgetResizable(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(legend);
  layout->addWidget(scroll_, 1);

  ui::on_user_choice(cohort_picker_, [this] { ComboBox1Change(); });
  ui::on_user_choice(class_picker_, [this] { ComboBox2Change(); });
  connect(save, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
}

void FindingsWindow::ComboBox1Change() {
  if (!settle_unsaved()) return;
  ui::guarded(this, [this] {
    work_folder_ = cohort::current_folder();
    std::vector<std::string> classes;
    if (const std::string path = cohort::class_txt_path(work_folder_); cohort::file_readable(path)) classes = cohort::read_lines(path);
    // The classes of the cohort's school year on the round's day.
    const QDate date = QDate::fromString(date_edit_->text(), QStringLiteral("yyyy/MM/dd"));
    const auto caption = cohort::caption_of_nendo(cohort::nendo_of(ui::bytes_of(cohort_picker_).value_or(std::string())));
    const auto admitted = caption ? cohort::admission_year(*caption) : std::nullopt;
    int school_year = 0;
    if (admitted && date.isValid())
      school_year = cohort::school_year_in(*admitted, cohort::academic_year_of(date.year(), date.month()));
    ui::set_items(class_picker_, cohort::classes_of_school_year(classes, school_year));
  });
  round_ = {};
  show_round();
}

void FindingsWindow::ComboBox2Change() {
  // Typed a key at a time, "1-1" is "1" first: only a class the picker
  // offers is opened, so that a half-typed name asks for no file.
  if (class_picker_->findText(class_picker_->currentText(), Qt::MatchExactly) < 0) return;
  if (!settle_unsaved()) return;
  round_ = {};
  ui::guarded(this, [this] {
    work_folder_ = cohort::current_folder();
    round_ = cohort::read_class_round(work_folder_, ui::bytes_of(cohort_picker_).value_or(std::string()),
                                      ui::bytes_of(class_picker_).value_or(std::string()));
  });
  show_round();
  for (const std::string& text : round_.shown) ui::dialogs().message(this, QString::fromStdString(text));
  if (!cells_.empty()) cells_[0][0]->setFocus(Qt::TabFocusReason);
}

void FindingsWindow::show_round() {
  cells_.clear();
  auto* table = new QWidget;
  auto* grid = new QGridLayout(table);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->addWidget(ui::sunken_label(table, QStringLiteral("番")), 0, 0);
  grid->addWidget(ui::sunken_label(table, QStringLiteral("氏　名")), 0, 1);
  for (int c = 0; c < column_count; ++c)
    grid->addWidget(ui::sunken_label(table, QString::fromUtf8(column_field(c).label)), 0, 2 + c);
  for (std::size_t r = 0; r < round_.students.size(); ++r) {
    const cohort::round_student& student = round_.students[r];
    const int row = static_cast<int>(r) + 1;
    grid->addWidget(new QLabel(QString::number(student.number), table), row, 0);
    grid->addWidget(new QLabel(ui::from_bytes(student.name), table), row, 1);
    std::vector<QWidget*> cells;
    for (int c = 0; c < column_count; ++c) {
      const cohort::beside_field& field = column_field(c);
      const QString name = QStringLiteral("Cell_%1_%2").arg(row).arg(QString::fromUtf8(field.name));
      QWidget* control;
      if (!field.values.empty()) {
        // Not ui::picker: its line edits share one completer, which a
        // table made afresh for every class would leave pointing at a
        // deleted cell.
        auto* choice = new QComboBox(table);
        choice->setObjectName(name);
        choice->setEditable(true);
        choice->setCompleter(nullptr);
        choice->setInsertPolicy(QComboBox::NoInsert);
        choice->setMinimumWidth(56);
        choice->addItem(QString());
        for (const char* value : field.values) choice->addItem(QString::fromUtf8(value));
        connect(choice->lineEdit(), &QLineEdit::textEdited, this, [this, choice, c] { show_typed_item(choice, c); });
        control = choice;
      } else {
        QLineEdit* text = ui::edit(table, name, field.date ? 96 : 160);
        if (!field.date) text->setAttribute(Qt::WA_InputMethodEnabled);
        else text->setPlaceholderText(date_edit_->text());
        control = text;
      }
      ui::show_bytes(control, student.beside.field[column_index(c)]);
      control->installEventFilter(this);
      if (QLineEdit* typed = line_edit_of(control); typed != control) typed->installEventFilter(this);
      grid->addWidget(control, row, 2 + c);
      cells.push_back(control);
    }
    cells_.push_back(std::move(cells));
  }
  grid->setRowStretch(static_cast<int>(round_.students.size()) + 1, 1);
  grid->setColumnStretch(2 + column_count, 1);
  // The old table goes once the gesture that replaced it is over: a
  // picker's key or a box may still be at work on its widgets.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  scroll_->setWidget(table);
  table_ = table;
}

QWidget* FindingsWindow::cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 || column >= column_count) return nullptr;
  return cells_[row][column];
}

std::vector<cohort::general_beside> FindingsWindow::typed_rows(const char** unstorable) const {
  std::vector<cohort::general_beside> rows;
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    cohort::general_beside row = round_.students[r].beside;
    for (int c = 0; c < column_count; ++c) {
      const auto bytes = ui::bytes_of(cells_[r][c]);
      if (!bytes) {
        if (unstorable && !*unstorable) *unstorable = column_field(c).label;
        continue;
      }
      row.field[column_index(c)] = cohort::stored_for_typed_cp932(cohort::typing_of(column_field(c)), *bytes);
    }
    rows.push_back(row);
  }
  return rows;
}

bool FindingsWindow::unsaved() const {
  const auto typed = typed_rows(nullptr);
  for (std::size_t r = 0; r < typed.size(); ++r)
    if (typed[r] != round_.students[r].beside) return true;
  return false;
}

bool FindingsWindow::settle_unsaved() {
  if (!unsaved()) return true;
  switch (ui::dialogs().confirm_keeping(this, QString::fromUtf8(cohort::text::unsaved_question))) {
    case ui::answer::yes: return save();
    case ui::answer::no: return true;
    case ui::answer::cancel: return false;
  }
  return false;
}

void FindingsWindow::BitBtn5Click() {
  if (round_.students.empty()) return ui::dialogs().message(this, QStringLiteral("クラスを選んでください！"));
  save();
}

bool FindingsWindow::save() {
  bool saved = false;
  ui::guarded(this, [this, &saved] {
    const char* unstorable = nullptr;
    const auto typed = typed_rows(&unstorable);
    if (unstorable)
      return ui::dialogs().message(this, QString::fromStdString(cohort::text::field_not_recordable(unstorable)));
    if (const auto refusal = cohort::round_refusal(round_, typed))
      return ui::dialogs().message(this, QString::fromStdString(*refusal));
    const std::string round_date = ui::bytes_of(date_edit_).value_or(std::string());
    const std::size_t changed = cohort::round_changes(round_, typed, round_date).size();
    std::vector<cohort::general_beside> shown = typed;
    const auto clash = cohort::save_round(work_folder_, round_, shown, round_date, ui::now());
    // What the file now holds is shown, dates and all; after a clash, the
    // typing over what the other screen saved.
    for (std::size_t r = 0; r < cells_.size(); ++r)
      for (int c = 0; c < column_count; ++c)
        if (ui::bytes_of(cells_[r][c]) != shown[r].field[column_index(c)]) ui::show_bytes(cells_[r][c], shown[r].field[column_index(c)]);
    if (clash) return ui::dialogs().message(this, QString::fromStdString(*clash));
    saved = true;
    ui::dialogs().message(this, QStringLiteral("学校医所見を保存しました（%1人）").arg(changed));
  });
  return saved;
}

bool FindingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const ui::entry_key key = ui::entry_key_of(*static_cast<QKeyEvent*>(event));
  if (key == ui::entry_key::typed || key == ui::entry_key::other) {
    key_typed_into_ = key == ui::entry_key::typed ? watched : nullptr;
    return QDialog::eventFilter(watched, event);
  }
  if (key == ui::entry_key::record) return QDialog::eventFilter(watched, event);
  move_down(watched, key == ui::entry_key::previous ? -1 : 1);
  return true;
}

// Down (or up) the column: the doctor's findings are typed student after student.
void FindingsWindow::move_down(QObject* watched, int step) {
  for (std::size_t r = 0; r < cells_.size(); ++r)
    for (int c = 0; c < column_count; ++c)
      if (cells_[r][c] == watched || line_edit_of(cells_[r][c]) == watched) {
        const int next = static_cast<int>(r) + step;
        if (QWidget* below = cell(next, c)) {
          below->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
          if (QLineEdit* typed = line_edit_of(below)) typed->selectAll();
          scroll_->ensureWidgetVisible(below);
        }
        return;
      }
}

void FindingsWindow::show_typed_item(QComboBox* choice, int column) {
  const bool typed_by_key = key_typed_into_ == choice || key_typed_into_ == choice->lineEdit();
  key_typed_into_ = nullptr;
  if (ui::show_typed_item(choice, cohort::typing_of(column_field(column))) && typed_by_key) move_down(choice->lineEdit(), 1);
}

void FindingsWindow::closeEvent(QCloseEvent* event) {
  if (!settle_unsaved()) return event->ignore();
  QDialog::closeEvent(event);
}

}  // namespace findings
