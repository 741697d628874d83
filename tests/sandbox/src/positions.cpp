#include "positions.h"

#include "new_york_clock.h"
#include "option_quotes.h"

#include <algorithm>
#include <cmath>

namespace kovex::sandbox {

double contract_size(Position const& position)
{
    return position.security_type == "OPTION" ? 100 : 1;
}

std::optional<Quote> position_quote(Position const& position, PriceFeed const& feed)
{
    if (position.security_type == "OPTION") {
        auto const option = option_quote(feed, position.symbol, std::chrono::system_clock::now());
        return option ? std::optional<Quote>(option->quote) : std::nullopt;
    }
    return feed.quote(position.symbol);
}

double day_reference_price(Position const& position, std::optional<Quote> const& quote)
{
    bool const opened_today = new_york_day_of(position.created_at) == new_york_day(std::chrono::system_clock::now());
    return opened_today || !quote || quote->previous_close <= 0 ? position.average_price : quote->previous_close;
}

double position_day_pnl(Position const& position, PriceFeed const& feed)
{
    auto const quote = position_quote(position, feed);
    if (!quote)
        return 0;
    return (quote->last - day_reference_price(position, quote)) * position.quantity * contract_size(position);
}

double position_market_value(Position const& position, PriceFeed const& feed)
{
    auto const quote = position_quote(position, feed);
    return position.quantity * (quote ? quote->last : position.average_price) * contract_size(position);
}

Json position_json(Position const& position, PriceFeed const& feed)
{
    auto const quote = position_quote(position, feed);
    double const mark = quote ? quote->last : position.average_price;
    // The average of several fills is not on the price grid: it goes to the finest tick, and
    // money to the cent.
    double const unrealized = (mark - position.average_price) * position.quantity * contract_size(position);
    return Json { { "symbol", position.symbol }, { "securityType", position.security_type },
        { "quantity", position.quantity },
        { "averagePrice", round_decimal(position.average_price, average_price_places) },
        { "unrealizedPl", round_decimal(unrealized, money_places) },
        { "dailyPl", round_decimal(position_day_pnl(position, feed), money_places) },
        { "todayRealizedPnL", round_decimal(position.realized_today, money_places) },
        { "mtmRealizedPnL", round_decimal(position.mtm_realized_today, money_places) },
        { "createdAt", position.created_at } };
}

void apply_fill(std::vector<Position>& positions, std::string const& symbol, std::string const& security_type,
    double signed_quantity, double price, PriceFeed const& feed, std::string const& when)
{
    auto held = std::find_if(positions.begin(), positions.end(), [&](Position const& p) { return p.symbol == symbol; });
    if (held == positions.end()) {
        positions.push_back({ symbol, security_type, signed_quantity, price, 0, when });
        return;
    }
    if (std::abs(held->quantity) < 1e-9) {
        // A position closed earlier today opens again at this fill.
        held->quantity = signed_quantity;
        held->average_price = price;
        held->created_at = when;
        return;
    }
    if ((held->quantity > 0) == (signed_quantity > 0)) {
        double const total = held->quantity + signed_quantity;
        held->average_price = (held->average_price * held->quantity + price * signed_quantity) / total;
        held->quantity = total;
        return;
    }
    // What a close realises against the day's reference is what its open part stood at in the
    // day's change, so that closing moves the day's change by nothing but the fill's price.
    double const reference = day_reference_price(*held, position_quote(*held, feed));
    double const closed = std::min(std::abs(signed_quantity), std::abs(held->quantity));
    double const direction = held->quantity > 0 ? 1 : -1;
    held->realized_today += closed * (price - held->average_price) * direction * contract_size(*held);
    held->mtm_realized_today += closed * (price - reference) * direction * contract_size(*held);
    held->quantity += signed_quantity;
    // A flat position stays listed for the day, with what it realised.
    if (std::abs(held->quantity) < 1e-9) {
        held->quantity = 0;
    } else if ((held->quantity > 0) == (signed_quantity > 0)) {
        // Turned through zero: the rest opened at this price, today.
        held->average_price = price;
        held->created_at = when;
    }
}

} // namespace kovex::sandbox
