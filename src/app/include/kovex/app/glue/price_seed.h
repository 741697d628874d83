// The price seed of the multi-row order entry: what its rows' pricing needs to know of the
// first row when that row is the parent of the others.
#pragma once

#include <kovex/app/stores/market_store.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/order_entry/price_input.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kovex::app {

// A row that takes the parent's price, with its position in the list.
struct SeededRow {
    std::uint64_t row_id { 0 };
    std::size_t position { 0 };

    bool operator==(SeededRow const&) const = default;
};

struct PriceSeed {
    // The grouping; with a parent also its contract, its resolved price or the reason it has
    // none, and its time in force.
    core::ParentPricing parent;
    core::PricingQuote quote; // the parent's quote, empty when the market has none
    std::vector<SeededRow> seeded_rows;
};

// Only 1st triggers 2nd and 1st triggers OCO have a parent: the first row, whose quote is the
// market's quote of exactly its contract symbol.
PriceSeed build_price_seed(std::span<core::EntryRow const> rows, core::Grouping grouping, MarketStore const& market);

} // namespace kovex::app
