// A working order's line moved to a new price: the checks of the order's state, the replace of
// the order and of the held exits that move by the same distance, and its description.
#pragma once

#include <kovex/features/chart_trading/position_exits.h>

#include <kovex/core/orders/order_request.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {

// An empty text: the line is already there and nothing is to be sent.
struct MoveFailed {
    std::string text;
};

struct OrderMove {
    core::ReplaceDraft replace;
    std::vector<core::ReplaceDraft> child_replaces;
    std::string description;
    double notional { 0 };
};

using MoveRequest = std::variant<MoveFailed, OrderMove>;

struct NewPrices {
    std::optional<double> limit_price;
    std::optional<double> stop_price;
    std::optional<double> quantity;
};

// A text when the order cannot be replaced as asked.
std::variant<core::ReplaceDraft, std::string> build_replace_draft(
    core::OrderRecord const& order, core::OrderType type, NewPrices const& prices);

MoveRequest build_line_move_request(PositionExitContext const& context, std::string_view order_id, bool limit_line,
    double price, std::optional<double> market_price);

} // namespace kovex::features::chart_trading
