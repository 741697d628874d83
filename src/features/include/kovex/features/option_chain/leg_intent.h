// The option leg the chain stages from a bid or ask (a click or the keyboard), and the ticket
// intent it travels as.
#pragma once

#include <kovex/features/order_ticket/ticket_intent.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::option_chain {

struct LegIntent {
    std::optional<double> price; // the ask for a buy, the bid for a sell
    std::string underlying;
    std::string contract;
    std::string expiry; // the selected expiry's date, empty without one
    std::string label; // "SPY 452.5P 2025-06-20"
    double strike { 0 };
    bool sell { false };
    bool is_put { false };
    bool repeat_click { false };

    bool operator==(LegIntent const&) const = default;
};

LegIntent build_leg_intent(std::string_view underlying, std::optional<std::string_view> expiry, double strike,
    std::string_view contract, bool is_put, bool sell, std::optional<double> price);

// The intent as the order ticket and the order entries take it.
order_ticket::intent::AddLeg add_leg_of(LegIntent const& leg);

} // namespace kovex::features::option_chain
