#include "cohort/text.h"

namespace cohort {

namespace {
long length_of(std::string_view text) { return static_cast<long>(text.size()); }
}  // namespace

// A negative count passes the length test but takes nothing.
void left_part(std::string_view text, long count, std::string& out) {
  if (count < length_of(text)) out.assign(text.substr(0, count < 0 ? 0 : count));
}

void mid_part(std::string_view text, long from, long count, std::string& out) {
  const long length = length_of(text);
  if (count < length && length + 1 >= from + count) {
    if (from < 1 || count <= 0) {
      out.clear();
      return;
    }
    out.assign(text.substr(from - 1, count));
  }
}

void right_part(std::string_view text, long count, std::string& out) {
  const long length = length_of(text);
  if (count < length) out.assign(count <= 0 ? std::string_view{} : text.substr(length - count));
}

}  // namespace cohort
