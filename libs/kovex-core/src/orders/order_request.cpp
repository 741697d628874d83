// Building and writing the plain order bodies, each described once by its member table.
#include <kovex/core/orders/order_request.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/orders/wire_members.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace kovex::core {

namespace {

// Converts drafts and records into request structs whose numbers are already text, then writes
// those structs as JSON. Conversion and writing are separate steps: the to_..._request functions
// decide which values are present and how they are formatted, while the member tables pair JSON
// keys with struct fields. Place and replace requests share one block of order terms and one leg
// conversion. A cancel request has neither and describes its instrument with flat fields.
constexpr MemberTable leg_members {
    member("symbol", &OrdLegWire::symbol),
    member("side", &OrdLegWire::side),
    member("ratioQty", &OrdLegWire::ratio_qty),
    member("securityType", &OrdLegWire::security_type),
    member("maturity", &OrdLegWire::maturity),
    member("strikePrice", &OrdLegWire::strike_price),
    member("positionEffect", &OrdLegWire::position_effect),
    member("putCall", &OrdLegWire::put_call),
};

// Account fields and the shared order terms come from joined tables, so a change to either reaches
// every table that joins them. The legs are tagged as objects because their elements are structs
// with a table of their own.
constexpr auto place_members = join_members(account_members<PlaceOrdRequest>, order_terms_members,
    MemberTable {
        member("exDestination", &PlaceOrdRequest::ex_destination),
        member("legs", &PlaceOrdRequest::legs, WireObjects {}),
    });

constexpr MemberTable cancel_members {
    member("origClOrdId", &CancelOrdRequest::orig_cl_ord_id),
    member("accountId", &CancelOrdRequest::account_id),
    member("symbol", &CancelOrdRequest::symbol),
    member("side", &CancelOrdRequest::side),
    member("securityType", &CancelOrdRequest::security_type),
    member("putCall", &CancelOrdRequest::put_call),
    member("strikePrice", &CancelOrdRequest::strike_price),
    member("maturity", &CancelOrdRequest::maturity),
};

// The shared terms are the same table that placing uses; the id of the order to replace is what
// this body adds, and it has no destination member.
constexpr auto replace_members = join_members(
    MemberTable {
        member("origClOrdId", &ReplaceOrdRequest::orig_cl_ord_id),
        member("accountId", &ReplaceOrdRequest::account_id),
    },
    order_terms_members, MemberTable { member("legs", &ReplaceOrdRequest::legs, WireObjects {}) });

std::vector<OrdLegWire> legs_wire(std::vector<LegDraft> const& legs)
{
    std::vector<OrdLegWire> wires;
    wires.reserve(legs.size());
    for (auto const& leg : legs)
        wires.push_back(to_order_leg_wire(leg));
    return wires;
}

} // namespace

// The presence of legs decides the grid, not a security type, so a draft with any leg is priced as
// an option.
SecurityKind price_grid_of(OrderDraft const& draft)
{
    return draft.legs.empty() ? SecurityKind::Stock : SecurityKind::Option;
}

// Quantity, side, type and time in force become text here, giving place and replace requests
// identical formatting for them.
OrderTermsWire order_terms_wire(
    std::string symbol, OrderSide side, OrderType type, double quantity, TimeInForce time_in_force)
{
    OrderTermsWire terms;
    terms.symbol = std::move(symbol);
    terms.side = std::string(wire_text(side));
    terms.type = std::string(wire_text(type));
    terms.qty = format_decimal_trimmed(quantity);
    terms.time_in_force = std::string(wire_text(time_in_force));
    return terms;
}

// Prices are passed on as the draft holds them, sign included, and are sent whenever present.
// to_replace_request differs on both points: it works out the sign itself and checks the order
// type first.
PlaceOrdRequest to_place_order_request(
    OrderDraft const& draft, std::string const& account_id, std::optional<std::string> const& client_id)
{
    PlaceOrdRequest request;
    // Assigning through the base reference fills just the shared terms and leaves the request's
    // own members alone, so those are set afterwards.
    static_cast<OrderTermsWire&>(request)
        = order_terms_wire(draft.symbol, draft.side, draft.order_type, draft.quantity, draft.time_in_force);
    request.account_id = account_id;
    request.client_id = client_id;
    SecurityKind const grid = price_grid_of(draft);
    if (draft.limit_price)
        request.price = format_price(*draft.limit_price, grid);
    if (draft.stop_price)
        request.stop_price = format_price(*draft.stop_price, grid);
    // Only the presence of the routing tag matters here; its value is not sent.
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
    wire.security_type = std::string(security_type_text(security_kind_of(leg.is_option)));
    wire.maturity = leg.expiry;
    // Strikes are written with two decimals, so 152.5 becomes "152.50"; to_cancel_request writes
    // the shortest form instead.
    if (leg.strike)
        wire.strike_price = format_fixed(*leg.strike, 2);
    wire.position_effect = std::string(wire_text(leg.position_effect));
    // A leg that is neither put nor call leaves the member unset rather than sending a text for
    // None.
    if (leg.put_call != PutCall::None)
        wire.put_call = std::string(wire_text(leg.put_call));
    return wire;
}

// Identifies the order by its client order id, or by the record's own id when there is none.
CancelOrdRequest to_cancel_request(OrderRecord const& record, std::string const& account_id)
{
    CancelOrdRequest request;
    request.orig_cl_ord_id = record.cl_ord_id.value_or(record.id);
    request.account_id = account_id;
    request.symbol = record.symbol;
    request.side = std::string(wire_text(record.side));
    SecurityKind const security = security_kind_of(is_option_security_type(record));
    request.security_type = std::string(security_type_text(security));
    // The flat fields have room for one contract, so the first leg stands for the order. Its
    // put/call text is copied as the record holds it, without being parsed.
    if (security == SecurityKind::Option && !record.legs.empty()) {
        auto const& first = record.legs.front();
        request.put_call = first.put_call;
        if (first.strike)
            request.strike_price = format_shortest(*first.strike);
        if (!first.expiry.empty())
            request.maturity = first.expiry;
    }
    return request;
}

// Rebuilds the full terms of the order rather than a list of changes, legs included.
ReplaceOrdRequest to_replace_request(ReplaceDraft const& draft, std::string const& account_id)
{
    ReplaceOrdRequest request;
    static_cast<OrderTermsWire&>(request)
        = order_terms_wire(draft.symbol, draft.side, draft.order_type, draft.quantity, draft.time_in_force);
    request.orig_cl_ord_id = draft.orig_cl_ord_id;
    request.account_id = account_id;
    SecurityKind const grid = price_grid_of(draft);
    // A multi-leg net price carries its direction in the sign: negative for a credit (Sell).
    auto signed_price = [&](double price) {
        // The sign is removed first, so the result does not depend on how the draft stored it.
        // With two legs, 1.25 and -1.25 both become -1.25 for Sell and 1.25 for Buy; with fewer
        // than two legs the price stays positive.
        double magnitude = std::fabs(price);
        if (draft.legs.size() >= 2 && draft.side == OrderSide::Sell)
            magnitude = -magnitude;
        return format_price(magnitude, grid);
    };
    // The type is checked as well as the value, so a price left over from another order type is
    // not sent.
    if (order_type_has_limit_price(draft.order_type) && draft.limit_price)
        request.price = signed_price(*draft.limit_price);
    if (order_type_has_stop_price(draft.order_type) && draft.stop_price)
        request.stop_price = signed_price(*draft.stop_price);
    request.legs = legs_wire(draft.legs);
    return request;
}

Json to_json_value(OrdLegWire const& leg)
{
    return wire_object(leg, leg_members);
}

Json to_json_value(PlaceOrdRequest const& request)
{
    return wire_object(request, place_members);
}

Json to_json_value(CancelOrdRequest const& request)
{
    return wire_object(request, cancel_members);
}

Json to_json_value(ReplaceOrdRequest const& request)
{
    return wire_object(request, replace_members);
}

// Writing goes through to_json_value, as in the overloads below, so the text and the JSON value
// come from the same member table.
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
