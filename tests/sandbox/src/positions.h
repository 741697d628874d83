// Positions marked to the feed as a broker marks them: their market value, the day's profit
// or loss of what is open, and what a close realised today against cost and against the
// day's reference price.
#pragma once

#include "feed.h"
#include "http.h"
#include "state.h"

#include <optional>

namespace kovex::sandbox {

// Shares a unit of the position: 100 an option contract, 1 a share.
double contract_size(Position const& position);
// The quote a position is marked to: the feed's, or a contract's from the option model; none
// for a symbol neither knows.
std::optional<Quote> position_quote(Position const& position, PriceFeed const& feed);
// The price the position's day is measured from: its average price when it was opened today
// (New York's date, as the broker's day runs) or has no close of its own (an option), else
// the previous session's close.
double day_reference_price(Position const& position, std::optional<Quote> const& quote);
// The day's profit or loss of an open position at its last price.
double position_day_pnl(Position const& position, PriceFeed const& feed);
// Quantity times last price times the contract size; short positions are negative.
double position_market_value(Position const& position, PriceFeed const& feed);
// A position as the positions list and the account socket give it, marked to the feed.
Json position_json(Position const& position, PriceFeed const& feed);
// A fill of `signed_quantity` (negative sold) at `price` moves the account's position: an
// average price while it grows; realised profit, against cost and against the day's
// reference, while it shrinks.
void apply_fill(std::vector<Position>& positions, std::string const& symbol, std::string const& security_type,
    double signed_quantity, double price, PriceFeed const& feed, std::string const& when);

} // namespace kovex::sandbox
