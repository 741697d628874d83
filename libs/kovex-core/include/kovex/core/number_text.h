// Locale-free conversion between numbers and text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::core {

enum class NonFinite { Reject, Accept };

// Reads a decimal floating-point text only when the whole text is a number: no surrounding
// blanks, an optional leading "+" or "-", "." as the decimal point. "inf", "infinity" and
// "nan" (any case) are numbers only with NonFinite::Accept.
std::optional<double> parse_number(std::string_view text, NonFinite non_finite = NonFinite::Reject);

// The value with exactly `decimals` decimals, rounded from its exact binary value with ties
// to even; "-" for a negative value that does not round to zero (-0.001, 2 -> "0.00", and
// negative zero is "0.00"); "inf", "-inf", "NaN".
std::string format_fixed(double value, unsigned decimals);

// A fixed-point text without the "-" of a value that rounded to zero ("-0.00" -> "0.00"):
// a zero has no sign whatever side of it the value was.
constexpr std::string_view without_sign_of_zero(std::string_view text)
{
    if (!text.starts_with('-') || text.size() == 1)
        return text;
    for (char const c : text.substr(1))
        if (c != '0' && c != '.')
            return text;
    return text.substr(1);
}

// format_fixed into `buffer`, for callers that must not allocate: nothing when the value is
// not finite or the text does not fit.
std::optional<std::string_view> write_fixed(std::span<char> buffer, double value, unsigned decimals);

// The shortest decimal text that reads back as the same number, never with an exponent
// (150 -> "150", 2.5 -> "2.5", 0.1 -> "0.1").
std::string format_shortest(double value);

// The significant decimal digits a double holds: a text of at most so many reads back as a
// double whose shortest text has the same digits.
inline constexpr int double_decimal_digits = 15;

// The value's decimal text rounded to double_decimal_digits significant digits, without an
// exponent. What a computed value carries beyond them is binary noise (187.42000000000002,
// 0.30000000000000004) and goes; past 15 integer digits the rest are zeros
// (123456789012345678901.5 -> "123456789012346000000"); a value written with at most 15 digits
// comes back as it was. Zero and values that are not finite are written as format_shortest
// writes them.
std::string significant_text(double value);

// A plain decimal text (an optional sign, digits and one ".") with more significant digits than
// a double holds, written as significant_text of its value, its "+" kept
// ("+41.660000000000004" -> "+41.66"); none for any other text, which stands as it is.
std::optional<std::string> noise_free_decimal_text(std::string_view text);

} // namespace kovex::core
