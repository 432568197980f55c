// The names of the working folder's files (UTF-8 paths): Class.TXT, the
// class lists and rosters in class/, each cohort's data files and the
// record beside them, the school's details; and the cohorts a picker offers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cohort {

inline constexpr const char* school_details_file = "norvane-school.ini";

// The cohort key: bytes 5 and 6 of the caption ("平成21年度" gives "21"),
// empty for a caption shorter than 6 bytes.
std::string nendo_of(std::string_view cohort_caption);

// File names (UTF-8 paths) of the working folder's files.
std::string class_txt_path(const std::string& folder);
std::string roster_path(const std::string& folder, std::string_view nendo);
template <class Record>
std::string data_path(const std::string& folder, std::string_view nendo);
// The record beside both data files, "追記07.CSV" (see beside.h).
std::string beside_path(const std::string& folder, std::string_view nendo);
// Empty when the class name (CP932) could lead out of the class folder.
std::string class_list_path(const std::string& folder, std::string_view class_name);

// The cohorts a screen's picker offers (UTF-8, newest first as in
// cohort_picker_captions): those whose roster is in the folder, and the
// cohort admitted in `academic_year` without one, whose roster is the next
// to be imported. Never throws.
std::vector<std::string> offered_cohorts(const std::string& folder, int academic_year);

// A file-name part made from typed CP932 text, in UTF-8; nothing when it is
// not valid CP932 or could lead out of its folder.
std::optional<std::string> name_part(std::string_view bytes);

}  // namespace cohort
