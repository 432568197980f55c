/*
 * Turns the computed statistics into tables of headers and cells, and gathers them into the sets
 * that are shown or exported. Each builder walks the rows or groups of school_statistics and
 * pushes cells in the same order as its headers; nothing here ties a cell to its header but that
 * order, so the two must be changed together. statistics_tables calls the builders in display
 * order, and exported_tables adds the return by the other split, the sample and the lists read
 * from the folders. Labels of school years and ages come from group_label, so one builder serves
 * both splits.
 */
#include "health/tables.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "health/followup.h"
#include "health/growth_screening.h"

namespace health {

namespace {

std::string split_header(const school_statistics& s) { return s.by == split::age ? "年齢" : "学年"; }

// The two leading cells of a row, matching headers that begin with the split and 性別. Tables with
// another column between or before these build their cells themselves.
std::vector<cell> row_start(const school_statistics& s, const statistics_row& row) {
  return {cell::of_text(group_label(s, row)), cell::of_text(sex_column_label(row.sex))};
}

// The rate is examined over enrolled: 57 of 60 gives 95.0. The cohort cell is empty text for the
// whole school, which has no single entrance year.
table enrolment(const school_statistics& s) {
  table t{"在籍・受検", {split_header(s), "入学年度", "性別", "在籍者数", "受検者数", "受検率(%)"}, {}};
  for (const auto& row : s.rows)
    t.rows.push_back({cell::of_text(group_label(s, row)), cell::of_text(row.cohort),
                      cell::of_text(sex_column_label(row.sex)), cell::of_count(row.enrolled),
                      cell::of_count(row.examined), cell::of_number(survey_percent(row.examined, row.enrolled), 1)});
  return t;
}

table body(const school_statistics& s) {
  table t{"身長・体重・座高", {split_header(s), "性別"}, {}};
  // Nine headers, three for each measure. The loop over the row's measures below must keep the
  // same order of measures, and push count, mean and deviation in the order named here.
  for (const char* name : {"身長", "体重", "座高"})
    for (const char* what : {"人数", "平均", "標準偏差"}) t.headers.push_back(std::string(name) + " " + what);
  for (const auto& row : s.rows) {
    auto cells = row_start(s, row);
    for (const measure_values* m : {&row.height, &row.weight, &row.sitting_height}) {
      // Each measure has its own count, since a student may have a height but no sitting height.
      // The mean needs one value and the deviation two, so a row with a single student has a mean
      // without a deviation.
      cells.push_back(cell::of_count(m->n()));
      cells.push_back(cell::of_number(m->mean(), 1));
      cells.push_back(cell::of_number(m->sd(), 2));
    }
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// Counts by category, then two rates over obesity_n, the students counted in this table, not over
// all examined. With 40 counted and 3 thin, the thin rate is 7.5.
table obesity(const school_statistics& s) {
  table t{"肥満度", {split_header(s), "性別", "人数"}, {}};
  for (int c = 0; c < obesity_category_count; ++c)
    t.headers.push_back(obesity_category_label(static_cast<obesity_category>(c)));
  t.headers.push_back("痩身傾向の率(%)");
  t.headers.push_back("肥満傾向の率(%)");
  for (const auto& row : s.rows) {
    auto cells = row_start(s, row);
    cells.push_back(cell::of_count(row.obesity_n));
    for (const int count : row.obesity) cells.push_back(cell::of_count(count));
    const auto& o = row.obesity;
    // The obese rate takes its three degrees together before dividing. Adding three rates already
    // rounded could differ in the last decimal.
    const int obese = o[static_cast<int>(obesity_category::mild)] + o[static_cast<int>(obesity_category::moderate)] +
                      o[static_cast<int>(obesity_category::severe)];
    cells.push_back(cell::of_number(survey_percent(o[static_cast<int>(obesity_category::thin)], row.obesity_n), 1));
    cells.push_back(cell::of_number(survey_percent(obese, row.obesity_n), 1));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// Headers and counts both run in vision_band order, which keeps them in step. The omitted column
// comes last because those students are in none of the bands.
table vision(const school_statistics& s) {
  table t{"裸眼視力", {split_header(s), "性別"}, {}};
  for (int b = 0; b < vision_band_count; ++b) t.headers.push_back(vision_band_label(static_cast<vision_band>(b)));
  t.headers.push_back("裸眼視力省略");
  for (const auto& row : s.rows) {
    auto cells = row_start(s, row);
    for (const int count : row.vision) cells.push_back(cell::of_count(count));
    cells.push_back(cell::of_count(row.vision_omitted));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// The result columns follow the hearing picker's order, the same index serving hearing_label and
// row.hearing.
table hearing(const school_statistics& s) {
  table t{"聴力", {split_header(s), "性別", "人数"}, {}};
  for (int v = 0; v < hearing_value_count; ++v) t.headers.push_back(hearing_label(v));
  for (const auto& row : s.rows) {
    auto cells = row_start(s, row);
    cells.push_back(cell::of_count(row.hearing_n));
    for (const int count : row.hearing) cells.push_back(cell::of_count(count));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// One row per finding and school year; each sex's count and its rate over
// the examined.
table findings(const school_statistics& s) {
  table t{"疾病・異常", {"項目", "所見", split_header(s)}, {}};
  for (const sex_column sex : sex_columns) {
    t.headers.push_back(std::string(sex_column_label(sex)) + " 人数");
    t.headers.push_back(std::string(sex_column_label(sex)) + " 率(%)");
  }
  // f indexes both s.findings and each row's findings, so the two vectors must have the same order
  // and length. The table gets one row for each pair of finding and group, also where the count is
  // 0.
  for (std::size_t f = 0; f < s.findings.size(); ++f) {
    for (const sex_group& group : s.groups()) {
      std::vector<cell> cells = {cell::of_text(s.findings[f].label), cell::of_text(s.findings[f].value),
                                 cell::of_text(group_label(s, group[sex_column::total]))};
      for (const sex_column sex : sex_columns) {
        // The rate's denominator depends on the finding's item, so finding_rate is given the row
        // and f instead of a fixed examined count.
        const statistics_row& row = group[sex];
        cells.push_back(cell::of_count(row.findings[f]));
        cells.push_back(cell::of_number(finding_rate(s, row, f), 1));
      }
      t.rows.push_back(std::move(cells));
    }
  }
  return t;
}

// Eleven fixed columns, then three for each scored finding. The score headers run finding by
// finding and then 0, 1, 2, the nesting of d.scores, so both loops must keep that order.
table dental(const school_statistics& s) {
  table t{"歯科",
          {split_header(s), "性別", "在籍者数", "受検者数", caries_labels[0], caries_labels[1], caries_labels[2], "未処置ありの率(%)",
           "DMF(一人当たり)", "CO 歯数", "CO のある者"},
          {}};
  for (int i = 0; i < dental_score_count; ++i)
    for (int v = 0; v < 3; ++v) t.headers.push_back(std::string(dental_score_label(i)) + " " + std::to_string(v));
  for (const auto& row : s.rows) {
    const auto& d = row.dental;
    auto cells = row_start(s, row);
    for (const int count : {d.enrolled, d.examined, d.caries_free, d.treated_all, d.untreated})
      cells.push_back(cell::of_count(count));
    // Untreated caries are rated over the dental file's own examined count, which can differ from
    // the measurement file's in row.examined.
    cells.push_back(cell::of_number(survey_percent(d.untreated, d.examined), 1));
    cells.push_back(cell::of_number(d.dmf_mean(), 2));
    cells.push_back(cell::of_count(d.co_teeth));
    cells.push_back(cell::of_count(d.co_students));
    for (const auto& score : d.scores)
      for (const int count : score) cells.push_back(cell::of_count(count));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// Each item over the students examined for it, by the plan and the record.
table items(const school_statistics& s) {
  table t{items_table_title,
          {"項目", split_header(s), "性別", "対象者数", "受検者数", "該当者数", "該当者の率(%)", "データの問題",
           "未受検"},
          {},
          table_kind::survey};
  // The order is item first and then row, so all groups of one item stand together. item_counts is
  // indexed by the item's enum value, not by its place in plan_items.
  for (const plan_item& item : plan_items) {
    for (const auto& row : s.rows) {
      const item_figures& f = row.item_counts[static_cast<int>(item.item)];
      // Height, weight and sitting height have no findings to count; their two cells stay default
      // ones, as a 0 would read as examined with nothing found.
      const bool counted = item_has_findings(item.item);
      t.rows.push_back({cell::of_text(item.label), cell::of_text(group_label(s, row)),
                        cell::of_text(sex_column_label(row.sex)), cell::of_count(f.planned),
                        cell::of_count(f.examined), counted ? cell::of_count(f.findings) : cell{},
                        counted ? cell::of_number(survey_percent(f.findings, f.examined), 1) : cell{},
                        cell::of_count(f.problems), cell::of_count(f.unexamined)});
    }
  }
  return t;
}

// Students with glasses whose naked eyesight was not measured: where the
// survey's eight bands would take them could not be confirmed, so they are
// counted apart and the sheet says so.
constexpr const char* vision_omitted_label = "裸眼視力 矯正者 裸眼視力省略";
constexpr const char* vision_omitted_note =
    "「裸眼視力 矯正者 裸眼視力省略」（眼鏡等で裸眼視力を測らなかった者）は裸眼視力の8区分に含めず、別に数えています。";

// A row of a survey age whose students the survey does not ask this of.
template <class Asked>
bool not_asked_at(const school_statistics& s, const statistics_row& row, const Asked& asked) {
  // The split is tested first because rows by school year keep age 0, which says nothing about
  // their students. For those rows the answer is false and the counts are printed.
  return s.by == split::age && is_survey_age(row.age) && !asked(row.age);
}

// The survey's categories, a row per category and school year or age, each
// sex's examined, count and rate: eyesight by correction and band, the
// findings' categories, then caries.
table survey(const school_statistics& s) {
  table t{survey_table_title, {"区分", split_header(s)}, {}, table_kind::survey};
  for (const sex_column sex : sex_columns)
    for (const char* what : {"受検者数", "該当者数", "率(%)"}) t.headers.push_back(std::string(sex_column_label(sex)) + " " + what);
  // Adds one row per group for a category. examined and count read a figure from a statistics_row,
  // and asked tells whether an age is surveyed for it; the lambda supplies the labels, the rate
  // and the marks for ages not asked.
  const auto add = [&](const std::string& label, auto examined, auto count, auto asked) {
    for (const sex_group& group : s.groups()) {
      std::vector<cell> cells = {cell::of_text(label), cell::of_text(group_label(s, group[sex_column::total]))};
      // One answer serves all three sexes, since a group's rows share their age.
      const bool not_asked = not_asked_at(s, group[sex_column::total], asked);
      for (const sex_column sex : sex_columns) {
        const statistics_row& row = group[sex];
        // A group not asked still gets its three cells per sex, each replaced by the mark, so
        // later columns do not shift.
        for (const cell& c : {cell::of_count(examined(row)), cell::of_count(count(row)),
                              cell::of_number(survey_percent(count(row), examined(row)), 1)})
          cells.push_back(not_asked ? cell::not_asked() : c);
      }
      t.rows.push_back(std::move(cells));
    }
  };
  // The returned lambda holds item by value, because the parameter is gone by the time the lambda
  // is called.
  const auto examined_for = [](checkup_item item) {
    return [item](const statistics_row& row) { return row.item_counts[static_cast<int>(item)].examined; };
  };
  const auto item_asked = [](checkup_item item) { return [item](int age) { return item_surveyed_at(item, age); }; };
  const auto vision_examined = examined_for(checkup_item::vision);
  // counts is a pointer to a member array, so one loop body serves both the students without and
  // with correction. All bands share the examined count of the eyesight item as denominator.
  for (const auto& [who, counts] : {std::pair{"非矯正者", &statistics_row::vision_uncorrected},
                                    std::pair{"矯正者", &statistics_row::vision_corrected}})
    for (int b = 0; b < vision_band_count; ++b)
      add(std::string("裸眼視力 ") + who + " " + vision_band_label(static_cast<vision_band>(b)), vision_examined,
          [b, counts](const statistics_row& row) { return (row.*counts)[b]; }, item_asked(checkup_item::vision));
  add(vision_omitted_label, vision_examined, [](const statistics_row& row) { return row.vision_omitted; },
      item_asked(checkup_item::vision));
  // c is at once the index into survey_categories, the index into row.categories and the enum
  // value, so the three must keep one order.
  for (int c = 0; c < survey_category_count; ++c) {
    const auto& category = cohort::survey_categories[c];
    add(category.label, examined_for(category.item), [c](const statistics_row& row) { return row.categories[c]; },
        [c](int age) { return surveyed_at(static_cast<survey_category>(c), age); });
  }
  // Caries are no survey category, so these rows take their figures from row.dental instead of
  // row.categories.
  const auto dental_examined = [](const statistics_row& row) { return row.dental.examined; };
  add("う歯 処置完了者", dental_examined, [](const statistics_row& row) { return row.dental.treated_all; },
      item_asked(checkup_item::dental));
  add("う歯 未処置歯のある者", dental_examined, [](const statistics_row& row) { return row.dental.untreated; },
      item_asked(checkup_item::dental));
  return t;
}

// The permanent teeth of the students aged 12, the survey's DMF.
table dmf_at_12(const school_statistics& s) {
  table t{dmf_table_title,
          {"性別", "在籍者数", "受検者数", "未処置歯数(D)", "喪失歯数(M)", "処置歯数(F)", "計(DMF)",
           "一人当たり D", "一人当たり M", "一人当たり F", "一人当たり DMF"},
          {},
          table_kind::survey};
  // There are three rows whatever the split, as these figures are kept apart from the statistics
  // rows.
  for (const sex_column sex : sex_columns) {
    const dmf_figures& d = s.dmf_at_12[static_cast<int>(sex)];
    std::vector<cell> cells = {cell::of_text(sex_column_label(sex))};
    for (const int count : {d.enrolled, d.examined, d.decayed, d.missing, d.filled, d.dmf()})
      cells.push_back(cell::of_count(count));
    // Each figure is rounded on its own, so the parts need not add up to the last column. One
    // tooth each of D, M and F over 8 examined gives 0.13 three times, but 0.38 together.
    for (const int teeth : {d.decayed, d.missing, d.filled, d.dmf()})
      cells.push_back(cell::of_number(d.per_examinee(teeth), 2));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// Looks the item up in plan_items and gives empty text when it is not listed there.
const char* item_label(checkup_item item) {
  for (const plan_item& p : plan_items)
    if (p.item == item) return p.label;
  return "";
}

// The return's columns: who is enrolled, then each item's examined followed
// by its categories' counts, in the order of the survey's published tables.
struct return_column {
  // Header, count and age test travel together, so a column can be moved or added in one place
  // without upsetting the rows.
  std::string header;
  std::function<int(const statistics_row&)> count;
  std::function<bool(int age)> asked;  // whether the survey asks it at an age
};

// The order of the calls below is the order of the columns. The columns outlive this function, so
// their lambdas capture by value.
std::vector<return_column> return_columns() {
  using survey = survey_category;
  std::vector<return_column> columns;
  columns.push_back({"在籍者数", [](const statistics_row& r) { return r.enrolled; }, is_survey_age});
  std::optional<checkup_item> last;
  const auto item_asked = [](checkup_item item) { return [item](int age) { return item_surveyed_at(item, age); }; };
  const auto examined = [&](checkup_item item) {
    // Adds an examined column only when the item changes, so neighbouring categories of one item
    // share it. Only the last item is remembered: going back to an earlier one would add its
    // column again, so categories of an item belong side by side.
    if (last == item) return;
    last = item;
    columns.push_back({std::string(item_label(item)) + " 受検者数",
                       [item](const statistics_row& r) { return r.item_counts[static_cast<int>(item)].examined; },
                       item_asked(item)});
  };
  examined(checkup_item::vision);
  // Indexed by vision_band, so the texts must follow that enum's order and cover
  // vision_band_count.
  static constexpr const char* bands[] = {"1.0以上", "1.0未満0.7以上", "0.7未満0.3以上", "0.3未満"};
  for (const auto& [who, counts] : {std::pair{"非矯正者", &statistics_row::vision_uncorrected},
                                    std::pair{"矯正者", &statistics_row::vision_corrected}})
    for (int b = 0; b < vision_band_count; ++b)
      columns.push_back({std::string("裸眼視力 ") + who + " " + bands[b],
                         [b, counts](const statistics_row& r) { return (r.*counts)[b]; },
                         item_asked(checkup_item::vision)});
  columns.push_back({vision_omitted_label, [](const statistics_row& r) { return r.vision_omitted; },
                     item_asked(checkup_item::vision)});
  const auto category = [&](survey c) {
    examined(cohort::survey_categories[static_cast<int>(c)].item);
    columns.push_back({cohort::survey_categories[static_cast<int>(c)].label,
                       [c](const statistics_row& r) { return r.categories[static_cast<int>(c)]; },
                       [c](int age) { return surveyed_at(c, age); }});
  };
  for (const survey c : {survey::eye, survey::hearing_loss, survey::ear, survey::nose_sinus, survey::mouth_throat})
    category(c);
  // Called directly because the two caries columns do not go through category. It also sets last,
  // so a dental category coming next adds no second examined column.
  examined(checkup_item::dental);
  columns.push_back({"う歯 処置完了者", [](const statistics_row& r) { return r.dental.treated_all; },
                     item_asked(checkup_item::dental)});
  columns.push_back({"う歯 未処置歯のある者", [](const statistics_row& r) { return r.dental.untreated; },
                     item_asked(checkup_item::dental)});
  for (const survey c : {survey::dentition_occlusion, survey::jaw_joint, survey::plaque, survey::gingiva,
                         survey::dental_other, survey::nutrition, survey::spine, survey::atopic_dermatitis,
                         survey::other_skin, survey::tuberculosis_close_exam, survey::tuberculosis, survey::heart,
                         survey::ecg, survey::protein, survey::sugar, survey::asthma, survey::kidney, survey::speech,
                         survey::other})
    category(c);
  return columns;
}

table problems(const school_statistics& s) {
  table t{"データの問題", {"フォルダー", "ファイル", "行", "学籍番号", "氏名", "内容"}, {}};
  for (const auto& p : s.problems)
    t.rows.push_back({cell::of_text(p.folder), cell::of_text(p.file), cell::of_count(p.line),
                      cell::of_text(p.student_id), cell::of_text(p.name), cell::of_text(p.text)});
  return t;
}

// Holds the notes on files missing or short, one to a row; with none, the table has a header and
// no rows.
table messages(const school_statistics& s) {
  table t{"ファイルについて", {"内容"}, {}};
  for (const auto& message : s.messages) t.rows.push_back({cell::of_text(message)});
  return t;
}

}  // namespace

// Rows keep the sample's order, by age and sex and then list position. 名簿の番号 is the number within
// that age and sex's list, so it starts again in each.
table survey_sample_table(const survey_sample& sample) {
  table t{sample_table_title,
          {"年齢", "性別", "名簿の番号", "組", "学籍番号", "氏名", "生年月", "身長(cm)", "体重(kg)", "座高(cm)"},
          {}};
  for (const sampled_student& s : sample.students)
    t.rows.push_back({cell::of_text(age_label(s.age)), cell::of_text(sex_column_label(s.sex)), cell::of_count(s.position),
                      cell::of_text(s.class_name), cell::of_text(s.student_id), cell::of_text(s.name),
                      cell::of_text(s.birth_month), cell::of_number(s.height, 1), cell::of_number(s.weight, 1),
                      cell::of_number(s.sitting_height, 1)});
  return t;
}

// Gives a note only for the tables that carry the column of omitted eyesight, told by their
// titles. Callers must expect nullptr for the others.
const char* table_note(const table& t) {
  return t.title == survey_table_title || t.title == return_by_age_title || t.title == return_by_school_year_title
             ? vision_omitted_note
             : nullptr;
}

bool is_survey_table(const table& t) { return t.kind == table_kind::survey; }

// A row a group and sex, the counts the return asks in its columns: by age
// each survey age's 男 and 女, by school year each school year and the
// whole with 計 as well.
table return_table(const school_statistics& s) {
  const bool by_age = s.by == split::age;
  // Built once, and used for both headers and cells, which keeps them aligned.
  const auto columns = return_columns();
  table t{by_age ? return_by_age_title : return_by_school_year_title, {split_header(s), "性別"}, {}, table_kind::survey};
  for (const auto& column : columns) t.headers.push_back(column.header);
  for (const auto& row : s.rows) {
    // By age, the 5 to 17 total, ages outside the survey and the 計 rows are dropped, leaving two
    // rows for each age. By school year nothing is dropped.
    if (by_age && (row.age == survey_ages || !is_survey_age(row.age) || row.sex == sex_column::total)) continue;
    auto cells = row_start(s, row);
    for (const auto& column : columns)
      cells.push_back(not_asked_at(s, row, column.asked) ? cell::not_asked() : cell::of_count(column.count(row)));
    t.rows.push_back(std::move(cells));
  }
  return t;
}

// folders must be those the statistics came from, or the added tables would describe other
// students.
std::vector<table> exported_tables(const school_statistics& statistics, const std::vector<std::string>& folders,
                                   const survey_sample* sample) {
  std::vector<table> tables = statistics_tables(statistics);
  const split other = statistics.by == split::age ? split::school_year : split::age;
  // statistics_tables already holds the return by the statistics' own split. The other one needs a
  // fresh count from the files, which takes time and can throw cohort::file_error.
  tables.push_back(return_table(compute_statistics(statistics.year, folders, other)));
  if (sample) tables.push_back(survey_sample_table(*sample));
  tables.push_back(doctor_list_table(statistics.year, folders));
  tables.push_back(followup_table(read_followup(folders, statistics.year)));
  return tables;
}

std::string cell::shown() const {
  switch (type) {
    case kind::empty: return {};
    case kind::text: return text;
    case kind::number: {
      char buffer[64];
      // The number is rounded only here, to the cell's own decimals: 12 with 0 decimals shows
      // "12", and 7.5 with 2 shows "7.50".
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, number);
      return buffer;
    }
  }
  return {};
}

std::string school_year_label(int school_year) {
  return school_year == whole_school ? "全体" : std::to_string(school_year) + "年";
}

// Age 0 stands for the survey ages together and gives "5～17歳"; 12 gives "12歳".
std::string age_label(int age) {
  return age == survey_ages ? std::to_string(survey_first_age) + "～" + std::to_string(survey_last_age) + "歳"
                            : std::to_string(age) + "歳";
}

std::string group_label(const school_statistics& s, const statistics_row& row) {
  return s.by == split::age ? age_label(row.age) : school_year_label(row.school_year);
}

std::vector<table> statistics_tables(const school_statistics& statistics) {
  std::vector<table> tables = {enrolment(statistics), body(statistics),  obesity(statistics), vision(statistics),
                               hearing(statistics),   findings(statistics), items(statistics), survey(statistics),
                               return_table(statistics)};
  // Left out when no student aged 12 is enrolled. It is added before the loop so that it stands
  // between the return and the dental table.
  if (statistics.has_age_12()) tables.push_back(dmf_at_12(statistics));
  for (auto* more : {&dental, &problems, &messages}) tables.push_back(more(statistics));
  return tables;
}

}  // namespace health
