// Reading the chart page's linked-order message and writing its reply body.
#include <kovex/features/widget_helpers/chart_page_orders.h>

#include <kovex/core/linked_orders/advanced_reply.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_gate.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_page {

namespace {

// Converts the chart page's order message into checked legs, and the broker's answer into the
// page's reply. read_chart_advanced_order reads each leg with read_chart_order_leg; both return
// either the value or a sentence refusing it. chart_linked_group then gives the legs their roles
// by position, and chart_advanced_order_reply tells the page what became of the order. The JSON
// readers treat a missing key and a value of the wrong type alike.
std::optional<double> number_at(kovex::Json const& object, char const* key)
{
    auto const found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

std::optional<std::string> text_at(kovex::Json const& object, char const* key)
{
    auto const found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// Infinity would pass the plain comparison, hence the finite test; an absent value fails too.
bool finite_above_zero(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

core::AdvancedReplyKind reply_kind(AdvancedOrderKind kind)
{
    switch (kind) {
    case AdvancedOrderKind::Oco: return core::AdvancedReplyKind::Oco;
    case AdvancedOrderKind::Bracket: return core::AdvancedReplyKind::Bracket;
    case AdvancedOrderKind::Oto: return core::AdvancedReplyKind::Oto;
    case AdvancedOrderKind::Otoco: return core::AdvancedReplyKind::Otoco;
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new enumerator is left out.
    return core::AdvancedReplyKind::Bracket;
}

} // namespace

std::string_view advanced_kind_name(AdvancedOrderKind kind)
{
    switch (kind) {
    case AdvancedOrderKind::Oco: return "OCO";
    case AdvancedOrderKind::Bracket: return "Bracket";
    case AdvancedOrderKind::Oto: return "OTO";
    case AdvancedOrderKind::Otoco: return "OTOCO";
    }
    return "Advanced";
}

std::variant<ChartOrderLeg, std::string> read_chart_order_leg(kovex::Json const& order)
{
    if (!order.is_object())
        return std::string("An order has no symbol");
    ChartOrderLeg leg;
    auto symbol = text_at(order, "symbol");
    if (!symbol || symbol->empty())
        return std::string("An order has no symbol");
    leg.symbol = std::move(*symbol);
    // An absent optional equals no string, so a missing side falls through to the refusal, as a
    // missing type does below.
    auto const side = text_at(order, "side");
    if (side == "SELL")
        leg.side = core::OrderSide::Sell;
    else if (side == "BUY")
        leg.side = core::OrderSide::Buy;
    else
        return std::string("An order has no side");
    // A missing quantity becomes 0 and passes here; read_chart_advanced_order refuses it later.
    leg.quantity = number_at(order, "qty").value_or(0);
    auto const type = text_at(order, "type");
    if (type == "LIMIT") {
        leg.order_type = core::OrderType::Limit;
        leg.limit_price = number_at(order, "price");
        // Only presence is tested. Zero and negative prices are left to read_chart_advanced_order.
        if (!leg.limit_price)
            return std::string("A limit order needs a price");
    } else if (type == "MARKET") {
        leg.order_type = core::OrderType::Market;
    } else if (type == "STOP") {
        leg.order_type = core::OrderType::Stop;
        leg.stop_price = number_at(order, "stopPrice");
        if (!leg.stop_price)
            return std::string("A stop order needs a trigger price");
    } else {
        return "Unsupported order type: " + type.value_or("none");
    }
    // Unlike side and type, an unknown or missing time in force is not refused but becomes Day.
    auto const tif = text_at(order, "tif");
    leg.time_in_force = tif == "GTC" ? core::TimeInForce::Gtc
        : tif == "IOC"               ? core::TimeInForce::Ioc
        : tif == "FOK"               ? core::TimeInForce::Fok
                                     : core::TimeInForce::Day;
    return leg;
}

std::variant<ChartAdvancedOrder, std::string> read_chart_advanced_order(kovex::Json const& message)
{
    auto const legs = message.is_object() ? message.find("legs") : message.end();
    // The order of these tests matters: the iterator may be dereferenced only once it is known not
    // to be the end.
    if (!message.is_object() || legs == message.end() || !legs->is_array())
        return std::string("The order has no legs");
    ChartAdvancedOrder order;
    for (auto const& element : *legs) {
        auto leg = read_chart_order_leg(element);
        // The first unreadable leg ends the reading, and its refusal becomes the whole order's.
        if (auto* refusal = std::get_if<std::string>(&leg))
            return std::move(*refusal);
        order.legs.push_back(std::get<ChartOrderLeg>(std::move(leg)));
    }
    // A pass of its own, so an option symbol in a later leg is reported ahead of a bad quantity or
    // price in an earlier one.
    for (auto const& leg : order.legs)
        if (core::is_option_symbol(leg.symbol))
            return std::string("Option orders are placed from the option chain, not the chart.");
    // The ticket's own checks: what the chart places must be an order the ticket would send.
    // (Option legs, whose quantity must also be whole, never get here.)
    for (auto const& leg : order.legs) {
        if (!finite_above_zero(leg.quantity))
            return std::string("An order's quantity must be a number above 0");
        // A market leg carries no price, so an absent one is skipped here rather than refused.
        if (leg.limit_price && !finite_above_zero(leg.limit_price))
            return std::string("An order's limit price must be a number above 0");
        if (leg.stop_price && !finite_above_zero(leg.stop_price))
            return std::string("An order's trigger price must be a number above 0");
        // The checks every order passes, on the numbers as the page gave them: a price off its
        // grid is refused here, before the body's writer would round it onto the grid.
        core::OrderTermsWire terms;
        terms.symbol = leg.symbol;
        terms.side = std::string(core::wire_text(leg.side));
        terms.type = std::string(core::wire_text(leg.order_type));
        // Shortest text keeps the number exactly as given, so the check sees any digits that lie
        // off the grid.
        terms.qty = core::format_shortest(leg.quantity);
        if (leg.limit_price)
            terms.price = core::format_shortest(*leg.limit_price);
        if (leg.stop_price)
            terms.stop_price = core::format_shortest(*leg.stop_price);
        terms.time_in_force = std::string(core::wire_text(leg.time_in_force));
        if (auto problem = core::order_terms_problem(terms, false))
            return std::move(*problem);
    }
    // The kind is judged after the legs, so a message wrong in both reports the leg.
    auto const kind = text_at(message, "kind").value_or("");
    std::size_t wanted = 0;
    if (kind == "OTO" || kind == "OCO") {
        wanted = 2;
        order.kind = kind == "OTO" ? AdvancedOrderKind::Oto : AdvancedOrderKind::Oco;
    } else if (kind == "BRACKET") {
        wanted = 3;
        order.kind = AdvancedOrderKind::Bracket;
    } else {
        return "Unsupported advanced order: " + kind;
    }
    // An empty leg array passes the loops above and is refused here, for example as "OCO order is
    // missing an order".
    if (order.legs.size() < wanted)
        return kind + " order is missing an order";
    if (order.legs.size() > wanted)
        return kind + " order has too many orders";
    return order;
}

// Gives one of four bodies: raw text when the answer is no JSON object, the broker's own object
// when ok is false, a success with ids, or a failure with its live and placed flags.
kovex::Json chart_advanced_order_reply(AdvancedOrderKind kind, bool ok, std::string_view answer)
{
    auto const name = std::string(advanced_kind_name(kind));
    // The last argument makes bad JSON come back as a discarded value instead of an exception.
    auto parsed = kovex::Json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        bool const blank = answer.find_first_not_of(" \t\r\n") == std::string_view::npos;
        // This applies even when ok is true. Since nothing could be read about the orders, the
        // reply reports live as true and placed as false.
        return kovex::Json { { "success", false },
            { "text", blank ? name + " order: no response" : std::string(answer) }, { "live", true },
            { "placed", false } };
    }
    // The broker's answer read as the network service reads it: each order under its role.
    auto const reply = core::parse_advanced_order_reply(reply_kind(kind), parsed);
    auto const rejected = [](auto const& order) { return order.second.status == core::OrderStatus::Rejected; };
    // all_of is true for an empty list, so that case is decided separately. With orders listed,
    // one that is not rejected is enough for live. With none, ok true and success false give live
    // false, while ok false gives live true.
    bool const live = reply.orders.empty() ? !ok || reply.success : !std::ranges::all_of(reply.orders, rejected);
    if (!ok) {
        // The broker's other fields pass through; these two are added or overwritten.
        parsed["live"] = live;
        parsed["placed"] = false;
        return parsed;
    }
    // Absent values become null, so the keys are present either way.
    auto value_or_null = [](std::optional<std::string> const& v) { return v ? kovex::Json(*v) : kovex::Json(); };
    if (reply.success) {
        // The id comes from the first order in the reply, whatever its role.
        auto const cl_ord_id = reply.orders.empty() ? std::nullopt : reply.orders.front().second.cl_ord_id;
        return kovex::Json { { "success", true }, { "text", value_or_null(reply.message) },
            { "clOrdId", value_or_null(cl_ord_id) }, { "listId", value_or_null(reply.list_id) } };
    }
    auto const primary = std::ranges::find_if(reply.orders, [](auto const& order) {
        return order.first.tag == core::GroupRoleTag::Entry || order.first.tag == core::GroupRoleTag::Parent;
    });
    // Placed speaks for the entry or parent order alone. A rejected exit leaves it true, and a
    // reply holding neither role gives false.
    bool const placed = primary != reply.orders.end() && !rejected(*primary);
    return kovex::Json { { "success", false }, { "text", reply.message.value_or(name + " order rejected") },
        { "live", live }, { "placed", placed } };
}

namespace {

// Fields not set here keep the defaults of StagedOrder.
core::StagedOrder staged_leg(ChartOrderLeg const& leg)
{
    core::StagedOrder order;
    order.limit_price = leg.limit_price;
    order.stop_price = leg.stop_price;
    order.symbol = leg.symbol;
    order.quantity = leg.quantity;
    order.side = leg.side;
    order.order_type = leg.order_type;
    order.time_in_force = leg.time_in_force;
    return order;
}

} // namespace

// Roles follow position, so the page's leg order must match the group's member order. A leg count
// that does not fit the kind gives no group.
std::optional<core::LinkedGroup> chart_linked_group(ChartAdvancedOrder const& order)
{
    auto const& legs = order.legs;
    switch (order.kind) {
    case AdvancedOrderKind::Bracket:
        if (legs.size() == 3)
            return core::Bracket { staged_leg(legs[0]), staged_leg(legs[1]), staged_leg(legs[2]) };
        break;
    case AdvancedOrderKind::Oto:
        if (legs.size() == 2)
            return core::Oto { staged_leg(legs[0]), staged_leg(legs[1]) };
        break;
    case AdvancedOrderKind::Oco:
        if (legs.size() == 2)
            return core::Oco { staged_leg(legs[0]), staged_leg(legs[1]) };
        break;
    case AdvancedOrderKind::Otoco:
        // The first leg is the parent and the others are children: three legs give two children,
        // four give three.
        if (legs.size() >= 3 && legs.size() <= 4) {
            core::Otoco group { staged_leg(legs[0]), {} };
            for (std::size_t i = 1; i < legs.size(); ++i)
                group.children.push_back(staged_leg(legs[i]));
            return group;
        }
        break;
    }
    return std::nullopt;
}

} // namespace kovex::features::chart_page
