// For the ticket's and the entry's sandbox tests of the resulting buying power: the orders
// previewed against each quantity held, the sandbox's account made to hold it, and the check that
// the preview's lines take the sandbox's effect off the buying power, once and the right way.
#pragma once

#include "drawn_text.h"
#include "sandbox_app.h"

#include <kovex/core/accounts/balances.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>

#include <gui/app.h>
#include <gui/window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::testing {

// The demo account holds none of it, so each row sets what is held.
inline constexpr char const* power_symbol = "QQQN";

struct PowerRow {
    double held;
    core::OrderSide side;
    double quantity;

    std::string what() const
    {
        return std::to_string(static_cast<int>(held)) + " held, " + (side == core::OrderSide::Buy ? "buy " : "sell ")
            + std::to_string(static_cast<int>(quantity));
    }
};

// Held 0, 50, 100 and 150, each with sales of 50, 100 and 150 and a buy of 50.
inline std::vector<PowerRow> power_rows()
{
    std::vector<PowerRow> rows;
    for (double const held : { 0, 50, 100, 150 }) {
        for (double const sold : { 50, 100, 150 })
            rows.push_back({ held, core::OrderSide::Sell, sold });
        rows.push_back({ held, core::OrderSide::Buy, 50 });
    }
    return rows;
}

// The sandbox's account holds `quantity` of the symbol, and nothing of it for 0.
inline void hold_in_sandbox(sandbox::Running& sandbox, std::string const& account, double quantity)
{
    sandbox.on_state([&](sandbox::State& state) {
        auto& positions = state.positions[account];
        std::erase_if(positions, [](sandbox::Position const& position) { return position.symbol == power_symbol; });
        if (quantity == 0)
            return true;
        sandbox::Position held;
        held.symbol = power_symbol;
        held.quantity = quantity;
        held.average_price = 100;
        positions.push_back(held);
        return true;
    });
}

// The preview's effect is the buying power the row uses: its cost's size netted between what it
// buys or sells short (which use buying power) and the held shares it sells (which bring it back);
// a sale's estimated cost is below 0; and both resulting lines drawn are their buying power less
// exactly that effect.
inline ::testing::AssertionResult moves_by_the_effect(PowerRow const& row, core::PreviewCosts const& costs,
    core::AccountBalance const& balance, gui::Window const& window, gui::App& app)
{
    if (!costs.buying_power_effect || !costs.estimated_cost)
        return ::testing::AssertionFailure() << row.what() << ": the preview has no cost or effect";
    bool const sale = row.side == core::OrderSide::Sell;
    if (sale != (*costs.estimated_cost < 0))
        return ::testing::AssertionFailure() << row.what() << ": the estimated cost " << *costs.estimated_cost;
    double const effect = *costs.buying_power_effect;
    double const closing = sale ? std::clamp(row.held, 0.0, row.quantity) : 0;
    double const netted
        = std::round(std::fabs(*costs.estimated_cost) * (row.quantity - 2 * closing) / row.quantity * 100) / 100;
    if (std::fabs(effect - netted) > 0.005)
        return ::testing::AssertionFailure() << row.what() << ": the effect " << effect << " is not " << netted;
    for (auto const power : { balance.stock_buying_power, balance.option_buying_power }) {
        if (!power)
            return ::testing::AssertionFailure() << row.what() << ": the balance has no buying power";
        auto const expected = order_ticket::format_amount_or_dash(std::round((*power - effect) * 100) / 100);
        if (!drew_text(window, app, expected))
            return ::testing::AssertionFailure()
                << row.what() << ": " << expected << " (" << *power << " less the effect " << effect << ") not drawn";
    }
    return ::testing::AssertionSuccess();
}

} // namespace kovex::features::testing
