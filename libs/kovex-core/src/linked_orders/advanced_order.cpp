// Building, writing and reading back the advanced order body, and the plain draft of a single
// staged order.
#include <kovex/core/linked_orders/advanced_order.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/overloaded.h>
#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

// Turns a linked group of staged orders into the body of an advanced order, writes that body as
// JSON and reads it back, and separately turns one staged order into a plain draft. The member
// tables at the top tie JSON names to record fields, and the leg and payload tables serve both
// writing and reading, so a name changed there changes in both directions. The type text decides
// which payload record is read. Oto and Otoco share one record, so the type text is what tells
// them apart.
constexpr auto leg_members = join_members(order_terms_members,
    MemberTable {
        member("securityType", &AdvancedLegWire::security_type),
        member("putCall", &AdvancedLegWire::put_call),
        member("strikePrice", &AdvancedLegWire::strike_price),
        member("maturity", &AdvancedLegWire::maturity),
        member("positionEffect", &AdvancedLegWire::position_effect),
    });

constexpr auto bracket_members = join_members(account_members<BracketWire>,
    MemberTable {
        member("entry", &BracketWire::entry, WireObject {}),
        member("profitTarget", &BracketWire::profit_target, WireObject {}),
        member("stopLoss", &BracketWire::stop_loss, WireObject {}),
    });

// Used for Oto and Otoco alike: the single child of an Oto is written as a list of one.
constexpr auto oto_members = join_members(account_members<OtoWire>,
    MemberTable {
        member("parent", &OtoWire::parent, WireObject {}),
        member("children", &OtoWire::children, WireObjects { EmptyList::Written }),
    });

constexpr auto oco_members = join_members(
    account_members<OcoWire>, MemberTable { member("orders", &OcoWire::orders, WireObjects { EmptyList::Written }) });

// The payload is written as the object itself, without a wrapper or a tag of its own.
struct PayloadCodec {
    // There is no matching read here, because the record to read depends on the type text, which
    // this codec is not given; read_advanced_order_wire makes that choice. A new payload record
    // needs a case in the visit, or it does not compile.
    void put(Json& object, std::string_view key, std::variant<BracketWire, OtoWire, OcoWire> const& payload) const
    {
        wire_put_json(object, key,
            std::visit(Overloaded {
                           [](BracketWire const& wire) { return wire_object(wire, bracket_members); },
                           [](OtoWire const& wire) { return wire_object(wire, oto_members); },
                           [](OcoWire const& wire) { return wire_object(wire, oco_members); },
                       },
                payload));
    }
};

constexpr MemberTable advanced_order_members {
    member("type", &AdvancedOrderWire::type),
    member("payload", &AdvancedOrderWire::payload, PayloadCodec {}),
};

} // namespace

AdvancedLegWire to_advanced_leg(StagedOrder const& order)
{
    SecurityKind const security = security_kind_of(order);
    AdvancedLegWire leg;
    // Assigns the order terms part of the leg in one go, so a field of that part set before this
    // line would be lost. The prices therefore follow it.
    static_cast<OrderTermsWire&>(leg)
        = order_terms_wire(order.symbol, order.side, order.order_type, order.quantity, order.time_in_force);
    // A staged order may still hold a price that its type does not use; testing the type as well
    // keeps such a price out of the body.
    if (order_type_has_limit_price(order.order_type) && order.limit_price)
        leg.price = format_price(*order.limit_price, security);
    if (order_type_has_stop_price(order.order_type) && order.stop_price)
        leg.stop_price = format_price(*order.stop_price, security);
    leg.security_type = std::string(security_type_text(security));
    // Orders without contract details leave these fields unset. The strike is written with 2
    // decimals, so 12.5 becomes "12.50".
    if (order.contract) {
        leg.put_call = std::string(wire_text(order.contract->put_call));
        leg.strike_price = format_fixed(order.contract->strike, 2);
        leg.maturity = order.contract->expiry;
        leg.position_effect = std::string(wire_text(order.contract->position_effect));
    }
    return leg;
}

// Pairs each kind of group with its type text and payload record. The two must agree, since
// reading picks the record by the text. The group is not checked here: an Otoco with one child is
// built as it stands, and validate_advanced_order is what reports the count.
AdvancedOrderWire build_advanced_order_wire(
    LinkedGroup const& group, std::string const& account_id, std::optional<std::string> const& client_id)
{
    return std::visit(
        Overloaded {
            [&](Bracket const& bracket) {
                return AdvancedOrderWire { std::string(wire_text(AdvancedOrderType::Bracket)),
                    BracketWire { account_id, client_id, to_advanced_leg(bracket.entry),
                        to_advanced_leg(bracket.take_profit), to_advanced_leg(bracket.stop_loss) } };
            },
            [&](Oto const& oto) {
                return AdvancedOrderWire { std::string(wire_text(AdvancedOrderType::Oto)),
                    OtoWire { account_id, client_id, to_advanced_leg(oto.parent), { to_advanced_leg(oto.child) } } };
            },
            [&](Oco const& oco) {
                return AdvancedOrderWire { std::string(wire_text(AdvancedOrderType::Oco)),
                    OcoWire { account_id, client_id, { to_advanced_leg(oco.first), to_advanced_leg(oco.second) } } };
            },
            [&](Otoco const& otoco) {
                std::vector<AdvancedLegWire> children;
                children.reserve(otoco.children.size());
                for (auto const& child : otoco.children)
                    children.push_back(to_advanced_leg(child));
                return AdvancedOrderWire { std::string(wire_text(AdvancedOrderType::Otoco)),
                    OtoWire { account_id, client_id, to_advanced_leg(otoco.parent), std::move(children) } };
            },
        },
        group);
}

Json to_json_value(AdvancedLegWire const& leg)
{
    return wire_object(leg, leg_members);
}

Json to_json_value(AdvancedOrderWire const& wire)
{
    return wire_object(wire, advanced_order_members);
}

std::string write_json(AdvancedOrderWire const& wire)
{
    return json_dump(to_json_value(wire));
}

bool read_json_value(Json const& value, AdvancedLegWire& leg)
{
    return value.is_object() && get_wire_members(value, leg, leg_members);
}

std::optional<AdvancedOrderWire> read_advanced_order_wire(Json const& body)
{
    AdvancedOrderWire wire;
    auto const* payload = json_find(body, "payload");
    // The type must be readable as text and the payload must be an object before a record is
    // chosen; otherwise there is no result.
    if (!WireText {}.get(body, "type", wire.type) || !payload || !payload->is_object())
        return std::nullopt;
    // Fills a fresh record of the chosen kind and puts it into `wire` only once all of it has been
    // read. `wire` belongs to the enclosing function, so it is moved out explicitly; that leaves
    // it spent, which holds because each path calls this at most once.
    auto const read = [&](auto record, auto const& table) -> std::optional<AdvancedOrderWire> {
        if (!get_wire_members(*payload, record, table))
            return std::nullopt;
        wire.payload = std::move(record);
        return std::move(wire);
    };
    if (wire.type == wire_text(AdvancedOrderType::Bracket))
        return read(BracketWire {}, bracket_members);
    // The type text stays in `wire`, so the caller can still tell an Oto from an Otoco after
    // reading.
    if (wire.type == wire_text(AdvancedOrderType::Oto) || wire.type == wire_text(AdvancedOrderType::Otoco))
        return read(OtoWire {}, oto_members);
    if (wire.type == wire_text(AdvancedOrderType::Oco))
        return read(OcoWire {}, oco_members);
    return std::nullopt;
}

OrderDraft request_draft_for(StagedOrder const& order)
{
    return request_draft_from_parts(split_contract_symbol(order.symbol), order);
}

// The underlying symbol comes from `parts` and the other terms from `order`, so `parts` must be
// the split of that order's symbol, as request_draft_for passes it.
OrderDraft request_draft_from_parts(SymbolParts const& parts, StagedOrder const& order)
{
    OrderDraft draft;
    if (order_type_has_limit_price(order.order_type))
        draft.limit_price = order.limit_price;
    if (order_type_has_stop_price(order.order_type))
        draft.stop_price = order.stop_price;
    draft.symbol = parts.underlying;

    // Contract details on the order win. Otherwise they are taken from the split symbol, which
    // says nothing about opening or closing, so the order is taken to close. With neither, the
    // draft gets no legs.
    std::optional<ContractFields> contract = order.contract;
    if (!contract && parts.option)
        contract = ContractFields { parts.option->expiry, parts.option->strike, parts.option->put_call,
            PositionEffect::Close };
    if (contract) {
        LegDraft leg;
        leg.strike = contract->strike;
        // The leg keeps the order's full symbol, while the draft itself carries the underlying.
        leg.contract_symbol = order.symbol;
        leg.expiry = contract->expiry;
        // The number of contracts is in the draft's quantity, so the single leg counts once: an
        // order for 3 contracts gives quantity 3 and ratio 1.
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
