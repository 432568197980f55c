// Properties of the core that must hold for any input bytes. Each fuzz target
// feeds its input to one check; the regression test feeds the kept crash
// inputs to the same checks, so a fixed fault stays fixed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace fuzz {

// Thrown when a property does not hold; the text says which one.
class check_failure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The byte cuts left_part, mid_part and right_part with any counts and
// positions: a cut happens exactly when its length test holds, and then
// gives the bytes asked for; otherwise the output keeps its value.
void check_text_parts(std::string_view bytes);

// Reading a file into lines: no line holds a line end or a NUL, and the
// lines written back with CR LF read back the same.
void check_split_lines(std::string_view bytes);

// Cutting a class-list line into the nine personal fields.
void check_class_list_line(std::string_view bytes);

// A data line parsed into a row, formatted and parsed again gives the same
// fields, and the formatted line has the layout's number of commas.
void check_measurement_line(std::string_view bytes);
void check_dental_line(std::string_view bytes);

// Height and weight normalisation and the BMI text: pressing "計算" twice keeps
// a normalised text and its value; no input traps.
void check_height_weight(std::string_view bytes);

// A cohort chosen on both screens with a fuzzed roster and data file: the
// selection loads exactly when the data file covers the roster, never reads
// past row 550, and every roster student shown and recorded keeps their
// data line consistent with the table. The first two bytes give the
// roster's length, the rest after the roster is the data file.
void check_cohort_selection(std::string_view bytes);

// CP932 <-> UTF-8: valid CP932 comes back byte for byte except for the
// NEC/IBM duplicate codes; the lossy decode always gives valid UTF-8.
void check_cp932(std::string_view bytes);

#ifdef NORVANE_OFFICE_CHECKS
// An office list (CSV, .xlsx, .xls) read from the bytes: read within its
// bounds with no control character in a cell, or refused with the
// program's message; a writable import holds nothing its lines cannot.
void check_office_csv(std::string_view bytes);
void check_office_xlsx(std::string_view bytes);
void check_office_xls(std::string_view bytes);
#endif

// The checks by the name of their fuzz target and regression folder.
struct named_check {
  const char* name;
  void (*check)(std::string_view);
};
inline constexpr named_check all_checks[] = {
    {"text_parts", check_text_parts},
    {"split_lines", check_split_lines},
    {"class_list_line", check_class_list_line},
    {"measurement_line", check_measurement_line},
    {"dental_line", check_dental_line},
    {"height_weight", check_height_weight},
    {"cp932", check_cp932},
    {"cohort_selection", check_cohort_selection},
#ifdef NORVANE_OFFICE_CHECKS
    {"office_csv", check_office_csv},
    {"office_xlsx", check_office_xlsx},
    {"office_xls", check_office_xls},
#endif
};

}  // namespace fuzz
