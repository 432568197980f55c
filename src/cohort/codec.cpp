/*
 * Converts text between UTF-8 and CP932 through iconv, with one converter per direction and
 * thread. The strict functions compare the consumed byte count with the input size and give
 * nothing after a partial conversion; the lossy one resumes behind each bad byte, and cp932 turns
 * a failure into an exception.
 */
#include "cohort/codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace cohort {

namespace {

// glibc's "CP932" is the Windows mapping (81 7C <-> U+FF0D), unlike "SHIFT_JIS".
class converter {
 public:
  converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
  }
  ~converter() { iconv_close(handle_); }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  // Converts the whole input; stops at the first byte it cannot convert and
  // reports how many input bytes were consumed.
  std::string run(std::string_view input, std::size_t& consumed) {
    // Puts the reused handle back into its initial state, so a run that stopped midway cannot
    // affect this one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    while (in_left > 0) {
      if (iconv(handle_, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
      if (errno != E2BIG) break;
      // Ten half-width katakana need 30 bytes but start with 10 * 2 + 8 = 28: nine fit, used is
      // 27, and the buffer grows to 56. Resizing may move the buffer, so out is rebuilt from used.
      const std::size_t used = output.size() - out_left;
      output.resize(output.size() * 2);
      out = output.data() + used;
      out_left = output.size() - used;
    }
    if (in_left == 0) iconv(handle_, nullptr, nullptr, &out, &out_left);
    output.resize(output.size() - out_left);
    consumed = input.size() - in_left;
    return output;
  }

 private:
  iconv_t handle_;
};

converter& encoder() {
  // A handle carries conversion state, so threads must not share one.
  thread_local converter c("CP932", "UTF-8");
  return c;
}

converter& decoder() {
  thread_local converter c("UTF-8", "CP932");
  return c;
}

}  // namespace

std::optional<std::string> to_cp932(std::string_view utf8) {
  std::size_t consumed = 0;
  std::string result = encoder().run(utf8, consumed);
  if (consumed != utf8.size()) return std::nullopt;
  return result;
}

std::optional<std::string> from_cp932(std::string_view bytes) {
  std::size_t consumed = 0;
  std::string result = decoder().run(bytes, consumed);
  if (consumed != bytes.size()) return std::nullopt;
  return result;
}

std::string from_cp932_lossy(std::string_view bytes) {
  std::string result;
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    result += decoder().run(bytes, consumed);
    bytes.remove_prefix(consumed);
    if (!bytes.empty()) {
      // U+FFFD in UTF-8 replaces the single byte dropped next. Dropping it makes every pass
      // shorten the input, so the loop ends.
      result += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
    }
  }
  return result;
}

std::string cp932(std::string_view utf8) {
  auto bytes = to_cp932(utf8);
  if (!bytes) throw std::logic_error("a built-in text has no CP932 form");
  return *bytes;
}

}  // namespace cohort
