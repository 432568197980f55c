#include "printing/school_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cohort/school/school_years.h"
#include "cohort/store/files.h"
#include "ui/dialogs.h"

namespace printing {

namespace {

QLineEdit* field(QWidget* parent, const char* name, const std::string& value) {
  auto* edit = new QLineEdit(QString::fromStdString(value), parent);
  edit->setMaxLength(static_cast<int>(cohort::school_detail_limit));
  edit->setObjectName(name);
  edit->setMinimumWidth(320);
  return edit;
}

QComboBox* picker(QWidget* parent, const char* name, const QStringList& items, int chosen) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentIndex(chosen);
  return box;
}

std::string text_of(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

// Bands a rule may start from: B, C or D.
const QStringList bands_from = {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
int band_item(health::vision_band band) { return static_cast<int>(band) - 1; }
health::vision_band band_of_item(int item) { return static_cast<health::vision_band>(item + 1); }

}  // namespace

school_dialog::school_dialog(const cohort::school_details& details, QWidget* parent, std::string folder)
    : QDialog(parent), shown_(details), folder_(std::move(folder)) {
  setObjectName("SchoolDialog");
  setWindowTitle(QStringLiteral("学校の設定"));
  const health::school_settings settings = health::settings_of(details);
  SchoolName = field(this, "SchoolName", details.school_name);
  Principal = field(this, "Principal", details.principal);
  SchoolDoctor = field(this, "SchoolDoctor", details.school_doctor);
  SchoolDentist = field(this, "SchoolDentist", details.school_dentist);
  SignOff = field(this, "SignOff", details.sign_off);
  SignOff->setPlaceholderText(QStringLiteral("例：保健室　養護教諭　○○○○"));

  QStringList kinds;
  for (const auto kind : health::school_kinds) kinds << QString::fromUtf8(health::school_kind_label(kind));
  SchoolKind = picker(this, "SchoolKind", kinds, static_cast<int>(settings.kind));
  kind_shown_ = SchoolKind->currentIndex();
  ThreeYearCourse = new QCheckBox(QStringLiteral("3年制の課程（定時制で3学年の学校）"), this);
  ThreeYearCourse->setObjectName("ThreeYearCourse");
  ThreeYearCourse->setChecked(settings.three_year_course);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("学校名"), SchoolName);
  form->addRow(QStringLiteral("学校の種類"), SchoolKind);
  form->addRow(QString(), ThreeYearCourse);
  form->addRow(QStringLiteral("校長名"), Principal);
  form->addRow(QStringLiteral("学校医"), SchoolDoctor);
  form->addRow(QStringLiteral("学校歯科医"), SchoolDentist);
  form->addRow(QStringLiteral("お知らせの差出人"), SignOff);

  auto* rules = new QGroupBox(QStringLiteral("お知らせを出す基準"), this);
  auto* rules_layout = new QGridLayout(rules);
  for (int d = 0; d < health::department_count; ++d) {
    const auto department = health::all_departments[d];
    Sends[d] = new QCheckBox(QString::fromUtf8(health::department_name(department)), rules);
    Sends[d]->setObjectName(QStringLiteral("Sends_%1").arg(health::department_key(department)));
    Sends[d]->setChecked(settings.referrals.sends_to(department));
    rules_layout->addWidget(Sends[d], d / 4, d % 4);
  }
  NakedFrom = picker(rules, "NakedFrom", bands_from, band_item(settings.referrals.naked_from));
  CorrectedFrom = picker(rules, "CorrectedFrom", bands_from, band_item(settings.referrals.corrected_from));
  UrineFrom = picker(rules, "UrineFrom", {QStringLiteral("±"), QStringLiteral("＋")}, settings.referrals.urine_from - 1);
  auto* thresholds = new QFormLayout;
  thresholds->addRow(QStringLiteral("眼科：裸眼視力（矯正の記録なし）がこれ以下"), NakedFrom);
  thresholds->addRow(QStringLiteral("眼科：矯正視力がこれ以下"), CorrectedFrom);
  thresholds->addRow(QStringLiteral("尿：蛋白・糖・潜血がこれ以上（尿再検査を外すと内科へ）"), UrineFrom);
  rules_layout->addLayout(thresholds, 2, 0, 1, 4);

  auto* plan = new QGroupBox(QStringLiteral("健康診断の計画（実施する学年）"), this);
  auto* plan_layout = new QGridLayout(plan);
  for (int year = 1; year <= cohort::school_years; ++year) {
    auto* heading = new QLabel(QStringLiteral("%1年").arg(year), plan);
    plan_layout->addWidget(heading, 0, year, Qt::AlignCenter);
    if (year == 4) year_4_.push_back(heading);
  }
  for (std::size_t i = 0; i < std::size(health::plan_items); ++i) {
    const auto& item = health::plan_items[i];
    plan_layout->addWidget(new QLabel(QString::fromUtf8(item.label), plan), static_cast<int>(i) + 1, 0);
    for (int year = 1; year <= cohort::school_years; ++year) {
      auto* box = new QCheckBox(plan);
      box->setObjectName(QStringLiteral("Plan_%1_%2").arg(item.key).arg(year));
      plan_layout->addWidget(box, static_cast<int>(i) + 1, year, Qt::AlignCenter);
      Plan[i][year - 1] = box;
      if (year == 4) year_4_.push_back(box);
    }
  }
  show_plan(settings.plan);
  show_school_years();
  connect(SchoolKind, &QComboBox::textActivated, this, [this] { SchoolKindActivated(); });
  connect(ThreeYearCourse, &QCheckBox::toggled, this, [this] { show_school_years(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("SchoolButtons");
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { QDialog::reject(); });
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(rules);
  left->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(plan);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);
}

// Another kind of school starts from the rules' plan for that kind. An
// elementary school's six years do not fit the files' four, so it is refused.
void school_dialog::SchoolKindActivated() {
  const health::school_kind kind = health::school_kinds[SchoolKind->currentIndex()];
  if (!cohort::keepable(kind)) {
    SchoolKind->setCurrentIndex(kind_shown_);
    ui::dialogs().message(this, QStringLiteral("小学校は6学年あり、このプログラムのファイル（4学年分）に収まらないため選べません。"
                                               "中学校か高等学校で使って下さい。"));
    return;
  }
  kind_shown_ = SchoolKind->currentIndex();
  show_plan(health::default_plan(kind));
  show_school_years();
}

void school_dialog::show_school_years() {
  const bool part_time = health::school_kinds[SchoolKind->currentIndex()] == health::school_kind::high_part_time;
  ThreeYearCourse->setEnabled(part_time);
  const bool four = settings().school_years() == 4;
  for (QWidget* widget : year_4_) widget->setVisible(four);
}

void school_dialog::accept() {
  const int years = settings().school_years();
  if (!folder_.empty() && years < health::settings_of(shown_).school_years()) {
    bool go_on = false;  // a folder that cannot be read keeps its settings
    ui::guarded(this, [&] {
      const auto past = cohort::records_past_school_years(folder_, years);
      go_on = past.empty();
      if (go_on) return;
      QString cohorts;
      for (const auto& c : past)
        cohorts += QStringLiteral("%1%2（%3人）").arg(cohorts.isEmpty() ? QString() : QStringLiteral("、"))
                       .arg(QString::fromStdString(c.caption)).arg(c.students);
      const QString text =
          QStringLiteral("%1年の記録がある生徒がいます：%2。%3学年の学校にすると、これらの記録は統計・健康診断票・"
                         "お知らせ・成長の記録に出なくなります（ファイルには残り、4学年に戻せばまた出ます）。変更しますか")
              .arg(years + 1).arg(cohorts).arg(years);
      go_on = ui::dialogs().confirm(this, text) == ui::answer::yes;
    });
    if (!go_on) return;
  }
  QDialog::accept();
}

void school_dialog::reject() {
  if (details() == shown_) return QDialog::reject();
  switch (ui::dialogs().confirm_keeping(this, QStringLiteral("学校の設定の変更を保存しますか"))) {
    case ui::answer::yes: return accept();
    case ui::answer::no: return QDialog::reject();
    case ui::answer::cancel: return;  // back to the typed fields
  }
}

void school_dialog::show_plan(const health::checkup_plan& plan) {
  for (std::size_t i = 0; i < std::size(health::plan_items); ++i)
    for (int year = 1; year <= cohort::school_years; ++year)
      Plan[i][year - 1]->setChecked(plan.examines(health::plan_items[i].item, year));
}

health::school_settings school_dialog::settings() const {
  health::school_settings settings;
  settings.kind = health::school_kinds[SchoolKind->currentIndex()];
  settings.three_year_course = settings.kind == health::school_kind::high_part_time && ThreeYearCourse->isChecked();
  for (std::size_t i = 0; i < std::size(health::plan_items); ++i)
    for (int year = 1; year <= cohort::school_years; ++year)
      settings.plan.set(health::plan_items[i].item, year, Plan[i][year - 1]->isChecked());
  for (int d = 0; d < health::department_count; ++d) settings.referrals.sends[d] = Sends[d]->isChecked();
  settings.referrals.naked_from = band_of_item(NakedFrom->currentIndex());
  settings.referrals.corrected_from = band_of_item(CorrectedFrom->currentIndex());
  settings.referrals.urine_from = UrineFrom->currentIndex() + 1;
  return settings;
}

cohort::school_details school_dialog::details() const {
  cohort::school_details details = shown_;
  details.school_name = text_of(SchoolName);
  details.principal = text_of(Principal);
  details.school_doctor = text_of(SchoolDoctor);
  details.school_dentist = text_of(SchoolDentist);
  details.sign_off = text_of(SignOff);
  // Settings the user never changed stay out of the file, so it is written as it came.
  if (settings() != health::settings_of(shown_)) put_settings(details, settings());
  return details;
}

bool edit_school_details(QWidget* parent) {
  bool saved = false;
  ui::guarded(parent, [&] {
    const std::string folder = cohort::current_folder();
    school_dialog dialog(cohort::read_school_details(folder), parent, folder);
    if (dialog.exec() != QDialog::Accepted) return;
    cohort::write_school_details(folder, dialog.details());
    saved = true;
  });
  return saved;
}

}  // namespace printing
