// The order entry widget's frame with 12 staged rows whose quotes all move between frames (goal:
// render to paint at most 1 ms). A second case has the problem notes shown, so that the send plan
// is built again for every quote change. Reports the median frame and each phase.
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;
using namespace kovex::features::order_entry;

// Shared by the window height, the staged rows and the quotes, so each row's symbol, S0 to S11,
// gets a quote on every tick.
constexpr std::size_t row_count = 12;

// Fixture for one open order entry widget with staged rows. The io context comes before the
// command queue, which is built from its executor, and the app comes before the stores and the
// view, so those handles are released while the app still exists.
struct EntryFrame {
    boost::asio::io_context io;
    net::AsyncQueue<net::NetCommand> commands { net::make_async_queue<net::NetCommand>(io.get_executor()) };
    net::EventQueue events { net::make_event_queue() };
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    core::ManualClock clock { 1'741'194'000'000 };
    gui::TestApp t;
    EntryStores stores;
    std::optional<gui::Entity<OrderEntryView>> view;
    gui::Window* window { nullptr };
    std::uint64_t step { 0 };

    explicit EntryFrame(bool problems)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        auto& app = t.app();
        stores = { app.new_entity(app::new_market_store()), app.new_entity(app::new_positions_store(clock)),
            app.new_entity(app::new_balance_store()) };
        gui::WindowOptions options;
        // With 12 rows the height is 28 + 26 + 288 + 36 + 80 = 458, and it grows by 24 for each
        // further row.
        options.size = { 1100, 28 + 26 + 24 * static_cast<float>(row_count) + 36 + 80 };
        // The view is built only on the first call, because make_view moves the event receiver out
        // of the fixture and could not supply it a second time.
        window = app.open_window(options, [this, problems](gui::Window& opened, gui::App& a) {
            if (!view)
                view = make_view(opened, a, problems);
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, a));
        });
        // Quotes arrive once the view exists. The second round of settling and drawing picks up
        // work that the first draw may have queued, so that it does not land in the first measured
        // frame.
        tick();
        t.run_until_parked();
        app.draw_windows();
        t.run_until_parked();
        app.draw_windows();
    }

    gui::Entity<OrderEntryView> make_view(gui::Window& window, gui::App& app, bool problems)
    {
        net::NetHandle handle(commands.sender, std::make_shared<net::EventReceiver>(std::move(events.receiver)),
            std::make_shared<net::SocketHealthRecord>(), nullptr);
        auto made
            = new_order_entry_view(EntryServices { app::NetworkPort(handle), net::subscription_handle_new(registry),
                                       stores, nullptr, app::entry_panel::Dock { 1 } },
                window, app);
        made.update(app, [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            // Rows 0, 3, 6 and 9 take their price from the bid and the rest hold a fixed 10.00.
            // With problems on, row 1 has an empty price instead, which gives the notes something
            // to report.
            for (std::size_t i = 0; i < row_count; ++i) {
                core::EntryRow row;
                row.id = i + 1;
                row.symbol = "S" + std::to_string(i);
                row.quantity = "100";
                // Every third row follows its bid, so its value chip moves with the quote.
                row.price = i % 3 == 0 ? core::PriceInput { "0", core::PriceSource::Bid }
                                       : core::PriceInput { problems && i == 1 ? "" : "10.00", std::nullopt };
                v.rows.push_back(row);
            }
            // Ids 1 to 12 are taken, so the next one is 13 and cannot clash with a staged row.
            v.next_row_id = row_count + 1;
            v.grouping = core::Grouping::BlastAll;
            v.send_mode_chosen = true;
            v.show_problems = problems;
            // The fields were written directly, so the view has to be told that it changed.
            cx.notify();
        });
        return made;
    }

    // Moves every row's quote by stepping a counter. Row 0 gets 10.07 on step 1, 10.14 on step 2
    // and, after wrapping at 97, 10.01 on step 14. Prices stay between 10.00 and 10.96, and as 7
    // is not a multiple of 97, no row repeats its price on consecutive ticks.
    void tick()
    {
        ++step;
        stores.market.update(t.app(), [&](app::MarketStore& store, auto& cx) {
            for (std::size_t i = 0; i < row_count; ++i) {
                core::Quote quote;
                quote.symbol = "S" + std::to_string(i);
                double const price = 10 + static_cast<double>((step * 7 + i) % 97) / 100;
                quote.last = price;
                quote.last_trade = price;
                quote.bid = price - 0.01;
                quote.ask = price + 0.01;
                app::apply_quote(store, std::move(quote), cx);
            }
        });
    }
};

double ms(gui::Duration d)
{
    // Converting to a floating-point duration keeps the fraction, which matters for phases shorter
    // than a millisecond.
    return std::chrono::duration<double, std::milli>(d).count();
}

void run(benchmark::State& state, bool problems)
{
    EntryFrame bench(problems);
    std::vector<double> frames;
    double render = 0, layout = 0, prepaint = 0, paint = 0;
    for (auto _ : state) {
        bench.tick();
        bench.t.app().draw_windows();
        auto const& timings = bench.window->frame_timings();
        render += ms(timings.render);
        layout += ms(timings.layout);
        prepaint += ms(timings.prepaint);
        paint += ms(timings.paint);
        // A frame is the sum of its four phases, so the time spent in tick is not part of the
        // reported counters, though it is in the benchmark's own loop time.
        frames.push_back(ms(timings.render + timings.layout + timings.prepaint + timings.paint));
    }
    auto const n = static_cast<double>(frames.size());
    // This reorders the frames just enough to put the middle one in place. With an even count it
    // is the upper of the two middle values: of 4 frames, the third smallest. The phase counters
    // are means, so they need not add up to this median.
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    state.counters["frame_median_ms"] = frames[frames.size() / 2];
    state.counters["render_ms"] = render / n;
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_ms"] = paint / n;
    state.counters["rows"] = static_cast<double>(bench.view->read(bench.t.app()).rows.size());
}

void BM_OrderEntryTwelveRowsQuotesEveryFrame(benchmark::State& state)
{
    run(state, false);
}
BENCHMARK(BM_OrderEntryTwelveRowsQuotesEveryFrame)->Unit(benchmark::kMillisecond);

void BM_OrderEntryTwelveRowsQuotesEveryFrameProblemsShown(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(BM_OrderEntryTwelveRowsQuotesEveryFrameProblemsShown)->Unit(benchmark::kMillisecond);

} // namespace
