// Keystroke filters of numeric price fields: whether the text typed so far is still
// acceptable (the field keeps its previous text when not, and its view says why).
#pragma once

#include <kovex/core/typing_filter.h>

#include <string_view>

namespace kovex::app {

// Up to 6 digits, optionally a point and up to 4 more digits; the empty text, "." and "5." are
// accepted so that a field can be cleared and typed into.
inline constexpr core::NumberTextRule unsigned_price_rule { .whole_digits = 6, .decimals = 4 };
bool accept_unsigned_price_text(std::string_view text);

// The same with one optional leading "-" and up to 7 digits before the point.
inline constexpr core::NumberTextRule signed_price_rule { .whole_digits = 7, .decimals = 4, .minus = true };
bool accept_signed_price_text(std::string_view text);

} // namespace kovex::app
