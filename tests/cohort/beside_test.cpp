#include "cohort/reading/beside.h"

#include <gtest/gtest.h>

#include "cohort/reading/reader.h"
#include "cohort/records/typed_values.h"
#include "cohort/store/backups.h"
#include "cohort/text/codec.h"
#include "temp_folder.h"

namespace cohort {
namespace {

using testing::crlf;
using testing::temp_folder;

clock_time at(int minute) { return {2026, 6, 1, 9, minute, 0}; }

template <class Beside>
Beside beside_of(std::initializer_list<std::pair<const char*, const char*>> values) {
  Beside beside;
  for (const auto& [name, value] : values) beside.field[beside_index<Beside>(name)] = cp932(value);
  return beside;
}

// A cohort of two students whose measurement and dental files hold only rosters.
void write_cohort(const temp_folder& folder) {
  folder.write("class/入学07.CSV", crlf({cp932("1001,在学,,,,1-1,山田太郎,やまだ,男,2011/05/01"),
                                         cp932("1002,在学,,,,1-1,佐藤花子,さとう,女,2011/06/01")}));
  const std::string rows = crlf({"1001,在学,,,,1-1,x,x,2011/05/01", "1002,在学,,,,1-1,x,x,2011/06/01"});
  folder.write("身体07.CSV", rows);
  folder.write("歯科07.CSV", rows);
}

TEST(Beside, EachScreensRowsRoundTripBesideTheOthersAndTheReaderAttachesThem) {
  temp_folder folder;
  write_cohort(folder);
  const auto general = beside_of<general_beside>({{"doctor_findings", "心雑音あり"}, {"doctor_date", "2026/05/20"},
                                                  {"tb_life", "C"}, {"tb_medical", "2"}, {"urine_retest_protein", "＋"}});
  const auto dental = beside_of<dental_beside>({{"co_consult", "CO要相談"}, {"orthodontic", "矯正治療中"},
                                                {"dentist_findings", "歯石沈着"}});
  write_beside<general_beside>(folder.path(), "07", {{"1001", 2, general}}, at(0));
  write_beside<dental_beside>(folder.path(), "07", {{"1002", 1, dental}}, at(1));

  // The second write kept the first's file and the general row.
  EXPECT_EQ(folder.read("追記07.CSV"),
            crlf({cp932("一般,1001,2,心雑音あり,2026/05/20,,,C,2,,＋,,,"),
                  cp932("歯科,1002,1,CO要相談,,,矯正治療中,歯石沈着,,")}));
  ASSERT_EQ(list_backups(folder.path(), "追記07.CSV").size(), 1u);

  const auto measured = read_cohort<t_sokutei>(folder.path(), "令和07年度");
  EXPECT_TRUE(measured.messages.empty());
  EXPECT_EQ(measured.rows[0].beside_of(2), general);
  EXPECT_EQ(measured.rows[0].beside_of(1), general_beside{});
  EXPECT_EQ(measured.rows[1].beside_of(2), general_beside{});
  const auto teeth = read_cohort<t_sika>(folder.path(), "令和07年度", 1);
  EXPECT_EQ(teeth.rows[1].beside_of(1), dental);
  EXPECT_EQ(teeth.rows[0].beside_of(1), dental_beside{});
}

TEST(Beside, AFolderWithoutTheFileReadsAsTodayAndTheFirstWriteHasNothingToKeep) {
  temp_folder folder;
  write_cohort(folder);
  const auto file = read_cohort<t_sokutei>(folder.path(), "令和07年度");
  EXPECT_TRUE(file.found);
  EXPECT_TRUE(file.messages.empty());
  for (const auto& row : file.rows)
    for (const auto& year : row.beside) EXPECT_TRUE(is_empty(year));

  write_beside<general_beside>(folder.path(), "07", {{"1001", 1, beside_of<general_beside>({{"remarks", "喘息"}})}}, at(0));
  EXPECT_TRUE(folder.exists("追記07.CSV"));
  EXPECT_TRUE(list_backups(folder.path(), "追記07.CSV").empty());
}

// A row written again replaces its line where it stands; an emptied one
// goes; lines of kinds this program does not know and fields past the ones
// it knows stay as they were.
TEST(Beside, RewritingKeepsWhatItDoesNotOwn) {
  temp_folder folder;
  write_cohort(folder);
  const std::vector<std::string> before = {
      cp932("通知,1001,1,眼科,2026/06/01"),
      cp932("一般,1001,1,所見,,,,,,,,,,,後の欄"),
      cp932("一般,1002,1,,,,備考"),
      cp932("歯科,1001,1,,GO"),
  };
  folder.write("追記07.CSV", crlf(before));
  write_beside<general_beside>(folder.path(), "07",
                               {{"1001", 1, beside_of<general_beside>({{"doctor_findings", "異常なし"}})},
                                {"1002", 1, general_beside{}},
                                {"1002", 3, beside_of<general_beside>({{"eyewear", "眼鏡"}})}},
                               at(0));
  EXPECT_EQ(folder.read("追記07.CSV"), crlf({before[0], cp932("一般,1001,1,異常なし,,,,,,,,,,,後の欄"), before[3],
                                             cp932("一般,1002,3,,,,,,,,,,,眼鏡")}));
}

// Hand-edited or damaged lines: what reads is used, what does not is told
// with its line number, and every line is written back as it was.
TEST(Beside, HostileLinesAreToldKeptAndNeverMisread) {
  temp_folder folder;
  write_cohort(folder);
  const std::vector<std::string> lines = {
      "",                                     // 1: an empty line
      cp932("一般"),                          // 2: a kind alone
      cp932("一般,,1,所見"),                  // 3: no ID
      cp932("一般,1001,5,所見"),              // 4: no such school year
      cp932("一般,1001,１,所見"),             // 5: a full-width digit is no school year
      cp932("一般,1001,1,最初"),              // 6: read, then overridden by line 7
      cp932("一般,1001,1,後"),                // 7
      cp932("一般,1002,1"),                   // 8: no fields: an empty row
      cp932("一般,9999,1,名簿にない生徒"),    // 9: not in the roster: kept, shown nowhere
      std::string("\x83,1001,1,\xff"),         // 10: broken bytes in the kind: no kind of ours
      cp932("一般,1002,2,") + "\x81,",         // 11: a half character stays bytes
  };
  folder.write("追記07.CSV", crlf(lines));
  const auto file = read_cohort<t_sokutei>(folder.path(), "令和07年度");
  EXPECT_EQ(file.messages, (std::vector<std::string>{
                               "追記ファイルの2行目：学籍番号か学年（1〜4）が読めないので、この行は使いません",
                               "追記ファイルの3行目：学籍番号か学年（1〜4）が読めないので、この行は使いません",
                               "追記ファイルの4行目：学籍番号か学年（1〜4）が読めないので、この行は使いません",
                               "追記ファイルの5行目：学籍番号か学年（1〜4）が読めないので、この行は使いません",
                               "追記ファイルの7行目：学籍番号 1001・1年の行が前にもあるので、この行を使います",
                           }));
  EXPECT_EQ(file.rows[0].beside_of(1).field[0], cp932("後"));
  EXPECT_TRUE(is_empty(file.rows[1].beside_of(1)));
  EXPECT_EQ(file.rows[1].beside_of(2).field[0], "\x81");
  // The dental reader tells only of dental lines.
  EXPECT_TRUE(read_cohort<t_sika>(folder.path(), "令和07年度").messages.empty());

  write_beside<dental_beside>(folder.path(), "07", {{"1001", 4, beside_of<dental_beside>({{"g", "G"}})}}, at(0));
  auto expected = lines;
  expected.push_back(cp932("歯科,1001,4,,,G,,,,"));
  EXPECT_EQ(folder.read("追記07.CSV"), crlf(expected));
}

TEST(Beside, ATextTheFileCannotHoldIsRefusedAndNothingIsWritten) {
  temp_folder folder;
  write_cohort(folder);
  folder.write("追記07.CSV", crlf({cp932("一般,1001,1,所見")}));
  for (const char* text : {"a,b", "a\r\nb", "a\nb"}) {
    general_beside beside;
    beside.field[beside_index<general_beside>("aftercare")] = text;
    ASSERT_EQ(beside_refusal(beside), std::optional<std::string>("事後措置にカンマや改行は書けません")) << text;
    EXPECT_THROW(write_beside<general_beside>(folder.path(), "07", {{"1002", 1, beside}}, at(0)), std::invalid_argument);
  }
  EXPECT_EQ(folder.read("追記07.CSV"), crlf({cp932("一般,1001,1,所見")}));
  EXPECT_TRUE(list_backups(folder.path(), "追記07.CSV").empty());
}

// Another program writing the file holds its lock: nothing is written and
// the message names the other computer.
TEST(Beside, AWriteWaitsForNoOneAndLosesNothingWhileTheFileIsLocked) {
  temp_folder folder;
  write_cohort(folder);
  folder.write("追記07.CSV", crlf({cp932("一般,1001,1,所見")}));
  folder.write("追記07.CSV.lock", "4242\nnorvane\nhoken-pc2\n");
  try {
    write_beside<general_beside>(folder.path(), "07", {{"1002", 1, beside_of<general_beside>({{"remarks", "x"}})}}, at(0));
    ADD_FAILURE() << "written under another program's lock";
  } catch (const file_error& error) {
    EXPECT_NE(std::string(error.what()).find("hoken-pc2"), std::string::npos) << error.what();
  }
  EXPECT_EQ(folder.read("追記07.CSV"), crlf({cp932("一般,1001,1,所見")}));
  EXPECT_EQ(folder.read("追記07.CSV.lock"), "4242\nnorvane\nhoken-pc2\n");
}

// Two writers of one row, field by field: (as read, as saved elsewhere
// since, as typed here) -> what is saved, and whether it clashes.
TEST(Beside, EditsMergeFieldByFieldOverTheRowSavedSince) {
  struct merge_case {
    const char *read, *theirs, *mine, *saved;
    bool clash;
  };
  const merge_case cases[] = {
      {"", "", "", "", false},                 // nobody typed
      {"", "心雑音", "", "心雑音", false},      // only the other writer
      {"", "", "喘鳴", "喘鳴", false},          // only this one
      {"", "喘鳴", "喘鳴", "喘鳴", false},      // both the same
      {"心雑音", "", "心雑音", "", false},      // the other took it away, this one left it
      {"", "心雑音", "喘鳴", "喘鳴", true},     // both typed, differently
      {"心雑音", "喘鳴", "", "", true},         // this one took away what the other changed
      {"心雑音", "", "喘鳴", "喘鳴", true},     // the other took away what this one changed
  };
  const int finding = beside_index<general_beside>("doctor_findings");
  for (const auto& c : cases) {
    beside_file file = beside_file::parse({});
    general_beside theirs = beside_of<general_beside>({{"remarks", "他の画面"}});
    theirs.field[finding] = cp932(c.theirs);
    file.set("1001", 1, theirs);
    general_beside read, mine = beside_of<general_beside>({{"aftercare", "経過観察"}});
    read.field[finding] = cp932(c.read);
    mine.field[finding] = cp932(c.mine);
    const auto merged = merge_edits<general_beside>(file, {{"1001", 1, read, mine}});
    ASSERT_EQ(merged.edits.size(), 1u);
    EXPECT_EQ(merged.edits[0].read, theirs) << c.theirs;
    // The fields only one side typed are both kept, whatever the finding does.
    general_beside saved = beside_of<general_beside>({{"remarks", "他の画面"}, {"aftercare", "経過観察"}});
    saved.field[finding] = cp932(c.saved);
    EXPECT_EQ(merged.edits[0].typed, saved) << c.read << "/" << c.theirs << "/" << c.mine;
    if (c.clash)
      EXPECT_EQ(merged.clashes, (std::vector<beside_clash>{{"1001", 1, "学校医 所見", cp932(c.theirs), cp932(c.mine)}}));
    else
      EXPECT_TRUE(merged.clashes.empty()) << c.read << "/" << c.theirs << "/" << c.mine;
  }
}

TEST(Beside, AClashWritesNothingAndSaysWhatWasSavedAndWhatWasTyped) {
  temp_folder folder;
  write_cohort(folder);
  write_beside<general_beside>(folder.path(), "07", {{"1001", 1, beside_of<general_beside>({{"doctor_findings", "心雑音"}})}}, at(0));
  const std::string before = folder.read("追記07.CSV");
  const auto backups_before = list_backups(folder.path(), "追記07.CSV").size();
  // Read before that write, typed otherwise: nothing is written, not even
  // the other student's row.
  const auto merged = write_beside_edits<general_beside>(
      folder.path(), "07",
      {{"1001", 1, {}, beside_of<general_beside>({{"doctor_findings", "異常なし"}})},
       {"1002", 1, {}, beside_of<general_beside>({{"remarks", "喘息"}})}},
      at(1));
  ASSERT_EQ(merged.clashes.size(), 1u);
  EXPECT_EQ(folder.read("追記07.CSV"), before);
  EXPECT_EQ(list_backups(folder.path(), "追記07.CSV").size(), backups_before);
  EXPECT_EQ(clash_message("07", merged.clashes, [](const std::string& id) { return id == "1001" ? "山田太郎" : "?"; }),
            "追記07.CSV は読み込んだ後にほかの画面で保存されたため、保存しませんでした。記入した内容はこの画面に残っています。\n"
            "・山田太郎さん（1年）の学校医 所見：保存済み「心雑音」、この画面「異常なし」\n"
            "もう一度保存すると、この画面の内容を保存します。");
  const beside_clash emptied{"1001", 1, "備考", "", cp932("喘息")};
  EXPECT_NE(clash_message("07", {emptied}, [](const std::string&) { return "x"; }).find("保存済み（空欄）、この画面「喘息」"),
            std::string::npos);

  // Saved again over the rows as the file holds them now, the typing is written.
  const auto again = write_beside_edits<general_beside>(folder.path(), "07", merged.edits, at(2));
  EXPECT_TRUE(again.clashes.empty());
  EXPECT_EQ(folder.read("追記07.CSV"), crlf({cp932("一般,1001,1,異常なし,,,,,,,,,,"), cp932("一般,1002,1,,,,喘息,,,,,,,")}));
}

TEST(Beside, ARestoreBringsBackTheFileAsItWas) {
  temp_folder folder;
  write_cohort(folder);
  write_beside<general_beside>(folder.path(), "07", {{"1001", 1, beside_of<general_beside>({{"remarks", "一"}})}}, at(0));
  const std::string first = folder.read("追記07.CSV");
  write_beside<general_beside>(folder.path(), "07", {{"1001", 1, beside_of<general_beside>({{"remarks", "二"}})}}, at(1));
  const auto backups = list_backups(folder.path(), "追記07.CSV");
  ASSERT_EQ(backups.size(), 1u);
  restore_backup(folder.path(), "追記07.CSV", backups[0], at(2));
  EXPECT_EQ(folder.read("追記07.CSV"), first);
  EXPECT_EQ(read_cohort<t_sokutei>(folder.path(), "令和07年度").rows[0].beside_of(1).field[3], cp932("一"));
}

// A finding typed without its date is of the checkup's day; a date typed
// stays, and what no doctor writes (備考, the second urine test) takes none.
TEST(Beside, FindingsWithoutTheirDateTakeTheCheckDate) {
  struct row_case {
    general_beside typed, dated;
  };
  const row_case general[] = {
      {beside_of<general_beside>({{"doctor_findings", "心雑音"}}),
       beside_of<general_beside>({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/05/20"}})},
      {beside_of<general_beside>({{"tb_life", "C"}, {"tb_medical", "2"}}),
       beside_of<general_beside>({{"tb_life", "C"}, {"tb_medical", "2"}, {"doctor_date", "2026/05/20"}})},
      {beside_of<general_beside>({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/06/01"}}),
       beside_of<general_beside>({{"doctor_findings", "心雑音"}, {"doctor_date", "2026/06/01"}})},
      {beside_of<general_beside>({{"remarks", "転入"}, {"urine_retest_protein", "＋"}}),
       beside_of<general_beside>({{"remarks", "転入"}, {"urine_retest_protein", "＋"}})},
      {general_beside{}, general_beside{}},
  };
  for (const auto& [typed, dated] : general) {
    auto row = typed;
    date_findings(row, "2026/05/20");
    EXPECT_EQ(row, dated);
  }
  auto marks = beside_of<dental_beside>({{"go", "GO"}, {"aftercare", "受診勧告"}});
  date_findings(marks, "2026/05/20");
  EXPECT_EQ(marks, beside_of<dental_beside>({{"go", "GO"}, {"aftercare", "受診勧告"}, {"dentist_date", "2026/05/20"}}));
}

// 指導区分 is two keys: each of its letters and digits completes its field.
TEST(Beside, GuidanceAndEyewearAreTypedAsTheirItems) {
  struct typing_case {
    const char* field;
    const char* typed;
    const char* item;
  };
  const typing_case cases[] = {{"tb_life", "c", "C"}, {"tb_life", "Ｄ", "D"}, {"tb_medical", "２", "2"},
                               {"eyewear", "眼鏡", "眼鏡"}};
  for (const auto& [field, typed, item] : cases) {
    const auto found = item_for_typed(typing_of(general_beside::fields()[beside_index<general_beside>(field)]), typed);
    ASSERT_TRUE(found) << field << " " << typed;
    EXPECT_EQ(found->item, item);
    EXPECT_TRUE(found->complete);
  }
  const auto tb_life = typing_of(general_beside::fields()[beside_index<general_beside>("tb_life")]);
  EXPECT_FALSE(item_for_typed(tb_life, "E"));
  EXPECT_TRUE(is_off_list(tb_life, "E"));
  // Free text fields take any text.
  EXPECT_EQ(stored_for_typed(typing_of(general_beside::fields()[0]), "ｃ２"), "ｃ２");
}

}  // namespace
}  // namespace cohort
