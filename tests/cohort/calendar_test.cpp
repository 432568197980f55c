/*
 * Checks how a cohort's caption, admission year and two-digit nendo convert into one another, and
 * how an April-to-March academic year places cohorts in school years.
 */
#include "cohort/records/calendar.h"

#include <gtest/gtest.h>

#include "cohort/session/session.h"
#include "cohort/text/codec.h"

namespace cohort {
namespace {

TEST(Calendar, CaptionsAdmissionYearsAndNendoMatch) {
  struct row {
    const char* caption;
    int year;
    const char* nendo;
  };
  // The two digits alone identify the era because the ranges do not overlap: 01 to 20 are 令和, 21
  // to 30 are 平成.
  for (const row& r : {row{"令和01年度", 2019, "01"}, row{"令和08年度", 2026, "08"}, row{"令和20年度", 2038, "20"},
                       row{"平成21年度", 2009, "21"}, row{"平成30年度", 2018, "30"}}) {
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(cohort_caption(r.year), r.caption);
    EXPECT_EQ(admission_year(r.caption), r.year);
    // nendo_of gets CP932 bytes here, the other calls UTF-8.
    EXPECT_EQ(nendo_of(cp932(r.caption)), r.nendo);
    EXPECT_EQ(caption_of_nendo(r.nendo), r.caption);
  }
}

TEST(Calendar, TextsThatAreNoCohortHaveNoYear) {
  // 2019 has one caption, 令和01年度, so 平成31年度 is refused; the year needs two digits.
  for (const char* text : {"平成31年度", "令和00年度", "令和21年度", "平成20年度", "令和8年度", "令和08", "", "昭和60年度"})
    EXPECT_EQ(admission_year(text), std::nullopt) << text;
  EXPECT_EQ(cohort_caption(2008), std::nullopt);
  EXPECT_EQ(cohort_caption(2039), std::nullopt);
  EXPECT_EQ(caption_of_nendo("8"), std::nullopt);
  EXPECT_EQ(caption_of_nendo("00"), std::nullopt);
}

TEST(Calendar, PickerOffersReiwaNewestFirstThenHeisei) {
  const auto captions = cohort_picker_captions();
  ASSERT_EQ(captions.size(), 30u);
  EXPECT_EQ(captions.front(), "令和20年度");
  EXPECT_EQ(captions[19], "令和01年度");
  // After 令和 counts down, 平成 counts up from its oldest year.
  EXPECT_EQ(captions[20], "平成21年度");
  EXPECT_EQ(captions.back(), "平成30年度");
}

TEST(Calendar, SchoolYearsOfAnAcademicYear) {
  struct row {
    int academic_year;
    const char* cohorts[4];
  };
  for (const row& r : {row{2026, {"令和08年度", "令和07年度", "令和06年度", "令和05年度"}},
                       row{2019, {"令和01年度", "平成30年度", "平成29年度", "平成28年度"}}}) {
    // Year k was admitted k - 1 years earlier: 2019 with k = 2 gives 2018, 平成30年度.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(cohort_in_school_year(r.academic_year, k), r.cohorts[k - 1]) << k;
  }
}

TEST(Calendar, AcademicYearRunsAprilToMarch) {
  EXPECT_EQ(academic_year_of(2026, 4), 2026);
  EXPECT_EQ(academic_year_of(2027, 3), 2026);
  EXPECT_EQ(academic_year_of(2026, 12), 2026);
  // Unlike cohort captions, these are unpadded, and an era's first year is 元.
  EXPECT_EQ(academic_year_caption(2026), "令和8年度");
  EXPECT_EQ(academic_year_caption(2019), "令和元年度");
  EXPECT_EQ(academic_year_caption(2018), "平成30年度");
}

}  // namespace
}  // namespace cohort
