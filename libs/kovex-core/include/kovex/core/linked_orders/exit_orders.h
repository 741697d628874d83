// Exit orders of an entry (take profit and stop loss) and the linked group that sends them
// with the entry.
#pragma once

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovex::core {

// Which exit of an entry an order is, or neither.
enum class ExitKind : std::uint8_t { TakeProfit = 0, StopLoss = 1, None = 2 };

// An absent price turns that exit off.
struct ExitPrices {
    std::optional<double> take_profit_price;
    std::optional<double> stop_loss_price;

    bool operator==(ExitPrices const&) const = default;
};

struct ExitPair {
    std::optional<StagedOrder> take_profit; // a LIMIT order at the take-profit price
    std::optional<StagedOrder> stop_loss; // a STOP order at the stop-loss price

    bool operator==(ExitPair const&) const = default;
};

// Prices are taken unchanged: grid rounding happens on the wire and the checks judge them.
ExitPair build_exit_pair(std::string_view symbol, OrderSide exit_side, double quantity, ExitPrices const& prices,
    TimeInForce time_in_force, std::optional<ContractFields> const& contract);

// A Bracket with both exits, an Oto with one, nothing with neither.
std::optional<LinkedGroup> build_exit_orders(StagedOrder const& entry, ExitPrices const& prices);

} // namespace kovex::core
