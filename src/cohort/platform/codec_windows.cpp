#include <windows.h>

#include "cohort/platform/codec.h"

namespace cohort::platform {

namespace {

constexpr UINT cp932 = 932;

// Windows maps 80, A0 and FD-FF to U+0080 and private-use characters and
// back; glibc, and so the data files, know no such characters.
bool has_windows_only_byte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) return true;
    if (is_cp932_lead_byte(byte)) ++i;
  }
  return false;
}

std::optional<std::wstring> to_wide(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::optional<std::string> encode_cp932(std::string_view utf8) {
  const auto wide = to_wide(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  const int size = static_cast<int>(wide->size());
  BOOL replaced = FALSE;
  const int length = WideCharToMultiByte(cp932, WC_NO_BEST_FIT_CHARS, wide->data(), size, nullptr, 0, nullptr, &replaced);
  if (length <= 0 || replaced) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(cp932, WC_NO_BEST_FIT_CHARS, wide->data(), size, bytes.data(), length, nullptr, nullptr);
  if (has_windows_only_byte(bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::string> decode_cp932(std::string_view bytes) {
  if (has_windows_only_byte(bytes)) return std::nullopt;
  const auto wide = to_wide(cp932, bytes);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  const int size = static_cast<int>(wide->size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace cohort::platform
