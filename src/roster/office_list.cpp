#include "roster/office_list.h"

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "cohort/platform/apart.h"
#include "cohort/platform/paths.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/text.h"
#include "roster/normalise.h"

namespace roster {

namespace {

using cohort::file_error;

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view zip_magic = "PK\x03\x04";
constexpr std::string_view ole_magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// What a list may take. A school's list is a few thousand rows of a few
// dozen columns, far below these; past them the list is refused, never
// read on until memory runs out.
constexpr std::size_t megabyte = 1 << 20;
constexpr std::size_t csv_byte_limit = 16 * megabyte;
constexpr std::size_t workbook_byte_limit = 32 * megabyte;  // an .xlsx or .xls file as it is
constexpr std::size_t unpacked_limit = 64 * megabyte;       // an .xlsx's parts inflated, together
constexpr std::size_t xml_memory_limit = 64 * megabyte;     // the parse of one part
constexpr long row_limit = 10000;
constexpr long column_limit = 256;            // A..IV, as far as an .xls goes
constexpr std::size_t cell_char_limit = 32767;  // an Excel cell's most
constexpr std::size_t cell_slot_limit = 1000000;
constexpr std::size_t text_byte_limit = 32 * megabyte;

// The column index of letters alone ("C" gives 2); -1 past the columns read.
long column_of_letters(std::string_view letters) {
  long column = 0;
  for (const char c : letters) {
    if (c < 'A' || c > 'Z' || column > column_limit) return -1;
    column = column * 26 + (c - 'A' + 1);
  }
  return column - 1;
}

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

std::size_t characters_in(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string thousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The cells of a list as they are read, each checked as it comes: where a
// cell or the list goes past what can be read, the list is refused with
// the cell's row and column.
class table_builder {
 public:
  explicit table_builder(std::string list_name) : name_(std::move(list_name)) {}

  // Row and column from 0.
  void set(long row, long column, std::string text) {
    if (text.empty()) return;
    if (row >= row_limit) refuse(row, column, "行が多すぎます（" + thousands(row_limit) + " 行まで読みます）");
    if (column >= column_limit)
      refuse(row, column, "列が多すぎます（" + column_letters(column_limit - 1) + " 列、" +
                              std::to_string(column_limit) + " 列まで読みます）");
    if (!valid_utf8(text)) refuse(row, column, "文字として読めないバイトがあります");
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", b);
        refuse(row, column, std::string("制御文字（") + code + "）が入っています");
      }
    }
    if (characters_in(text) > cell_char_limit)
      refuse(row, column, "長すぎます（Excel のセルは " + thousands(cell_char_limit) + " 文字まで）");
    text_bytes_ += text.size();
    if (text_bytes_ > text_byte_limit) refuse(row, column, "名簿の文字が多すぎます（合わせて 32 MB まで）");
    if (rows_.size() <= static_cast<std::size_t>(row)) {
      slots_ += static_cast<std::size_t>(row) + 1 - rows_.size();
      rows_.resize(static_cast<std::size_t>(row) + 1);
    }
    auto& cells = rows_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) {
      slots_ += static_cast<std::size_t>(column) + 1 - cells.size();
      if (slots_ > cell_slot_limit) refuse(row, column, "名簿が大きすぎます（セルは合わせて " + thousands(cell_slot_limit) + " まで）");
      cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = std::move(text);
  }

  [[noreturn]] void refuse(long row, long column, const std::string& why) const {
    throw unreadable(name_, std::to_string(row + 1) + " 行目 " + column_letters(column) + " 列：" + why);
  }
  [[noreturn]] void refuse_row(long row, const std::string& why) const {
    throw unreadable(name_, std::to_string(row + 1) + " 行目：" + why);
  }

  std::vector<std::vector<std::string>> take() { return std::move(rows_); }

 private:
  std::string name_;
  std::vector<std::vector<std::string>> rows_;
  std::size_t slots_ = 0, text_bytes_ = 0;
};

// The start of the file, to tell its kind, and its size.
std::string first_bytes(const std::string& path, std::size_t count, std::uintmax_t& size) {
  std::error_code error;
  size = std::filesystem::file_size(cohort::platform::fs_path(path), error);
  if (error) throw file_error(path, cohort::reason_text(error.value()));
  std::ifstream in(cohort::platform::fs_path(path), std::ios::binary);
  if (!in) throw file_error(path, cohort::reason_text(errno));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// At most `limit` bytes of the file; more is refused.
std::string bounded_bytes(const std::string& path, std::size_t limit, const std::string& name, const char* what) {
  std::ifstream in(cohort::platform::fs_path(path), std::ios::binary);
  if (!in) throw file_error(path, cohort::reason_text(errno));
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw file_error(path, cohort::reason_text(errno));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit)
    throw unreadable(name, std::string(what) + "が大きすぎます（" + std::to_string(limit / megabyte) + " MB まで読みます）");
  return bytes;
}

// Rows of fields; a field in double quotes may hold commas, line breaks and
// doubled quotes. Every line end (CR LF, CR, LF) ends a row.
std::vector<std::vector<std::string>> csv_rows(std::string_view text, const std::string& name) {
  table_builder table(name);
  long row = 0, column = 0;
  std::string field;
  bool quoted = false, any = false;
  auto end_field = [&] {
    table.set(row, column++, std::move(field));
    field.clear();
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
    else if (c == ',') end_field();
    else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_field();
      ++row, column = 0, any = false;
    } else field += c;
  }
  if (any || !field.empty()) end_field();
  return table.take();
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

// An .xlsx opened, with what its parts may still take when inflated.
struct workbook {
  std::unique_ptr<zip_t, zip_closer> archive;
  std::string list_name;
  std::size_t unpacked_left = unpacked_limit;
};

// The part's bytes, counted as they inflate: the zip's own sizes may lie.
std::optional<std::string> zip_part(workbook& book, const std::string& name) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(book.archive.get(), name.c_str(), 0), zip_fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) throw unreadable(book.list_name, name + " が壊れています");
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > book.unpacked_left)
      throw unreadable(book.list_name, "展開すると大きすぎます（" + std::to_string(unpacked_limit / megabyte) +
                                           " MB まで読みます）");
    book.unpacked_left -= static_cast<std::size_t>(got);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// A character reference to NUL, which no XML may hold and which would end
// the text where it stands: "&#0;", "&#x00;".
bool refers_to_nul(std::string_view xml) {
  for (auto at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
    std::size_t i = at + 2;
    if (i < xml.size() && (xml[i] == 'x' || xml[i] == 'X')) ++i;
    const std::size_t digits = i;
    while (i < xml.size() && xml[i] == '0') ++i;
    if (i > digits && i < xml.size() && xml[i] == ';') return true;
  }
  return false;
}

// A parsed part; its texts point into the bytes it keeps.
struct xml_part_in_hand {
  std::string bytes;
  pugi::xml_document document;
};

std::unique_ptr<xml_part_in_hand> xml_part(workbook& book, const std::string& name) {
  auto part = std::make_unique<xml_part_in_hand>();
  auto bytes = zip_part(book, name);
  if (!bytes) throw unreadable(book.list_name, "Excel ブックの " + name + " がありません");
  part->bytes = std::move(*bytes);
  if (refers_to_nul(part->bytes)) throw unreadable(book.list_name, name + " に NUL 文字（&#0;）があります");
  // Each element and attribute takes a node of the parse; counted first, the
  // parse cannot outgrow its share of memory.
  const auto tags = static_cast<std::size_t>(std::count(part->bytes.begin(), part->bytes.end(), '<'));
  const auto attributes = static_cast<std::size_t>(std::count(part->bytes.begin(), part->bytes.end(), '='));
  if (tags * 64 + attributes * 40 > xml_memory_limit) throw unreadable(book.list_name, name + " が大きすぎます");
  if (!part->document.load_buffer_inplace(part->bytes.data(), part->bytes.size()))
    throw unreadable(book.list_name, name + " が壊れています");
  return part;
}

// True when the element's name without its namespace prefix is `name`.
bool is_named(const pugi::xml_node& node, std::string_view name) {
  const std::string_view full = node.name();
  const auto colon = full.rfind(':');
  return (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
}

pugi::xml_node child_named(const pugi::xml_node& node, std::string_view name) {
  for (const auto& child : node.children())
    if (is_named(child, name)) return child;
  return {};
}

// All of an element's text, CDATA sections included.
std::string text_of(const pugi::xml_node& node) {
  std::string text;
  for (const auto& part : node.children())
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  return text;
}

// The text of a shared string or inline string: its runs joined, without
// the phonetic guide (rPh) that Japanese Excel adds.
std::string string_item(const pugi::xml_node& item) {
  std::string text;
  for (const auto& part : item.children()) {
    if (is_named(part, "t")) text += text_of(part);
    else if (is_named(part, "r")) text += text_of(child_named(part, "t"));
  }
  return text;
}

// Column index from a cell reference's letters ("C12" gives 2); -1 when
// the reference is not letters then a row number.
long column_of_reference(std::string_view reference, long& row) {
  long column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column <= column_limit; ++i)
    column = column * 26 + (reference[i] - 'A' + 1);
  row = -1;
  const auto digits = reference.substr(i);
  if (i == 0 || digits.empty() || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
  if (error != std::errc()) row = std::numeric_limits<long>::max();
  return column - 1;
}

// A plain decimal index ("12"), nothing for anything else ("abc", "1e3", "-1").
std::optional<std::size_t> plain_index(std::string_view text) {
  std::size_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The first sheet's part name, through the workbook's relationships.
std::string first_sheet_part(workbook& book) {
  const auto workbook_part = xml_part(book, "xl/workbook.xml");
  const auto sheet = workbook_part->document.select_node("//*[local-name()='sheet']").node();
  std::string id;
  for (const auto& attribute : sheet.attributes())
    if (std::string_view(attribute.name()).ends_with(":id")) id = attribute.value();
  const auto relationships = xml_part(book, "xl/_rels/workbook.xml.rels");
  for (const auto& found : relationships->document.select_nodes("//*[local-name()='Relationship']")) {
    if (id != found.node().attribute("Id").value()) continue;
    std::string target = found.node().attribute("Target").value();
    if (target.starts_with("/")) return target.substr(1);
    return "xl/" + target;
  }
  return "xl/worksheets/sheet1.xml";
}

std::vector<std::string> shared_strings(workbook& book) {
  std::vector<std::string> shared;
  zip_stat_t info;
  if (zip_stat(book.archive.get(), "xl/sharedStrings.xml", 0, &info) != 0) return shared;
  const auto strings = xml_part(book, "xl/sharedStrings.xml");
  for (const auto& item : child_named(strings->document, "sst").children())
    if (is_named(item, "si")) shared.push_back(string_item(item));
  return shared;
}

// A cell's text as the list gives it.
std::string cell_text(const pugi::xml_node& cell, const std::vector<std::string>& shared, const table_builder& table,
                      long row, long column) {
  const std::string_view type = cell.attribute("t").value();
  const std::string value = text_of(child_named(cell, "v"));
  if (type == "s") {
    const auto index = plain_index(value);
    if (!index) table.refuse(row, column, "共有文字列の番号「" + value + "」が数ではありません");
    if (*index >= shared.size())
      table.refuse(row, column, "共有文字列の番号 " + value + " がありません（" + std::to_string(shared.size()) + " 個）");
    return shared[*index];
  }
  if (type == "inlineStr") return string_item(child_named(cell, "is"));
  if (type.empty() || type == "n") {
    if (value.empty()) return value;
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
      table.refuse(row, column, "数「" + value + "」が読めません");
    return number_text(number);
  }
  return value;
}

std::vector<std::vector<std::string>> xlsx_rows(const std::string& path, const std::string& list_name) {
  int error = 0;
  workbook book{std::unique_ptr<zip_t, zip_closer>(zip_open(path.c_str(), ZIP_RDONLY, &error)), list_name};
  if (!book.archive) throw unreadable(list_name, "Excel ブック（.xlsx）として開けません");
  const auto shared = shared_strings(book);
  const auto sheet = xml_part(book, first_sheet_part(book));
  table_builder table(list_name);
  long previous_row = -1;
  for (const auto& row_node : child_named(child_named(sheet->document, "worksheet"), "sheetData").children()) {
    if (!is_named(row_node, "row")) continue;
    long row = previous_row + 1;
    if (const auto given = row_node.attribute("r")) {
      const auto number = plain_index(given.value());
      if (!number || *number == 0 || *number > static_cast<std::size_t>(row_limit))
        table.refuse_row(previous_row + 1, std::string("行番号「") + given.value() + "」が読めません（" +
                                               thousands(row_limit) + " 行まで読みます）");
      row = static_cast<long>(*number) - 1;
      if (row <= previous_row) table.refuse_row(row, "行の順が前後しています");
    }
    previous_row = row;
    long column = -1;
    for (const auto& cell : row_node.children()) {
      if (!is_named(cell, "c")) continue;
      ++column;
      if (const auto reference = cell.attribute("r")) {
        long referenced_row = -1;
        const long referenced = column_of_reference(reference.value(), referenced_row);
        if (referenced < 0 || referenced_row != row + 1)
          table.refuse(row, column, std::string("セル番地「") + reference.value() + "」が行と合いません");
        if (referenced < column) table.refuse(row, referenced, "セルの順が前後しています");
        column = referenced;
      }
      table.set(row, column, cell_text(cell, shared, table, row, column));
    }
  }
  return table.take();
}

// ---- .xls: the old binary workbook, through libfreexl --------------------

// The cells as the child passes them: row, column and length as four
// bytes each, then the text.
void put_number(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::optional<std::uint32_t> take_number(std::string_view& in) {
  if (in.size() < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
  in.remove_prefix(4);
  return value;
}

}  // namespace

// Runs in the child: libfreexl reads the file; a first byte of 'E'
// followed by a reason, else 'C' and the cells.
std::string xls_cells(const std::string& path) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return "E";
  }
  std::unique_ptr<const void, int (*)(const void*)> closer(handle, freexl_close);
  unsigned int row_count = 0;
  unsigned short column_count = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &row_count, &column_count) != FREEXL_OK)
    return "E";
  std::string out = "C";
  put_number(out, row_count);
  put_number(out, column_count);
  for (unsigned int r = 0; r < std::min<unsigned>(row_count, row_limit); ++r) {
    for (unsigned short c = 0; c < std::min<unsigned>(column_count, column_limit); ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
      std::string text;
      switch (value.type) {
        case FREEXL_CELL_INT: text = std::to_string(value.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = number_text(value.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: text = value.value.text_value ? value.value.text_value : ""; break;
        default: break;
      }
      if (text.empty()) continue;
      put_number(out, r);
      put_number(out, c);
      put_number(out, static_cast<std::uint32_t>(text.size()));
      out += text;
    }
  }
  return out;
}

namespace {

// libfreexl reads the file in a process of its own: a fault in it on a
// damaged file ends that process, not the program.
std::vector<std::vector<std::string>> xls_rows(const std::string& path, const std::string& list_name) {
  const std::string cannot = "この .xls ファイルは読めませんでした。Excel で .xlsx か CSV に保存し直して下さい。";
  const auto output = cohort::platform::run_apart({[&] { return xls_cells(path); }, xls_helper, {path}}, unpacked_limit);
  if (!output || !output->starts_with("C")) throw unreadable(list_name, cannot);
  std::string_view in = std::string_view(*output).substr(1);
  const auto rows = take_number(in), columns = take_number(in);
  if (!rows || !columns) throw unreadable(list_name, cannot);
  table_builder table(list_name);
  if (*rows > static_cast<std::uint32_t>(row_limit)) table.refuse_row(row_limit, "行が多すぎます（" + thousands(row_limit) + " 行まで読みます）");
  if (*columns > static_cast<std::uint32_t>(column_limit)) table.refuse(0, column_limit, "列が多すぎます");
  while (!in.empty()) {
    const auto r = take_number(in), c = take_number(in), length = take_number(in);
    if (!r || !c || !length || *length > in.size()) throw unreadable(list_name, cannot);
    table.set(*r, *c, std::string(in.substr(0, *length)));
    in.remove_prefix(*length);
  }
  return table.take();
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
  list.cells = csv_rows(text, name);
  return list;
}

office_list read_office_list(const std::string& path) {
  const std::string name = base_name(path);
  std::uintmax_t size = 0;
  const std::string start = first_bytes(path, ole_magic.size(), size);
  const bool xlsx = start.starts_with(zip_magic), xls = start.starts_with(ole_magic);
  if ((xlsx || xls) && size > workbook_byte_limit)
    throw unreadable(name, "ファイルが大きすぎます（" + std::to_string(workbook_byte_limit / megabyte) + " MB まで読みます）");
  if (xlsx) return {"Excel ブック（.xlsx）", xlsx_rows(path, name)};
  if (xls) return {"Excel ブック（.xls）", xls_rows(path, name)};
  return office_list_of_csv(bounded_bytes(path, csv_byte_limit, name, "CSV ファイル"), name);
}

std::string column_letters(long index) {
  std::string letters;
  for (long n = index + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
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
    match[*target] = static_cast<int>(column_of_letters(letters));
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
