// Building and writing the plain order bodies.
#include <kovex/core/orders/order_request.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace kovex::core {

namespace {

void put_legs(Json& object, std::vector<OrdLegWire> const& legs)
{
    if (legs.empty())
        return;
    Json array = Json::array();
    for (auto const& leg : legs)
        array.push_back(to_json_value(leg));
    object["legs"] = std::move(array);
}

std::vector<OrdLegWire> legs_wire(std::vector<LegDraft> const& legs)
{
    std::vector<OrdLegWire> wires;
    wires.reserve(legs.size());
    for (auto const& leg : legs)
        wires.push_back(to_order_leg_wire(leg));
    return wires;
}

} // namespace

std::string order_price_text(double price, bool has_legs)
{
    return format_price(price, has_legs);
}

PlaceOrdRequest to_place_order_request(
    OrderDraft const& draft, std::string const& account_id, std::optional<std::string> const& client_id)
{
    PlaceOrdRequest request;
    request.account_id = account_id;
    request.client_id = client_id;
    request.symbol = draft.symbol;
    request.side = std::string(wire_text(draft.side));
    request.type = std::string(wire_text(draft.order_type));
    request.qty = format_decimal_trimmed(draft.quantity);
    bool const has_legs = !draft.legs.empty();
    if (draft.limit_price)
        request.price = order_price_text(*draft.limit_price, has_legs);
    if (draft.stop_price)
        request.stop_price = order_price_text(*draft.stop_price, has_legs);
    request.time_in_force = std::string(wire_text(draft.time_in_force));
    if (draft.routing_tag)
        request.ex_destination = "MNGD";
    request.legs = legs_wire(draft.legs);
    return request;
}

OrdLegWire to_order_leg_wire(LegDraft const& leg)
{
    OrdLegWire wire;
    wire.symbol = leg.contract_symbol;
    wire.side = std::string(wire_text(leg.side));
    wire.ratio_qty = std::to_string(leg.ratio);
    wire.security_type = std::string(security_type_text(leg.is_option));
    wire.maturity = leg.expiry;
    if (leg.strike)
        wire.strike_price = format_fixed(*leg.strike, 2);
    wire.position_effect = std::string(wire_text(leg.position_effect));
    if (leg.put_call != PutCall::None)
        wire.put_call = std::string(wire_text(leg.put_call));
    return wire;
}

CancelOrdRequest to_cancel_request(OrderRecord const& record, std::string const& account_id)
{
    CancelOrdRequest request;
    request.orig_cl_ord_id = record.cl_ord_id.value_or(record.id);
    request.account_id = account_id;
    request.symbol = record.symbol;
    request.side = std::string(wire_text(record.side));
    bool const is_option = is_option_security_type(record);
    request.security_type = std::string(security_type_text(is_option));
    if (is_option && !record.legs.empty()) {
        auto const& first = record.legs.front();
        request.put_call = first.put_call;
        if (first.strike)
            request.strike_price = format_shortest(*first.strike);
        if (!first.expiry.empty())
            request.maturity = first.expiry;
    }
    return request;
}

ReplaceOrdRequest to_replace_request(ReplaceDraft const& draft, std::string const& account_id)
{
    ReplaceOrdRequest request;
    request.orig_cl_ord_id = draft.orig_cl_ord_id;
    request.account_id = account_id;
    request.symbol = draft.symbol;
    request.side = std::string(wire_text(draft.side));
    request.type = std::string(wire_text(draft.order_type));
    request.qty = format_decimal_trimmed(draft.quantity);
    bool const has_legs = !draft.legs.empty();
    // A multi-leg net price carries its direction in the sign: negative for a credit (Sell).
    auto signed_price = [&](double price) {
        double magnitude = std::fabs(price);
        if (draft.legs.size() >= 2 && draft.side == OrderSide::Sell)
            magnitude = -magnitude;
        return order_price_text(magnitude, has_legs);
    };
    if (order_type_has_limit_price(draft.order_type) && draft.limit_price)
        request.price = signed_price(*draft.limit_price);
    if (order_type_has_stop_price(draft.order_type) && draft.stop_price)
        request.stop_price = signed_price(*draft.stop_price);
    request.time_in_force = std::string(wire_text(draft.time_in_force));
    request.legs = legs_wire(draft.legs);
    return request;
}

Json to_json_value(OrdLegWire const& leg)
{
    Json object = Json::object();
    json_put(object, "symbol", leg.symbol);
    json_put(object, "side", leg.side);
    json_put(object, "ratioQty", leg.ratio_qty);
    json_put(object, "securityType", leg.security_type);
    json_put(object, "maturity", leg.maturity);
    json_put(object, "strikePrice", leg.strike_price);
    json_put(object, "positionEffect", leg.position_effect);
    json_put(object, "putCall", leg.put_call);
    return object;
}

Json to_json_value(PlaceOrdRequest const& request)
{
    Json object = Json::object();
    json_put(object, "accountId", request.account_id);
    json_put(object, "clientId", request.client_id);
    json_put(object, "symbol", request.symbol);
    json_put(object, "side", request.side);
    json_put(object, "type", request.type);
    json_put(object, "qty", request.qty);
    json_put(object, "price", request.price);
    json_put(object, "stopPrice", request.stop_price);
    json_put(object, "timeInForce", request.time_in_force);
    json_put(object, "exDestination", request.ex_destination);
    put_legs(object, request.legs);
    return object;
}

Json to_json_value(CancelOrdRequest const& request)
{
    Json object = Json::object();
    json_put(object, "origClOrdId", request.orig_cl_ord_id);
    json_put(object, "accountId", request.account_id);
    json_put(object, "symbol", request.symbol);
    json_put(object, "side", request.side);
    json_put(object, "securityType", request.security_type);
    json_put(object, "putCall", request.put_call);
    json_put(object, "strikePrice", request.strike_price);
    json_put(object, "maturity", request.maturity);
    return object;
}

Json to_json_value(ReplaceOrdRequest const& request)
{
    Json object = Json::object();
    json_put(object, "origClOrdId", request.orig_cl_ord_id);
    json_put(object, "accountId", request.account_id);
    json_put(object, "symbol", request.symbol);
    json_put(object, "side", request.side);
    json_put(object, "type", request.type);
    json_put(object, "qty", request.qty);
    json_put(object, "price", request.price);
    json_put(object, "stopPrice", request.stop_price);
    json_put(object, "timeInForce", request.time_in_force);
    put_legs(object, request.legs);
    return object;
}

std::string write_json(PlaceOrdRequest const& request)
{
    return json_dump(to_json_value(request));
}

std::string write_json(CancelOrdRequest const& request)
{
    return json_dump(to_json_value(request));
}

std::string write_json(ReplaceOrdRequest const& request)
{
    return json_dump(to_json_value(request));
}

} // namespace kovex::core
