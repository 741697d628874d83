// An order ticket in a headless window over real stores: quotes, positions and orders are put
// in as the event dispatcher would, the preferences live in memory, and the quote wishes the
// ticket sends are recorded.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_submit.h>

#include <kovex/core/clock.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/elements/div.h>
#include <gui/test.h>
#include <gui/view.h>

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket::testing {

// Wires one ticket to its stores and queues and lets a test play the rest of the program. Commands
// the ticket sends are read with take_sent, answers go in through answer, and quote, hold and
// set_orders change the stores it was given. These changes run the app until it is parked, so a
// test can check the result on its next line. Members are destroyed in reverse order, so the
// ticket goes before everything it uses.
class TicketHarness {
    // Declared first: the command queue uses its executor.
    boost::asio::io_context m_io;
    // The ticket's network port gets the sender, while the receiver stays here for take_sent.
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

public:
    std::vector<net::NetCommand> quote_commands;
    // The callback captures this, so the harness must stay where it was built. The vector it fills
    // is declared before the registry and so is destroyed after it.
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new(
        [this](net::NetCommand command) { quote_commands.push_back(std::move(command)); });
    // Moves only by hand. The preferences store keeps its address and the positions store is built
    // from it, so it is declared before both.
    core::ManualClock clock { 1'741'194'000'000 };
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::TestApp t;
    // Not owned: it points to the window that the test app's draw returns, and is null until the
    // constructor has drawn it.
    gui::Window* window { nullptr };
    TicketStores stores;
    gui::Entity<OrderTicket> ticket;

    explicit TicketHarness(std::function<void(core::OrderDefaults&)> adjust_defaults = {})
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
    {
        storage::PrefsStoreOptions options;
        options.file_path = [] { return std::optional<std::filesystem::path>(); };
        options.clock = &clock;
        prefs = std::make_unique<storage::PrefsStore>(options);
        // An empty function counts as false and leaves the store untouched. Adjusted defaults are
        // stored before the ticket is built, so that they are in place from its start.
        if (adjust_defaults) {
            auto defaults = core::default_order_defaults();
            adjust_defaults(defaults);
            storage::set_order_defaults(defaults, *prefs);
        }
        auto& app = t.app();
        // The harness keeps these entities and passes them on to the ticket, which is how a later
        // change made through the stores reaches it.
        stores = { app.new_entity(app::new_market_store()), app.new_entity(app::new_balance_store()),
            app.new_entity(app::new_positions_store(clock)), app.new_entity(app::new_orders_store()) };
        // The window is needed to build the ticket, so frame may run here before there is a
        // ticket. That works because both draw flags start false and frame then returns an empty
        // root without reading it.
        window = &t.draw({ 800, 600 }, [this] { return frame(); });
        // The rem the kit's window root gives at the default font size.
        window->set_rem_size(kit::root_rem_size(1));
        // The event receiver is moved into the handle, so m_events can't be read from afterwards.
        // Tests deliver answers by calling answer, not through this queue.
        net::NetHandle handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
            std::make_shared<net::SocketHealthRecord>(), nullptr);
        ticket = new_order_ticket(
            TicketServices { app::NetworkPort(handle), net::subscription_handle_new(registry), stores, prefs.get() },
            *window, app);
        t.run_until_parked();
    }

    // Set, the window draws an element for each of the ticket's focus stops (its linked children's
    // too) inside the ticket's own, so that a focus moved there holds from frame to frame.
    bool draw_focus_stops { false };

    // Set, the window draws the ticket's own panel.
    bool draw_panel { false };

    // The panel wins if both flags are set. The flags are read on every frame, so a test that
    // changes one has to have the window drawn again before it takes effect.
    gui::AnyElement frame()
    {
        if (draw_panel)
            return gui::AnyElement(gui::div().size_full().font_family("Inter").child(gui::AnyView(ticket)));
        auto root = gui::div().size_full();
        if (!draw_focus_stops)
            return gui::AnyElement(std::move(root));
        auto const& state = ticket.read(app());
        auto stop = [](gui::FocusHandle handle) { return gui::AnyElement(gui::div().size_full().track_focus(handle)); };
        auto const field = [&](gui::Entity<kit::InputState> const& input) {
            return stop(kit::input_focus_handle(input.read(app())));
        };
        // The root takes the ticket's own focus handle and the stops are nested in it. They are
        // added as quantity, price, take profit, stop loss and submit, with the linked children's
        // fields after them.
        root.track_focus(state.focus_handle)
            .child(field(state.quantity_input))
            .child(field(state.price_input))
            .child(field(state.take_profit_input.input))
            .child(field(state.stop_loss_input.input))
            .child(stop(state.submit_focus));
        for (auto const& child : state.linked_children)
            root.child(field(child.quantity_input)).child(field(child.price_input));
        return gui::AnyElement(std::move(root));
    }

    gui::App& app() { return t.app(); }
    OrderTicket const& read() { return ticket.read(app()); }

    // Runs `fn` inside an update of the ticket with the harness's window, then parks.
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        auto& window_ref = *window;
        // A void result can't be stored in a variable, so the two cases need separate branches.
        // The type is worked out with decltype, without calling the function an extra time.
        if constexpr (std::is_void_v<decltype(fn(
                          std::declval<OrderTicket&>(), window_ref, std::declval<gui::Context<OrderTicket>&>()))>) {
            ticket.update(app(), [&](OrderTicket& state, gui::Context<OrderTicket>& cx) { fn(state, window_ref, cx); });
            t.run_until_parked();
        } else {
            // The result is held by value, so it stays valid while the app runs until parked, and
            // the caller gets it only after the follow-up work is done. A function that returns a
            // reference yields a copy here.
            auto result = ticket.update(
                app(), [&](OrderTicket& state, gui::Context<OrderTicket>& cx) { return fn(state, window_ref, cx); });
            t.run_until_parked();
            return result;
        }
    }

    std::string text(gui::Entity<kit::InputState> const& field) { return *kit::input_text(field.read(app())); }
    // As typing does: the text, then the field's change event.
    void type_into(gui::Entity<kit::InputState> const& field, std::string_view text)
    {
        // The change event is emitted even if the text was already the same, so whatever listens
        // to the field runs on each call.
        field.update(app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(state, text, icx);
            icx.emit(kit::InputEvent { kit::input_event::Change {} });
        });
        t.run_until_parked();
    }

    // The commands the ticket sent since the last look, in order.
    std::vector<net::NetCommand> take_sent()
    {
        std::vector<net::NetCommand> sent;
        // try_receive does not wait, so the loop ends as soon as the queue is empty. Commands are
        // moved out, and a second call returns only what was sent since; calling it and dropping
        // the result clears the queue.
        while (auto command = m_commands.receiver.try_receive())
            sent.push_back(std::move(*command));
        return sent;
    }

    // As the main view routes an order answer to the ticket.
    void answer(net::NetEvent event)
    {
        act([&](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
            apply_order_result(t, event, w, cx);
        });
    }

    void quote(std::string symbol, std::optional<double> bid, std::optional<double> ask,
        std::optional<double> last = std::nullopt)
    {
        // Absent prices are passed on as absent, not as zero, so a test can send a quote with only
        // one side.
        core::Quote update;
        update.symbol = std::move(symbol);
        update.bid = bid;
        update.ask = ask;
        update.last_trade = last;
        stores.market.update(
            app(), [&](app::MarketStore& store, auto& cx) { app::apply_quote(store, std::move(update), cx); });
        t.run_until_parked();
    }

    void hold(std::vector<core::PositionRecord> positions)
    {
        // The positions go in as a snapshot, the way a full list arrives, not as a change to one
        // position.
        stores.positions.update(app(), [&](app::PositionsStore& store, auto& cx) {
            app::apply_positions_snapshot(store, std::move(positions), cx);
        });
        t.run_until_parked();
    }

    void fail_positions_load()
    {
        // Marks the load as failed, which is a different state from a snapshot that holds no
        // positions.
        stores.positions.update(app(),
            [&](app::PositionsStore& store, auto& cx) { app::mark_positions_load_failed(store, "HTTP 503", cx); });
        t.run_until_parked();
    }

    void set_orders(std::vector<core::OrderRecord> orders)
    {
        // The fields are written directly here, without an apply function, so cx.notify has to be
        // called by hand for observers to hear of the change. An empty list is marked as received
        // too.
        stores.orders.update(app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            store.orders = std::move(orders);
            store.snapshot_received = true;
            cx.notify();
        });
        t.run_until_parked();
    }
};

inline core::PositionRecord position(std::string symbol, double quantity, std::optional<double> average = std::nullopt)
{
    core::PositionRecord record;
    // Must be read before the symbol is moved on the next line. The length decides: "AAPL" with 4
    // characters is a share, a symbol of 16 or more is an option.
    record.is_option = symbol.size() > 15;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    record.average_price = average;
    return record;
}

// A working order of XYZ, and its client order ids.
inline core::OrderRecord order_record(std::string id, core::OrderStatus status,
    std::optional<std::string> cl_ord_id = std::nullopt, std::optional<std::string> orig_cl_ord_id = std::nullopt)
{
    // Only the ids, the symbol and the status are filled in. A test that depends on side, quantity
    // or prices has to set them on the returned record.
    core::OrderRecord record;
    record.id = std::move(id);
    record.cl_ord_id = std::move(cl_ord_id);
    record.orig_cl_ord_id = std::move(orig_cl_ord_id);
    record.symbol = "XYZ";
    record.status = status;
    return record;
}

inline StageLegSpec leg_spec(std::string symbol, core::OrderSide side, std::uint32_t ratio = 1)
{
    // Expiry, label, strike and right are the same for every leg, whatever symbol is passed. Legs
    // made here differ only by symbol, side and ratio.
    return StageLegSpec { .symbol = std::move(symbol),
        .expiry = "2025-01-17",
        .label = "AAPL 150C 2025-01-17",
        .strike = 150,
        .ratio = ratio,
        .side = side,
        .right = core::PutCall::Call };
}

inline intent::AddLeg chain_leg(
    std::string underlying, std::string contract, core::OrderSide side, std::optional<double> price = std::nullopt)
{
    // As with leg_spec, the contract's details are fixed and do not follow the symbols passed in.
    // Without a price the leg carries none, which is not the same as a price of zero.
    return intent::AddLeg { .underlying = std::move(underlying),
        .contract_symbol = std::move(contract),
        .label = "150C",
        .expiry = "2025-01-17",
        .strike = 150,
        .price = price,
        .side = side,
        .put_call = core::PutCall::Call };
}

} // namespace kovex::features::order_ticket::testing
