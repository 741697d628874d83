// The order entry's multi-leg order: its settings (net price, type, time in force), the checks
// of the rows as legs, the split of row quantities into an order quantity and leg ratios, and
// the leg plan that tells whether the combination changed.
#pragma once

#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/orders/order_defaults.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct MultiLegOrder {
    PriceInput net_price { .text = {}, .source = PriceSource::Mark }; // absolute, or from MARK or NAT
    bool gtc { false }; // DAY when clear
    EntryOrderType order_type { EntryOrderType::Limit }; // Limit or Market

    bool operator==(MultiLegOrder const&) const = default;
};

// The defaults built from the built-in order defaults.
MultiLegOrder default_multileg_order();
MultiLegOrder new_multileg_order(OrderDefaults const& defaults);

struct LegProblem {
    std::size_t row { 0 }; // 0-based
    EntryCell cell { EntryCell::Symbol };
    std::string message;

    bool operator==(LegProblem const&) const = default;
};

struct LegRatios {
    std::uint32_t quantity { 0 }; // the order quantity
    std::vector<std::uint32_t> ratios; // one per row, in row order

    bool operator==(LegRatios const&) const = default;
};

struct PlannedLeg {
    std::optional<std::string> contract_symbol;
    bool sell { false };
    std::uint32_t ratio { 0 };

    bool operator==(PlannedLeg const&) const = default;
};

struct LegPlan {
    std::vector<PlannedLeg> legs; // sorted by contract symbol, then BUY before SELL, then ratio
    bool first_sell { false }; // the side of the first row

    bool operator==(LegPlan const&) const = default;
};

// Why the time-in-force menu of a multi-leg order refuses `tif`, or nothing.
std::optional<std::string_view> multileg_tif_block_reason(EntryTif tif);

// Why the order-type menu of a multi-leg order refuses `type`, or nothing.
std::optional<std::string_view> multileg_type_block_reason(EntryOrderType type);

// Problems of the rows as legs, row by row in list order.
std::vector<LegProblem> validate_multileg_rows(std::span<EntryRow const> rows);

// Nothing unless every quantity is a whole number above 0.
std::optional<LegRatios> leg_ratios(std::span<EntryRow const> rows);

std::optional<LegPlan> multileg_leg_plan(std::span<EntryRow const> rows);

// Whether the net price follows the combination or the settings return to their defaults.
enum class NetPriceRefresh : std::uint8_t { Follow, Reset };

// Keeps the net price in step with the combination (or resets the settings); true when the
// settings changed.
bool refresh_multileg_net_price(MultiLegOrder& settings, NetPriceRefresh refresh, LegPlan const* previous,
    std::span<EntryRow const> rows, std::optional<double> default_net_price, OrderDefaults const& defaults);

} // namespace kovex::core
