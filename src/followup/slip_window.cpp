/*
 * Runs the entry of returned slips: each gesture in the window becomes a call on desk_, and the
 * window then redraws from what desk_ holds. Picking a department fills the class picker and shows
 * its first class; choosing a student fills the form from the desk's draft; saving or taking back
 * goes to the desk and redraws the list. The list, the desk's rows and chosen_ share one row
 * index, so every redraw drops the choice. The unreturned list and the reminders work on the
 * department and class the desk shows, not on the student chosen.
 */
#include "followup/slip_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "cohort/records/calendar.h"
#include "health/export.h"
#include "printing/jobs.h"
#include "printing/print_window.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace followup {

namespace {

// Text from the desk is UTF-8 in std::string and Qt's is QString; this is the way in, and
// toStdString, which also gives UTF-8, the way back.
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string date_text(const QDate& date) { return health::slash_date(date.year(), date.month(), date.day()); }

int academic_year_of(const QDate& date) { return cohort::academic_year_of(date.year(), date.month()); }

}  // namespace

// desk_ is built in the initializer list, before any widget exists, so what it has to say waits in
// messages() until the end of the body. The widgets are children of this window, which deletes
// them.
SlipWindow::SlipWindow(const std::string& folder, const QDate& today, QWidget* parent)
    : QDialog(parent), folder_(folder), today_(today), desk_(folder, academic_year_of(today), date_text(today)) {
  setObjectName("FormFollowup");
  setWindowTitle(QStringLiteral("受診報告（%1年度）").arg(academic_year_of(today)));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  resize(760, 560);

  DepartmentPicker = ui::picker(this, "DepartmentPicker", {}, 140);
  DepartmentPicker->setEditable(false);
  // Added in the order of all_departments, since the picker's index is used directly as an index
  // into that array in show_classes and in the loop that picks the first department.
  for (const auto d : health::all_departments) DepartmentPicker->addItem(q(health::department_name(d)));
  DepartmentPicker->setToolTip(QStringLiteral("受診報告を入力する科を選択します"));
  ClassPicker = ui::picker(this, "ClassPicker", {}, 100);
  ClassPicker->setEditable(false);
  ClassPicker->setToolTip(QStringLiteral("クラスを選択します"));
  Summary = new QLabel(this);
  Summary->setObjectName("Summary");
  Summary->setWordWrap(true);  // the longer word before any notice was printed keeps the window's width
  SlipList = ui::list(this, "SlipList");
  // A fixed-pitch face, unlike the form's proportional one, so that characters stand under each
  // other from line to line.
  SlipList->setFont(ui::form_font("ＭＳ ゴシック", 14));
  SlipList->setToolTip(QStringLiteral("未提出の生徒が先に並びます。クリックかEnterで選択します"));

  NumberEdit = ui::edit(this, "NumberEdit", 60);
  NumberEdit->setToolTip(QStringLiteral("出席番号を入力してEnter"));
  StudentLabel = ui::sunken_label(this, QString(), "StudentLabel");
  StudentLabel->setMinimumWidth(240);
  ResultEdit = ui::edit(this, "ResultEdit", 40);
  ResultEdit->setMaxLength(1);
  ResultEdit->setToolTip(QStringLiteral("1 治療済　2 経過観察　3 治療中　4 異常なし　5 受診しない　（Enterで記録）"));
  VisitDateEdit = ui::edit(this, "VisitDateEdit", 110);
  VisitDateEdit->setToolTip(QStringLiteral("受診日 yyyy/mm/dd か m/d（はじめは今日）"));
  ClinicEdit = ui::edit(this, "ClinicEdit", 200);
  ClinicEdit->setToolTip(QStringLiteral("医療機関（この科の前の報告のものが入ります）"));
  DiagnosisEdit = ui::edit(this, "DiagnosisEdit", 200);
  ReasonEdit = ui::edit(this, "ReasonEdit", 200);
  ReasonEdit->setToolTip(QStringLiteral("受診しない理由"));
  SaveButton = ui::button(this, "SaveButton", QStringLiteral(" 記 録 "), QStringLiteral("この受診報告を記録します（Enter）"));
  TakeBackButton =
      ui::button(this, "TakeBackButton", QStringLiteral(" 取 消 "), QStringLiteral("この生徒の受診報告を取り消します"));
  ListButton = ui::button(this, "ListButton", QStringLiteral("未提出一覧…"),
                          QStringLiteral("このクラスの受診報告書がまだの生徒を学級担任向けに印刷します"));
  ExportButton = ui::button(this, "ExportButton", QStringLiteral("書き出し…"),
                            QStringLiteral("未提出一覧を Excel（xlsx）か CSV に書き出します"));
  ReminderButton = ui::button(this, "ReminderButton", QStringLiteral("再通知…"),
                              QStringLiteral("受診報告書がまだの生徒に再通知を印刷します（最初の通知日を書きます）"));
  CloseButton = ui::button(this, "CloseButton", QStringLiteral(" 閉じる "), QStringLiteral("メニューに戻ります！"));
  // Push buttons in a dialog are auto-default unless told otherwise. Enter in a line edit would
  // then also click one of them, on top of the returnPressed handlers connected below.
  for (auto* button : {SaveButton, TakeBackButton, ListButton, ExportButton, ReminderButton, CloseButton})
    button->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("科"), this));
  top->addWidget(DepartmentPicker);
  top->addWidget(new QLabel(QStringLiteral("クラス"), this));
  top->addWidget(ClassPicker);
  top->addWidget(Summary, 1);
  auto* form = new QGridLayout;
  // One line of the form: label, field, and optionally something beside the field in column 2, the
  // column that takes the spare width.
  const auto row = [&](int at, const QString& label, QWidget* field, QWidget* beside = nullptr) {
    form->addWidget(new QLabel(label, this), at, 0);
    form->addWidget(field, at, 1);
    if (beside) form->addWidget(beside, at, 2);
  };
  row(0, QStringLiteral("番号"), NumberEdit, StudentLabel);
  row(1, QStringLiteral("結果"), ResultEdit,
      new QLabel(QStringLiteral("1 治療済　2 経過観察　3 治療中　4 異常なし　5 受診しない"), this));
  row(2, QStringLiteral("受診日"), VisitDateEdit);
  row(3, QStringLiteral("医療機関"), ClinicEdit);
  row(4, QStringLiteral("診断名"), DiagnosisEdit);
  row(5, QStringLiteral("受診しない理由"), ReasonEdit);
  form->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveButton);
  buttons->addWidget(TakeBackButton);
  buttons->addStretch();
  buttons->addWidget(ListButton);
  buttons->addWidget(ExportButton);
  buttons->addWidget(ReminderButton);
  buttons->addSpacing(24);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(SlipList, 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // Shift+Tab from 番号 reaches the class, then the department.
  setTabOrder(DepartmentPicker, ClassPicker);
  setTabOrder(ClassPicker, NumberEdit);
  setTabOrder(NumberEdit, ResultEdit);
  setTabOrder(ResultEdit, VisitDateEdit);
  setTabOrder(VisitDateEdit, ClinicEdit);
  setTabOrder(ClinicEdit, DiagnosisEdit);
  setTabOrder(DiagnosisEdit, ReasonEdit);
  setTabOrder(ReasonEdit, SaveButton);

  // activated comes only from the user's own choice. Filling a picker or setting its index in code
  // does not emit it, so show_classes can rebuild ClassPicker without ClassChange running halfway
  // through.
  connect(DepartmentPicker, &QComboBox::activated, this, [this] { DepartmentChange(); });
  connect(ClassPicker, &QComboBox::activated, this, [this] { ClassChange(); });
  for (auto* picker : {DepartmentPicker, ClassPicker}) picker->installEventFilter(this);
  connect(NumberEdit, &QLineEdit::returnPressed, this, [this] { NumberEntered(); });
  // A double click brings both this signal and itemClicked; the second call fills the form again
  // for the same row.
  connect(SlipList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { RowChosen(SlipList->row(item)); });
  connect(SlipList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { RowChosen(SlipList->row(item)); });
  for (auto* field : {ResultEdit, VisitDateEdit, ClinicEdit, DiagnosisEdit, ReasonEdit})
    connect(field, &QLineEdit::returnPressed, this, [this] { SaveClick(); });
  // The fields a result keeps are the ones open, so Tab after 5 goes straight to the reason.
  connect(ResultEdit, &QLineEdit::textChanged, this, [this](const QString& key) {
    // result_of_key gives an optional, and an empty one equals no result, so an unknown key leaves
    // the visit fields open and the reason closed. setText and clear emit textChanged too, so
    // choose and clear_form also pass through here.
    const bool not_going = health::result_of_key(key.toStdString()) == health::slip_result::not_going;
    for (auto* field : {VisitDateEdit, ClinicEdit, DiagnosisEdit}) field->setEnabled(!not_going);
    ReasonEdit->setEnabled(not_going);
  });
  // Nothing has changed ResultEdit yet, so the handler above has not run and the starting state is
  // set by hand.
  ReasonEdit->setEnabled(false);
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(TakeBackButton, &QPushButton::clicked, this, [this] { TakeBackClick(); });
  connect(ListButton, &QPushButton::clicked, this, [this] { ListClick(); });
  connect(ExportButton, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(ReminderButton, &QPushButton::clicked, this, [this] { ReminderClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { accept(); });
  // Both functions are set here as defaults and may be replaced after construction; ListClick and
  // ExportClick call whatever they hold at that moment.
  print_list = [this](const QString& title, const health::table& list) {
    printing::preview_document(printing::list_document(folder_, title, list), this);
  };
  choose_export_path = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("未提出一覧の書き出し"), suggested,
                                        QStringLiteral("Excel (*.xlsx);;CSV (*.csv)"));
  };

  for (const auto& message : desk_.messages()) ui::dialogs().message(this, q(message));
  // The first department with referrals.
  for (int i = 0; i < health::department_count; ++i)
    if (!desk_.classes(health::all_departments[i]).empty()) {
      // Moves the picker without emitting activated, hence the show_classes call after the loop.
      // When no department has classes, the picker stays on the first one and the class list is
      // empty.
      DepartmentPicker->setCurrentIndex(i);
      break;
    }
  show_classes();
  NumberEdit->setFocus();
}

// Sees the pickers' keys before they do. Enter goes to the number and is swallowed; the stepping
// keys are only noted and passed on, so the picker still moves.
bool SlipWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == DepartmentPicker || watched == ClassPicker)) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        NumberEdit->setFocus();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        // Set before the picker handles the key, so that the activated signal the key causes finds
        // it when after_choice runs.
        stepping_ = true;
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Last step of DepartmentChange and ClassChange: a choice made with the mouse moves on to the
// number field.
void SlipWindow::after_choice() {
  // Stepping through a picker by arrow keys stays on it until Enter or Tab.
  if (!stepping_) NumberEdit->setFocus();
  stepping_ = false;
}

void SlipWindow::DepartmentChange() {
  show_classes();
  after_choice();
}

void SlipWindow::ClassChange() {
  // Only the class changes here; the department is the one show_classes last gave the desk.
  desk_.show(desk_.shown_department(), ClassPicker->currentText().toStdString());
  show_rows();
  after_choice();
}

// Refills the class picker for the chosen department and shows its first class, because the first
// item added to an emptied picker becomes the current one. With no classes the current text is
// empty, and that is what the desk is given.
void SlipWindow::show_classes() {
  // currentIndex is -1 when nothing is selected, which would read before the array.
  const health::department to = health::all_departments[std::max(0, DepartmentPicker->currentIndex())];
  ClassPicker->clear();
  for (const auto& name : desk_.classes(to)) ClassPicker->addItem(q(name));
  // Must come before show_rows, which draws whatever the desk is showing.
  desk_.show(to, ClassPicker->currentText().toStdString());
  show_rows();
}

// Line n of the list is desk_.rows()[n]. RowChosen and choose depend on this, so no line may be
// skipped or sorted here.
void SlipWindow::show_rows(std::optional<std::size_t> chosen) {
  SlipList->clear();
  for (std::size_t row = 0; row < desk_.rows().size(); ++row) SlipList->addItem(q(desk_.row_text(row)));
  Summary->setText(q(desk_.summary()));
  // A student may stand at another index after a save or a reload, so the old chosen_ must not
  // outlive the redraw.
  clear_form();
  if (chosen) SlipList->setCurrentRow(static_cast<int>(*chosen));
}

// Puts the form back to no student chosen; until the next choose, SaveClick asks for a number and
// TakeBackClick does nothing.
void SlipWindow::clear_form() {
  chosen_.reset();
  for (auto* field : {NumberEdit, ResultEdit, VisitDateEdit, ClinicEdit, DiagnosisEdit, ReasonEdit}) field->clear();
  StudentLabel->clear();
}

void SlipWindow::NumberEntered() {
  const auto found = desk_.find_number(NumberEdit->text().toStdString());
  if (!found.row) {
    ui::dialogs().message(this, q(found.message));
    // The refused number stays selected, so the next digits typed replace it.
    NumberEdit->selectAll();
    NumberEdit->setFocus();
    return;
  }
  choose(*found.row);
}

void SlipWindow::RowChosen(int row) {
  // QListWidget::row gives -1 for an item it does not hold; choose itself does not check its
  // index.
  if (row >= 0 && static_cast<std::size_t>(row) < desk_.rows().size()) choose(static_cast<std::size_t>(row));
}

// Fills the form for one row, which must be below rows().size(). Both ways in, by number and by
// list, end here.
void SlipWindow::choose(std::size_t row) {
  const auto& c = desk_.rows()[row];
  const health::slip draft = desk_.draft(row);
  chosen_ = row;
  // Moving the current row emits neither itemClicked nor itemActivated, so this does not lead back
  // into RowChosen.
  SlipList->setCurrentRow(static_cast<int>(row));
  // A number of 0 is shown as an empty field.
  NumberEdit->setText(c.number ? QString::number(c.number) : QString());
  StudentLabel->setText(q(c.name));
  // The draft has a result even when no slip has come back; the key is then left blank, so the
  // user has to type one before SaveClick accepts the slip.
  ResultEdit->setText(c.returned ? q(health::key_of_result(draft.result)) : QString());
  VisitDateEdit->setText(q(draft.visit_date));
  ClinicEdit->setText(q(draft.clinic));
  DiagnosisEdit->setText(q(draft.diagnosis));
  ReasonEdit->setText(q(draft.reason));
  ResultEdit->setFocus();
  // The field holds one character, so a key already there must be selected for a new one to
  // replace it.
  ResultEdit->selectAll();
}

// Checks the student, then the key, and leaves the rest to desk_.save. Each refusal returns before
// the redraw, so what was typed stays in the form to be corrected.
void SlipWindow::SaveClick() {
  if (!chosen_) {
    ui::dialogs().message(this, QStringLiteral("番号を入力して生徒を選んでください"));
    NumberEdit->setFocus();
    return;
  }
  const auto result = health::result_of_key(ResultEdit->text().toStdString());
  if (!result) {
    ui::dialogs().message(this, QStringLiteral("結果を 1〜5 で入力してください"));
    ResultEdit->setFocus();
    ResultEdit->selectAll();
    return;
  }
  // Closing a field does not empty it, so text typed before the key changed is still passed along.
  const health::slip s{*result, VisitDateEdit->text().toStdString(), ClinicEdit->text().toStdString(),
                       DiagnosisEdit->text().toStdString(), ReasonEdit->text().toStdString()};
  if (const auto refused = desk_.save(*chosen_, s)) {
    ui::dialogs().message(this, q(*refused));
    return;
  }
  show_rows();
  // Ready for the next slip: number, Enter, key, Enter.
  NumberEdit->setFocus();
}

void SlipWindow::TakeBackClick() {
  // The test of chosen_ comes first because the second one dereferences it.
  if (!chosen_ || !desk_.rows()[*chosen_].returned) return;
  if (ui::dialogs().confirm(this, QStringLiteral("%1さんの受診報告を取り消しますか").arg(q(desk_.rows()[*chosen_].name))) !=
      ui::answer::yes)
    return;
  if (const auto refused = desk_.take_back(*chosen_)) {
    ui::dialogs().message(this, q(*refused));
    return;
  }
  show_rows();
  NumberEdit->setFocus();
}

QString SlipWindow::list_title() const {
  // Also the suggested file name in ExportClick. The two-argument arg fills both places at once,
  // so a % in a name is not taken for a place marker.
  return QStringLiteral("未提出一覧（%1・%2）").arg(q(health::department_name(desk_.shown_department())), q(desk_.shown_class()));
}

// Builds the list anew at each call and tells the user itself when it is empty, so callers simply
// stop on nullopt.
std::optional<health::table> SlipWindow::still_out() {
  health::table list = health::unreturned_table(desk_.year(), desk_.shown_department(), desk_.shown_class());
  if (!list.rows.empty()) return list;
  const QString department = q(health::department_name(desk_.shown_department()));
  // With no class shown, the message names the department alone.
  const QString where = desk_.shown_class().empty() ? department : q(desk_.shown_class()) + QStringLiteral("の") + department;
  ui::dialogs().message(this, QStringLiteral("%1で受診報告書がまだの生徒はいません").arg(where));
  return std::nullopt;
}

void SlipWindow::ListClick() {
  const auto list = still_out();
  if (list) ui::guarded(this, [&] { print_list(list_title(), *list); });
}

void SlipWindow::ExportClick() {
  const auto list = still_out();
  if (!list) return;
  const QString suggested = QString::fromStdString(folder_) + QLatin1Char('/') + list_title() + QStringLiteral(".xlsx");
  const QString path = choose_export_path(suggested);
  // The file dialog returns an empty path when it is cancelled.
  if (path.isEmpty()) return;
  ui::guarded(this, [&] {
    // The name's ending decides the format, not the filter picked in the dialog: "list.CSV" is
    // written as CSV, "list.xlsx" or a name without an ending as a workbook.
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
      health::write_csv({*list}, path.toStdString());
    else
      health::write_workbook({*list}, path.toStdString());
    // Inside the guarded call and after the write, so an exception from writing skips this
    // message.
    ui::dialogs().message(this, QStringLiteral("未提出一覧を「%1」に書き出しました！").arg(path));
  });
}

void SlipWindow::ReminderClick() {
  // Only the check and its message are wanted here; the list itself is dropped.
  if (!still_out()) return;
  printing::print_window window(today_, this);
  window.KindReminders->click();  // as the user chooses it: the controls follow
  window.ClassPicker->setCurrentText(q(desk_.shown_class()));
  for (int i = 0; i < health::department_count; ++i)
    window.Departments[i]->setChecked(health::all_departments[i] == desk_.shown_department());
  // Blocks until the print window is closed, so the desk is reloaded after any printing done
  // there.
  window.exec();
  // The reminders printed are in the list's lines now.
  desk_.reload();
  // Also clears the form, so a slip half typed before the reminders has to be entered again.
  show_rows();
}

}  // namespace followup
