// The watchlist's display order: the selected list's symbols sorted by the widget's sort key,
// recomputed at most once a second while live values order it, and the ways the sort changes
// (a header click, the sort menu, cycling and flipping).
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::watchlist {

// The selected list's symbols in list order; empty when no list is selected or the selected id
// names no list.
std::vector<std::string> selected_list_symbols(app::WatchlistStore const& store);
// The selected list itself, if any.
core::Watchlist const* selected_list(app::WatchlistStore const& store);

// The selected list's symbols in display order (a new list); may refresh the cache.
std::vector<std::string> watchlist_sorted_symbols(WatchlistView& view, gui::Context<WatchlistView>& cx);
// The same without the copy: the store's list or the view's cache, valid until either changes.
std::span<std::string const> display_order(WatchlistView& view, gui::Context<WatchlistView>& cx);
// The display order with its stamp, for what is computed from the order and kept until it changes.
DisplayOrder stamped_display_order(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The indexes of the values in display order: values before no values in both directions,
// values by the total order of doubles (largest first when descending), no values and equal
// values in their list order.
std::vector<std::uint32_t> value_order(std::span<std::optional<double> const> values, bool descending);

// Ascending by bytes (a prefix first), reversed when descending.
std::vector<std::string> order_by_symbol(std::span<std::string const> symbols, bool descending);

// No-op when both equal the current ones; else sets and stores them, re-sorts, brings the
// selected row into view and notifies.
void set_watchlist_sort(WatchlistView& view, bool descending, SortKey key, gui::Context<WatchlistView>& cx);

// The key a click on the column's header sorts by; none for columns that do not sort.
std::optional<SortKey> column_sort_key(WatchlistColumn column);

// A header click: the current key flips its direction, another key closes the sort menu and
// sorts descending; a column without a key does nothing.
void sort_by_watchlist_column(WatchlistView& view, WatchlistColumn column, gui::Context<WatchlistView>& cx);

// The direction a key starts in when chosen anew: ascending for manual and symbol, descending
// for the live values.
bool starts_descending(SortKey key);

// The sort menu's choice: the current key keeps its direction, a new key starts in its own.
void choose_watchlist_sort_key(WatchlistView& view, SortKey key, gui::Context<WatchlistView>& cx);

// Manual, symbol, ... div_yield, then manual again; regular_last also goes to manual.
SortKey next_cycle_sort_key(SortKey key);

// The cycle_sort shortcut: the next key in its starting direction; closes the sort menu.
void cycle_watchlist_sort(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The flip_sort shortcut.
void flip_watchlist_sort(WatchlistView& view, gui::Context<WatchlistView>& cx);

} // namespace kovex::features::watchlist
