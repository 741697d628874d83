// The legs of one order that closes the selected option positions together, and the whole
// size of a position that their ratios are worked out from.
#pragma once

#include <kovex/core/option_symbol.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

// One selected option position with its parsed option symbol.
struct ClosingPosition {
    std::string symbol;
    double quantity { 0 }; // negative when short
    OccParts option;
};

struct ClosingLeg {
    std::string symbol;
    std::string expiry; // 20YY-MM-DD
    std::string label; // "AAPL 152.5P 2024-06-21"
    double strike { 0 };
    std::uint32_t ratio { 0 };
    bool is_long { false }; // the position's quantity is above 0 (`long` is a keyword)
    bool put { false };

    bool operator==(ClosingLeg const&) const = default;
};

// The absolute quantity rounded half away from zero, limited to 0 to 4294967295 (NaN gives 0).
std::uint32_t whole_position_size(double quantity);

// One leg per position, in order, each with its whole size divided by `divisor` (not 0: the
// greatest common divisor of the positions' whole sizes) as its ratio.
std::vector<ClosingLeg> closing_legs(std::span<ClosingPosition const> positions, std::uint32_t divisor);

} // namespace kovex::core
