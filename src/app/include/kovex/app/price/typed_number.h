// Numbers as a trader types or pastes them into a field: read as written, or not at all, so a
// field never turns one number into another. Fields keep every text; their checks say why one
// cannot be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// A text that read_typed_number reads, written again in plain digits from its own decimal digits
// (never through a binary float, so no digit changes but by the rounding): the whole digits
// without group separators or leading zeros, the fraction rounded half away from zero to at most
// `most_decimals` (a carry runs into the whole part) and written with at least `least_decimals`,
// trailing zeros beyond those dropped when `drop_trailing_zeros` is set, and the point dropped
// when no decimals remain. A "-" stays unless every digit is 0. None when the text is no number.
struct DecimalLayout {
    std::size_t least_decimals { 0 };
    std::size_t most_decimals { 4 };
    bool drop_trailing_zeros { true };
};
std::optional<std::string> rewrite_typed_decimal(std::string_view text, DecimalLayout layout);

// The tidy steps on leaving a field, on the field's trimmed text; none when the text is
// no number or already written so. A quantity is written with at most 4 decimals, trailing zeros
// and point dropped (format_decimal_trimmed: 10.50 becomes 10.5, 2.0000 becomes 2); a price with
// as many decimals as were typed after the point, at least 2 and at most 4 (parse_price_text:
// 12.5 becomes 12.50, 1.23456 becomes 1.2346, 3 becomes 3.00).
std::optional<std::string> tidy_typed_quantity(std::string_view text);
std::optional<std::string> tidy_typed_price(std::string_view text);

} // namespace kovex::app
