#include "printing/jobs.h"

#include "cohort/calendar.h"

namespace printing {

prepared_document prepare_document(const std::string& folder, const print_request& request) {
  prepared_document result;
  document& doc = result.doc;
  doc.school = cohort::read_school_details(folder);
  switch (request.kind) {
    case form_kind::general_cards: {
      auto cards = health::read_general_cards(folder, request.cohort, request.filter);
      doc.title = QStringLiteral("健康診断票（一般）") + QString::fromStdString(request.cohort);
      doc.general_cards = std::move(cards.cards);
      result.messages = std::move(cards.messages);
      break;
    }
    case form_kind::dental_cards: {
      auto cards = health::read_dental_cards(folder, request.cohort, request.filter);
      doc.title = QStringLiteral("健康診断票（歯・口腔）") + QString::fromStdString(request.cohort);
      doc.dental_cards = std::move(cards.cards);
      result.messages = std::move(cards.messages);
      break;
    }
    case form_kind::notices: {
      auto notices = health::read_notices(folder, request.academic_year, request.departments, request.filter);
      doc.title = QStringLiteral("健康診断結果のお知らせ") +
                  QString::fromStdString(cohort::academic_year_caption(request.academic_year));
      doc.notices = std::move(notices.pages);
      doc.notice_date = health::era_date(request.notice_year, request.notice_month, request.notice_day);
      result.messages = std::move(notices.messages);
      break;
    }
  }
  return result;
}

}  // namespace printing
