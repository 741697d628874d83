// The advanced order body posted for a linked group (and read back from its text), and the
// plain order draft of a single staged order. Every body value is a JSON string; absent optionals are left out; each
// body's member table (in the source) gives its keys and their order.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_request.h>

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::core {

// The terms, securityType, then the contract of an option order that has one.
struct AdvancedLegWire : OrderTermsWire {
    std::string security_type;
    std::optional<std::string> put_call;
    std::optional<std::string> strike_price;
    std::optional<std::string> maturity;
    std::optional<std::string> position_effect;

    bool operator==(AdvancedLegWire const&) const = default;
};

struct BracketWire {
    std::string account_id;
    std::optional<std::string> client_id;
    AdvancedLegWire entry;
    AdvancedLegWire profit_target;
    AdvancedLegWire stop_loss;

    bool operator==(BracketWire const&) const = default;
};

// Also the payload of an OTOCO, with two or three children.
struct OtoWire {
    std::string account_id;
    std::optional<std::string> client_id;
    AdvancedLegWire parent;
    std::vector<AdvancedLegWire> children;

    bool operator==(OtoWire const&) const = default;
};

struct OcoWire {
    std::string account_id;
    std::optional<std::string> client_id;
    std::array<AdvancedLegWire, 2> orders;

    bool operator==(OcoWire const&) const = default;
};

struct AdvancedOrderWire {
    std::string type; // "BRACKET", "OTO", "OCO" or "OTOCO"
    std::variant<BracketWire, OtoWire, OcoWire> payload;

    bool operator==(AdvancedOrderWire const&) const = default;
};

AdvancedLegWire to_advanced_leg(StagedOrder const& order);

AdvancedOrderWire build_advanced_order_wire(
    LinkedGroup const& group, std::string const& account_id, std::optional<std::string> const& client_id);

Json to_json_value(AdvancedLegWire const& leg);
// The payload is written as the object itself, without a wrapper or a tag of its own.
Json to_json_value(AdvancedOrderWire const& wire);

// Compact JSON text of the body.
std::string write_json(AdvancedOrderWire const& wire);

// A body as to_json_value writes it, read back into its record: none when its type is not one of
// the four, or a member its payload needs is missing or not a text. Members it does not know
// are passed over.
std::optional<AdvancedOrderWire> read_advanced_order_wire(Json const& body);
// One order of the payload; false when a member is missing or not a text.
bool read_json_value(Json const& value, AdvancedLegWire& leg);

// The plain draft of a single order: an option goes out with its underlying as the symbol
// and its contract as the one leg.
OrderDraft request_draft_for(StagedOrder const& order);
OrderDraft request_draft_from_parts(SymbolParts const& parts, StagedOrder const& order);

} // namespace kovex::core
