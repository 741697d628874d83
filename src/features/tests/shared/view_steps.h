// Steps the widget tests share: drawing a window twice, so that what the first frame measured
// lays out the second, and a last trade price arriving in the market store.
#pragma once

#include <kovex/app/stores/market_store.h>

#include <gui/test.h>

#include <string>

namespace kovex::features::testing {

inline void redraw_twice(gui::TestApp& t, gui::Window& window)
{
    window.refresh();
    t.run_until_parked();
    window.refresh();
    t.run_until_parked();
}

inline void apply_last_trade(
    gui::App& app, gui::Entity<app::MarketStore> const& market, std::string symbol, double price)
{
    core::Quote update;
    update.symbol = std::move(symbol);
    update.last_trade = price;
    market.update(app, [&](app::MarketStore& store, auto& cx) { app::apply_quote(store, std::move(update), cx); });
}

} // namespace kovex::features::testing
