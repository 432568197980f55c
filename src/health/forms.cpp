/*
 * Builds the texts of the health cards and the family notices from the cohort files, the class
 * lists and the school's settings. For cards, rows are filtered, joined to their class listings by
 * student ID, read year by year against the checkup plan, and turned into rows or bands of
 * strings. For notices, the cohorts of one academic year are read, the two files' records are
 * merged per student, and the referral rules decide the pages. Roster texts and IDs stay in CP932
 * while they are compared or looked up, and become UTF-8 when they enter a result.
 */
#include "health/forms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <span>
#include <utility>

#include "cohort/records/calendar.h"
#include "cohort/records/typed_values.h"
#include "cohort/school/school_years.h"
#include "cohort/session/student_search.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/lines.h"
#include "health/body.h"

namespace health {

namespace {

using cohort::cohort_row;
using cohort::from_cp932_lossy;
using cohort::t_sika;
using cohort::t_sokutei;

}  // namespace

// Works in two passes: it collects the distinct classes of all the rows over all school years,
// then walks the list of each class once. The result therefore also holds classmates who are not
// among the rows; callers look up the IDs they want.
template <class Record>
listing_map read_listings(const std::string& folder, const std::vector<const cohort::cohort_row<Record>*>& rows) {
  std::set<std::string> classes;
  for (const auto* row : rows)
    for (int year = 1; year <= cohort::school_years; ++year) classes.insert(cohort::class_of(row->roster, year));
  listing_map listings;
  for (const cohort::class_list& list : cohort::read_class_lists(folder, {classes.begin(), classes.end()})) {
    // 0 when the class name gives no school year; such a list can still supply a reading but no
    // number.
    const int year = cohort::school_year_of(list.class_name);
    // Numbered by line, as the student picker numbers them.
    for (std::size_t number = 1; number <= list.lines.size(); ++number) {
      cohort::field_cutter cutter(list.lines[number - 1]);
      std::string id = cutter.cut();
      cutter.cut();  // name
      std::string reading = cutter.cut();
      if (id.empty()) continue;
      class_listing& listing = listings[std::move(id)];
      // The first reading that is not empty stays, so a later list cannot replace it, while the
      // number is stored separately for each school year.
      if (listing.kana.empty()) listing.kana = std::move(reading);
      if (year) listing.numbers[year - 1] = static_cast<int>(number);
    }
  }
  return listings;
}
// The template's body is in this source file while other files see just its declaration, so the
// record types they use must be instantiated here. A further record type needs its own line.
template listing_map read_listings(const std::string&, const std::vector<const cohort::cohort_row<t_sokutei>*>&);
template listing_map read_listings(const std::string&, const std::vector<const cohort::cohort_row<t_sika>*>&);

card_header card_header_of(const cohort::roster_row& roster, const class_listing& listing) {
  card_header header;
  header.numbers = listing.numbers;
  header.student_id = from_cp932_lossy(roster[cohort::student_id]);
  header.name = from_cp932_lossy(roster[cohort::name]);
  header.kana = from_cp932_lossy(listing.kana);
  header.sex = from_cp932_lossy(roster[cohort::sex]);
  header.birth_date = from_cp932_lossy(roster[cohort::birth_date]);
  for (int year = 1; year <= cohort::school_years; ++year)
    header.classes[year - 1] = from_cp932_lossy(cohort::class_of(roster, year));
  return header;
}

// school_year counts from 1 and must be within the arrays, as it is not checked. A year without a
// class gives an empty text even if a number is known.
std::string card_header::class_text(int school_year) const {
  const std::string& name = classes[school_year - 1];
  const int number = numbers[school_year - 1];
  return name.empty() || !number ? name : name + "　" + std::to_string(number) + "番";
}

namespace {

std::string age_text(const checkup_year& year) { return year.age ? std::to_string(*year.age) + "歳" : std::string(); }

// The format must take exactly one double; "%+.1f" writes the sign of positive values too, so
// 12.34 becomes "+12.3" instead of "12.3". The buffer bounds the output, and a longer text would
// be cut.
std::string one_decimal(double value, const char* format = "%.1f") {
  char number[32];
  std::snprintf(number, sizeof number, format, value);
  return number;
}

// Relies on obesity being set whenever obesity_degree is. The parts are added in a fixed order:
// the signed degree, the category in brackets unless it is normal, then the mark that
// general_card_of explains in a note.
std::string obesity_text(const general_year& year) {
  if (!year.obesity_degree) return {};
  std::string text = one_decimal(*year.obesity_degree, "%+.1f");
  if (*year.obesity != obesity_category::normal) text += std::string("（") + obesity_category_label(*year.obesity) + "）";
  if (year.obesity_with_oldest_standard) text += oldest_standard_mark;
  return text;
}

}  // namespace

// The two values are independent: with no naked band but a corrected one, the text is the
// bracketed part alone, such as "（A）".
std::string eyesight_text(std::optional<vision_band> naked, std::optional<vision_band> corrected) {
  std::string text = naked ? vision_band_label(*naked) : "";
  if (corrected) text += std::string("（") + vision_band_label(*corrected) + "）";
  return text;
}

// Both filters must hold when both are given. The filter texts are UTF-8 and the roster is CP932,
// so the filter is converted before comparing; comparing the raw bytes would miss any name outside
// ASCII.
bool is_selected(const cohort::roster_row& roster, const form_filter& filter) {
  if (roster[cohort::student_id].empty()) return false;
  if (!filter.student_id.empty() && roster[cohort::student_id] != cohort::cp932(filter.student_id)) return false;
  if (!filter.class_name.empty()) {
    // The class name itself tells which year's class to compare: "2-1" is matched with the class
    // the student had in school year 2, whatever year the cohort has reached. A name without a
    // school year selects nobody.
    const int year = cohort::school_year_of(filter.class_name);
    if (year == 0 || cohort::class_of(roster, year) != cohort::cp932(filter.class_name)) return false;
  }
  return true;
}

namespace {

// Returns pointers into file.rows, in file order, so the file must outlive the result and its rows
// must not be changed meanwhile. A default-constructed file gives an empty list.
template <class Record>
std::vector<const cohort_row<Record>*> selected_rows(const cohort::cohort_file<Record>& file, const form_filter& filter) {
  std::vector<const cohort_row<Record>*> rows;
  for (const auto& row : file.rows)
    if (is_selected(row.roster, filter)) rows.push_back(&row);
  return rows;
}

// A student on no class list gets an empty reading and zeros, which the cards and notices treat as
// number unknown.
class_listing listing_of(const listing_map& listings, const cohort::roster_row& roster) {
  const auto found = listings.find(roster[cohort::student_id]);
  return found == listings.end() ? class_listing{} : found->second;
}

}  // namespace

namespace {

// What a row of the 一般 card shows.
enum class shown {
  academic_year, age, check_date, field, bmi, obesity, eyesight_right, eyesight_left,
  joined,        // the findings of several fields in one row, as the form has it
  beside,        // a field of the record beside
  tb_guidance,   // 結核 指導区分: 生活規正 and 医療
  urine_retest,  // the second urine test
};
// One table entry for a printed row. The field does double duty: it says where the value is, and
// through item_of it picks the plan item that decides whether the year gets a value or a stroke.
// Copies share the arrays behind `joined`, which is sound because the entries come from constexpr
// tables that live as long as the program.
struct card_line {
  shown what;
  int field = -1;  // the record field of `shown::field`, the item of the others, the beside field of `shown::beside`
  const char* group = "";
  const char* label = nullptr;  // the field's printed label when nullptr
  std::initializer_list<int> joined = {};  // the fields of `shown::joined`
  bool handwritten = false;
};

// These run at compile time, so the tables below hold plain indexes and no name is searched for
// while printing. The two index spaces differ: a beside index must not be used as a record field.
consteval int sokutei(std::string_view name) { return cohort::field_index<t_sokutei>(name); }
consteval int beside(std::string_view name) { return cohort::beside_index<cohort::general_beside>(name); }

// The findings' rows: those both layouts share, and where they differ, the
// detailed layout's survey split rows or the form's joined ones.
constexpr card_line findings_top[] = {
    {shown::field, sokutei("nutrition")},
    {shown::field, sokutei("spine_chest")},
    {shown::eyesight_right, sokutei("vision_right"), "視力"},
    {shown::eyesight_left, sokutei("vision_left"), "視力"},
    {shown::field, sokutei("eye_disease")},
};
constexpr card_line detailed_ears_skin[] = {
    {shown::field, sokutei("hearing_right")},
    {shown::field, sokutei("hearing_left")},
    {shown::field, sokutei("ear_disease")},
    {shown::field, sokutei("nose_sinus_disease")},
    {shown::field, sokutei("mouth_throat_disease")},
    {shown::field, sokutei("atopic_dermatitis")},
    {shown::field, sokutei("other_skin_disease")},
};
constexpr card_line form_ears_skin[] = {
    {shown::field, sokutei("hearing_right"), "聴力", "右"},
    {shown::field, sokutei("hearing_left"), "聴力", "左"},
    {shown::joined, sokutei("ear_disease"), "", "耳鼻咽頭疾患",
     {sokutei("ear_disease"), sokutei("nose_sinus_disease"), sokutei("mouth_throat_disease")}},
    {shown::joined, sokutei("atopic_dermatitis"), "", "皮膚疾患", {sokutei("atopic_dermatitis"), sokutei("other_skin_disease")}},
};
// The guidance and retest rows have no record field of their own, so they borrow that of
// tuberculosis and urine protein to be tied to the right plan item.
constexpr card_line tuberculosis_heart_urine[] = {
    {shown::field, sokutei("tuberculosis"), "結核", "疾病及び異常"},
    {shown::tb_guidance, sokutei("tuberculosis"), "結核", "指導区分"},
    {shown::field, sokutei("ecg"), "心臓", "臨床医学的検査（心電図等）"},
    {shown::field, sokutei("heart_disease"), "心臓", "疾病及び異常"},
    {shown::field, sokutei("urine_protein"), "尿", "蛋白"},
    {shown::field, sokutei("urine_sugar"), "尿", "糖"},
    {shown::field, sokutei("urine_occult_blood"), "尿", "潜血"},
    {shown::urine_retest, sokutei("urine_protein"), "尿", "再検査"},
};
constexpr card_line detailed_others[] = {
    {shown::field, sokutei("anemia_test")},
    {shown::field, sokutei("parasite_test")},
    {shown::field, sokutei("asthma")},
    {shown::field, sokutei("kidney_disease")},
    {shown::field, sokutei("speech_disorder")},
    {shown::field, sokutei("other_disease")},
};
// The row gathers six fields but follows the plan item of other_disease alone, so the gathered
// fields' own items do not affect whether it appears.
constexpr card_line form_others[] = {
    {shown::joined, sokutei("other_disease"), "", "その他の疾病及び異常",
     {sokutei("anemia_test"), sokutei("parasite_test"), sokutei("asthma"), sokutei("kidney_disease"),
      sokutei("speech_disorder"), sokutei("other_disease")}},
};

// The card's rows top to bottom: the heading and body rows, the findings of
// the layout, then the school doctor's rows.
constexpr card_line heading_lines[] = {
    {shown::academic_year, -1, "", "年度"},
    {shown::age, -1, "", "年齢"},
    {shown::check_date, sokutei("check_date")},
    {shown::field, sokutei("height"), "", "身長（cm）"},
    {shown::field, sokutei("weight"), "", "体重（kg）"},
    {shown::field, sokutei("sitting_height"), "", "座高（cm）"},
};
// Both values are derived from measurements. The obesity row names the height field, so it follows
// the plan item of height.
constexpr card_line detailed_body[] = {
    {shown::bmi, sokutei("bmi")},
    {shown::obesity, sokutei("height"), "", "肥満度（％）"},
};
constexpr card_line doctor_lines[] = {
    {shown::beside, beside("doctor_findings"), "学校医", "所見", {}, true},
    {shown::beside, beside("doctor_date"), "学校医", "月日"},
    {shown::beside, beside("aftercare"), "", "事後措置", {}, true},
    {shown::beside, beside("remarks"), "", "備考", {}, true},
};

// Concatenates the parts in printing order. The by_form layout gets an empty span in place of the
// BMI and obesity rows and the joined tables in place of the split ones; the other parts are
// common to both layouts.
std::vector<card_line> card_lines(card_layout layout) {
  const bool detailed = layout == card_layout::detailed;
  std::vector<card_line> lines;
  for (const std::span<const card_line> part :
       {std::span<const card_line>(heading_lines), detailed ? std::span<const card_line>(detailed_body) : std::span<const card_line>(),
        std::span<const card_line>(findings_top), detailed ? std::span<const card_line>(detailed_ears_skin) : form_ears_skin,
        std::span<const card_line>(tuberculosis_heart_urine), detailed ? std::span<const card_line>(detailed_others) : form_others,
        std::span<const card_line>(doctor_lines)})
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

checkup_item item_of(const card_line& line) {
  // Rows without a field have no plan item, and a beside index would pick an unrelated entry of
  // the record's field table, so both give none.
  if (line.field < 0 || line.what == shown::beside) return checkup_item::none;
  return t_sokutei::fields()[line.field].item;
}

// Items the rules no longer require print only where the plan examines them
// or the file holds a value (a stored value was measured).
bool optional_item(checkup_item item) { return item == checkup_item::sitting_height || item == checkup_item::parasite; }

bool examined_in_any_year(const checkup_plan& plan, checkup_item item, int school_years) {
  for (int year = 1; year <= school_years; ++year)
    if (plan.examines(item, year)) return true;
  return false;
}

// "C2": 生活規正 then 医療, as the form's cell has them.
std::string tb_guidance_text(const general_year& year) {
  return year.beside_text("tb_life") + year.beside_text("tb_medical");
}

// A measure stored for a year whose plan leaves it out. A 指導区分 is the
// doctor's, as the rows beside are: it stands whether or not the plan
// screens for 結核 that year.
bool stored_unplanned(const card_line& line, const general_year& year) {
  // This comes before the test of `examined` below, so a guidance text is kept even in a year
  // without an examination. A stored sitting height needs an examined year.
  if (line.what == shown::tb_guidance) return !tb_guidance_text(year).empty();
  return line.what == shown::field && item_of(line) == checkup_item::sitting_height && year.examined &&
         !year.text_of(line.field).empty();
}

// "耳垢栓塞、アトピー性皮膚炎（あり）": the findings of the joined fields,
// with the label where the value alone says nothing; the first field's
// normal value when none is a finding.
std::string joined_findings(const card_line& line, const general_year& year) {
  // Two passes: the first collects the findings in the order of `joined`, the second runs if there
  // were none. Fields without a reading are passed over in both, and the text is empty when no
  // field has one.
  std::string text;
  for (const int field : line.joined) {
    const field_reading* f = year.finding(field);
    if (!f || !f->is_finding) continue;
    static constexpr std::string_view bare[] = {"あり", "異常", "要注意", "要診断"};
    // A value such as "あり" would not tell which of the joined fields it belongs to, so the field's
    // label goes in front and the value in brackets. A value outside the list is printed as it is.
    const bool says_nothing = std::find(std::begin(bare), std::end(bare), f->value) != std::end(bare);
    text += (text.empty() ? "" : "、") + (says_nothing ? std::string(f->label()) + "（" + f->value + "）" : f->value);
  }
  if (!text.empty()) return text;
  for (const int field : line.joined)
    if (const field_reading* f = year.finding(field)) return f->value;
  return {};
}

std::string urine_retest_text(const general_year& year) {
  if (!year.urine_retested) return {};
  static constexpr const char* names[] = {"蛋白", "糖", "潜血"};
  // Parallel to names: the same index gives the printed word and the beside field. Tests without a
  // value leave no gap, so protein "＋" and sugar "－" alone give "蛋白＋ 糖－".
  static constexpr const char* fields[] = {"urine_retest_protein", "urine_retest_sugar", "urine_retest_occult_blood"};
  std::string text;
  for (int i = 0; i < 3; ++i)
    if (const std::string value = year.beside_text(fields[i]); !value.empty())
      text += (text.empty() ? "" : " ") + std::string(names[i]) + value;
  const std::string date = year.beside_text("urine_retest_date");
  // The date is bracketed after results but stands bare when there are none, so a retest with just
  // a date still shows it.
  return date.empty() ? text : text.empty() ? date : text + "（" + date + "）";
}


// Gives the text without asking the plan; general_card_of decides first whether the value, a
// stroke or nothing belongs in the cell. A new kind of row needs a case here, or its cells stay
// empty.
std::string value_of(const card_line& line, const general_year& year) {
  switch (line.what) {
    case shown::academic_year: return cohort::academic_year_caption(year.academic_year);
    case shown::age: return age_text(year);
    case shown::check_date: return year.check_date;
    case shown::field: return year.text_of(line.field);
    case shown::bmi: return year.bmi ? one_decimal(*year.bmi) : std::string();
    case shown::obesity: return obesity_text(year);
    case shown::eyesight_right: return eyesight_text(year.naked[0], year.corrected[0]);
    case shown::eyesight_left: return eyesight_text(year.naked[1], year.corrected[1]);
    case shown::joined: return joined_findings(line, year);
    case shown::beside: return year.beside[line.field];
    case shown::tb_guidance: return tb_guidance_text(year);
    case shown::urine_retest: return urine_retest_text(year);
  }
  return {};
}

// Whether a row is printed at all.
bool printed(const card_line& line, const std::vector<general_year>& years, const checkup_plan& plan) {
  const checkup_item item = item_of(line);
  // Tested before the plan: the row appears when some year had a second test, even though its
  // borrowed item is examined routinely.
  if (line.what == shown::urine_retest)
    return std::any_of(years.begin(), years.end(), [](const general_year& y) { return y.urine_retested; });
  if (!optional_item(item) || examined_in_any_year(plan, item, static_cast<int>(years.size()))) return true;
  for (const general_year& year : years)
    if (stored_unplanned(line, year)) return true;
  return false;
}

// "右　裸眼（矯正）" under the group 視力; a field's own label, or its printed one.
std::string label_of(const card_line& line) {
  if (line.what == shown::eyesight_right || line.what == shown::eyesight_left)
    return std::string(eye_sides[line.what == shown::eyesight_left]) + "　" + eyesight_caption;
  // A null label falls back to the record's printed one, which needs a valid field; rows with
  // field -1 must therefore bring their own label.
  return line.label ? line.label : printed_label<t_sokutei>(line.field);
}

void note_off_list(const checkup_year& year, off_list_lines& lines) {
  for (const std::string& text : year.off_list) lines.push_back(std::to_string(year.school_year) + "年：" + text);
}

}  // namespace

// Reads all the years before building any row, since printed has to look across the years.
// school_years must not exceed cohort::school_years, the size of the value arrays; the columns
// beyond it stay empty.
general_card general_card_of(const cohort_row<t_sokutei>& row, int admission_year, const class_listing& listing,
                             const checkup_plan& plan, int school_years, card_layout layout) {
  general_card card;
  card.header = card_header_of(row.roster, listing);
  card.school_years = school_years;
  std::vector<general_year> years;
  // The academic year follows from admission: admitted in 2025, school year 3 is 2025 + 3 - 1 =
  // 2027.
  for (int year = 1; year <= school_years; ++year)
    years.push_back(read_general_year(row.roster, row.year(year), row.beside_of(year), year, admission_year + year - 1, plan));
  for (const general_year& year : years) note_off_list(year, card.off_list);
  for (const card_line& line : card_lines(layout)) {
    if (!printed(line, years, plan)) continue;
    const checkup_item item = item_of(line);
    card_row out{line.group, label_of(line), {}, line.handwritten};
    for (const general_year& year : years) {
      std::string& value = out.values[year.school_year - 1];
      // These rows do not depend on what the plan examines: the year and age head the column, and
      // the beside texts are the doctor's own record.
      const bool always = line.what == shown::academic_year || line.what == shown::age || line.what == shown::beside;
      if (always || year.examines(item) || stored_unplanned(line, year)) value = value_of(line, year);
      else if (year.examined) value = not_examined;
    }
    card.rows.push_back(std::move(out));
  }
  // The note explains a mark that obesity_text sets, and the obesity row exists in the detailed
  // layout alone; on the form layout the note would refer to nothing.
  if (std::any_of(years.begin(), years.end(), [](const general_year& y) { return y.obesity_with_oldest_standard; }) &&
      layout == card_layout::detailed)
    card.notes.push_back(std::string(oldest_standard_mark) + " " + std::to_string(last_obesity_age + 1) +
                         "歳以上の肥満度は" + std::to_string(last_obesity_age) + "歳の標準体重で計算しています。");
  return card;
}

// "CO要相談　GO　歯石沈着": the dentist's marks, then the dentist's words.
std::string dentist_findings_text(const dental_year& year) {
  std::string text;
  for (const char* name : {"co_consult", "go", "g", "orthodontic", "dentist_findings"})
    if (const std::string value = year.beside_text(name); !value.empty()) text += (text.empty() ? "" : "　") + value;
  return text;
}

// Fills the bands in stages, from what holds for any year to what needs an examination. Bands
// beyond school_years stay empty, and school_years must not exceed the number of bands.
dental_card dental_card_of(const cohort_row<t_sika>& row, int admission_year, const class_listing& listing,
                           const checkup_plan& plan, int school_years) {
  dental_card card;
  card.header = card_header_of(row.roster, listing);
  card.school_years = school_years;
  for (int school_year = 1; school_year <= school_years; ++school_year) {
    const dental_year year =
        read_dental_year(row.roster, row.year(school_year), row.beside_of(school_year), school_year,
                         admission_year + school_year - 1, plan);
    note_off_list(year, card.off_list);
    dental_band& band = card.bands[school_year - 1];
    band.academic_year = cohort::academic_year_caption(year.academic_year);
    band.age = age_text(year);
    band.dentist_findings = dentist_findings_text(year);
    band.dentist_date = year.beside_text("dentist_date");
    band.aftercare = year.beside_text("aftercare");
    // The year, age and dentist's entries above are already set, so they show without an
    // examination; the remaining texts stay empty.
    if (!year.examined) continue;
    band.check_date = year.check_date;
    // Examined, but the plan has no dental item that year: the check date stays, scores and counts
    // get strokes, and the tooth chart and other findings stay empty.
    if (!year.examines(checkup_item::dental)) {
      band.scores.fill(not_examined);
      band.counts.fill(not_examined);
      continue;
    }
    band.scores = year.score_texts;
    band.teeth = year.teeth;
    band.counts = year.count_texts;
    band.other_findings = year.other_findings;
  }
  return card;
}

namespace {

// Shared by both kinds of card; `make` builds one card from a row. The local `file` owns the rows
// that the pointers refer to, so it must stay alive until the loop ends.
template <class Record, class Cards, class Make>
Cards read_cards(const std::string& folder, std::string_view caption, const form_filter& filter, Make make) {
  Cards result;
  const auto admission = cohort::admission_year(caption);
  const auto file = cohort::read_cohort<Record>(folder, caption);
  take_file_messages(file, result.messages, result.missing_files);
  // The file's messages are taken before this return, so a caption without an admission year gives
  // no cards but still reports what the reading said.
  if (!admission) return result;
  const school_settings settings = read_school_settings(folder);
  const auto rows = selected_rows(file, filter);
  const listing_map listings = read_listings(folder, rows);
  for (const auto* row : rows) {
    // The reference is good until the next emplace_back may move the cards, so the problems are
    // copied out within the same pass.
    const auto& card = result.cards.emplace_back(
        make(*row, *admission, listing_of(listings, row->roster), settings.plan, settings.school_years()));
    for (const std::string& line : card.off_list)
      result.problems.push_back(card.header.student_id + " " + card.header.name + " " + line);
  }
  return result;
}

}  // namespace

general_cards read_general_cards(const std::string& folder, std::string_view caption, const form_filter& filter,
                                 card_layout layout) {
  // The lambda carries the layout, an argument that read_cards does not know of; dental_card_of
  // already has the expected parameters and is passed directly.
  return read_cards<t_sokutei, general_cards>(
      folder, caption, filter, [layout](const cohort_row<t_sokutei>& row, int admitted, const class_listing& listing,
                                        const checkup_plan& plan, int school_years) {
        return general_card_of(row, admitted, listing, plan, school_years, layout);
      });
}

dental_cards read_dental_cards(const std::string& folder, std::string_view caption, const form_filter& filter) {
  return read_cards<t_sika, dental_cards>(folder, caption, filter, dental_card_of);
}

// Handles one cohort per school year: reads the files asked for, merges their rows into students,
// sorts those and appends them. Going up through the school years gives the outer order of the
// result.
year_students read_year_students(const std::string& folder, int academic_year, bool wants_measurement,
                                 bool wants_dental, const form_filter& filter) {
  year_students result;
  const int only_year = cohort::school_year_of(filter.class_name);
  result.settings = read_school_settings(folder);
  const school_settings& settings = result.settings;
  for (int school_year = 1; school_year <= settings.school_years(); ++school_year) {
    // A class name without a school year gives 0, which matches no pass of the loop, so the result
    // then has settings but no students.
    if (!filter.class_name.empty() && school_year != only_year) continue;
    const auto caption = cohort::cohort_in_school_year(academic_year, school_year);
    if (!caption) continue;
    // A file that is not wanted stays default-constructed and has no rows, so the steps below need
    // no further test of the two flags.
    cohort::cohort_file<t_sokutei> measurement;
    cohort::cohort_file<t_sika> dental;
    if (wants_measurement) measurement = cohort::read_cohort<t_sokutei>(folder, *caption);
    if (wants_dental) dental = cohort::read_cohort<t_sika>(folder, *caption);
    if (wants_measurement) take_file_messages(measurement, result.messages, result.missing_files);
    if (wants_dental) take_file_messages(dental, result.messages, result.missing_files);

    listing_map listings = read_listings(folder, selected_rows(measurement, filter));
    // merge keeps the entry already present, so for an ID in both files the listing found through
    // the measurement rows stands.
    listings.merge(read_listings(folder, selected_rows(dental, filter)));
    // A student is matched across the two files by ID, in the measurement
    // file's order, then any found in the dental file only.
    std::vector<year_student> students;
    std::map<std::string, std::size_t> by_id;
    const auto add = [&](const cohort::roster_row& roster) -> year_student& {
      // The index is taken before the student is appended, so it is the new student's position.
      // emplace keeps the first index for a repeated ID, so a dental row joins the first
      // measurement row with that ID. The reference returned is good only until the next add,
      // which may move the vector's elements; both callers use it at once.
      by_id.emplace(roster[cohort::student_id], students.size());
      return students.emplace_back(year_student{school_year, from_cp932_lossy(cohort::class_of(roster, school_year)),
                                                from_cp932_lossy(roster[cohort::student_id]),
                                                from_cp932_lossy(roster[cohort::name]),
                                                listing_of(listings, roster).numbers[school_year - 1], {}, {}});
    };
    for (const auto* row : selected_rows(measurement, filter))
      add(row->roster).general = read_general_year(row->roster, row->year(school_year), row->beside_of(school_year),
                                                   school_year, academic_year, settings.plan);
    for (const auto* row : selected_rows(dental, filter)) {
      const auto found = by_id.find(row->roster[cohort::student_id]);
      year_student& s = found == by_id.end() ? add(row->roster) : students[found->second];
      // If the dental file repeats an ID, the first row counts and later ones are ignored.
      if (!s.dental)
        s.dental = read_dental_year(row->roster, row->year(school_year), row->beside_of(school_year), school_year,
                                    academic_year, settings.plan);
    }
    // Handed out class by class.
    std::stable_sort(students.begin(), students.end(),
                     [](const year_student& a, const year_student& b) { return a.class_name < b.class_name; });
    for (auto& s : students) result.students.push_back(std::move(s));
  }
  return result;
}

// Reads just the files the departments need: the dental file for dental, the measurement file for
// any other department. An empty set reads neither and gives no pages. Students already come in
// order, and the measurement referrals are added before the dental ones.
notices read_notices(const std::string& folder, int academic_year, const std::set<department>& departments,
                     const form_filter& filter) {
  const bool wants_measurement = std::any_of(departments.begin(), departments.end(),
                                             [](department d) { return d != department::dental; });
  year_students year = read_year_students(folder, academic_year, wants_measurement,
                                          departments.contains(department::dental), filter);
  notices result;
  result.messages = std::move(year.messages);
  result.missing_files = std::move(year.missing_files);
  // Takes the referrals by value so that those of the chosen departments can be moved into the
  // pages.
  const auto add = [&](const year_student& s, const checkup_year& checkup, std::vector<referral> referrals) {
    for (auto& r : referrals)
      if (departments.contains(r.to))
        result.pages.push_back({academic_year, s.school_year, s.class_name, s.student_id, s.name,
                                std::max(checkup.check_date, r.later_test_date), std::move(r), s.number});
  };
  for (const year_student& s : year.students) {
    if (s.general) add(s, *s.general, general_referrals(*s.general, year.settings.referrals));
    if (s.dental) add(s, *s.dental, dental_referrals(*s.dental, year.settings.referrals));
  }
  return result;
}

std::vector<dated_page> dated_pages(const std::vector<notice>& pages) {
  std::vector<dated_page> dated;
  dated.reserve(pages.size());
  for (const notice& n : pages)
    dated.push_back({n.class_name + "　" + n.name + "（" + department_name(n.about.to) + "）", n.check_date});
  return dated;
}

// Counts calendar days, so month lengths and leap years come out right. A page whose date does not
// parse is passed over.
std::vector<std::string> late_notice_warnings(const std::vector<dated_page>& pages, int year, int month, int day) {
  std::vector<std::string> lines;
  const auto day_number = [](int y, int m, int d) {
    return std::chrono::sys_days(std::chrono::year(y) / m / d).time_since_epoch().count();
  };
  const auto issued = day_number(year, month, day);
  for (const dated_page& page : pages) {
    const auto checked = parse_date(page.check_date);  // ASCII, the same in UTF-8
    if (!checked) continue;
    const auto days = issued - day_number(checked->year, checked->month, checked->day);
    // The limit itself is still in time: issued on 2026/05/12, a checkup on 04/21 is 21 days back
    // and passes, while one on 04/20 is 22 days back and is listed. A checkup after the issue date
    // gives a negative count and is left to early_notice_refusal.
    if (days > notice_days)
      lines.push_back(page.who + "：検査日 " + page.check_date + "から" + std::to_string(days) + "日");
  }
  // The heading goes in last, so an empty result still means that no page is late.
  if (!lines.empty())
    lines.insert(lines.begin(), "次のお知らせは検査日から" + std::to_string(notice_days) +
                                    "日を過ぎています（結果は" + std::to_string(notice_days) +
                                    "日以内に知らせることになっています）：");
  return lines;
}

std::vector<std::string> early_notice_refusal(const std::vector<dated_page>& pages, int year, int month, int day) {
  std::vector<std::string> lines;
  // Packs the date as yyyymmdd, so comparing integers compares dates: 2026/5/12 becomes 20260512.
  // A checkup on the issue date itself is not later and is accepted.
  const int issued = year * 10000 + month * 100 + day;
  for (const dated_page& page : pages) {
    const auto checked = parse_date(page.check_date);  // ASCII, the same in UTF-8
    if (checked && checked->year * 10000 + checked->month * 100 + checked->day > issued)
      lines.push_back(page.who + "：検査日 " + page.check_date);
  }
  if (!lines.empty())
    lines.insert(lines.begin(), "お知らせの日付 " + std::to_string(year) + "/" + (month < 10 ? "0" : "") +
                                    std::to_string(month) + "/" + (day < 10 ? "0" : "") + std::to_string(day) +
                                    " が次の検査日より前なので、印刷しません。日付を直してください：");
  return lines;
}

// Eras change within a year, so the full date decides: 2019/4/30 is 20190430, below 20190501, and
// gives 平成31年, while the next day gives 令和元年. Dates before 1989/1/8 get no era and keep the
// Western year.
std::string era_date(int year, int month, int day) {
  const int ymd = year * 10000 + month * 100 + day;
  std::string era;
  int era_year = year;
  // The comma joins two assignments into the one statement of the branch; the offset makes the
  // era's first calendar year 1, as 2019 - 2018.
  if (ymd >= 20190501) era = "令和", era_year = year - 2018;
  else if (ymd >= 19890108) era = "平成", era_year = year - 1988;
  // The first year of an era is written 元 rather than 1; without an era the number is the Western
  // year and stays in digits.
  const std::string number = era.empty() || era_year != 1 ? std::to_string(era_year) : "元";
  return era + number + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

}  // namespace health
