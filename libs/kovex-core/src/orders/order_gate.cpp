#include <kovex/core/orders/order_gate.h>

#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace kovex::core {

namespace {

// Whether `value` is a decimal of at most `places` places: rounding it onto them keeps it.
bool has_places(double value, unsigned places)
{
    return round_half_away(value, places) == value;
}

// A price on its increment: a cent at and above a dollar, a hundredth of a cent below (the
// stock grid, which every order's prices are held to).
bool on_price_increment(double price)
{
    return has_places(price, price_decimals(price, SecurityKind::Stock));
}

std::optional<std::string> quantity_problem(std::string const& text, bool contracts)
{
    if (text.empty())
        return std::string(contracts ? "Enter how many contracts" : "Enter how many shares");
    auto const quantity = parse_number(text);
    if (!quantity)
        return std::string("Enter a number");
    if (contracts && *quantity < 1)
        return std::string("Must be at least 1");
    if (*quantity <= 0)
        return std::string("Must be more than 0");
    if (*quantity > most_order_quantity)
        return std::string("Must be 999,999 or less");
    if (contracts && !has_places(*quantity, 0))
        return std::string("Whole contracts only");
    if (!has_places(*quantity, 4))
        return std::string("Use at most 4 decimals");
    return std::nullopt;
}

// A limit or stop price; a spread of two or more legs may be priced as a credit.
std::optional<std::string> price_problem(std::optional<std::string> const& text, bool credit_allowed, bool stop)
{
    if (!text || text->empty())
        return std::string(stop ? "Enter a stop price" : "Enter a limit price");
    auto const price = parse_number(*text);
    if (!price)
        return std::string("Enter a price, like 12.50");
    if (*price == 0)
        return std::string("Price can't be zero");
    if (*price < 0 && !credit_allowed)
        return std::string("Price must be above zero");
    if (!on_price_increment(*price))
        return std::string(std::fabs(*price) >= 1 ? "Prices go in steps of $0.01" : "Prices go in steps of $0.0001");
    return std::nullopt;
}

std::optional<std::string> leg_problem(OrdLegWire const& leg)
{
    auto const ratio = parse_number(leg.ratio_qty);
    if (!ratio || *ratio < 1)
        return std::string("Must be at least 1");
    if (!has_places(*ratio, 0) || *ratio > most_order_quantity)
        return std::string("Whole contracts only");
    return std::nullopt;
}

std::optional<std::string> terms_with_legs(
    OrderTermsWire const& terms, std::string_view security_type, std::span<OrdLegWire const> legs)
{
    return order_terms_problem(terms, security_type == "OPT" || !legs.empty(), legs);
}

// A text the wire reads as a number: a JSON number written shortest, a string as it is.
std::optional<std::string> member_text(Json const& body, std::string_view key)
{
    auto const* value = json_find(body, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (auto const number = json_plain_number(*value))
        return std::isfinite(*number) ? format_shortest(*number) : std::string("nan");
    return std::string("not a number");
}

} // namespace

std::optional<std::string> order_terms_problem(
    OrderTermsWire const& terms, bool contracts, std::span<OrdLegWire const> legs)
{
    if (legs.size() > most_order_legs)
        return std::string("Too many legs (max 4)");
    for (auto const& leg : legs)
        if (auto problem = leg_problem(leg))
            return problem;
    if (auto problem = quantity_problem(terms.qty, contracts))
        return problem;
    bool const limited = terms.type == "LIMIT" || terms.type == "STOP_LIMIT";
    bool const stopped = terms.type == "STOP" || terms.type == "STOP_LIMIT";
    if (limited)
        if (auto problem = price_problem(terms.price, legs.size() >= 2, false))
            return problem;
    if (stopped)
        if (auto problem = price_problem(terms.stop_price, false, true))
            return problem;
    if (terms.time_in_force == "EXT" && (terms.type != "LIMIT" || contracts))
        return std::string("EXT is for limit orders on stocks only");
    return std::nullopt;
}

std::optional<std::string> order_problem(PlaceOrdRequest const& request)
{
    auto const security = request.legs.empty() ? std::string_view {} : std::string_view("OPT");
    return terms_with_legs(request, security, request.legs);
}

std::optional<std::string> order_problem(ReplaceOrdRequest const& request)
{
    return terms_with_legs(request, {}, request.legs);
}

std::optional<std::string> order_problem(AdvancedOrderWire const& order)
{
    auto const check = [](AdvancedLegWire const& leg) { return order_terms_problem(leg, leg.security_type == "OPT"); };
    return std::visit(
        [&](auto const& payload) -> std::optional<std::string> {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, BracketWire>) {
                for (auto const* leg : { &payload.entry, &payload.profit_target, &payload.stop_loss })
                    if (auto problem = check(*leg))
                        return problem;
            } else if constexpr (std::is_same_v<Payload, OtoWire>) {
                if (auto problem = check(payload.parent))
                    return problem;
                for (auto const& child : payload.children)
                    if (auto problem = check(child))
                        return problem;
            } else {
                for (auto const& member : payload.orders)
                    if (auto problem = check(member))
                        return problem;
            }
            return std::nullopt;
        },
        order.payload);
}

std::optional<std::string> order_body_problem(Json const& body)
{
    OrderTermsWire terms;
    terms.type = member_text(body, "type").value_or("");
    terms.qty = member_text(body, "qty").value_or("");
    terms.price = member_text(body, "price");
    terms.stop_price = member_text(body, "stopPrice");
    terms.time_in_force = member_text(body, "timeInForce").value_or("");
    std::vector<OrdLegWire> legs;
    if (auto const* listed = json_find(body, "legs"); listed && !listed->is_null()) {
        if (!listed->is_array())
            return std::string("A leg is missing contract details");
        for (auto const& item : *listed) {
            if (!item.is_object())
                return std::string("A leg is missing contract details");
            OrdLegWire leg;
            leg.ratio_qty = member_text(item, "ratioQty").value_or("");
            legs.push_back(std::move(leg));
        }
    }
    return terms_with_legs(terms, member_text(body, "securityType").value_or(""), legs);
}

} // namespace kovex::core
