#include "statistics/statistics_window.h"

#include <QChartView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cohort/records/calendar.h"
#include "health/export.h"
#include "health/followup.h"
#include "health/growth_screening.h"
#include "health/tables.h"
#include "statistics/charts.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

namespace statistics {

namespace {

using health::sex_column;

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

QTableWidget* table_view(QWidget* parent, const health::table& table, int index) {
  auto* view = new QTableWidget(static_cast<int>(table.rows.size()), static_cast<int>(table.headers.size()), parent);
  view->setObjectName(QStringLiteral("Table%1").arg(index + 1));
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setAlternatingRowColors(true);
  view->verticalHeader()->hide();
  QStringList headers;
  for (const auto& header : table.headers) headers << from_utf8(header);
  view->setHorizontalHeaderLabels(headers);
  for (int row = 0; row < view->rowCount(); ++row) {
    const auto& cells = table.rows[row];
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      auto* item = new QTableWidgetItem(from_utf8(cells[column].shown()));
      const bool number = cells[column].type == health::cell::kind::number;
      item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      view->setItem(row, column, item);
    }
  }
  view->resizeColumnsToContents();
  for (int column = 0; column < view->columnCount(); ++column)
    view->setColumnWidth(column, view->columnWidth(column) + 16);
  return view;
}

QString tab_title(const health::table& table, bool counted) {
  const QString title = from_utf8(table.title);
  return counted ? QStringLiteral("%1 (%2)").arg(title).arg(table.rows.size()) : title;
}

QList<qreal> counts(std::initializer_list<int> values) {
  QList<qreal> result;
  for (const int value : values) result << value;
  return result;
}

template <std::size_t N>
QList<qreal> counts(const std::array<int, N>& values) {
  return QList<qreal>(values.begin(), values.end());
}

// The bar sets of 男 and 女 from one figure of their two rows.
template <class Figure>
QList<bar_set> by_sex(const health::school_statistics& s, int school_year, Figure figure) {
  return {{QStringLiteral("男"), male_colour(), figure(s.row(school_year, sex_column::male))},
          {QStringLiteral("女"), female_colour(), figure(s.row(school_year, sex_column::female))}};
}

void show_distribution(QChart* chart, const health::school_statistics& s, int school_year,
                       health::measure_values health::statistics_row::*measure, const QString& unit_title) {
  const health::value_bins boys = (s.row(school_year, sex_column::male).*measure).bins();
  const health::value_bins girls = (s.row(school_year, sex_column::female).*measure).bins();
  const health::aligned_bins bins = health::align_bins({&boys, &girls});
  QStringList labels;
  for (const auto& label : bins.labels) labels << from_utf8(label);
  const QList<bar_set> sets = {
      {QStringLiteral("男"), male_colour(), QList<qreal>(bins.counts[0].begin(), bins.counts[0].end())},
      {QStringLiteral("女"), female_colour(), QList<qreal>(bins.counts[1].begin(), bins.counts[1].end())}};
  show_bars(chart, labels, sets, unit_title, QStringLiteral("人数"), false);
}

QStringList obesity_labels() {
  QStringList labels;
  for (int c = 0; c < health::obesity_category_count; ++c)
    labels << QString::fromUtf8(health::obesity_category_label(static_cast<health::obesity_category>(c)));
  return labels;
}

QStringList vision_labels() {
  QStringList labels;
  for (int b = 0; b < health::vision_band_count; ++b)
    labels << QString::fromUtf8(health::vision_band_label(static_cast<health::vision_band>(b)));
  return labels << QStringLiteral("省略");
}

// The academic years in which some cohort is at school.
std::vector<int> academic_years() {
  std::vector<int> years;
  for (int year = cohort::first_admission_year; year <= cohort::last_admission_year + 3; ++year) years.push_back(year);
  return years;
}

}  // namespace

StatisticsWindow::StatisticsWindow(int academic_year, std::vector<std::string> folders, QWidget* parent)
    : QDialog(parent), folders_(std::move(folders)) {
  setObjectName("StatisticsWindow");
  setWindowTitle(QStringLiteral("保健統計"));
  setFont(ui::form_font("ＭＳ Ｐゴシック", 13));
  choose_path_ = [this](const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
  };

  auto* year_label = new QLabel(QStringLiteral("年度"), this);
  year_picker_ = new QComboBox(this);
  year_picker_->setObjectName("YearPicker");
  for (const int year : academic_years())
    year_picker_->addItem(QStringLiteral("%1（%2年）").arg(from_utf8(cohort::academic_year_caption(year))).arg(year), year);
  year_picker_->setCurrentIndex(year_picker_->findData(academic_year));
  split_picker_ = new QComboBox(this);
  split_picker_->setObjectName("SplitPicker");
  split_picker_->addItem(QStringLiteral("学年別"), static_cast<int>(health::split::school_year));
  split_picker_->addItem(QStringLiteral("年齢別（4月1日現在）"), static_cast<int>(health::split::age));
  chart_year_label_ = new QLabel(this);
  chart_year_picker_ = new QComboBox(this);
  chart_year_picker_->setObjectName("ChartYearPicker");
  chart_year_picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // "5～17歳" whole
  summary_ = new QLabel(this);
  summary_->setObjectName("SummaryLabel");
  auto* xlsx_button = ui::button(this, "ButtonXlsx", QStringLiteral("Excel に書き出し"),
                                 QStringLiteral("表を Excel のブック (.xlsx) に書き出します"));
  auto* csv_button =
      ui::button(this, "ButtonCsv", QStringLiteral("CSV に書き出し"), QStringLiteral("表を CSV ファイルに書き出します"));
  auto* close_button = ui::button(this, "CloseButton", QStringLiteral("閉じる"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("StatisticsTabs");

  auto* top = new QHBoxLayout;
  top->addWidget(year_label);
  top->addWidget(year_picker_);
  top->addWidget(split_picker_);
  top->addSpacing(16);
  top->addWidget(chart_year_label_);
  top->addWidget(chart_year_picker_);
  top->addSpacing(16);
  top->addWidget(summary_, 1);
  top->addWidget(xlsx_button);
  top->addWidget(csv_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs_, 1);
  layout->addWidget(close_button, 0, Qt::AlignRight);
  // Wide enough for every tab in sight on a 1366-pixel screen.
  resize(1320, 760);

  connect(year_picker_, &QComboBox::textActivated, this, [this] { YearPickerChange(); });
  connect(split_picker_, &QComboBox::textActivated, this, [this] { YearPickerChange(); });
  connect(chart_year_picker_, &QComboBox::textActivated, this, [this] { ChartYearPickerChange(); });
  connect(xlsx_button, &QPushButton::clicked, this, [this] { ButtonXlsxClick(); });
  connect(csv_button, &QPushButton::clicked, this, [this] { ButtonCsvClick(); });
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { build_page(index); });

  load(academic_year);
}

void StatisticsWindow::load(int academic_year) {
  // The first table needs the measurement files alone: it is painted first,
  // and the rest is counted in the event loop after that paint.
  const bool first_tab = std::max(tabs_->currentIndex(), 0) == 0;
  compute(academic_year, first_tab ? health::files_read::measurements : health::files_read::all);
  show_pages();
  if (complete_) return;
  if (auto* first = tabs_->widget(0)->findChild<QTableWidget*>()) {
    first_painting_ = first->viewport();
    first_painting_->installEventFilter(this);
  }
}

bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == first_painting_ && event->type() == QEvent::Paint) {
    watched->removeEventFilter(this);
    first_painting_ = nullptr;
    QTimer::singleShot(0, this, [this] { finish(); });
  }
  return QDialog::eventFilter(watched, event);
}

void StatisticsWindow::finish() {
  if (complete_) return;
  compute(statistics_.year, health::files_read::all);
  show_pages();
}

void StatisticsWindow::compute(int academic_year, health::files_read files) {
  complete_ = true;  // a failure is shown once, not again by the rest's count
  ui::guarded(this, [&] {
    const auto by = static_cast<health::split>(split_picker_->currentData().toInt());
    statistics_ = health::compute_statistics(academic_year, folders_, by, files);
    tables_ = health::statistics_tables(statistics_);
    complete_ = files == health::files_read::all;
  });
}

void StatisticsWindow::show_pages() {
  fill_chart_picker();
  // Pages are built when first shown, so that the window opens at once.
  const int shown_tab = std::max(tabs_->currentIndex(), 0);
  const QSignalBlocker quiet(tabs_);
  pages_.clear();
  while (tabs_->count() > 0) {
    QWidget* page = tabs_->widget(0);
    tabs_->removeTab(0);
    delete page;
  }
  sample_.reset();
  sample_start_ = sample_interval_ = sample_count_ = nullptr;  // their page is built again
  sample_holder_ = nullptr;
  show_tables();
  show_doctor_list();
  show_followup();
  show_charts();
  tabs_->setCurrentIndex(shown_tab);
  build_page(shown_tab);
  const auto& whole = statistics_.rows.empty() ? health::statistics_row{} : statistics_.row(health::whole_school, sex_column::total);
  summary_->setText(QStringLiteral("在籍 %1 名・受検 %2 名　データの問題 %3 件　メッセージ %4 件")
                        .arg(whole.enrolled)
                        .arg(whole.examined)
                        .arg(statistics_.problems.size())
                        .arg(statistics_.messages.size()));
}

// The charts' choice of the rows' school years or ages, the whole (group 0)
// chosen unless the one chosen before is there again.
void StatisticsWindow::fill_chart_picker() {
  const bool by_age = statistics_.by == health::split::age;
  chart_year_label_->setText(by_age ? QStringLiteral("グラフの年齢") : QStringLiteral("グラフの学年"));
  const QVariant chosen = chart_year_picker_->currentData();
  chart_year_picker_->clear();
  for (const health::sex_group& group : statistics_.groups())
    chart_year_picker_->addItem(from_utf8(health::group_label(statistics_, group[sex_column::total])), group.group);
  const int again = chosen.isValid() ? chart_year_picker_->findData(chosen) : -1;
  chart_year_picker_->setCurrentIndex(again >= 0 ? again : chart_year_picker_->findData(health::whole_school));
}

void StatisticsWindow::add_page(const QString& title, std::function<QWidget*()> build) {
  auto* holder = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_.push_back({holder, std::move(build)});
  tabs_->addTab(holder, title);
}

void StatisticsWindow::build_page(int index) {
  // Only the first table reads right from the measurement files alone.
  if (!complete_ && index != 0) return finish();
  if (index < 0 || index >= static_cast<int>(pages_.size()) || !pages_[index].build) return;
  const auto build = std::move(pages_[index].build);
  pages_[index].build = nullptr;
  QWidget* content = build();
  pages_[index].holder->layout()->addWidget(content);
  content->show();
}

void StatisticsWindow::show_tables() {
  // The lists of problems and messages are the last two tables; their tabs say how many.
  for (int i = 0; i < static_cast<int>(tables_.size()); ++i) {
    if (!health::is_survey_table(tables_[i]))
      add_page(tab_title(tables_[i], i + 2 >= static_cast<int>(tables_.size())),
               [this, i] { return table_view(tabs_, tables_[i], i); });
    else if (i == 0 || !health::is_survey_table(tables_[i - 1]))
      show_survey_page(i);
  }
}

// The survey's tables and its sample under one tab, so that every tab of
// the window stays in sight.
void StatisticsWindow::show_survey_page(int first) {
  add_page(QStringLiteral("調査"), [this, first] {
    auto* inner = new QTabWidget(tabs_);
    inner->setObjectName("SurveyTabs");
    inner->tabBar()->setObjectName("SurveyTabBar");
    for (int i = first; i < static_cast<int>(tables_.size()) && health::is_survey_table(tables_[i]); ++i)
      inner->addTab(table_view(inner, tables_[i], i), from_utf8(tables_[i].title));
    inner->addTab(sample_page(), QString::fromUtf8(health::sample_table_title));
    return inner;
  });
}

// The starting number, interval and (0: to the list's end) count of the
// growth survey's sample, and the students they pick.
QWidget* StatisticsWindow::sample_page() {
  auto* page = new QWidget(tabs_);
  const auto spin = [page](const char* name, int minimum, int value) {
    auto* box = new QSpinBox(page);
    box->setObjectName(name);
    box->setRange(minimum, 9999);
    box->setValue(value);
    return box;
  };
  sample_start_ = spin("SampleStart", 1, 1);
  sample_interval_ = spin("SampleInterval", 1, 1);
  sample_count_ = spin("SampleCount", 0, 0);
  sample_count_->setSpecialValueText(QStringLiteral("名簿の終わりまで"));
  auto* draw = ui::button(page, "ButtonSample", QStringLiteral("抽出"),
                          QStringLiteral("年齢別・男女別の名簿から、起番号と間隔で生徒を選びます"));
  auto* inputs = new QHBoxLayout;
  for (auto [label, box] : {std::pair{"起番号", sample_start_}, std::pair{"間隔", sample_interval_},
                            std::pair{"人数", sample_count_}}) {
    inputs->addWidget(new QLabel(QString::fromUtf8(label), page));
    inputs->addWidget(box);
  }
  inputs->addWidget(draw);
  inputs->addStretch(1);
  sample_holder_ = new QWidget(page);
  new QVBoxLayout(sample_holder_);
  sample_holder_->layout()->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(inputs);
  layout->addWidget(sample_holder_, 1);
  connect(draw, &QPushButton::clicked, this, [this] { ButtonSampleClick(); });
  return page;
}

void StatisticsWindow::ButtonSampleClick() {
  health::sample_rule rule{sample_start_->value(), sample_interval_->value(), {}};
  if (sample_count_->value() > 0) rule.count = sample_count_->value();
  ui::guarded(this, [&] {
    sample_ = health::draw_survey_sample(statistics_.year, folders_, rule);
    while (QLayoutItem* old = sample_holder_->layout()->takeAt(0)) {
      delete old->widget();
      delete old;
    }
    auto* view = table_view(sample_holder_, health::survey_sample_table(*sample_), -1);
    view->setObjectName("SampleTable");
    sample_holder_->layout()->addWidget(view);
    view->show();  // a child added to a window already shown stays hidden until told
  });
}

// The referrals' 受診率 by department, read when the tab is first shown;
// rows of the record beside it could not use are told, as the command does.
void StatisticsWindow::show_followup() {
  add_page(QString::fromUtf8(health::followup_table_title), [this]() -> QWidget* {
    health::table rates{health::followup_table_title, {}, {}};
    std::vector<std::string> unread;
    ui::guarded(this, [&] {
      const auto year = health::read_followup(folders_, statistics_.year);
      rates = health::followup_table(year);
      unread = year.messages;
    });
    if (!unread.empty())
      ui::dialogs().report(this, QStringLiteral("受診率に数えなかった追記ファイルの行: %1件").arg(unread.size()),
                           ui::report_lines(unread));
    QTableWidget* view = table_view(tabs_, rates, -1);
    view->setObjectName("FollowupTable");
    return view;
  });
}

// The students the school doctor should see, read when the tab is first shown.
void StatisticsWindow::show_doctor_list() {
  add_page(QString::fromUtf8(health::doctor_list_title), [this]() -> QWidget* {
    auto list = std::make_shared<health::table>(health::table{health::doctor_list_title, {}, {}});
    ui::guarded(this, [&] { *list = health::doctor_list_table(statistics_.year, folders_); });
    auto* page = new QWidget(tabs_);
    QTableWidget* view = table_view(page, *list, -1);
    view->setObjectName("DoctorListTable");
    view->resizeRowsToContents();  // a student's flags, one a line
    auto* print = ui::button(page, "ButtonPrintList", QStringLiteral("一覧を印刷…"),
                             QStringLiteral("この一覧を印刷・PDF に書き出します"));
    print->setVisible(bool(print_list_));
    const QString title = QStringLiteral("%1（%2）").arg(QString::fromUtf8(health::doctor_list_title),
                                                        from_utf8(cohort::academic_year_caption(statistics_.year)));
    connect(print, &QPushButton::clicked, this,
            [this, list, title] { ui::guarded(this, [&] { print_list_(this, title, *list); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    return page;
  });
}

void StatisticsWindow::set_print_list(list_printer print) {
  print_list_ = std::move(print);
  for (auto* button : findChildren<QPushButton*>("ButtonPrintList")) button->setVisible(bool(print_list_));
}

namespace {

using health::statistics_row;

// One chart of the window: its view's name, its tab's short label, the
// title the view opens with, the title it is drawn with, and how its
// figures are drawn for a school year (0: all).
struct chart_page {
  const char* name;
  const char* label;
  const char* title;
  const char* drawn_title;
  void (*draw)(QChart*, const health::school_statistics&, int school_year);
};

constexpr chart_page chart_pages[] = {
    {"ChartHeight", "身長", "身長の分布", "身長の分布",
     [](QChart* c, const health::school_statistics& s, int year) {
       show_distribution(c, s, year, &statistics_row::height, QStringLiteral("身長 (cm)"));
     }},
    {"ChartWeight", "体重", "体重の分布", "体重の分布",
     [](QChart* c, const health::school_statistics& s, int year) {
       show_distribution(c, s, year, &statistics_row::weight, QStringLiteral("体重 (kg)"));
     }},
    {"ChartObesity", "肥満度", "肥満度の図", "肥満度の区分",
     [](QChart* c, const health::school_statistics& s, int year) {
       show_bars(c, obesity_labels(), by_sex(s, year, [](const statistics_row& r) { return counts(r.obesity); }),
                 QStringLiteral("肥満度"), QStringLiteral("人数"), true);
     }},
    {"ChartVision", "視力", "視力の図", "裸眼視力（左右の悪い方）",
     [](QChart* c, const health::school_statistics& s, int year) {
       show_bars(c, vision_labels(),
                 by_sex(s, year, [](const statistics_row& r) { return counts(r.vision) << r.vision_omitted; }),
                 QStringLiteral("視力"), QStringLiteral("人数"), true);
     }},
    {"ChartCaries", "う歯", "う歯の図", "う歯",
     [](QChart* c, const health::school_statistics& s, int year) {
       QStringList labels;
       for (const char* label : health::caries_labels) labels << QString::fromUtf8(label);
       show_bars(c, labels, by_sex(s, year, [](const statistics_row& r) {
                   return counts({r.dental.caries_free, r.dental.treated_all, r.dental.untreated});
                 }),
                 QStringLiteral("歯科検診"), QStringLiteral("人数"), true);
     }},
};

// Which of chart_pages a view draws.
constexpr const char* chart_page_property = "norvane_chart_page";

}  // namespace

void StatisticsWindow::show_charts() {
  // Tab labels short, so that every tab stays in sight; the chart says the whole.
  for (std::size_t i = 0; i < std::size(chart_pages); ++i) {
    add_page(QString::fromUtf8(chart_pages[i].label), [this, i] {
      QChartView* view = chart_view(tabs_, chart_pages[i].name, QString::fromUtf8(chart_pages[i].title));
      view->setProperty(chart_page_property, static_cast<int>(i));
      fill_chart(view);
      return view;
    });
  }
}

void StatisticsWindow::ChartYearPickerChange() {
  for (QChartView* view : findChildren<QChartView*>()) fill_chart(view);
}

void StatisticsWindow::fill_chart(QChartView* view) {
  const QVariant page = view->property(chart_page_property);
  if (statistics_.rows.empty() || !page.isValid()) return;
  const chart_page& chart = chart_pages[page.toInt()];
  const QString which = chart_year_picker_->currentText();
  view->chart()->setTitle(QStringLiteral("%1（%2）").arg(QString::fromUtf8(chart.drawn_title), which));
  chart.draw(view->chart(), statistics_, chart_year_picker_->currentData().toInt());
}

void StatisticsWindow::YearPickerChange() { load(year_picker_->currentData().toInt()); }

void StatisticsWindow::export_tables(const QString& caption, const QString& suffix, const QString& filter,
                                     void (*write)(const std::vector<health::table>&, const std::string&)) {
  const QString folder = from_utf8(folders_.empty() ? std::string(".") : folders_.front());
  const QString suggested = QStringLiteral("%1/保健統計%2.%3").arg(folder).arg(statistics_.year).arg(suffix);
  const QString path = choose_path_(caption, suggested, filter);
  if (path.isEmpty()) return;
  finish();
  ui::guarded(this, [&] {
    write(health::exported_tables(statistics_, folders_, sample_ ? &*sample_ : nullptr), path.toStdString());
    ui::dialogs().message(this, QStringLiteral("%1 に書き出しました。").arg(path));
  });
}

void StatisticsWindow::ButtonXlsxClick() {
  export_tables(QStringLiteral("Excel に書き出し"), QStringLiteral("xlsx"), QStringLiteral("Excel ブック (*.xlsx)"),
                &health::write_workbook);
}

void StatisticsWindow::ButtonCsvClick() {
  export_tables(QStringLiteral("CSV に書き出し"), QStringLiteral("csv"), QStringLiteral("CSV ファイル (*.csv)"),
                &health::write_csv);
}

}  // namespace statistics
