// Office lists that are damaged or made to attack: refused with the cell
// and the reason, within bounded memory, and never the end of the program.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdlib>

#include "hostile_lists.h"
#include "roster/office_list.h"
#include "roster/roster.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::temp_folder;

// Set to a folder, the lists are also written there as fuzz seeds
// (office_csv/, office_xlsx/, office_xls/).
void keep_as_seed(const testing::hostile_list& list) {
  const char* seeds = std::getenv("NORVANE_WRITE_SEEDS");
  if (!seeds || !list.seed) return;
  const std::string kind = list.name.substr(list.name.rfind('.') + 1);
  std::filesystem::create_directories(std::filesystem::path(seeds) / ("office_" + kind));
  std::ofstream(std::filesystem::path(seeds) / ("office_" + kind) / list.name, std::ios::binary) << list.bytes;
}

TEST(HostileLists, EachIsRefusedNamingTheFileTheCellAndTheLimit) {
  temp_folder folder;
  for (const auto& list : testing::hostile_lists()) {
    keep_as_seed(list);
    folder.write(list.name, list.bytes);
    try {
      read_office_list(folder / list.name);
      ADD_FAILURE() << list.name << " was read";
    } catch (const cohort::file_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("名簿「" + list.name + "」"), std::string::npos) << message;
      EXPECT_NE(message.find(list.refusal), std::string::npos) << list.name << ": " << message;
    } catch (const std::exception& other) {
      ADD_FAILURE() << list.name << ": " << other.what();
    }
  }
}

#ifndef _WIN32
// Run alone by ctest, the test's peak is the readers' own.
TEST(HostileLists, TheLargestStayWellUnderAQuarterGigabyte) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine would count in the peak";
#endif
  temp_folder folder;
  for (const auto& list : testing::hostile_lists()) {
    folder.write(list.name, list.bytes);
    EXPECT_THROW(read_office_list(folder / list.name), cohort::file_error) << list.name;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 256L * 1024) << "peak KB";
}
#endif

// Cells the reader takes, which the import must not write: each names its
// row and column.
TEST(HostileLists, CellsThatWouldHarmTheFilesAreProblemsOfTheirRow) {
  const cohort::clock_time today{2027, 4, 5, 9, 0, 0};
  const std::pair<const char*, const char*> cases[] = {
      {"27001,#REF!,男,2009/4/5,1-1", "氏名（B 列）「#REF!」は Excel のエラー値です"},
      {"27001,#N/A,男,2009/4/5,1-1", "氏名（B 列）「#N/A」は Excel のエラー値です"},
      {"27001,=cmd|' /C calc'!A0,男,2009/4/5,1-1", "氏名（B 列）「=cmd|'"},
      {"27001,＝HYPERLINK(1),男,2009/4/5,1-1", "は式として読まれるため"},
      {"27001,@SUM(A1),男,2009/4/5,1-1", "は式として読まれるため"},
      {"\"27\t01\",山田 太郎,男,2009/4/5,1-1", "学籍番号（A 列）に制御文字（タブ、NUL など）は使えません"},
      {"\"山田\n太郎\",山田 太郎,男,2009/4/5,1-1", "改行は使えません"},
      {"../x,山田 太郎,男,2009/4/5,1-1", "学籍番号「../x」には英字と数字のほかは使えません"},
      {"12345678901234567,山田 太郎,男,2009/4/5,1-1", "学籍番号「12345678901234567」は長すぎます（英数字 16 文字まで）"},
      {"27001,寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末,男,2009/4/5,1-1",
       "合わせて 73 バイトで長すぎます（組の名簿の 1 行は 80 バイトまでのため、合わせて 60 バイトまで）"},
      {"27001,山田 太郎,男,2030/4/5,1-1", "生年月日「2030/04/05」は今日より後です"},
      {"27001,山田 太郎,男,1989/4/5,1-1", "生年月日「1989/04/05」は 1990 年より前です"},
      {"27001,山田 太郎,男,12345678901234567890,1-1", "生年月日「12345678901234567890」は日付として読めません"},
  };
  for (const auto& [row, problem] : cases) {
    temp_folder folder;
    const office_list list = office_list_of_csv(std::string(testing::csv_headings) + row + "\r\n", "list.csv");
    const auto preview = preview_import(folder.path(), "令和09年度", list, match_columns(list), today);
    ASSERT_EQ(preview.rows.size(), 1u) << row;
    EXPECT_FALSE(preview.writable()) << row;
    const auto lines = problem_lines(preview);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.starts_with("2 行目：") && line.find(problem) != std::string::npos; }))
        << row << "\n" << (lines.empty() ? "" : lines[0]);
  }
}

// A name in CDATA or in runs with a phonetic guide is read whole and
// without the guide; an error cell is a problem of its row.
TEST(HostileLists, SharedStringsAreReadWholeAndErrorCellsRefused) {
  temp_folder folder;
  const auto read = [&](const std::string& cells, const std::string& shared) {
    folder.write("list.xlsx", testing::xlsx_student("<c r=\"A2\"><v>27001</v></c>" + cells +
                                                     "<c r=\"C2\" t=\"inlineStr\"><is><t>男</t></is></c>"
                                                     "<c r=\"D2\"><v>39908</v></c><c r=\"E2\" t=\"str\"><v>1-1</v></c>",
                                                     shared));
    const auto list = read_office_list(folder / "list.xlsx");
    return preview_import(folder.path(), "令和09年度", list, match_columns(list), {2027, 4, 5, 9, 0, 0});
  };
  const auto cdata = read("<c r=\"B2\" t=\"s\"><v>5</v></c>", "<si><t>山田<![CDATA[ 太]]>郎</t></si>");
  ASSERT_TRUE(cdata.writable()) << problem_lines(cdata).front();
  EXPECT_EQ(cdata.rows[0].values.name, "山田　太郎");
  const auto runs = read("<c r=\"B2\" t=\"s\"><v>5</v></c>",
                         "<si><r><t>佐藤</t></r><r><t xml:space=\"preserve\"> 花子</t></r>"
                         "<rPh sb=\"0\" eb=\"2\"><t>サトウ</t></rPh><phoneticPr fontId=\"1\"/></si>");
  ASSERT_TRUE(runs.writable()) << problem_lines(runs).front();
  EXPECT_EQ(runs.rows[0].values.name, "佐藤　花子");
  // The zip's directory may claim any size: what the parts inflate to counts.
  folder.write("forged.xlsx", testing::with_forged_sizes(testing::xlsx_student("<c r=\"A2\"><v>27001</v></c>")));
  EXPECT_EQ(read_office_list(folder / "forged.xlsx").cells.at(1).at(0), "27001");
  const auto error = read("<c r=\"B2\" t=\"e\"><v>#REF!</v></c>", "");
  ASSERT_FALSE(error.writable());
  EXPECT_NE(problem_lines(error).front().find("2 行目：氏名（B 列）「#REF!」は Excel のエラー値です"), std::string::npos)
      << problem_lines(error).front();
}

}  // namespace
}  // namespace roster
