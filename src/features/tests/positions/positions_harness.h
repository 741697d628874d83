// The positions widget in a headless window inside the kit's root, over stores of its own and a
// preferences store in a scratch folder, with the ticket intents it emitted and the market-data
// commands its subscriptions sent.
#pragma once

#include "kit_harness.h"
#include "layer_probes.h"
#include "positions_records.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"

#include <kovex/features/positions/positions_actions.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kovex::features::positions::testing {

// Monday 2024-03-04 12:00 New York time (17:00 UTC).
inline constexpr std::int64_t monday_noon_ms = 1'709'571'600'000;

// The helpers that change the stores or the view end in a redraw, so a test can measure or click
// straight after them. Two callbacks capture this, so the object has to stay at its address.
class PositionsWidget {
public:
    explicit PositionsWidget(gui::Size<gui::Pixels> size = { 900, 400 })
    {
        kit::testing::load_fonts_and_icons(t);
        kit::install_menus(t.app());
        view = new_positions_view(t.app(), net::subscription_handle_new(registry), stores, clock);
        // Subscribed before the window opens, so intents are recorded from the first frame on.
        listening = t.app().subscribe<PositionsTicketIntent>(
            view, [this](gui::Entity<PositionsView>, PositionsTicketIntent const& intent, gui::App&) {
                intents.push_back(intent);
            });
        // The closure keeps its own handle to the view and puts the same view into the tree on
        // each draw.
        window = &kit::testing::open_rooted_window(
            t, size, [v = view](gui::Window&, gui::App&) { return gui::AnyView(v).into_element(); });
        redraw();
    }

    // Draws twice: bounds recorded in the first frame lay out the second.
    void redraw() { features::testing::redraw_twice(t, *window); }

    void snapshot(std::vector<core::PositionRecord> records)
    {
        stores.positions.update(t.app(), [&](app::PositionsStore& store, auto& cx) {
            app::apply_positions_snapshot(store, std::move(records), cx);
        });
        redraw();
    }
    void delta(core::PositionRecord record)
    {
        stores.positions.update(t.app(),
            [&](app::PositionsStore& store, auto& cx) { app::apply_position_delta(store, std::move(record), cx); });
        redraw();
    }
    void quote(std::string symbol, double price)
    {
        features::testing::apply_last_trade(t.app(), stores.market, std::move(symbol), price);
        redraw();
    }
    void orders(std::vector<core::OrderRecord> records)
    {
        // The fields are written directly, so the received flag and the notification that the
        // orders changed have to be given by hand.
        stores.orders.update(t.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            store.orders = std::move(records);
            store.snapshot_received = true;
            cx.notify();
        });
        redraw();
    }

    // The reference points into the app's storage, so read it again after a change and do not keep
    // it across one.
    PositionsView const& state() { return view.read(t.app()); }
    PositionsTable const& table() { return positions_table(state(), t.app()); }
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        // The result is stored by value before the redraw and returned as a value, so drawing
        // cannot change what the test receives.
        auto result = features::testing::update_view(view, t.app(), std::forward<F>(fn));
        redraw();
        return result;
    }
    // The index of the row with this label.
    std::size_t row_of(std::string const& label)
    {
        auto const& rows = table().rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label)
                return i;
        // Fails the test without stopping it. The returned size is one past the last row, so it
        // must not be used as an index.
        ADD_FAILURE() << "no row " << label;
        return rows.size();
    }

    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }
    gui::Point<gui::Pixels> centre(gui::ElementId const& id)
    {
        auto const found = t.bounds(*window, id);
        EXPECT_TRUE(found) << "no element " << id.to_string();
        // A missing element is reported, but the test goes on with the origin, so a click that
        // follows lands at 0, 0.
        return found ? found->center() : gui::Point<gui::Pixels> {};
    }
    bool drew_text(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }

    // The registry's record outlives the App, whose view releases its subscription last.
    std::vector<net::NetCommand> sent;
    // Commands are recorded here and go no further, so a test can check them without a connection.
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    kit::testing::ThemeGuard theme;
    // Declared before the stores, which keep a bare pointer to the preferences store and so must
    // be destroyed first.
    kit::testing::TestPrefs prefs;
    gui::TestApp t;
    // The time stands still at this instant unless a test moves it, so results that depend on the
    // day stay the same.
    core::ManualClock clock { monday_noon_ms };
    // Members are initialised in the order they are declared, so this one has to come after the
    // app, the clock and the preferences it uses.
    PositionsStores stores {
        t.app().new_entity(app::new_positions_store(clock)),
        t.app().new_entity(app::new_orders_store()),
        t.app().new_entity(app::new_market_store()),
        &prefs.store(),
    };
    gui::Entity<PositionsView> view;
    std::vector<PositionsTicketIntent> intents;
    gui::Subscription listening;
    // Null until the constructor has opened the window.
    gui::Window* window { nullptr };
};

} // namespace kovex::features::positions::testing
