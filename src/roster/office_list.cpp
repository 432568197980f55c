#include "roster/office_list.h"

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "cohort/codec.h"
#include "cohort/files.h"
#include "cohort/text.h"
#include "roster/normalise.h"

namespace roster {

namespace {

using cohort::file_error;

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view zip_magic = "PK\x03\x04";
constexpr std::string_view ole_magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

file_error unreadable(const std::string& name, const std::string& reason) {
  return file_error(name, reason, "名簿「" + name + "」を読めません：" + reason);
}

bool valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Rows of fields; a field in double quotes may hold commas, line breaks and
// doubled quotes. Every line end (CR LF, CR, LF) ends a row.
std::vector<std::vector<std::string>> csv_rows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  auto end_row = [&] {
    row.push_back(std::move(field));
    field.clear();
    rows.push_back(std::move(row));
    row.clear();
    any = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else quoted = false;
      continue;
    }
    any = true;
    if (c == '"') quoted = true;
    else if (c == ',') row.push_back(std::move(field)), field.clear();
    else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_row();
    } else field += c;
  }
  if (any || !field.empty() || !row.empty()) end_row();
  return rows;
}

std::string number_text(double value) {
  if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// ---- .xlsx: a zip of XML parts -------------------------------------------

struct zip_closer {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::optional<std::string> zip_part(zip_t* archive, const std::string& name) {
  zip_stat_t info;
  if (zip_stat(archive, name.c_str(), 0, &info) != 0) return std::nullopt;
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive, name.c_str(), 0), zip_fclose);
  if (!file) return std::nullopt;
  std::string bytes(info.size, '\0');
  if (zip_fread(file.get(), bytes.data(), info.size) != static_cast<zip_int64_t>(info.size)) return std::nullopt;
  return bytes;
}

pugi::xml_document xml_part(zip_t* archive, const std::string& name, const std::string& list_name) {
  const auto bytes = zip_part(archive, name);
  if (!bytes) throw unreadable(list_name, "Excel ブックの " + name + " がありません");
  pugi::xml_document document;
  if (!document.load_buffer(bytes->data(), bytes->size())) throw unreadable(list_name, name + " が壊れています");
  return document;
}

// True when the element's name without its namespace prefix is `name`.
bool is_named(const pugi::xml_node& node, std::string_view name) {
  const std::string_view full = node.name();
  const auto colon = full.rfind(':');
  return (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
}

// The text of a shared string or inline string: its runs joined.
std::string string_item(const pugi::xml_node& item) {
  std::string text;
  for (const auto& t : item.select_nodes(".//*[local-name()='t']")) text += t.node().text().get();
  return text;
}

// Column index from a cell reference ("C12" gives 2).
int column_of_reference(std::string_view reference) {
  int column = 0;
  for (const char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
  }
  return column - 1;
}

// The first sheet's part name, through the workbook's relationships.
std::string first_sheet_part(zip_t* archive, const std::string& list_name) {
  const auto workbook = xml_part(archive, "xl/workbook.xml", list_name);
  const auto sheet = workbook.select_node("//*[local-name()='sheet']").node();
  std::string id;
  for (const auto& attribute : sheet.attributes())
    if (std::string_view(attribute.name()).ends_with(":id")) id = attribute.value();
  const auto relationships = xml_part(archive, "xl/_rels/workbook.xml.rels", list_name);
  for (const auto& found : relationships.select_nodes("//*[local-name()='Relationship']")) {
    if (id != found.node().attribute("Id").value()) continue;
    std::string target = found.node().attribute("Target").value();
    if (target.starts_with("/")) return target.substr(1);
    return "xl/" + target;
  }
  return "xl/worksheets/sheet1.xml";
}

std::vector<std::vector<std::string>> xlsx_rows(const std::string& path, const std::string& list_name) {
  int error = 0;
  std::unique_ptr<zip_t, zip_closer> archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
  if (!archive) throw unreadable(list_name, "Excel ブック（.xlsx）として開けません");
  std::vector<std::string> shared;
  if (zip_part(archive.get(), "xl/sharedStrings.xml")) {
    const auto strings = xml_part(archive.get(), "xl/sharedStrings.xml", list_name);
    for (const auto& item : strings.select_nodes("//*[local-name()='si']")) shared.push_back(string_item(item.node()));
  }
  const auto sheet = xml_part(archive.get(), first_sheet_part(archive.get(), list_name), list_name);
  std::vector<std::vector<std::string>> rows;
  for (const auto& found : sheet.select_nodes("//*[local-name()='sheetData']/*[local-name()='row']")) {
    const auto row_node = found.node();
    const long row_index = row_node.attribute("r").as_int(static_cast<int>(rows.size()) + 1) - 1;
    if (row_index < 0 || row_index > 100000) continue;
    if (rows.size() <= static_cast<std::size_t>(row_index)) rows.resize(row_index + 1);
    auto& row = rows[row_index];
    for (const auto& cell : row_node.children()) {
      if (!is_named(cell, "c")) continue;
      const int column_index = cell.attribute("r") ? column_of_reference(cell.attribute("r").value())
                                                   : static_cast<int>(row.size());
      if (column_index < 0 || column_index > 1000) continue;
      const std::string_view type = cell.attribute("t").value();
      const std::string value = cell.select_node("*[local-name()='v']").node().text().get();
      std::string text;
      if (type == "s") {
        const auto index = static_cast<std::size_t>(std::atol(value.c_str()));
        if (index < shared.size()) text = shared[index];
      } else if (type == "inlineStr") {
        text = string_item(cell.select_node("*[local-name()='is']").node());
      } else if (type.empty() || type == "n") {
        text = value.empty() ? "" : number_text(std::atof(value.c_str()));
      } else {
        text = value;
      }
      if (row.size() <= static_cast<std::size_t>(column_index)) row.resize(column_index + 1);
      row[column_index] = text;
    }
  }
  return rows;
}

// ---- .xls: the old binary workbook, through libfreexl --------------------

std::vector<std::vector<std::string>> xls_rows(const std::string& path, const std::string& list_name) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    throw unreadable(list_name, "Excel ブック（.xls）として開けません");
  }
  std::unique_ptr<const void, int (*)(const void*)> closer(handle, freexl_close);
  unsigned int row_count = 0;
  unsigned short column_count = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &row_count, &column_count) != FREEXL_OK)
    throw unreadable(list_name, "最初のシートを読めません");
  std::vector<std::vector<std::string>> rows(row_count, std::vector<std::string>(column_count));
  for (unsigned int r = 0; r < row_count; ++r) {
    for (unsigned short c = 0; c < column_count; ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
      switch (value.type) {
        case FREEXL_CELL_INT: rows[r][c] = std::to_string(value.value.int_value); break;
        case FREEXL_CELL_DOUBLE: rows[r][c] = number_text(value.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: rows[r][c] = value.value.text_value ? value.value.text_value : ""; break;
        default: break;
      }
    }
  }
  return rows;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Headings compared in one form: narrowed, without spaces and dots, katakana
// as hiragana, ASCII in lower case.
std::string heading_key(std::string_view heading) {
  std::string key;
  for (const char c : normalised_kana(narrowed(heading))) {
    if (c == ' ' || c == '.' || c == '_') continue;
    key += cohort::ascii_lower(c);
  }
  constexpr std::string_view wide_space = "\u3000";
  for (auto at = key.find(wide_space); at != std::string::npos; at = key.find(wide_space)) key.erase(at, wide_space.size());
  return key;
}

const std::map<std::string, column>& heading_table() {
  static const auto table = [] {
    const std::pair<column, std::vector<std::string_view>> names[] = {
        {column::student_id, {"学籍番号", "学籍no", "id", "生徒番号", "生徒id", "生徒コード", "学籍コード", "個人番号"}},
        {column::name, {"氏名", "名前", "生徒氏名", "生徒名", "児童氏名", "氏名(漢字)", "漢字氏名", "なまえ"}},
        {column::kana,
         {"ふりがな", "よみ", "読み", "よみがな", "読みがな", "かな", "氏名かな", "ふりがな氏名", "氏名ふりがな",
          "氏名(ふりがな)", "かな氏名"}},
        {column::sex, {"性別", "男女", "性"}},
        {column::birth_date, {"生年月日", "誕生日", "生年月日(西暦)", "生年月日(和暦)"}},
        {column::grade, {"学年", "年"}},
        {column::class_name, {"組", "くらす", "学級", "ほーむるーむ", "hr", "組名", "学級名", "くらす名"}},
        {column::number, {"番号", "出席番号", "出席番", "番", "no", "出席no", "名簿番号"}},
    };
    std::map<std::string, column> built;
    for (const auto& [c, headings] : names)
      for (const auto heading : headings) built.emplace(heading_key(heading), c);
    return built;
  }();
  return table;
}

}  // namespace

office_list office_list_of_csv(std::string_view bytes, const std::string& name) {
  office_list list;
  std::string text;
  if (bytes.starts_with(utf8_bom)) {
    bytes.remove_prefix(utf8_bom.size());
    if (!valid_utf8(bytes)) throw unreadable(name, "BOM 付きですが UTF-8 として正しくありません");
    list.source = "CSV（UTF-8、BOM付き）";
    text = bytes;
  } else if (valid_utf8(bytes)) {
    list.source = "CSV（UTF-8）";
    text = bytes;
  } else if (auto converted = cohort::from_cp932(bytes)) {
    list.source = "CSV（CP932／シフトJIS）";
    text = std::move(*converted);
  } else {
    throw unreadable(name, "文字コードが UTF-8 でも CP932（シフトJIS）でもありません");
  }
  list.cells = csv_rows(text);
  return list;
}

office_list read_office_list(const std::string& path) {
  const std::string name = base_name(path);
  const std::string bytes = cohort::read_bytes(path);
  if (bytes.starts_with(zip_magic)) return {"Excel ブック（.xlsx）", xlsx_rows(path, name)};
  if (bytes.starts_with(ole_magic)) return {"Excel ブック（.xls）", xls_rows(path, name)};
  return office_list_of_csv(bytes, name);
}

const char* column_label(column c) {
  constexpr const char* labels[] = {"学籍番号", "氏名", "ふりがな", "性別", "生年月日", "学年", "組", "番号"};
  return labels[static_cast<int>(c)];
}

std::optional<column> column_of_heading(std::string_view heading) {
  const auto& table = heading_table();
  const auto found = table.find(heading_key(heading));
  if (found == table.end()) return std::nullopt;
  return found->second;
}

column_match match_columns(const office_list& list) {
  column_match match;
  constexpr std::size_t rows_looked_at = 10;
  for (std::size_t r = 0; r < list.cells.size() && r < rows_looked_at; ++r) {
    column_match candidate;
    int named = 0;
    for (std::size_t c = 0; c < list.cells[r].size(); ++c) {
      const auto found = column_of_heading(list.cells[r][c]);
      if (!found || candidate[*found] != -1) continue;
      candidate[*found] = static_cast<int>(c);
      ++named;
    }
    if (named >= 2) {
      candidate.heading_row = static_cast<int>(r);
      return candidate;
    }
  }
  return match;
}

std::optional<std::string> set_column(column_match& match, const office_list& list, std::string_view column_name,
                                      std::string_view heading) {
  std::optional<column> target;
  for (int c = 0; c < column_count; ++c)
    if (column_name == column_label(static_cast<column>(c))) target = static_cast<column>(c);
  if (!target) target = column_of_heading(column_name);
  if (!target) return "「" + std::string(column_name) + "」という列の種類はありません";
  const std::string letters = narrowed(heading);
  if (!letters.empty() && letters.size() <= 2 && letters.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) {
    match[*target] = column_of_reference(letters);
    return std::nullopt;
  }
  if (match.heading_row >= 0) {
    const auto& headings = list.cells[match.heading_row];
    for (std::size_t c = 0; c < headings.size(); ++c)
      if (narrowed(headings[c]) == letters) {
        match[*target] = static_cast<int>(c);
        return std::nullopt;
      }
  }
  if (heading.empty()) {
    match[*target] = -1;
    return std::nullopt;
  }
  return "見出し「" + std::string(heading) + "」の列がありません";
}

}  // namespace roster
