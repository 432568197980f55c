// The measurement screen as the user sees it: every control fits its window
// without clipping or overlapping, and the edits and buttons carry their
// input modes, captions and hints.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "dental/SikaImp.h"
#include "measurement/SokuteiImp.h"
#include "ui_support.h"

namespace {

class MeasurementWindow : public testing::Test {
 protected:
  MeasurementWindow() : screen_(new TForm2(session_, nullptr)) {
    screen_->show();
  }
  ~MeasurementWindow() override { delete screen_.data(); }

  template <class Control>
  Control* find(const char* name) {
    auto* control = screen_->findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  measurement_session session_;
  QPointer<TForm2> screen_;
};

// What the user reads and clicks; a picker's own line edit is part of it.
std::vector<QWidget*> visible_controls(QWidget* window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible() || qobject_cast<QComboBox*>(widget->parentWidget())) continue;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QPushButton*>(widget) || qobject_cast<QListView*>(widget) || qobject_cast<QCheckBox*>(widget))
      controls.push_back(widget);
  }
  return controls;
}

QString describe(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return "label " + label->text();
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return "button " + button->text();
  return widget->objectName();
}

// Every control inside the window, its text whole, no two overlapping.
void expect_fit(QWidget* screen) {
  const QRect window_rect = screen->rect();
  const std::vector<QWidget*> controls = visible_controls(screen);
  ASSERT_GT(controls.size(), 60u);

  std::vector<QRect> rects;
  for (QWidget* control : controls) {
    const QRect rect(control->mapTo(screen, QPoint(0, 0)), control->size());
    rects.push_back(rect);
    EXPECT_TRUE(window_rect.contains(rect)) << describe(control).toStdString();
    // A text shorter than its room: nothing cut off.
    QString text;
    int room = 0;
    if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text();
      room = label->contentsRect().width() - 2 * label->margin();
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      text = button->text();
      room = button->width();
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
      EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      EXPECT_GE(room, QFontMetrics(control->font()).horizontalAdvance(line)) << line.toStdString();
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(rects[i].intersects(rects[j]))
          << describe(controls[i]).toStdString() << " overlaps " << describe(controls[j]).toStdString();
    }
  }
}

TEST_F(MeasurementWindow, EveryControlFitsWithoutClippingOrOverlap) {
  ASSERT_EQ(screen_->size(), QSize(990, 750));
  expect_fit(screen_);
}

TEST(DentalWindow, EveryControlFitsWithoutClippingOrOverlap) {
  dental_session session;
  TForm3 screen(session, nullptr);
  screen.show();
  ASSERT_EQ(screen.size(), QSize(940, 770));
  expect_fit(&screen);
}

// The longest finding of every picker shows whole.
TEST_F(MeasurementWindow, LongestFindingShowsWhole) {
  for (int field = 5; field < cohort::t_sokutei::field_count; ++field) {
    auto* picker = find<QComboBox>(ui::control_of<cohort::t_sokutei>(field));
    if (!picker) continue;
    const QFontMetrics metrics(picker->font());
    for (int i = 0; i < picker->count(); ++i) {
      EXPECT_GE(picker->lineEdit()->width(), metrics.horizontalAdvance(picker->itemText(i)))
          << ui::control_of<cohort::t_sokutei>(field) << " " << picker->itemText(i).toStdString();
    }
  }
}

TEST_F(MeasurementWindow, InputModesCaptionsAndHints) {
  for (const char* name : {"Edit10", "Edit11", "Edit12"}) {
    if (auto* edit = find<QLineEdit>(name)) {
      EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled)) << name;
    }
  }
  if (auto* bmi = find<QLineEdit>("Edit13")) {
    EXPECT_TRUE(bmi->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(bmi->inputMethodHints() & Qt::ImhPreferLatin);
  }
  if (auto* other = find<QComboBox>("ComboBox29")) {
    EXPECT_TRUE(other->testAttribute(Qt::WA_InputMethodEnabled));
  }

  const QString other_hint = QStringLiteral("内科検診など入力後は「なし」を選択して下さい！");
  struct button_case {
    const char* name;
    QString caption, hint;
  };
  const button_case buttons[] = {
      {"BitBtn2", QStringLiteral("計算"), QStringLiteral("BMI指数を計算します！")},
      {"BitBtn4", QStringLiteral(" 記 入 "), QStringLiteral("計測データを記録します！")},
      {"BitBtn6", QStringLiteral("記 入"), other_hint + QStringLiteral("内科検診等を記録します！")},
  };
  for (const auto& b : buttons) {
    if (auto* button = find<QPushButton>(b.name)) {
      EXPECT_EQ(button->text(), b.caption) << b.name;
      EXPECT_EQ(button->toolTip(), b.hint) << b.name;
    }
  }
  if (auto* other = find<QComboBox>("ComboBox29")) {
    EXPECT_EQ(other->toolTip(), other_hint);
  }
  std::vector<QString> hinted_labels;
  for (QLabel* label : screen_->findChildren<QLabel*>())
    if (label->toolTip() == other_hint) hinted_labels.push_back(label->text());
  EXPECT_EQ(hinted_labels, std::vector<QString>{QStringLiteral("その他の疾病")});
}

}  // namespace
