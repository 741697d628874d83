// The state a frame's watchlist rows are drawn from, and the display names they ask for.
#include <kovex/features/watchlist/watchlist_rows_state.h>

#include <kovex/core/option_symbol.h>
#include <kovex/features/watchlist/watchlist_cells.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_streaming.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <utility>

namespace kovex::features::watchlist {

namespace {

// Gathers what one watchlist pane draws in a frame: rows cut from the display order, the fitted
// columns and the flash clock. A changed row range is stored on the view first, because the
// streaming window is computed from it. Quotes come from the market store, with the view's
// snapshots as fallback. Missing display names take two steps that share names_to_claim and
// names_claim_queued: the draw notes the symbols, and a deferred claim updates the store and sends
// one request for those still needed.
bool under_flash(std::optional<gui::Instant> changed_at, gui::Instant now)
{
    // The span is half open: a change exactly flash_duration old no longer flashes, and one
    // stamped after now does not flash yet.
    return changed_at && now >= *changed_at && now - *changed_at < flash_duration;
}

// Only reads the store: a symbol worth asking for is noted, and the claim runs after the frame.
void note_missing_names(WatchlistView& view, std::span<RowItem const> rows, gui::Context<WatchlistView>& cx)
{
    auto const& store = view.store.read(cx.app());
    for (auto const& row : rows) {
        auto const& symbol = row.symbol;
        if (core::is_option_symbol(symbol) || store.name_requests.contains(symbol)
            || app::symbol_display_name(store, symbol))
            continue;
        view.names_to_claim.push_back(symbol);
    }
    if (view.names_to_claim.empty() || view.names_claim_queued)
        return;
    // Symbols noted before the claim runs share the one already queued; claim_watchlist_names
    // clears the flag.
    view.names_claim_queued = true;
    cx.defer([](WatchlistView& v, gui::Context<WatchlistView>& vcx) { claim_watchlist_names(v, vcx); });
}

} // namespace

std::vector<RowItem> collect_row_quotes(
    std::span<std::string const> symbols, app::MarketStore const& market, app::SymbolMap<core::Quote> const& snapshots)
{
    std::vector<RowItem> rows;
    rows.reserve(symbols.size());
    for (auto const& symbol : symbols) {
        RowItem row { symbol, {} };
        // A snapshot fills just the inner quote and leaves the tick times at their defaults. With
        // neither source the row stays in with an empty quote, so rows and symbols keep matching
        // by index.
        if (auto const* live = app::find_symbol(market.quotes, symbol))
            row.quote = *live;
        else if (auto const* snapshot = app::find_symbol(snapshots, symbol))
            row.quote.quote = *snapshot;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool has_recent_move(app::StoredQuote const& quote, gui::Instant now)
{
    return under_flash(quote.last_tick_at, now) || under_flash(quote.bid_changed_at, now)
        || under_flash(quote.ask_changed_at, now);
}

WatchlistRows prepare_watchlist_rows(
    WatchlistView& view, RowRange range, RowsPane pane, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    if (range != view.visible_rows) {
        view.visible_rows = range;
        update_watchlist_quote_window(view, cx);
    }
    auto const order = display_order(view, cx);
    auto const n = order.size();
    auto const from = std::min(range.first, n);
    // A range left over from a longer list gives no rows instead of an invalid subspan: 8..12 with
    // n 5 becomes 5..5.
    auto const to = std::max(from, std::min(range.end, n));

    WatchlistRows rows;
    rows.rows
        = collect_row_quotes(order.subspan(from, to - from), view.market.read_untracked(app), view.quote_snapshots);
    rows.pending_symbol = view.store.read(app).pending;
    // Index n stands for the add row: with n 5 the range 0..6 draws it and 0..5 does not.
    rows.add_row = range.end > n;
    note_missing_names(view, rows.rows, cx);
    if (pane != RowsPane::Rail) {
        auto const listed = visible_watchlist_columns(watchlist_column_list(view));
        auto const layout = fit_watchlist_table(view, listed);
        rows.columns = drawn_watchlist_columns(layout, listed);
        rows.widths = drawn_watchlist_widths(layout);
    }

    bool const flashes = !view.prefs || storage::prefs_watchlist_flash(*view.prefs);
    if (flashes) {
        auto const now = app.clock().now();
        rows.now = now;
        bool const moving = std::any_of(
            rows.rows.begin(), rows.rows.end(), [&](RowItem const& row) { return has_recent_move(row.quote, now); });
        if (moving)
            expire_watchlist_flashes(view, cx);
    }
    return rows;
}

void claim_watchlist_names(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.names_claim_queued = false;
    // The list is taken and the flag cleared before the store update, so a symbol noted from here
    // on queues a new claim.
    auto const noted = std::exchange(view.names_to_claim, {});
    std::vector<std::string> needed;
    view.store.update(cx.app(), [&](app::WatchlistStore& store, gui::Context<app::WatchlistStore>&) {
        needed = app::symbols_needing_names(store, noted);
    });
    if (!needed.empty())
        view.net.send(net::command::ResolveSymbolNames { std::move(needed) });
}

} // namespace kovex::features::watchlist
