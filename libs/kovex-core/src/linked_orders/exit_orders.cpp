// Exit orders of an entry and the group that carries them.
#include <kovex/core/linked_orders/exit_orders.h>

#include <string>
#include <utility>

namespace kovex::core {

namespace {

OrderSide opposite(OrderSide side)
{
    return side == OrderSide::Buy ? OrderSide::Sell : OrderSide::Buy;
}

StagedOrder exit_order(std::string_view symbol, OrderSide side, double quantity, OrderType type,
    TimeInForce time_in_force, std::optional<ContractFields> const& contract)
{
    StagedOrder order;
    order.symbol = std::string(symbol);
    order.contract = contract;
    order.quantity = quantity;
    order.side = side;
    order.order_type = type;
    order.time_in_force = time_in_force;
    return order;
}

} // namespace

// Each price decides on its own whether its exit exists: the take profit becomes a limit order,
// the stop loss a stop order. `exit_side` is used as given, so the caller has to pass the side
// that closes the position.
ExitPair build_exit_pair(std::string_view symbol, OrderSide exit_side, double quantity, ExitPrices const& prices,
    TimeInForce time_in_force, std::optional<ContractFields> const& contract)
{
    ExitPair pair;
    if (prices.take_profit_price) {
        pair.take_profit = exit_order(symbol, exit_side, quantity, OrderType::Limit, time_in_force, contract);
        pair.take_profit->limit_price = prices.take_profit_price;
    }
    if (prices.stop_loss_price) {
        pair.stop_loss = exit_order(symbol, exit_side, quantity, OrderType::Stop, time_in_force, contract);
        pair.stop_loss->stop_price = prices.stop_loss_price;
    }
    return pair;
}

// Buying 10 with a take profit of 110 and a stop loss of 95 gives a Bracket with a sell limit at
// 110 and a sell stop at 95, each for 10. With one price the exit becomes the child of an Oto, and
// with none there is no group.
std::optional<LinkedGroup> build_exit_orders(StagedOrder const& entry, ExitPrices const& prices)
{
    // Works on a copy, so that the exits close the position while the entry keeps its own position
    // effect.
    std::optional<ContractFields> contract = entry.contract;
    if (contract)
        contract->position_effect = PositionEffect::Close;

    auto [take_profit, stop_loss]
        = build_exit_pair(entry.symbol, opposite(entry.side), entry.quantity, prices, entry.time_in_force, contract);
    if (take_profit && stop_loss)
        return Bracket { entry, std::move(*take_profit), std::move(*stop_loss) };
    if (take_profit)
        return Oto { entry, std::move(*take_profit) };
    if (stop_loss)
        return Oto { entry, std::move(*stop_loss) };
    return std::nullopt;
}

} // namespace kovex::core
