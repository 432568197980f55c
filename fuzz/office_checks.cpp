// The office-list readers on arbitrary bytes: a list is read whole within
// its bounds or refused with the program's own message; no other failure,
// and no cell that the files could not keep reaches a writable import.
#include <filesystem>
#include <fstream>

#include "checks.h"
#include "cohort/platform/paths.h"
#include "cohort/store/files.h"
#include "roster/office_list.h"
#include "roster/roster.h"
#include "temp_folder.h"

namespace fuzz {

namespace {

void require(bool holds, const char* property) {
  if (!holds) throw check_failure(property);
}

// The cells of a list that was read: within the bounds, no control
// character but tab and line ends.
void check_cells(const roster::office_list& list) {
  require(list.cells.size() <= 10000, "more rows than the readers take");
  for (const auto& row : list.cells) {
    require(row.size() <= 256, "more columns than the readers take");
    for (const auto& cell : row)
      for (const char c : cell) {
        const auto b = static_cast<unsigned char>(c);
        require(b >= 0x20 || c == '\t' || c == '\r' || c == '\n', "a control character in a cell");
        require(b != 0x7F, "DEL in a cell");
      }
  }
}

void check_office_list(std::string_view bytes, const char* file_name) {
  cohort::testing::temp_folder folder;
  {
    std::ofstream out(cohort::platform::fs_path(folder / file_name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  roster::office_list list;
  try {
    list = roster::read_office_list(folder / file_name);
  } catch (const cohort::file_error& refused) {
    require(std::string_view(refused.what()).find(file_name) != std::string_view::npos, "a refusal without the file's name");
    return;
  }
  check_cells(list);
  const auto preview =
      roster::preview_import(folder.path(), "令和09年度", list, roster::match_columns(list), {2027, 4, 5, 9, 0, 0});
  if (!preview.writable()) return;
  for (const auto& row : preview.rows)
    for (const auto* text : {&row.values.student_id, &row.values.name, &row.values.kana})
      require(text->find_first_of(std::string_view("\0\t\r\n,", 5)) == std::string::npos,
              "a writable row holds what its line cannot");
}

}  // namespace

void check_office_csv(std::string_view bytes) { check_office_list(bytes, "list.csv"); }
void check_office_xlsx(std::string_view bytes) { check_office_list(bytes, "list.xlsx"); }
void check_office_xls(std::string_view bytes) { check_office_list(bytes, "list.xls"); }

}  // namespace fuzz
