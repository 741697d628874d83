// Awkward numbers for the cells of every view, and what a cell's text may look like.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace kovex::features::testing {

// Binary noise, tiny and huge values, negative zero and the numbers that are not numbers.
inline constexpr std::array<double, 10> awkward_numbers { {
    0.1 + 0.2,
    187.42000000000002,
    1e-7,
    -1e-7,
    -0.0,
    1e12,
    -1e12,
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
} };

// What is wrong with a shown text: an exponent, "nan" or "inf", a negative zero, or more
// than `max_decimals` digits after a point; empty when the text is well formed.
inline std::string number_text_fault(std::string_view text, unsigned max_decimals = 6)
{
    std::string lower(text);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto letter
        = [&](std::size_t at) { return at < lower.size() && std::isalpha(static_cast<unsigned char>(lower[at])); };
    // Words in a cell's text ("Financials", "Info") are no numbers: a bad word stands alone.
    for (std::string_view bad : { "nan", "inf" }) {
        for (auto at = lower.find(bad); at != std::string::npos; at = lower.find(bad, at + 1)) {
            if ((at == 0 || !letter(at - 1)) && (!letter(at + bad.size()) || lower.substr(at, 8) == "infinity"))
                return "writes " + std::string(bad);
        }
    }
    for (std::string_view bad : { "e+", "e-" }) {
        for (auto at = lower.find(bad); at != std::string::npos; at = lower.find(bad, at + 1)) {
            if (at > 0 && std::isdigit(static_cast<unsigned char>(lower[at - 1])))
                return "writes an exponent";
        }
    }
    for (std::size_t at = text.find("-0"); at != std::string::npos; at = text.find("-0", at + 1)) {
        auto const rest = text.substr(at + 1);
        if (rest.find_first_not_of("0.,") == std::string_view::npos
            || !std::isdigit(static_cast<unsigned char>(rest[rest.find_first_not_of("0.,")])))
            return "writes a negative zero";
    }
    for (std::size_t at = text.find('.'); at != std::string_view::npos; at = text.find('.', at + 1)) {
        std::size_t digits = 0;
        while (at + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1 + digits])))
            ++digits;
        if (digits > max_decimals)
            return "writes " + std::to_string(digits) + " decimals";
    }
    return {};
}

} // namespace kovex::features::testing
