// A price picked on the chart staged as a limit order, its side read against the latest price.
#pragma once

#include <kovex/features/order_ticket/ticket_intent.h>

#include <optional>
#include <string_view>

namespace kovex::features {

// A LIMIT order at the picked price on its tick (4 decimals below 1, else 2): a buy below the
// reference price, a sell at or above it; none for a disabled call, a blank or option symbol, or
// a price or reference that is not positive and finite.
std::optional<order_ticket::TicketIntent> chart_price_stage_intent(
    std::string_view symbol, double picked, bool enabled, double reference);

} // namespace kovex::features
