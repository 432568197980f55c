#include "students/promotion_dialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <set>

#include "cohort/records/calendar.h"
#include "cohort/school/school_years.h"
#include "cohort/text/codec.h"
#include "cohort/store/locks.h"
#include "cohort/records/records.h"
#include "students/class_numbers.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace students {

namespace {

enum promote_column { cohort_column, id_column, name_column, old_class_column, new_class_column, number_column,
                      stay_column, promote_columns };

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

QTableWidgetItem* fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

QString lines_of(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += (text.isEmpty() ? "" : "\n") + text_of(line);
  return text;
}

}  // namespace

promotion_dialog::promotion_dialog(std::string folder, int academic_year, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)) {
  setObjectName("FormPromote");
  setWindowTitle(QStringLiteral("進級"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(900, 640);

  auto* year_label = ui::sunken_label(this, QStringLiteral(" 新しい年度（西暦） "));
  year_ = new QSpinBox(this);
  year_->setObjectName("SpinYear");
  year_->setRange(cohort::first_admission_year + 1, cohort::last_admission_year + 3);
  year_->setValue(academic_year);
  auto* from_file = ui::button(this, "ButtonPromoteFile", QStringLiteral("新しい組の名簿を読む…"),
                               QStringLiteral("学籍番号・新しい組・番号の並んだ名簿（Excel・CSV）から表を埋めます"));
  auto* newcomers_file = ui::button(this, "ButtonNewcomersFile", QStringLiteral("新入生の名簿も読む…"),
                                    QStringLiteral("新しい1年生の名簿（Excel・CSV）を読み、進級と一緒に一度で取り込みます"));
  newcomers_label_ = new QLabel(this);
  newcomers_label_->setObjectName("LabelNewcomers");
  newcomers_label_->setWordWrap(true);
  auto* intro = new QLabel(QStringLiteral("「新しい組」と「番号」を、名簿を読むか表に書いて埋めてください。"
                                          "新しい組のない生徒は、進級のあとも今の組のまま残り、下に表示されます。"
                                          "原級留置の生徒は印を付け、同じ学年の組を書きます（一つ下の入学年度に移り、記録は残ります）。"),
                           this);
  intro->setWordWrap(true);
  table_ = new QTableWidget(0, promote_columns, this);
  table_->setObjectName("TablePromote");
  table_->setHorizontalHeaderLabels({QStringLiteral("入学年度"), QStringLiteral("学籍番号"), QStringLiteral("氏名"),
                                     QStringLiteral("今の組"), QStringLiteral("新しい組"), QStringLiteral("番号"),
                                     QStringLiteral("原級留置")});
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  problems_ = new QLabel(this);
  problems_->setObjectName("LabelPromoteProblems");
  problems_->setWordWrap(true);
  write_button_ = ui::button(this, "ButtonWrite", QStringLiteral(" 進級する "),
                             QStringLiteral("組の名簿・入学ファイル・記録のファイル・Class.TXT を新しい年度にします"));
  auto* cancel = ui::button(this, "ButtonCancel", QStringLiteral(" やめる "));

  auto* top = new QHBoxLayout;
  top->addWidget(year_label);
  top->addWidget(year_);
  top->addWidget(from_file);
  top->addWidget(newcomers_file);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(write_button_);
  bottom->addStretch(1);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(intro);
  layout->addWidget(table_, 1);
  layout->addWidget(problems_);
  layout->addWidget(newcomers_label_);
  layout->addLayout(bottom);

  connect(year_, &QSpinBox::valueChanged, this, [this] { SpinYearChange(); });
  connect(from_file, &QPushButton::clicked, this, [this] { ButtonPromoteFileClick(); });
  connect(newcomers_file, &QPushButton::clicked, this, [this] { ButtonNewcomersFileClick(); });
  connect(table_, &QTableWidget::cellChanged, this, [this] { TablePromoteEdited(); });
  connect(write_button_, &QPushButton::clicked, this, [this] { ButtonWriteClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

  show_students();
}

// The students in school in the new year who have not left. Those of its
// first year, brought in already, keep the class and number they have.
void promotion_dialog::show_students() {
  showing_ = true;
  table_->setRowCount(0);
  ui::guarded(this, [this] {
    const int year = year_->value();
    class_numbers numbers(folder_);
    const int school_years = cohort::read_school_years(folder_);
    for (int school_year = 1; school_year <= school_years; ++school_year) {
      const auto caption = cohort::cohort_in_school_year(year, school_year);
      if (!caption) continue;
      for (const roster::roster_entry& entry : roster::read_roster(folder_, *caption)) {
        if (cohort::has_left(cohort::cp932(entry.status))) continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        const std::string now_in = school_year > 1 ? entry.class_of(school_year - 1) : std::string();
        const QString values[] = {text_of(*caption), text_of(entry.student_id), text_of(entry.name), text_of(now_in)};
        for (int column = cohort_column; column <= old_class_column; ++column) table_->setItem(row, column, fixed(values[column]));
        QString new_class, number;
        if (school_year == 1 && !entry.class_of(1).empty()) {
          new_class = text_of(entry.class_of(1));
          if (const int n = numbers.number_of(entry.class_of(1), entry.student_id)) number = QString::number(n);
        }
        table_->setItem(row, new_class_column, new QTableWidgetItem(new_class));
        table_->setItem(row, number_column, new QTableWidgetItem(number));
        auto* stays = fixed(QString());
        // Only a student who has been in a school year can stay in it.
        if (school_year > 1) {
          stays->setFlags(stays->flags() | Qt::ItemIsUserCheckable);
          stays->setCheckState(Qt::Unchecked);
        }
        table_->setItem(row, stay_column, stays);
      }
    }
  });
  table_->resizeColumnsToContents();
  showing_ = false;
  check();
}

void promotion_dialog::SpinYearChange() {
  show_students();
  show_newcomers();
}

std::set<std::string> promotion_dialog::staying() const {
  std::set<std::string> ids;
  for (int row = 0; row < table_->rowCount(); ++row)
    if (table_->item(row, stay_column)->checkState() == Qt::Checked)
      ids.insert(table_->item(row, id_column)->text().toStdString());
  return ids;
}

std::vector<roster::placement> promotion_dialog::typed_placements() const {
  std::vector<roster::placement> rows;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QString class_name = table_->item(row, new_class_column)->text().trimmed();
    if (class_name.isEmpty()) continue;
    roster::placement placed;
    placed.student_id = table_->item(row, id_column)->text().toStdString();
    placed.class_name = class_name.toStdString();
    placed.number = table_->item(row, number_column)->text().trimmed().toInt();
    rows.push_back(std::move(placed));
  }
  return rows;
}

void promotion_dialog::check() {
  ui::guarded(this, [this] { preview_ = roster::preview_promotion(folder_, year_->value(), typed_placements(), staying()); });
  QString text = lines_of(roster::problem_lines(preview_));
  if (!preview_.unplaced.empty()) {
    text += QStringLiteral("%1新しい組のない生徒（退学・転出・原級留置などを決めてください）: %2人")
                .arg(text.isEmpty() ? "" : "\n")
                .arg(preview_.unplaced.size());
    int listed = 0;
    for (const roster::unplaced_student& student : preview_.unplaced) {
      if (++listed > 8) {
        text += QStringLiteral(" ほか");
        break;
      }
      text += QStringLiteral("　%1 %2").arg(text_of(student.entry.student_id), text_of(student.entry.name));
    }
  }
  problems_->setText(text);
  write_button_->setEnabled(preview_.writable());
}

void promotion_dialog::TablePromoteEdited() {
  if (!showing_) check();
}

void promotion_dialog::ButtonPromoteFileClick() {
  const QString path = ui::dialogs().open_file(this, QStringLiteral("新しい組の名簿を選んでください"),
                                               QStringLiteral("生徒名簿 (*.xlsx *.xls *.csv *.CSV *.txt);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  ui::guarded(this, [this, &path] {
    const roster::office_list list = roster::read_office_list(path.toStdString());
    const auto from_list = roster::preview_promotion(folder_, year_->value(), list, roster::match_columns(list), staying());
    showing_ = true;
    for (int row = 0; row < table_->rowCount(); ++row) {
      const std::string id = table_->item(row, id_column)->text().toStdString();
      for (const roster::placement& placed : from_list.rows)
        if (placed.student_id == id) {
          table_->item(row, new_class_column)->setText(text_of(placed.class_name));
          table_->item(row, number_column)->setText(placed.number > 0 ? QString::number(placed.number) : QString());
        }
    }
    showing_ = false;
    const auto problems = roster::problem_lines(from_list);
    if (!problems.empty())
      ui::dialogs().report(this, QStringLiteral("名簿の問題: %1件").arg(problems.size()), lines_of(problems));
  });
  check();
}

std::optional<roster::import_preview> promotion_dialog::newcomers() const {
  if (!newcomers_list_) return std::nullopt;
  const int year = year_->value();
  const auto first_years = cohort::cohort_in_school_year(year, 1);
  return roster::preview_import(folder_, first_years.value_or(std::string()), *newcomers_list_,
                                roster::match_columns(*newcomers_list_), ui::now(), year);
}

// What was read and the rows' own problems; the lists they join are
// checked with the move up, when 進級する is pressed.
void promotion_dialog::show_newcomers() {
  QString text;
  ui::guarded(this, [this, &text] {
    const auto joining = newcomers();
    if (!joining) return;
    const auto with_problems = std::count_if(joining->rows.begin(), joining->rows.end(),
                                             [](const roster::preview_row& row) { return !row.problems.empty(); });
    text = QStringLiteral("新入生：%1 %2人（%3）　問題のある行 %4。進級と一緒に取り込みます。")
               .arg(text_of(joining->caption))
               .arg(joining->rows.size())
               .arg(text_of(joining->source))
               .arg(with_problems);
  });
  newcomers_label_->setText(text);
}

void promotion_dialog::ButtonNewcomersFileClick() {
  const QString path = ui::dialogs().open_file(this, QStringLiteral("新入生の名簿を選んでください"),
                                               QStringLiteral("生徒名簿 (*.xlsx *.xls *.csv *.CSV *.txt);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  ui::guarded(this, [this, &path] { newcomers_list_ = roster::read_office_list(path.toStdString()); });
  show_newcomers();
}

void promotion_dialog::ButtonWriteClick() {
  check();
  if (!preview_.writable()) return;
  std::optional<roster::import_preview> joining;
  ui::guarded(this, [this, &joining] { joining = newcomers(); });
  if (joining) write_with_newcomers(*joining);
  else write_promotion_alone();
}

QString promotion_dialog::question(const roster::import_preview* joining) const {
  QString text = QStringLiteral("%1人を%2の組に進級させ").arg(preview_.rows.size()).arg(text_of(cohort::academic_year_caption(year_->value())));
  if (joining) text += QStringLiteral("、新入生%1人を%2に取り込み").arg(joining->rows.size()).arg(text_of(joining->caption));
  text += QStringLiteral("ますか？\n今の組の名簿は class/%1/ に残ります。").arg(year_->value() - 1);
  if (!preview_.staying.empty())
    text += QStringLiteral("\n原級留置の%1人は一つ下の入学年度に移ります。").arg(preview_.staying.size());
  return text;
}

void promotion_dialog::write_promotion_alone() {
  if (ui::dialogs().confirm(this, question(nullptr)) != ui::answer::yes) return;
  ui::guarded(this, [this] {
    cohort::held_locks locks;
    const roster::change_result result = roster::write_promotion(folder_, preview_, locks, ui::now());
    const QString summary =
        result.done ? QStringLiteral("進級させました！") : QStringLiteral("書き込みませんでした。ファイルは元のままです。");
    ui::dialogs().report(this, summary, lines_of(result.done ? result.notes : result.problems));
    if (result.done) accept();
  });
}

// The whole change is planned and shown first, problems before anything
// else; the question comes only when it can be written.
void promotion_dialog::write_with_newcomers(const roster::import_preview& joining) {
  ui::guarded(this, [this, &joining] {
    const cohort::clock_time now = ui::now();
    roster::change_result planned;
    {
      cohort::held_locks locks;
      planned = roster::write_april(folder_, preview_, joining, locks, now, roster::mode::check);
    }
    if (!planned.problems.empty()) {
      ui::dialogs().report(this, QStringLiteral("書き込みませんでした。ファイルは元のままです。次の問題を直してください（%1件）。")
                                     .arg(planned.problems.size()),
                           ui::report_lines(planned.problems));
      return;
    }
    std::vector<std::string> changes = planned.preview;
    changes.insert(changes.end(), planned.notes.begin(), planned.notes.end());
    ui::dialogs().report(this, QStringLiteral("進級と新入生の取り込みで、次のように変わります（まだ書き込んでいません）。"),
                         ui::report_lines(changes));
    if (ui::dialogs().confirm(this, question(&joining)) != ui::answer::yes) return;
    cohort::held_locks locks;
    const roster::change_result result = roster::write_april(folder_, preview_, joining, locks, now);
    const QString summary = result.done ? QStringLiteral("進級させ、新入生%1人を取り込みました！").arg(joining.rows.size())
                                        : QStringLiteral("書き込みませんでした。ファイルは元のままです。");
    ui::dialogs().report(this, summary, ui::report_lines(result.done ? result.notes : result.problems));
    if (result.done) accept();
  });
}

}  // namespace students
