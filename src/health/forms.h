// What the printed forms say: the health record cards (一般, 歯・口腔) of a
// cohort's students and the notices to families of an academic year, as
// texts ready to lay out. Which students, which rows, which values, and
// which student gets which notice are decided here; the pages only draw.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cohort/reading/reader.h"
#include "cohort/records/cohort_table.h"
#include "health/checkup_year.h"
#include "health/referrals.h"

namespace health {

// Who is printed: a whole cohort or academic year, one class (its first digit
// is its school year, as in the entry screens), one student. UTF-8 texts;
// empty means "all".
struct form_filter {
  std::string class_name;
  std::string student_id;
};

// A row with an ID that the filter takes.
bool is_selected(const cohort::roster_row& roster, const form_filter& filter);

// The header every card shares (UTF-8).
struct card_header {
  std::string student_id, name, kana, sex, birth_date;
  std::array<std::string, cohort::school_years> classes;  // school years 1..4 at 0..3
  std::array<int, cohort::school_years> numbers{};        // 出席番号 in each year's class; 0 unknown
  // "1-1　12番", or the class alone where the number is unknown.
  std::string class_text(int school_year) const;
};

// What the class lists say of a student: the reading (CP932) and the
// student's place in the list of each school year's class (出席番号, 0
// where not listed).
struct class_listing {
  std::string kana;
  std::array<int, cohort::school_years> numbers{};
};

using listing_map = std::map<std::string, class_listing>;  // CP932 ID -> what the class lists say
// Readings and 出席番号 come only from the class lists (the data files do
// not hold them): the lists of every class the rows' students were in,
// whose lines are in number order.
template <class Record>
listing_map read_listings(const std::string& folder, const std::vector<const cohort::cohort_row<Record>*>& rows);

card_header card_header_of(const cohort::roster_row& roster, const class_listing& listing = {});

// The 一般 card's rows: today's, with the survey's split rows, BMI and
// 肥満度, or the model form's rows only (「様式どおり」).
enum class card_layout { detailed, by_form };

// One row of the 一般 card: a group label spanning rows ("視力"), the row's
// own label ("右"), and the value of each school year: empty for a year not
// examined, `not_examined` for an item the plan leaves out that year. Rows
// with `handwritten` set stay empty for the school doctor's hand and are
// drawn taller.
struct card_row {
  std::string group;
  std::string label;
  std::array<std::string, cohort::school_years> values;
  bool handwritten = false;
};

// "C（A）": the naked band, the corrected one in brackets when measured;
// `eyesight_caption` says so beside it.
std::string eyesight_text(std::optional<vision_band> naked, std::optional<vision_band> corrected);
inline constexpr const char* eyesight_caption = "裸眼（矯正）";

// A diagonal stroke, as by hand: a dash would read as a urine test's －.
inline constexpr const char* not_examined = "／";

// The values a card cannot print, its years' readings' `off_list`: "1年：視力（左）裸眼「b」は…".
using off_list_lines = std::vector<std::string>;

struct general_card {
  card_header header;
  int school_years = cohort::school_years;  // the columns the school keeps, from the first
  std::vector<card_row> rows;
  std::vector<std::string> notes;  // printed under the grid, for marks in it
  off_list_lines off_list;
};

// Marks the 肥満度 of a student older than the standard-weight table.
inline constexpr const char* oldest_standard_mark = "※";

// One school year's band of the 歯・口腔 card (UTF-8).
struct dental_band {
  std::string academic_year, age, check_date;
  // In dental_year::score_fields' order: 歯列・咬合, 顎関節, 歯垢, 歯肉.
  std::array<std::string, dental_score_count> scores;
  // Tooth marks in field order (t_sika::first_tooth at 0), which is the
  // chart's order row by row (cohort::chart_rows).
  std::array<std::string, cohort::t_sika::last_tooth - cohort::t_sika::first_tooth + 1> teeth;
  // In cohort::tooth_count_fields' order: 乳歯 現在, 未処置, 処置; 永久歯 現在, 未処置, 処置, 喪失.
  std::array<std::string, cohort::tooth_count_fields.size()> counts;
  std::string other_findings;
  // The record beside: the marks and the dentist's words, the date, 事後措置.
  std::string dentist_findings, dentist_date, aftercare;
};

struct dental_card {
  card_header header;
  int school_years = cohort::school_years;  // the bands the school keeps, from the first
  std::array<dental_band, cohort::school_years> bands;
  off_list_lines off_list;
};

// The cards of the cohort `caption` ("令和07年度") of the working folder, one
// a student with an ID, in file order; `messages` tells what could not be
// read (a missing file gives no cards).
// `problems` names each stored value that is none of its field's items, which
// its card cannot print: "1101 山田太郎 1年：視力（右）裸眼「a」は…".
struct general_cards {
  std::vector<general_card> cards;
  std::vector<std::string> messages;
  std::vector<std::string> problems;
  std::vector<std::string> missing_files;  // data files not made yet, "身体07.CSV"
};
struct dental_cards {
  std::vector<dental_card> cards;
  std::vector<std::string> messages;
  std::vector<std::string> problems;
  std::vector<std::string> missing_files;
};

// What reading a cohort's file tells the user: a file not made yet is named
// in `missing` once, not told as a message of its own; anything else joins
// `messages`.
template <class Record>
void take_file_messages(const cohort::cohort_file<Record>& file, std::vector<std::string>& messages,
                        std::vector<std::string>& missing) {
  if (!file.found && file.messages.size() == 1)
    missing.push_back(file.file_name);
  else
    messages.insert(messages.end(), file.messages.begin(), file.messages.end());
}
// The folder's checkup plan decides what each year's column shows.
general_cards read_general_cards(const std::string& folder, std::string_view caption, const form_filter& filter = {},
                                 card_layout layout = card_layout::detailed);
dental_cards read_dental_cards(const std::string& folder, std::string_view caption, const form_filter& filter = {});

// Cards of rows already read. A school of three school years gets three
// columns or bands.
general_card general_card_of(const cohort::cohort_row<cohort::t_sokutei>& row, int admission_year,
                             const class_listing& listing, const checkup_plan& plan,
                             int school_years = cohort::school_years, card_layout layout = card_layout::detailed);
dental_card dental_card_of(const cohort::cohort_row<cohort::t_sika>& row, int admission_year,
                           const class_listing& listing, const checkup_plan& plan,
                           int school_years = cohort::school_years);

// One notice: a student and one department with findings (UTF-8).
struct notice {
  int academic_year = 0;
  int school_year = 0;
  std::string class_name, student_id, name;
  std::string check_date;  // of the record the findings come from
  referral about;
  int number = 0;  // 出席番号 in the class list; 0 when not listed
  std::string first_sent;  // a 再通知: the date (yyyy/MM/dd) the first notice went out; empty otherwise
};
struct notices {
  std::vector<notice> pages;
  std::vector<std::string> messages;
  std::vector<std::string> missing_files;  // data files not made yet ("身体08.CSV", UTF-8)
};

// One student of an academic year's checkup as the data files hold them:
// the class that year, 出席番号, and each file's reading of the year (none
// where that file was not read or does not hold the student).
struct year_student {
  int school_year = 0;
  std::string class_name, student_id, name;  // UTF-8
  int number = 0;                            // 出席番号 in the class list; 0 when not listed
  std::optional<general_year> general;
  std::optional<dental_year> dental;
};
struct year_students {
  std::vector<year_student> students;
  std::vector<std::string> messages;
  std::vector<std::string> missing_files;  // data files not made yet ("身体08.CSV", UTF-8)
  school_settings settings;
};

// The students of every cohort in school year 1..4 in `academic_year`,
// matched across the measurement and dental files by ID (either file is read
// only when asked for), ordered by school year, class and file order.
year_students read_year_students(const std::string& folder, int academic_year, bool measurement, bool dental,
                                 const form_filter& filter = {});

// The notices of academic year `academic_year`: for each cohort in school
// year 1..4 that year, each enrolled student and each department (of
// `departments`) the folder's referral rules send them to. Ordered by school
// year, class, file order and department.
notices read_notices(const std::string& folder, int academic_year, const std::set<department>& departments,
                     const form_filter& filter = {});

// Families are to hear of the results within this many days of the checkup.
inline constexpr int notice_days = 21;

// A page sent home, as its date is checked: for whom ("1-1　高橋　健（眼科）")
// and the date of the checkup it reports.
struct dated_page {
  std::string who, check_date;  // UTF-8
};
std::vector<dated_page> dated_pages(const std::vector<notice>& pages);

// One line (UTF-8) for each page issued on the date y/m/d more than
// `notice_days` after its checkup, with a heading line first; empty when none.
std::vector<std::string> late_notice_warnings(const std::vector<dated_page>& pages, int year, int month, int day);

// A page cannot report a checkup after its own date: one line for each
// such page, with a heading line first; empty when none.
std::vector<std::string> early_notice_refusal(const std::vector<dated_page>& pages, int year, int month, int day);

// A date as notices write it: "令和8年6月1日", "平成31年4月30日", "令和元年5月1日".
std::string era_date(int year, int month, int day);

}  // namespace health
