// An order entry view in a headless window over real stores: quotes and positions are put in
// as the event dispatcher would, the preferences live in memory, and the commands the view
// sends are kept to be looked at.
#pragma once

#include <kovex/features/order_entry/entry_review.h>
#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_view.h>

#include <kovex/core/clock.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kovex::features::order_entry::testing {

// Tests drive the view through act and read it through read; market data goes in by quote and
// positions_loaded, and order answers by answer. A harness must stay where it was built: the
// registry's callback and the window's draw callback capture this, and the preferences are given
// the address of clock. Members are destroyed in reverse order, so the view goes before the
// stores, preferences and clock it was built on.
class EntryHarness {
    // Declared first: the command queue uses its executor.
    boost::asio::io_context m_io;
    // The view gets the sending end inside its net handle, and the receiving end stays here for
    // take_sent.
    net::AsyncQueue<net::NetCommand> m_commands;
    // Its receiver is moved out when the view is made, so make_view can hand it over only once,
    // and the constructor does so.
    net::EventQueue m_events;

public:
    // What the subscription registry sends lands here and not in take_sent, so quote subscriptions
    // don't mix with order commands.
    std::vector<net::NetCommand> quote_commands;
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new(
        [this](net::NetCommand command) { quote_commands.push_back(std::move(command)); });
    core::ManualClock clock { 1'741'194'000'000 };
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::TestApp t;
    gui::Window* window { nullptr };
    EntryStores stores;
    gui::Entity<OrderEntryView> view;
    // draw_widget wins when both flags are set, as frame checks it first.
    bool draw_review { false };
    bool draw_widget { false }; // the whole widget as the terminal shows it
    // The window draws once before there is a view, and frame must not touch the view until this
    // is true.
    bool view_made { false };

    explicit EntryHarness(std::function<void(core::OrderDefaults&)> adjust_defaults = {},
        app::EntryPanelKey panel = app::entry_panel::Dock { 1 })
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
    {
        storage::PrefsStoreOptions options;
        // Without a path the store has no file, so tests neither read nor leave behind anyone's
        // settings.
        options.file_path = [] { return std::optional<std::filesystem::path>(); };
        options.clock = &clock;
        prefs = std::make_unique<storage::PrefsStore>(options);
        // The defaults must be stored before the view is made further down, so that it starts out
        // with them. An empty function leaves the preferences untouched.
        if (adjust_defaults) {
            auto defaults = core::default_order_defaults();
            adjust_defaults(defaults);
            storage::set_order_defaults(defaults, *prefs);
        }
        auto& app = t.app();
        stores = { app.new_entity(app::new_market_store()), app.new_entity(app::new_positions_store(clock)),
            app.new_entity(app::new_balance_store()) };
        // The window comes before the view because building the view needs it. This first draw
        // therefore shows only an empty box.
        window = &t.draw({ 800, 600 }, [this] { return frame(); });
        make_view(panel);
    }

    void make_view(app::EntryPanelKey panel)
    {
        net::NetHandle handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
            std::make_shared<net::SocketHealthRecord>(), nullptr);
        view = new_order_entry_view(EntryServices { app::NetworkPort(handle), net::subscription_handle_new(registry),
                                        stores, prefs.get(), panel },
            *window, t.app());
        // Set once view is assigned and before parking, so a frame drawn while the app settles can
        // already use it.
        view_made = true;
        t.run_until_parked();
    }

    gui::AnyElement frame()
    {
        if (draw_widget && view_made)
            return gui::AnyElement(gui::div().size_full().child(gui::AnyView(view)));
        if (!draw_review || !view_made)
            return gui::AnyElement(gui::div().size_full());
        // Rendering the review needs a mutable view and its context, so it happens inside an
        // update.
        return view.update(app(),
            [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return render_entry_review(v, *window, cx); });
    }

    gui::App& app() { return t.app(); }
    // Draws a frame of the window now.
    void frame_now()
    {
        // Refreshing comes first so that there is a frame to draw when the app runs until it has
        // nothing left to do.
        window->refresh();
        t.run_until_parked();
    }
    OrderEntryView const& read() { return view.read(app()); }

    // Runs `fn` inside an update of the view, then parks.
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        // A void result can't be kept in a variable across the parking step, so it needs a branch
        // of its own. Otherwise the result is taken before parking and returned by value: a
        // function that returns a reference gives the caller a copy.
        if constexpr (std::is_void_v<decltype(fn(
                          std::declval<OrderEntryView&>(), std::declval<gui::Context<OrderEntryView>&>()))>) {
            view.update(app(), [&](OrderEntryView& state, gui::Context<OrderEntryView>& cx) { fn(state, cx); });
            t.run_until_parked();
        } else {
            auto result = view.update(
                app(), [&](OrderEntryView& state, gui::Context<OrderEntryView>& cx) { return fn(state, cx); });
            t.run_until_parked();
            return result;
        }
    }

    // The commands the view sent since the last look, in order.
    std::vector<net::NetCommand> take_sent()
    {
        std::vector<net::NetCommand> sent;
        // Takes only what is already queued and doesn't wait. A second call with nothing sent in
        // between returns an empty list.
        while (auto command = m_commands.receiver.try_receive())
            sent.push_back(std::move(*command));
        return sent;
    }

    // As the main view routes an order answer to the view.
    void answer(net::NetEvent event)
    {
        // The event goes straight to the view's handler and doesn't pass through m_events.
        act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { handle_entry_send_event(v, event, cx); });
    }

    void quote(std::string symbol, std::optional<double> bid, std::optional<double> ask,
        std::optional<double> last = std::nullopt)
    {
        core::Quote update;
        update.symbol = std::move(symbol);
        update.bid = bid;
        update.ask = ask;
        update.last_trade = last;
        stores.market.update(
            app(), [&](app::MarketStore& store, auto& cx) { app::apply_quote(store, std::move(update), cx); });
        t.run_until_parked();
    }

    // Called without arguments it applies an empty snapshot, which stands for an account holding
    // nothing.
    void positions_loaded(std::vector<core::PositionRecord> positions = {})
    {
        stores.positions.update(app(), [&](app::PositionsStore& store, auto& cx) {
            app::apply_positions_snapshot(store, std::move(positions), cx);
        });
        t.run_until_parked();
    }
};

} // namespace kovex::features::order_entry::testing
