// Plain order requests: the staged drafts the ticket and the order entry hand over, and the
// place, preview, cancel and replace bodies built from them. Every body value is a JSON
// string; absent optionals and empty lists are left out; keys keep the declared order.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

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
};

struct PlaceOrdRequest {
    std::string account_id;
    std::optional<std::string> client_id;
    std::string symbol;
    std::string side;
    std::string type;
    std::string qty;
    std::optional<std::string> price;
    std::optional<std::string> stop_price;
    std::string time_in_force;
    std::optional<std::string> ex_destination;
    std::vector<OrdLegWire> legs;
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
};

struct ReplaceOrdRequest {
    std::string orig_cl_ord_id;
    std::string account_id;
    std::string symbol;
    std::string side;
    std::string type;
    std::string qty;
    std::optional<std::string> price;
    std::optional<std::string> stop_price;
    std::string time_in_force;
    std::vector<OrdLegWire> legs;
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

// Price text of a body: 4 decimals for a price below 1 without legs, else 2, rounded half
// away from zero.
std::string order_price_text(double price, bool has_legs);

} // namespace kovex::core
