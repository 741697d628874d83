// The rules a broker keeps across the orders of one request, or between a replace and the
// order it replaces.
#include "order_refusals.h"

#include "feed.h"
#include "order_reading.h"

namespace kovex::sandbox {

namespace {

// Ignores ASCII case, so a replace may spell "kvxa" for an order in "KVXA".
bool same_symbol(std::string const& a, std::string const& b)
{
    return ascii_lower(a) == ascii_lower(b);
}

// A leg as a reason names it: "KVXA  270108C00190000 BUY 1".
std::string leg_text(Json const& leg)
{
    return text_member(leg, "symbol") + " " + text_member(leg, "side") + " " + decimal_text(leg_ratio(leg), 0);
}

// A quantity as an order gives it: "10", "2.5".
std::string quantity_text(double qty)
{
    auto text = decimal_text(qty, 4);
    // The zeros go first and then a bare point: "10.0000" becomes "10." and then "10". The point
    // shields the zeros of the whole part, so 10 does not shrink to 1.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

// Legs a replace gives must be the order's own, in count, symbol, side and ratio.
std::optional<std::string> legs_refusal(Order const& working, Json const& body)
{
    if (!body.contains("legs"))
        return std::nullopt;
    auto const& legs = body["legs"];
    if (!legs.is_array())
        return "legs is not a list";
    // Equal counts are settled before the loop, which indexes both lists together.
    if (legs.size() != working.legs.size())
        return "a replace keeps the order's " + std::to_string(working.legs.size()) + " legs, not "
            + std::to_string(legs.size());
    // Legs are compared by position, so the same legs in another order are refused. Ratios are
    // compared as numbers, which makes 1 and "1" equal.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        auto const& kept = working.legs[i];
        auto const& given = legs[i];
        if (!same_symbol(text_member(given, "symbol"), text_member(kept, "symbol"))
            || text_member(given, "side") != text_member(kept, "side") || leg_ratio(given) != leg_ratio(kept))
            return "a replace keeps leg " + std::to_string(i + 1) + " as " + leg_text(kept) + ", not "
                + leg_text(given);
    }
    return std::nullopt;
}

} // namespace

// Only members the body gives are compared, so one left out means unchanged. The first difference
// found is the reason returned, and a member that is not text throws BadInput from `text_member`.
std::optional<std::string> replace_refusal(Order const& working, Json const& body)
{
    if (body.contains("symbol") && !same_symbol(text_member(body, "symbol"), working.symbol))
        return "a replace keeps the order's symbol " + working.symbol + ", not " + text_member(body, "symbol");
    if (body.contains("side") && text_member(body, "side") != working.side)
        return "a replace keeps the order's side " + working.side + ", not " + text_member(body, "side");
    if (auto const why = legs_refusal(working, body))
        return why;
    if (body.contains("securityType") && text_member(body, "securityType") != working.security_type)
        return "a replace keeps the order's securityType " + working.security_type + ", not "
            + text_member(body, "securityType");
    return std::nullopt;
}

std::optional<std::string> member_account_refusal(Json const& member, std::string const& account)
{
    // A member order without an accountId passes.
    if (!member.contains("accountId") || text_member(member, "accountId") == account)
        return std::nullopt;
    return "every order of an advanced order is on its account " + account + ", not "
        + text_member(member, "accountId");
}

// Sides and quantities are checked first, as they need no price. Without an entry price the checks
// stop there, and none means no refusal was found.
std::optional<std::string> bracket_refusal(
    Order const& entry, Order const& profit_target, Order const& stop_loss, std::optional<double> entry_price)
{
    bool const buys = entry.side == "BUY";
    auto const closing = buys ? "SELL" : "BUY";
    for (auto const* exit : { &profit_target, &stop_loss }) {
        auto const role = exit == &profit_target ? "profitTarget" : "stopLoss";
        if (exit->side != closing)
            return std::string("a bracket's ") + role + " must " + closing + " what its entry "
                + (buys ? "buys" : "sells");
        // An exit may be for less than the entry but not for more, which would trade beyond the
        // position the entry opens.
        if (exit->qty > entry.qty)
            return std::string("a bracket's ") + role + " is for " + quantity_text(exit->qty)
                + ", more than its entry's " + quantity_text(entry.qty);
    }
    if (!entry_price)
        return std::nullopt;
    // A buy takes its profit above the entry and stops its loss below it; a sale the other way.
    auto const wrong_side = [&](char const* role, double price, bool above) -> std::optional<std::string> {
        // A price of 0 means there is none to judge. Equality is refused: with a buy entered at
        // 100, a target of 100 fails and 100.01 passes.
        if (price == 0 || (above ? price > *entry_price : price < *entry_price))
            return std::nullopt;
        return std::string("a bracket's ") + role + " at " + price_text(price) + " must be "
            + (above ? "above" : "below") + " its entry at " + price_text(*entry_price) + " for a "
            + (buys ? "buy" : "sale");
    };
    // A price counts only when the exit's type uses it, so a market exit hands over 0 and passes.
    bool const limited = profit_target.type == "LIMIT" || profit_target.type == "STOP_LIMIT";
    bool const stopped = stop_loss.type == "STOP" || stop_loss.type == "STOP_LIMIT";
    if (auto why = wrong_side("profitTarget", limited ? profit_target.price : 0, buys))
        return why;
    // The stop is on the opposite side from the target, hence the negation: for a buy at 100, a
    // stop at 95 passes and one at 105 is refused.
    return wrong_side("stopLoss", stopped ? stop_loss.stop_price : 0, !buys);
}

} // namespace kovex::sandbox
