// Building and writing the advanced order body, and the plain draft of a single staged order.
#include <kovex/core/linked_orders/advanced_order.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/overloaded.h>
#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

template<class Legs>
Json leg_array(Legs const& legs)
{
    Json array = Json::array();
    for (auto const& leg : legs)
        array.push_back(to_json_value(leg));
    return array;
}

Json payload_value(BracketWire const& wire)
{
    Json object = Json::object();
    json_put(object, "accountId", wire.account_id);
    json_put(object, "clientId", wire.client_id);
    object["entry"] = to_json_value(wire.entry);
    object["profitTarget"] = to_json_value(wire.profit_target);
    object["stopLoss"] = to_json_value(wire.stop_loss);
    return object;
}

Json payload_value(OtoWire const& wire)
{
    Json object = Json::object();
    json_put(object, "accountId", wire.account_id);
    json_put(object, "clientId", wire.client_id);
    object["parent"] = to_json_value(wire.parent);
    object["children"] = leg_array(wire.children);
    return object;
}

Json payload_value(OcoWire const& wire)
{
    Json object = Json::object();
    json_put(object, "accountId", wire.account_id);
    json_put(object, "clientId", wire.client_id);
    object["orders"] = leg_array(wire.orders);
    return object;
}

} // namespace

AdvancedLegWire to_advanced_leg(StagedOrder const& order)
{
    bool const is_option = is_option_leg(order);
    AdvancedLegWire leg;
    leg.symbol = order.symbol;
    leg.side = std::string(wire_text(order.side));
    leg.type = std::string(wire_text(order.order_type));
    leg.qty = format_decimal_trimmed(order.quantity);
    if (order_type_has_limit_price(order.order_type) && order.limit_price)
        leg.price = format_price(*order.limit_price, is_option);
    if (order_type_has_stop_price(order.order_type) && order.stop_price)
        leg.stop_price = format_price(*order.stop_price, is_option);
    leg.time_in_force = std::string(wire_text(order.time_in_force));
    leg.security_type = std::string(security_type_text(is_option));
    if (order.contract) {
        leg.put_call = std::string(wire_text(order.contract->put_call));
        leg.strike_price = format_fixed(order.contract->strike, 2);
        leg.maturity = order.contract->expiry;
        leg.position_effect = std::string(wire_text(order.contract->position_effect));
    }
    return leg;
}

AdvancedOrderWire build_advanced_order_wire(
    LinkedGroup const& group, std::string const& account_id, std::optional<std::string> const& client_id)
{
    return std::visit(
        Overloaded {
            [&](Bracket const& bracket) {
                return AdvancedOrderWire { "BRACKET",
                    BracketWire { account_id, client_id, to_advanced_leg(bracket.entry),
                        to_advanced_leg(bracket.take_profit), to_advanced_leg(bracket.stop_loss) } };
            },
            [&](Oto const& oto) {
                return AdvancedOrderWire { "OTO",
                    OtoWire { account_id, client_id, to_advanced_leg(oto.parent), { to_advanced_leg(oto.child) } } };
            },
            [&](Oco const& oco) {
                return AdvancedOrderWire { "OCO",
                    OcoWire { account_id, client_id, { to_advanced_leg(oco.first), to_advanced_leg(oco.second) } } };
            },
            [&](Otoco const& otoco) {
                std::vector<AdvancedLegWire> children;
                children.reserve(otoco.children.size());
                for (auto const& child : otoco.children)
                    children.push_back(to_advanced_leg(child));
                return AdvancedOrderWire { "OTOCO",
                    OtoWire { account_id, client_id, to_advanced_leg(otoco.parent), std::move(children) } };
            },
        },
        group);
}

Json to_json_value(AdvancedLegWire const& leg)
{
    Json object = Json::object();
    json_put(object, "symbol", leg.symbol);
    json_put(object, "side", leg.side);
    json_put(object, "type", leg.type);
    json_put(object, "qty", leg.qty);
    json_put(object, "price", leg.price);
    json_put(object, "stopPrice", leg.stop_price);
    json_put(object, "timeInForce", leg.time_in_force);
    json_put(object, "securityType", leg.security_type);
    json_put(object, "putCall", leg.put_call);
    json_put(object, "strikePrice", leg.strike_price);
    json_put(object, "maturity", leg.maturity);
    json_put(object, "positionEffect", leg.position_effect);
    return object;
}

Json to_json_value(AdvancedOrderWire const& wire)
{
    Json object = Json::object();
    json_put(object, "type", wire.type);
    object["payload"] = std::visit([](auto const& payload) { return payload_value(payload); }, wire.payload);
    return object;
}

std::string write_json(AdvancedOrderWire const& wire)
{
    return json_dump(to_json_value(wire));
}

OrderDraft request_draft_for(StagedOrder const& order)
{
    return request_draft_from_parts(split_contract_symbol(order.symbol), order);
}

OrderDraft request_draft_from_parts(SymbolParts const& parts, StagedOrder const& order)
{
    OrderDraft draft;
    if (order_type_has_limit_price(order.order_type))
        draft.limit_price = order.limit_price;
    if (order_type_has_stop_price(order.order_type))
        draft.stop_price = order.stop_price;
    draft.symbol = parts.underlying;

    std::optional<ContractFields> contract = order.contract;
    if (!contract && parts.option)
        contract = ContractFields { parts.option->expiry, parts.option->strike, parts.option->put_call,
            PositionEffect::Close };
    if (contract) {
        LegDraft leg;
        leg.strike = contract->strike;
        leg.contract_symbol = order.symbol;
        leg.expiry = contract->expiry;
        leg.ratio = 1;
        leg.side = order.side;
        leg.is_option = true;
        leg.position_effect = contract->position_effect;
        leg.put_call = contract->put_call;
        draft.legs.push_back(std::move(leg));
    }

    draft.quantity = order.quantity;
    draft.side = order.side;
    draft.order_type = order.order_type;
    draft.time_in_force = order.time_in_force;
    return draft;
}

} // namespace kovex::core
