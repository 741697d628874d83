// Which of a watchlist's symbols are streamed: the rows near the visible ones, moved only when
// the visible rows come close to the window's edge, and a background sweep that subscribes the
// rest in brief batches and keeps a copy of each quote, so that live values can order the whole
// list. Also the redraw filter that keeps ticks of other symbols from redrawing the widget.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::watchlist {

inline constexpr std::size_t sweep_batch_limit = 50;
// A batch whose quotes have not all come is released after this long.
inline constexpr auto sweep_batch_hold = std::chrono::seconds(3);
// A pass over the whole list starts at most this often.
inline constexpr auto sweep_pass_period = std::chrono::seconds(15);
// The window is re-centred when the visible rows come this close to its edge...
inline constexpr std::size_t stream_edge_margin = 5;
// ...and then reaches this far beyond them.
inline constexpr std::size_t stream_margin = 10;

// The window for the visible rows of an order of `count` rows: the current one while the
// visible rows stay clear of its edges, else re-centred around them.
RowRange recentred_stream_window(RowRange visible, RowRange current, std::size_t count);

// One entry per symbol, in order: quotes wanted, the option flag from the symbol's form.
std::vector<app::MarketDataWish> watchlist_quote_entries(std::span<std::string const> symbols);

// Recomputes the window and, when the streamed symbols change, copies the quotes of those
// leaving, logs the change and replaces the subscription; whether they changed.
bool update_watchlist_quote_window(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Copies the live quotes of the symbols into the snapshots, merging field by field.
void snapshot_quotes(WatchlistView& view, std::span<std::string const> symbols, app::MarketStore const& market);

// One 250 ms step: the sweep batch is finished or kept, a new pass or batch starts, then the
// window is updated. Whether the next step may have work: a batch in flight, symbols still
// queued, or a window that just moved; without, the ticks rest (`rest_watchlist_stream`).
bool watchlist_stream_tick(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The ticks stop until the next sweep pass is due (never while the sweep is paused by the sort),
// or until `resume_watchlist_stream`: an idle list wakes nobody four times a second.
void rest_watchlist_stream(WatchlistView& view, gui::Context<WatchlistView>& cx);
// Starts the ticks again when they rest. The view's render calls it: whatever changed what the
// widget shows (quotes, the list, the sort, the rows in view) may give the ticks work.
void resume_watchlist_stream(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The market store changed: redraws only when a streamed symbol's count moved.
void on_watchlist_market_change(WatchlistView& view, gui::Context<WatchlistView>& cx);

} // namespace kovex::features::watchlist
