#include "cohort/text/kana.h"

namespace cohort {

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Half-width katakana U+FF61..U+FF9D as their full-width forms.
constexpr std::u32string_view half_width_kana =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// Hiragana that a voicing mark turns into the next code point (か -> が),
// and those that a semi-voicing mark turns into the one after (は -> ぱ).
bool takes_voicing(char32_t c) {
  if (c >= U'か' && c <= U'ち') return (c - U'か') % 2 == 0;
  if (c == U'つ' || c == U'て' || c == U'と') return true;
  return c >= U'は' && c <= U'ほ' && (c - U'は') % 3 == 0;
}
bool takes_semi_voicing(char32_t c) { return c >= U'は' && c <= U'ほ' && (c - U'は') % 3 == 0; }

}  // namespace

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length <= 1 || i + length > utf8.size()) {
      out.push_back(lead);
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

std::u32string hiragana_of(std::u32string_view text) {
  std::u32string folded;
  for (char32_t c : text) {
    if (c >= 0xFF61 && c <= 0xFF9D) c = half_width_kana[c - 0xFF61];
    if (c >= U'ァ' && c <= U'ヶ') c -= U'ァ' - U'ぁ';
    const bool voicing = c == 0xFF9E || c == 0x3099 || c == U'゛';
    const bool semi_voicing = c == 0xFF9F || c == 0x309A || c == U'゜';
    if (voicing || semi_voicing) {
      if (!folded.empty()) {
        char32_t& last = folded.back();
        if (voicing && last == U'う') last = U'ゔ';
        else if (voicing && takes_voicing(last)) last += 1;
        else if (semi_voicing && takes_semi_voicing(last)) last += 2;
      }
      continue;
    }
    folded.push_back(c);
  }
  return folded;
}

}  // namespace cohort
