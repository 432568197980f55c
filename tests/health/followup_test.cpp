/*
 * Checks how referrals are followed from the printed notice to the returned slip, using small
 * cohorts in a temporary folder. The notices, slips and reminders are rows in one 追記 file per
 * cohort, and read_followup joins them with the rosters and class lists into cases. A slip is
 * recorded against a case from such a read, so the tests read, write and read again, since a year
 * already in memory does not follow the file. Several tests also compare the file byte for byte,
 * because rows that the follow-up does not own must survive its writes. The counting rules are
 * tested on cases built in memory, without a folder.
 */
#include "health/followup.h"

#include <gtest/gtest.h>

#include "cohort/store/backups.h"
#include "cohort/text/codec.h"
#include "folder_fixture.h"

namespace health {
namespace {

using cohort::cp932;
using cohort::testing::crlf;
using cohort::testing::temp_folder;
using folder_testing::fixture_student;
using folder_testing::write_cohort;
using d = department;

// A fixed clock keeps the tests independent of when they run. Successive writes within a test are
// given rising minutes.
cohort::clock_time at(int minute) { return {2026, 6, 1, 9, minute, 0}; }

// 2026: 令和08 in school year 1, 令和07 in school year 2. 8003 left after
// the notices went out; 8002 is listed before 8001 in 1-1.
class Followup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order in the list below sets the class number, so 8002 becomes number 1 and 8001 number
    // 2. This lets the tests tell class order from id order.
    fixture_student hana{"8002", "佐藤　花", "さとう　はな", "女", "2013/06/01", {"1-1", "", "", ""}, {}, {}};
    fixture_student ken{"8001", "高橋　健", "たかはし　けん", "男", "2013/05/05", {"1-1", "", "", ""}, {}, {}};
    fixture_student mai{"8003", "鈴木　舞", "すずき　まい", "女", "2013/07/07", {"1-2", "", "", ""}, {}, {}, "転出"};
    // Four lines for three students leave one empty row at the end of the data files, which
    // reading the cohort has to cope with.
    write_cohort(folder, "08", {hana, ken, mai}, 4);
    // Last year's class lists are not this year's: 1-3 keeps 1-1's list whole.
    fixture_student taro{"7001", "山田　太郎", "やまだ　たろう", "男", "2012/04/01", {"1-3", "2-1", "", ""}, {}, {}};
    write_cohort(folder, "07", {taro}, 2);
  }
  // A notice with only what identifies a referral. The academic and school year together lead to
  // the cohort's file: 2026 in school year 1 entered in 2026, 令和08, so 追記08.CSV; school year 2
  // entered in 2025, so 追記07.CSV.
  static notice page(int school_year, std::string id, department to) {
    notice n;
    n.academic_year = 2026;
    n.school_year = school_year;
    n.student_id = std::move(id);
    n.about.to = to;
    return n;
  }
  // The result refers into the year passed in, so it ends with that year or with a new value
  // assigned to it. Copy the case to keep it across another read.
  const followup_case& case_of(const followup_year& year, std::string_view id, department to) {
    for (const auto& c : year.cases)
      if (c.student_id == id && c.to == to) return c;
    throw std::runtime_error("no case " + std::string(id));
  }
  temp_folder folder;
};

TEST_F(Followup, PrintingRecordsEachNoticeOnceWithTheDateItFirstCarried) {
  // One call covers both cohorts, and each notice ends up in the file of its own cohort.
  record_notices_sent(folder.path(), {page(1, "8001", d::eye), page(1, "8001", d::dental), page(2, "7001", d::skin)},
                      "2026/06/01", at(0));
  // Printed again a week later with one notice more: only that one is added.
  record_notices_sent(folder.path(), {page(1, "8001", d::eye), page(1, "8002", d::eye)}, "2026/06/08", at(1));
  // 8001's 眼科 row keeps 2026/06/01 although it was printed again on 2026/06/08. Only the row of
  // 8002 carries the later date.
  EXPECT_EQ(folder.read("追記08.CSV"), crlf({cp932("通知,8001,1,眼科,2026/06/01,,"), cp932("通知,8001,1,歯科,2026/06/01,,"),
                                             cp932("通知,8002,1,眼科,2026/06/08,,")}));
  EXPECT_EQ(folder.read("追記07.CSV"), crlf({cp932("通知,7001,2,皮膚科,2026/06/01,,")}));
  // A reprint with nothing new writes nothing, not even a backup.
  const auto backups = cohort::list_backups(folder.path(), "追記08.CSV").size();
  // A write that changes something may leave a backup behind, so an unchanged number of backups
  // shows that the file was left alone, which comparing its contents would not.
  record_notices_sent(folder.path(), {page(1, "8001", d::eye)}, "2026/06/09", at(2));
  EXPECT_EQ(cohort::list_backups(folder.path(), "追記08.CSV").size(), backups);

  const auto year = read_followup(folder.path(), 2026);
  EXPECT_TRUE(year.messages.empty());
  // By school year, then class order: 8002 is number 1 of 1-1.
  std::vector<std::tuple<std::string, department, int, std::string>> read;
  for (const auto& c : year.cases) read.emplace_back(c.student_id, c.to, c.number, c.notice_date);
  // Within a student the departments follow in order, 眼科 before 歯科. The later notice date of 8002
  // does not move her down.
  EXPECT_EQ(read, (decltype(read){{"8002", d::eye, 1, "2026/06/08"},
                                  {"8001", d::eye, 2, "2026/06/01"},
                                  {"8001", d::dental, 2, "2026/06/01"},
                                  {"7001", d::skin, 1, "2026/06/01"}}));
  // The class comes from the school year of the referral: 7001 was in 1-3 in the first year and is
  // in 2-1 now.
  EXPECT_EQ(case_of(year, "7001", d::skin).class_name, "2-1");
  // The same cohort a year later is in school year 2 and has no referrals there.
  EXPECT_TRUE(read_followup(folder.path(), 2027).cases.empty());
}

TEST_F(Followup, ASlipIsRecordedReplacedAndTakenAwayBesideItsNotice) {
  record_notices_sent(folder.path(), {page(1, "8001", d::eye), page(1, "8001", d::dental)}, "2026/06/01", at(0));
  auto year = read_followup(folder.path(), 2026);
  // These are copies because year is assigned again below. They serve for the later writes too,
  // although they still show no slip: the case says which referral is meant, and the slip to
  // replace is found in the file.
  const followup_case eye = case_of(year, "8001", d::eye);
  const followup_case dental = case_of(year, "8001", d::dental);
  record_slip(folder.path(), 2026, eye, slip{slip_result::observing, "2026/06/10", "みどり眼科", "近視", ""}, at(1));
  // A 受診しない has no visit, so the date, clinic and diagnosis stay empty and only the reason is
  // filled.
  record_slip(folder.path(), 2026, dental, slip{slip_result::not_going, "", "", "", "部活動のため"}, at(2));
  year = read_followup(folder.path(), 2026);
  EXPECT_EQ(case_of(year, "8001", d::eye).returned, (slip{slip_result::observing, "2026/06/10", "みどり眼科", "近視", ""}));
  ASSERT_TRUE(case_of(year, "8001", d::dental).returned);
  EXPECT_EQ(case_of(year, "8001", d::dental).returned->reason, "部活動のため");

  // Corrected, then the dental slip was entered by mistake: taken away.
  record_slip(folder.path(), 2026, eye, slip{slip_result::treated, "2026/06/11", "みどり眼科", "近視", ""}, at(3));
  // Passing no slip removes the 受診報告 row. The 通知 row stays, so the student counts as still out
  // again.
  record_slip(folder.path(), 2026, dental, std::nullopt, at(4));
  // One slip row is left for 眼科, with result 1 in place of the earlier 2, so a correction replaces
  // the row and does not add a second one. It stands below both notices of the student.
  EXPECT_EQ(folder.read("追記08.CSV"), crlf({cp932("通知,8001,1,眼科,2026/06/01,,"), cp932("通知,8001,1,歯科,2026/06/01,,"),
                                             cp932("受診報告,8001,1,眼科,1,2026/06/11,みどり眼科,近視,")}));
  year = read_followup(folder.path(), 2026);
  ASSERT_TRUE(case_of(year, "8001", d::eye).returned);
  EXPECT_EQ(case_of(year, "8001", d::eye).returned->result, slip_result::treated);
  EXPECT_FALSE(case_of(year, "8001", d::dental).returned);

  // What the file cannot hold is refused and nothing changes.
  const std::string before = folder.read("追記08.CSV");
  // A comma would split the clinic into two fields of the line, and the emoji has no code in
  // cp932. Both must be refused before the file is touched.
  for (const slip& refused : {slip{slip_result::treated, "", "山田,眼科", "", ""}, slip{slip_result::treated, "", "", "😀", ""}})
    EXPECT_THROW(record_slip(folder.path(), 2026, eye, refused, at(5)), std::invalid_argument) << refused.clinic;
  EXPECT_EQ(folder.read("追記08.CSV"), before);
}

// Hand-edited rows that do not read are told and count nowhere; the rows
// of the other kinds are untouched by the follow-up's writes.
TEST_F(Followup, RowsThatDoNotReadAreToldAndOtherKindsKept) {
  // In order: a row of another kind, an unknown department, an empty department, a good notice, a
  // slip with the unknown result 7, and a notice for a student in no roster.
  folder.write("追記08.CSV", crlf({cp932("一般,8001,1,所見"), cp932("通知,8001,1,眼医者,2026/06/01"),
                                   cp932("通知,8002,1,,2026/06/01"), cp932("通知,8002,1,眼科,2026/06/01"),
                                   cp932("受診報告,8002,1,眼科,7,2026/06/10"), cp932("通知,9999,1,眼科,2026/06/01")}));
  const auto year = read_followup(folder.path(), 2026);
  // A row without a department is told by its line number, the others by student id. The row of
  // 9999 gives no message at all.
  EXPECT_EQ(year.messages, (std::vector<std::string>{
                               "追記ファイルの3行目：科が書かれていないので、この行は使いません",
                               "追記ファイル（令和08年度）学籍番号 8001：「眼医者」という科はありません",
                               "追記ファイル（令和08年度）学籍番号 8002：眼科の受診報告の結果「7」が読めません",
                           }));
  ASSERT_EQ(year.cases.size(), 1u);  // 9999 is in no roster
  // The slip with result 7 is not used, so 8002 counts as still out until a readable slip is
  // entered.
  EXPECT_FALSE(year.cases[0].returned);
  record_slip(folder.path(), 2026, year.cases[0], slip{slip_result::no_finding, "2026/06/12", "", "", ""}, at(0));
  // The new slip takes the place of the unreadable one. The other five rows come back exactly as
  // typed, including those that could not be used and the short ones without trailing commas.
  EXPECT_EQ(folder.read("追記08.CSV"), crlf({cp932("一般,8001,1,所見"), cp932("通知,8001,1,眼医者,2026/06/01"),
                                             cp932("通知,8002,1,,2026/06/01"), cp932("通知,8002,1,眼科,2026/06/01"),
                                             cp932("受診報告,8002,1,眼科,4,2026/06/12,,,"),
                                             cp932("通知,9999,1,眼科,2026/06/01")}));
}

TEST_F(Followup, RemindersGoToThoseStillOutAndEachCountsOnce) {
  // The full list is offered on every round. Who is reminded depends only on the state read from
  // the file at that moment.
  const std::vector<notice> notices = {page(1, "8001", d::eye), page(1, "8002", d::eye), page(1, "8003", d::eye)};
  record_notices_sent(folder.path(), notices, "2026/06/01", at(0));
  // Reads the file afresh, picks the notices still out and records them as reminded. The fresh
  // read matters: with an older year, a slip entered in between would be missed and its student
  // reminded again.
  const auto remind = [&](std::string_view date, int minute) {
    const auto reminders = reminder_notices(notices, read_followup(folder.path(), 2026));
    record_reminders_sent(folder.path(), reminders, date, at(minute));
    return reminders;
  };
  // 8003 has left: no reminder.
  const auto first = remind("2026/07/01", 1);
  ASSERT_EQ(first.size(), 2u);
  // The reminders keep the order of the notices passed in, so 8001 comes first here, although 8002
  // is ahead in class order. Each carries the date of the first notice.
  EXPECT_EQ(std::tie(first[0].student_id, first[0].first_sent), std::tie("8001", "2026/06/01"));
  remind("2026/07/01", 2);  // the same reminders printed again
  auto year = read_followup(folder.path(), 2026);
  record_slip(folder.path(), 2026, case_of(year, "8002", d::eye), slip{slip_result::treated, "2026/07/03", "", "", ""}, at(3));
  const auto second = remind("2026/09/01", 4);
  ASSERT_EQ(second.size(), 1u);  // only 8001 is still out
  year = read_followup(folder.path(), 2026);
  const auto& ken = case_of(year, "8001", d::eye);
  // Three rounds included 8001, but the two on 2026/07/01 count as one, which makes 2. The
  // reminder date is the latest, while the notice date stays the first.
  EXPECT_EQ(std::tie(ken.notice_date, ken.reminder_date, ken.reminders),
            std::make_tuple(std::string("2026/06/01"), std::string("2026/09/01"), 2));
  const auto& hana = case_of(year, "8002", d::eye);
  // The slip of 2026/07/03 ends the reminders for 8002 but does not erase the one already sent.
  EXPECT_EQ(std::tie(hana.reminder_date, hana.reminders), std::make_tuple(std::string("2026/07/01"), 1));
  EXPECT_EQ(case_of(year, "8003", d::eye).reminders, 0);
}

// The board's counts, from cases as the file gives them.
followup_case referral(std::string id, int school_year, sex s, department to, std::optional<slip_result> result,
                       bool enrolled = true) {
  // Class, number and dates keep their defaults, as the counts do not depend on them. No result
  // means that the slip is still out.
  followup_case c;
  c.student_id = std::move(id);
  c.school_year = school_year;
  c.sex = s;
  c.to = to;
  c.enrolled = enrolled;
  if (result) c.returned = slip{*result, "", "", "", ""};
  return c;
}

TEST(FollowupCounts, ByDepartmentSchoolYearAndSex) {
  using r = slip_result;
  const sex m = sex::male, f = sex::female;
  // The results stand in key order: 治療済, 経過観察, under_treatment, no_finding, 受診しない. No rate is
  // expected when nobody was referred.
  struct expected {
    int referred, returned;
    std::array<int, slip_result_count> results;
    std::vector<std::string> unreturned;
    std::optional<double> rate;
  };
  // School year 0 stands for the whole school and sex::other for both sexes together, so most rows
  // of the table pass these to leave the figures unfiltered.
  struct row {
    const char* what;
    std::vector<followup_case> cases;
    department to;
    int school_year;
    sex of;
    expected counts;
  };
  // In the mixed row four of six slips are in, one each for keys 1, 2, 3 and 5, so the results are
  // 1, 1, 1, 0, 1 and the rate is 66.7. Students 4 and 6 are listed in the order of the cases.
  const std::vector<row> table = {
      {"no referrals", {}, d::eye, 0, sex::other, {0, 0, {}, {}, std::nullopt}},
      {"none to this department", {referral("1", 1, m, d::skin, r::treated)}, d::eye, 0, sex::other,
       {0, 0, {}, {}, std::nullopt}},
      {"all returned", {referral("1", 1, m, d::eye, r::treated), referral("2", 1, f, d::eye, r::no_finding)}, d::eye, 0,
       sex::other, {2, 2, {1, 0, 0, 1, 0}, {}, 100.0}},
      {"mixed results, 受診しない counts as returned",
       {referral("1", 1, m, d::dental, r::treated), referral("2", 1, f, d::dental, r::under_treatment),
        referral("3", 2, m, d::dental, r::not_going), referral("4", 2, f, d::dental, std::nullopt),
        referral("5", 2, f, d::dental, r::observing), referral("6", 2, m, d::dental, std::nullopt)},
       d::dental, 0, sex::other, {6, 4, {1, 1, 1, 0, 1}, {"4", "6"}, 66.7}},
      {"one school year", {referral("1", 1, m, d::eye, r::treated), referral("2", 2, m, d::eye, std::nullopt)}, d::eye,
       2, sex::other, {1, 0, {}, {"2"}, 0.0}},
      {"one sex",
       {referral("1", 1, m, d::eye, r::treated), referral("2", 1, f, d::eye, std::nullopt),
        referral("3", 1, m, d::eye, std::nullopt)},
       d::eye, 1, m, {2, 1, {1, 0, 0, 0, 0}, {"3"}, 50.0}},
      {"a student referred to two departments counts in each",
       {referral("1", 1, m, d::eye, r::treated), referral("1", 1, m, d::internal, std::nullopt)}, d::internal, 0,
       sex::other, {1, 0, {}, {"1"}, 0.0}},
      {"a leaver after the referral is followed no more, returned or not",
       {referral("1", 1, f, d::eye, std::nullopt, false), referral("2", 1, f, d::eye, r::treated, false),
        referral("3", 1, f, d::eye, std::nullopt)},
       d::eye, 0, sex::other, {1, 0, {}, {"3"}, 0.0}},
  };
  for (const row& t : table) {
    followup_year year;
    year.cases = t.cases;
    const followup_count count = count_followup(year, t.to, t.school_year, t.of);
    EXPECT_EQ(count.referred, t.counts.referred) << t.what;
    EXPECT_EQ(count.returned, t.counts.returned) << t.what;
    EXPECT_EQ(count.results, t.counts.results) << t.what;
    EXPECT_EQ(count.unreturned, t.counts.unreturned) << t.what;
    // Stops the test on a mismatch, because the next line reads both values and one of them would
    // be empty.
    ASSERT_EQ(count.rate().has_value(), t.counts.rate.has_value()) << t.what;
    // The expected 66.7 is compared as a double, so rate() itself has to round to one decimal. An
    // unrounded 66.666… would fail.
    if (t.counts.rate) EXPECT_DOUBLE_EQ(*count.rate(), *t.counts.rate) << t.what;
  }
}

TEST_F(Followup, ALeaverIsOutOfTheUnreturnedListAndTheFigures) {
  record_notices_sent(folder.path(), {page(1, "8001", d::eye), page(1, "8003", d::eye)}, "2026/06/01", at(0));
  const auto year = read_followup(folder.path(), 2026);
  // The case of a leaver is still read from the file and only marked as not enrolled. Leaving it
  // out is up to the counts and lists, so code that walks the cases itself must check enrolled.
  EXPECT_FALSE(case_of(year, "8003", d::eye).enrolled);
  EXPECT_EQ(count_followup(year, d::eye).unreturned, std::vector<std::string>{"8001"});
  const auto unreturned = unreturned_cases(year, d::eye);
  ASSERT_EQ(unreturned.size(), 1u);
  EXPECT_EQ(unreturned[0].student_id, "8001");
  // The only referral in 1-2 is that of 8003, who has left, so the list for that class is empty.
  EXPECT_TRUE(unreturned_cases(year, d::eye, "1-2").empty());
}

}  // namespace
}  // namespace health
