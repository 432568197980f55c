#include "shell/NorvaneMain.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>

#include "backup/backup_window.h"
#include "cohort/records/calendar.h"
#include "cohort/store/files.h"
#include "cohort/session/session.h"
#include "shell/about_box.h"
#include "shell/school_offer.h"
#include "shell/screen_actions.h"
#include "shell/school_start.h"
#include "cohort/store/transaction.h"
#include "students/students_window.h"
#include "findings/findings_window.h"
#include "followup/slip_window.h"
#include "printing/print_window.h"
#include "statistics/statistics_window.h"
#include "ui/dialogs.h"
#include "ui/memory.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace {

QLabel* banner(QWidget* parent, const char* name, const char* text, QColor ink, QColor background, int pixels,
               bool bold) {
  auto* label = ui::sunken_label(parent, QString::fromUtf8(text), name);
  label->setFont(ui::form_font("HG丸ｺﾞｼｯｸM-PRO", pixels, bold));
  label->setMargin(4);  // large glyphs need room inside the sunken frame
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ink);
  if (background.isValid()) {
    label->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, background);
  }
  label->setPalette(palette);
  return label;
}

QPushButton* menu_button(QWidget* parent, const char* name, const char* caption, const char* hint, QColor ink,
                         const QFont& font) {
  auto* control = ui::button(parent, name, QString::fromUtf8(caption), QString::fromUtf8(hint));
  control->setFont(font);
  QPalette palette = control->palette();
  palette.setColor(QPalette::ButtonText, ink);
  control->setPalette(palette);
  control->setMinimumHeight(64);
  return control;
}

// Draws `screen` as when shown, its data list holding an empty row, without
// showing it: nothing reaches the window system, and the screen is gone
// before anything else can see it.
template <class Record>
void draw_unseen(const std::unique_ptr<QWidget>& screen) {
  auto* lines = screen->findChild<QListView*>(QStringLiteral("ListBox2"));
  ui::set_lines(lines, {std::make_unique<cohort::t_nendo_tab<Record>>()->line(1)});
  ui::fit_horizontal_extent(lines);
  screen->ensurePolished();
  screen->layout()->activate();
  QImage image(screen->size(), QImage::Format_ARGB32_Premultiplied);
  screen->render(&image);
}

const QString measure_date_key = QStringLiteral("measure_date");

// The measurement date set last on this computer while it lies in this
// school year (a checkup typed in over several days keeps its date); else
// today: a date left from another year is no checkup of this one.
QDate starting_measure_date() {
  const QDate today = QDate::currentDate();
  const QDate kept = QDate::fromString(ui::recall(measure_date_key).toString(), QStringLiteral("yyyy/MM/dd"));
  if (kept.isValid() && cohort::academic_year_of(kept.year(), kept.month()) == cohort::academic_year_of(today.year(), today.month()))
    return kept;
  return today;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("ノルヴァン"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 12));
  const QString window_hint = QStringLiteral("身体計測ノルヴァンデータを入力します！");
  setToolTip(window_hint);
  setFixedSize(660, 615);  // 579 until the row of 学校医所見（クラス別）

  auto* title = banner(this, "StaticText1", " ノルヴァンシステム ", Qt::blue, QColor(221, 255, 221), 48, true);
  title->setToolTip(window_hint);
  auto* date_label = banner(this, "StaticText3", " 計測日設定 ", Qt::black, QColor(221, 187, 221), 27, false);
  date_label->setToolTip(window_hint);

  DateTimePicker1 = new QDateEdit(starting_measure_date(), this);
  DateTimePicker1->setObjectName("DateTimePicker1");
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setFont(ui::form_font("HG丸ｺﾞｼｯｸM-PRO", 32));
  DateTimePicker1->setToolTip(QStringLiteral("入力日を設定します"));
  DateTimePicker1->setMinimumHeight(56);
  // The drop-down calendar speaks Japanese and keeps the window's text size.
  DateTimePicker1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  DateTimePicker1->calendarWidget()->setFont(ui::form_font("ＭＳ Ｐゴシック", 15));
  DateTimePicker1->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
  connect(DateTimePicker1, &QDateEdit::dateChanged, this,
          [](const QDate& date) { ui::remember(measure_date_key, ui::date_text(date)); });

  const QFont rounded = ui::form_font("HG丸ｺﾞｼｯｸM-PRO", 27);
  auto* measurement_button =
      menu_button(this, "Button1", "身体計測入力", "身体計測ノルヴァンデータを入力します！", QColor(0, 0, 128), rounded);
  auto* dental_button =
      menu_button(this, "Button3", "歯科検診入力", "歯科検診データを入力します！", QColor(0, 128, 0), rounded);
  auto* print_button = menu_button(this, "PrintButton", "帳票印刷", "健康診断票とお知らせを印刷します！",
                                  QColor(128, 0, 0), rounded);
  auto* statistics_button =
      menu_button(this, "BitBtnStatistics", "保健統計", "学年・男女別の保健統計を表示します！", QColor(128, 0, 64), rounded);
  auto* exit_button =
      menu_button(this, "Button2", "終　　了", "プログラムを終了します！", Qt::black, ui::form_font("ＭＳ Ｐ明朝", 27));
  auto* backup_button = ui::button(this, "Button4", QStringLiteral("バックアップ"),
                                   QStringLiteral("データファイルのバックアップを見て、復元します！"));
  backup_button->setFont(ui::form_font("ＭＳ Ｐゴシック", 15));
  backup_button->setMinimumSize(150, 36);
  auto* students_button = menu_button(this, "ButtonStudents", "名　簿", "生徒名簿の取り込み・進級・転入・退学を行います！",
                                      QColor(64, 64, 0), rounded);
  auto* followup_button = menu_button(this, "ButtonFollowup", "受診報告", "返ってきた受診報告書を記録し、未提出の一覧と再通知を作ります！",
                                      QColor(0, 64, 128), rounded);
  auto* findings_button = ui::button(this, "ButtonFindings", QStringLiteral("学校医所見（クラス別）"),
                                     QStringLiteral("学校医の検診のあと、クラスごとに所見・指導区分・事後措置を表に入力します！"));
  findings_button->setFont(ui::form_font("ＭＳ Ｐゴシック", 15));
  findings_button->setMinimumSize(150, 30);
  auto* version = banner(this, "StaticText2", "Ver 1.20  学校保健データ入力", QColor(0, 128, 128), QColor(), 27, true);
  version->setToolTip(window_hint);
  auto* about_button = ui::button(this, "ButtonAbout", QStringLiteral("バージョン情報"),
                                  QStringLiteral("バージョンとライセンスを表示します"));
  about_button->setFont(ui::form_font("ＭＳ Ｐゴシック", 15));
  about_button->setMinimumSize(150, 36);

  auto* left = new QVBoxLayout;
  left->addStretch();
  left->addWidget(date_label);
  left->addSpacing(12);
  left->addWidget(DateTimePicker1);
  left->addStretch();
  left->addWidget(students_button);
  left->addSpacing(12);
  left->addWidget(followup_button);
  left->addSpacing(12);
  left->addWidget(findings_button);
  left->addSpacing(6);
  auto* small_buttons = new QHBoxLayout;
  small_buttons->addWidget(backup_button);
  small_buttons->addWidget(about_button);
  left->addLayout(small_buttons);
  auto* right = new QVBoxLayout;
  right->setSpacing(12);  // five buttons share the column
  right->addWidget(measurement_button);
  right->addWidget(dental_button);
  right->addWidget(print_button);
  right->addWidget(statistics_button);
  right->addWidget(exit_button);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(40);
  middle->addLayout(left, 1);
  middle->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(24);
  layout->addWidget(title);
  layout->addLayout(middle, 1);
  layout->addWidget(version);

  connect(measurement_button, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(dental_button, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(print_button, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(statistics_button, &QPushButton::clicked, this, [this] { BitBtnStatisticsClick(); });
  connect(exit_button, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(about_button, &QPushButton::clicked, this, [this] { ButtonAboutClick(); });
  connect(backup_button, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(students_button, &QPushButton::clicked, this, [this] { ButtonStudentsClick(); });
  connect(followup_button, &QPushButton::clicked, this, [this] { ButtonFollowupClick(); });
  connect(findings_button, &QPushButton::clicked, this, [this] { ButtonFindingsClick(); });
}

void TForm1::prepare_screens() {
#ifdef __GLIBC__
  // A screen's window memory (some megabytes) is kept for its next opening
  // instead of being handed back and faulted in afresh at every first paint.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  draw_unseen<cohort::t_sokutei>(std::make_unique<TForm2>(measurement_, nullptr, shell::measurement_actions()));
  draw_unseen<cohort::t_sika>(std::make_unique<TForm3>(dental_, nullptr, shell::dental_actions()));
}

void TForm1::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (std::exchange(prepare_when_painted_, false)) QTimer::singleShot(0, this, &TForm1::prepare_screens);
}

template <class Screen, class Session>
void TForm1::open_screen(Screen* screen, Session& session) {
  // Without Class.TXT no screen can start: the offer says what else is missing.
  const auto folder = working_folder();
  if (!folder || (!cohort::file_readable(cohort::class_txt_path(*folder)) && !school_files_ready())) {
    delete screen;
    return;
  }
  screen->set_measure_date(DateTimePicker1->date());
  bool classes_loaded = false;
  ui::guarded(this, [&] {
    const auto classes = cohort::read_lines(cohort::class_txt_path(cohort::current_folder()));
    screen->set_classes(classes);
    classes_loaded = true;
  });
  if (!classes_loaded) {
    delete screen;
    return;
  }
  session.reopen();
  screen->exec();
}

void TForm1::Button1Click() {
  Form2 = new TForm2(measurement_, this, shell::measurement_actions());
  open_screen(Form2.data(), measurement_);
}

void TForm1::Button3Click() {
  Form3 = new TForm3(dental_, this, shell::dental_actions());
  open_screen(Form3.data(), dental_);
}

std::optional<std::string> TForm1::working_folder() {
  std::optional<std::string> folder;
  ui::guarded(this, [&] { folder = cohort::current_folder(); });
  if (!folder) return folder;
  // A change left half done is finished or undone before any window reads
  // the folder; one that cannot be mended keeps every window shut.
  const auto recovered = cohort::recover_changes(*folder);
  for (const auto& message : recovered.messages) ui::dialogs().message(this, QString::fromStdString(message));
  if (recovered.blocked) return std::nullopt;
  return folder;
}

void TForm1::BitBtnStatisticsClick() {
  const auto folder = working_folder();
  if (!folder) return;
  const QDate date = DateTimePicker1->date();
  statistics::StatisticsWindow window(cohort::academic_year_of(date.year(), date.month()), {*folder}, this);
  window.set_print_list([&](QWidget* parent, const QString& title, const health::table& list) {
    printing::preview_document(printing::list_document(*folder, title, list), parent);
  });
  window.exec();
}

void TForm1::Button2Click() { close(); }

void TForm1::ButtonAboutClick() {
  const std::unique_ptr<QDialog> box(shell::make_about_box(this));
  box->exec();
}

void TForm1::Button4Click() {
  if (working_folder()) (new backup::BackupWindow(this))->exec();
}

void TForm1::PrintButtonClick() {
  if (!working_folder()) return;
  printing::print_window window(DateTimePicker1->date(), this);
  window.exec();
}

void TForm1::ButtonFindingsClick() {
  if (!working_folder()) return;
  findings::FindingsWindow window(DateTimePicker1->date(), this);
  window.exec();
}

void TForm1::ButtonFollowupClick() {
  const auto folder = working_folder();
  if (!folder) return;
  ui::guarded(this, [&] {
    followup::SlipWindow window(*folder, DateTimePicker1->date(), this);
    window.exec();
  });
}

void TForm1::ButtonStudentsClick() {
  // A graduated cohort's folder is a working folder of its own: the print
  // window works there while it is open.
  const auto print_in = [this](const std::string& folder) {
    const QString back = QDir::currentPath();
    if (!QDir::setCurrent(QString::fromStdString(folder)))
      return ui::dialogs().error(this, QStringLiteral("フォルダーに移れません: ") + QString::fromStdString(folder));
    printing::print_window window(DateTimePicker1->date(), this);
    window.exec();
    QDir::setCurrent(back);
  };
  if (working_folder()) (new students::students_window(DateTimePicker1->date(), this, print_in))->exec();
}

bool TForm1::school_files_ready() {
  const auto folder = working_folder();
  if (!folder) return false;
  const auto missing = shell::missing_school_files(*folder);
  if (missing.empty()) return true;
  const ui::answer given = ui::dialogs().choose(this, QString::fromStdString(shell::school_start_offer(missing)),
                                                QStringLiteral("名簿を開く"), QStringLiteral("見本の学校"),
                                                QStringLiteral("閉じる"));
  if (given == ui::answer::yes) ButtonStudentsClick();
  if (given == ui::answer::no) shell::open_sample_copy(this, shell::ask_for_folder);
  return false;
}
