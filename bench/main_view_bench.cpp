// The signed-in main window's frame: the default dock workspace (the account details and the
// news shown beside the bodies of the kinds not built yet) in a 1600 × 900 headless window of the
// real application state, while a feed shaped like the sandbox's moves the quotes of 500
// subscribed symbols, the two held ones among them, into the market store between frames. It
// reports the render-to-paint time of a frame (median and each phase's mean) and the heap
// allocations per frame; a second case feeds nothing and counts the frames built, which must be
// none.
#include "main_window_harness.h"

#include <kovex/app/state/app_state.h>
#include <kovex/core/clock.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/testing/allocation_count.h>

#include <gui/damage.h>
#include <gui/snapshot.h>
#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kovex;

double process_cpu_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

constexpr std::size_t symbol_count = 500;
constexpr char const* account = "KVX10001";
// The demo account's holdings: their quotes change the account details' figures every step.
constexpr std::array<char const*, 2> held_symbols { "KVXA", "BRKT" };

std::string symbol_name(std::size_t index)
{
    if (index < held_symbols.size())
        return held_symbols[index];
    return "S" + std::to_string(index);
}

// The default layout with the news in front in its island, so that both built widgets show.
core::DockLayout default_layout_showing_news()
{
    auto layout = core::default_dock_layout();
    auto const island = core::dock_find_island_of_primary(layout, core::PanelKind::News);
    if (island)
        if (auto* node = core::dock_find_node(layout, *island))
            if (auto* found = std::get_if<core::Island>(node)) {
                auto const at
                    = std::find(found->tabs.begin(), found->tabs.end(), core::TabId { core::PanelKind::News, 0 });
                found->active = static_cast<std::size_t>(at - found->tabs.begin());
            }
    return layout;
}

core::PositionRecord holding(std::string symbol, double quantity, double cost)
{
    core::PositionRecord record;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    record.average_price = cost;
    return record;
}

core::AccountBalance balances()
{
    core::AccountBalance balance;
    balance.account_number = "5KV10001";
    balance.account_type = "MARGIN";
    balance.total_equity = 118'250;
    balance.sod_ttl_equity = 117'900;
    balance.stock_buying_power = 200'000;
    balance.option_buying_power = 100'000;
    balance.day_trade_buying_power = 400'000;
    balance.settled_funds = 96'000;
    balance.maint_req = 12'000;
    balance.maintenance_excess = 106'250;
    return balance;
}

std::vector<core::NewsItem> stories()
{
    std::vector<core::NewsItem> items;
    for (std::int64_t i = 0; i < 30; ++i) {
        core::NewsItem item;
        item.id = 1000 + i;
        item.title = "Story " + std::to_string(i) + ": the index fund and its holdings move with the market";
        item.symbols = { "SPY", i % 2 == 0 ? "KVXA" : "BRKT" };
        item.timestamp = core::NewsTime { std::chrono::milliseconds(1'767'000'000'000 - i * 600'000) };
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> feed_symbols()
{
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < symbol_count; ++i)
        symbols.push_back(symbol_name(i));
    return symbols;
}

// The quote of the symbol at `index` in the feed's step: a random walk of -2 to +2 cents, a
// spread of one to three cents each side and sizes in round lots, drawn from the index and the
// step.
net::NetEvent feed_quote(std::uint64_t step, std::size_t index, std::string const& symbol)
{
    auto const mix = (index * 2'654'435'761u + step * 40'503u) % 1'000'003u;
    auto const walk = static_cast<double>(static_cast<int>(step * 7 + mix % 5) % 41 - 20) / 100;
    auto const mid = 20 + static_cast<double>(index % 180) + walk;
    auto const half_spread = static_cast<double>(1 + mix % 3) / 100;
    core::Quote quote;
    quote.symbol = symbol;
    quote.bid = mid - half_spread;
    quote.ask = mid + half_spread;
    quote.last = mid;
    quote.last_trade = mid;
    quote.bid_size = static_cast<double>(100 * (1 + mix % 9));
    quote.ask_size = static_cast<double>(100 * (1 + mix % 7));
    quote.volume = 1'000'000 + static_cast<double>(step * 100 + index);
    return net::event::QuoteUpdate { std::move(quote) };
}

// One step of the feed for every symbol.
std::vector<net::NetEvent> feed_step(std::uint64_t step, std::vector<std::string> const& symbols)
{
    std::vector<net::NetEvent> quotes;
    quotes.reserve(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i)
        quotes.push_back(feed_quote(step, i, symbols[i]));
    return quotes;
}

std::vector<net::NetEvent> feed_step(std::uint64_t step)
{
    static auto const symbols = feed_symbols();
    return feed_step(step, symbols);
}

// The program's main window over the real stores (their files in a scratch configuration
// folder), signed in to the demo account with its balances, holdings and stories, every symbol
// of the feed wanted for its quotes.
struct SignedInWindow : bench::SignedInMainWindow {
    std::optional<net::SubscriptionHandle> feed_wishes;
    // The symbols the dock's own widgets asked quotes for, in the order first asked.
    std::vector<std::string> dock_symbols;

    SignedInWindow()
        : SignedInMainWindow(
            "main-view-bench", { 1600, 900 }, [](std::filesystem::path const& folder, core::Clock const& clock) {
                (void)storage::write_dock_layout_file(default_layout_showing_news(), folder, clock);
            })
    {
        harness->deliver(
            net::event::AccountsLoaded { { core::AccountListEntry { account, account, false },
                                             core::AccountListEntry { "KVXSIM01", "KVXSIM01 (SIM)", true } },
                std::string(account) });
        harness->deliver(net::event::BalancesSnapshot { balances(), account });
        harness->deliver(
            net::event::PositionsSnapshot { { holding("KVXA", 100, 180.50), holding("BRKT", -50, 44.00) }, account });
        harness->deliver(net::event::NewsItems { stories(), true });
        harness->deliver(net::event::OrdersSnapshot { {}, account });
        harness->deliver(net::event::WatchlistsLoaded { { { 1, "Default", { "KVXA", "BRKT", "SPX5", "QQQN" } } } });
        answer_requests();
        settle();
        answer_requests();
        note_dock_symbols();

        feed_wishes = net::subscription_handle_new(harness->read().subscriptions);
        std::vector<net::SubscriptionEntry> entries;
        for (std::size_t i = 0; i < symbol_count; ++i)
            entries.push_back({ symbol_name(i), 0, 1, 0, 0 });
        net::subscription_replace(*feed_wishes, std::move(entries));
        for (std::uint64_t step = 0; step < 2; ++step)
            feed(step);
        settle();
    }

    // What the widgets asked the network for, answered as the sandbox answers it.
    void answer_requests()
    {
        harness->test.run_until_parked();
        for (auto& command : harness->take_commands()) {
            // The sandbox lists no options for the start symbol.
            if (auto const* expiries = std::get_if<net::command::RequestOptionExpiries>(&command))
                harness->deliver(net::event::OptionRequestFailed {
                    expiries->root, std::nullopt, "404 no options for " + expiries->root });
            pending_commands.push_back(std::move(command));
        }
        harness->test.run_until_parked();
    }
    void note_dock_symbols()
    {
        for (auto const& command : pending_commands) {
            auto const* delta = std::get_if<net::command::SubscriptionDelta>(&command);
            if (!delta)
                continue;
            for (auto const& entry : delta->entries)
                if (entry.quotes
                    && std::find(dock_symbols.begin(), dock_symbols.end(), entry.symbol) == dock_symbols.end())
                    dock_symbols.push_back(entry.symbol);
        }
    }
    std::vector<net::NetCommand> pending_commands;

    // Queues one feed step and lets the event pump take it, drawing no frame.
    void feed(std::uint64_t step)
    {
        for (auto& quote : feed_step(step))
            harness->send(std::move(quote));
        harness->test.run_until_parked();
    }
    // Lets timers and animations of the sign-in run out.
    void settle()
    {
        for (int i = 0; i < 120; ++i) {
            harness->test.advance_clock(std::chrono::milliseconds(50));
            harness->test.run_until_parked();
        }
    }
};

void BM_MainViewDockFrameWhileQuotesMove(benchmark::State& state)
{
    SignedInWindow signed_in;
    auto& window = signed_in.window();
    auto& test = signed_in.harness->test;
    std::uint64_t step = 2;
    bench::FrameRecord record;
    std::uint64_t frames = 0;
    std::uint64_t later_frames = 0;
    for (auto _ : state) {
        // The pump applies one step of the feed into the market store; the views that follow it
        // ask for the frame timed here.
        state.PauseTiming();
        for (auto& quote : feed_step(step++))
            signed_in.harness->send(std::move(quote));
        signed_in.app().foreground().run_until_parked();
        signed_in.app().flush();
        auto const frames_before = window.frame_count();
        auto const allocations_before = kovex::testing::allocation_count();
        state.ResumeTiming();
        benchmark::DoNotOptimize(signed_in.app().draw_windows());
        state.PauseTiming();
        frames += window.frame_count() - frames_before;
        record.add(window, allocations_before);
        auto const frames_drawn = window.frame_count();
        test.run_until_parked();
        later_frames += window.frame_count() - frames_drawn;
        state.ResumeTiming();
    }
    record.report(state, window);
    auto const n = static_cast<double>(record.frame_ms.size());
    state.counters["frames_per_step"] = static_cast<double>(frames) / n;
    state.counters["later_frames_per_step"] = static_cast<double>(later_frames) / n;
    if (frames != record.frame_ms.size())
        state.SkipWithError("a step of the held symbols' quotes did not build exactly one frame");
}
BENCHMARK(BM_MainViewDockFrameWhileQuotesMove)->Unit(benchmark::kMillisecond);

// What reaches the window while nothing it shows changes.
enum class Arrives { Nothing, UnshownQuotes };

// Nothing arrives, or only quotes of symbols no widget on screen shows (all but the held two):
// the App is run and asked to draw after each, and no frame is built.
void BM_MainViewDockUnchanged(benchmark::State& state, Arrives arrives)
{
    SignedInWindow signed_in;
    auto& window = signed_in.window();
    auto& test = signed_in.harness->test;
    std::uint64_t step = 2;
    auto const frames_before = window.frame_count();
    for (auto _ : state) {
        if (arrives == Arrives::UnshownQuotes) {
            state.PauseTiming();
            auto quotes = feed_step(step++);
            state.ResumeTiming();
            for (auto it = quotes.begin() + static_cast<std::ptrdiff_t>(held_symbols.size()); it != quotes.end(); ++it)
                signed_in.harness->send(std::move(*it));
        }
        test.run_until_parked();
        benchmark::DoNotOptimize(signed_in.app().draw_windows());
    }
    auto const built = window.frame_count() - frames_before;
    state.counters["frames_built"] = static_cast<double>(built);
    if (built != 0)
        state.SkipWithError("the main window built a frame though nothing it shows changed");
}
BENCHMARK_CAPTURE(BM_MainViewDockUnchanged, nothing_arrives, Arrives::Nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MainViewDockUnchanged, unshown_quotes, Arrives::UnshownQuotes)->Unit(benchmark::kMicrosecond);

// Nothing arrives while a minute passes: the UI thread wakes only for the timers that are due
// (each is run as the event loop would, then the windows are drawn). The wakes and frames a
// second are what the idle program costs; only the clocks it draws may ask for them, once a
// second.
void BM_MainViewDockIdleMinute(benchmark::State& state)
{
    SignedInWindow signed_in;
    auto& window = signed_in.window();
    auto& test = signed_in.harness->test;
    auto& executor = signed_in.app().foreground();
    constexpr auto minute = std::chrono::seconds(60);
    std::uint64_t wakes = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        auto const end = test.clock().now() + minute;
        auto const frames_before = window.frame_count();
        while (auto due = executor.next_timer_due()) {
            if (*due > end)
                break;
            test.advance_clock(*due - test.clock().now());
            test.run_until_parked();
            benchmark::DoNotOptimize(signed_in.app().draw_windows());
            ++wakes;
        }
        test.advance_clock(end - test.clock().now());
        frames += window.frame_count() - frames_before;
    }
    auto const seconds = static_cast<double>(state.iterations()) * 60;
    state.counters["wakes_per_s"] = static_cast<double>(wakes) / seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    if (static_cast<double>(frames) / seconds > 1)
        state.SkipWithError("the idle main window built more than a frame a second");
}
BENCHMARK(BM_MainViewDockIdleMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

// The feeds of the CPU benchmark: the sandbox's own (every symbol the dock's widgets subscribe
// to, one step a second) and a fast one (the 500 symbols of the bench's own wishes, the held two
// among them, ten quotes a second each: 5,000 quotes a second, spread evenly over the second as a
// busy market sends them).
enum class Feed { SandboxDefault, FiveThousandASecond };

// A second of the signed-in dock as the program lives it: sixty frame slots of a sixtieth of a
// second, in each the feed's due quotes queued, the event pump and the timers run, the windows
// drawn when they asked for it and the frame's damage painted by the Qt painter, as a window's
// backing store is. The process's CPU time over the second (the network side is the harness's
// fake queues, so it is the UI thread's, with the background pool) is the share of a core the
// dock costs at that feed. Goals: at most 10 % at the sandbox's feed, 25 % at 5,000 a second.
void BM_MainViewDockCpuPerSecond(benchmark::State& state, Feed feed)
{
    SignedInWindow signed_in;
    auto& window = signed_in.window();
    auto& test = signed_in.harness->test;
    auto& text_system = signed_in.app().text_system();
    gui::SceneSurface surface { { 1600, 900 }, 1.0f };
    gui::RepaintTracker tracker;
    bool const fast = feed == Feed::FiveThousandASecond;
    auto const symbols = fast ? feed_symbols() : signed_in.dock_symbols;
    int const steps_per_second = fast ? 10 : 1;
    constexpr int slots = 60;
    // Each slot sends its share of the second's quotes, the symbols taken in turn.
    auto const per_second = symbols.size() * static_cast<std::size_t>(steps_per_second);
    std::uint64_t step = 2;
    std::size_t next = 0;
    std::uint64_t frames = 0;
    double cpu_seconds = 0;
    for (auto _ : state) {
        auto const cpu_before = process_cpu_seconds();
        auto const frames_before = window.frame_count();
        std::size_t sent = 0;
        for (int slot = 0; slot < slots; ++slot) {
            for (auto const due = per_second * static_cast<std::size_t>(slot + 1) / slots; sent < due; ++sent) {
                signed_in.harness->send(feed_quote(step, next, symbols[next]));
                if (++next == symbols.size()) {
                    next = 0;
                    ++step;
                }
            }
            test.advance_clock(std::chrono::nanoseconds(1'000'000'000 / slots));
            test.run_until_parked();
            if (signed_in.app().draw_windows())
                if (auto const damage = tracker.next_frame(window, text_system); !damage.empty())
                    surface.render_inside(window.scene(), damage.rectangles, text_system);
        }
        cpu_seconds += process_cpu_seconds() - cpu_before;
        frames += window.frame_count() - frames_before;
    }
    auto const seconds = static_cast<double>(state.iterations());
    state.counters["core_share"] = cpu_seconds / seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    state.counters["quotes_per_s"] = static_cast<double>(per_second);
}
BENCHMARK_CAPTURE(BM_MainViewDockCpuPerSecond, sandbox_feed, Feed::SandboxDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_MainViewDockCpuPerSecond, five_thousand_a_second, Feed::FiveThousandASecond)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
