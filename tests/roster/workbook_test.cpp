// Office lists saved by spreadsheets: an .xlsx written here by
// libxlsxwriter, an .xls made once by tests/fixtures/roster/
// make_office_list_xls.py, and an .xlsx saved once by LibreOffice Calc 7.4
// (soffice --headless --convert-to xlsx office-list-libreoffice.fods). All
// give the same three students as a CSV list.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "roster/office_list.h"
#include "roster/roster.h"
#include "hostile_lists.h"
#include "roster_fixture.h"

namespace roster {
namespace {

using testing::temp_folder;

// The rows every workbook below must give, as the preview normalises them.
void expect_the_three_students(const office_list& list, const std::string& source) {
  EXPECT_EQ(list.source, source);
  temp_folder folder;
  const auto preview = preview_import(folder.path(), "令和09年度", list, match_columns(list));
  ASSERT_TRUE(preview.writable()) << problem_lines(preview).front();
  ASSERT_EQ(preview.rows.size(), 3u);
  const std::vector<std::vector<std::string>> expected = {
      {"27001", "山田　太郎", "やまだ　たろう", "男", "2009/04/05", "1-1", "2"},
      {"27002", "佐藤　花子", "さとう　はなこ", "女", "2009/05/06", "1-1", "1"},
      {"27003", "鈴木　一郎", "すずき　いちろう", "男", "2009/06/07", "1-2", "1"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& s = preview.rows[i].values;
    EXPECT_EQ((std::vector<std::string>{s.student_id, s.name, s.kana, s.sex, s.birth_date, s.class_name,
                                        std::to_string(s.number)}),
              expected[i]);
  }
}

TEST(Workbooks, AnXlsxListIsReadWithDateCellsAndNumbers) {
  temp_folder folder;
  const std::string path = folder / "名簿.xlsx";
  for (const bool constant_memory : {false, true}) {  // shared strings, then inline strings
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名簿");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy/mm/dd");
    // Row by row: in constant-memory mode a row once left is written.
    const char* headings[] = {"学籍番号", "氏名", "フリガナ", "性別", "生年月日", "学年", "組", "出席番号"};
    for (int c = 0; c < 8; ++c) worksheet_write_string(sheet, 0, c, headings[c], nullptr);
    auto strings = [&](int row, std::vector<const char*> texts) {
      for (int c = 0; c < static_cast<int>(texts.size()); ++c)
        if (texts[c]) worksheet_write_string(sheet, row, c, texts[c], nullptr);
    };
    auto numbers = [&](int row, int first, std::vector<double> values) {
      for (int c = 0; c < static_cast<int>(values.size()); ++c) worksheet_write_number(sheet, row, first + c, values[c], nullptr);
    };
    strings(1, {"27001", "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "男"});
    lxw_datetime birth{2009, 4, 5, 0, 0, 0};
    worksheet_write_datetime(sheet, 1, 4, &birth, date);
    numbers(1, 5, {1, 1, 2});
    strings(2, {"27002", "佐藤　花子", "サトウ　ハナコ", "女", "平成21年5月6日"});
    numbers(2, 5, {1, 1, 1});
    numbers(3, 0, {27003});
    strings(3, {nullptr, "鈴木 一郎", "すずき いちろう", "男"});
    numbers(3, 4, {20090607, 1, 2, 1});
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    expect_the_three_students(read_office_list(path), "Excel ブック（.xlsx）");
  }
}

// LibreOffice writes its own styles, shared strings and date formats.
TEST(Workbooks, AnXlsxSavedByLibreOfficeIsRead) {
  expect_the_three_students(read_office_list(NORVANE_FIXTURES "/roster/office-list-libreoffice.xlsx"),
                            "Excel ブック（.xlsx）");
}

TEST(Workbooks, AnOldXlsListIsRead) {
  expect_the_three_students(read_office_list(NORVANE_FIXTURES "/roster/office-list.xls"), "Excel ブック（.xls）");
  // Read apart from the program, the file is named on the child's command
  // line: spaces and Japanese in the name must reach it whole.
  temp_folder folder;
  folder.write("名簿 (旧形式) 2026.xls", testing::office_list_xls());
  expect_the_three_students(read_office_list(folder / "名簿 (旧形式) 2026.xls"), "Excel ブック（.xls）");
}

TEST(Workbooks, ABrokenWorkbookIsRefusedWithItsName) {
  temp_folder folder;
  for (const std::string& bytes : {std::string("PK\x03\x04not a zip", 13), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)}) {
    folder.write("壊れた名簿.xlsx", bytes);
    try {
      read_office_list(folder / "壊れた名簿.xlsx");
      ADD_FAILURE() << "read";
    } catch (const cohort::file_error& error) {
      EXPECT_NE(std::string(error.what()).find("壊れた名簿.xlsx"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace roster
