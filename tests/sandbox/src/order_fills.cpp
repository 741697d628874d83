/*
 * Prices an order against the feed and works out what filling it would move. `touch_of` prices one
 * symbol, `order_touch` nets that over the legs, and `unit_price` gives a figure that can serve as
 * the `unit` of `order_fill`. The order and the feed are only read, so a fill can be computed
 * without booking anything.
 */
#include "order_fills.h"

#include "option_quotes.h"
#include "order_reading.h"

#include <chrono>
#include <cmath>

namespace kovex::sandbox {

std::optional<Touch> touch_of(PriceFeed const& feed, std::string const& symbol, bool buy)
{
    auto quote = feed.quote(symbol);
    if (!quote)
        if (auto const option = option_quote(feed, symbol, std::chrono::system_clock::now()))
            quote = option->quote;
    if (!quote)
        return std::nullopt;
    return Touch { buy ? quote->ask : quote->bid, quote->last };
}

std::optional<Touch> order_touch(Order const& order, PriceFeed const& feed)
{
    if (order.legs.empty())
        return touch_of(feed, order.symbol, order.side == "BUY");
    Touch paid;
    for (auto const& leg : order.legs) {
        bool const buy = leg.value("side", "") == "BUY";
        auto const touch = touch_of(feed, leg.value("symbol", ""), buy);
        if (!touch)
            return std::nullopt;
        double const ratio = leg_ratio(leg);
        // Buying a leg at 3.10 and selling another at 1.20, each with ratio 1, nets to 1.90 paid.
        // A SELL order's sign is turned below, as its price is what it gets.
        paid.price += (buy ? 1 : -1) * ratio * touch->price;
        paid.last += (buy ? 1 : -1) * ratio * touch->last;
    }
    if (order.side != "BUY")
        paid = Touch { -paid.price, -paid.last };
    return Touch { round_decimal(paid.price, money_places), round_decimal(paid.last, money_places) };
}

double unit_price(Order const& order, PriceFeed const& feed)
{
    if (order.type == "STOP")
        return order.stop_price;
    if (order.type == "MARKET") {
        auto const touch = order_touch(order, feed);
        // Without a touch, a market order falls back on its own price, which `read_order` leaves
        // at 0.
        return touch ? touch->price : order.price;
    }
    return order.price;
}

double order_multiplier(Order const& order)
{
    return order.security_type == "OPT" ? 100 : 1;
}

OrderFill order_fill(Order const& order, double quantity, double unit, PriceFeed const& feed)
{
    double const side = order.side == "BUY" ? 1 : -1;
    OrderFill fill;
    // Buying 2 contracts at 1.50 moves -1 * 2 * 1.50 * 100 = -300.
    fill.cash = -side * quantity * unit * order_multiplier(order);
    if (order.legs.empty()) {
        fill.instruments.push_back(
            { order.symbol, order.security_type == "OPT" ? "OPTION" : "STOCK", side * quantity, unit });
        return fill;
    }
    for (auto const& leg : order.legs) {
        bool const buy = leg.value("side", "") == "BUY";
        double const ratio = leg_ratio(leg);
        auto const symbol = leg.value("symbol", "");
        // A single leg shares the unit price over its ratio: 3.00 at ratio 2 is 1.50 a contract.
        // This relies on `read_leg` refusing a ratio of 0.
        double price = std::abs(unit) / ratio;
        if (order.legs.size() > 1) {
            auto const touch = touch_of(feed, symbol, buy);
            price = touch ? touch->price : 0;
        }
        fill.instruments.push_back({ symbol, leg.value("securityType", "OPT") == "CS" ? "STOCK" : "OPTION",
            (buy ? 1 : -1) * ratio * quantity, price });
    }
    return fill;
}

} // namespace kovex::sandbox
