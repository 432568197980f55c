// The dental entry screen: one school year's tooth chart, findings and counts
// of one student at a time.
#pragma once

#include <QPointer>

#include "cohort/records/records.h"
#include "cohort/records/tooth_counts.h"
#include "ui/entry_screen.h"

using dental_session = cohort::cohort_session<cohort::t_sika>;

class TForm3 : public ui::entry_screen<cohort::t_sika> {
 public:
  TForm3(dental_session& session, QWidget* parent, ui::student_actions<cohort::t_sika> actions = {});

  void BitBtn4Click();      // 記 入
  void BitBtn7Click();      // 歯数計算
  void BitBtnCardClick();   // "票の印刷": the shown student's card
  void ComboBox68Change();  // 過年度訂正

  QComboBox* ComboBox68;

 private:
  QWidget* make_student_panel();
  QWidget* make_chart_panel();
  QLayout* make_findings(QWidget* panel);
  QLayout* make_tooth_chart(QWidget* panel);
  QLayout* make_counts(QWidget* panel);
  // Tints the counts that disagree with the chart and says so in their hints.
  void mark_counts();
  // A mark key or an arrow key pressed on a tooth; false when it is neither.
  bool chart_key(int field, QKeyEvent* key);

  void record_shown() override { mark_counts(); }
  std::optional<cohort::recording_question> question_before_recording(const cohort::t_sika& typed,
                                                                      const std::string&) override {
    return cohort::counts_question(typed);
  }
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The screen opened last.
inline QPointer<TForm3> Form3;
