// Texts of an office's list in the forms the files keep. All UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roster {

// Full-width ASCII letters, digits and signs as ASCII, the wide space as a
// plain one, and spaces trimmed off both ends.
std::string narrowed(std::string_view text);

// A birth date as yyyy/MM/dd from the forms offices write: 2010/4/5,
// 2010-04-05, 2010.4.5, 20100405, 2010年4月5日, H22.4.5, 平成22年4月5日,
// R2.4.5, 令和元年5月1日, and Excel date serials (40273). Nothing for a text
// that is not one of them or not a real day.
std::optional<std::string> normalised_date(std::string_view text);

// A reading as the class lists keep it: hiragana (katakana of either width
// turned), the parts joined by one wide space.
std::string normalised_kana(std::string_view text);

// A name with its parts joined by one wide space.
std::string normalised_name(std::string_view text);

// "男" or "女" from 男, 男子, M, 1 / 女, 女子, F, 2; nothing otherwise.
std::optional<std::string> normalised_sex(std::string_view text);

// The class name "1-2" from a grade ("1", "1年", "１") and a class ("2",
// "2組", "A", or a whole "1-2"); the class alone when no grade is given.
std::string class_name_of(std::string_view grade, std::string_view class_text);

// The first character of the text that CP932 cannot hold, as
// 「𠮷」(U+20BB7); nothing when all can.
std::optional<std::string> first_non_cp932(std::string_view text);

}  // namespace roster
