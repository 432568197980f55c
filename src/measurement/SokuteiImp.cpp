/*
 * Builds the entry screen for one student's body measurements and medical findings, and handles
 * what is done on it. The constructor stacks three panels, and in the first two the controls are
 * made by field number of t_sokutei, so the order of that table decides which box lands where.
 * Typing in height or weight refreshes a warning label from the text on screen, while the
 * calculate button first rewrites both figures and then fills in the BMI. Recording, past years
 * and the per-student actions are handed on to functions this code calls but does not define.
 */
#include "measurement/SokuteiImp.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>

#include "cohort/records/bmi.h"
#include "cohort/records/typed_values.h"
#include "cohort/text/messages.h"
#include "health/measure_checks.h"
#include "ui/dialogs.h"

namespace {

using cohort::t_sokutei;

using cohort::field_no;

// Fields of t_sokutei the window places; runs of fields follow the table.
namespace placed {
// These numbers are looked up by field name at compile time. The loops below walk from one of them
// to the next, so the fields in between must stay neighbours in the table: weight directly after
// height and sitting_height directly after weight, for instance.
constexpr int height = field_no<t_sokutei>("height");
constexpr int weight = field_no<t_sokutei>("weight");
constexpr int sitting_height = field_no<t_sokutei>("sitting_height");
constexpr int bmi = field_no<t_sokutei>("bmi");
constexpr int first_vision = field_no<t_sokutei>("vision_right");
constexpr int first_hearing = field_no<t_sokutei>("hearing_right");
constexpr int first_finding = field_no<t_sokutei>("nutrition");
constexpr int other_disease = field_no<t_sokutei>("other_disease");
}  // namespace placed
// Lengths of the runs that start at first_vision and first_hearing. The fields of a run are
// reached by counting up, so a field inserted inside a run would shift the wrong one onto the
// screen.
constexpr int vision_count = 4;
constexpr int hearing_count = 2;
// Grid shape of the findings. The last column also takes whatever remains up to other_disease, so
// it may be longer than six.
constexpr int findings_per_column = 6;
constexpr int findings_columns = 3;

const char* const other_disease_hint = "内科検診など入力後は「なし」を選択して下さい！";

ui::screen_texts measurement_texts() {
  return {QStringLiteral("測定値入力画面"),
          QStringLiteral(" ノルヴァン入力 "),
          QStringLiteral("年度の身体測定ファイルを新規に作成します！"),
          QStringLiteral("ノルヴァンプログラムを終了します！"),
          QStringLiteral("身体測定ファイルを保存します！"),
          QStringLiteral("ComboBox30"),
          QStringLiteral("ComboBox31")};
}

QLabel* field_label(QWidget* parent, int field) {
  QLabel* label = ui::sunken_label(parent, QString::fromUtf8(t_sokutei::fields()[field].label));
  label->setMargin(2);  // the longest labels would touch their frame
  return label;
}

// Wide enough for the longest item of every field in [first, last]: a
// finding chosen from the list is read whole.
int picker_width(const QFont& font, int first, int last) {
  const QFontMetrics metrics(font);
  // Fields without list items leave this at 0, and the result is then just the allowance for frame
  // and arrow.
  int widest = 0;
  for (int field = first; field <= last; ++field)
    for (const char* item : t_sokutei::fields()[field].items)
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(item)));
  constexpr int frame_and_arrow = 44;
  return widest + frame_and_arrow;
}

// The keys of the fixed lists, from their table: "視力 a～d　聴力 1 異常なし …".
QString typed_keys_legend() {
  // The hearing and urine parts are read from the key tables, so a key added there shows up here
  // by itself. The eyesight part is fixed text and has to be edited by hand.
  QString text = QStringLiteral("視力 a～d（1文字で次へ）　聴力");
  for (const auto& key : cohort::field_tables::hearing_keys)
    text += QStringLiteral(" %1 %2").arg(QString::fromUtf8(key.key), QString::fromUtf8(key.item));
  text += QStringLiteral("　尿");
  for (const auto& key : cohort::field_tables::urine_keys)
    text += QStringLiteral(" %1 %2").arg(QString::fromUtf8(key.key), QString::fromUtf8(key.item));
  return text;
}

// "計算" on a typed height or weight; a text with no CP932 form stays as typed.
void show_one_decimal_form(QLineEdit* edit) {
  if (const auto typed = ui::bytes_of(edit)) ui::show_bytes(edit, cohort::one_decimal_form(*typed));
}

}  // namespace

// The panels are made in the order they appear. Keyboard entry is switched on last, when the
// controls of all three exist.
TForm2::TForm2(measurement_session& session, QWidget* parent, ui::student_actions<t_sokutei> actions)
    : entry_screen(session, measurement_texts(), std::move(actions), parent) {
  setObjectName("Form2");
  resize(990, 750);
  panel_area()->addWidget(make_measurement_panel());
  panel_area()->addWidget(make_findings_panel());
  panel_area()->addWidget(make_beside_panel(this));
  enable_keyboard_entry();
}

QWidget* TForm2::make_measurement_panel() {
  QFrame* panel = ui::raised_panel(this, "Panel2");
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);

  // Left the ID and the classes (school year 4 on top), in the middle the
  // student, on the right the measurements.
  using cohort::personal;
  const ui::personal_controls p = make_personal_controls(panel);
  // Array order is row order from the top. The left block has five entries and the middle one
  // four, which is why status is placed separately in row 4 below.
  const ui::labeled<QWidget> left[] = {p[personal::id], p[personal::class_y4], p[personal::class_y3],
                                       p[personal::class_y2], p[personal::class_y1]};
  const ui::labeled<QWidget> middle[] = {p[personal::name], p[personal::kana], p[personal::sex], p[personal::birth_date]};
  for (int row = 0; row < 5; ++row) {
    grid->addWidget(left[row].label, row, 0);
    grid->addWidget(left[row].control, row, 1, Qt::AlignLeft);
  }
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(middle[row].label, row, 3);
    grid->addWidget(middle[row].control, row, 4, Qt::AlignLeft);
  }
  grid->addWidget(p[personal::status].label, 4, 3);
  grid->addWidget(p[personal::status].control, 4, 4, Qt::AlignLeft);

  auto* measures = new QGridLayout;
  measures->setHorizontalSpacing(4);
  measures->setVerticalSpacing(3);
  const char* units[] = {"ｃｍ", "ｋｇ", "ｃｍ"};
  // The distance from height serves both as the grid row and as the index into units: height gives
  // 0, weight 1, sitting_height 2. A field added between them needs its own entry in units, or the
  // index runs past the array.
  for (int field = placed::height; field <= placed::sitting_height; ++field) {
    // The cast is unchecked, so make_record_control must return a line edit for these three
    // fields.
    auto* control = static_cast<QLineEdit*>(make_record_control(panel, field, 70));
    // Numbers only: the Japanese input method stays off.
    control->setAttribute(Qt::WA_InputMethodEnabled, false);
    measures->addWidget(field_label(panel, field), field - placed::height, 0);
    measures->addWidget(control, field - placed::height, 1);
    measures->addWidget(new QLabel(QString::fromUtf8(units[field - placed::height]), panel), field - placed::height, 2);
  }
  // Fetches the boxes the loop above has just made, so this has to come after it. The handlers use
  // these pointers to read and rewrite the figures.
  Edit10 = static_cast<QLineEdit*>(record_control(placed::height));
  Edit11 = static_cast<QLineEdit*>(record_control(placed::weight));
  Edit13 = static_cast<QLineEdit*>(make_record_control(panel, placed::bmi, 70));
  Edit13->setInputMethodHints(Qt::ImhPreferLatin);
  auto* calculate = ui::button(panel, "BitBtn2", QStringLiteral("計算"), QStringLiteral("BMI指数を計算します！"));
  auto* record = ui::button(panel, "BitBtn4", QStringLiteral(" 記 入 "), QStringLiteral("計測データを記録します！"));
  measures->setColumnMinimumWidth(3, 16);
  measures->addWidget(field_label(panel, placed::bmi), 0, 4, 1, 2);
  measures->addWidget(Edit13, 1, 4);
  measures->addWidget(calculate, 1, 5);
  measures->addWidget(record, 2, 4, 1, 2);

  // Eyesight on one line, hearing on the next.
  auto* vision = new QHBoxLayout;
  vision->setSpacing(4);
  for (int field = placed::first_vision; field < placed::first_vision + vision_count; ++field) {
    vision->addWidget(field_label(panel, field));
    vision->addWidget(make_record_control(panel, field, 50));
  }
  auto* hearing = new QHBoxLayout;
  hearing->setSpacing(4);
  for (int field = placed::first_hearing; field < placed::first_hearing + hearing_count; ++field) {
    hearing->addWidget(field_label(panel, field));
    hearing->addWidget(make_record_control(panel, field, picker_width(font(), field, field)));
  }
  hearing->addStretch();

  auto* right = new QVBoxLayout;
  right->setSpacing(3);
  right->addLayout(measures);
  right->addLayout(vision);
  right->addLayout(hearing);
  // Starts at row 0, column 6 and spans the five rows used by the left and middle blocks.
  grid->addLayout(right, 0, 6, 5, 1);
  // The three blocks spread evenly over the panel.
  for (int gap : {2, 5, 7}) grid->setColumnStretch(gap, 1);

  connect(calculate, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(record, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  // textChanged also fires when code sets the text, whereas textEdited fires only on the user's
  // own editing. The hint hangs on the latter, so its label, which is created later in the
  // findings panel, is there by the time it is first needed.
  connect(Edit10, &QLineEdit::textChanged, this, [this] { Edit10Change(); });
  connect(Edit11, &QLineEdit::textChanged, this, [this] { Edit11Change(); });
  connect(Edit10, &QLineEdit::textEdited, this, [this] { show_obesity_hint(); });
  connect(Edit11, &QLineEdit::textEdited, this, [this] { show_obesity_hint(); });
  return panel;
}

QWidget* TForm2::make_findings_panel() {
  QFrame* panel = ui::raised_panel(this, "Panel3");
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);

  // Three columns of six; speech and other diseases go on below the third.
  int widths[findings_columns];
  // Each column gets one width for all its controls, measured over its own fields: places 0 to 5,
  // 6 to 11, and from 12 to the end for the last.
  for (int column = 0; column < findings_columns; ++column) {
    const int first = placed::first_finding + column * findings_per_column;
    const int last = column + 1 < findings_columns ? first + findings_per_column - 1 : placed::other_disease;
    widths[column] = picker_width(font(), first, last);
  }
  for (int field = placed::first_finding; field <= placed::other_disease; ++field) {
    const int place = field - placed::first_finding;
    // Place 13 gives column 2, row 1. Place 18 would divide to column 3, but the limit keeps it in
    // column 2 and the row becomes 18 - 12 = 6, below the regular six.
    const int column = std::min(place / findings_per_column, findings_columns - 1);
    const int row = place - column * findings_per_column;
    QLabel* label = field_label(panel, field);
    QWidget* control = make_record_control(panel, field, widths[column]);
    // A findings column takes three grid columns: label, control and a narrow gap. The third one
    // therefore uses grid columns 6 and 7.
    grid->addWidget(label, row, column * 3);
    grid->addWidget(control, row, column * 3 + 1);
    if (field == placed::other_disease) {
      label->setToolTip(QString::fromUtf8(other_disease_hint));
      control->setToolTip(QString::fromUtf8(other_disease_hint));
      // Findings are typed in Japanese; Qt has no hiragana mode to force.
      control->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
  }
  for (int gap = 1; gap < findings_columns; ++gap) grid->setColumnMinimumWidth(gap * 3 - 1, 10);

  const ui::labeled<QComboBox> past_year = make_past_year_selector(panel);
  ComboBox31 = past_year.control;
  // Rows 7 and 8 are filled only under the first two findings columns (grid columns 0 to 5), since
  // the third may run on below row 5.
  grid->addWidget(past_year.label, 7, 0);
  grid->addWidget(ComboBox31, 7, 1, Qt::AlignLeft);
  auto* growth = action_button(panel, "BitBtnGrowth", QStringLiteral("成長グラフ"),
                               QStringLiteral("この生徒の1～4年の身長・体重・BMI・肥満度を表示します！"), actions().growth);
  auto* card = action_button(panel, "BitBtnCard", QStringLiteral("票の印刷"),
                             QStringLiteral("この生徒の健康診断票（一般）を表示して印刷します！"), actions().card);
  auto* beside_past_year = new QHBoxLayout;
  beside_past_year->setSpacing(8);
  beside_past_year->addWidget(growth);
  beside_past_year->addWidget(card);

  beside_past_year->addStretch();
  grid->addLayout(beside_past_year, 7, 3, 1, 3);
  auto* below_past_year = new QHBoxLayout;
  below_past_year->setSpacing(8);
  below_past_year->addWidget(make_advance_box(panel));
  below_past_year->addSpacing(16);
  below_past_year->addWidget(make_clear_button(panel));
  below_past_year->addStretch();
  grid->addLayout(below_past_year, 8, 0, 1, 6);
  connect(growth, &QPushButton::clicked, this, [this] { BitBtnGrowthClick(); });
  connect(card, &QPushButton::clicked, this, [this] { BitBtnCardClick(); });
  // Under the findings' first column, below 栄養状態: the 肥満度 hint, then the keys.
  LabelObesity = new QLabel(panel);
  LabelObesity->setObjectName("LabelObesity");
  LabelObesity->setStyleSheet(QStringLiteral("color: #b03000;"));
  LabelObesity->setToolTip(QStringLiteral("身長・体重から求めた肥満度です。栄養状態は変わりません。"));
  auto* under_findings = new QVBoxLayout;
  under_findings->setSpacing(2);
  under_findings->addWidget(LabelObesity);
  under_findings->addWidget(make_key_legend(panel, typed_keys_legend()));
  // Spans grid columns 0 to 5 of row 6, which leaves the overflow of the third findings column its
  // place.
  grid->addLayout(under_findings, 6, 0, 1, 6, Qt::AlignLeft | Qt::AlignBottom);

  auto* record = ui::button(panel, "BitBtn6", QStringLiteral("記 入"),
                            QStringLiteral("内科検診など入力後は「なし」を選択して下さい！内科検診等を記録します！"));
  record->setMinimumWidth(64);
  grid->setColumnMinimumWidth(findings_columns * 3 - 1, 10);
  // Stands in grid column 9, right of the third findings column and the gap set above, across rows
  // 6 and 7.
  grid->addWidget(record, 6, findings_columns * 3, 2, 1, Qt::AlignBottom);

  ui::on_user_change(ComboBox31, [this] { ComboBox31Change(); });
  connect(record, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  return panel;
}

// Both record buttons lead to the same call, so it makes no difference here which panel's button
// is pressed.
void TForm2::BitBtn4Click() { record_student(); }

void TForm2::BitBtn6Click() { record_student(); }

void TForm2::BitBtnGrowthClick() { run_student_action(actions().growth); }

void TForm2::BitBtnCardClick() { run_student_action(actions().card); }

void TForm2::ComboBox31Change() { choose_past_year(ComboBox31); }

void TForm2::BitBtn2Click() {
  // Height and weight greyed: not examined this school year, nothing to work out.
  if (!Edit10->isEnabled()) return;
  // The order matters: compute_bmi reads the boxes again and so works with the rewritten figures,
  // the same ones the user then sees.
  normalize_height_weight();
  compute_bmi();
}

// BMI is the one field this answers true for; compute_bmi can fill it from the two boxes before
// it.
bool TForm2::skipped_by_enter(int field) const { return field == placed::bmi; }

void TForm2::show_obesity_hint() {
  // A scratch record with default values receives just the three fields copied below. The hint
  // thus follows what is on screen, recorded or not, and the student's record is left alone.
  t_sokutei shown{t_sokutei::defaults()};
  for (const int field : {cohort::field_no<t_sokutei>("check_date"), placed::height, cohort::field_no<t_sokutei>("weight")})
    shown.field[field] = cohort::stored_for_typed_cp932(t_sokutei::fields()[field],
                                                        ui::bytes_of(record_control(field)).value_or(std::string()));
  const auto hint = health::obesity_hint(shown, personal_text(cohort::personal::birth_date), personal_text(cohort::personal::sex));
  // Without a hint the label is emptied, so an earlier warning does not linger beside new figures.
  LabelObesity->setText(hint ? QString::fromStdString(*hint) : QString());
}

void TForm2::normalize_height_weight() {
  show_one_decimal_form(Edit10);
  show_one_decimal_form(Edit11);
}

void TForm2::compute_bmi() {
  // If either text cannot be converted, or bmi_text yields no result, the BMI box keeps what it
  // showed before.
  const auto height = ui::bytes_of(Edit10), weight = ui::bytes_of(Edit11);
  if (!height || !weight) return;
  if (const auto text = cohort::bmi_text(*height, *weight)) ui::show_bytes(Edit13, *text);
}

std::optional<cohort::recording_question> TForm2::question_before_recording(const t_sokutei& typed,
                                                                           const std::string& birth_date) {
  return health::question_before_recording(typed, birth_date);
}

// Typing changes nothing until "計算" is pressed.
void TForm2::Edit10Change() {}

void TForm2::Edit11Change() {}
