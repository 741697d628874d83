// The Orders panel with 200 and 2,000 live orders (plain orders, multi-leg spreads and brackets of
// three) in a 1600 × 900 headless window inside the kit's root. Between frames one order changes
// as the account socket reports it: a partial fill with a newer time, which moves the order, or
// its group, to the top. Goal: the frame at 2,000 orders within 1.2 times the one at 200, a change
// building only its entry's rows (at most four, a bracket's; the run stops with an error when it
// builds more). Reports the frame's render-to-paint time (and each phase), the time the store's
// update takes, and the rows built per change, with the rows a full rebuild builds beside them.
#include "app_state_harness.h"
#include "frame_totals.h"
#include "quiet_log.h"

#include <kovex/app/stores/orders_store.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/kit/prim/root.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kovex;
using features::order_history::OrderHistoryView;

// An RFC 3339 time `second` seconds after 09:30 on 4 March 2024, with milliseconds.
std::string time_text(std::size_t second)
{
    auto const at = 9 * 3600 + 30 * 60 + second;
    std::array<char, 48> out {};
    std::snprintf(out.data(), out.size(), "2024-03-%02zuT%02zu:%02zu:%02zu.%03zuZ", 4 + at / 86400, at / 3600 % 24,
        at / 60 % 60, at % 60, second * 7 % 1000);
    return out.data();
}

// The snapshot's order `index`: every tenth a two-leg call spread, three in every twenty the
// entry and exits of a bracket, the others plain limit orders.
core::OrderRecord order_at(std::size_t index)
{
    core::OrderRecord order;
    order.id = "O" + std::to_string(index);
    order.cl_ord_id = "C" + std::to_string(index);
    order.symbol = "S" + std::to_string(index % 300);
    order.security_type = "CS";
    order.side = index % 2 == 0 ? core::OrderSide::Buy : core::OrderSide::Sell;
    order.order_type = "LIMIT";
    order.time_in_force = "DAY";
    order.status = index % 5 == 0 ? core::OrderStatus::Filled : core::OrderStatus::New;
    order.quantity = static_cast<double>(100 + index % 7 * 50);
    order.limit_price = 50 + static_cast<double>(index % 97) / 4;
    order.created_at = time_text(index);
    order.updated_at = order.created_at;
    auto const place = index % 20;
    if (index % 10 == 3) {
        order.security_type = "MLEG";
        for (auto const side : { core::OrderSide::Buy, core::OrderSide::Sell })
            order.legs.push_back({ side == core::OrderSide::Buy ? 500.0 : 505.0, std::nullopt, std::nullopt,
                "2024-06-21", "CALL", 1, side, core::PositionEffect::Open });
    } else if (place >= 16 && place <= 18) {
        std::array const roles { core::AdvancedOrderRole::Entry, core::AdvancedOrderRole::ProfitTarget,
            core::AdvancedOrderRole::StopLoss };
        order.list_id = "L" + std::to_string(index / 20);
        order.advanced_order_type = core::AdvancedOrderType::Bracket;
        order.advanced_order_role = roles[place - 16];
        order.status = place == 16 ? core::OrderStatus::New : core::OrderStatus::Held;
    }
    return order;
}

class OrdersBench {
public:
    explicit OrdersBench(std::size_t order_count)
        : count(order_count)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)harness.app().text_system().add_font_file(
                std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        auto const& state = harness.read();
        stores = { state.orders_store, state.order_history_store, nullptr };
        std::vector<core::OrderEventRecord> snapshot;
        for (std::size_t i = 0; i < order_count; ++i)
            snapshot.emplace_back().record = order_at(i);
        stores.orders.update(harness.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            app::apply_orders_snapshot(store, snapshot, cx);
        });
        view = features::order_history::new_order_history_view(
            app::NetworkPort(state.net), stores, harness.clock.clock(), harness.window, harness.app());
        gui::WindowOptions options;
        options.size = { 1600, 900 };
        window = harness.app().open_window(options, [this](gui::Window& opened, gui::App& app) {
            return gui::AnyView(kit::window_root(gui::AnyView(view), opened, app));
        });
        harness.test.run_until_parked();
    }

    // One order, a different one each time, fills a little more at a newer time.
    void change_one()
    {
        ++step;
        auto const index = (step * 7919) % count;
        core::OrderEventRecord event;
        event.record.id = "O" + std::to_string(index);
        event.record.cl_ord_id = "C" + std::to_string(index);
        event.record.status = core::OrderStatus::PartiallyFilled;
        event.record.filled_quantity = static_cast<double>(step % 50 + 1);
        event.record.updated_at = time_text(count + step);
        event.has_status = event.has_filled_quantity = event.has_updated_at = true;
        stores.orders.update(harness.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            (void)app::apply_order_update(store, event, cx);
        });
    }

    OrderHistoryView const& state() { return view.read(harness.app()); }

    app::testing::AppHarness harness;
    features::order_history::OrderHistoryStores stores;
    std::size_t count;
    std::size_t step { 0 };
    gui::Entity<OrderHistoryView> view;
    gui::Window* window { nullptr };
};

void BM_OrdersOneOrderChanges(benchmark::State& state)
{
    // The store logs every order update.
    kovex::bench::QuietLog const quiet("kovex::app::store");
    OrdersBench bench(static_cast<std::size_t>(state.range(0)));
    kovex::bench::FrameTotals totals;
    double update = 0;
    auto const before = bench.state().rows_built;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        bench.change_one();
        update += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bench.harness.app().draw_windows();
        totals.add(bench.window->frame_timings());
    }
    totals.report(state);
    auto const after = bench.state().rows_built;
    auto const n = static_cast<double>(totals.frames);
    state.counters["update_ms"] = update / n;
    auto const per_change = static_cast<double>(after - before) / n;
    state.counters["rows_built_per_change"] = per_change;
    state.counters["table_rows"]
        = static_cast<double>(features::order_history::orders_table(bench.state(), bench.harness.app()).rows.size());
    // What a full rebuild builds, for comparison.
    auto const rebuilt = bench.state().rows_built;
    bench.view.update(bench.harness.app(), [](OrderHistoryView& v, gui::Context<OrderHistoryView>& cx) {
        features::order_history::refresh_order_history_rows(v, cx);
    });
    state.counters["rows_built_by_a_rebuild"] = static_cast<double>(bench.state().rows_built - rebuilt);
    // The largest entry, a bracket's group line and its three members.
    if (per_change > 4)
        state.SkipWithError("one order's change built the rows of orders that did not change");
}
BENCHMARK(BM_OrdersOneOrderChanges)->Arg(200)->Arg(2'000)->Unit(benchmark::kMillisecond);

} // namespace
