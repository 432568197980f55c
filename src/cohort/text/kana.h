// UTF-8 text as code points, and kana folded to hiragana: what searching a
// student and the readings of the class lists both need.
#pragma once

#include <string>
#include <string_view>

namespace cohort {

// The code points of valid UTF-8; a stray byte stands for itself, so
// nothing typed is lost.
std::u32string code_points(std::string_view utf8);
std::string utf8_of(std::u32string_view text);

// Katakana of either width as hiragana, half-width signs widened, each
// voicing mark (half-width, combining or spacing) joined to the kana before
// it; a mark that cannot join is dropped.
std::u32string hiragana_of(std::u32string_view text);

}  // namespace cohort
