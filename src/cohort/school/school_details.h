// The school's own details that printed pages need, kept in the working
// folder so that the school's folder carries them: a UTF-8 file of
// "key=value" lines that the program alone writes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "cohort/store/working_folder.h"

namespace cohort {

struct school_details {
  std::string school_name;  // UTF-8, all of them
  std::string principal;
  std::string school_doctor;
  std::string school_dentist;
  std::string sign_off;     // the notices' closing line, e.g. the health room
  // Reading had to cut these values (one message each), so that printing
  // stays quick whatever the file holds.
  std::vector<std::string> cut;
  // Every other key=value line (the checkup plan, the referral rules), in
  // file order; written back as read.
  std::vector<std::pair<std::string, std::string>> settings;
  bool operator==(const school_details&) const = default;
};

// The most characters a value keeps.
inline constexpr std::size_t school_detail_limit = 200;

// The details of the working folder `folder`. A missing file gives empty
// details; lines without '=' are ignored. An unreadable
// file arrives as file_error.
school_details read_school_details(const std::string& folder);

// Writes the details atomically. Line breaks inside a value become spaces,
// since every value is one line of the file; a value longer than
// school_detail_limit characters is cut.
void write_school_details(const std::string& folder, const school_details& details);

}  // namespace cohort
