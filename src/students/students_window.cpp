#include "students/students_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <set>

#include "cohort/records/calendar.h"
#include "cohort/school/school_years.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"
#include "roster/folder.h"
#include "students/class_numbers.h"
#include "students/import_dialog.h"
#include "students/promotion_dialog.h"
#include "students/student_form.h"
#include "ui/clock.h"
#include "ui/dialogs.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace students {

namespace {

const QStringList student_headings = {QStringLiteral("組"),     QStringLiteral("番号"),   QStringLiteral("学籍番号"),
                                      QStringLiteral("氏名"),   QStringLiteral("ふりがな"), QStringLiteral("性別"),
                                      QStringLiteral("生年月日"), QStringLiteral("在籍")};

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// The class the student is in during `school_year`, else the latest class
// the roster gives (a graduate's last class).
std::string shown_class(const roster::roster_entry& entry, int school_year) {
  if (school_year >= 1 && school_year <= cohort::school_years && !entry.class_of(school_year).empty())
    return entry.class_of(school_year);
  for (int year = cohort::school_years; year >= 1; --year)
    if (!entry.class_of(year).empty()) return entry.class_of(year);
  return {};
}

QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

students_window::students_window(const QDate& today, QWidget* parent, print_action print)
    : QDialog(parent), today_(today), print_(std::move(print)) {
  setObjectName("FormStudents");
  setWindowTitle(QStringLiteral("名簿"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(1060, 640);

  auto* cohorts_label = ui::sunken_label(this, QStringLiteral(" 入学年度 "), "StaticText1");
  cohort_list_ = ui::list(this, "ListCohorts");
  cohort_list_->setMaximumWidth(230);
  cohort_title_ = ui::sunken_label(this, QString(), "LabelCohort");
  class_picker_ = ui::picker(this, "ComboClass", {}, 110);
  class_picker_->setEditable(false);
  class_picker_->setToolTip(QStringLiteral("表に出すクラスを選びます！"));
  student_table_ = new QTableWidget(0, static_cast<int>(student_headings.size()), this);
  student_table_->setObjectName("TableStudents");
  student_table_->setHorizontalHeaderLabels(student_headings);
  student_table_->verticalHeader()->setVisible(false);
  student_table_->verticalHeader()->setDefaultSectionSize(student_table_->fontMetrics().height() + 6);
  student_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  student_table_->setSelectionMode(QAbstractItemView::SingleSelection);
  student_table_->horizontalHeader()->setStretchLastSection(true);

  auto* archived_label = ui::sunken_label(this, QStringLiteral(" 卒業生（保管期限） "), "StaticText2");
  archived_list_ = ui::list(this, "ListArchived");
  archived_list_->setMaximumWidth(230);
  archived_list_->setMaximumHeight(120);

  struct action {
    const char* name;
    const char* caption;
    const char* hint;
    void (students_window::*handler)();
  };
  const action actions[] = {
      {"ButtonImport", "名簿を取り込む…", "学校の生徒名簿（Excel・CSV）から入学年度の名簿を作ります！",
       &students_window::ButtonImportClick},
      {"ButtonPromote", "進級…", "新しい年度の組と番号に進級させます！", &students_window::ButtonPromoteClick},
      {"ButtonTransfer", "転入…", "選んだ入学年度に転入生を加えます！", &students_window::ButtonTransferClick},
      {"ButtonLeave", "退学・転出…", "選んだ生徒を退学・転出にします（記録は残ります）！", &students_window::ButtonLeaveClick},
      {"ButtonCorrect", "訂正…", "選んだ生徒の氏名・ふりがな・性別・生年月日を直します！",
       &students_window::ButtonCorrectClick},
      {"ButtonRepeat", "原級留置…", "選んだ生徒を同じ学年にとどめ、一つ下の入学年度に移します（記録は残ります）！",
       &students_window::ButtonRepeatClick},
      {"ButtonArchive", "卒業生を移す…", "卒業した入学年度のファイルを「卒業」フォルダーに移します！",
       &students_window::ButtonArchiveClick},
  };
  auto* buttons = new QVBoxLayout;
  for (const action& a : actions) {
    auto* control = ui::button(this, a.name, QString::fromUtf8(a.caption), QString::fromUtf8(a.hint));
    connect(control, &QPushButton::clicked, this, [this, handler = a.handler] { (this->*handler)(); });
    buttons->addWidget(control);
  }
  auto* close_button = ui::button(this, "ButtonClose", QStringLiteral(" 閉じる "), QStringLiteral("メニューに戻ります！"));
  buttons->addStretch(1);
  buttons->addWidget(close_button);
  auto* left = new QVBoxLayout;
  left->addWidget(cohorts_label);
  left->addWidget(cohort_list_, 1);
  left->addWidget(archived_label);
  left->addWidget(archived_list_);
  auto* print_button = ui::button(this, "ButtonPrintArchived", QStringLiteral("卒業生の票を印刷…"),
                                  QStringLiteral("選んだ卒業生の年度の健康診断票を印刷します！"));
  print_button->setVisible(static_cast<bool>(print_));
  left->addWidget(print_button);
  connect(print_button, &QPushButton::clicked, this, [this] { ButtonPrintArchivedClick(); });
  auto* grid = new QGridLayout(this);
  grid->addLayout(left, 0, 0, 2, 1);
  auto* title_row = new QHBoxLayout;
  title_row->addWidget(cohort_title_, 1);
  title_row->addWidget(class_picker_);
  grid->addLayout(title_row, 0, 1);
  grid->addWidget(student_table_, 1, 1);
  grid->addLayout(buttons, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(cohort_list_, &QListWidget::currentRowChanged, this, [this] { ListCohortsChange(); });
  connect(class_picker_, &QComboBox::activated, this, [this] { ListCohortsChange(); });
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
  const int school_years = cohort::read_school_years(work_folder_);
  for (const std::string& caption : roster::cohort_captions(work_folder_)) {
    QString shown = text_of(caption);
    if (const auto admitted = cohort::admission_year(caption)) {
      const int year = academic_year - *admitted + 1;
      if (year >= 1 && year <= school_years) shown += QStringLiteral("（%1年生）").arg(year);
      else if (year > school_years) shown += QStringLiteral("（卒業）");
    }
    auto* item = new QListWidgetItem(shown, cohort_list_);
    item->setData(Qt::UserRole, text_of(caption));
    if (caption == keep_chosen) cohort_list_->setCurrentItem(item);
  }
  if (!cohort_list_->currentItem() && cohort_list_->count() > 0) cohort_list_->setCurrentRow(0);
  archived_list_->clear();
  archived_ = roster::archived_cohorts(work_folder_);
  for (const roster::archived_cohort& archived : archived_)
    archived_list_->addItem(QStringLiteral("%1　%2まで").arg(text_of(archived.caption), text_of(archived.keep_until)));
  show_students();
}

void students_window::ListCohortsChange() {
  ui::guarded(this, [this] { show_students(); });
}

void students_window::show_students() {
  student_table_->setRowCount(0);
  shown_.clear();
  const std::string caption = chosen_cohort();
  const QString class_chosen = class_picker_->currentIndex() > 0 ? class_picker_->currentText() : QString();
  const QSignalBlocker quiet(class_picker_);
  class_picker_->clear();
  class_picker_->addItem(QStringLiteral("全クラス"));
  if (caption.empty()) {
    cohort_title_->setText(QStringLiteral(" 名簿のある入学年度はまだありません。「名簿を取り込む…」で作れます。 "));
    return;
  }
  const auto entries = roster::read_roster(work_folder_, caption);
  const auto admitted = cohort::admission_year(caption);
  const int school_year = admitted ? cohort::academic_year_of(today_.year(), today_.month()) - *admitted + 1 : 0;
  std::set<std::string> classes;
  for (const roster::roster_entry& entry : entries) classes.insert(shown_class(entry, school_year));
  for (const std::string& class_name : classes)
    if (!class_name.empty()) class_picker_->addItem(text_of(class_name));
  class_picker_->setCurrentIndex(std::max(0, class_picker_->findText(class_chosen)));
  class_numbers numbers(work_folder_);
  for (const roster::roster_entry& entry : entries) {
    const std::string class_name = shown_class(entry, school_year);
    if (class_picker_->currentIndex() > 0 && text_of(class_name) != class_picker_->currentText()) continue;
    const int row = student_table_->rowCount();
    student_table_->insertRow(row);
    auto* number = cell(QString());
    if (const int n = numbers.number_of(class_name, entry.student_id)) number->setData(Qt::DisplayRole, n);
    const QString values[] = {text_of(class_name), QString(), text_of(entry.student_id), text_of(entry.name),
                              text_of(entry.kana), text_of(entry.sex), text_of(entry.birth_date), text_of(entry.status)};
    for (int column = 0; column < student_table_->columnCount(); ++column)
      student_table_->setItem(row, column, column == 1 ? number : cell(values[column]));
    shown_.push_back(entry);
  }
  student_table_->resizeColumnsToContents();
  QString title = QStringLiteral(" %1入学　%2人 ").arg(text_of(caption)).arg(entries.size());
  if (school_year >= 1 && school_year <= cohort::read_school_years(work_folder_))
    title += QStringLiteral("　%1は%2年生 ").arg(text_of(cohort::academic_year_caption(cohort::academic_year_of(today_.year(), today_.month())))).arg(school_year);
  cohort_title_->setText(title);
}

void students_window::ButtonImportClick() {
  const QString path = ui::dialogs().open_file(this, QStringLiteral("取り込む生徒名簿を選んでください"),
                                               QStringLiteral("生徒名簿 (*.xlsx *.xls *.csv *.CSV *.txt);;すべてのファイル (*)"));
  if (path.isEmpty()) return;
  ui::guarded(this, [this, &path] {
    roster::office_list list = roster::read_office_list(path.toStdString());
    // The cohort the list's 学年 or classes name, else the intake of this
    // calendar year: from January to March the one that is about to come,
    // from April the one that came.
    const auto listed = roster::listed_cohort(list, roster::match_columns(list), today_.year(), today_.month());
    const std::string caption = listed ? *listed : cohort::cohort_caption(today_.year()).value_or(std::string());
    import_dialog dialog(work_folder_, caption, std::move(list), cohort::academic_year_of(today_.year(), today_.month()),
                         this);
    if (dialog.exec() == QDialog::Accepted) show_cohorts(dialog.preview().caption);
  });
}

std::optional<roster::roster_entry> students_window::chosen_student() {
  const int row = student_table_->currentRow();
  if (row < 0 || row >= static_cast<int>(shown_.size())) {
    ui::dialogs().message(this, QStringLiteral("表の中で生徒を選んでください！"));
    return std::nullopt;
  }
  return shown_[row];
}

bool students_window::show_result(const roster::change_result& result, const QString& done) {
  QString text = result.done ? done : QStringLiteral("書き込みませんでした。ファイルは元のままです。");
  for (const std::string& line : result.done ? result.notes : result.problems) text += "\n" + text_of(line);
  ui::dialogs().message(this, text);
  show_cohorts(chosen_cohort());
  return result.done;
}

void students_window::ButtonPromoteClick() {
  // From January the coming year, from April the year begun.
  promotion_dialog dialog(work_folder_, today_.year(), this);
  if (dialog.exec() == QDialog::Accepted) ui::guarded(this, [this] { show_cohorts(chosen_cohort()); });
}

void students_window::ButtonTransferClick() {
  const std::string caption = chosen_cohort();
  if (caption.empty()) return ui::dialogs().message(this, QStringLiteral("転入する入学年度を選んでください！"));
  student_form form(QStringLiteral("転入"), QStringLiteral("FormTransfer"),
                    QStringLiteral("%1に転入生を加えます。入学ファイルと記録のファイルの最後に加わり、すぐに入力できます。")
                        .arg(text_of(caption)),
                    {{"EditId", QStringLiteral("学籍番号"), {}},
                     {"EditName", QStringLiteral("氏名"), {}, QStringLiteral("山田 太郎")},
                     {"EditKana", QStringLiteral("ふりがな"), {}, QStringLiteral("やまだ たろう")},
                     {"EditSex", QStringLiteral("性別"), {}, QStringLiteral("男 か 女")},
                     {"EditBirth", QStringLiteral("生年月日"), {}, QStringLiteral("2010/04/05 や H22.4.5")},
                     {"EditClass", QStringLiteral("組"), {}, QStringLiteral("2-1")},
                     {"EditNumber", QStringLiteral("番号"), {}, QStringLiteral("空なら最後")},
                     {"EditDate", QStringLiteral("転入日"), ui::date_text(today_)}},
                    this);
  if (form.exec() != QDialog::Accepted) return;
  auto typed = [&form](const char* name) { return form.value(QString::fromUtf8(name)).toStdString(); };
  const roster::student s = roster::normalised({typed("EditId"), typed("EditName"), typed("EditKana"), typed("EditSex"),
                                                typed("EditBirth"), "", typed("EditClass"), typed("EditNumber")});
  ui::guarded(this, [&] {
    cohort::held_locks locks;
    show_result(roster::add_student(work_folder_, caption, s, typed("EditDate"), locks, ui::now()),
                QStringLiteral("%1（%2）を転入生として加えました！").arg(text_of(s.name), text_of(s.class_name)));
  });
}

void students_window::ButtonLeaveClick() {
  const auto student = chosen_student();
  if (!student) return;
  student_form form(QStringLiteral("退学・転出"), QStringLiteral("FormLeave"),
                    QStringLiteral("%1 %2 を退学または転出にします。記録は消えず、保健統計の人数から外れます。")
                        .arg(text_of(student->student_id), text_of(student->name)),
                    {{"ComboKind", QStringLiteral("退学か転出"), QStringLiteral("転出"), {},
                      {QStringLiteral("転出"), QStringLiteral("退学")}},
                     {"EditDate", QStringLiteral("日付"), ui::date_text(today_)}},
                    this);
  if (form.exec() != QDialog::Accepted) return;
  const QString kind = form.value("ComboKind");
  ui::guarded(this, [&] {
    cohort::held_locks locks;
    show_result(roster::leave_student(work_folder_, chosen_cohort(), student->student_id,
                                      kind == QStringLiteral("退学") ? roster::leaving::withdrawn : roster::leaving::transferred_out,
                                      form.value("EditDate").toStdString(), locks, ui::now()),
                QStringLiteral("%1 を%2にしました！").arg(text_of(student->name), kind));
  });
}

void students_window::ButtonCorrectClick() {
  const auto student = chosen_student();
  if (!student) return;
  student_form form(QStringLiteral("訂正"), QStringLiteral("FormCorrect"),
                    QStringLiteral("%1 の個人情報を直します。入学ファイル、記録のファイル、組の名簿のすべてに届きます。")
                        .arg(text_of(student->student_id)),
                    {{"EditName", QStringLiteral("氏名"), text_of(student->name)},
                     {"EditKana", QStringLiteral("ふりがな"), text_of(student->kana)},
                     {"EditSex", QStringLiteral("性別"), text_of(student->sex)},
                     {"EditBirth", QStringLiteral("生年月日"), text_of(student->birth_date)}},
                    this);
  if (form.exec() != QDialog::Accepted) return;
  // Only what the user changed is corrected.
  auto changed = [&form](const char* name, const std::string& before) -> std::optional<std::string> {
    const std::string now = form.value(QString::fromUtf8(name)).toStdString();
    return now == before ? std::nullopt : std::optional<std::string>(now);
  };
  const roster::correction fix{changed("EditName", student->name), changed("EditKana", student->kana),
                               changed("EditSex", student->sex), changed("EditBirth", student->birth_date)};
  if (!fix.name && !fix.kana && !fix.sex && !fix.birth_date) return;
  ui::guarded(this, [&] {
    cohort::held_locks locks;
    show_result(roster::correct_student(work_folder_, chosen_cohort(), student->student_id, fix, locks, ui::now()),
                QStringLiteral("%1 を直しました！").arg(text_of(student->student_id)));
  });
}

void students_window::ButtonRepeatClick() {
  const auto student = chosen_student();
  if (!student) return;
  student_form form(QStringLiteral("原級留置"), QStringLiteral("FormRepeat"),
                    QStringLiteral("%1 %2 を同じ学年にとどめます。一つ下の入学年度の名簿と記録のファイルの最後に加わり、"
                                   "それまでの学年の記録も移ります。今の入学年度の行と記録はそのまま残ります。")
                        .arg(text_of(student->student_id), text_of(student->name)),
                    {{"EditClass", QStringLiteral("とどまる学年の組"), {}, QStringLiteral("2-1")},
                     {"EditNumber", QStringLiteral("番号"), {}, QStringLiteral("空なら最後")},
                     {"EditDate", QStringLiteral("日付"), ui::date_text(today_)}},
                    this);
  if (form.exec() != QDialog::Accepted) return;
  const int number = roster::files::number_of(form.value("EditNumber").toStdString());
  ui::guarded(this, [&] {
    cohort::held_locks locks;
    show_result(roster::repeat_year(work_folder_, chosen_cohort(), student->student_id,
                                    form.value("EditClass").toStdString(), number, form.value("EditDate").toStdString(),
                                    locks, ui::now()),
                QStringLiteral("%1 を原級留置にしました！").arg(text_of(student->name)));
  });
}

void students_window::ButtonArchiveClick() {
  const std::string caption = chosen_cohort();
  if (caption.empty()) return ui::dialogs().message(this, QStringLiteral("卒業した入学年度を選んでください！"));
  const QString question =
      QStringLiteral("%1の入学ファイルと記録のファイルを「%2/%1」フォルダーに移しますか？\n"
                     "入力画面では選べなくなります。ファイルは消えず、卒業から%3年間の保管期限が表示されます。")
          .arg(text_of(caption), QString::fromUtf8(roster::graduates_folder))
          .arg(roster::years_kept_after_graduation);
  if (ui::dialogs().confirm(this, question) != ui::answer::yes) return;
  ui::guarded(this, [&] {
    cohort::held_locks locks;
    show_result(roster::archive_cohort(work_folder_, caption, locks, ui::now()),
                QStringLiteral("%1を「%2」フォルダーに移しました！").arg(text_of(caption), QString::fromUtf8(roster::graduates_folder)));
  });
}

void students_window::ButtonPrintArchivedClick() {
  const int row = archived_list_->currentRow();
  if (row < 0 || row >= static_cast<int>(archived_.size()))
    return ui::dialogs().message(this, QStringLiteral("卒業生の年度を選んでください！"));
  if (print_) print_(archived_[row].folder);
}

}  // namespace students
