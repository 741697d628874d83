// An active trader view in a headless rooted window over real stores: quotes, books, orders and
// positions put in as the event dispatcher would, and the commands and intents the view sends
// kept to be looked at.
#pragma once

#include "kit_harness.h"

#include "../shared/view_steps.h"

#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <boost/asio/io_context.hpp>

#include <string>
#include <vector>

namespace kovex::features::active_trader::testing {

// Builds a record that reads as a plain share order still working in full: filled_quantity is left
// alone, so the whole quantity remains unless a test sets it. The id doubles as cl_ord_id, so a
// test links a replacement by setting its orig_cl_ord_id to the id of the order it took over from.
inline core::OrderRecord working_order(std::string id, core::OrderSide side, double price, double quantity,
    core::OrderStatus status = core::OrderStatus::New, std::string symbol = "SPY")
{
    core::OrderRecord order;
    order.id = id;
    order.cl_ord_id = id;
    order.symbol = std::move(symbol);
    order.security_type = "CS";
    order.side = side;
    order.order_type = "LIMIT";
    order.time_in_force = "DAY";
    order.status = status;
    order.quantity = quantity;
    order.limit_price = price;
    order.updated_at = "2024-05-01T10:00:00Z";
    return order;
}

// Callbacks given to the registry, the window and the subscription capture this, so a harness has
// to stay at the address where it was constructed.
class LadderHarness {
    // Only lends its executor to the command queue and is never run; take_sent polls instead. It
    // is declared before the queue so that it is destroyed after it.
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

public:
    // Subscription traffic is collected here, apart from the commands that take_sent returns. It
    // stands before the registry, whose callback appends to it.
    std::vector<net::NetCommand> quote_commands;
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new(
        [this](net::NetCommand command) { quote_commands.push_back(std::move(command)); });
    core::ManualClock clock { 1'741'194'000'000 };
    gui::TestApp t;
    ActiveTraderStores stores;
    gui::Window* window { nullptr };
    gui::Entity<ActiveTraderView> view;
    std::vector<ActiveTraderEvent> events;
    gui::Subscription listening;

    explicit LadderHarness(gui::Size<gui::Pixels> size = { 520, 1000 }, std::string symbol = "SPY")
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
    {
        kit::testing::load_fonts_and_icons(t);
        auto& app = t.app();
        stores = { app.new_entity(app::new_market_store()), app.new_entity(app::new_dom_store()),
            app.new_entity(app::new_orders_store()), app.new_entity(app::new_positions_store(clock)) };
        // The view needs a window to be built and the window needs content to draw, so the window
        // comes first and shows an empty div until made is set.
        window = &kit::testing::open_rooted_window(t, size, [this](gui::Window&, gui::App&) {
            return made ? gui::AnyView(view).into_element() : gui::AnyElement(gui::div());
        });
        net::NetHandle handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
            std::make_shared<net::SocketHealthRecord>(), nullptr);
        view = new_active_trader_view(ActiveTraderSetup { symbol, app::NetworkPort(handle),
                                          net::subscription_handle_new(registry), stores, false },
            *window, app);
        made = true;
        listening = app.subscribe<ActiveTraderEvent>(
            view, [this](gui::Entity<ActiveTraderView>, ActiveTraderEvent const& event, gui::App&) {
                events.push_back(event);
            });
        redraw();
    }

    gui::App& app() { return t.app(); }
    ActiveTraderView const& read() { return view.read(app()); }
    void redraw() { features::testing::redraw_twice(t, *window); }

    // Runs fn on the view, then redraws, so bounds read afterwards reflect the change. The result
    // is held by value before the redraw, so fn has to return something: a void callback would not
    // compile.
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        auto result = features::testing::update_view(view, app(), std::forward<F>(fn));
        redraw();
        return result;
    }
    // Calls the shortcut handler directly with the id, so no key event, focus or key binding takes
    // part.
    bool key(std::string_view id)
    {
        return act([&](ActiveTraderView& v, auto& cx) { return handle_ladder_shortcut(v, id, cx); });
    }

    void quote(double last, std::optional<double> bid = std::nullopt, std::optional<double> ask = std::nullopt,
        std::string symbol = "SPY")
    {
        core::Quote update;
        update.symbol = std::move(symbol);
        update.last_trade = last;
        update.bid = bid;
        update.ask = ask;
        stores.market.update(app(), [&](app::MarketStore& s, auto& cx) { app::apply_quote(s, std::move(update), cx); });
        redraw();
    }
    void book(std::vector<net::BookLevel> levels)
    {
        // The symbol is fixed to SPY here and in position, whatever symbol the harness was built
        // with.
        stores.dom.update(app(), [&](app::DomStore& s, auto& cx) { app::apply_book_levels(s, "SPY", levels, cx); });
        redraw();
    }
    void orders(std::vector<core::OrderRecord> records)
    {
        // Replaces the whole list and marks the snapshot as received, so an empty vector means
        // loaded with no orders. The fields are written directly, hence the notify by hand.
        stores.orders.update(app(), [&](app::OrdersStore& s, gui::Context<app::OrdersStore>& cx) {
            s.orders = std::move(records);
            s.snapshot_received = true;
            cx.notify();
        });
        redraw();
    }
    void position(double quantity)
    {
        core::PositionRecord record;
        record.symbol = "SPY";
        record.quantity = quantity;
        stores.positions.update(
            app(), [&](app::PositionsStore& s, auto& cx) { app::apply_positions_snapshot(s, { record }, cx); });
        redraw();
    }
    // Applies a snapshot without records: positions are known and there are none, unlike
    // position(0), which sends a SPY record of quantity 0.
    void positions_loaded()
    {
        stores.positions.update(
            app(), [&](app::PositionsStore& s, auto& cx) { app::apply_positions_snapshot(s, {}, cx); });
        redraw();
    }

    // Empties the queue without waiting, so a second call returns only what was sent since the
    // first.
    std::vector<net::NetCommand> take_sent()
    {
        std::vector<net::NetCommand> sent;
        while (auto command = m_commands.receiver.try_receive())
            sent.push_back(std::move(*command));
        return sent;
    }
    // An event is a variant that may hold a TicketIntent, itself a variant, hence the two get_if
    // steps. Events are not cleared, so earlier staged orders show up again in later calls.
    std::vector<order_ticket::intent::StageOrder> staged()
    {
        std::vector<order_ticket::intent::StageOrder> found;
        for (auto const& event : events)
            if (auto const* intent = std::get_if<order_ticket::TicketIntent>(&event))
                if (auto const* stage = std::get_if<order_ticket::intent::StageOrder>(intent))
                    found.push_back(*stage);
        return found;
    }
    // Reads the cards from the window's kit root, which is why the window is opened rooted. A card
    // without a message gives an empty text, so the size still equals the number of cards.
    std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        auto const root = kit::expect_root(*window, app());
        for (auto const& card : root.read(app()).notification_list.read(app()).notifications)
            texts.push_back(card.read(app()).message.value_or(""));
        return texts;
    }

private:
    bool made { false };
};

} // namespace kovex::features::active_trader::testing
