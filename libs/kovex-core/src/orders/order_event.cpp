// Reading order events and folding them into the orders list.
#include <kovex/core/orders/order_event.h>

#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace kovex::core {

namespace {

// Whole numbers above this cannot be held exactly in a double, so they cannot take part in
// the greatest-common-divisor step.
constexpr double largest_exact_whole = 9007199254740992.0;

// The finite test is needed because infinity equals its own floor and would pass as whole.
bool is_whole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

// Empty text gives '\0', which equals neither 'C' nor 'P', so an event leg without a put/call
// matches no order leg.
char first_upper(std::string_view text)
{
    if (text.empty())
        return '\0';
    char c = text.front();
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Two absent strikes count as equal, one absent strike never does. Present ones are compared in
// thousandths rather than as raw doubles.
bool same_strike(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return !a && !b;
    return strike_in_units(*a, StrikeUnit::Thousandth) == strike_in_units(*b, StrikeUnit::Thousandth);
}

// A leg is identified by put or call, expiry and strike; side and ratio play no part. Only the
// first letter of the put/call text counts, so "Call" and "C" agree, while the expiry has to be
// equal as stored.
bool leg_matches(OrderLeg const& leg, EventLeg const& event_leg)
{
    if (!leg.put_call)
        return false;
    char right = first_upper(trim(*leg.put_call));
    if (right != 'C' && right != 'P')
        return false;
    return first_upper(event_leg.put_call) == right && leg.expiry == event_leg.expiry
        && same_strike(leg.strike, event_leg.strike);
}

// The ratio of a leg reported without one, derived from the event's quantity against the
// order's; may rescale the existing legs to their greatest common divisor.
double derive_new_leg_ratio(OrderRecord& order, double event_quantity)
{
    double const quantity = order.quantity;
    double const magnitude = std::fabs(event_quantity);
    // The simple case leaves the existing legs alone: an order for 2 and an event for 6 give the
    // new leg ratio 3.
    if (quantity > 0) {
        double const k = magnitude / quantity;
        if (is_whole(k) && k >= 1)
            return k;
    }
    // With no usable quantity or no legs to compare against, this leg sets the scale: the order
    // takes the event's quantity and the leg gets ratio 1.
    if (quantity <= 0 || order.legs.empty()) {
        order.quantity = magnitude;
        return 1;
    }
    double const k = magnitude / quantity;
    // Back to contract counts per leg, whose greatest common divisor becomes the new order
    // quantity. An order for 4 with one leg of ratio 1 and an event for 6 give amounts 4 and 6 and
    // divisor 2: the old leg becomes ratio 2, the order quantity 2, and the new leg gets ratio 3.
    std::vector<double> amounts;
    for (auto const& leg : order.legs)
        amounts.push_back(leg.ratio * quantity);
    amounts.push_back(magnitude);
    // Starting from 0 works because gcd(0, n) is n, so the first amount passes through unchanged.
    std::uint64_t divisor = 0;
    for (double amount : amounts) {
        // An amount that is fractional, negative or too large ends the attempt before anything is
        // changed; the new leg then keeps the fractional ratio k.
        if (!is_whole(amount) || amount < 0 || amount > largest_exact_whole)
            return k;
        divisor = std::gcd(divisor, static_cast<std::uint64_t>(amount));
    }
    if (divisor == 0)
        return k;
    double const g = static_cast<double>(divisor);
    // The legs are rescaled from the old quantity held in the local, and each leg's ratio times
    // the order quantity comes out as before.
    for (auto& leg : order.legs)
        leg.ratio = leg.ratio * quantity / g;
    order.quantity = g;
    return magnitude / g;
}

// Appends the event's contract as a new leg and brings the order quantity into line with it. The
// fills, average price and side come from the event's record, since a leg event reports them for
// its one contract.
void add_event_leg(OrderRecord& order, OrderEventRecord const& event, EventLeg const& event_leg)
{
    OrderLeg leg;
    if (!event_leg.put_call.empty())
        leg.put_call = event_leg.put_call;
    leg.strike = event_leg.strike;
    leg.expiry = event_leg.expiry;
    if (event.has_filled_quantity)
        leg.filled_quantity = event.record.filled_quantity;
    if (event.has_average_price)
        leg.average_price = event.record.average_price;
    leg.side = event.record.side;
    leg.position_effect = event_leg.position_effect;
    // A reported ratio turns contracts into spreads: 6 contracts at ratio 2 make an order quantity
    // of 3. The reader keeps only ratios above zero, so the division holds.
    if (event_leg.ratio) {
        leg.ratio = *event_leg.ratio;
        if (event.has_quantity)
            order.quantity = std::fabs(event.record.quantity) / *event_leg.ratio;
    } else {
        leg.ratio = 1;
        // The derivation has to run before the leg is appended, because it may rescale the legs
        // already there and must not count the new one among them.
        if (event.has_quantity && event.record.quantity != 0)
            leg.ratio = derive_new_leg_ratio(order, event.record.quantity);
    }
    order.legs.push_back(std::move(leg));
    if (!is_option_security_type(order))
        order.security_type = option_record_security_type;
}

// Updates the matching leg or adds one, then recomputes the order's average price and filled
// quantity from all legs, so both steps see the leg's new values.
void apply_leg_event(OrderRecord& order, OrderEventRecord const& event, EventLeg const& event_leg)
{
    auto match = std::find_if(
        order.legs.begin(), order.legs.end(), [&](OrderLeg const& leg) { return leg_matches(leg, event_leg); });
    if (match != order.legs.end()) {
        // A position effect already known is kept; the event only fills in a missing one.
        if (match->position_effect == PositionEffect::None)
            match->position_effect = event_leg.position_effect;
        if (event.has_filled_quantity)
            match->filled_quantity = event.record.filled_quantity;
        if (event.has_average_price)
            match->average_price = event.record.average_price;
        if (event.has_quantity && match->ratio != 0)
            order.quantity = event.record.quantity / match->ratio;
    } else {
        add_event_leg(order, event, event_leg);
    }

    // A spread's price is the net of its legs: buys count up, sells down.
    bool const any_average = std::any_of(
        order.legs.begin(), order.legs.end(), [](OrderLeg const& leg) { return leg.average_price.has_value(); });
    // Legs without an average count as zero until theirs arrives. Buying one at 3.00 and selling
    // one at 1.20 gives 1.80; the absolute value drops the sign, so a net credit also shows as
    // positive.
    if (any_average) {
        double net = 0;
        for (auto const& leg : order.legs) {
            double const value = leg.average_price.value_or(0.0) * leg.ratio;
            net += leg.side == OrderSide::Sell ? -value : value;
        }
        order.average_price = std::fabs(net);
    }

    // Whole spreads filled: the leg that lags behind its ratio decides.
    bool const every_filled = std::all_of(
        order.legs.begin(), order.legs.end(), [](OrderLeg const& leg) { return leg.filled_quantity.has_value(); });
    // Waits until each leg has reported a fill. The empty check matters because all_of is true for
    // no legs, which would leave the infinite starting value as the result.
    if (event.has_filled_quantity && every_filled && !order.legs.empty()) {
        double smallest = HUGE_VAL;
        for (auto const& leg : order.legs) {
            // Legs of ratio 1 and 2 with 3 and 4 filled give 3 and 2, so 2 whole spreads. The
            // small addend keeps a quotient just under a whole number from being floored one too
            // low, and a zero ratio counts as 1 to avoid dividing by it.
            double const ratio = leg.ratio == 0 ? 1.0 : std::fabs(leg.ratio);
            smallest = std::min(smallest, std::floor(std::fabs(*leg.filled_quantity) / ratio + 0.000000001));
        }
        order.filled_quantity = smallest;
    }
}

// The pointer refers into the vector, so it holds only until an order is added or removed. An
// order without a client order id never matches.
OrderRecord* find_by_cl_ord_id(std::vector<OrderRecord>& orders, std::string const& cl_ord_id)
{
    auto it = std::find_if(
        orders.begin(), orders.end(), [&](OrderRecord const& order) { return order.cl_ord_id == cl_ord_id; });
    return it == orders.end() ? nullptr : &*it;
}

} // namespace

// Besides the record, this notes which members the event really carried, so that merging can tell
// an absent value from a default one and leave the order's own value in place. Nothing is returned
// when the record itself does not read.
std::optional<OrderEventRecord> read_order_event(Json const& value)
{
    auto record = read_order_record(value);
    if (!record)
        return std::nullopt;
    OrderEventRecord event;
    event.has_status = json_has_non_null(value, "ordStatus");
    event.has_quantity = json_has_non_null(value, "qty");
    event.has_filled_quantity = json_has_non_null(value, "cumQty");
    event.has_average_price = json_has_non_null(value, "avgPrice");
    event.has_limit_price = record->limit_price.has_value();
    event.has_stop_price = record->stop_price.has_value();
    event.has_updated_at = json_has_non_null(value, "updatedAt");
    event.has_reject_text = json_has_non_null(value, "text") || json_has_non_null(value, "ordRejReason");
    event.has_symbol = json_has_non_null(value, "symbol");
    event.has_time_in_force = json_has_non_null(value, "timeInForce");
    event.has_order_type = json_has_non_null(value, "type");
    event.has_order_id = json_has_non_null(value, "ordId");

    // An order that lists its legs is not taken apart by its symbol; only one without legs may be
    // a single contract named there.
    std::optional<OccParts> occ;
    if (record->legs.empty())
        occ = parse_occ_symbol(record->symbol);
    // The key's presence alone makes this a leg event, even with a null value. Explicit members
    // win below, and the contract symbol fills in what they leave out.
    bool const has_maturity_key = json_find(value, "maturity") != nullptr;
    if (has_maturity_key || occ) {
        EventLeg leg;
        if (auto put_call = json_get_string(value, "putCall"))
            leg.put_call = *put_call;
        else if (occ)
            leg.put_call = wire_text(occ->is_call ? PutCall::Call : PutCall::Put);
        if (auto maturity = json_get_non_empty_string(value, "maturity"))
            leg.expiry = normalize_maturity_text(*maturity);
        else if (occ)
            leg.expiry = occ->expiry_iso;
        leg.strike = json_get_number(value, "strikePrice");
        if (!leg.strike && occ)
            leg.strike = occ->strike;
        // A zero or negative ratio is treated as not reported, so that it is derived later and
        // never used as a divisor.
        if (auto ratio = json_get_number(value, "ratioQty"); ratio && *ratio > 0)
            leg.ratio = ratio;
        // Merging reads this to decide whether a replace of an unknown order may still create one.
        leg.expiry_key_absent = !has_maturity_key;
        auto effect = json_first_string(value, { "positionEffect", "postEffect" });
        leg.position_effect = effect ? parse_position_effect_text(*effect) : PositionEffect::None;
        event.event_leg = std::move(leg);
    }
    // The contract's details now sit in the event leg, so the record keeps only the root as its
    // symbol.
    if (occ) {
        record->symbol = occ->root;
        if (record->security_type.empty())
            record->security_type = option_record_security_type;
    }
    event.record = std::move(*record);
    return event;
}

std::vector<OrderEventRecord> read_order_event_list(Json const& value)
{
    // The "orders" list is consulted only when "ordersV2" is missing altogether.
    Json const* list = json_find(value, "ordersV2");
    if (!list)
        list = json_find(value, "orders");
    std::vector<OrderEventRecord> events;
    if (!list || !list->is_array())
        return events;
    for (auto const& element : *list) {
        if (auto event = read_order_event(element))
            events.push_back(std::move(*event));
        else
            logger("kovex::core::orders")->warn("order events: dropped an order without an id");
    }
    return events;
}

std::vector<OrderRecord> orders_from_events(std::vector<OrderEventRecord> const& events)
{
    std::vector<OrderEventRecord const*> sorted;
    sorted.reserve(events.size());
    for (auto const& event : events)
        sorted.push_back(&event);
    // Later merges overwrite earlier values, so events go in by update time. The stable sort keeps
    // the given order for equal times.
    std::stable_sort(sorted.begin(), sorted.end(), [](OrderEventRecord const* a, OrderEventRecord const* b) {
        return a->record.updated_at < b->record.updated_at;
    });
    std::vector<OrderRecord> orders;
    for (auto const* event : sorted)
        merge_order_event(orders, *event);
    return orders;
}

// Looks for the order by replaced id, then by client order id, then, for leg events, by order id,
// and creates one if none fits. The result points into the vector and is good until the vector
// next changes size; null means the event was ignored.
OrderRecord* merge_order_event(std::vector<OrderRecord>& orders, OrderEventRecord const& event)
{
    auto const& incoming = event.record;
    if (incoming.orig_cl_ord_id) {
        // A replace: the order being replaced takes the new client order id.
        if (auto* order = find_by_cl_ord_id(orders, *incoming.orig_cl_ord_id)) {
            if (incoming.cl_ord_id)
                order->cl_ord_id = incoming.cl_ord_id;
            order->orig_cl_ord_id = incoming.orig_cl_ord_id;
            apply_order_event(*order, event);
            return order;
        }
        // After a replace's first leg has renamed the order, its other legs no longer find the old
        // id and have to be matched by the new one.
        if (event.event_leg) {
            if (incoming.cl_ord_id) {
                if (auto* order = find_by_cl_ord_id(orders, *incoming.cl_ord_id)) {
                    apply_order_event(*order, event);
                    return order;
                }
            }
            // A leg event that carries the maturity key and replaces an order not in the list is
            // dropped, not turned into a new order.
            if (!event.event_leg->expiry_key_absent)
                return nullptr;
        }
    }
    if (incoming.cl_ord_id) {
        if (auto* order = find_by_cl_ord_id(orders, *incoming.cl_ord_id)) {
            apply_order_event(*order, event);
            return order;
        }
    }
    if (event.event_leg && event.has_order_id) {
        auto it = std::find_if(
            orders.begin(), orders.end(), [&](OrderRecord const& order) { return order.id == incoming.id; });
        if (it != orders.end()) {
            apply_order_event(*it, event);
            return &*it;
        }
    }
    // Leg events fold into the order that already holds their id; the first one creates it.
    if (event.event_leg && incoming.legs.empty()) {
        // The totals are cleared because applying the event builds them up from legs. With no
        // ratio given, an event for 5 makes a leg of ratio 1 and quantity 5; a second leg for 10
        // then gets ratio 2.
        OrderRecord created = incoming;
        created.quantity = 0;
        created.filled_quantity = 0;
        created.average_price.reset();
        orders.push_back(std::move(created));
        apply_order_event(orders.back(), event);
        return &orders.back();
    }
    orders.push_back(incoming);
    return &orders.back();
}

// Members the event did not carry leave the order unchanged. The client order ids are not touched
// here; merging handles them.
void apply_order_event(OrderRecord& order, OrderEventRecord const& event)
{
    auto const& incoming = event.record;
    // In a leg event, quantity, fill and average belong to one contract, so they go through the
    // leg and are not copied onto the order.
    if (event.event_leg) {
        apply_leg_event(order, event, *event.event_leg);
    } else {
        if (event.has_quantity)
            order.quantity = incoming.quantity;
        if (event.has_filled_quantity)
            order.filled_quantity = incoming.filled_quantity;
        if (event.has_average_price)
            order.average_price = incoming.average_price;
    }

    // A held order stays held when a pending-new status comes in; other statuses replace it.
    if (event.has_status && !(order.status == OrderStatus::Held && incoming.status == OrderStatus::PendingNew))
        order.status = incoming.status;
    // List, parent and advanced-order links are filled in once and then kept, so later events
    // cannot move the order to another group.
    if (!order.list_id)
        order.list_id = incoming.list_id;
    if (!order.parent_cl_ord_id)
        order.parent_cl_ord_id = incoming.parent_cl_ord_id;
    if (order.advanced_order_type == AdvancedOrderType::None)
        order.advanced_order_type = incoming.advanced_order_type;
    if (order.advanced_order_role == AdvancedOrderRole::None)
        order.advanced_order_role = incoming.advanced_order_role;
    if (event.has_updated_at)
        order.updated_at = incoming.updated_at;
    if (event.has_limit_price)
        order.limit_price = incoming.limit_price;
    if (event.has_stop_price)
        order.stop_price = incoming.stop_price;
    if (event.has_reject_text)
        order.reject_reason = incoming.reject_reason;
    if (event.has_symbol && !incoming.symbol.empty())
        order.symbol = incoming.symbol;
    if (event.has_time_in_force)
        order.time_in_force = incoming.time_in_force;
    if (event.has_order_type)
        order.order_type = incoming.order_type;
    if (order.security_type.empty())
        order.security_type = incoming.security_type;
    if (event.event_leg && !is_option_security_type(order))
        order.security_type = option_record_security_type;
    // Runs last, since the order type and both prices may just have changed above.
    normalize_prices_by_type(order);
}

} // namespace kovex::core
