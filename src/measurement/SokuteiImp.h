// The measurement entry screen: one school year's measurements and findings
// of one student at a time.
#pragma once

#include <QPointer>

#include "cohort/records/records.h"
#include "ui/entry_screen.h"

using measurement_session = cohort::cohort_session<cohort::t_sokutei>;

class TForm2 : public ui::entry_screen<cohort::t_sokutei> {
 public:
  TForm2(measurement_session& session, QWidget* parent, ui::student_actions<cohort::t_sokutei> actions = {});

  void BitBtn2Click();  // "計算"
  void BitBtn4Click();  // " 記 入 " in the measurement panel
  void BitBtn6Click();  // "記 入" in the findings panel
  void BitBtnGrowthClick();  // "成長グラフ"
  void BitBtnCardClick();    // "票の印刷": the shown student's card
  void ComboBox31Change();
  void Edit10Change();
  void Edit11Change();

 private:
  QWidget* make_measurement_panel();
  QWidget* make_findings_panel();

  // The BMI is worked out when recording: Enter passes over it.
  bool skipped_by_enter(int field) const override;
  void normalize_height_weight();
  // 肥満度 beyond ±20 % of the height and weight shown, beside 栄養状態.
  void show_obesity_hint();
  void record_shown() override { show_obesity_hint(); }
  void compute_bmi();
  std::optional<cohort::recording_question> question_before_recording(const cohort::t_sokutei& typed,
                                                                      const std::string& birth_date) override;

  // Height, weight and BMI, which 計算 works on (ui/controls.h names them).
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QComboBox* ComboBox31 = nullptr;
  QLabel* LabelObesity = nullptr;
};

// The screen opened last.
inline QPointer<TForm2> Form2;
