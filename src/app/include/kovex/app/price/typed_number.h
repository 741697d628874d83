// Numbers as a trader types or pastes them into a field: read as written, or not at all, so a
// field never turns one number into another. Fields keep every text; their checks say why one
// cannot be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kovex::app {

// The most a price field takes: seven whole digits on the cent grid.
inline constexpr double most_typed_price = 9'999'999.99;

struct TypedNumber {
    double value { 0 };
    // The decimals the text writes after its point, trailing zeros left out ("12.500" has 1).
    std::size_t decimals { 0 };

    bool operator==(TypedNumber const&) const = default;
};

// The text trimmed of blanks at both ends, read as a decimal: an optional leading "-", digits
// with an optional point and fraction (".5" and "5." too), and "," between groups of three
// whole digits ("1,000,000"). Exponents, signs elsewhere, "+", blanks inside, other separators,
// "inf" and "nan" are no number. A value past a double's range reads as an infinity.
std::optional<TypedNumber> read_typed_number(std::string_view text);

} // namespace kovex::app
