// Number and price texts for display and for request bodies; none depends on the locale.
#pragma once

#include <kovex/core/security_kind.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// What every formatter of an optional value writes when the value is absent (U+2014).
inline constexpr std::string_view absent_mark = "—";

// How many decimals a number text has.
struct Decimals {
    enum class Rule : std::uint8_t {
        Exactly, // `count` decimals, rounded from the exact binary value with ties to even
        Auto, // auto_decimals of the value
        AtMost, // `count` decimals without their trailing zeros (and then a bare "."), never "-0"
        Truncated, // the whole number toward zero, saturated to 64 bits; a NaN is 0
    };

    Rule rule { Rule::Exactly };
    unsigned count { 0 };

    static constexpr Decimals exactly(unsigned count) { return { Rule::Exactly, count }; }
    static constexpr Decimals automatic() { return { Rule::Auto, 0 }; }
    static constexpr Decimals at_most(unsigned count) { return { Rule::AtMost, count }; }
    static constexpr Decimals truncated() { return { Rule::Truncated, 0 }; }
};

enum class DigitGrouping : std::uint8_t {
    None,
    Thousands, // "," between groups of three integer digits
};

enum class NumberSign : std::uint8_t {
    NegativeOnly, // "-" for a negative value, nothing otherwise
    Always, // also "+" for a value that is not negative; a NaN has no sign
    AboveZero, // also "+" for a value that does not round to zero or below ("0.00", "+0.01")
};

struct NumberFormat {
    Decimals decimals {};
    DigitGrouping grouping { DigitGrouping::None };
    NumberSign sign { NumberSign::NegativeOnly };
    std::string_view absent { absent_mark };
};

// The one number formatter; the named ones below are its common combinations.
// A value that rounds to zero at the decimals written is written as zero, without "-"
// (-0.0 and -0.001 with 2 decimals -> "0.00", or "+0.00" with NumberSign::Always); with
// Decimals::at_most a grouped text is the trimmed text read back and written with the
// decimals it kept. "inf" and "-inf" are signed like numbers, "NaN" never is.
std::string format_number(std::optional<double> value, NumberFormat const& format);

// |value| with `decimals` decimals and "," between groups of three integer digits, then "-"
// in front for a value below zero that does not round to zero (1234567.891, 2 ->
// "1,234,567.89"; -1234.5, 0 -> "-1,234"; -0.001, 2 -> "0.00").
inline std::string format_grouped(double value, unsigned decimals)
{
    return format_number(value, { .decimals = Decimals::exactly(decimals), .grouping = DigitGrouping::Thousands });
}

// A plain number text (an optional "-", digits, an optional fraction) with "," between groups
// of three integer digits ("-1234567.5" -> "-1,234,567.5"): a number kept as text, such as
// significant_text's, grouped as format_grouped groups a value.
std::string format_grouped_text(std::string_view number_text);

// From 2 to 6: the decimals that |value| written with 6 decimals keeps after its trailing
// zeros are dropped (0.125 -> 3).
unsigned auto_decimals(double value);

inline std::string format_grouped_auto(double value)
{
    return format_number(value, { .decimals = Decimals::automatic(), .grouping = DigitGrouping::Thousands });
}

// The value with `decimals` decimals, without grouping.
inline std::string format_opt_fixed(std::optional<double> value, unsigned decimals)
{
    return format_number(value, { .decimals = Decimals::exactly(decimals) });
}

// As format_opt_fixed with "+" in front of a value that is not negative (0 -> "+0.00").
inline std::string format_opt_signed(std::optional<double> value, unsigned decimals)
{
    return format_number(value, { .decimals = Decimals::exactly(decimals), .sign = NumberSign::Always });
}

inline std::string format_opt_grouped(std::optional<double> value, unsigned decimals)
{
    return format_number(value, { .decimals = Decimals::exactly(decimals), .grouping = DigitGrouping::Thousands });
}

inline std::string format_opt_grouped_auto(std::optional<double> value)
{
    return format_number(value, { .decimals = Decimals::automatic(), .grouping = DigitGrouping::Thousands });
}

// "+" followed by format_grouped for a value >= 0, otherwise format_grouped alone.
inline std::string format_opt_grouped_signed(std::optional<double> value, unsigned decimals)
{
    return format_number(value,
        { .decimals = Decimals::exactly(decimals), .grouping = DigitGrouping::Thousands, .sign = NumberSign::Always });
}

inline std::string format_opt_grouped_signed_auto(std::optional<double> value)
{
    return format_number(
        value, { .decimals = Decimals::automatic(), .grouping = DigitGrouping::Thousands, .sign = NumberSign::Always });
}

// The value without its fraction (toward zero), saturated to 64 bits; a NaN is "0".
inline std::string format_opt_int(std::optional<double> value)
{
    return format_number(value, { .decimals = Decimals::truncated() });
}

// At most 4 decimals, no trailing zeros, never "-0" (100 -> "100", 1.5 -> "1.5").
inline std::string format_decimal_trimmed(double value)
{
    return format_number(value, { .decimals = Decimals::at_most(4) });
}

// format_decimal_trimmed, grouped (1234.5 -> "1,234.5").
inline std::string format_opt_trimmed(std::optional<double> value)
{
    return format_number(value, { .decimals = Decimals::at_most(4), .grouping = DigitGrouping::Thousands });
}

// At most 8 decimals, no trailing zeros, grouped (0.00004 -> "0.00004").
inline std::string format_opt_trimmed8(std::optional<double> value)
{
    return format_number(value, { .decimals = Decimals::at_most(8), .grouping = DigitGrouping::Thousands });
}

// A price on its grid: rounded half away from zero and written with 4 decimals for a stock
// below 1 in absolute value, otherwise 2 (0.05 -> "0.0500", option 0.05 -> "0.05").
std::string format_price(double value, SecurityKind kind);

// A price as a view shows it: format_price's grid and decimals, grouped (1234.5 -> "1,234.50",
// 0.05 -> "0.0500"); the absent mark for an absent value, a NaN or an infinity.
std::string format_opt_price(std::optional<double> value, SecurityKind kind);

// The value when it is present and finite: a view shows the absent mark rather than "NaN" or "inf".
inline std::optional<double> finite_or_absent(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// A percentage as a view shows it: `decimals` decimals and "%" (12.345, 1 -> "12.3%"); the
// absent mark, without "%", for an absent value, a NaN or an infinity.
std::string format_opt_percent(
    std::optional<double> value, unsigned decimals, NumberSign sign = NumberSign::NegativeOnly);

// Thousands, millions, billions and trillions as K, M, B and T with 2, 1 or 0 decimals by
// size (1234 -> "1.23K", 123456 -> "123K"); below 1000 a whole number, never "-0".
std::string format_abbrev(double value);

} // namespace kovex::core
