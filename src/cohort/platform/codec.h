// The system's own CP932 (Windows-31J) conversion, strict both ways: all or
// nothing, and no character is replaced by a look-alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cohort::platform {

// A byte that starts a two-byte CP932 character; the system's conversion
// needs it too.
constexpr bool is_cp932_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::optional<std::string> encode_cp932(std::string_view utf8);
std::optional<std::string> decode_cp932(std::string_view cp932);

}  // namespace cohort::platform
