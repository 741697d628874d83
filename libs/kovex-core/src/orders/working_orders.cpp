// Working exits of a position: matching, classifying, summing and building exit orders.
#include <kovex/core/orders/working_orders.h>

#include <kovex/core/text.h>

#include <cmath>
#include <unordered_set>

namespace kovex::core {

namespace {

// Absorbs the rounding of quantities that went through decimal text.
constexpr double quantity_tolerance = 0.000000001;
// Strikes are doubles, so they are compared within this distance instead of with ==.
constexpr double strike_tolerance = 0.000001;
// The length of a date written as YYYY-MM-DD.
constexpr std::size_t iso_date_length = 10;

// For an option order with exactly one leg the side of the leg counts, whatever the order itself
// says. Stock and multi-leg orders use the order's own side.
OrderSide effective_side(OrderRecord const& order)
{
    if (is_option_security_type(order) && order.legs.size() == 1)
        return order.legs.front().side;
    return order.side;
}

double remaining_quantity(OrderRecord const& order)
{
    return order.quantity - order.filled_quantity;
}

bool put_call_matches(std::optional<std::string> const& leg_text, PutCall position)
{
    if (!leg_text || position == PutCall::None)
        return false;
    return put_call_of_text(trim(*leg_text)) == position;
}

// The leg's text may go on after the date: "2030-01-18T00:00:00" matches a position expiry of
// "2030-01-18". The position's text must be exactly ten bytes long. The boundary check rejects
// text where the cut would fall inside a multi-byte character.
bool expiry_matches(std::string_view leg_expiry, std::string_view position_expiry)
{
    if (leg_expiry.size() < iso_date_length || !is_char_boundary(leg_expiry, iso_date_length))
        return false;
    if (position_expiry.size() != iso_date_length)
        return false;
    return leg_expiry.substr(0, iso_date_length) == position_expiry;
}

bool is_closed_status(OrderStatus status)
{
    return status == OrderStatus::Filled || status == OrderStatus::Canceled || status == OrderStatus::Rejected
        || status == OrderStatus::Expired;
}

// Drops zero, negative, infinite and NaN prices; NaN fails the > 0 test.
std::optional<double> usable_price(std::optional<double> price)
{
    if (price && *price > 0 && std::isfinite(*price))
        return price;
    return std::nullopt;
}

// A role order (take profit or stop loss) is an exit when it closes the position; a Held one
// that waits for its entry also counts when it sits opposite the entry.
ExitKind classify_role_order(
    ExitKind kind, bool closing, bool held, std::optional<OrderSide> entry_side, OrderSide side)
{
    // With a known entry, a held order counts even while there is no position yet: a held sell
    // under a buy entry keeps its kind although closing is false.
    if (held && entry_side)
        return side != *entry_side || closing ? kind : ExitKind::None;
    return closing ? kind : ExitKind::None;
}

} // namespace

// Replaced counts as working here, and a status not listed, such as Unknown, doesn't. This isn't
// the exact opposite of is_closed_status: Unknown is in neither group.
bool is_working_status(OrderStatus status)
{
    switch (status) {
    case OrderStatus::Sent:
    case OrderStatus::PendingNew:
    case OrderStatus::Held:
    case OrderStatus::Pending:
    case OrderStatus::New:
    case OrderStatus::PartiallyFilled:
    case OrderStatus::Replaced: return true;
    default: return false;
    }
}

// Maps a list id to its Entry or Parent order. If several share a list, the last one in the span
// wins. The map holds references, so the records must outlive it.
EntryOrderMap entry_order_map(std::span<OrderRecord const> orders)
{
    EntryOrderMap entries;
    for (auto const& order : orders) {
        auto role = order.advanced_order_role;
        if ((role != AdvancedOrderRole::Entry && role != AdvancedOrderRole::Parent) || !order.list_id)
            continue;
        entries.insert_or_assign(*order.list_id, std::cref(order));
    }
    return entries;
}

std::optional<OrderSide> linked_entry_side(OrderRecord const& order, EntryOrderMap const& entries)
{
    if (!order.list_id || entries.empty())
        return std::nullopt;
    auto found = entries.find(*order.list_id);
    if (found == entries.end())
        return std::nullopt;
    auto const& entry = found->second.get();
    // An entry in another instrument says nothing about which side closes this one, so its side
    // isn't passed on.
    if (!same_instrument(entry, order))
        return std::nullopt;
    return effective_side(entry);
}

bool order_matches_position(OrderRecord const& order, SymbolParts const& position)
{
    // A stock position takes only plain orders: no option type and no legs.
    if (!position.option)
        return !is_option_security_type(order) && order.legs.empty()
            && equals_ignore_ascii_case(order.symbol, position.symbol);

    auto const& option = *position.option;
    // Spreads never match an option position, since exactly one leg is required. The order's
    // symbol is compared with the underlying, and the contract itself is checked on the leg.
    if (order.legs.size() != 1 || !is_option_security_type(order))
        return false;
    auto const& leg = order.legs.front();
    return put_call_matches(leg.put_call, option.put_call)
        && equals_ignore_ascii_case(order.symbol, position.underlying) && leg.strike
        && std::abs(*leg.strike - option.strike) < strike_tolerance && expiry_matches(leg.expiry, option.expiry);
}

// Market orders and unknown words are neither a target nor a stop, so they give None.
ExitKind exit_kind_from_type_text(std::string_view type_text)
{
    switch (enum_from_name(order_type_word(type_text), order_type_names).value_or(OrderType::None)) {
    case OrderType::Limit: return ExitKind::TakeProfit;
    case OrderType::Stop:
    case OrderType::StopLimit: return ExitKind::StopLoss;
    case OrderType::Market:
    case OrderType::None: break;
    }
    return ExitKind::None;
}

// Decides whether an order takes profit, stops a loss or is no exit. An explicit role decides
// first, then a child's place opposite its entry, and last the plain rule of side, size and type.
ExitKind classify_exit_order(
    OrderRecord const& order, std::optional<double> position_quantity, std::optional<OrderSide> entry_side)
{
    auto side = effective_side(order);
    auto remaining = remaining_quantity(order);
    bool closing = false;
    // Without a position, or with a quantity of zero, no side can close anything and closing stays
    // false.
    if (position_quantity && *position_quantity != 0) {
        auto q = *position_quantity;
        // A long position is closed by selling, a short one by buying.
        closing = q > 0 ? side == OrderSide::Sell : side == OrderSide::Buy;
    }
    // closing is true only when position_quantity has a value, so testing it first guards the
    // dereference. With a position of -5, a buy with 5 remaining fits and one with 6 doesn't.
    bool fits = closing && std::abs(*position_quantity) + quantity_tolerance >= remaining;
    bool held = order.status == OrderStatus::Held;

    switch (order.advanced_order_role) {
    case AdvancedOrderRole::ProfitTarget:
        return classify_role_order(ExitKind::TakeProfit, closing, held, entry_side, side);
    case AdvancedOrderRole::StopLoss: return classify_role_order(ExitKind::StopLoss, closing, held, entry_side, side);
    case AdvancedOrderRole::Child:
        // A child opposite its entry is settled here without the size check. Other children fall
        // through to the plain rule.
        if (entry_side && *entry_side != side)
            return closing || held ? exit_kind_from_type_text(order.order_type) : ExitKind::None;
        break;
    default: break;
    }
    // Orders without a deciding role must also fit: against a long 10, a sell limit for 15 isn't
    // counted as an exit.
    return fits ? exit_kind_from_type_text(order.order_type) : ExitKind::None;
}

PositionExits position_exit_orders(
    std::span<OrderRecord const> orders, SymbolParts const& position, double position_quantity)
{
    // Built from all the orders, before closed ones are skipped, so a filled entry still lends its
    // side to its exits.
    auto entries = entry_order_map(orders);
    PositionExits exits;
    for (auto const& order : orders) {
        if (is_closed_status(order.status) || !order_matches_position(order, position))
            continue;
        auto kind = classify_exit_order(order, position_quantity, linked_entry_side(order, entries));
        if (kind == ExitKind::None)
            continue;

        // A target shows its limit price. A stop loss shows its stop price and falls back to the
        // limit price when it has none.
        auto price = kind == ExitKind::TakeProfit || !order.stop_price ? order.limit_price : order.stop_price;
        auto remaining = remaining_quantity(order);
        PositionExitEntry entry {
            .price = usable_price(price),
            .order_id = order.id,
            .remaining = remaining > 0 ? remaining : 0, // NaN fails the comparison too
            .held = order.status == OrderStatus::Held,
        };
        auto& list = kind == ExitKind::TakeProfit ? exits.take_profits : exits.stop_losses;
        list.push_back(std::move(entry));
    }
    return exits;
}

// Sums what is left on exits of one kind. Held exits are listed in PositionExits but not added
// here.
double exit_quantity(PositionExits const& exits, ExitKind kind)
{
    if (kind == ExitKind::None)
        return 0;
    auto const& list = kind == ExitKind::TakeProfit ? exits.take_profits : exits.stop_losses;
    double total = 0;
    for (auto const& entry : list) {
        if (!entry.held)
            total += entry.remaining;
    }
    return total;
}

// The tolerance keeps equal amounts from counting as too much when rounding left a tiny
// difference. For ExitKind::None the sum is 0, so the answer is false.
bool exits_exceed_position(PositionExits const& exits, ExitKind kind, double position_quantity)
{
    return exit_quantity(exits, kind) > std::abs(position_quantity) + quantity_tolerance;
}

NewExitOrders exit_orders_of_draft(SymbolParts const& position, OrderSide exit_side, double quantity,
    ExitPrices const& prices, TimeInForce time_in_force)
{
    // Stays empty for a stock position; for an option it names the contract and marks the order as
    // closing.
    std::optional<ContractFields> contract;
    if (position.option) {
        auto const& option = *position.option;
        contract = ContractFields {
            .expiry = option.expiry,
            .strike = option.strike,
            .put_call = option.put_call,
            .position_effect = PositionEffect::Close,
        };
    }
    // Either half of the pair may be missing, and the result type tells the caller which orders
    // exist. A single order carries its kind along.
    auto pair = build_exit_pair(position.symbol, exit_side, quantity, prices, time_in_force, contract);
    if (pair.take_profit && pair.stop_loss)
        return BothExitOrders { std::move(*pair.take_profit), std::move(*pair.stop_loss) };
    if (pair.take_profit)
        return OneExitOrder { std::move(*pair.take_profit), ExitKind::TakeProfit };
    if (pair.stop_loss)
        return OneExitOrder { std::move(*pair.stop_loss), ExitKind::StopLoss };
    return NoExitOrders {};
}

// Keeps one working order per list id, the first met, so records in the first span win over those
// in the second. Orders without a list id are all kept. The result refers into both spans and must
// not outlive them.
std::vector<OrderRef> working_orders_by_list(std::span<OrderRecord const> first, std::span<OrderRecord const> second)
{
    std::vector<OrderRef> kept;
    std::unordered_set<std::string> seen_lists;
    for (auto list : { first, second }) {
        for (auto const& order : list) {
            // The status is tested before the list id is recorded; otherwise a closed order would
            // claim the list and hide a working one behind it.
            if (!is_working_status(order.status))
                continue;
            if (order.list_id && !seen_lists.insert(*order.list_id).second)
                continue;
            kept.push_back(std::cref(order));
        }
    }
    return kept;
}

} // namespace kovex::core
