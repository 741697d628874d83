// The lines a native chart draws for its symbol: working stock orders (a line per price), the
// stock position, the ticket's draft lines and the chart's own draft order, each with the id
// chart trading knows it by.
#pragma once

#include <kovex/chart/color.h>
#include <kovex/chart/order_line.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/order_entry/draft_lines.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::chart_trading {

enum class OrderLineStyle : std::uint8_t { Solid = 0, Dashed = 1, Dotted = 2, LongDash = 3 };

struct ChartOrderLine {
    std::string id;
    chart::OrderLine line;

    bool operator==(ChartOrderLine const&) const = default;
};

// The chart's own draft order; never stored.
struct ChartDraft {
    std::string symbol;
    double quantity { 0 };
    double entry_price { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    core::OrderType order_type { core::OrderType::Limit }; // chart trading sets Limit or Stop
    std::optional<double> take_profit;
    std::optional<double> stop_loss;
    bool good_till_cancelled { false };

    bool operator==(ChartDraft const&) const = default;
};

struct OrderLineColours {
    chart::Rgba up {};
    chart::Rgba down {};
};

// What the lines are built from. `orders` in the store's sorted order and `positions` may hold
// other symbols; only the chart symbol's are used.
struct OrderLineSources {
    std::string_view symbol;
    std::span<core::OrderRecord const> orders;
    std::span<core::PositionRecord const> positions;
    std::span<core::DraftLine const> draft_lines; // the ticket's, any symbol
    ChartDraft const* chart_draft { nullptr };
    OrderLineColours colours;
    // The symbol's quote: the position's label shows its profit or loss at this price.
    std::optional<core::Quote> quote;
};

// Working-order lines (stop before limit), position lines, ticket draft lines, chart draft lines
// (entry, take profit, stop loss): the engine draws later lines over earlier ones.
std::vector<ChartOrderLine> build_order_lines(OrderLineSources const& sources);

// "Lmt", "Mkt", "Stp", "Stp Lmt".
std::string_view draft_type_word(core::OrderType type);

} // namespace kovex::features::chart_trading
