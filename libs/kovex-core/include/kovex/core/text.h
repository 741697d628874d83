// Small text routines used by the readers: Unicode trimming, splitting, case mapping and
// UTF-8 repair.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Removes leading and trailing characters with the Unicode White_Space property.
std::string_view trim(std::string_view text);

// The text without any character that has the Unicode White_Space property.
std::string remove_white_space(std::string_view text);

// Full Unicode upper-casing ("ß" becomes "SS"); ASCII upper-casing when ICU cannot map it.
std::string unicode_upper(std::string_view text);

// Full Unicode lower-casing ("İ" gains a combining dot); ASCII lower-casing when ICU cannot.
std::string unicode_lower(std::string_view text);

// The first character that is alphabetic or numeric in the Unicode sense, as its UTF-8 bytes;
// none when the text holds no such character.
std::optional<std::string> first_alphanumeric(std::string_view text);
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

// The runs of characters between runs of Unicode White_Space, in order.
std::vector<std::string_view> split_at_white_space(std::string_view text);

// The bytes with every ill-formed UTF-8 part replaced by U+FFFD (one per maximal ill-formed
// part), so that text from outside is valid UTF-8 before anything reads it.
std::string repair_utf8(std::string_view bytes);

// Where the first ill-formed UTF-8 part of the bytes starts; none when they are valid UTF-8.
std::optional<std::size_t> first_ill_formed_utf8(std::string_view bytes);

// True when byte `index` of `text` starts a UTF-8 character or is the end of the text.
bool is_char_boundary(std::string_view text, std::size_t index);

// The number of characters (Unicode scalar values) of UTF-8 text.
std::size_t count_characters(std::string_view text);

// The offset `count` characters after `offset`, stopping at the end of the text.
std::size_t advance_characters(std::string_view text, std::size_t offset, std::size_t count);

} // namespace kovex::core
