// What an account may spend and what an order would use of it, by the balances' own rules: a
// margin account's funds are its equity beyond what its positions need (a stock half its value,
// an option its whole value), a cash account's its cash; the stock buying power is twice the
// funds on margin, the option buying power the funds. What an order uses is worked out by
// booking its fill on a copy of the account.
#pragma once

#include "feed.h"
#include "orders.h"
#include "state.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

// The positions' market value, what they need to open (the initial requirement) and to keep
// (the maintenance requirement); `marks` values a symbol at its price there instead of the
// feed's.
struct Holdings {
    double market_value { 0 };
    double initial { 0 };
    double maintenance { 0 };
};
Holdings holdings_of(
    std::vector<Position> const& positions, PriceFeed const& feed, std::map<std::string, double> const& marks = {});

bool is_margin_account(State const& state, std::string const& account);

// The buying power the order uses, in the buying power it draws on (stock buying power for
// stock, option buying power for an option or an order with legs, a cash account's cash), for a
// fill at its costed price with its own instruments marked at that price: above 0 for a buy or a
// short sale, below 0 for a sale of held shares, netted for a sale of more than is held. The
// buying powers are clamped at 0 before and after, as the balances give them.
double buying_power_effect(Order const& order, State const& state, PriceFeed const& feed);

// Why the account cannot take the order, or the linked group of `type` ("BRACKET", "OTO", "OCO",
// "OTOCO"; empty for one order): "Insufficient buying power: …" when what it needs exceeds the
// buying power it draws on less what the account's working orders would use; none when it can.
// A group is valued as a broker values it: a bracket by its entry, an OCO by the larger of its
// orders, an OTO or OTOCO by its parent with the child (or the most of the children) after it.
std::optional<std::string> buying_power_refusal(std::string const& type, std::vector<Order> const& orders,
    std::vector<Order> const& working, State const& state, PriceFeed const& feed);

} // namespace kovex::sandbox
