// The active trader's ladder and the level 2 book under a busy feed: each frame the symbol's
// book and last trade change and the widget redraws. The ladder has its 401 rows with about 40
// in view; the level 2 book has 1,000 market makers a side. Each case reports the frame's
// render-to-paint time and how many rows the frame built.
#include "frame_totals.h"

#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;

// The implicit conversion is to a floating-point duration, so no fraction is cut off: 1,500
// microseconds gives 1.5.
double ms(auto d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void load_fonts(gui::TestApp& t)
{
    for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
        (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
}

// Member order matters here. m_io comes before m_commands, whose queue is made on its executor,
// and nothing in the bench runs m_io. The stores and the view come after t, so their entity
// handles are destroyed before the app that made them.
class LadderBench {
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands { net::make_async_queue<net::NetCommand>(m_io.get_executor()) };
    net::EventQueue m_events { net::make_event_queue() };

public:
    LadderBench()
    {
        load_fonts(t);
        auto& app = t.app();
        stores = { app.new_entity(app::new_market_store()), app.new_entity(app::new_dom_store()),
            app.new_entity(app::new_orders_store()), app.new_entity(app::new_positions_store(clock)) };
        gui::WindowOptions options;
        options.size = { 520, 1165 };
        // The callback keeps the view in a member so that the benchmark can read its scroll state
        // later. The guard makes it only once: building it moves the event receiver out of
        // m_events, so a second build would have none to hand over. A repeated call wraps the same
        // entity in a new root.
        window = t.app().open_window(options, [this](gui::Window& opened, gui::App& a) {
            if (!view) {
                net::NetHandle handle(m_commands.sender,
                    std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
                    std::make_shared<net::SocketHealthRecord>(), nullptr);
                view = features::active_trader::new_active_trader_view(
                    { "SPY", app::NetworkPort(handle), net::subscription_handle_new(registry), stores, false }, opened,
                    a);
            }
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, a));
        });
        std::vector<core::OrderRecord> orders;
        // Even orders buy below 100 and odd ones sell above it: i = 0 buys at 99.95, i = 1 sells
        // at 100.06, i = 19 sells at 100.24. All of them fall within the ladder's 98.00 to 102.00.
        for (int i = 0; i < 20; ++i) {
            core::OrderRecord order;
            order.id = "o" + std::to_string(i);
            order.symbol = "SPY";
            order.order_type = "LIMIT";
            order.status = core::OrderStatus::New;
            order.side = i % 2 ? core::OrderSide::Sell : core::OrderSide::Buy;
            order.quantity = 100;
            order.limit_price = i % 2 ? 100.05 + i * 0.01 : 99.95 - i * 0.01;
            orders.push_back(order);
        }
        // The orders and the snapshot flag change in one update before the notify, so an observer
        // never sees one without the other.
        stores.orders.update(app, [&](app::OrdersStore& s, gui::Context<app::OrdersStore>& cx) {
            s.orders = std::move(orders);
            s.snapshot_received = true;
            cx.notify();
        });
        // The first book and quote are delivered and the work they queue is run here, so the timed
        // loop starts from a filled ladder.
        feed();
        t.run_until_parked();
    }

    void feed()
    {
        ++step;
        std::vector<net::BookLevel> levels;
        // Prices are in cents, 9800 to 10200 inclusive, which makes the 401 rows. Bids lie below
        // 10000, asks above, and 10000 itself has neither. The step shifts every size, kept within
        // 100 to 999: at step 1 the bid at 9800 is 100 + 9801 % 900 = 901.
        for (std::int64_t c = 9800; c <= 10200; ++c)
            levels.push_back({ c, c < 10000 ? static_cast<double>(100 + (c + step) % 900) : 0.0,
                c > 10000 ? static_cast<double>(100 + (c * 7 + step) % 900) : 0.0 });
        stores.dom.update(t.app(), [&](app::DomStore& s, auto& cx) { app::apply_book_levels(s, "SPY", levels, cx); });
        core::Quote quote;
        quote.symbol = "SPY";
        // The last trade cycles through seven prices, 100.00 to 100.06, so it differs from the
        // previous step's each time while bid and ask stay put.
        quote.last_trade = 100 + static_cast<double>(step % 7) * 0.01;
        quote.bid = 99.99;
        quote.ask = 100.01;
        stores.market.update(
            t.app(), [&](app::MarketStore& s, auto& cx) { app::apply_quote(s, std::move(quote), cx); });
    }

    // The registry's sink drops every command, so the view can subscribe without a network behind
    // it.
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    core::ManualClock clock { 1'741'194'000'000 };
    gui::TestApp t;
    features::active_trader::ActiveTraderStores stores;
    // Empty until the window opens, because building the view needs the opened window.
    std::optional<gui::Entity<features::active_trader::ActiveTraderView>> view;
    gui::Window* window { nullptr };
    std::int64_t step { 0 };
};

void BM_LadderFrameBookAndLastEveryFrame(benchmark::State& state)
{
    LadderBench bench;
    kovex::bench::FrameTotals totals;
    for (auto _ : state) {
        // The feed runs inside the timed loop, so the benchmark's own time includes the store
        // updates; the totals take only the window's frame timings.
        bench.feed();
        bench.t.app().draw_windows();
        totals.add(bench.window->frame_timings());
    }
    totals.report(state);
    // Read once after the loop, so it describes the last frame drawn. The end is exclusive: a
    // range of 180 to 220 counts 40 rows.
    auto const range = bench.view->read(bench.t.app()).ladder_scroll.visible_range();
    state.counters["rows_built"] = static_cast<double>(range.second - range.first);
}
BENCHMARK(BM_LadderFrameBookAndLastEveryFrame)->Unit(benchmark::kMillisecond);

class BookBench {
public:
    BookBench()
    {
        load_fonts(t);
        gui::WindowOptions options;
        options.size = { 600, 900 };
        window = t.app().open_window(options, [this](gui::Window& opened, gui::App& app) {
            if (!view)
                view = features::level2::new_level2_view(
                    { "SPY", net::subscription_handle_new(registry), dom, std::nullopt }, opened, app);
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, app));
        });
        feed();
        t.run_until_parked();
    }

    void feed()
    {
        ++step;
        std::vector<net::BookRow> rows;
        rows.reserve(1000);
        // The 1,000 makers share 250 prices a side, four at each: bids from 100.00 down to 97.51,
        // asks from 100.01 up to 102.50. At step 1, maker 251 bids 99.99 for 352 and asks 100.02
        // for 958. Sizes move with the step while names and prices stay.
        for (int i = 0; i < 1000; ++i)
            rows.push_back(
                { "MM" + std::to_string(i), 100 - (i % 250) * 0.01, static_cast<double>(100 + (i + step) % 900),
                    100.01 + (i % 250) * 0.01, static_cast<double>(100 + (i * 7 + step) % 900) });
        dom.update(t.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& cx) {
            app::apply_book_rows(store, "SPY", std::move(rows), cx);
        });
    }

    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    gui::TestApp t;
    // The initializer uses t, so this must stay declared after it.
    gui::Entity<app::DomStore> dom { t.app().new_entity(app::new_dom_store()) };
    std::optional<gui::Entity<features::level2::Level2View>> view;
    gui::Window* window { nullptr };
    int step { 0 };
};

void BM_Level2FrameThousandLevelsASide(benchmark::State& state)
{
    BookBench bench;
    double frame = 0;
    double refresh = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        auto const before = std::chrono::steady_clock::now();
        bench.feed();
        // This time covers building the 1,000 rows as well as applying them to the store, and ends
        // before the draw.
        refresh += ms(std::chrono::steady_clock::now() - before);
        bench.t.app().draw_windows();
        auto const& timings = bench.window->frame_timings();
        // The frame time is the sum of the window's four phases, so other work inside draw_windows
        // is not counted.
        frame += ms(timings.render + timings.layout + timings.prepaint + timings.paint);
        ++frames;
    }
    auto const n = static_cast<double>(frames);
    state.counters["frame_ms"] = frame / n;
    state.counters["book_refresh_ms"] = refresh / n;
    auto const& v = bench.view->read(bench.t.app());
    auto const range = v.body_list.visible_range();
    state.counters["rows_built"] = static_cast<double>(range.second - range.first);
    // The count comes from the view's own book, not from the rows sent, so it shows what reached
    // the widget.
    state.counters["bids"] = static_cast<double>(v.book.bids.size());
}
BENCHMARK(BM_Level2FrameThousandLevelsASide)->Unit(benchmark::kMillisecond);

} // namespace
