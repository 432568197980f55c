#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "cohort/platform/codec.h"

namespace cohort::platform {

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

  std::optional<std::string> run(std::string_view input) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    while (in_left > 0) {
      if (iconv(handle_, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
      if (errno != E2BIG) return std::nullopt;
      const std::size_t used = output.size() - out_left;
      output.resize(output.size() * 2);
      out = output.data() + used;
      out_left = output.size() - used;
    }
    iconv(handle_, nullptr, nullptr, &out, &out_left);
    output.resize(output.size() - out_left);
    return output;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> encode_cp932(std::string_view utf8) {
  thread_local converter encoder("CP932", "UTF-8");
  return encoder.run(utf8);
}

std::optional<std::string> decode_cp932(std::string_view cp932) {
  thread_local converter decoder("UTF-8", "CP932");
  return decoder.run(cp932);
}

}  // namespace cohort::platform
