// Where each text of a page lands: every value in the cell of its row and
// school year, every text inside its box, no text over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "folder_fixture.h"
#include "pdf_tools.h"
#include "cohort/school/school_details.h"
#include "printing/pages.h"
#include "health/results.h"

namespace printing {
namespace {

using cohort::testing::temp_folder;
using health::folder_testing::fixture_student;
using layout = std::vector<placed_text>;

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

QPointF centre(const placed_text& t) { return t.ink.center(); }

// The texts whose ink is centred in `cell`.
std::vector<const placed_text*> texts_in(const layout& page, const QRectF& cell) {
  std::vector<const placed_text*> found;
  for (const auto& t : page)
    if (cell.contains(centre(t))) found.push_back(&t);
  return found;
}

std::vector<const placed_text*> all_of(const layout& page, const QString& text) {
  std::vector<const placed_text*> found;
  for (const auto& t : page)
    if (t.text == text) found.push_back(&t);
  return found;
}

// The texts a cell holds in drawing order, joined by " | ".
std::string cell_texts(const layout& page, const QRectF& cell) {
  std::string joined;
  for (const auto* t : texts_in(page, cell)) joined += (joined.empty() ? "" : " | ") + t->text.toStdString();
  return joined;
}

// A high school's student of the cohort 令和05年度 (school years 1 to 4 in
// 2023 to 2026), 18 on April 1 of the fourth, with values that differ from
// year to year so that a value in another year's column shows.
fixture_student varied_student() {
  fixture_student s{"5101", "青木　一郎", "あおき　いちろう", "男", "2007/11/26", {"1-1", "2-2", "3-3", "4-4"}, {}, {}};
  const char* spine[] = {"側わん症", "側わん症の疑い", "四肢の状態（要観察）", "正常"};
  const char* naked[] = {"A", "B", "C", "D"};
  const char* corrected[] = {"", "A", "B", ""};
  for (int y = 0; y < 4; ++y) {
    s.measured[y] = {{"check_date", "20" + std::to_string(23 + y) + "/04/1" + std::to_string(y)},
                     {"height", std::to_string(141 + 6 * y) + ".5"},
                     {"weight", std::to_string(35 + 4 * y) + ".0"},
                     {"spine_chest", spine[y]},
                     {"vision_right", naked[y]},
                     {"corrected_vision_right", corrected[y]}};
    s.dental[y] = {{"check_date", "20" + std::to_string(23 + y) + "/05/0" + std::to_string(y + 1)},
                   {"perm_untreated", std::to_string(y + 1)},
                   {"deci_present", std::to_string(4 - y)}};
  }
  s.measured[2]["urine_protein"] = "＋";
  s.measured[3]["urine_sugar"] = "＋";
  s.dental[0]["perm_ur_6"] = "○";
  s.dental[0]["deci_ur_e"] = "／";
  s.dental[1]["perm_ul_7"] = "CO";
  s.dental[2]["deci_ll_e"] = "×";
  s.dental[3]["perm_ll_6"] = "Ｃ";
  return s;
}

// The longest words of the pickers and long free texts, which must still
// fit their cells whole.
fixture_student long_student() {
  fixture_student s{"5102", "長谷川　ジュリアンナ　アレクサンドラ　キャサリン　エリザベス", "はせがわ　じゅりあんな", "女",
                    "2008/02/29", {"1-2", "2-2", "3-2", "4-2"}, {}, {}};
  for (auto& year : s.measured) {
    year = {{"check_date", "2026/04/18"}, {"height", "155.0"}, {"weight", "48.2"}};
    for (const auto& field : cohort::t_sokutei::fields()) {
      std::string longest;
      for (const std::string_view item : field.items)
        if (item.size() > longest.size()) longest = item;
      if (!longest.empty() && field.item != cohort::checkup_item::vision) year[std::string(field.name)] = longest;
    }
    year["other_disease"] = "じん麻疹（春と秋に繰り返し出るため経過を見ている、かかりつけ医あり）";
    year["vision_right"] = "D";
    year["corrected_vision_right"] = "C";
  }
  for (auto& year : s.dental) {
    year = {{"check_date", "2026/05/09"},
            {"other_findings", "歯列不正の疑いと顎の痛みの訴えがあり専門医への相談を勧めた。経過を見て再度確認する"}};
    for (const char* tooth : {"perm_ur_7", "perm_ul_6", "perm_ll_7", "perm_lr_6", "deci_ur_e", "deci_ll_d"})
      year[tooth] = "CO";
  }
  return s;
}

template <class Beside>
Beside beside_of(std::initializer_list<std::pair<const char*, std::string>> values) {
  Beside beside;
  for (const auto& [name, value] : values) beside.field[cohort::beside_index<Beside>(name)] = cohort::cp932(value);
  return beside;
}

// The record beside: short values that differ by year for the first
// student, the longest a nurse would write for the second.
void write_beside_records_of(const std::string& folder) {
  using cohort::dental_beside;
  using cohort::general_beside;
  std::vector<std::tuple<std::string, int, general_beside>> general;
  std::vector<std::tuple<std::string, int, dental_beside>> dental;
  for (int y = 1; y <= 4; ++y) {
    const std::string n = std::to_string(y);
    general.emplace_back("5101", y, beside_of<general_beside>({{"doctor_findings", "所見" + n}, {"doctor_date", "2026/05/2" + n},
                                                                {"aftercare", "措置" + n}, {"remarks", "備考" + n}}));
    dental.emplace_back("5101", y, beside_of<dental_beside>({{"dentist_findings", "歯科所見" + n}, {"dentist_date", "2026/06/0" + n},
                                                              {"aftercare", "歯科措置" + n}}));
    const std::string words = "心雑音を聴取、専門医の受診を勧め、結果の報告を受けて運動は制限しないこととした";
    general.emplace_back("5102", y, beside_of<general_beside>({{"doctor_findings", words}, {"doctor_date", "2026/05/20"},
                                                                {"aftercare", words}, {"remarks", words}, {"tb_life", "B"},
                                                                {"tb_medical", "1"}, {"urine_retest_protein", "＋"},
                                                                {"urine_retest_sugar", "±"}, {"urine_retest_occult_blood", "＋"},
                                                                {"urine_retest_date", "2026/06/10"}}));
    dental.emplace_back("5102", y, beside_of<dental_beside>({{"co_consult", "CO要相談"}, {"go", "GO"}, {"g", "G"},
                                                              {"orthodontic", "矯正治療中"}, {"dentist_findings", words},
                                                              {"dentist_date", "2026/06/01"}, {"aftercare", words}}));
  }
  general[0] = {"5101", 1, beside_of<general_beside>({{"doctor_findings", "所見1"}, {"doctor_date", "2026/05/21"},
                                                      {"aftercare", "措置1"}, {"remarks", "備考1"}, {"tb_life", "C"},
                                                      {"tb_medical", "2"}})};
  general[4] = {"5101", 3, beside_of<general_beside>({{"doctor_findings", "所見3"}, {"doctor_date", "2026/05/23"},
                                                      {"aftercare", "措置3"}, {"remarks", "備考3"},
                                                      {"urine_retest_protein", "－"}, {"urine_retest_date", "2025/05/30"}})};
  cohort::write_beside(folder, "05", general);
  cohort::write_beside(folder, "05", dental);
}

class PageLayout : public ::testing::Test {
 protected:
  void write_beside_records() { write_beside_records_of(folder.path()); }
  void SetUp() override {
    health::folder_testing::write_cohort(folder, "05", {varied_student(), long_student()}, 4);
    write_beside_records();
    doc.school = {"市立ノルヴァン高等学校", "山田　校長", "佐藤　医師", "鈴木　歯科医", "保健室", {}, {}};
    doc.notice_date = "令和8年6月1日";
  }
  temp_folder folder;
  document doc;
};

// The cards of a four-year school and of a three-year one, whose cards have
// three columns or bands and leave the fourth year's values out.
class CardLayout : public PageLayout, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PageLayout::SetUp();
    if (GetParam() == 3) {
      cohort::school_details details;
      details.settings = {{"school_kind", "高等学校（全日制）"}};
      cohort::write_school_details(folder.path(), details);
    }
  }
};
INSTANTIATE_TEST_SUITE_P(SchoolYears, CardLayout, ::testing::Values(4, 3));

// The row of a label: its box's height, across the page.
QRectF row_of(const placed_text& label, double left, double right) {
  return {left, label.box.top(), right - left, label.box.height()};
}

// The cell right of a label: up to the next label of its row or the frame.
QRectF cell_right_of(const layout& page, const placed_text& label, const std::set<QString>& labels) {
  double right = 210 - 12;
  for (const auto& t : page)
    if (labels.contains(t.text) && std::abs(t.box.top() - label.box.top()) < 0.01 && t.box.left() > label.box.left())
      right = std::min(right, t.box.left());
  return {label.box.right(), label.box.top(), right - label.box.right(), label.box.height()};
}

TEST_P(CardLayout, GeneralCardPutsEveryValueInTheCellOfItsRowAndSchoolYear) {
  const auto card = health::read_general_cards(folder.path(), "令和05年度").cards.at(0);
  const int years = GetParam();
  ASSERT_EQ(card.school_years, years);
  // What the record says reaches the card's row and year.
  const struct {
    const char* group;
    const char* label;
    int year;
    const char* text;
  } expected[] = {
      {"", "身長（cm）", 1, "141.5"},
      {"", "身長（cm）", 4, "159.5"},
      {"", "体重（kg）", 2, "39.0"},
      {"", "検査日", 3, "2025/04/12"},
      {"", "脊柱・胸郭・四肢", 1, "側わん症"},
      {"", "脊柱・胸郭・四肢", 3, "四肢の状態（要観察）"},
      {"視力", "右　裸眼（矯正）", 1, "A"},
      {"視力", "右　裸眼（矯正）", 2, "B（A）"},
      {"視力", "右　裸眼（矯正）", 3, "C（B）"},
      {"尿", "蛋白", 3, "＋"},
      {"尿", "蛋白", 2, "－"},
      {"尿", "再検査", 3, "蛋白－（2025/05/30）"},
      {"尿", "再検査", 1, ""},
      {"心臓", "臨床医学的検査（心電図等）", 1, "正常"},
      {"心臓", "臨床医学的検査（心電図等）", 2, health::not_examined},
      {"結核", "疾病及び異常", 4, health::not_examined},
      {"結核", "指導区分", 1, "C2"},
      {"学校医", "所見", 2, "所見2"},
      {"学校医", "月日", 4, "2026/05/24"},
      {"", "事後措置", 3, "措置3"},
      {"", "備考", 1, "備考1"},
      {"", "年齢", 4, "18歳"},
  };
  const auto row_labelled = [&](const std::string& group, const std::string& label) {
    const auto row = std::find_if(card.rows.begin(), card.rows.end(),
                                  [&](const auto& r) { return r.group == group && r.label == label; });
    return row == card.rows.end() ? health::card_row{} : *row;
  };
  for (const auto& e : expected)
    EXPECT_EQ(row_labelled(e.group, e.label).values[e.year - 1], e.year <= years ? e.text : "")
        << e.group << e.label << " " << e.year;
  const auto obesity = row_labelled("", "肥満度（％）").values;
  EXPECT_EQ(obesity[3].ends_with(health::oldest_standard_mark), years == 4) << obesity[3];
  EXPECT_FALSE(obesity[2].ends_with(health::oldest_standard_mark)) << obesity[2];

  doc.general_cards = {card};
  const layout page = page_layout(doc, 0);
  // The columns are those of the school years' captions, left to right,
  // the last ending at the grid's right edge.
  std::array<QRectF, cohort::school_years> column;
  for (int year = 0; year < years; ++year) {
    const auto caption = all_of(page, q(card.rows[0].values[year]));
    ASSERT_EQ(caption.size(), 1u) << card.rows[0].values[year];
    column[year] = caption.front()->box;
    if (year > 0) {
      EXPECT_GE(column[year].left(), column[year - 1].right() - 0.01) << year;
    }
  }
  for (const auto& row : card.rows) {
    // A label of a group stands beside its group's label: "疾病及び異常" of 結核 and of 心臓.
    const auto groups = all_of(page, q(row.group));
    const auto labels = all_of(page, q(row.label));
    const auto label = std::find_if(labels.begin(), labels.end(), [&](const auto* t) {
      return t->box.right() <= column[0].left() + 0.01 &&
             (row.group.empty() || std::any_of(groups.begin(), groups.end(), [&](const auto* g) {
                return g->box.right() <= t->box.left() + 0.01 && g->box.top() <= t->box.top() + 0.01 &&
                       g->box.bottom() >= t->box.bottom() - 0.01;
              }));
    });
    ASSERT_NE(label, labels.end()) << row.group << row.label;
    for (int year = 0; year < years; ++year) {
      const QRectF cell = row_of(**label, column[year].left(), column[year].right());
      if (row.values[year].empty()) EXPECT_TRUE(texts_in(page, cell).empty()) << row.group << row.label << " " << year + 1;
      else EXPECT_EQ(cell_texts(page, cell), row.values[year]) << row.group << row.label << " " << year + 1;
    }
  }
  // The header's class of each school year beside its year.
  const std::set<QString> year_labels = {"1年", "2年", "3年", "4年"};
  for (int year = 0; year < cohort::school_years; ++year) {
    const auto label = all_of(page, QStringLiteral("%1年").arg(year + 1));
    ASSERT_EQ(label.size(), year < years ? 1u : 0u) << year + 1;
    if (year < years)
      EXPECT_EQ(cell_texts(page, cell_right_of(page, *label.front(), year_labels)), card.header.class_text(year + 1))
          << year + 1;
  }
  // Nothing of a year the school does not keep reaches the page, and the
  // columns it keeps share the grid's width.
  if (years == 3) {
    EXPECT_TRUE(all_of(page, q(card.header.class_text(4))).empty()) << card.header.class_text(4);
    EXPECT_TRUE(all_of(page, QStringLiteral("159.5")).empty());
  }
  EXPECT_NEAR(column[years - 1].right() - column[0].left(), years * column[0].width(), 0.5);
  EXPECT_EQ(card.header.class_text(3), "3-3　1番");
  // The note for the mark stands under the grid, when a year kept has the mark.
  const auto note = std::find_if(page.begin(), page.end(), [](const auto& t) { return t.text.startsWith("※"); });
  if (years == 3) {
    EXPECT_EQ(note, page.end());
    return;
  }
  ASSERT_NE(note, page.end());
  EXPECT_GE(note->ink.top(), all_of(page, QStringLiteral("備考")).front()->box.bottom());
}

// Rows of a band's chart, top to bottom: the names of their teeth.
std::vector<std::vector<const placed_text*>> chart_rows(const layout& page, const QRectF& chart) {
  static const std::set<QString> names = {"1", "2", "3", "4", "5", "6", "7", "8", "A", "B", "C", "D", "E"};
  std::map<int, std::vector<const placed_text*>> by_top;
  for (const auto* t : texts_in(page, chart))
    if (names.contains(t->text)) by_top[qRound(t->box.top() * 10)].push_back(t);
  std::vector<std::vector<const placed_text*>> rows;
  for (auto& [top, row] : by_top) {
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->box.left() < b->box.left(); });
    rows.push_back(row);
  }
  return rows;
}

TEST_P(CardLayout, DentalCardPutsEveryMarkUnderItsToothAndEveryCountBesideItsLabel) {
  const auto card = health::read_dental_cards(folder.path(), "令和05年度").cards.at(0);
  const int years = GetParam();
  ASSERT_EQ(card.school_years, years);
  const auto tooth = [](const char* name) { return cohort::field_index<cohort::t_sika>(name) - cohort::t_sika::first_tooth; };
  EXPECT_EQ(card.bands[0].teeth[tooth("perm_ur_6")], "○");
  EXPECT_EQ(card.bands[0].teeth[tooth("deci_ur_e")], "／");
  EXPECT_EQ(card.bands[1].teeth[tooth("perm_ul_7")], "CO");
  EXPECT_EQ(card.bands[2].teeth[tooth("deci_ll_e")], "×");
  EXPECT_EQ(card.bands[3].teeth[tooth("perm_ll_6")], years == 4 ? "Ｃ" : "");

  doc.dental_cards = {card};
  const layout page = page_layout(doc, 0);
  // Each band runs from its 年度 label to the next one's.
  auto tops = all_of(page, QStringLiteral("年　度"));
  ASSERT_EQ(tops.size(), static_cast<std::size_t>(years));
  std::sort(tops.begin(), tops.end(), [](const auto* a, const auto* b) { return a->box.top() < b->box.top(); });
  const auto rights = all_of(page, QStringLiteral("左")), lefts = all_of(page, QStringLiteral("右"));
  ASSERT_EQ(rights.size(), static_cast<std::size_t>(years));
  ASSERT_EQ(lefts.size(), static_cast<std::size_t>(years));
  // Three bands share the page that four would: each is a third taller.
  if (years == 3) EXPECT_GT(tops[1]->box.top() - tops[0]->box.top(), 297.0 / 5);
  for (int year = 0; year < years; ++year) {
    const auto& band = card.bands[year];
    const double top = tops[year]->box.top();
    const double bottom = year + 1 < years ? tops[year + 1]->box.top() : 297;
    const QRectF whole(0, top, 210, bottom - top);
    for (const std::string* value : {&band.academic_year, &band.age, &band.check_date}) {
      const auto found = all_of(page, q(*value));
      EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto* t) { return whole.contains(centre(*t)); }))
          << *value << " in band " << year + 1;
    }

    // The chart: its rows of tooth names and, under each name, its mark.
    const QRectF chart(lefts[year]->box.left(), top, rights[year]->box.right() - lefts[year]->box.left(), bottom - top);
    const auto rows = chart_rows(page, chart);
    ASSERT_EQ(rows.size(), 4u) << year + 1;
    const int firsts[] = {0, 16, 26, 36, 52};
    for (int r = 0; r < 4; ++r) {
      ASSERT_EQ(rows[r].size(), static_cast<std::size_t>(firsts[r + 1] - firsts[r])) << year + 1 << " " << r;
      for (int t = firsts[r]; t < firsts[r + 1]; ++t) {
        const QRectF name = rows[r][t - firsts[r]]->box;
        const QRectF under(name.left(), name.bottom(), name.width(), name.height() * 1.5);
        const std::string& mark = band.teeth[t];
        if (mark.empty()) EXPECT_TRUE(texts_in(page, under).empty()) << year + 1 << " tooth " << t;
        else EXPECT_EQ(cell_texts(page, under), mark) << year + 1 << " tooth " << t;
      }
    }

    // The seven counts, each right of its label, in the labels' order.
    std::vector<const placed_text*> labels;
    for (const char* label : {"現在歯数", "未処置歯数", "処置歯数", "喪失歯数"})
      for (const auto* t : all_of(page, QString::fromUtf8(label)))
        if (whole.contains(centre(*t))) labels.push_back(t);
    std::sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) { return a->box.top() < b->box.top(); });
    ASSERT_EQ(labels.size(), band.counts.size()) << year + 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const QRectF beside(labels[i]->box.right(), labels[i]->box.top(), labels[i]->box.width(), labels[i]->box.height());
      EXPECT_EQ(cell_texts(page, beside), band.counts[i]) << year + 1 << " " << labels[i]->text.toStdString();
    }
  }
  EXPECT_EQ(card.bands[2].counts[4], "3");  // 永久歯 未処置, school year 3
}

// The school dentist's rows of each band hold the record beside, each under
// its own label.
TEST_F(PageLayout, DentalCardPutsTheDentistsRowsUnderTheirLabels) {
  const auto cards = health::read_dental_cards(folder.path(), "令和05年度").cards;
  EXPECT_EQ(cards.at(1).bands[0].dentist_findings.substr(0, 38), "CO要相談　GO　G　矯正治療中");
  doc.dental_cards = {cards.at(0)};
  const layout page = page_layout(doc, 0);
  for (const auto& [label, value] : {std::pair{"学校歯科医　所見", &health::dental_band::dentist_findings},
                                     std::pair{"学校歯科医　月日", &health::dental_band::dentist_date},
                                     std::pair{"事後措置", &health::dental_band::aftercare}}) {
    auto labels = all_of(page, QString::fromUtf8(label));
    ASSERT_EQ(labels.size(), 4u) << label;
    std::sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) { return a->box.top() < b->box.top(); });
    for (int year = 0; year < cohort::school_years; ++year) {
      const QRectF box = labels[year]->box;
      // The frame under the label, down to the next label of the column.
      double bottom = 297;
      for (const auto& t : page)
        if (t.box.left() == box.left() && t.box.top() > box.top() && t.text != q(cards[0].bands[year].*value))
          bottom = std::min(bottom, t.box.top());
      const QRectF under(box.left(), box.bottom(), box.width(), bottom - box.bottom());
      EXPECT_EQ(cell_texts(page, under), cards[0].bands[year].*value) << label << " " << year + 1;
    }
  }
}

TEST_F(PageLayout, NoticesPutTheStudentDepartmentAndFindingsInTheirCells) {
  const std::set<health::department> all(std::begin(health::all_departments), std::end(health::all_departments));
  doc.notices = health::read_notices(folder.path(), 2026, all, {"", "5101"}).pages;
  // 眼科 for naked D, the second urine test for ＋, 歯科 for a tooth with Ｃ.
  ASSERT_EQ(doc.notices.size(), 3u);
  const std::set<QString> labels = {"学　級", "組", "番", "氏　名", "受診する科", "再検査", "健康診断の\n結果", "眼鏡・\nコンタクト"};
  for (int i = 0; i < static_cast<int>(doc.notices.size()); ++i) {
    const auto& n = doc.notices[i];
    const layout page = page_layout(doc, i);
    const auto cell_text = [&](const char* label, std::size_t nth = 0) {
      const auto found = all_of(page, QString::fromUtf8(label));
      return found.size() > nth ? cell_texts(page, cell_right_of(page, *found[nth], labels)) : "no " + std::string(label);
    };
    const std::string department = health::department_name(n.about.to);
    EXPECT_EQ(n.number, 1);
    EXPECT_EQ(cell_text("学　級"), n.class_name + "　1番") << department;
    EXPECT_EQ(cell_text("氏　名"), n.name + " | さん") << department;
    std::string findings;
    for (const auto& f : n.about.findings) findings += (findings.empty() ? "・" : "\n・") + f;
    EXPECT_EQ(cell_text("健康診断の\n結果"), findings) << department;
    if (n.about.to == health::department::urine_retest) {
      EXPECT_EQ(cell_text("再検査"), "尿（２次検査）");
      EXPECT_TRUE(all_of(page, QStringLiteral("受診する科")).empty());
    } else {
      EXPECT_EQ(cell_text("受診する科"), department);
      // The slip the family brings back names the student again: 組・番・氏名.
      EXPECT_EQ(cell_text("組"), n.class_name) << department;
      EXPECT_EQ(cell_text("番"), "1") << department;
      EXPECT_EQ(cell_text("氏　名", 1), n.name) << department;
      // The eye slip alone asks about glasses.
      const bool eye = n.about.to == health::department::eye;
      EXPECT_EQ(cell_text("眼鏡・\nコンタクト"),
                eye ? "処方：　新規　・　変更　・　現状のまま\n使用：　常用　・　授業中のみ　　（○で囲んでください）"
                    : "no 眼鏡・\nコンタクト")
          << department;
    }
  }
}

// The results sent to every examinee: each measure, item and count in the
// cell beside its label, the plan's 未検査 included.
TEST_F(PageLayout, ResultsPutEachValueInTheCellBesideItsLabel) {
  const auto results = health::read_results(folder.path(), 2026, true, true, {"", "5101"});
  ASSERT_EQ(results.general.size(), 1u);
  ASSERT_EQ(results.dental.size(), 1u);
  doc.general_results = results.general;
  doc.dental_results = results.dental;
  const auto cells_beside = [](const layout& page, std::set<QString> labels, const auto& expected) {
    for (const auto& [label, value] : expected) labels.insert(QString::fromUtf8(label));
    for (const auto& [label, value] : expected) {
      const auto found = all_of(page, QString::fromUtf8(label));
      ASSERT_EQ(found.size(), 1u) << label;
      EXPECT_EQ(cell_texts(page, cell_right_of(page, *found.front(), labels)), value) << label;
    }
  };
  // 4-4 in 2026: naked D without glasses, 尿糖 ＋, 心電図 and 結核 left out after the first year.
  const std::vector<std::pair<const char*, std::string>> general = {
      {"学　級", "4-4　1番"},
      {"氏　名", "青木　一郎 | さん"},
      {"身長", "159.5 cm"},
      {"体重", "47.0 kg"},
      {"視力（右）　裸眼（矯正）", "D"},
      {"視力（左）　裸眼（矯正）", "記録なし"},
      {"脊柱・胸郭・四肢", "正常"},
      {"心電図", "未検査"},
      {"結核", "未検査"},
      {"尿", "所見あり | 尿糖：＋"},
      {"学校医の所見", "所見4"},
      {"別紙の\nお知らせ", "・眼科（受診のおすすめ）\n・尿の再検査のお知らせ"},
  };
  cells_beside(page_layout(doc, 0), {}, general);
  const std::vector<std::pair<const char*, std::string>> dental = {
      {"学　級", "4-4　1番"},
      {"むし歯（未処置歯 Ｃ）", "1本（左下6）"},
      {"要観察歯（CO）", "なし"},
      {"歯肉の状態", "0（異常なし）"},
      {"乳歯の現在歯数", "1"},
      {"永久歯の未処置歯数", "4"},
      {"永久歯の喪失歯数", "0"},
      {"これからの\nこと", "治療の必要な歯や歯肉があります。お早めに歯科を受診してください。別紙の「受診のおすすめ」をお持ちください。"},
  };
  cells_beside(page_layout(doc, 1), {"氏　名"}, dental);
}

TEST_F(PageLayout, EveryTextStaysInsideItsBoxAndOffEveryOtherReadably) {
  const std::set<health::department> all(std::begin(health::all_departments), std::end(health::all_departments));
  doc.general_cards = health::read_general_cards(folder.path(), "令和05年度").cards;
  doc.dental_cards = health::read_dental_cards(folder.path(), "令和05年度").cards;
  doc.notices = health::read_notices(folder.path(), 2026, all).pages;
  ASSERT_GE(doc.notices.size(), 6u);
  const auto results = health::read_results(folder.path(), 2026, true, true);
  doc.general_results = results.general;
  doc.dental_results = results.dental;
  ASSERT_EQ(doc.general_results.size(), 2u);
  constexpr double slack = 0.02;  // mm
  for (int i = 0; i < doc.page_count(); ++i) {
    const layout page = page_layout(doc, i);
    for (std::size_t a = 0; a < page.size(); ++a) {
      const placed_text& t = page[a];
      const std::string what = "page " + std::to_string(i + 1) + " [" + t.text.toStdString() + "]";
      EXPECT_TRUE(t.box.adjusted(-slack, -slack, slack, slack).contains(t.ink)) << what;
      EXPECT_TRUE(QRectF(0, 0, 210, 297).contains(t.box)) << what;
      EXPECT_GE(t.points, 5.0) << what;
      EXPECT_GE(t.squeeze, 0.7) << what;
      for (std::size_t b = a + 1; b < page.size(); ++b) {
        const QRectF both = t.ink.intersected(page[b].ink);
        EXPECT_FALSE(both.width() > slack && both.height() > slack) << what << " over [" << page[b].text.toStdString() << "]";
      }
    }
  }
}

// The real pages: poppler finds every word inside the box of a text that
// holds it, the card's values in their cells.
TEST_F(PageLayout, PdfWordsStandInsideTheirBoxes) {
  doc.general_cards = health::read_general_cards(folder.path(), "令和05年度").cards;
  doc.dental_cards = health::read_dental_cards(folder.path(), "令和05年度").cards;
  doc.notices = health::read_notices(folder.path(), 2026, {health::department::eye, health::department::internal}).pages;
  const auto results = health::read_results(folder.path(), 2026, true, true);
  doc.general_results = results.general;
  doc.dental_results = results.dental;
  const std::string pdf = folder / "pages.pdf";
  write_pdf(doc, pdf);
  const auto words = testing::page_words(pdf);
  ASSERT_EQ(static_cast<int>(words.size()), doc.page_count());
  for (int i = 0; i < doc.page_count(); ++i) {
    const layout page = page_layout(doc, i);
    ASSERT_FALSE(words[i].empty()) << i + 1;
    for (const auto& word : words[i]) {
      const QRectF found(QPointF(word.left, word.top), QPointF(word.right, word.bottom));
      const auto holder = std::find_if(page.begin(), page.end(), [&](const placed_text& t) {
        return t.box.contains(found.center()) && testing::has(t.text.toStdString(), word.text);
      });
      ASSERT_NE(holder, page.end()) << "page " << i + 1 << " [" << word.text << "]";
      EXPECT_TRUE(holder->box.adjusted(-0.3, -0.3, 0.3, 0.3).contains(found))
          << "page " << i + 1 << " [" << word.text << "] out of [" << holder->text.toStdString() << "]";
    }
  }
  // The first card's heights, year by year, where the layout put them.
  const layout card = page_layout(doc, 0);
  for (const char* height : {"141.5", "147.5", "153.5", "159.5"}) {
    const auto word = std::find_if(words[0].begin(), words[0].end(), [&](const auto& w) { return w.text == height; });
    ASSERT_NE(word, words[0].end()) << height;
    const auto placed = all_of(card, QString::fromUtf8(height));
    ASSERT_EQ(placed.size(), 1u) << height;
    EXPECT_TRUE(placed.front()->box.contains(QRectF(QPointF(word->left, word->top), QPointF(word->right, word->bottom))))
        << height;
  }
}

}  // namespace
}  // namespace printing
