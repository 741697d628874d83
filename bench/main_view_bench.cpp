// The signed-in main window's frame: the default dock, every widget holding data (the trading
// day of the main window's tests: the start symbol's chain loaded and its contracts quoted, the
// ladder's book, the tape, the stories, positions and orders), in a 1600 × 900 headless window of
// the real application state, while a feed shaped like the sandbox's moves the quotes of 500
// subscribed symbols, the dock's own among them, into the market store between frames. It
// reports the render-to-paint time of a frame (median and each phase's mean) and the heap
// allocations per frame; other cases count the frames built when nothing shown changes (none),
// in an idle minute, and at the sandbox's feed and at 5,000 quotes a second.
#include "main_window_harness.h"
#include "trading_day.h"

#include <kovex/app/state/app_state.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/option_chain/chain_row_cache.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/stores.h>
#include <kovex/testing/allocation_count.h>

#include <gui/damage.h>
#include <gui/layout_passes.h>
#include <gui/snapshot.h>
#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// A symbol of the feed and the price its walk starts from.
struct FeedSymbol {
    std::string symbol;
    double base { 0 };
};

// The quote of the symbol at `index` in the feed's step: a random walk of -2 to +2 cents around
// its price, a spread of one to three cents each side and sizes in round lots, drawn from the
// index and the step.
net::NetEvent feed_quote(std::uint64_t step, std::size_t index, FeedSymbol const& symbol)
{
    auto const mix = (index * 2'654'435'761u + step * 40'503u) % 1'000'003u;
    auto const walk = static_cast<double>(static_cast<int>(step * 7 + mix % 5) % 41 - 20) / 100;
    auto const mid = std::max(0.05, symbol.base + walk);
    auto const half_spread = static_cast<double>(1 + mix % 3) / 100;
    core::Quote quote;
    quote.symbol = symbol.symbol;
    quote.bid = mid - half_spread;
    quote.ask = mid + half_spread;
    quote.last = mid;
    quote.last_trade = mid;
    quote.bid_size = static_cast<double>(100 * (1 + mix % 9));
    quote.ask_size = static_cast<double>(100 * (1 + mix % 7));
    quote.volume = 1'000'000 + static_cast<double>(step * 100 + index);
    return net::event::QuoteUpdate { std::move(quote) };
}

// The program's main window with the default dock over the real stores (their files in a scratch
// configuration folder), signed in over the trading day of the main window's tests: every widget
// of the dock holds data, the start symbol's chain is loaded and its contracts are quoted. The
// feed is the symbols the dock's widgets asked quotes for, then symbols no widget shows (which the
// bench's own wishes keep in the store) up to 500, each moving from its price.
struct SignedInWindow : bench::SignedInMainWindow {
    std::optional<net::SubscriptionHandle> feed_wishes;
    std::vector<FeedSymbol> symbols;
    // How many of `symbols`, from the first, the dock's widgets asked quotes for.
    std::size_t dock_symbols { 0 };

    SignedInWindow()
        : SignedInMainWindow("main-view-bench", { 1600, 900 }, [](std::filesystem::path const&, core::Clock const&) {})
    {
        features::testing::deliver_trading_day(*harness);
        features::testing::deliver_book_and_stories(*harness);
        settle();
        // The chain subscribed the contracts around the price as it drew them: their quotes stream.
        features::testing::quote_option_chain(*harness, 554.12);
        settle();
        note_dock_symbols();

        feed_wishes = net::subscription_handle_new(harness->read().subscriptions);
        std::vector<net::SubscriptionEntry> entries;
        for (std::size_t i = symbols.size(); i < symbol_count; ++i) {
            symbols.push_back({ "S" + std::to_string(i), 20 + static_cast<double>(i % 180) });
            entries.push_back({ symbols.back().symbol, 0, 1, 0, 0 });
        }
        net::subscription_replace(*feed_wishes, std::move(entries));
        for (std::uint64_t step = 0; step < 2; ++step)
            feed(step);
        settle();
    }

    // The symbols the dock's widgets asked quotes for, in the order first asked, each from the
    // price the store holds.
    void note_dock_symbols()
    {
        auto const& market = harness->read().market_store.read(app());
        for (auto const& command : harness->take_commands()) {
            auto const* delta = std::get_if<net::command::SubscriptionDelta>(&command);
            if (!delta)
                continue;
            for (auto const& entry : delta->entries) {
                if (!entry.quotes || std::any_of(symbols.begin(), symbols.end(), [&](FeedSymbol const& known) {
                        return known.symbol == entry.symbol;
                    }))
                    continue;
                auto const stored = app::market_store_quote(market, entry.symbol);
                auto const price = stored ? core::quote_price(stored->quote) : std::nullopt;
                symbols.push_back({ entry.symbol, price.value_or(20) });
            }
        }
        dock_symbols = symbols.size();
    }

    // One step of the feed for every symbol, or for those from `first` on.
    std::vector<net::NetEvent> feed_step(std::uint64_t step, std::size_t first = 0) const
    {
        std::vector<net::NetEvent> quotes;
        quotes.reserve(symbols.size() - first);
        for (std::size_t i = first; i < symbols.size(); ++i)
            quotes.push_back(feed_quote(step, i, symbols[i]));
        return quotes;
    }
    // Queues one feed step and lets the event pump take it, drawing no frame.
    void feed(std::uint64_t step)
    {
        for (auto& quote : feed_step(step))
            harness->send(std::move(quote));
        harness->test.run_until_parked();
    }
    // The dock's option chain.
    gui::Entity<features::option_chain::OptionChainView> chain()
    {
        auto const main = std::dynamic_pointer_cast<features::MainViewHolder>(harness->read().views.main_view);
        return features::workspace_option_chains(main->main_view().read(app())).front();
    }
    // Lets timers and animations of the sign-in and the quotes run out.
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
        for (auto& quote : signed_in.feed_step(step++))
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
        state.SkipWithError("a step of the dock's quotes did not build exactly one frame");
}
BENCHMARK(BM_MainViewDockFrameWhileQuotesMove)->Unit(benchmark::kMillisecond);

// What reaches the window while nothing it shows changes.
enum class Arrives { Nothing, UnshownQuotes };

// Nothing arrives, or only quotes of symbols no widget on screen shows (all but those the dock's
// widgets asked for): the App is run and asked to draw after each, and no frame is built.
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
            auto quotes = signed_in.feed_step(step++, signed_in.dock_symbols);
            state.ResumeTiming();
            for (auto& quote : quotes)
                signed_in.harness->send(std::move(quote));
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

// The feeds of the CPU benchmark: the sandbox's (every symbol the dock's widgets subscribe to,
// one step a second, spread evenly over the second, where the sandbox itself sends a step in one
// burst) and a fast one (all 500 symbols of the feed, the dock's among them, ten quotes a second
// each: 5,000 quotes a second, spread evenly over the second as a busy market sends them).
enum class Feed { SandboxDefault, FiveThousandASecond };

// A second of the signed-in dock as the program lives it: sixty frame slots of a sixtieth of a
// second, in each the feed's due quotes queued, the event pump and the timers run, the windows
// drawn when they asked for it and the frame's damage painted by the Qt painter, as a window's
// backing store is. The process's CPU time over the second (the network side is the harness's
// fake queues, so it is the UI thread's, with the background pool) is the share of a core the
// dock costs at that feed. Goals: at most 10 % at the sandbox's feed, 25 % at 5,000 a second.
// Only the quotes the dock shows build frames: at most two for each slot that carried one of them
// (its own and the one that ends the flashes it started), and the clock's one a second. The option
// chain draws for the slots that carried a quote of a symbol it shows (its underlying, a contract of
// a row in view), at most three times each (the quote, the end of its flash, the figures worked out
// from it), and builds a row at most once a render: the frames in between, drawn for the other
// widgets, lay its rows out again as they were built.
// A frame lays out the window's tree once and, as a root of its own, each row a list shows and the
// first row each list measures: 73 at 1600 × 900 with the default dock. A widget that lays its
// content out again within a frame goes past the goal.
constexpr std::uint64_t most_layout_passes_per_frame = 80;

void BM_MainViewDockCpuPerSecond(benchmark::State& state, Feed feed)
{
    SignedInWindow signed_in;
    auto& window = signed_in.window();
    auto& test = signed_in.harness->test;
    auto& text_system = signed_in.app().text_system();
    // The program's frames keep no records of their elements for queries; the harness's do.
    signed_in.app().set_keeps_element_records(false);
    // Every frame shown is painted where it changed, as the window's backing store is.
    gui::SceneSurface surface { { 1600, 900 }, 1.0f };
    // Each shown frame's phases, summed, to tell where a frame's time goes.
    gui::FrameTimings phases;
    test.on_present([&](gui::Window const& shown, gui::Damage const& damage, gui::RepaintTracker const& tracker) {
        if (&shown != &window)
            return;
        auto const& timings = shown.frame_timings();
        phases.render += timings.render;
        phases.layout += timings.layout;
        phases.prepaint += timings.prepaint;
        phases.paint += timings.paint;
        if (!damage.empty())
            surface.render_inside(window.scene(), damage.rectangles, text_system, tracker.shown_extents());
    });
    auto const repaints_before = test.repaints(window);
    bool const fast = feed == Feed::FiveThousandASecond;
    auto const& symbols = signed_in.symbols;
    auto const count = fast ? symbols.size() : signed_in.dock_symbols;
    int const steps_per_second = fast ? 10 : 1;
    constexpr int slots = 60;
    // Each slot sends its share of the second's quotes, the symbols taken in turn.
    auto const per_second = count * static_cast<std::size_t>(steps_per_second);
    std::uint64_t step = 2;
    std::size_t next = 0;
    std::uint64_t frames = 0;
    std::uint64_t shown_slots = 0;
    double cpu_seconds = 0;
    auto const chain = signed_in.chain();
    auto const chain_shows = [&](std::string const& symbol) {
        return features::option_chain::chain_shows_any(
            chain.read(signed_in.app()), [&](std::string_view shown) { return shown == symbol; });
    };
    auto const rows_in_view = [&] {
        auto const [first, last] = chain.read(signed_in.app()).scroll_handle.visible_range();
        return last - first;
    };
    std::uint64_t chain_slots = 0;
    auto const renders_before = chain.read(signed_in.app()).renders;
    auto const rows_before = chain.read(signed_in.app()).row_cache->rows_built();
    auto const passes_before = gui::layout_passes();
    for (auto _ : state) {
        auto const cpu_before = process_cpu_seconds();
        auto const frames_before = window.frame_count();
        std::size_t sent = 0;
        for (int slot = 0; slot < slots; ++slot) {
            bool shown = false;
            bool chain_shown = false;
            for (auto const due = per_second * static_cast<std::size_t>(slot + 1) / slots; sent < due; ++sent) {
                shown = shown || next < signed_in.dock_symbols;
                chain_shown = chain_shown || (next < signed_in.dock_symbols && chain_shows(symbols[next].symbol));
                signed_in.harness->send(feed_quote(step, next, symbols[next]));
                if (++next == count) {
                    next = 0;
                    ++step;
                }
            }
            shown_slots += shown ? 1 : 0;
            chain_slots += chain_shown ? 1 : 0;
            test.advance_clock(std::chrono::nanoseconds(1'000'000'000 / slots));
            test.run_until_parked();
        }
        cpu_seconds += process_cpu_seconds() - cpu_before;
        frames += window.frame_count() - frames_before;
    }
    test.on_present({});
    auto const seconds = static_cast<double>(state.iterations());
    auto const repaints = test.repaints(window);
    state.counters["core_share"] = cpu_seconds / seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    // The share of the window a shown frame painted, and the frames that painted all of it.
    state.counters["painted_share_per_frame"] = (repaints.area - repaints_before.area)
        / (1600.0 * 900.0 * static_cast<double>(std::max<std::uint64_t>(repaints.frames - repaints_before.frames, 1)));
    state.counters["whole_repaints"] = static_cast<double>(repaints.whole_repaints - repaints_before.whole_repaints);
    state.counters["shown_slots_per_s"] = static_cast<double>(shown_slots) / seconds;
    state.counters["quotes_per_s"] = static_cast<double>(per_second);
    // Per slot that carried a quote the dock shows, or the chain shows.
    auto const per = [](std::uint64_t count, std::uint64_t slots_seen) {
        return static_cast<double>(count) / static_cast<double>(std::max<std::uint64_t>(slots_seen, 1));
    };
    auto const chain_renders = chain.read(signed_in.app()).renders - renders_before;
    auto const chain_rows = chain.read(signed_in.app()).row_cache->rows_built() - rows_before;
    state.counters["frames_per_shown_slot"] = per(frames, shown_slots);
    // A frame's phases in milliseconds: the views' renders, the layout asked for with them, and
    // prepaint (which lays out what the layout left for it, and the rows the lists show) and paint.
    auto const frame_ms = [&](gui::Duration total) {
        return std::chrono::duration<double, std::milli>(total).count()
            / static_cast<double>(std::max<std::uint64_t>(frames, 1));
    };
    state.counters["render_ms_per_frame"] = frame_ms(phases.render);
    state.counters["layout_ms_per_frame"] = frame_ms(phases.layout);
    state.counters["prepaint_ms_per_frame"] = frame_ms(phases.prepaint);
    state.counters["paint_ms_per_frame"] = frame_ms(phases.paint);
    state.counters["layout_passes_per_frame"] = per(gui::layout_passes() - passes_before, frames);
    state.counters["chain_slots_per_s"] = static_cast<double>(chain_slots) / seconds;
    state.counters["chain_renders_per_chain_slot"] = per(chain_renders, chain_slots);
    state.counters["chain_rows_per_chain_slot"] = per(chain_rows, chain_slots);
    state.counters["chain_rows_per_render"] = per(chain_rows, chain_renders);
    state.counters["chain_rows_in_view"] = static_cast<double>(rows_in_view());
    if (static_cast<double>(frames) > 2 * static_cast<double>(shown_slots) + seconds)
        state.SkipWithError("the dock built frames for quotes of symbols it does not show");
    else if (gui::layout_passes() - passes_before > most_layout_passes_per_frame * frames)
        state.SkipWithError("a frame of the dock laid its content out more times than its lists show rows");
    else if (chain_renders > 3 * chain_slots)
        state.SkipWithError("the option chain drew for quotes of symbols it does not show");
    // The rows in view and the first row, which the list measures in every frame.
    else if (chain_rows > (rows_in_view() + 1) * chain_renders)
        state.SkipWithError("the option chain built rows again whose quotes did not move");
}
BENCHMARK_CAPTURE(BM_MainViewDockCpuPerSecond, sandbox_feed, Feed::SandboxDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_MainViewDockCpuPerSecond, five_thousand_a_second, Feed::FiveThousandASecond)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
