// The chain's staged option leg and its ticket intent.
#include <kovex/features/option_chain/leg_intent.h>

#include <kovex/features/option_chain/strike_window.h>

namespace kovex::features::option_chain {

// Copies the views into strings the leg owns. The label joins underlying, strike with P or C, and
// expiry, as in "ABC 100P" followed by the expiry.
LegIntent build_leg_intent(std::string_view underlying, std::optional<std::string_view> expiry, double strike,
    std::string_view contract, bool is_put, bool sell, std::optional<double> price)
{
    LegIntent leg;
    leg.price = price;
    leg.underlying = std::string(underlying);
    leg.contract = std::string(contract);
    // An absent expiry is stored as an empty string, which add_leg_of turns back into an unset
    // one.
    leg.expiry = std::string(expiry.value_or(""));
    leg.strike = strike;
    leg.sell = sell;
    leg.is_put = is_put;
    leg.label = leg.underlying + " " + leg_strike_text(strike) + (is_put ? "P" : "C") + " " + leg.expiry;
    return leg;
}

order_ticket::intent::AddLeg add_leg_of(LegIntent const& leg)
{
    order_ticket::intent::AddLeg add;
    add.underlying = leg.underlying;
    add.contract_symbol = leg.contract;
    add.label = leg.label;
    if (!leg.expiry.empty())
        add.expiry = leg.expiry;
    add.strike = leg.strike;
    add.price = leg.price;
    add.side = leg.sell ? core::OrderSide::Sell : core::OrderSide::Buy;
    add.put_call = leg.is_put ? core::PutCall::Put : core::PutCall::Call;
    // build_leg_intent does not set this field, so a value other than its default was put on the
    // leg afterwards.
    add.repeat_click = leg.repeat_click;
    return add;
}

} // namespace kovex::features::option_chain
