// A watchlist widget over the application state's real stores on a headless App: the network
// queues are the app-state harness's fakes (the commands sent are read back), the preferences
// live in a temporary folder, and time is the App's driven clock.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include "app_state_harness.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/net/commands.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::watchlist::testing {

inline core::Watchlist list(std::int64_t id, std::string name, std::vector<std::string> symbols = {})
{
    return core::Watchlist { id, std::move(name), std::move(symbols) };
}

// "S0", "S1", …
inline std::vector<std::string> numbered_symbols(std::size_t count)
{
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < count; ++i)
        symbols.push_back("S" + std::to_string(i));
    return symbols;
}

inline core::Quote quote_of(std::string symbol)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    return quote;
}

struct WatchlistHarness {
    kovex::testing::TempFolder folder { "kovex-watchlist" };
    app::testing::AppHarness harness;
    std::unique_ptr<storage::PrefsStore> prefs;
    std::vector<WatchlistEvent> events;
    gui::Entity<WatchlistView> view;
    std::vector<gui::Subscription> event_subscriptions;

    WatchlistHarness()
        : prefs(make_prefs())
    {
        view = open_view();
        // What the view subscribed at its start is not what the tests look for.
        harness.take_commands();
    }

    std::unique_ptr<storage::PrefsStore> make_prefs()
    {
        storage::PrefsStoreOptions options;
        options.file_path = [path = folder.path() / "prefs.json"] { return std::optional(path); };
        options.clock = &harness.clock.clock();
        return std::make_unique<storage::PrefsStore>(std::move(options));
    }

    // Another widget over the same stores, with a subscriber of its own, made for the window
    // (the harness's own by default).
    gui::Entity<WatchlistView> open_view(gui::Window* in = nullptr)
    {
        auto& state = harness.read();
        WatchlistStores const stores { state.market_store, state.watchlist_store, prefs.get() };
        auto opened = watchlist_view_new(app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            stores, in ? *in : harness.window, app());
        event_subscriptions.push_back(app().subscribe<WatchlistEvent>(opened,
            [this](gui::Entity<WatchlistView>, WatchlistEvent const& event, gui::App&) { events.push_back(event); }));
        harness.test.run_until_parked();
        return opened;
    }

    gui::App& app() { return harness.app(); }
    WatchlistView const& read() { return view.read(app()); }
    app::WatchlistStore const& store() { return harness.read(harness.read().watchlist_store); }
    app::MarketStore const& market() { return harness.read(harness.read().market_store); }

    // `fn(WatchlistView&, gui::Context<WatchlistView>&)` in an update of the view.
    template<typename F>
    decltype(auto) update(F&& fn)
    {
        return update(view, std::forward<F>(fn));
    }
    template<typename F>
    decltype(auto) update(gui::Entity<WatchlistView> const& target, F&& fn)
    {
        return target.update(app(), std::forward<F>(fn));
    }

    // The server's lists, as the network side reports them; the first list is selected.
    void lists(std::vector<core::Watchlist> lists)
    {
        harness.deliver(net::event::WatchlistsLoaded { std::move(lists) });
    }
    void saved() { harness.deliver(net::event::WatchlistsSaved {}); }

    // A quote applied into the market store as the dispatcher applies one.
    void quote(core::Quote quote)
    {
        harness.read().market_store.update(app(), [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
            app::apply_quote(store, std::move(quote), cx);
        });
        harness.test.run_until_parked();
    }

    // A copy of a quote in the widget, as the sweep keeps one: the symbol's, filled by `fill`.
    void keep_copy(std::string const& symbol, std::function<void(core::Quote&)> const& fill = {})
    {
        auto copy = quote_of(symbol);
        if (fill)
            fill(copy);
        update([&](WatchlistView& view, gui::Context<WatchlistView>&) { view.quote_snapshots[symbol] = copy; });
    }

    void advance(gui::Duration duration)
    {
        harness.test.advance_clock(duration);
        harness.test.run_until_parked();
    }

    // The commands sent since the last call, subscription changes left out.
    std::vector<net::NetCommand> commands()
    {
        std::vector<net::NetCommand> kept;
        for (auto& command : harness.take_commands()) {
            auto const name = net::command_name(command);
            if (name != "SubscriptionDelta" && name != "SubscriptionRelease")
                kept.push_back(std::move(command));
        }
        return kept;
    }

    std::vector<std::string> command_names()
    {
        std::vector<std::string> names;
        for (auto const& command : commands())
            names.emplace_back(net::command_name(command));
        return names;
    }

    std::vector<std::string> subscribed(gui::Entity<WatchlistView> const& target)
    {
        return net::subscription_current(target.read(app()).subscription);
    }
    std::vector<std::string> subscribed() { return subscribed(view); }

    std::optional<std::string> notice() { return read().notice; }
};

} // namespace kovex::features::watchlist::testing
