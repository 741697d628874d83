// Number and price texts for display and for request bodies; none depends on the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// What every formatter of an optional value writes when the value is absent (U+2014).
inline constexpr std::string_view absent_mark = "—";

// |value| with `decimals` decimals and "," between groups of three integer digits, then "-"
// in front for a value below zero (1234567.891, 2 -> "1,234,567.89"; -1234.5, 0 -> "-1,234").
std::string format_grouped(double value, unsigned decimals);

// From 2 to 6: the decimals that |value| written with 6 decimals keeps after its trailing
// zeros are dropped (0.125 -> 3).
unsigned auto_decimals(double value);

std::string format_grouped_auto(double value);

// The value with `decimals` decimals, without grouping.
std::string format_opt_fixed(std::optional<double> value, unsigned decimals);

// As format_opt_fixed with "+" in front of a value that is not negative (0 -> "+0.00").
std::string format_opt_signed(std::optional<double> value, unsigned decimals);

std::string format_opt_grouped(std::optional<double> value, unsigned decimals);
std::string format_opt_grouped_auto(std::optional<double> value);

// "+" followed by format_grouped for a value >= 0, otherwise format_grouped alone.
std::string format_opt_grouped_signed(std::optional<double> value, unsigned decimals);
std::string format_opt_grouped_signed_auto(std::optional<double> value);

// The value without its fraction (toward zero), saturated to 64 bits; a NaN is "0".
std::string format_opt_int(std::optional<double> value);

// At most 4 decimals, no trailing zeros, never "-0" (100 -> "100", 1.5 -> "1.5").
std::string format_decimal_trimmed(double value);

// format_decimal_trimmed, grouped (1234.5 -> "1,234.5").
std::string format_opt_trimmed(std::optional<double> value);

// At most 8 decimals, no trailing zeros, grouped (0.00004 -> "0.00004").
std::string format_opt_trimmed8(std::optional<double> value);

// A price on its grid: rounded half away from zero and written with 4 decimals for a stock
// below 1 in absolute value, otherwise 2 (0.05 -> "0.0500", option 0.05 -> "0.05").
std::string format_price(double value, bool is_option);

// Thousands, millions, billions and trillions as K, M, B and T with 2, 1 or 0 decimals by
// size (1234 -> "1.23K", 123456 -> "123K"); below 1000 a whole number.
std::string format_abbrev(double value);

} // namespace kovex::core
