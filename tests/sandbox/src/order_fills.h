// What an order trades: the touch it meets, the price one unit of it is costed at, and the fills
// it makes of its shares, its contract or its legs, with the cash they move. The matching engine
// books these fills and the previews and buying-power checks simulate them, so that a preview's
// figures are those of the fill.
#pragma once

#include "feed.h"
#include "orders.h"

#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

// The touch a buy or a sale of one unit of `symbol` meets (the ask or the bid) and its last
// price: a listed stock's quote or, for a contract's symbol, the option's.
struct Touch {
    double price { 0 };
    double last { 0 };
};
std::optional<Touch> touch_of(PriceFeed const& feed, std::string const& symbol, bool buy);

// What one unit of the order pays (a buy) or gets (a sale) at the touch: the touch of its symbol
// or contract, or for an order with legs their touches netted by ratio, a buy's paid against a
// sale's got, seen from the order's side (below 0 for a spread that pays the other way).
std::optional<Touch> order_touch(Order const& order, PriceFeed const& feed);

// What one unit of an order is costed at: a limit or stop limit at its limit, a stop at its stop,
// a market order at the touch it meets.
double unit_price(Order const& order, PriceFeed const& feed);

// One instrument a fill moves: the position's symbol and kind ("STOCK" or "OPTION"), the signed
// quantity (negative sold) and the price per share or contract.
struct InstrumentFill {
    std::string symbol;
    std::string security_type;
    double signed_quantity { 0 };
    double price { 0 };
};

// A fill of `quantity` units of the order at `unit` a unit: what each instrument moves and the
// cash it moves (below 0 paid). An order with two or more legs trades each at its touch and pays
// its net price; one of one leg trades that contract at the unit price.
struct OrderFill {
    std::vector<InstrumentFill> instruments;
    double cash { 0 };
};
OrderFill order_fill(Order const& order, double quantity, double unit, PriceFeed const& feed);

// Shares a unit of the order moves: 100 an option order's, 1 a stock's.
double order_multiplier(Order const& order);

} // namespace kovex::sandbox
