// A print run's document is named after what it was narrowed to: the PDF's
// suggested file name comes from it, so one class's notices are not offered
// the name of another's.
#include <gtest/gtest.h>

#include "folder_fixture.h"
#include "printing/jobs.h"

namespace {

using printing::form_kind;
using d = health::department;

TEST(DocumentTitle, NamesTheClassTheStudentAndTheDepartmentsChosen) {
  cohort::testing::temp_folder folder;
  struct run {
    form_kind kind;
    std::string class_name, student_id;
    std::set<d> departments;  // empty: every department
    bool reminders;
    const char* title;
  };
  const run runs[] = {
      {form_kind::notices, "", "", {}, false, "健康診断結果のお知らせ令和8年度"},
      {form_kind::notices, "1-2", "", {}, false, "健康診断結果のお知らせ令和8年度 1-2"},
      {form_kind::notices, "1-2", "", {d::eye, d::dental}, true, "再通知令和8年度 1-2 眼科・歯科"},
      {form_kind::notices, "", "08001", {d::urine_retest}, false, "健康診断結果のお知らせ令和8年度 08001 尿再検査"},
      {form_kind::dental_results, "2-1", "", {}, false, "歯科健診結果のお知らせ令和8年度 2-1"},
      // Only notices are sorted by department: results carry every one.
      {form_kind::general_results, "", "", {d::eye}, false, "健康診断結果のお知らせ（全員）令和8年度"},
      {form_kind::general_cards, "3-4", "", {}, false, "健康診断票（一般）令和06年度 3-4"},
  };
  for (const run& r : runs) {
    printing::print_request request;
    request.kind = r.kind;
    request.cohort = "令和06年度";
    request.academic_year = 2026;
    request.notice_year = 2026, request.notice_month = 7, request.notice_day = 1;
    request.filter = {r.class_name, r.student_id};
    if (!r.departments.empty()) request.departments = r.departments;
    request.reminders = r.reminders;
    EXPECT_EQ(printing::prepare_document(folder.path(), request).doc.title.toStdString(), r.title);
  }
}

}  // namespace
