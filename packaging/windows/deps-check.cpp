// A quick check of the libraries built for Windows, run under Wine after
// they are built: each is called once the way the program calls it.
// Usage: deps-check SCRATCH_FOLDER OFFICE_LIST_XLS
#include <freexl.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

// A workbook written by libxlsxwriter under a Japanese name, read back as a
// zip archive by libzip.
void check_workbook(const std::string& folder) {
  const std::string path = folder + "\\確認.xlsx";
  lxw_workbook* workbook = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, "統計") : nullptr;
  if (sheet) worksheet_write_string(sheet, 0, 0, "肥満度", nullptr);
  check(workbook && workbook_close(workbook) == LXW_NO_ERROR, "libxlsxwriter writes a workbook");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  check(archive && zip_name_locate(archive, "xl/workbook.xml", 0) >= 0, "libzip reads it back");
  if (archive) zip_close(archive);
}

// The old Excel list: its Japanese cells pass through freexl's code-page
// conversion.
void check_old_workbook(const char* path) {
  const void* handle = nullptr;
  FreeXL_CellValue cell{};
  const bool opened = freexl_open(path, &handle) == FREEXL_OK;
  const bool read = opened && freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
                    freexl_get_cell_value(handle, 1, 1, &cell) == FREEXL_OK;
  check(read && (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT) &&
            std::strcmp(cell.value.text_value, "山田 太郎") == 0,
        "freexl reads a Japanese cell");
  if (opened) freexl_close(handle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  check_workbook(argv[1]);
  check_old_workbook(argv[2]);
  pugi::xml_document document;
  check(document.load_string("<c><v>歯科</v></c>") && std::string(document.child("c").child_value("v")) == "歯科",
        "pugixml parses");
  check(nlohmann::json::parse(R"({"学年":1})").at("学年") == 1, "nlohmann-json parses");
  return failures == 0 ? 0 : 1;
}
