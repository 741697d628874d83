// Staging a chart price as a limit order.
#include <kovex/features/level2/chart_price_staging.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/symbol_key.h>

#include <cmath>

namespace kovex::features {

// Turns a price picked on a chart into a limit order intent for the ticket, or nothing when
// staging is off, the symbol is empty or an option, or a price is unusable. The side follows from
// the reference price: picking below it buys, at or above it sells. The quantity is left at 0.
std::optional<order_ticket::TicketIntent> chart_price_stage_intent(
    std::string_view symbol, double picked, bool enabled, double reference)
{
    auto const s = core::normalize_symbol_key(symbol);
    if (!std::isfinite(reference) || !(reference > 0) || !enabled || s.empty())
        return std::nullopt;
    if (core::parse_occ_symbol(s))
        return std::nullopt;
    if (!std::isfinite(picked) || !(picked > 0))
        return std::nullopt;
    // Below 1 the price keeps four decimals, otherwise two: 0.12346 becomes 0.1235 and 12.346
    // becomes 12.35.
    double const factor = picked < 1 ? 10000.0 : 100.0;
    double const price = std::round(picked * factor) / factor;
    // Checked again after rounding, since a tiny pick such as 0.00004 becomes 0.
    if (!(price > 0))
        return std::nullopt;
    order_ticket::intent::StageOrder order;
    order.symbol = s;
    order.price = price;
    order.side = reference > price ? core::OrderSide::Buy : core::OrderSide::Sell;
    order.quantity = 0;
    order.order_type = core::OrderType::Limit;
    order.may_route_to_entry = true;
    return order_ticket::TicketIntent { std::move(order) };
}

} // namespace kovex::features
