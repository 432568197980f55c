#include "dental/SikaImp.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <vector>

#include "cohort/records/tooth_chart.h"
#include "cohort/records/tooth_counts.h"

namespace {

using cohort::field_no;
using cohort::t_sika;

ui::screen_texts dental_texts() {
  return {QStringLiteral("歯科検診"),
          QStringLiteral(" 歯科検診入力 "),
          QStringLiteral("年度の歯科検診データファイルを新規に作成します！"),
          QStringLiteral("歯科検診プログラムを終了します！"),
          QStringLiteral("歯科検診ファイルを保存します！"),
          QStringLiteral("ComboBox67"),
          QStringLiteral("ComboBox68")};
}

constexpr int tooth_width = 44;
constexpr int count_width = 56;

// How a row of cohort::chart_rows is drawn: the patient's right side fills
// the left half up to the middle, the left side the right half from the
// middle, in the chart's columns.
struct tooth_row {
  int grid_row;
  const char* right_strip;  // over the left half
  const char* left_strip;   // over the right half
  int caption_row;          // captions above or below the halves; -1: beside the row
};

constexpr const char* index_right = " 8      7      6      5      4      3      2     1 ";
constexpr const char* index_left = " 1      2      3      4      5      6      7     8 ";
constexpr const char* letters_right = "E      D      C      B      A";
constexpr const char* letters_left = "A      B      C      D      E";

constexpr tooth_row tooth_rows[cohort::chart_rows.size()] = {
    {2, index_right, index_left, 0},        // permanent upper
    {4, letters_right, letters_left, -1},  // deciduous upper
    {6, letters_right, letters_left, -1},  // deciduous lower
    {8, index_right, index_left, 9},       // permanent lower
};
constexpr int gap_column = cohort::chart_gap_column;
constexpr int chart_columns = cohort::chart_columns;

// The screen labels of the counts; the deciduous group uses the first three.
constexpr const char* count_labels[] = {" 現在歯数 ", "未処置歯数", " 処置歯数 ", " 喪失歯数 "};
constexpr int first_deciduous_count = field_no<t_sika>("deci_present");
constexpr int first_permanent_count = field_no<t_sika>("perm_present");
constexpr int other_findings = field_no<t_sika>("other_findings");

// An index or letter strip: its text is the strip as written, and each mark
// in it is drawn centred over the tooth column below it, whatever the font.
class tooth_strip : public QLabel {
 public:
  tooth_strip(QWidget* parent, const char* text, std::vector<QWidget*> columns)
      : QLabel(QString::fromUtf8(text), parent), columns_(std::move(columns)) {}

  QSize minimumSizeHint() const override { return {0, fontMetrics().height() + 2}; }
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QStringList marks = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < marks.size() && i < static_cast<qsizetype>(columns_.size()); ++i) {
      const QRect column = columns_[i]->geometry();
      const QRect cell(column.x() - x(), 0, column.width(), height());
      painter.drawText(cell, Qt::AlignCenter, marks[i]);
    }
  }

 private:
  std::vector<QWidget*> columns_;  // siblings of the strip, in strip order
};

// "永久歯　右上 8" -> "永久歯　右上": the quadrant's caption.
QString quadrant_caption(int field) {
  const QString label = QString::fromUtf8(t_sika::fields()[field].label);
  return label.left(label.lastIndexOf(QLatin1Char(' ')));
}

}  // namespace

TForm3::TForm3(dental_session& session, QWidget* parent, ui::student_actions<t_sika> actions)
    : entry_screen(session, dental_texts(), std::move(actions), parent) {
  setObjectName("Form3");
  resize(940, 770);
  panel_area()->addWidget(make_student_panel());
  panel_area()->addWidget(make_chart_panel());
  panel_area()->addWidget(make_beside_panel(this));
  enable_keyboard_entry();
  mark_counts();
}

void TForm3::BitBtn4Click() { record_student(); }

void TForm3::ComboBox68Change() { choose_past_year(ComboBox68); }

QWidget* TForm3::make_student_panel() {
  QFrame* frame = ui::raised_panel(this, "Panel2");
  using cohort::personal;
  const ui::personal_controls p = make_personal_controls(frame);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(3);
  auto place = [grid](const auto& field, int row, int column) {
    grid->addWidget(field.label, row, column);
    grid->addWidget(field.control, row, column + 1, Qt::AlignLeft);
  };
  place(p[personal::id], 0, 0);
  place(p[personal::class_y4], 0, 3);
  place(p[personal::class_y3], 1, 3);
  place(p[personal::class_y2], 2, 3);
  place(p[personal::class_y1], 3, 3);
  place(p[personal::status], 2, 6);
  place(p[personal::name], 0, 9);
  place(p[personal::kana], 1, 9);
  place(p[personal::sex], 2, 9);
  place(p[personal::birth_date], 3, 9);
  for (int spacer : {2, 5, 8}) grid->setColumnStretch(spacer, 1);
  return frame;
}

QWidget* TForm3::make_chart_panel() {
  QFrame* frame = ui::raised_panel(this, "Panel3");
  auto* chart_and_counts = new QVBoxLayout;
  chart_and_counts->setSpacing(10);
  chart_and_counts->addLayout(make_tooth_chart(frame));
  chart_and_counts->addLayout(make_counts(frame));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(10);
  layout->addLayout(make_findings(frame));
  layout->addLayout(chart_and_counts, 1);
  return frame;
}

QLayout* TForm3::make_findings(QWidget* panel) {
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(6);
  constexpr int first = field_no<t_sika>("dentition_occlusion"), last = field_no<t_sika>("gingiva");
  for (int field = first; field <= last; ++field) {
    grid->addWidget(ui::sunken_label(panel, QString::fromUtf8(t_sika::fields()[field].label)), field - first, 0);
    grid->addWidget(make_record_control(panel, field, 50), field - first, 1);
  }
  const ui::labeled<QComboBox> past_year = make_past_year_selector(panel);
  ComboBox68 = past_year.control;
  grid->setRowMinimumHeight(4, 16);
  grid->addWidget(past_year.label, 5, 0);
  grid->addWidget(ComboBox68, 5, 1);
  grid->setRowStretch(6, 1);
  grid->addWidget(make_clear_button(panel), 7, 0, 1, 2);
  ui::on_user_change(ComboBox68, [this] { ComboBox68Change(); });
  return grid;
}

namespace {

// Pasting, dropping or an input method put text into a tooth: it takes the
// mark that text stands for, whole, or nothing changes. A tooth holds one
// mark, so the text put in replaces what the tooth held.
class tooth_validator : public QValidator {
 public:
  tooth_validator(QLineEdit* edit, int field) : QValidator(edit), before_(edit->text()), field_(field) {
    // The edit holds the new text by the time it asks: remember the one before.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  State validate(QString& input, int& position) const override {
    const QString& before = before_;
    if (input == before) return Acceptable;
    qsizetype head = 0, tail = 0;
    while (head < before.size() && head < input.size() && before[head] == input[head]) ++head;
    while (tail < before.size() - head && tail < input.size() - head &&
           before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
      ++tail;
    const QString put = input.mid(head, input.size() - head - tail);
    // The whole text first: "C" pasted over a selected "CO" is Ｃ, not what is left of "CO".
    auto mark = cohort::mark_for_text(input.toStdString(), field_);
    if (!mark) mark = cohort::mark_for_text(put.toStdString(), field_);
    if (!mark) return Invalid;
    input = ui::from_bytes(*mark);
    position = static_cast<int>(input.size());
    return Acceptable;
  }

 private:
  QString before_;
  int field_;
};

}  // namespace

QLayout* TForm3::make_tooth_chart(QWidget* panel) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(3);
  grid->setColumnMinimumWidth(gap_column, 10);
  for (std::size_t r = 0; r < std::size(tooth_rows); ++r) {
    const tooth_row& row = tooth_rows[r];
    const int n = cohort::chart_rows[r].teeth_per_side;
    const int first_field = cohort::chart_rows[r].first_field;
    std::vector<QWidget*> right_half, left_half;
    for (int tooth = 0; tooth < 2 * n; ++tooth) {
      QWidget* control = make_record_control(panel, first_field + tooth, tooth_width);
      grid->addWidget(control, row.grid_row, cohort::place_of_tooth(first_field + tooth).column);
      (tooth < n ? right_half : left_half).push_back(control);
      auto* picker = static_cast<QComboBox*>(control);
      picker->setValidator(new tooth_validator(picker->lineEdit(), first_field + tooth));
      ui::on_user_change(picker, [this] { mark_counts(); });
    }
    const int first = cohort::place_of_tooth(first_field).column;
    grid->addWidget(new tooth_strip(panel, row.right_strip, right_half), row.grid_row - 1, first, 1, n);
    grid->addWidget(new tooth_strip(panel, row.left_strip, left_half), row.grid_row - 1, gap_column + 1, 1, n);

    QLabel* right_caption = ui::sunken_label(panel, quadrant_caption(first_field));
    QLabel* left_caption = ui::sunken_label(panel, quadrant_caption(first_field + n));
    if (row.caption_row >= 0) {
      grid->addWidget(right_caption, row.caption_row, 0, 1, n, Qt::AlignLeft);
      grid->addWidget(left_caption, row.caption_row, gap_column + 1, 1, n, Qt::AlignRight);
    } else {
      grid->addWidget(right_caption, row.grid_row, 0, 1, first, Qt::AlignRight);
      grid->addWidget(left_caption, row.grid_row, gap_column + 1 + n, 1, chart_columns - gap_column - 1 - n,
                      Qt::AlignLeft);
    }
  }
  return grid;
}

QLayout* TForm3::make_counts(QWidget* panel) {
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(3);
  grid->setHorizontalSpacing(4);
  grid->addWidget(ui::sunken_label(panel, QStringLiteral(" 乳歯 ")), 0, 0, 1, 2, Qt::AlignLeft);
  grid->addWidget(ui::sunken_label(panel, QStringLiteral("永久歯")), 0, 3, 1, 5, Qt::AlignLeft);
  // One width for all count labels, with room around the unpadded "未処置歯数".
  const int label_width = panel->fontMetrics().horizontalAdvance(QString::fromUtf8(count_labels[1])) + 12;
  auto place = [&](int field, int label, int row, int column) {
    QLabel* caption = ui::sunken_label(panel, QString::fromUtf8(count_labels[label]));
    caption->setFixedWidth(label_width);
    grid->addWidget(caption, row, column);
    QWidget* count = make_record_control(panel, field, count_width);
    grid->addWidget(count, row, column + 1);
    ui::on_user_change(static_cast<QComboBox*>(count), [this] { mark_counts(); });
  };
  for (int k = 0; k < 3; ++k) place(first_deciduous_count + k, k, 1 + k, 0);
  // Present and untreated one below the other, treated and lost to their right.
  for (int k = 0; k < 4; ++k) place(first_permanent_count + k, k, 1 + k % 2, 3 + 3 * (k / 2));
  grid->setColumnMinimumWidth(2, 24);
  grid->setColumnMinimumWidth(5, 12);
  grid->setColumnStretch(8, 1);

  auto* record = ui::button(panel, "BitBtn4", QStringLiteral(" 記 入 "), QStringLiteral("歯科検診データを記録します！"));
  record->setMinimumSize(110, 48);
  grid->addWidget(record, 1, 9, 2, 1);
  connect(record, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  grid->addWidget(make_advance_box(panel), 3, 8, 1, 2, Qt::AlignRight);

  auto* count_teeth = ui::button(panel, "BitBtn7", QStringLiteral("歯数計算"), QStringLiteral("歯式から歯数を数えます！"));
  grid->addWidget(count_teeth, 3, 3, 1, 2);
  connect(count_teeth, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
  // From every control of the screen, a whole record needs no mouse: a
  // shortcut comes before the focused field, which would type the letter.
  auto* count_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_K), this);
  count_key->setContext(Qt::WindowShortcut);
  connect(count_key, &QShortcut::activated, this, [this] { BitBtn7Click(); });
  auto* card = action_button(panel, "BitBtnCard", QStringLiteral("票の印刷"),
                             QStringLiteral("この生徒の健康診断票（歯・口腔）を表示して印刷します！"), actions().card);
  grid->addWidget(card, 3, 6, 1, 2);
  connect(card, &QPushButton::clicked, this, [this] { BitBtnCardClick(); });

  grid->addWidget(ui::sunken_label(panel, QString::fromUtf8(t_sika::fields()[other_findings].label)), 4, 0, 1, 3);
  auto* free_text = static_cast<QLineEdit*>(make_record_control(panel, other_findings, 0));
  // Japanese text is typed here: keep the input method on and say so.
  free_text->setAttribute(Qt::WA_InputMethodEnabled);
  free_text->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  grid->addWidget(free_text, 4, 3, 1, 7);

  QString keys = QStringLiteral("歯式: ←→↑↓ 移動");
  for (const cohort::mark_key& key : cohort::mark_keys)
    keys += QStringLiteral("　%1 %2").arg(QString::fromUtf8(key.key),
                                         *key.mark ? QString::fromUtf8(key.mark) : QStringLiteral("空欄"));
  keys += QStringLiteral("　Alt+K 歯数計算");
  grid->addWidget(make_key_legend(panel, keys), 5, 0, 1, 10);
  return grid;
}

namespace {

// The chart and the counts as the screen shows them now.
t_sika shown_chart(const std::function<QWidget*(int)>& control) {
  t_sika shown{t_sika::defaults()};
  for (int field = t_sika::first_tooth; field < other_findings; ++field)
    shown.field[field] = ui::bytes_of(control(field)).value_or(std::string());
  return shown;
}

}  // namespace

void TForm3::BitBtnCardClick() { run_student_action(actions().card); }

void TForm3::BitBtn7Click() {
  t_sika shown = shown_chart([this](int field) { return record_control(field); });
  cohort::write_counts(shown, cohort::counts_from_chart(shown));
  // A greyed count keeps what the file holds.
  for (int field = first_deciduous_count; field < other_findings; ++field)
    if (record_control(field)->isEnabled()) ui::show_bytes(record_control(field), shown.field[field]);
  mark_counts();
}

void TForm3::mark_counts() {
  const std::vector<int> off =
      cohort::counts_disagreeing_with_chart(shown_chart([this](int field) { return record_control(field); }));
  static const QString hint = QStringLiteral("歯式から数えた歯数と合っていません！「歯数計算」で歯式から数えます。");
  for (int field = first_deciduous_count; field < other_findings; ++field) {
    auto* count = static_cast<QComboBox*>(record_control(field));
    // A greyed count is no entry to correct.
    const bool marked = count->isEnabled() && std::find(off.begin(), off.end(), field) != off.end();
    if (count->toolTip().isEmpty() != !marked) {
      count->setToolTip(marked ? hint : QString());
      count->lineEdit()->setStyleSheet(marked ? QStringLiteral("background: #ffd8a0;") : QString());
    }
  }
}

bool TForm3::chart_key(int field, QKeyEvent* key) {
  const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
  static constexpr std::pair<int, cohort::chart_move> arrows[] = {{Qt::Key_Left, cohort::chart_move::left},
                                                                  {Qt::Key_Right, cohort::chart_move::right},
                                                                  {Qt::Key_Up, cohort::chart_move::up},
                                                                  {Qt::Key_Down, cohort::chart_move::down}};
  for (const auto& [arrow, move] : arrows) {
    if (key->key() != arrow) continue;
    if (held != Qt::NoModifier) return false;
    focus_field(cohort::tooth_beside(field, move));
    return true;
  }
  if (held & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  char code = 0;
  if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) code = '\b';
  else if (key->text().size() == 1 && key->text()[0].unicode() < 0x80) code = static_cast<char>(key->text()[0].unicode());
  // Typing puts nothing but the chart's marks into a tooth.
  if (!cohort::is_mark_key(code) || (held & Qt::AltModifier)) return !key->text().isEmpty() && key->text()[0].isPrint();
  if (const auto mark = cohort::mark_for_key(code, field)) ui::show_bytes(record_control(field), *mark);
  // After the last tooth the counts come next.
  focus_field(field + 1);
  mark_counts();
  return true;
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int field = field_of(watched);
    if (cohort::is_tooth_field(field) && chart_key(field, static_cast<QKeyEvent*>(event))) return true;
  }
  return entry_screen::eventFilter(watched, event);
}
