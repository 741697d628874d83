// The watchlist from the keyboard: the cursor (the selected row) through the display order, the
// widget's shortcut actions, the switch between lists and the body's own arrow keys. A keyboard
// move selects at once and links the symbol only after 180 ms without another move.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::features::watchlist {

// The new cursor index for a navigation key ("up", "down", "home", "end", "pageup",
// "pagedown"); none for another key or no rows. The cursor stops at the ends.
std::optional<std::size_t> list_nav_index(
    std::string_view key, std::optional<std::size_t> current, std::size_t count, std::size_t page);

// Whether the cursor moved (or was set); never while the management panel is open.
bool navigate_rows(WatchlistView& view, std::string_view key, gui::Context<WatchlistView>& cx);

// The body's plain arrows, Home and End, a page of one row.
bool handle_arrow_key(WatchlistView& view, std::string_view key, gui::Context<WatchlistView>& cx);

// Selects row `index` of the order, brings it into view and links it 180 ms later unless
// another move comes first.
void select_row_at(
    WatchlistView& view, std::span<std::string const> order, std::size_t index, gui::Context<WatchlistView>& cx);

// One of the widget's shortcut actions by its id; whether it was handled.
bool run_watchlist_shortcut(
    WatchlistView& view, std::string_view action, gui::Window& window, gui::Context<WatchlistView>& cx);

// The next (or previous) saved list, wrapping; whether another list was selected.
bool cycle_watchlist(WatchlistView& view, bool forward, gui::Context<WatchlistView>& cx);

// The body's key-down listener: whether it used the key (its propagation then stops). Escape
// closes the row menu; plain navigation keys move the cursor unless the management panel or
// the symbol editor is open.
bool watchlist_body_key(WatchlistView& view, gui::Keystroke const& keystroke, gui::Context<WatchlistView>& cx);

} // namespace kovex::features::watchlist
