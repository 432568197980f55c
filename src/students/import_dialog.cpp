#include "students/import_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "cohort/records/calendar.h"
#include "cohort/store/locks.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace students {

namespace {

// The preview's columns: the list's row number, the student's values, the problems.
enum preview_column { line_column, id_column, name_column, kana_column, sex_column, birth_column, class_column,
                      number_column, problems_column, preview_columns };

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// "B: 氏名" for the cell under the headings, or the column's letter alone.
QString heading_choice(const roster::office_list& list, int heading_row, int index) {
  QString letter = index < 26 ? QString(QChar('A' + index)) : QStringLiteral("%1").arg(index + 1);
  if (heading_row >= 0 && static_cast<std::size_t>(heading_row) < list.cells.size() &&
      static_cast<std::size_t>(index) < list.cells[heading_row].size())
    letter += QStringLiteral(": ") + text_of(list.cells[heading_row][index]);
  return letter;
}

std::size_t widest_row(const roster::office_list& list) {
  std::size_t widest = 0;
  for (const auto& row : list.cells) widest = std::max(widest, row.size());
  return widest;
}

}  // namespace

import_dialog::import_dialog(std::string folder, const std::string& caption, roster::office_list list, int academic_year,
                             QWidget* parent)
    : QDialog(parent),
      folder_(std::move(folder)),
      list_(std::move(list)),
      columns_(roster::match_columns(list_)),
      academic_year_(academic_year) {
  setObjectName("FormImport");
  setWindowTitle(QStringLiteral("名簿の取り込み"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(1100, 680);

  auto* cohort_label = ui::sunken_label(this, QStringLiteral(" 入学年度 "), "StaticText1");
  cohort_picker_ = ui::picker(this, "ComboCohort", {}, 140);
  cohort_picker_->setEditable(false);
  for (const std::string& shown : cohort::cohort_picker_captions()) cohort_picker_->addItem(text_of(shown));
  cohort_picker_->setCurrentIndex(cohort_picker_->findText(text_of(caption)));
  auto* source_label = ui::sunken_label(this, QStringLiteral(" 読み込んだ形式: %1 ").arg(text_of(list_.source)), "LabelSource");

  auto* columns_box = new QGridLayout;
  const std::size_t widest = widest_row(list_);
  for (int c = 0; c < roster::column_count; ++c) {
    auto* label = ui::sunken_label(this, QStringLiteral(" %1 ").arg(QString::fromUtf8(roster::column_label(static_cast<roster::column>(c)))));
    QComboBox* chooser = ui::picker(this, QStringLiteral("ComboColumn%1").arg(c), {}, 130);
    chooser->setEditable(false);
    chooser->addItem(QStringLiteral("（なし）"));
    for (std::size_t i = 0; i < widest; ++i) chooser->addItem(heading_choice(list_, columns_.heading_row, static_cast<int>(i)));
    chooser->setCurrentIndex(columns_.index[c] + 1);
    column_pickers_[c] = chooser;
    columns_box->addWidget(label, (c / 4) * 2, c % 4);
    columns_box->addWidget(chooser, (c / 4) * 2 + 1, c % 4);
    connect(chooser, &QComboBox::activated, this, [this, c] { ComboColumnChange(c); });
  }

  summary_ = new QLabel(this);
  summary_->setObjectName("LabelProblems");
  summary_->setWordWrap(true);
  table_ = new QTableWidget(0, preview_columns, this);
  table_->setObjectName("TableImport");
  table_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("学籍番号"), QStringLiteral("氏名"),
                                     QStringLiteral("ふりがな"), QStringLiteral("性別"), QStringLiteral("生年月日"),
                                     QStringLiteral("組"), QStringLiteral("番号"), QStringLiteral("問題")});
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  write_button_ = ui::button(this, "ButtonWrite", QStringLiteral(" 書き込む "),
                             QStringLiteral("名簿・クラス名簿・Class.TXT に書き込みます（問題のある行がないときだけ）"));
  auto* cancel_button = ui::button(this, "ButtonCancel", QStringLiteral(" やめる "), QStringLiteral("何も書き込まずに戻ります"));

  auto* top = new QHBoxLayout;
  top->addWidget(cohort_label);
  top->addWidget(cohort_picker_);
  top->addWidget(source_label);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(write_button_);
  bottom->addStretch(1);
  bottom->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ui::sunken_label(this, QStringLiteral(" 列の対応（見出しと違うときは直してください） ")));
  layout->addLayout(columns_box);
  layout->addWidget(summary_);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);

  connect(cohort_picker_, &QComboBox::activated, this, [this] { ComboCohortChange(); });
  connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) { TableImportEdited(row, column); });
  connect(write_button_, &QPushButton::clicked, this, [this] { ButtonWriteClick(); });
  connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });

  preview_again();
}

void import_dialog::preview_again() {
  ui::guarded(this, [this] {
    preview_ = roster::preview_import(folder_, cohort_picker_->currentText().toStdString(), list_, columns_, cohort::local_now(),
                                      academic_year_);
  });
  show_preview();
}

void import_dialog::ComboCohortChange() { preview_again(); }

void import_dialog::ComboColumnChange(int column) {
  columns_.index[column] = column_pickers_[column]->currentIndex() - 1;
  preview_again();
}

void import_dialog::TableImportEdited(int row, int column) {
  if (showing_ || row < 0 || static_cast<std::size_t>(row) >= preview_.rows.size() || column == line_column ||
      column == problems_column)
    return;
  // The row as the user left it, normalised as the list's rows are.
  auto typed = [this, row](int c) { return table_->item(row, c)->text().trimmed().toStdString(); };
  preview_.rows[row].values = roster::normalised({typed(id_column), typed(name_column), typed(kana_column),
                                                  typed(sex_column), typed(birth_column), "", typed(class_column),
                                                  typed(number_column)});
  ui::guarded(this, [this] { roster::check_import(folder_, preview_); });
  show_preview();
}

void import_dialog::show_preview() {
  showing_ = true;
  table_->setRowCount(static_cast<int>(preview_.rows.size()));
  int with_problems = 0;
  for (int row = 0; row < static_cast<int>(preview_.rows.size()); ++row) {
    const roster::preview_row& shown = preview_.rows[row];
    const roster::student& s = shown.values;
    QString problems;
    for (const std::string& problem : shown.problems) problems += (problems.isEmpty() ? "" : "、") + text_of(problem);
    const QString values[preview_columns] = {QString::number(shown.line), text_of(s.student_id), text_of(s.name),
                                             text_of(s.kana), text_of(s.sex), text_of(s.birth_date),
                                             text_of(s.class_name), s.number > 0 ? QString::number(s.number) : QString(),
                                             problems};
    for (int column = 0; column < preview_columns; ++column) {
      auto* item = new QTableWidgetItem(values[column]);
      if (column == line_column || column == problems_column) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (!shown.problems.empty()) item->setBackground(QColor(255, 221, 221));
      table_->setItem(row, column, item);
    }
    with_problems += !shown.problems.empty();
  }
  table_->resizeColumnsToContents();
  QString summary = QStringLiteral("%1人　問題のある行 %2").arg(preview_.rows.size()).arg(with_problems);
  for (const std::string& problem : preview_.problems) summary += QStringLiteral("\n") + text_of(problem);
  if (with_problems > 0) summary += QStringLiteral("\n問題のある行は、表の中で直すか、元の名簿を直してから取り込み直してください。");
  summary_->setText(summary);
  write_button_->setEnabled(preview_.writable());
  showing_ = false;
}

void import_dialog::ButtonWriteClick() {
  ui::guarded(this, [this] {
    cohort::held_locks locks;
    const roster::change_result result = roster::write_import(folder_, preview_, locks, ui::now());
    const QString summary =
        result.done ? QStringLiteral("%1の名簿に%2人を書き込みました！").arg(text_of(preview_.caption)).arg(preview_.rows.size())
                    : QStringLiteral("書き込みませんでした。ファイルは元のままです。");
    // However many lines: they scroll, and OK stays on the screen.
    ui::dialogs().report(this, summary, ui::report_lines(result.done ? result.notes : result.problems));
    if (result.done) accept();
  });
}

}  // namespace students
