// norvane-xls FILE: the cells of an .xls workbook as the office-list reader
// takes them, on standard output. The Windows program starts it to read an
// .xls, so that a fault of libfreexl on a damaged file ends only this.
#include "cohort/platform/apart.h"
#include "roster/office_list.h"

int main(int argc, char** argv) {
  const auto arguments = cohort::platform::begin_helper(argc, argv);
  if (arguments.size() != 2) return 2;
  return cohort::platform::write_answer(roster::xls_cells(arguments[1])) ? 0 : 1;
}
