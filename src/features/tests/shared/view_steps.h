// Steps the widget tests share: drawing a window twice, so that what the first frame measured
// lays out the second, an update of a view that gives back what the step returned, and a last
// trade price arriving in the market store.
#pragma once

#include <kovex/app/stores/market_store.h>

#include <gui/test.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace kovex::features::testing {

inline void redraw_twice(gui::TestApp& t, gui::Window& window)
{
    window.refresh();
    t.run_until_parked();
    window.refresh();
    t.run_until_parked();
}

// The frames the window draws while the clock moves on by `duration` and nothing else happens:
// none once a view's wait has ended.
inline std::uint64_t frames_while_idle(gui::TestApp& t, gui::Window& window, gui::Duration duration)
{
    auto const before = window.frame_count();
    t.advance_clock(duration);
    t.run_until_parked();
    return window.frame_count() - before;
}

// `fn(View&, gui::Context<View>&)` in an update of the view; its result, or 0 for a void step.
template<typename View, typename F>
decltype(auto) update_view(gui::Entity<View> const& view, gui::App& app, F&& fn)
{
    return view.update(app, [&](View& v, gui::Context<View>& cx) {
        if constexpr (std::is_void_v<decltype(fn(v, cx))>) {
            fn(v, cx);
            return 0;
        } else {
            return fn(v, cx);
        }
    });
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
