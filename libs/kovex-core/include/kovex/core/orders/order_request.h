// Plain order requests: the staged drafts the ticket and the order entry hand over, and the
// place, preview, cancel and replace bodies built from them. Every body value is a JSON
// string; absent optionals and empty lists are left out; each body's member table (in the
// source) gives its keys and their order.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/orders/wire_members.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::core {

struct LegDraft {
    std::optional<double> strike;
    std::string contract_symbol; // OCC form
    std::string display_text; // display_symbol of the contract
    std::optional<std::string> expiry; // YYYY-MM-DD
    std::uint32_t ratio { 1 };
    OrderSide side { OrderSide::Buy };
    bool is_option { true };
    PositionEffect position_effect { PositionEffect::Open };
    PutCall put_call { PutCall::None };
};

struct OrderDraft {
    std::optional<double> limit_price; // signed: a multi-leg net price may be negative
    std::optional<double> stop_price;
    std::string symbol; // stock, OCC option symbol, or the underlying of a multi-leg order
    std::vector<LegDraft> legs;
    std::optional<std::string> routing_tag; // present: sent with exDestination "MNGD"
    double quantity { 0 };
    OrderSide side { OrderSide::Buy };
    OrderType order_type { OrderType::Limit };
    TimeInForce time_in_force { TimeInForce::Day };
};

struct ReplaceDraft : OrderDraft {
    std::string orig_cl_ord_id; // client order id of the working order being replaced
};

struct OrdLegWire {
    std::optional<std::string> symbol;
    std::string side;
    std::string ratio_qty;
    std::string security_type;
    std::optional<std::string> maturity;
    std::optional<std::string> strike_price;
    std::string position_effect;
    std::optional<std::string> put_call;

    bool operator==(OrdLegWire const&) const = default;
};

// What the place and replace bodies and every order of an advanced body say about the order,
// written in this order (after the body's ids).
struct OrderTermsWire {
    std::string symbol;
    std::string side;
    std::string type;
    std::string qty;
    std::optional<std::string> price;
    std::optional<std::string> stop_price;
    std::string time_in_force;

    bool operator==(OrderTermsWire const&) const = default;
};

// accountId and clientId, which open the place body and every advanced payload.
template<typename Body>
inline constexpr MemberTable account_members {
    member("accountId", &Body::account_id),
    member("clientId", &Body::client_id),
};

inline constexpr MemberTable order_terms_members {
    member("symbol", &OrderTermsWire::symbol),
    member("side", &OrderTermsWire::side),
    member("type", &OrderTermsWire::type),
    member("qty", &OrderTermsWire::qty),
    member("price", &OrderTermsWire::price),
    member("stopPrice", &OrderTermsWire::stop_price),
    member("timeInForce", &OrderTermsWire::time_in_force),
};

// accountId, clientId, the terms, exDestination, legs.
struct PlaceOrdRequest : OrderTermsWire {
    std::string account_id;
    std::optional<std::string> client_id;
    std::optional<std::string> ex_destination;
    std::vector<OrdLegWire> legs;

    bool operator==(PlaceOrdRequest const&) const = default;
};

struct CancelOrdRequest {
    std::string orig_cl_ord_id;
    std::string account_id;
    std::string symbol;
    std::string side;
    std::string security_type;
    std::optional<std::string> put_call;
    std::optional<std::string> strike_price;
    std::optional<std::string> maturity;

    bool operator==(CancelOrdRequest const&) const = default;
};

// origClOrdId, accountId, the terms, legs.
struct ReplaceOrdRequest : OrderTermsWire {
    std::string orig_cl_ord_id;
    std::string account_id;
    std::vector<OrdLegWire> legs;

    bool operator==(ReplaceOrdRequest const&) const = default;
};

PlaceOrdRequest to_place_order_request(
    OrderDraft const& draft, std::string const& account_id, std::optional<std::string> const& client_id);
OrdLegWire to_order_leg_wire(LegDraft const& leg);
CancelOrdRequest to_cancel_request(OrderRecord const& record, std::string const& account_id);
ReplaceOrdRequest to_replace_request(ReplaceDraft const& draft, std::string const& account_id);

Json to_json_value(PlaceOrdRequest const& request);
Json to_json_value(OrdLegWire const& leg);
Json to_json_value(CancelOrdRequest const& request);
Json to_json_value(ReplaceOrdRequest const& request);

// Compact JSON text of each body.
std::string write_json(PlaceOrdRequest const& request);
std::string write_json(CancelOrdRequest const& request);
std::string write_json(ReplaceOrdRequest const& request);

// The grid a body's prices are written on: a body with legs is priced as options are (2
// decimals), one without as a stock (4 decimals below 1, else 2).
SecurityKind price_grid_of(OrderDraft const& draft);

// The terms of an order without its prices, which each body writes by its own rule.
OrderTermsWire order_terms_wire(
    std::string symbol, OrderSide side, OrderType type, double quantity, TimeInForce time_in_force);

} // namespace kovex::core
