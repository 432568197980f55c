#include "students/students_window.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <map>

#include "cohort/calendar.h"
#include "cohort/files.h"
#include "students/import_dialog.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace students {

namespace {

const QStringList student_headings = {QStringLiteral("組"),     QStringLiteral("番号"),   QStringLiteral("学籍番号"),
                                      QStringLiteral("氏名"),   QStringLiteral("ふりがな"), QStringLiteral("性別"),
                                      QStringLiteral("生年月日"), QStringLiteral("在籍")};

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// The class the student is in during `school_year`, else the latest class
// the roster gives (a graduate's fourth-year class).
std::string shown_class(const roster::roster_entry& entry, int school_year) {
  if (school_year >= 1 && school_year <= roster::school_years && !entry.class_of(school_year).empty())
    return entry.class_of(school_year);
  for (int year = roster::school_years; year >= 1; --year)
    if (!entry.class_of(year).empty()) return entry.class_of(year);
  return {};
}

QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

students_window::students_window(const QDate& today, QWidget* parent) : QDialog(parent), today_(today) {
  setObjectName("FormStudents");
  setWindowTitle(QStringLiteral("名簿"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(1060, 640);

  auto* cohorts_label = ui::sunken_label(this, QStringLiteral(" 入学年度 "), "StaticText1");
  cohort_list_ = ui::list(this, "ListCohorts");
  cohort_list_->setMaximumWidth(230);
  cohort_title_ = ui::sunken_label(this, QString(), "LabelCohort");
  student_table_ = new QTableWidget(0, static_cast<int>(student_headings.size()), this);
  student_table_->setObjectName("TableStudents");
  student_table_->setHorizontalHeaderLabels(student_headings);
  student_table_->verticalHeader()->setVisible(false);
  student_table_->verticalHeader()->setDefaultSectionSize(student_table_->fontMetrics().height() + 6);
  student_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  student_table_->setSelectionMode(QAbstractItemView::SingleSelection);
  student_table_->horizontalHeader()->setStretchLastSection(true);

  auto* import_button = ui::button(this, "ButtonImport", QStringLiteral("名簿を取り込む…"),
                                   QStringLiteral("学校の生徒名簿（Excel・CSV）から入学年度の名簿を作ります！"));
  auto* close_button = ui::button(this, "ButtonClose", QStringLiteral(" 閉じる "), QStringLiteral("メニューに戻ります！"));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(import_button);
  buttons->addStretch(1);
  buttons->addWidget(close_button);
  auto* grid = new QGridLayout(this);
  grid->addWidget(cohorts_label, 0, 0);
  grid->addWidget(cohort_title_, 0, 1);
  grid->addWidget(cohort_list_, 1, 0);
  grid->addWidget(student_table_, 1, 1);
  grid->addLayout(buttons, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(cohort_list_, &QListWidget::currentRowChanged, this, [this] { ListCohortsChange(); });
  connect(import_button, &QPushButton::clicked, this, [this] { ButtonImportClick(); });
  connect(close_button, &QPushButton::clicked, this, [this] { accept(); });

  ui::guarded(this, [this] {
    work_folder_ = cohort::current_folder();
    show_cohorts({});
  });
}

std::string students_window::chosen_cohort() const {
  const QListWidgetItem* item = cohort_list_->currentItem();
  return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void students_window::show_cohorts(const std::string& keep_chosen) {
  const QSignalBlocker quiet(cohort_list_);
  cohort_list_->clear();
  const int academic_year = cohort::academic_year_of(today_.year(), today_.month());
  for (const std::string& caption : roster::cohort_captions(work_folder_)) {
    QString shown = text_of(caption);
    if (const auto admitted = cohort::admission_year(caption)) {
      const int year = academic_year - *admitted + 1;
      if (year >= 1 && year <= roster::school_years) shown += QStringLiteral("（%1年生）").arg(year);
      else if (year > roster::school_years) shown += QStringLiteral("（卒業）");
    }
    auto* item = new QListWidgetItem(shown, cohort_list_);
    item->setData(Qt::UserRole, text_of(caption));
    if (caption == keep_chosen) cohort_list_->setCurrentItem(item);
  }
  if (!cohort_list_->currentItem() && cohort_list_->count() > 0) cohort_list_->setCurrentRow(0);
  show_students();
}

void students_window::ListCohortsChange() {
  ui::guarded(this, [this] { show_students(); });
}

void students_window::show_students() {
  student_table_->setRowCount(0);
  const std::string caption = chosen_cohort();
  if (caption.empty()) {
    cohort_title_->setText(QStringLiteral(" 名簿のある入学年度はまだありません。「名簿を取り込む…」で作れます。 "));
    return;
  }
  const auto entries = roster::read_roster(work_folder_, caption);
  const auto admitted = cohort::admission_year(caption);
  const int school_year = admitted ? cohort::academic_year_of(today_.year(), today_.month()) - *admitted + 1 : 0;
  std::map<std::string, std::vector<std::string>> numbers;  // class -> IDs in number order
  student_table_->setRowCount(static_cast<int>(entries.size()));
  for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
    const roster::roster_entry& entry = entries[row];
    const std::string class_name = shown_class(entry, school_year);
    auto [known, added] = numbers.try_emplace(class_name);
    if (added && !class_name.empty()) known->second = roster::class_list_ids(work_folder_, class_name);
    const auto& ids = known->second;
    const auto at = std::find(ids.begin(), ids.end(), entry.student_id);
    auto* number = cell(QString());
    if (at != ids.end()) number->setData(Qt::DisplayRole, static_cast<int>(at - ids.begin()) + 1);
    const QString values[] = {text_of(class_name), QString(), text_of(entry.student_id), text_of(entry.name),
                              text_of(entry.kana), text_of(entry.sex), text_of(entry.birth_date), text_of(entry.status)};
    for (int column = 0; column < student_table_->columnCount(); ++column)
      student_table_->setItem(row, column, column == 1 ? number : cell(values[column]));
  }
  student_table_->resizeColumnsToContents();
  QString title = QStringLiteral(" %1入学　%2人 ").arg(text_of(caption)).arg(entries.size());
  if (school_year >= 1 && school_year <= roster::school_years)
    title += QStringLiteral("　%1は%2年生 ").arg(text_of(cohort::academic_year_caption(cohort::academic_year_of(today_.year(), today_.month())))).arg(school_year);
  cohort_title_->setText(title);
}

void students_window::ButtonImportClick() {
  const QString path = ui::dialogs().open_file(this, QStringLiteral("取り込む生徒名簿を選んでください"),
                                               QStringLiteral("生徒名簿 (*.xlsx *.xls *.csv *.CSV *.txt);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  ui::guarded(this, [this, &path] {
    roster::office_list list = roster::read_office_list(path.toStdString());
    const int academic_year = cohort::academic_year_of(today_.year(), today_.month());
    std::string caption = chosen_cohort();
    if (caption.empty()) caption = cohort::cohort_in_school_year(academic_year, 1).value_or(std::string());
    import_dialog dialog(work_folder_, caption, std::move(list), this);
    if (dialog.exec() == QDialog::Accepted) show_cohorts(dialog.preview().caption);
  });
}

}  // namespace students
