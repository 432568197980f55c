// The system's own CP932 (Windows-31J) conversion, strict both ways: all or
// nothing, and no character is replaced by a look-alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cohort::platform {

std::optional<std::string> encode_cp932(std::string_view utf8);
std::optional<std::string> decode_cp932(std::string_view cp932);

}  // namespace cohort::platform
