// Classifying a symbol's orders as the position's exits and building new exit requests.
#include <kovex/features/chart_trading/position_exits.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using core::AdvancedOrderRole;
using core::OrderSide;
using core::OrderStatus;
using core::OrderType;

// Lets an order for the whole position pass as such when fractional quantities differ only by
// floating-point noise.
constexpr double tolerance = 1e-9;

// The type text wins when it can be read. Otherwise the prices decide: both mean a stop limit, one
// means that type, and none means a market order.
OrderType type_of(core::OrderRecord const& order)
{
    auto const parsed = core::parse_order_type_text(order.order_type);
    if (parsed != OrderType::None)
        return parsed;
    if (order.limit_price && order.stop_price)
        return OrderType::StopLimit;
    if (order.limit_price)
        return OrderType::Limit;
    if (order.stop_price)
        return OrderType::Stop;
    return OrderType::Market;
}

// Entry and Parent are not among these, so an entry never carries the group id in its ChartOrder.
bool keeps_group_id(AdvancedOrderRole role)
{
    return role == AdvancedOrderRole::Sibling || role == AdvancedOrderRole::ProfitTarget
        || role == AdvancedOrderRole::StopLoss || role == AdvancedOrderRole::Child;
}

// A quantity of 0 would be treated like a short here, so the caller tests for it first.
bool opposite_to(OrderSide side, double position_quantity)
{
    return position_quantity > 0 ? side == OrderSide::Sell : side == OrderSide::Buy;
}

std::string_view kind_head(ChartExitKind kind)
{
    return kind == ChartExitKind::StopLoss ? "Stop loss:" : "Take profit:";
}

// Callers append a further sentence after ". ", which would double the stop at the end of a
// message.
std::string without_trailing_stops(std::string text)
{
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// Lists the finished states only. Held, pending and unknown orders all count as working, and so
// would a status added later.
bool is_chart_working_status(OrderStatus status)
{
    switch (status) {
    case OrderStatus::Filled:
    case OrderStatus::Canceled:
    case OrderStatus::Rejected:
    case OrderStatus::Expired:
    case OrderStatus::Replaced: return false;
    default: return true;
    }
}

// Between a replace and the arrival of the new record, the old order is the only trace of it, so
// it stays live until replacing_order finds the successor. After that it drops out and the order
// isn't listed twice.
bool is_live_chart_order(core::OrderRecord const& order, std::span<core::OrderRecord const> orders)
{
    if (is_chart_working_status(order.status))
        return true;
    return order.status == OrderStatus::Replaced && !core::replacing_order(orders, order);
}

double remaining_of(core::OrderRecord const& order)
{
    auto const remaining = order.quantity - order.filled_quantity;
    // Overfilled orders give 0, and so does NaN, because the comparison is false for it.
    return remaining > 0 ? remaining : 0;
}

// Makes one ChartOrder for each live stock order of the symbol and sorts it into one of three
// states: a held exit waiting for its entry (parent_id), an exit of the position (is_exit), or
// neither. The chart's move and exit requests are built from this result, so changing a rule here
// changes what they accept.
PositionExitContext collect_position_exits(
    std::string_view symbol, std::span<core::OrderRecord const> orders, PositionSummary const& position)
{
    PositionExitContext context;
    context.symbol = std::string(symbol);
    context.qty = position.quantity;
    if (position.average_price && std::isfinite(*position.average_price) && *position.average_price > 0)
        context.avg_price = position.average_price;
    auto const qty = position.quantity.value_or(0);

    for (auto const& order : orders) {
        if (!core::equals_ignore_ascii_case(order.symbol, symbol) || core::is_option_security_type(order)
            || !order.legs.empty() || !is_live_chart_order(order, orders))
            continue;
        ChartOrder entry;
        entry.order = order;
        entry.order_type = type_of(order);
        // First guess from the type alone: a limit is a take profit, and anything else, market
        // orders included, is a stop loss. The explicit roles below overrule it.
        auto kind = entry.order_type == OrderType::Limit ? ChartExitKind::TakeProfit : ChartExitKind::StopLoss;
        if (order.list_id && keeps_group_id(order.advanced_order_role))
            entry.group_id = order.list_id;

        core::OrderRecord const* group_entry = nullptr;
        // Searches every order, finished ones too, because a child is compared with its entry even
        // after that has filled.
        if (order.list_id)
            for (auto const& other : orders)
                if (other.list_id == order.list_id
                    && (other.advanced_order_role == AdvancedOrderRole::Entry
                        || other.advanced_order_role == AdvancedOrderRole::Parent)) {
                    group_entry = &other;
                    break;
                }
        // Narrows the entry to one that can still fill and isn't the order itself. Once the entry
        // is filled, its exits stop being held children.
        core::OrderRecord const* working_entry
            = group_entry && is_chart_working_status(group_entry->status) && group_entry->id != order.id ? group_entry
                                                                                                         : nullptr;

        bool const opposite = qty != 0 && opposite_to(order.side, qty);
        // An order without a deciding role counts as an exit only if it can't overshoot: against a
        // long of 100, a SELL with 100 remaining closes it, while one with 150 would turn it short
        // and doesn't count.
        bool closes = opposite && std::abs(qty) + tolerance >= remaining_of(order);
        switch (order.advanced_order_role) {
        // With an explicit exit role the side is enough and the size test no longer applies.
        case AdvancedOrderRole::ProfitTarget:
            closes = opposite;
            kind = ChartExitKind::TakeProfit;
            break;
        case AdvancedOrderRole::StopLoss:
            closes = opposite;
            kind = ChartExitKind::StopLoss;
            break;
        case AdvancedOrderRole::Child:
            // A child that trades against its entry is an exit if it has a price, whatever its
            // size. For any other child the size test above stands, and in both cases the kind
            // remains the one guessed from the type.
            if (group_entry && core::same_instrument(*group_entry, order) && group_entry->side != order.side)
                closes = opposite && (order.limit_price || order.stop_price);
            break;
        default: break;
        }

        // Tested before closes, so a held child is never also an exit of the present position. It
        // therefore doesn't block a new exit, and it moves along with its entry.
        if (order.status == OrderStatus::Held && working_entry
            && core::equals_ignore_ascii_case(working_entry->symbol, order.symbol)
            && core::same_instrument(*working_entry, order)) {
            entry.parent_id = working_entry->id;
            entry.exit_kind = kind;
            entry.is_exit = false;
        } else if (closes) {
            entry.is_exit = true;
            entry.exit_kind = kind;
        }
        // Orders that are neither child nor exit are kept too, since their lines can be moved as
        // well.
        context.orders.push_back(std::move(entry));
    }
    return context;
}

// The pointers lead into context.orders, so the context must outlive them and its list must not
// change meanwhile. The same goes for collect_child_orders.
std::vector<ChartOrder const*> collect_top_level_exits(PositionExitContext const& context)
{
    std::vector<ChartOrder const*> exits;
    for (auto const& order : context.orders)
        if (!order.parent_id && order.is_exit)
            exits.push_back(&order);
    return exits;
}

std::vector<ChartOrder const*> collect_child_orders(PositionExitContext const& context, std::string_view order_id)
{
    std::vector<ChartOrder const*> children;
    // An order without a parent never matches, because an empty optional is unequal to any id.
    for (auto const& order : context.orders)
        if (order.parent_id == order_id)
            children.push_back(&order);
    return children;
}

// Reads like "Stop loss: SELL 100 XYZ STP at 48.00 to close the long position".
std::string exit_summary_line(ChartExitKind kind, OrderSide side, double quantity, std::string_view symbol, bool stop,
    double price, bool position_long)
{
    return std::string(kind_head(kind)) + " " + (side == OrderSide::Buy ? "BUY" : "SELL") + " "
        + core::format_decimal_trimmed(quantity) + " " + std::string(symbol) + " " + (stop ? "STP" : "LMT") + " at "
        + format_line_price(price) + " to close the " + (position_long ? "long" : "short") + " position";
}

// Allows one exit of each kind. The new exit goes alone, or, if there is exactly one suitable exit
// of the other kind, both are rebuilt as an OCO that takes the place of the old order. Nothing is
// sent from here; the caller gets a request or a text that explains the refusal.
ExitRequest build_exit_order_request(
    PositionExitContext const& context, ChartExitKind kind, double price, std::optional<double> market_price)
{
    if (core::parse_occ_symbol(context.symbol))
        return ExitFailed { "Option positions are protected from the order ticket." };
    // A remainder that rounds to 0 at 4 decimals counts as no position, as it would give an order
    // for nothing.
    if (!context.qty || core::round_half_away(std::abs(*context.qty), 4) <= 0)
        return ExitFailed { "No open position in " + context.symbol + "." };
    auto const top_level = collect_top_level_exits(context);
    for (auto const* exit : top_level)
        if (exit->exit_kind == kind)
            return ExitFailed { "The position already has a " + std::string(exit_kind_word(kind))
                + ": drag its line to move it." };

    auto const qty = *context.qty;
    bool const is_long = qty > 0;
    auto const tick_price = round_to_tick(price);
    bool const stop = kind == ChartExitKind::StopLoss;
    // Covers the whole position on the closing side. The Day set here is provisional, and both
    // paths below overwrite it.
    auto draft = stock_order(context.symbol, is_long ? OrderSide::Sell : OrderSide::Buy,
        core::round_half_away(std::abs(qty), 4), stop ? OrderType::Stop : OrderType::Limit,
        stop ? std::nullopt : std::optional(tick_price), stop ? std::optional(tick_price) : std::nullopt,
        core::TimeInForce::Day);
    auto const description
        = exit_summary_line(kind, draft.side, draft.quantity, context.symbol, stop, tick_price, is_long);

    auto const other_kind = stop ? ChartExitKind::TakeProfit : ChartExitKind::StopLoss;
    ChartOrder const* other = nullptr;
    std::size_t other_count = 0;
    for (auto const* exit : top_level)
        if (exit->exit_kind == other_kind) {
            other = exit;
            ++other_count;
        }
    // With two or more exits of the other kind there is no telling which one to pair, so the new
    // exit goes alone.
    if (other_count != 1)
        other = nullptr;
    if (other) {
        auto const& record = other->order;
        // The other exit must be accepted by the broker and be a plain limit or stop. A stop limit
        // is left alone because the rebuilt leg carries a single price.
        bool const usable = (record.status == OrderStatus::New || record.status == OrderStatus::PartiallyFilled)
            && other->order_type == (stop ? OrderType::Limit : OrderType::Stop);
        bool shares_group = false;
        // An exit that shares its group with another listed order is already linked, and pulling
        // it out would break that link. Comparing addresses works because other points into this
        // same list.
        for (auto const& order : context.orders)
            if (&order != other && order.order.list_id && record.list_id && order.order.list_id == record.list_id)
                shares_group = true;
        if (!usable || shares_group || !collect_child_orders(context, record.id).empty())
            other = nullptr;
    }

    core::PositionContext const position_context { .mark = market_price, .symbol = context.symbol, .quantity = qty };
    if (!other) {
        // A single exit stays in force until cancelled, while a pair takes over the time in force
        // of the exit it replaces.
        draft.time_in_force = core::TimeInForce::Gtc;
        auto const issues = core::check_protect_order(
            core::GroupRole { .tag = stop ? core::GroupRoleTag::StopLoss : core::GroupRoleTag::TakeProfit },
            stop ? core::ExitTest::Stop : core::ExitTest::Limit, draft, position_context);
        if (!issues.empty())
            return ExitFailed { core::fmt_advanced_order_issue(issues.front()) };
        return SingleExit { draft, description, draft.quantity * tick_price };
    }

    auto const& record = other->order;
    auto const other_price = other->order_type == OrderType::Stop ? record.stop_price : record.limit_price;
    if (!other_price)
        return ExitFailed { "The other exit has no price." };
    // Both legs need one common time in force. The old exit's choice is kept if it is Day or Gtc,
    // and anything else becomes Day.
    auto tif = core::parse_time_in_force_text(record.time_in_force);
    if (tif != core::TimeInForce::Day && tif != core::TimeInForce::Gtc)
        tif = core::TimeInForce::Day;
    draft.time_in_force = tif;
    auto other_remaining = core::round_half_away(remaining_of(record), 4);
    if (!std::isfinite(other_remaining))
        other_remaining = 0;
    // The rebuilt leg never exceeds the position: 150 remaining against a position of 100 gives
    // 100. A smaller exit isn't enlarged, so 40 remaining stays 40.
    auto const other_draft = stock_order(context.symbol, record.side, std::min(other_remaining, draft.quantity),
        other->order_type, other->order_type == OrderType::Stop ? std::nullopt : other_price,
        other->order_type == OrderType::Stop ? other_price : std::nullopt, tif);
    // The drafts are copied into the group, which is why draft can still be used for the notional
    // after the group has been moved.
    core::Oco group { draft, other_draft };
    auto const issues = core::validate_advanced_order_with_position(group, position_context);
    if (!issues.empty())
        return ExitFailed { core::fmt_advanced_order_issue(issues.front()) };
    auto const other_word = std::string(exit_kind_word(other_kind));
    // The old exit, cancel_id, has to be cancelled before the group is placed, as the description
    // tells the user. other_filled records how much of it had filled when this request was built.
    return PairedExit {
        .group = std::move(group),
        .cancel_id = record.id,
        .description = description + ". It is paired with your " + other_word + " at " + format_line_price(*other_price)
            + " as one OCO: the " + other_word + " is cancelled first, then both go in together.",
        .other_filled = record.filled_quantity,
        .notional = draft.quantity * tick_price,
        .kind = kind,
    };
}

std::string pair_failure_message(PairOutcome const& outcome)
{
    if (auto const* plain = std::get_if<PairPlainMessage>(&outcome))
        return without_trailing_stops(plain->message);
    auto const& error = std::get<PairServerError>(outcome);
    auto message = without_trailing_stops(error.message.value_or(""));
    // A server message that is missing, or is nothing but full stops, gets a general text instead.
    return message.empty() ? "The OCO was rejected" : message;
}

// The kind is named as the exit that was cancelled, so it has to be that of the old order;
// PairedExit::kind holds the kind of the new one. Returns nullopt when there is nothing to tell
// the user.
std::optional<std::string> exit_pair_failure_text(
    ChartExitKind kind, PairOutcome const& outcome, bool old_exit_cancelled)
{
    auto const* error = std::get_if<PairServerError>(&outcome);
    if (error && error->nothing_to_report)
        return std::nullopt;
    auto const message = pair_failure_message(outcome);
    auto const word = std::string(exit_kind_word(kind));
    // Tested before old_exit_cancelled, because "wasn't placed again" could be untrue while part
    // of the pair may be working.
    if (error && error->part_may_be_live)
        return message + ". Your " + word
            + " was cancelled and part of the new pair may be working. Check your orders.";
    if (old_exit_cancelled)
        return message + ". Your " + word + " was cancelled meanwhile and wasn't placed again.";
    return message;
}

} // namespace kovex::features::chart_trading
