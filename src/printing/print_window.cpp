#include "printing/print_window.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "cohort/records/calendar.h"
#include "cohort/text/codec.h"
#include "cohort/session/session.h"
#include "cohort/store/files.h"
#include "printing/school_dialog.h"
#include "ui/dialogs.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace printing {

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The cohort first offered: the newest one whose measurement file is there.
int cohort_with_data(const std::vector<std::string>& captions) {
  const std::string folder = cohort::current_folder();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::string nendo = cohort::nendo_of(cohort::cp932(captions[i]));
    if (cohort::file_readable(cohort::data_path<cohort::t_sokutei>(folder, nendo))) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

print_window::print_window(const QDate& today, QWidget* parent) : QDialog(parent) {
  setObjectName("PrintWindow");
  setWindowTitle(QStringLiteral("帳票印刷"));

  KindGeneral = new QRadioButton(QStringLiteral("健康診断票（一般）"), this);
  KindGeneral->setObjectName("KindGeneral");
  KindDental = new QRadioButton(QStringLiteral("健康診断票（歯・口腔）"), this);
  KindDental->setObjectName("KindDental");
  KindNotices = new QRadioButton(QStringLiteral("健康診断結果のお知らせ（受診のおすすめ）"), this);
  KindNotices->setObjectName("KindNotices");
  KindResults = new QRadioButton(QStringLiteral("健康診断結果のお知らせ（受検した全員）"), this);
  KindResults->setObjectName("KindResults");
  KindDentalResults = new QRadioButton(QStringLiteral("歯科健診結果のお知らせ（受検した全員）"), this);
  KindDentalResults->setObjectName("KindDentalResults");
  KindReminders = new QRadioButton(QStringLiteral("再通知（受診報告書がまだの生徒）"), this);
  KindReminders->setObjectName("KindReminders");
  KindGrowth = new QRadioButton(QStringLiteral("成長曲線（身長・体重・肥満度）"), this);
  KindGrowth->setObjectName("KindGrowth");
  KindGeneral->setChecked(true);
  auto* kinds = new QButtonGroup(this);
  const auto all_kinds = {KindGeneral, KindDental, KindNotices, KindReminders, KindResults, KindDentalResults, KindGrowth};
  for (auto* kind : all_kinds) kinds->addButton(kind);
  auto* what = new QGroupBox(QStringLiteral("印刷するもの"), this);
  auto* what_layout = new QVBoxLayout(what);
  for (auto* kind : all_kinds) what_layout->addWidget(kind);
  ByForm = new QCheckBox(QStringLiteral("様式どおり（統計の細目・BMI・肥満度の行を除く）"), what);
  ByForm->setObjectName("ByForm");
  what_layout->insertWidget(1, ByForm);

  CohortPicker = new QComboBox(this);
  CohortPicker->setObjectName("CohortPicker");
  const auto captions = cohort::cohort_picker_captions();
  for (const auto& caption : captions) CohortPicker->addItem(q(caption));
  ui::guarded(this, [&] { CohortPicker->setCurrentIndex(cohort_with_data(captions)); });

  YearPicker = new QSpinBox(this);
  YearPicker->setObjectName("YearPicker");
  YearPicker->setRange(cohort::first_admission_year, cohort::last_admission_year + 3);
  YearPicker->setValue(cohort::academic_year_of(today.year(), today.month()));
  auto* year_caption = new QLabel(this);
  const auto show_year = [year_caption](int year) { year_caption->setText(q(cohort::academic_year_caption(year))); };
  show_year(YearPicker->value());
  connect(YearPicker, &QSpinBox::valueChanged, this, show_year);

  ClassPicker = new QComboBox(this);
  ClassPicker->setObjectName("ClassPicker");
  ClassPicker->setEditable(true);
  ClassPicker->addItem(QString());
  ui::guarded(this, [&] {
    const std::string path = cohort::class_txt_path(cohort::current_folder());
    if (cohort::file_readable(path))
      for (const auto& line : cohort::read_lines(path)) ClassPicker->addItem(ui::from_bytes(line));
  });
  ClassPicker->setToolTip(QStringLiteral("空欄なら全員を印刷します"));
  StudentEdit = new QLineEdit(this);
  StudentEdit->setObjectName("StudentEdit");
  StudentEdit->setToolTip(QStringLiteral("ID番号を入れると、その生徒だけを印刷します"));

  auto* whom = new QGroupBox(QStringLiteral("対象"), this);
  auto* whom_layout = new QGridLayout(whom);
  whom_layout->addWidget(new QLabel(QStringLiteral("年度（健康診断票）"), whom), 0, 0);
  whom_layout->addWidget(CohortPicker, 0, 1, 1, 2);
  whom_layout->addWidget(new QLabel(QStringLiteral("年度（お知らせ・結果）"), whom), 1, 0);
  whom_layout->addWidget(YearPicker, 1, 1);
  whom_layout->addWidget(year_caption, 1, 2);
  whom_layout->addWidget(new QLabel(QStringLiteral("クラス"), whom), 2, 0);
  whom_layout->addWidget(ClassPicker, 2, 1, 1, 2);
  whom_layout->addWidget(new QLabel(QStringLiteral("ID番号"), whom), 3, 0);
  whom_layout->addWidget(StudentEdit, 3, 1, 1, 2);

  auto* notices = new QGroupBox(QStringLiteral("お知らせ"), this);
  auto* notice_layout = new QGridLayout(notices);
  for (int i = 0; i < health::department_count; ++i) {
    Departments[i] = new QCheckBox(QString::fromUtf8(health::department_name(health::all_departments[i])), notices);
    Departments[i]->setObjectName(QStringLiteral("Department%1").arg(i + 1));
    Departments[i]->setChecked(true);
    notice_layout->addWidget(Departments[i], i / 3, i % 3);
  }
  NoticeDate = new QDateEdit(today, notices);
  NoticeDate->setObjectName("NoticeDate");
  NoticeDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  NoticeDate->setCalendarPopup(true);
  // Below the last row of departments, however many there are.
  const int date_row = (health::department_count + 2) / 3;
  notice_layout->addWidget(new QLabel(QStringLiteral("お知らせの日付"), notices), date_row, 0);
  notice_layout->addWidget(NoticeDate, date_row, 1, 1, 2);

  PageCount = new QLabel(this);
  PageCount->setObjectName("PageCount");
  MissingFiles = new QLabel(this);
  MissingFiles->setObjectName("MissingFiles");
  MissingFiles->setWordWrap(true);
  MissingFiles->hide();
  auto* school = ui::button(this, QStringLiteral("SchoolButton"), QStringLiteral("学校の設定…"), {});
  auto* preview = ui::button(this, QStringLiteral("PreviewButton"), QStringLiteral("プレビュー"), {});
  auto* print = ui::button(this, QStringLiteral("PrintButton"), QStringLiteral("印刷…"), {});
  auto* pdf = ui::button(this, QStringLiteral("PdfButton"), QStringLiteral("PDFに保存…"), {});
  auto* close = ui::button(this, QStringLiteral("CloseButton"), QStringLiteral("閉じる"), {});
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(school);
  buttons->addStretch();
  for (auto* button : {preview, print, pdf, close}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(what);
  layout->addWidget(whom);
  layout->addWidget(notices);
  layout->addWidget(PageCount);
  layout->addWidget(MissingFiles);
  layout->addLayout(buttons);

  connect(kinds, &QButtonGroup::buttonClicked, this, [this] { update_controls(); });
  connect(school, &QPushButton::clicked, this, [this] { SchoolButtonClick(); });
  connect(preview, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(print, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(pdf, &QPushButton::clicked, this, [this] { PdfButtonClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  choose_pdf_path = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("PDFに保存"), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
  };
  printer_names = [] { return QPrinterInfo::availablePrinterNames(); };
  update_controls();
}

void print_window::update_controls() {
  const bool notices = KindNotices->isChecked() || KindReminders->isChecked();
  const bool dated = notices || KindResults->isChecked() || KindDentalResults->isChecked();
  CohortPicker->setEnabled(!dated);
  ByForm->setEnabled(KindGeneral->isChecked());
  YearPicker->setEnabled(dated);
  for (auto* department : Departments) department->setEnabled(notices);
  NoticeDate->setEnabled(dated);
}

print_request print_window::request() const {
  print_request r;
  r.kind = KindNotices->isChecked() || KindReminders->isChecked() ? form_kind::notices
           : KindResults->isChecked()       ? form_kind::general_results
           : KindDentalResults->isChecked() ? form_kind::dental_results
           : KindDental->isChecked()        ? form_kind::dental_cards
           : KindGrowth->isChecked()        ? form_kind::growth_pages
                                            : form_kind::general_cards;
  r.reminders = KindReminders->isChecked();
  r.cohort = CohortPicker->currentText().toStdString();
  r.layout = ByForm->isChecked() ? health::card_layout::by_form : health::card_layout::detailed;
  r.academic_year = YearPicker->value();
  r.filter.class_name = ClassPicker->currentText().trimmed().toStdString();
  r.filter.student_id = StudentEdit->text().trimmed().toStdString();
  r.departments.clear();
  for (int i = 0; i < health::department_count; ++i)
    if (Departments[i]->isChecked()) r.departments.insert(health::all_departments[i]);
  const QDate date = NoticeDate->date();
  r.notice_year = date.year();
  r.notice_month = date.month();
  r.notice_day = date.day();
  return r;
}

namespace {

// The heading and the first notices of a long list, with how many more.
QString late_warning(const std::vector<std::string>& lines) {
  constexpr std::size_t shown = 16;
  QString text;
  for (std::size_t i = 0; i < lines.size() && i <= shown; ++i) text += q(lines[i]) + QLatin1Char('\n');
  if (lines.size() > shown + 1) text += QStringLiteral("ほか%1件").arg(lines.size() - shown - 1);
  return text.trimmed();
}

}  // namespace

void print_window::show_missing_files(const std::vector<std::string>& files) {
  QString names;
  for (const auto& file : files) names += (names.isEmpty() ? QString() : QStringLiteral("、")) + q(file);
  MissingFiles->setText(QStringLiteral("まだないファイル（その学年の分は印刷されません）：%1").arg(names));
  MissingFiles->setVisible(!files.empty());
}

std::optional<document> print_window::prepare() {
  std::optional<document> result;
  ui::guarded(this, [&] {
    prepared_document prepared = prepare_document(cohort::current_folder(), request());
    // Several messages (each year's problems of the growth pages) in one box, not a chain.
    if (prepared.messages.size() == 1) ui::dialogs().message(this, q(prepared.messages.front()));
    if (prepared.messages.size() > 1)
      ui::dialogs().report(this, QStringLiteral("読めなかったもの・データの問題: %1件").arg(prepared.messages.size()),
                           ui::report_lines(prepared.messages));
    show_missing_files(prepared.missing_files);
    if (!prepared.problems.empty())
      ui::dialogs().report(this, QStringLiteral("票に印刷できない値: %1件（一覧にない値です。入力画面で直してください）").arg(prepared.problems.size()),
                           ui::report_lines(prepared.problems));
    PageCount->setText(QStringLiteral("%1ページ").arg(prepared.doc.page_count()));
    if (!prepared.refused.empty()) {
      ui::dialogs().message(this, late_warning(prepared.refused));
      return;
    }
    if (prepared.doc.page_count() == 0) {
      ui::dialogs().message(this, QStringLiteral("印刷するページがありません！"));
      return;
    }
    if (!prepared.late.empty()) ui::dialogs().message(this, late_warning(prepared.late));
    result = std::move(prepared.doc);
  });
  return result;
}

void preview_document(const document& doc, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(doc.title);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName("PrintPreview");
  preview.setWindowTitle(doc.title);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter* target) { paint_document(*target, doc); });
  preview.exec();
}

void print_window::PreviewButtonClick() {
  if (const auto doc = prepare()) preview_document(*doc, this);
}

void print_window::PrintButtonClick() {
  const auto doc = prepare();
  if (!doc) return;
  // Without a printer Windows' print dialog returns at once and shows nothing.
  if (printer_names().isEmpty()) {
    ui::dialogs().message(this, QStringLiteral("プリンターが見つかりません。「PDFに保存…」でPDFにして、印刷できるパソコンで印刷して下さい。"));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(doc->title);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!paint_document(printer, *doc)) {
    ui::dialogs().error(this, QStringLiteral("印刷できませんでした！"));
    return;
  }
  ui::guarded(this, [&] { record_printed(cohort::current_folder(), request(), *doc); });
}

void print_window::PdfButtonClick() {
  const auto doc = prepare();
  if (!doc) return;
  QString suggested;
  ui::guarded(this, [&] { suggested = QDir(QString::fromStdString(cohort::current_folder())).filePath(doc->title + ".pdf"); });
  if (suggested.isEmpty()) return;
  const QString path = choose_pdf_path(suggested);
  if (path.isEmpty()) return;
  ui::guarded(this, [&] {
    write_pdf(*doc, path.toStdString());
    record_printed(cohort::current_folder(), request(), *doc);
    ui::dialogs().message(this, QStringLiteral("PDFを保存しました！"));
  });
}

void print_window::SchoolButtonClick() { edit_school_details(this); }

}  // namespace printing
