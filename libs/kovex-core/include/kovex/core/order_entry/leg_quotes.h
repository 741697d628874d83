// The legs of a staged multi-leg order with the current quote prices of their contracts, from
// which the order entry works out the combination's mid and natural price.
#pragma once

#include <kovex/core/order_entry/order_entry_row.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

// The four prices of one symbol's quote in the market store's order; the combination figures
// use the first two. All absent for a symbol the store does not know.
using QuotePrices = std::array<std::optional<double>, 4>;

// Looks one contract symbol up in the market data; reads only.
using QuotePricesLookup = std::function<QuotePrices(std::string const& symbol)>;

struct LegQuote {
    std::uint32_t ratio { 0 };
    bool sell { false };
    QuotePrices prices {};

    bool operator==(LegQuote const&) const = default;
};

// One entry per row paired with a ratio (as many as the shorter list), in row order; none as
// soon as a row has no contract symbol, whatever the other rows hold.
std::optional<std::vector<LegQuote>> collect_leg_quotes(
    std::span<EntryRow const> rows, std::span<std::uint32_t const> ratios, QuotePricesLookup const& quote_prices);

} // namespace kovex::core
