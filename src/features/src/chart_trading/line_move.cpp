// Building the replace requests of a dragged or keyed order line.
#include <kovex/features/chart_trading/line_move.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/price_grid.h>

#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using core::OrderStatus;
using core::OrderType;

// Absorbs floating-point noise when two prices already rounded to the tick are compared.
constexpr double tolerance = 1e-9;

// Folds a missing, non-finite or non-positive price into nullopt, so the callers need a single
// test for "no price". A good price comes back on the tick grid.
std::optional<double> usable(std::optional<double> price)
{
    if (price && std::isfinite(*price) && *price > 0)
        return round_to_tick(*price);
    return std::nullopt;
}

bool uses_stop_price(OrderType type)
{
    return type == OrderType::Stop || type == OrderType::StopLimit;
}

// The checks a moved position exit must still pass, as a single protecting order.
std::optional<std::string> check_moved_exit(PositionExitContext const& context, ChartExitKind kind,
    core::ReplaceDraft const& replace, std::optional<double> market_price)
{
    // Only the prices that the order type uses are passed on; a stop or market order goes without
    // a limit price.
    auto const exit = stock_order(replace.symbol, replace.side, replace.quantity, replace.order_type,
        replace.order_type == OrderType::Stop || replace.order_type == OrderType::Market ? std::nullopt
                                                                                         : replace.limit_price,
        uses_stop_price(replace.order_type) ? replace.stop_price : std::nullopt, replace.time_in_force);
    bool const stop = kind == ChartExitKind::StopLoss;
    // An unknown position quantity is checked as 0, while a missing market price stays missing.
    core::PositionContext const position {
        .mark = market_price, .symbol = context.symbol, .quantity = context.qty.value_or(0)
    };
    // Every kind but StopLoss is checked as a take profit, so the caller has to keep
    // ChartExitKind::Other away from here.
    auto const issues = core::check_protect_order(
        core::GroupRole { .tag = stop ? core::GroupRoleTag::StopLoss : core::GroupRoleTag::TakeProfit },
        stop ? core::ExitTest::Stop : core::ExitTest::Limit, exit, position);
    // Only the first issue is shown, even when the check finds several.
    if (issues.empty())
        return std::nullopt;
    return core::fmt_advanced_order_issue(issues.front());
}

} // namespace

// Gives either a complete replacement or the text that tells the user why there is none.
// build_line_move_request uses it for the dragged order and for each held exit that moves along,
// so both obey the same rules.
std::variant<core::ReplaceDraft, std::string> build_replace_draft(
    core::OrderRecord const& order, OrderType type, NewPrices const& prices)
{
    if (core::is_option_security_type(order) || !order.legs.empty())
        return std::string("Option orders are changed from the order ticket, not the chart.");
    if (type == OrderType::Market)
        return std::string("A market order has no price to move.");
    auto const quantity = prices.quantity.value_or(order.quantity);
    // Tested after rounding to 4 decimals, the precision that goes into the draft: 0.00004 would
    // become 0 and is refused here.
    if (!std::isfinite(quantity) || core::round_half_away(std::abs(quantity), 4) <= 0)
        return std::string("Quantity must be more than 0.");
    // A price that is not being moved keeps the order's current value, so dragging the trigger of
    // a stop limit leaves its limit in place. The fallback applies only to a missing new price; a
    // new price that is present but unusable ends as nullopt.
    auto const limit = usable(prices.limit_price ? prices.limit_price : order.limit_price);
    auto const stop = usable(prices.stop_price ? prices.stop_price : order.stop_price);
    if (type == OrderType::Stop && !stop)
        return std::string("A stop order needs a trigger price.");
    if ((type == OrderType::Limit || type == OrderType::StopLimit) && !limit)
        return std::string("A limit order needs a price.");
    if (type == OrderType::StopLimit && !stop)
        return std::string("A stop order needs a trigger price.");
    // A time in force that can't be read becomes Day, so the draft never goes out with None.
    auto tif = core::parse_time_in_force_text(order.time_in_force);
    if (tif == core::TimeInForce::None)
        tif = core::TimeInForce::Day;
    core::ReplaceDraft draft;
    // The record may hold a price its type doesn't use; such a price is cleared rather than
    // copied.
    draft.limit_price = type == OrderType::Limit || type == OrderType::StopLimit ? limit : std::nullopt;
    draft.stop_price = uses_stop_price(type) ? stop : std::nullopt;
    draft.symbol = order.symbol;
    // Always positive, since the side is carried in its own field. Without an override this is the
    // order's total quantity, not what remains after fills.
    draft.quantity = core::round_half_away(std::abs(quantity), 4);
    draft.side = order.side;
    draft.order_type = type;
    draft.time_in_force = tif;
    // Ties the replacement to the order it replaces; the order's id stands in when it has no
    // cl_ord_id.
    draft.orig_cl_ord_id = order.cl_ord_id.value_or(order.id);
    return draft;
}

// Works on the collected context and sends nothing. It finds the order, turns away states that
// can't be changed now, builds the replacement, checks it if it protects the position, and then
// shifts the held exits. Any failure ends the whole request, so an entry is never returned without
// its exits.
MoveRequest build_line_move_request(PositionExitContext const& context, std::string_view order_id, bool limit_line,
    double price, std::optional<double> market_price)
{
    ChartOrder const* found = nullptr;
    for (auto const& order : context.orders)
        if (order.order.id == order_id) {
            found = &order;
            break;
        }
    if (!found)
        return MoveFailed { "That order is no longer working." };
    auto const& order = found->order;
    // These states are still waiting for an answer, so a second change would race with the first.
    // All other states pass, Held included.
    switch (order.status) {
    case OrderStatus::Sent:
    case OrderStatus::Pending:
    case OrderStatus::Unknown: return MoveFailed { "Wait for the broker to accept the order before moving it." };
    case OrderStatus::PendingCancel: return MoveFailed { "That order is being cancelled." };
    case OrderStatus::PendingReplace: return MoveFailed { "Wait for the order's last change to finish." };
    default: break;
    }
    auto const new_price = round_to_tick(price);
    // Catches NaN too, and prices so small that they round to 0.
    if (!(new_price > 0))
        return MoveFailed { "The price must be more than 0." };
    auto const old_price = limit_line ? order.limit_price : order.stop_price;
    // Dropping a line on its own tick changes nothing, so the failure carries an empty text. The
    // old price is rounded for this test as well, because an order may rest between ticks.
    if (old_price && std::abs(round_to_tick(*old_price) - new_price) <= tolerance)
        return MoveFailed { "" };

    // Just the dragged side is filled in; build_replace_draft takes the other one from the order.
    NewPrices prices;
    (limit_line ? prices.limit_price : prices.stop_price) = new_price;
    auto built = build_replace_draft(order, found->order_type, prices);
    if (auto const* text = std::get_if<std::string>(&built))
        return MoveFailed { *text };
    auto replace = std::get<core::ReplaceDraft>(std::move(built));

    // A held exit waits for its entry and may have no position to be measured against, so only
    // top-level exits are checked.
    if (found->is_exit && !found->parent_id && found->exit_kind != ChartExitKind::Other)
        if (auto problem = check_moved_exit(context, found->exit_kind, replace, market_price))
            return MoveFailed { *problem };

    std::vector<core::ReplaceDraft> child_replaces;
    // Without an old price there is no distance to carry over, and the held exits stay where they
    // are.
    if (old_price) {
        // Held exits keep their distance from the entry: moving it from 50.00 to 51.50 takes a
        // stop from 48.00 to 49.50 and a target from 55.00 to 56.50.
        auto const distance = new_price - *old_price;
        for (auto const* child : collect_child_orders(context, order.id)) {
            bool const by_stop = uses_stop_price(child->order_type);
            auto const child_price = by_stop ? child->order.stop_price : child->order.limit_price;
            // An exit without a price has no line to shift and doesn't block the move.
            if (!child_price)
                continue;
            auto const moved = round_to_tick(*child_price + distance);
            // A large move down can push a low exit through zero. The whole move is refused then,
            // since leaving that exit behind would change its distance.
            if (!(moved > 0))
                return MoveFailed { "That would put one of its exits at or below 0." };
            NewPrices child_prices;
            (by_stop ? child_prices.stop_price : child_prices.limit_price) = moved;
            auto child_built = build_replace_draft(child->order, child->order_type, child_prices);
            if (auto const* text = std::get_if<std::string>(&child_built))
                return MoveFailed { *text };
            child_replaces.push_back(std::get<core::ReplaceDraft>(std::move(child_built)));
        }
    }

    std::string_view prefix = found->exit_kind == ChartExitKind::TakeProfit ? "TP "
        : found->exit_kind == ChartExitKind::StopLoss                       ? "SL "
                                                                            : "";
    // Reads like "Move BUY 100 XYZ Lmt to 51.50". The quantity shown is what remains unfilled.
    auto description = "Move " + std::string(prefix) + (order.side == core::OrderSide::Buy ? "BUY " : "SELL ")
        + core::format_decimal_trimmed(remaining_of(order)) + " " + order.symbol + " "
        + std::string(found->order_type == OrderType::Limit ? "Lmt"
                : found->order_type == OrderType::Stop      ? "Stp"
                : found->order_type == OrderType::StopLimit ? "Stp Lmt"
                                                            : "Mkt")
        + " to " + format_line_price(new_price);
    // Singular and plural differ in two words: "Its 1 held exit moves with it." against "Its 2
    // held exits move with it."
    if (auto const n = child_replaces.size(); n > 0)
        description += ". Its " + std::to_string(n) + " held exit" + (n == 1 ? "" : "s") + " move" + (n == 1 ? "s" : "")
            + " with it.";
    // Based on the total quantity, as the replacement draft is, and not on the remaining quantity
    // in the description.
    auto const notional = new_price * order.quantity;
    return OrderMove { std::move(replace), std::move(child_replaces), std::move(description), notional };
}

} // namespace kovex::features::chart_trading
