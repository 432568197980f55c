// Office lists made to break the readers: each holds one fault of the kind
// an attacker or a damaged file brings, with the words the refusal must
// hold. The tests read them; the fuzz targets start from them.
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace roster::testing {

struct hostile_list {
  std::string name;      // also the seed's file name, with the extension
  std::string bytes;
  std::string refusal;   // words of the message the reader refuses it with
  bool seed = true;      // small enough to keep as a fuzz seed
};

// An .xlsx of the parts given (name, XML), made with libzip.
inline std::string zip_of(const std::vector<std::pair<std::string, std::string>>& parts) {
  cohort::testing::temp_folder folder;
  const std::string path = folder / "book.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open");
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error(name);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
  return folder.read("book.zip");
}

// A workbook whose first sheet has the rows given (the XML inside
// sheetData) and, when given, these shared strings (the XML inside sst).
inline std::string xlsx_of(const std::string& rows, const std::string& shared = "") {
  std::vector<std::pair<std::string, std::string>> parts = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"名簿\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
  };
  if (!shared.empty()) parts.push_back({"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"});
  return zip_of(parts);
}

// Headings in row 1 as shared strings 0..4, then a row 2 of these cells.
inline std::string xlsx_student(const std::string& cells, const std::string& more_shared = "") {
  std::string headings = "<row r=\"1\">";
  const char* columns = "ABCDE";
  for (int c = 0; c < 5; ++c)
    headings += std::string("<c r=\"") + columns[c] + "1\" t=\"s\"><v>" + std::to_string(c) + "</v></c>";
  return xlsx_of(headings + "</row><row r=\"2\">" + cells + "</row>",
                 "<si><t>学籍番号</t></si><si><t>氏名</t></si><si><t>性別</t></si><si><t>生年月日</t></si>"
                 "<si><t>組</t></si>" + more_shared);
}

// The .xls the workbook tests read, made once by make_office_list_xls.py.
inline std::string office_list_xls() {
  std::ifstream in(std::filesystem::path(NORVANE_FIXTURES) / "roster" / "office-list.xls", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The .xls with the first LABELSST record's length byte set, which sends
// libfreexl reading past its buffer.
inline std::string xls_with_bad_label_length() {
  std::string bytes = office_list_xls();
  const std::string record("\xFD\x00\x0A\x00", 4);
  const auto at = bytes.find(record);
  if (at == std::string::npos) throw std::runtime_error("no LABELSST in the fixture");
  bytes[at + 2] = '\xFF';
  return bytes;
}

// The zip's sizes of every part claimed as 4 GB less a little, in its
// local headers and its central directory.
inline std::string with_forged_sizes(std::string zip) {
  const std::string forged("\xF0\xFF\xFF\xFF", 4);
  for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 4))
    zip.replace(at + 22, 4, forged);
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
    zip.replace(at + 24, 4, forged);
  return zip;
}

inline std::string rows_of_cells(int rows, const std::string& column) {
  std::string xml;
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    xml += "<row r=\"" + n + "\"><c r=\"" + column + n + "\"><v>1</v></c></row>";
  }
  return xml;
}

inline const char* csv_headings = "学籍番号,氏名,性別,生年月日,組\r\n";

inline std::vector<hostile_list> hostile_lists() {
  const std::string headings = csv_headings;
  std::vector<hostile_list> lists = {
      {"nul_in_name.csv", headings + std::string("27001,山田\0太郎,男,2009/4/5,1-1\r\n", 39), "2 行目 B 列：制御文字（00）"},
      {"escape_in_name.csv", headings + "27001,山田\x1B[2J,男,2009/4/5,1-1\r\n", "2 行目 B 列：制御文字（1B）"},
      {"zeros.csv", std::string(16 * 1024 * 1024 + 1, '\0'), "16 MB まで", false},
      {"long_cell.csv", headings + "27001," + std::string(32768, 'a') + ",男,2009/4/5,1-1\r\n",
       "2 行目 B 列：長すぎます（Excel のセルは 32,767 文字まで）"},
      {"many_rows.csv", headings + [] {
         std::string rows;
         for (int r = 0; r < 10000; ++r) rows += "x\n";
         return rows;
       }(), "10001 行目 A 列：行が多すぎます（10,000 行まで"},
      {"many_columns.csv", headings + [] {
         std::string row;
         for (int c = 0; c < 257; ++c) row += "x,";
         return row;
       }(), "2 行目 IW 列：列が多すぎます"},
      {"shared_index_letters.xlsx", xlsx_student("<c r=\"A2\"><v>27001</v></c><c r=\"B2\" t=\"s\"><v>abc</v></c>"),
       "2 行目 B 列：共有文字列の番号「abc」が数ではありません"},
      {"shared_index_exponent.xlsx", xlsx_student("<c r=\"A2\"><v>27001</v></c><c r=\"B2\" t=\"s\"><v>1e3</v></c>"),
       "2 行目 B 列：共有文字列の番号「1e3」が数ではありません"},
      {"shared_index_past_end.xlsx", xlsx_student("<c r=\"A2\"><v>27001</v></c><c r=\"B2\" t=\"s\"><v>99</v></c>"),
       "2 行目 B 列：共有文字列の番号 99 がありません（5 個）"},
      {"nul_reference.xlsx", xlsx_student("<c r=\"B2\" t=\"s\"><v>5</v></c>", "<si><t>山田&#0;太郎</t></si>"),
       "NUL 文字（&#0;）"},
      {"nul_reference_hex.xlsx", xlsx_student("<c r=\"B2\" t=\"inlineStr\"><is><t>山田&#x00;太郎</t></is></c>"),
       "NUL 文字（&#0;）"},
      {"control_reference.xlsx", xlsx_student("<c r=\"B2\" t=\"inlineStr\"><is><t>山田&#1;太郎</t></is></c>"),
       "2 行目 B 列：制御文字（01）"},
      {"number_not_number.xlsx", xlsx_student("<c r=\"A2\"><v>27x01</v></c>"), "2 行目 A 列：数「27x01」が読めません"},
      {"row_past_limit.xlsx", xlsx_of("<row r=\"10001\"><c r=\"A10001\"><v>1</v></c></row>"),
       "行番号「10001」が読めません（10,000 行まで読みます）"},
      {"row_number_letters.xlsx", xlsx_of("<row r=\"x\"><c><v>1</v></c></row>"), "行番号「x」が読めません"},
      {"rows_out_of_order.xlsx",
       xlsx_of("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"),
       "2 行目：行の順が前後しています"},
      {"cell_of_other_row.xlsx", xlsx_of("<row r=\"2\"><c r=\"A3\"><v>1</v></c></row>"),
       "2 行目 A 列：セル番地「A3」が行と合いません"},
      {"column_all_on_many_rows.xlsx", xlsx_of(rows_of_cells(100000, "ALL")), "1 行目 ALL 列：列が多すぎます"},
      {"nodes_past_limit.xlsx", xlsx_of("<row r=\"1\">" + [] {
         std::string cells;
         for (int c = 0; c < 1100000; ++c) cells += "<c/>";
         return cells;
       }() + "</row>"), "xl/worksheets/sheet1.xml が大きすぎます"},
      {"inflates_past_limit.xlsx", xlsx_of("<row r=\"1\"><c><v>1</v></c></row>" + std::string(65 * 1024 * 1024, ' ')),
       "展開すると大きすぎます（64 MB まで読みます）"},
      {"bad_label_length.xls", xls_with_bad_label_length(), "この .xls ファイルは読めませんでした。Excel で .xlsx か CSV に保存し直して下さい。"},
      {"cut_short.xls", office_list_xls().substr(0, 3000), "この .xls ファイルは読めませんでした。"},
  };
  // Every row full from A to IV: more cells than a list may hold.
  std::string full_rows;
  for (int r = 0; r < 4000; ++r) {
    for (int c = 0; c < 256; ++c) full_rows += "x,";
    full_rows += "\r\n";
  }
  lists.push_back({"cells_past_limit.csv", full_rows, "（セルは合わせて 1,000,000 まで）", false});
  return lists;
}

}  // namespace roster::testing
