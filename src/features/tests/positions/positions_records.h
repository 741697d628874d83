// Positions, quotes and orders for the positions tests, made the way the stores hold them.
#pragma once

#include <kovex/app/stores/market_store.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/orders/order_record.h>

#include <optional>
#include <string>

namespace kovex::features::positions::testing {

inline core::PositionRecord holding(
    std::string symbol, double quantity, std::optional<double> average = std::nullopt, bool option = false)
{
    core::PositionRecord record;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    record.average_price = average;
    record.is_option = option;
    return record;
}

inline core::PositionRecord contract(std::string symbol, double quantity, std::optional<double> average = std::nullopt)
{
    return holding(std::move(symbol), quantity, average, true);
}

// The quote of a symbol at a price, as the market store would hold it after an update.
inline void put_quote(app::MarketStore& market, std::string const& symbol, double price)
{
    auto& stored = market.quotes[symbol];
    stored.quote.symbol = symbol;
    stored.quote.last_trade = price;
    market.quote_seq[symbol] = ++market.seq;
}

// A working sell order on a stock: a limit is a take profit, a stop a stop loss.
inline core::OrderRecord stock_exit(std::string id, std::string symbol, std::string type, double price, double quantity,
    core::OrderStatus status = core::OrderStatus::New)
{
    core::OrderRecord order;
    order.id = std::move(id);
    order.symbol = std::move(symbol);
    order.security_type = "STOCK";
    order.side = core::OrderSide::Sell;
    order.order_type = std::move(type);
    order.status = status;
    order.quantity = quantity;
    if (order.order_type == "LMT")
        order.limit_price = price;
    else
        order.stop_price = price;
    return order;
}

} // namespace kovex::features::positions::testing
