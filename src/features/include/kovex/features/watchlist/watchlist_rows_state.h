// What a frame's watchlist rows need before any is drawn: the visible range reported to the
// streaming window, the quotes of the visible symbols, the symbol being saved, the visible
// columns and the flash bookkeeping. Display names still missing are noted during the frame and
// claimed from the store in the update after it, so that drawing never writes a store.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::watchlist {

struct RowItem {
    std::string symbol;
    app::StoredQuote quote; // empty when neither the market store nor a snapshot has one
};

// Each symbol with its live quote, else its snapshot (without move bookkeeping), else an empty
// quote.
std::vector<RowItem> collect_row_quotes(
    std::span<std::string const> symbols, app::MarketStore const& market, app::SymbolMap<core::Quote> const& snapshots);

struct WatchlistRows {
    std::vector<RowItem> rows; // the visible symbols in display order
    std::optional<std::string> pending_symbol; // the row the save in flight concerns
    std::vector<WatchlistColumn> columns; // drawn columns of the table panes; none for the rail
    std::vector<float> widths; // the drawn width of each of those columns
    std::optional<gui::Instant> now; // none while price flashes are off
    bool add_row { false }; // the range reaches the empty last row
};

// The state side of one rows render for the range a list asks for (one more row than the list
// has symbols: the last is the add row).
WatchlistRows prepare_watchlist_rows(
    WatchlistView& view, RowRange range, RowsPane pane, gui::Context<WatchlistView>& cx);

// Asks the server once for each noted symbol without a display name; runs after the frame.
void claim_watchlist_names(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Whether a move of the last price, the bid or the ask is under 600 ms old.
bool has_recent_move(app::StoredQuote const& quote, gui::Instant now);

} // namespace kovex::features::watchlist
