// The ids that name a native chart's trading lines, the tick every chart price is rounded to,
// and the number texts written on the lines and in chart trading messages.
#pragma once

#include <kovex/core/linked_orders/linked_group.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kovex::features::chart_trading {

// Which exit of a position or of the chart draft a line or chip stands for.
enum class ChartExitKind : std::uint8_t { TakeProfit = 0, StopLoss = 1, Other = 2 };

// "take profit", "stop loss", "other order".
std::string_view exit_kind_word(ChartExitKind kind);

struct OrderLineRef {
    std::string order_id;
    bool limit { false }; // the limit-price line; false: the stop-price line

    bool operator==(OrderLineRef const&) const = default;
};

struct PositionLineRef {
    bool operator==(PositionLineRef const&) const = default;
};

struct DraftEntryRef {
    bool operator==(DraftEntryRef const&) const = default;
};

struct DraftExitRef {
    ChartExitKind kind { ChartExitKind::TakeProfit };

    bool operator==(DraftExitRef const&) const = default;
};

// A line chart trading can act on; the ticket's draft lines are none of these.
using ChartLineRef = std::variant<OrderLineRef, PositionLineRef, DraftEntryRef, DraftExitRef>;

// "order:{id}:limit", "order:{id}:stop", "pos:…", "cdraft:entry", "cdraft:tp", "cdraft:sl";
// compared exactly. The order id runs up to the next ":", so an id holding one names no line.
std::optional<ChartLineRef> parse_order_line_id(std::string_view id);

std::string order_line_id(std::string_view order_id, bool limit);
std::string position_line_id(std::string_view symbol);
std::string draft_line_id(std::string_view draft_id);
std::string chart_draft_line_id(std::optional<ChartExitKind> exit); // none: the entry line

// A stock order of the chart's symbol (no option contract).
core::StagedOrder stock_order(std::string_view symbol, core::OrderSide side, double quantity, core::OrderType type,
    std::optional<double> limit_price, std::optional<double> stop_price, core::TimeInForce time_in_force);

// 2 decimals from 1 up in absolute value, 4 below, rounded half away from zero.
double round_to_tick(double price);
// 0.01 from 1 up in absolute value, 0.0001 below.
double tick_size(double price);

// |x| with at most 4 decimals (300 -> "300", -1.5 -> "1.5").
std::string format_line_quantity(double x);
// x with 2 decimals from 1 up in absolute value, else 4 (1 -> "1.00", -0.5 -> "-0.5000").
std::string format_line_price(double x);

} // namespace kovex::features::chart_trading
