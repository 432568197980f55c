#include "printing/jobs.h"

#include <QStringList>
#include <iterator>

#include "cohort/records/calendar.h"
#include "health/followup.h"

namespace printing {

namespace {

// The cards a reader found; what it could not read joins the messages, the
// values the cards cannot print the problems.
template <class Read>
auto cards_of(Read read, prepared_document& result) {
  auto found = read();
  result.messages.insert(result.messages.end(), found.messages.begin(), found.messages.end());
  result.problems = std::move(found.problems);
  result.missing_files = std::move(found.missing_files);
  return std::move(found.cards);
}

QString general_title() { return QStringLiteral("健康診断票（一般）"); }
QString dental_title() { return QStringLiteral("健康診断票（歯・口腔）"); }
QString growth_title() { return QStringLiteral("成長曲線"); }

growth_page page_of(const health::screened_student& student) {
  return {student.header, student.growth, student.flags};
}

// A document of one card, titled with the student's name.
template <class Card>
document one_card(const std::string& folder, const QString& title, Card card, std::vector<Card> document::*cards) {
  document doc;
  doc.school = cohort::read_school_details(folder);
  doc.title = title + QString::fromStdString(card.header.name);
  (doc.*cards).push_back(std::move(card));
  return doc;
}

// The pages' date against each checkup they report: refused before it,
// warned long after it.
void check_dates(prepared_document& result, const std::vector<health::dated_page>& pages, const print_request& request) {
  result.late = health::late_notice_warnings(pages, request.notice_year, request.notice_month, request.notice_day);
  result.refused = health::early_notice_refusal(pages, request.notice_year, request.notice_month, request.notice_day);
}

// What the run was narrowed to, for the document's name: a second class's
// PDF must not be offered the first one's file name.
QString selection_caption(const print_request& request) {
  QStringList parts;
  if (!request.filter.class_name.empty()) parts << QString::fromStdString(request.filter.class_name);
  if (!request.filter.student_id.empty()) parts << QString::fromStdString(request.filter.student_id);
  if (request.kind == form_kind::notices && request.departments.size() < std::size(health::all_departments)) {
    QStringList names;
    for (const health::department d : request.departments) names << QString::fromUtf8(health::department_name(d));
    parts << names.join(QStringLiteral("・"));
  }
  return parts.isEmpty() ? QString() : QStringLiteral(" ") + parts.join(QStringLiteral(" "));
}

}  // namespace

prepared_document prepare_document(const std::string& folder, const print_request& request) {
  prepared_document result;
  document& doc = result.doc;
  doc.school = cohort::read_school_details(folder);
  result.messages.insert(result.messages.end(), doc.school.cut.begin(), doc.school.cut.end());
  const QString cohort = QString::fromStdString(request.cohort);
  switch (request.kind) {
    case form_kind::general_cards:
      doc.title = general_title() + cohort;
      doc.general_cards = cards_of(
          [&] { return health::read_general_cards(folder, request.cohort, request.filter, request.layout); }, result);
      break;
    case form_kind::dental_cards:
      doc.title = dental_title() + cohort;
      doc.dental_cards = cards_of(
          [&] { return health::read_dental_cards(folder, request.cohort, request.filter); }, result);
      break;
    case form_kind::notices: {
      auto notices = health::read_notices(folder, request.academic_year, request.departments, request.filter);
      doc.title = (request.reminders ? QStringLiteral("再通知") : QStringLiteral("健康診断結果のお知らせ")) +
                  QString::fromStdString(cohort::academic_year_caption(request.academic_year));
      doc.notices = std::move(notices.pages);
      doc.notice_date = health::era_date(request.notice_year, request.notice_month, request.notice_day);
      // A reminder is late by nature: its checkup's date is no longer the measure.
      if (request.reminders) {
        const auto year = health::read_followup(folder, request.academic_year);
        doc.notices = health::reminder_notices(doc.notices, year);
        notices.messages.insert(notices.messages.end(), year.messages.begin(), year.messages.end());
      } else {
        check_dates(result, health::dated_pages(doc.notices), request);
      }
      if (!result.refused.empty()) doc.notices.clear();
      result.messages.insert(result.messages.end(), notices.messages.begin(), notices.messages.end());
      result.missing_files = std::move(notices.missing_files);
      break;
    }
    case form_kind::general_results:
    case form_kind::dental_results: {
      const bool general = request.kind == form_kind::general_results;
      auto results = health::read_results(folder, request.academic_year, general, !general, request.filter);
      doc.title = (general ? QStringLiteral("健康診断結果のお知らせ（全員）") : QStringLiteral("歯科健診結果のお知らせ")) +
                  QString::fromStdString(cohort::academic_year_caption(request.academic_year));
      doc.notice_date = health::era_date(request.notice_year, request.notice_month, request.notice_day);
      check_dates(result, health::dated_pages(results), request);
      if (result.refused.empty()) {
        doc.general_results = std::move(results.general);
        doc.dental_results = std::move(results.dental);
      }
      result.messages.insert(result.messages.end(), results.messages.begin(), results.messages.end());
      result.missing_files = std::move(results.missing_files);
      break;
    }
    case form_kind::growth_pages: {
      const auto screening = health::screen_cohort(folder, request.cohort, request.filter);
      doc.title = growth_title() + cohort;
      for (const auto& student : screening.students) doc.growth_pages.push_back(page_of(student));
      result.messages.insert(result.messages.end(), screening.messages.begin(), screening.messages.end());
      result.missing_files = std::move(screening.missing_files);
      break;
    }
  }
  doc.title += selection_caption(request);
  return result;
}

void record_printed(const std::string& folder, const print_request& request, const document& doc) {
  if (request.kind != form_kind::notices) return;
  const std::string date = health::slash_date(request.notice_year, request.notice_month, request.notice_day);
  if (request.reminders) health::record_reminders_sent(folder, doc.notices, date);
  else health::record_notices_sent(folder, doc.notices, date);
}

document growth_document(const std::string& folder, const health::growth_screening& screening) {
  document doc;
  doc.school = cohort::read_school_details(folder);
  doc.title = growth_title();
  for (const auto& student : screening.students) doc.growth_pages.push_back(page_of(student));
  return doc;
}

document list_document(const std::string& folder, const QString& title, const health::table& list) {
  document doc;
  doc.school = cohort::read_school_details(folder);
  doc.title = title;
  doc.list_pages = list_pages(title, list);
  return doc;
}

document growth_document(const std::string& folder, const cohort::cohort_row<cohort::t_sokutei>& row,
                         int admission_year) {
  const health::school_settings settings = health::read_school_settings(folder);
  document doc;
  doc.school = cohort::read_school_details(folder);
  growth_page page{health::card_header_of(row.roster), health::growth_of(row, admission_year, settings.plan,
                                                                       settings.school_years()), {}};
  page.flags = health::growth_flags(page.growth);
  doc.title = growth_title() + QString::fromStdString(page.header.name);
  doc.growth_pages.push_back(std::move(page));
  return doc;
}

document card_document(const std::string& folder, const cohort::cohort_row<cohort::t_sokutei>& row,
                       int admission_year, std::string_view kana_cp932) {
  const health::school_settings settings = health::read_school_settings(folder);
  return one_card(folder, general_title(),
                  health::general_card_of(row, admission_year, {std::string(kana_cp932), {}}, settings.plan,
                                          settings.school_years()),
                  &document::general_cards);
}

document card_document(const std::string& folder, const cohort::cohort_row<cohort::t_sika>& row,
                       int admission_year, std::string_view kana_cp932) {
  const health::school_settings settings = health::read_school_settings(folder);
  return one_card(folder, dental_title(),
                  health::dental_card_of(row, admission_year, {std::string(kana_cp932), {}}, settings.plan,
                                         settings.school_years()),
                  &document::dental_cards);
}

}  // namespace printing
