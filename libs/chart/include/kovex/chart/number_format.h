// Number texts of the chart's labels, character for character those of the ECMAScript
// Number-to-string conversion and of Number.prototype.toFixed for the same 64-bit float.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::chart {

// How the price-label code writes a value. The engine builds only the plain kind (0) without
// grouping; the other kinds and grouping are not written differently.
struct ValueDisplayMode {
    double decimals { 0 };
    std::uint8_t kind { 0 };
    bool grouping { false };
};

// The shortest digits that read back to x: positional for 1e-6 <= |x| < 1e21 (0.000001, 100),
// else with an exponent (1e+21, 1.5e-7); "NaN", "Infinity", "-Infinity"; both zeros "0".
std::string number_to_text(double x);

// x >= 0 rounded from its exact binary value to `decimals` fraction digits, an exact tie up.
std::string format_fixed_half_up(double x, unsigned decimals);

// toFixed: the decimal count is truncated (NaN counts as 0); none outside 0..100. |x| >= 1e21
// is written as by number_to_text.
std::optional<std::string> number_to_fixed(double x, double decimals);

// toFixed with the decimal count limited to 0..20 (NaN or infinite: 2).
std::string number_to_fixed_clamped(double x, double decimals);

std::string format_axis_value(double value, ValueDisplayMode const& mode);

// Large values with a K, M or B suffix, chosen by the unrounded magnitude, and no trailing
// zeros (1500 -> "1.5K", 999999 -> "1000K").
std::string format_compact(double value, double decimals);

} // namespace kovex::chart
