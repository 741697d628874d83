// The streaming window of a watchlist widget, its background quote sweep and its redraw filter.
#include <kovex/features/watchlist/watchlist_streaming.h>

#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/watchlist/watchlist_order.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace kovex::features::watchlist {

namespace {

// Keeps a watchlist subscribed to the symbols around its visible rows, plus one batch at a time of
// a background sweep over the whole list. A repeating task runs watchlist_stream_tick, which
// retires the batch in flight, starts the next and recomputes the window; symbols leaving the
// subscription have their quotes copied to the view's snapshots. When a tick leaves nothing in
// progress the task ends, and a market change or a timed wake starts it again. Stamps kept beside
// the streamed symbols let market changes that touch none of them pass without a redraw.
std::shared_ptr<spdlog::logger> streaming_log()
{
    return core::logger("kovex::features::watchlist::streaming");
}

bool contains(std::span<std::string const> symbols, std::string const& symbol)
{
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

// No live value orders the rows under these keys, so nothing needs sweeping.
bool sweep_paused(SortKey key)
{
    return key == SortKey::Manual || key == SortKey::Symbol;
}

bool all_quoted(std::span<std::string const> symbols, app::MarketStore const& market)
{
    return std::all_of(symbols.begin(), symbols.end(),
        [&](std::string const& symbol) { return app::find_symbol(market.quotes, symbol) != nullptr; });
}

// Steps 2 and 3 of a tick: a new pass when the last one is done and due, then the next batch.
void start_sweep_batch(WatchlistView& view, gui::Instant now, gui::App& app)
{
    // The due time counts from the start of a pass, so a pass that outlasts sweep_pass_period is
    // followed by the next without a pause.
    if (view.sweep_queue.empty() && now >= view.next_sweep) {
        view.next_sweep = now + sweep_pass_period;
        auto symbols = selected_list_symbols(view.store.read(app));
        // These views point into the strings of symbols, so the erase has to finish before the
        // strings are moved into the queue.
        std::unordered_set<std::string_view> const listed(symbols.begin(), symbols.end());
        if (std::erase_if(view.quote_snapshots, [&](auto const& entry) { return !listed.contains(entry.first); }) > 0)
            ++view.snapshot_revision;
        view.sweep_queue.assign(std::make_move_iterator(symbols.begin()), std::make_move_iterator(symbols.end()));
    }
    std::vector<std::string> batch;
    // Symbols already streamed leave the queue without taking up batch room. If all the rest are
    // streamed, the queue empties and no batch starts.
    while (batch.size() < sweep_batch_limit && !view.sweep_queue.empty()) {
        auto symbol = std::move(view.sweep_queue.front());
        view.sweep_queue.pop_front();
        if (!contains(view.streamed_symbols, symbol))
            batch.push_back(std::move(symbol));
    }
    if (!batch.empty()) {
        view.sweep_batch = std::move(batch);
        view.sweep_started = now;
    }
}

// Ticks every 250 ms, the first after `first`; ends when the view goes, or when a tick found
// nothing more to do and the ticks rest.
gui::Task<> stream_ticks(gui::WeakEntity<WatchlistView> view, gui::Duration first, gui::App& app)
{
    for (auto wait = first;; wait = watchlist_stream_period) {
        co_await gui::timer(wait);
        bool more = false;
        bool const alive = view.update(app, [&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
            more = watchlist_stream_tick(v, cx);
            if (!more)
                rest_watchlist_stream(v, cx);
        });
        if (!alive || !more)
            co_return;
    }
}

void start_stream_ticks(WatchlistView& view, gui::Duration first, gui::Context<WatchlistView>& cx)
{
    view.stream_resting = false;
    view.stream_task = cx.spawn([first](gui::WeakEntity<WatchlistView> self, gui::App& app) {
        return stream_ticks(std::move(self), first, app);
    });
}

// The ticks' wake at the next sweep pass, on the ticks' own beat: it starts them with a tick at
// once, and does not drop itself.
gui::Task<> stream_wake(gui::WeakEntity<WatchlistView> view, gui::Duration after, gui::App& app)
{
    co_await gui::timer(after);
    view.update(app, [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        // A market change may have ended the rest while the timer ran; the ticks are then already
        // going and must not be replaced.
        if (v.stream_resting)
            start_stream_ticks(v, gui::Duration::zero(), cx);
    });
}

} // namespace

RowRange recentred_stream_window(RowRange visible, RowRange current, std::size_t count)
{
    auto const first = visible.first;
    auto const last = visible.end;
    // The row numbers are unsigned, so a plain subtraction near the top of the list would wrap
    // round.
    auto const near_start = first < stream_edge_margin ? 0 : first - stream_edge_margin;
    bool const recentre
        = current.end < std::min(last + stream_edge_margin, count) || current.end > count || current.first > near_start;
    if (!recentre)
        return current;
    return { first < stream_margin ? 0 : first - stream_margin, std::min(last + stream_margin, count) };
}

std::vector<app::MarketDataWish> watchlist_quote_entries(std::span<std::string const> symbols)
{
    std::vector<app::MarketDataWish> entries;
    entries.reserve(symbols.size());
    for (auto const& symbol : symbols)
        entries.push_back({ symbol, static_cast<std::uint8_t>(core::is_option_symbol(symbol) ? 1 : 0), 1, 0, 0 });
    return entries;
}

bool update_watchlist_quote_window(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto const order = display_order(view, cx);
    auto const n = order.size();
    view.stream_window = recentred_stream_window(view.visible_rows, view.stream_window, n);
    // Visible rows left from a longer list can put first beyond the end: with a stream margin of
    // 20, rows 50..60 of a list cut to 10 give 30..10, clamped here to 10..10.
    auto const from = std::min(view.stream_window.first, n);
    auto const to = std::max(from, std::min(view.stream_window.end, n));
    auto const window = order.subspan(from, to - from);

    std::vector<std::string> wanted(window.begin(), window.end());
    for (auto const& symbol : view.sweep_batch) {
        if (!contains(window, symbol))
            wanted.push_back(symbol);
    }
    // The comparison includes order, so the same symbols in another order are subscribed and
    // stamped again.
    if (wanted == view.streamed_symbols)
        return false;

    std::vector<std::string> leaving;
    for (auto const& symbol : view.streamed_symbols) {
        if (!contains(wanted, symbol))
            leaving.push_back(symbol);
    }
    // Copied before the subscription changes, because the rows fall back on these copies once the
    // store holds no live quote.
    snapshot_quotes(view, leaving, view.market.read_untracked(cx.app()));
    streaming_log()->debug("watchlist streams {} of {} symbol(s) (rows {}..{}, sweep batch {})", wanted.size(), n,
        view.stream_window.first, view.stream_window.end, view.sweep_batch.size());
    app::want_market_data(view.subscription, watchlist_quote_entries(wanted));
    // The fingerprint restarts from the new set: only a later tick of one of them redraws.
    view.quote_versions = app::quote_stamps(view.market.read_untracked(cx.app()), wanted);
    // Moved last, since the wishes and stamps above still read it. Entry i here belongs to
    // quote_versions[i].
    view.streamed_symbols = std::move(wanted);
    return true;
}

void snapshot_quotes(WatchlistView& view, std::span<std::string const> symbols, app::MarketStore const& market)
{
    // A symbol without a live quote is skipped and keeps any earlier copy. The revision rises with
    // each copy, even of equal values, and makes fit_column_widths measure all rows again.
    for (auto const& symbol : symbols) {
        auto const* live = app::find_symbol(market.quotes, symbol);
        if (!live)
            continue;
        auto [entry, inserted] = view.quote_snapshots.try_emplace(symbol);
        ++view.snapshot_revision;
        if (inserted)
            entry->second = live->quote;
        else
            core::merge_quote_fields(entry->second, live->quote);
    }
}

bool watchlist_stream_tick(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const now = app.clock().now();
    bool const paused = sweep_paused(view.sort_key);
    if (view.sweep_started) {
        auto const& market = view.market.read(app);
        // A paused sweep lets its batch go at once.
        if (!paused && !all_quoted(view.sweep_batch, market) && now - *view.sweep_started < sweep_batch_hold)
            return true;
        auto const batch = std::exchange(view.sweep_batch, {});
        snapshot_quotes(view, batch, market);
        view.sweep_started.reset();
        // The new copies may reorder a live sort, so the cached order loses its source before the
        // window is computed from it below.
        view.order_cache.source.reset();
        cx.notify();
    }
    if (!paused)
        start_sweep_batch(view, now, app);
    // This one call both subscribes a batch just started and lets go of one just retired.
    bool const moved = update_watchlist_quote_window(view, cx);
    return view.sweep_started || !view.sweep_queue.empty() || moved;
}

void on_watchlist_market_change(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto const& market = view.market.read(cx.app());
    auto const& symbols = view.streamed_symbols;
    // Compared in place first: a batch of other symbols' ticks allocates nothing.
    bool same = symbols.size() == view.quote_versions.size();
    // A symbol without a stamp matches just an empty kept entry, so a quote that appears or
    // vanishes also counts as a change.
    for (std::size_t i = 0; same && i < symbols.size(); ++i) {
        auto const* stamp = app::find_symbol(market.quote_seq, symbols[i]);
        auto const& kept = view.quote_versions[i];
        same = stamp ? kept == *stamp : !kept.has_value();
    }
    if (same)
        return;
    view.quote_versions = app::quote_stamps(market, symbols);
    // Under a live sort the order, and with it the window, may move.
    resume_watchlist_stream(view, cx);
    cx.notify();
}

void rest_watchlist_stream(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.stream_resting = true;
    // Called from within the ticks' own task, so it clears the wake task and leaves stream_task
    // alone.
    view.stream_wake_task = {};
    if (sweep_paused(view.sort_key))
        return;
    // An overdue pass still waits one tick period; one due in 3 s waits the 3 s.
    auto const after = std::max(view.next_sweep - cx.app().clock().now(), gui::Duration(watchlist_stream_period));
    view.stream_wake_task = cx.spawn([after](gui::WeakEntity<WatchlistView> self, gui::App& app) {
        return stream_wake(std::move(self), after, app);
    });
}

void resume_watchlist_stream(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    // Does nothing while the ticks run, so a burst of market changes does not keep pushing the
    // next tick back.
    if (view.stream_resting)
        start_stream_ticks(view, watchlist_stream_period, cx);
}

} // namespace kovex::features::watchlist
