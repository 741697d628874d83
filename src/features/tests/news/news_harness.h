// A news widget in a headless window over real stores: the news store's commands and the quote
// registry's are recorded, the preferences live in a temporary folder and the time is a
// manual clock.
#pragma once

#include <kovex/features/news/news_layout.h>
#include <kovex/features/news/news_view.h>

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>
#include <gui/test.h>
#include <gui/text.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::news::testing {

using namespace std::chrono;

// Wednesday 2025-03-05 17:00 UTC, 12:00 in New York.
constexpr std::int64_t wednesday_noon_ms = 1'741'194'000'000;

// Sets what the list needs and leaves the body, web address and authors at their defaults. A story
// is identified by its id together with its kind, so a press release and a news story may share an
// id.
inline core::NewsItem story(std::int64_t id, std::string title, std::vector<std::string> symbols,
    core::NewsTime timestamp, core::NewsKind kind = core::NewsKind::News)
{
    core::NewsItem item;
    item.id = id;
    item.title = std::move(title);
    item.symbols = std::move(symbols);
    item.timestamp = timestamp;
    item.kind = kind;
    return item;
}

// The callbacks of the registry, the news store and the window capture this object or its members,
// so it must stay at one address. The declared destructor and the unique_ptr member rule out
// moving and copying it.
struct NewsWidget {
    std::vector<net::NetCommand> news_sent;
    std::vector<net::NetCommand> quotes_sent;
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new(
        [this](net::NetCommand command) { quotes_sent.push_back(std::move(command)); });
    std::filesystem::path folder;
    // The views get this store as a plain pointer. Declared before the app and the view, it is
    // destroyed after them.
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
    core::ManualClock clock { wednesday_noon_ms };
    gui::Entity<app::NewsStore> store;
    NewsViewStores stores;
    gui::Entity<NewsView> view;
    gui::Window* window { nullptr };

    // The order matters: the folder comes before the preferences that live in it, the seeding
    // before the view that is given them, and the stores before the window whose callback uses
    // them. Tests that pass nothing get a 1000 by 700 widget for SPY without a preferences key.
    explicit NewsWidget(std::optional<std::string> prefs_key = std::nullopt, std::string widget_symbol = "SPY",
        gui::Size<gui::Pixels> size = { 1000, 700 }, std::function<void(storage::PrefsStore&)> seed_prefs = {},
        bool cached = false)
    {
        // The object's address makes the name, so two widgets alive in the same process do not
        // share a folder.
        folder = std::filesystem::temp_directory_path()
            / ("kovex-news-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        prefs = make_prefs();
        // The default is an empty function, and calling one would throw.
        if (seed_prefs)
            seed_prefs(*prefs);
        kit::testing::load_fonts_and_icons(t);
        kit::install_menus(t.app());
        store = app::new_news_store(
            t.app(), [this](net::NetCommand command) { news_sent.push_back(std::move(command)); });
        stores = { t.app().new_entity(app::new_market_store()), t.app().new_entity(app::new_watchlist_store(nullptr)),
            t.app().new_entity(app::new_positions_store(clock)), prefs.get() };
        gui::WindowOptions options;
        options.size = size;
        // The view needs the opened window, so it is made inside this callback and kept in the
        // member for the tests to reach.
        window = t.app().open_window(options, [&](gui::Window& opened, gui::App& app) {
            view = new_news_view(
                app, net::subscription_handle_new(registry), stores, prefs_key, widget_symbol, opened, clock);
            // Cached as the workspace draws its widgets, when asked: a frame the view did not ask
            // for then reuses its tree.
            auto drawn = cached ? gui::AnyView(view).cached() : gui::AnyView(view);
            return gui::AnyView(kit::window_root(std::move(drawn), opened, app));
        });
        redraw();
    }

    // Draws twice: the first frame measures the widths the second lays out by.
    void redraw() { features::testing::redraw_twice(t, *window); }

    ~NewsWidget()
    {
        // With an error code the removal reports a failure instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Needs the folder to be set. Another call opens a second store over the same file. The path
    // callback holds its own copy of the path and does not depend on this object.
    std::unique_ptr<storage::PrefsStore> make_prefs() const
    {
        storage::PrefsStoreOptions options;
        options.file_path = [path = folder / "prefs.json"]() { return std::optional(path); };
        options.clock = &clock;
        return std::make_unique<storage::PrefsStore>(options);
    }

    // Counts back from the manual clock, so ages do not depend on when the test runs:
    // minutes_ago(3) is 16:57 UTC while the clock stands at its start.
    core::NewsTime minutes_ago(int minutes) const
    {
        return time_point_cast<nanoseconds>(clock.now()) - std::chrono::minutes(minutes);
    }

    // Hands stories to the store as a network event. Live stories are marked as new; with live
    // false they stand for the answer to a subscription and get no marker. Tests that check
    // measured layout call redraw() afterwards.
    void push(std::vector<core::NewsItem> items, bool live = true)
    {
        store.update(t.app(), [&](app::NewsStore& s, auto& cx) {
            app::apply_news_items(s, net::event::NewsItems { std::move(items), live }, cx);
        });
        t.run_until_parked();
    }

    // Runs fn inside an update of the view, with the context it needs to notify or to call the
    // view's functions. The result comes back by value.
    template<typename F>
    auto with_view(F&& fn)
    {
        return view.update(t.app(), [&](NewsView& v, gui::Context<NewsView>& cx) { return fn(v, cx); });
    }

    NewsView const& state() { return view.read(t.app()); }

    // Fills in the symbol, last price and net change; the other fields of the quote keep their
    // defaults.
    void quote(std::string symbol, double last, double change)
    {
        stores.market.update(t.app(), [&](app::MarketStore& market, auto& cx) {
            core::Quote q;
            q.symbol = std::move(symbol);
            q.last = last;
            q.net_change = change;
            app::apply_quote(market, std::move(q), cx);
        });
        t.run_until_parked();
    }

    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }

    bool drew_text(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }
};

} // namespace kovex::features::news::testing
