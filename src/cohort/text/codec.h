// CP932 (Windows-31J) <-> UTF-8. The data files are CP932; file names on
// disk, the program's own texts and the widgets are Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cohort/platform/codec.h"

namespace cohort {

// The CP932 form of a UTF-8 text, or nothing when some character has none
// (or the UTF-8 is malformed). As on Windows, a few look-alikes take the
// code of their CP932 twin (U+2212 becomes 81 7C, U+00A5 becomes 5C); every
// other character without a CP932 form is reported, never replaced.
std::optional<std::string> to_cp932(std::string_view utf8);

// The UTF-8 form of CP932 bytes, or nothing when the bytes are not valid CP932.
std::optional<std::string> from_cp932(std::string_view cp932);

// For display only: invalid bytes become U+FFFD, one per byte.
std::string from_cp932_lossy(std::string_view cp932);

// CP932 bytes of one of the program's own texts; they all have a CP932 form.
std::string cp932(std::string_view utf8);

// A byte that starts a two-byte CP932 character (cohort/platform/codec.h).
using platform::is_cp932_lead_byte;

}  // namespace cohort
