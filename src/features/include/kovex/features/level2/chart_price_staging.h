// A price picked on the chart staged as a limit order, its side read against the latest price,
// and whether two symbol texts of chart code name one symbol.
#pragma once

#include <kovex/features/order_ticket/ticket_intent.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// Trimmed, cut after an exchange prefix's first ":", ASCII upper-cased, white space removed.
std::string normalize_chart_symbol_text(std::string_view text);

// The normalised texts are equal and not empty.
bool same_chart_symbol(std::string_view a, std::string_view b);

// A LIMIT order at the picked price on its tick (4 decimals below 1, else 2): a buy below the
// reference price, a sell at or above it; none for a disabled call, a blank or option symbol, or
// a price or reference that is not positive and finite.
std::optional<order_ticket::TicketIntent> chart_price_stage_intent(
    std::string_view symbol, double picked, bool enabled, double reference);

} // namespace kovex::features
