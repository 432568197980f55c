#include "shell/screen_actions.h"

#include "health/school_settings.h"
#include "printing/jobs.h"
#include "printing/print_window.h"
#include "statistics/growth_window.h"

namespace shell {

namespace {

template <class Record>
void preview_card(QWidget* screen, const ui::shown_student<Record>& student) {
  printing::preview_document(
      printing::card_document(student.folder, student.row, student.admission_year, student.kana), screen);
}

void show_growth(QWidget* screen, const ui::shown_student<cohort::t_sokutei>& student) {
  const health::school_settings settings = health::read_school_settings(student.folder);
  statistics::GrowthWindow window(student.row, student.admission_year, settings.plan, settings.school_years(), screen);
  window.set_print([&](QWidget* parent) {
    printing::preview_document(printing::growth_document(student.folder, student.row, student.admission_year), parent);
  });
  window.exec();
}

}  // namespace

ui::student_actions<cohort::t_sokutei> measurement_actions() {
  return {preview_card<cohort::t_sokutei>, show_growth};
}

ui::student_actions<cohort::t_sika> dental_actions() { return {preview_card<cohort::t_sika>, {}}; }

}  // namespace shell
