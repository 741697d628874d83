// Small text routines used by the readers: Unicode trimming and ASCII case handling.
#pragma once

#include <string>
#include <string_view>

namespace kovex::core {

// Removes leading and trailing characters with the Unicode White_Space property.
std::string_view trim(std::string_view text);

// The text without any character that has the Unicode White_Space property.
std::string remove_white_space(std::string_view text);

// Full Unicode upper-casing ("ß" becomes "SS"); ASCII upper-casing when ICU cannot map it.
std::string unicode_upper(std::string_view text);

std::string ascii_upper(std::string_view text);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

// True when byte `index` of `text` starts a UTF-8 character or is the end of the text.
bool is_char_boundary(std::string_view text, std::size_t index);

} // namespace kovex::core
