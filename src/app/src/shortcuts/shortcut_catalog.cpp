// The shortcut tables of every scope, in catalogue order.
#include <kovex/app/shortcuts/shortcut_catalog.h>

#include <array>

namespace kovex::app {

namespace {

// Holds the constant tables of shortcut actions, one per scope, and finds a table or a single
// entry by scope and id. A row gives the action id, its name, a description, the default key and
// whether the action trades. The functions below first map the scope to a known one, then return
// views of these tables or a copy of one row. The cache builder walks all_shortcut_scopes and
// shortcut_catalog to pair each action with its key, and the override keys join
// shortcut_scope_key_name to the id. Ids are therefore stored in the preferences, and renaming one
// detaches the user's override from its action.
constexpr std::array<ShortcutEntry, 14> kWatchlist { {
    { "next_row", "Next symbol", "Move the cursor to the next symbol.", "down", false },
    { "prev_row", "Previous symbol", "Move the cursor to the previous symbol.", "up", false },
    { "first_row", "First symbol", "Jump to the first symbol.", "home", false },
    { "last_row", "Last symbol", "Jump to the last symbol.", "end", false },
    { "page_down", "Page down", "Move the cursor down one screen of symbols.", "pagedown", false },
    { "page_up", "Page up", "Move the cursor up one screen of symbols.", "pageup", false },
    { "activate_row", "Link symbol now", "Send the selected symbol to the link group immediately.", "enter", false },
    { "buy_selected", "Buy selected", "Open the order ticket to buy the selected symbol.", "b", true },
    { "sell_selected", "Sell selected", "Open the order ticket to sell the selected symbol.", "s", true },
    { "add_symbols", "Add symbol", "Type a symbol in the list's empty last row to add it.", "a", false },
    { "next_list", "Next watchlist", "Switch to the next watchlist.", "]", false },
    { "prev_list", "Previous watchlist", "Switch to the previous watchlist.", "[", false },
    { "cycle_sort", "Cycle sort", "Sort by the next column.", "o", false },
    { "flip_sort", "Flip sort direction", "Reverse the current sort order.", "shift-o", false },
} };

// The declared size must follow the rows: too small does not compile, while too large leaves blank
// entries at the end that the lookups would walk as well. Plain Left and Right choose the calls or
// puts half, and the same keys with Shift scroll the columns. The two staging actions are marked
// as trading, so shortcut_runs_on_repeat refuses them when their key is held.
constexpr std::array<ShortcutEntry, 14> kOptionChain { {
    { "cursor_down", "Next strike", "Move the cursor to the next strike down.", "down", false },
    { "cursor_up", "Previous strike", "Move the cursor to the previous strike up.", "up", false },
    { "cursor_calls", "Calls side", "Move the cursor to the calls half of the strike.", "left", false },
    { "cursor_puts", "Puts side", "Move the cursor to the puts half of the strike.", "right", false },
    { "buy_at_ask", "Buy at ask", "Stage a buy leg for the cursor contract at its ask, like clicking the ask.", "b",
        true },
    { "sell_at_bid", "Sell at bid", "Stage a sell leg for the cursor contract at its bid, like clicking the bid.", "s",
        true },
    { "recenter_atm", "Re-center on price", "Scroll back to the at-the-money strike.", "home", false },
    { "next_expiry", "Next expiration", "Show the next expiration date.", "]", false },
    { "prev_expiry", "Previous expiration", "Show the previous expiration date.", "[", false },
    { "more_strikes", "More strikes", "Show more strikes around the price.", "=", false },
    { "fewer_strikes", "Fewer strikes", "Show fewer strikes around the price.", "-", false },
    { "columns_out", "Columns outward", "Scroll the columns toward the Greeks.", "shift-left", false },
    { "columns_in", "Columns inward", "Scroll the columns back toward the quotes.", "shift-right", false },
    { "search_symbol", "Change underlying", "Focus the symbol search.", "/", false },
} };

// Ids need to be unique only within one table. symbol_search also appears in the time and sales,
// level 2 and order entry tables, yet each has its own override, here "chart.symbol_search". Only
// the take profit and stop loss entries are marked as trading; line_actions opens a choice of
// actions and is not, so it may run on a held key.
constexpr std::array<ShortcutEntry, 14> kChart { {
    { "zoom_in", "Zoom in", "Zoom the time axis in.", "=", false },
    { "zoom_out", "Zoom out", "Zoom the time axis out.", "-", false },
    { "scroll_to_latest", "Jump to latest bar", "Scroll back to the newest bar.", "end", false },
    { "reset_view", "Reset view", "Fit the chart to the data and resume price autoscale.", "0", false },
    { "auto_scale", "Auto-scale price axis", "Drop a manual price scale so the axis fits the visible bars again.",
        "shift-a", false },
    { "next_timeframe", "Next timeframe", "Switch to the next longer interval.", "]", false },
    { "prev_timeframe", "Previous timeframe", "Switch to the next shorter interval.", "[", false },
    { "symbol_search", "Change symbol", "Open the symbol search box.", "/", false },
    { "toggle_settings", "Chart settings", "Open or close the chart appearance settings.", ",", false },
    { "select_next_line", "Select next trading line",
        "Select the next order, position or draft line down the chart (native chart). Enter then moves it with the "
        "arrow keys.",
        "alt-down", false },
    { "select_prev_line", "Select previous trading line",
        "Select the next order, position or draft line up the chart (native chart).", "alt-up", false },
    { "line_actions", "Line actions",
        "Open the actions for the selected line (cancel, close, reverse, break-even), or start a chart draft (native "
        "chart).",
        "shift-f10", false },
    { "add_take_profit", "Add take profit",
        "Key in a take profit for the position or the chart draft with the arrow keys; Enter reviews it (native "
        "chart).",
        "shift-t", true },
    { "add_stop_loss", "Add stop loss",
        "Key in a stop loss for the position or the chart draft with the arrow keys; Enter reviews it (native chart).",
        "shift-s", true },
} };

// Ticking and unticking contracts is not marked as trading, while the entries that open a close,
// protect or buy ticket are. activate_row shares Enter with the default of the navigation scope's
// lock action, so with the defaults it does not run on repeat even though its flag is false.
constexpr std::array<ShortcutEntry, 13> kPositions { {
    { "next_row", "Next row", "Move the cursor to the next row.", "down", false },
    { "prev_row", "Previous row", "Move the cursor to the previous row.", "up", false },
    { "first_row", "First row", "Move the cursor to the first row.", "home", false },
    { "last_row", "Last row", "Move the cursor to the last row.", "end", false },
    { "collapse_group", "Collapse group", "Fold the group at the cursor, or jump from a holding to its header.", "left",
        false },
    { "expand_group", "Expand group", "Unfold the group at the cursor, or step into its first holding.", "right",
        false },
    { "activate_row", "Activate row", "Fold or unfold a group, or tick a contract, like clicking it.", "enter", false },
    { "toggle_check", "Tick contract", "Tick or untick the contract at the cursor for a multi-leg close.", "space",
        false },
    { "clear_selection", "Clear ticked contracts", "Untick every contract picked for a multi-leg close.", "backspace",
        false },
    { "close_position", "Close position", "Open the close ticket for the position at the cursor.", "shift-c", true },
    { "close_selected", "Close ticked contracts", "Open one multi-leg close ticket for the ticked contracts.",
        "shift-x", true },
    { "protect_position", "Protect position", "Open take profit and stop loss for the position at the cursor.", "p",
        true },
    { "buy_more", "Buy more", "Open a buy ticket to add to the share position at the cursor.", "b", true },
} };

// Rows run from the newest order to the oldest, so Home goes to the newest and End to the oldest
// one loaded. edit_selected_order is marked as trading and so never runs on repeat, even after the
// user has moved the lock action off Enter.
constexpr std::array<ShortcutEntry, 12> kOrderHistory { {
    { "select_next_row", "Next row", "Move the row cursor down one line.", "down", false },
    { "select_prev_row", "Previous row", "Move the row cursor up one line.", "up", false },
    { "select_first_row", "First row", "Jump to the newest order.", "home", false },
    { "select_last_row", "Last row", "Jump to the oldest loaded order.", "end", false },
    { "expand_group", "Expand group", "Show the legs or orders of the selected multi-leg or advanced-order group.",
        "right", false },
    { "collapse_group", "Collapse group", "Fold the selected group, or move from a leg to its group line.", "left",
        false },
    { "edit_selected_order", "Edit order", "Open the ticket on the selected working order to update it.", "enter",
        true },
    { "show_recent_tab", "Recent tab", "Show the live recent orders.", "1", false },
    { "show_history_tab", "History tab", "Show the order history.", "2", false },
    { "open_date_range", "Pick date range", "Open the history date range picker.", "d", false },
    { "reload_history", "Reload history", "Fetch the history for the current date range again.", "r", false },
    { "copy_order_id", "Copy order ID", "Copy the selected order's ID.", "c", false },
} };

// Cancelling takes two actions: cancel_at_cursor arms it and confirm_cancel completes it. Both are
// marked as trading, so neither a held X nor a held Enter runs them again, whatever keys they are
// moved to. The cursor moves and the quantity presets are unmarked and can repeat, which lets a
// held arrow key walk the price. Shift separates the market tickets from the limit tickets on the
// same letters.
constexpr std::array<ShortcutEntry, 14> kActiveTrader { {
    { "cursor_up", "Cursor up", "Move the price cursor up one tick.", "up", false },
    { "cursor_down", "Cursor down", "Move the price cursor down one tick.", "down", false },
    { "page_up", "Cursor up 10 ticks", "Move the price cursor up ten ticks.", "pageup", false },
    { "page_down", "Cursor down 10 ticks", "Move the price cursor down ten ticks.", "pagedown", false },
    { "recenter", "Recenter on last", "Follow the last trade again and put the cursor on it.", "c", false },
    { "buy_limit_at_cursor", "Buy limit at cursor",
        "Open a buy limit ticket at the cursor price (never sent directly).", "b", true },
    { "sell_limit_at_cursor", "Sell limit at cursor",
        "Open a sell limit ticket at the cursor price (never sent directly).", "s", true },
    { "buy_market", "Buy market", "Open a market buy ticket for the shared quantity (never sent directly).", "shift-b",
        true },
    { "sell_market", "Sell market", "Open a market sell ticket for the shared quantity (never sent directly).",
        "shift-s", true },
    { "cancel_at_cursor", "Cancel at cursor", "Arm a cancel of the working orders at the cursor price; Enter confirms.",
        "x", true },
    { "confirm_cancel", "Confirm cancel",
        "Confirm the armed cancel (only while the prompt shows; it lapses after 3 seconds).", "enter", true },
    { "qty_preset_next", "Next quantity preset", "Step the shared quantity up a preset.", "]", false },
    { "qty_preset_prev", "Previous quantity preset", "Step the shared quantity down a preset.", "[", false },
    { "toggle_tif", "Toggle DAY/GTC", "Switch the time in force between DAY and GTC.", "t", false },
} };

// The tape has its newest print at the top, so Down and Page Down go back in time and Home is the
// latest print. The chart is the other way round, with its latest bar on End.
constexpr std::array<ShortcutEntry, 11> kTimeSales { {
    { "toggle_pause", "Pause or resume", "Freeze the tape so rows stop shifting, or resume it.", "space", false },
    { "print_older", "Older print", "Move the cursor to the next older print.", "down", false },
    { "print_newer", "Newer print", "Move the cursor to the next newer print.", "up", false },
    { "jump_latest", "Jump to latest", "Move the cursor to the newest print.", "home", false },
    { "jump_oldest", "Jump to oldest", "Move the cursor to the oldest print.", "end", false },
    { "page_older", "Page older", "Move the cursor ten prints older.", "pagedown", false },
    { "page_newer", "Page newer", "Move the cursor ten prints newer.", "pageup", false },
    { "stage_buy", "Stage buy", "Open the ticket to buy at the cursor print's price. Nothing is sent.", "b", true },
    { "stage_sell", "Stage sell", "Open the ticket to sell at the cursor print's price. Nothing is sent.", "s", true },
    { "copy_print", "Copy print", "Copy the cursor print's time, price and size.", "c", false },
    { "symbol_search", "Symbol search", "Focus this widget's symbol search.", "/", false },
} };

// A single staging action serves both books: the side the cursor is on, set with Left or Right,
// decides whether the ticket sells at a bid or buys at an ask. Down leads away from the inside on
// either side.
constexpr std::array<ShortcutEntry, 9> kLevel2 { {
    { "row_next", "Next row", "Move the cursor one row deeper into the book.", "down", false },
    { "row_prev", "Previous row", "Move the cursor one row toward the inside.", "up", false },
    { "side_bid", "Bid side", "Move the cursor to the bid book.", "left", false },
    { "side_ask", "Ask side", "Move the cursor to the ask book.", "right", false },
    { "jump_inside", "Jump to inside", "Move the cursor to the best quote on its side.", "home", false },
    { "page_down", "Page down", "Move the cursor ten rows deeper.", "pagedown", false },
    { "page_up", "Page up", "Move the cursor ten rows toward the inside.", "pageup", false },
    { "stage_order", "Stage order",
        "Open the ticket at the cursor's price: sell at a bid, buy at an ask. Nothing is sent.", "enter", true },
    { "symbol_search", "Symbol search", "Focus this widget's symbol search.", "/", false },
} };

// The digits 1 to 6 follow the ranges from shortest to longest, and Right and Left step through
// them. The order history also uses 1 and 2, which does not clash because a keystroke is looked up
// in one scope at a time. No entry trades, so for these ids only the lock key is refused on
// repeat.
constexpr std::array<ShortcutEntry, 13> kAccountDetails { {
    { "range_next", "Next range", "Show the next longer chart range.", "right", false },
    { "range_prev", "Previous range", "Show the next shorter chart range.", "left", false },
    { "range_1d", "Range 1D", "Show the last day on the chart.", "1", false },
    { "range_1w", "Range 1W", "Show the last week on the chart.", "2", false },
    { "range_1m", "Range 1M", "Show the last month on the chart.", "3", false },
    { "range_3m", "Range 3M", "Show the last three months on the chart.", "4", false },
    { "range_1y", "Range 1Y", "Show the last year on the chart.", "5", false },
    { "range_all", "Range ALL", "Show the whole history on the chart.", "6", false },
    { "scroll_down", "Scroll down", "Scroll the details down a little.", "down", false },
    { "scroll_up", "Scroll up", "Scroll the details up a little.", "up", false },
    { "page_down", "Page down", "Scroll the details down a page.", "pagedown", false },
    { "page_up", "Page up", "Scroll the details up a page.", "pageup", false },
    { "copy_account_number", "Copy account number", "Copy the account number to the clipboard.", "c", false },
} };

// Entries that create a row, set its side or add a bracket are marked as trading. Deleting, moving
// and the cycling entries are not, so a held key can run them repeatedly. Shift-B adds a bracket
// here but opens a market buy in the active trader, so a default key has a meaning only together
// with its scope.
constexpr std::array<ShortcutEntry, 15> kOrderEntry { {
    { "next_row", "Next row", "Move the row selection down one row.", "down", false },
    { "prev_row", "Previous row", "Move the row selection up one row.", "up", false },
    { "edit_row", "Edit row", "Put the caret in the selected row's first cell (Esc comes back to the row).", "enter",
        false },
    { "add_order", "Add order", "Stage a new order row and start editing it.", "n", true },
    { "duplicate_row", "Duplicate row", "Stage a copy of the selected row just below it.", "d", true },
    { "delete_row", "Delete row", "Remove the selected row from the staged orders.", "backspace", false },
    { "set_buy", "Set to Buy", "Make the selected row a buy.", "b", true },
    { "set_sell", "Set to Sell", "Make the selected row a sell.", "s", true },
    { "move_row_up", "Move row up", "Swap the selected row with the one above it.", "alt-up", false },
    { "move_row_down", "Move row down", "Swap the selected row with the one below it.", "alt-down", false },
    { "symbol_search", "Symbol search", "Open the toolbar's symbol search for new orders.", "/", false },
    { "cycle_send_mode", "Cycle send mode",
        "Step the send mode: Single, Blast all, OCO, 1st triggers 2nd, 1st triggers OCO, Multi-leg.", "m", false },
    { "cycle_order_type", "Cycle order type", "Step the selected row's order type (LMT, MKT, STP, STP LMT).", "o",
        false },
    { "cycle_tif", "Cycle time in force", "Step the selected row's time in force (DAY, GTC, EXT).", "t", false },
    { "add_bracket", "Add bracket", "Add a take profit and a stop loss to the selected row.", "shift-b", true },
} };

// An action has exactly one binding, so a second key for the same move needs an id of its own.
// That is why the story moves appear twice, once on the arrows and once on J and K; the user can
// rebind or unbind either of a pair without affecting the other.
constexpr std::array<ShortcutEntry, 10> kNews { {
    { "next_story", "Next story", "Open the next (older) story.", "down", false },
    { "prev_story", "Previous story", "Open the previous (newer) story.", "up", false },
    { "next_story_alt", "Next story (alternate)", "Open the next (older) story.", "j", false },
    { "prev_story_alt", "Previous story (alternate)", "Open the previous (newer) story.", "k", false },
    { "jump_latest", "Jump to latest", "Open the newest story.", "home", false },
    { "close_story", "Close story", "Close the reading pane.", "backspace", false },
    { "mark_all_read", "Mark all read", "Clear the new-story markers.", "m", false },
    { "copy_headline", "Copy headline", "Copy the open story's headline and tickers.", "c", false },
    { "filter", "Filter headlines", "Focus the headline filter.", "/", false },
    { "add_symbol", "Add symbol", "Focus the add-symbol search.", "a", false },
} };

// Also the table for scope values that name no known scope. The id "lock" is looked up literally
// by shortcut_runs_on_repeat; if it were renamed here, that lookup would find no binding and a
// held lock key would start to repeat in the widgets.
constexpr std::array<ShortcutEntry, 8> kNav { {
    { "left", "Focus widget to the left", "Move the focus ring to the nearest widget on the left.", "left", false },
    { "right", "Focus widget to the right", "Move the focus ring to the nearest widget on the right.", "right", false },
    { "up", "Focus widget above", "Move the focus ring to the nearest widget above.", "up", false },
    { "down", "Focus widget below", "Move the focus ring to the nearest widget below.", "down", false },
    { "lock", "Lock in", "Lock into the focused widget so its own shortcuts work.", "enter", false },
    { "unlock", "Unlock",
        "Unlock the widget and go back to moving between widgets. Pressed again, hides the focus ring.", "escape",
        false },
    { "next_tab", "Next tab", "Show the focused island's next tab (dock layout).", "]", false },
    { "prev_tab", "Previous tab", "Show the focused island's previous tab (dock layout).", "[", false },
} };
// The widgets in catalogue order (the account details first, level 2 before time and sales), then
// the navigation keys.
constexpr std::array kAllScopes { ShortcutScope::AccountDetails, ShortcutScope::Watchlist, ShortcutScope::OptionChain,
    ShortcutScope::Chart, ShortcutScope::Positions, ShortcutScope::OrderHistory, ShortcutScope::ActiveTrader,
    ShortcutScope::Level2, ShortcutScope::TimeSales, ShortcutScope::OrderEntry, ShortcutScope::Tv, ShortcutScope::News,
    ShortcutScope::Nav };

// Indexed by the scope's value plus one, wrapping, so that the navigation scope (255) comes first.
constexpr std::array<std::string_view, 13> kKeyNames { "nav", "watchlist", "option_chain", "chart", "positions",
    "order_history", "active_trader", "time_sales", "level2", "account_details", "order_entry", "tv", "news" };

} // namespace

// The cache is built from exactly these scopes. A scope missing from the list would have its table
// found by shortcut_catalog, but each of its actions would count as unbound. The span refers to a
// constant array and stays valid for the whole run.
std::span<ShortcutScope const> all_shortcut_scopes()
{
    return kAllScopes;
}

// Folds unknown values into the navigation scope, so that a cache key, a key name and a table are
// always chosen for the same scope.
ShortcutScope normalized_shortcut_scope(ShortcutScope scope)
{
    // News must stay the highest widget value. By the order of kKeyNames it is 11, so 0 to 11 pass
    // unchanged and 12 to 255 become Nav. A scope added after News would be treated as Nav until
    // this bound is moved.
    return static_cast<std::uint8_t>(scope) > static_cast<std::uint8_t>(ShortcutScope::News) ? ShortcutScope::Nav
                                                                                             : scope;
}

// These names begin the stored override keys, so changing one cuts off the overrides already saved
// for that scope.
std::string_view shortcut_scope_key_name(ShortcutScope scope)
{
    auto const value = static_cast<std::uint8_t>(normalized_shortcut_scope(scope));
    // The sum is computed as an int, so the cast back to eight bits is what makes it wrap: Nav
    // gives 255 + 1 = 256, which becomes index 0. Watchlist gives 0 + 1 = 1 and News 11 + 1 = 12,
    // the last name. Without the cast, Nav would index far outside the array.
    return kKeyNames[static_cast<std::uint8_t>(value + 1)];
}

// Returns the rows in the order written above, which is also the order in which
// shortcut_action_for_keystroke tries them. The tables differ in length, so a span lets callers
// walk them alike without copying.
std::span<ShortcutEntry const> shortcut_catalog(ShortcutScope scope)
{
    // Normalizing first means that an out-of-range value reaches the Nav case and needs no default
    // label.
    switch (normalized_shortcut_scope(scope)) {
    case ShortcutScope::Watchlist: return kWatchlist;
    case ShortcutScope::OptionChain: return kOptionChain;
    case ShortcutScope::Chart: return kChart;
    case ShortcutScope::Positions: return kPositions;
    case ShortcutScope::OrderHistory: return kOrderHistory;
    case ShortcutScope::ActiveTrader: return kActiveTrader;
    case ShortcutScope::TimeSales: return kTimeSales;
    case ShortcutScope::Level2: return kLevel2;
    case ShortcutScope::AccountDetails: return kAccountDetails;
    case ShortcutScope::OrderEntry: return kOrderEntry;
    // This scope has no rows. With the empty span, loops over it do nothing, entry lookups fail
    // and the cache gets no binding for it.
    case ShortcutScope::Tv: return {};
    case ShortcutScope::News: return kNews;
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path.
    case ShortcutScope::Nav: break;
    }
    return kNav;
}

// Returns a copy of the row, but the text in it still refers to the constant tables, so the id may
// be kept after the copy is gone. An id unknown to the scope gives no value, and callers use that
// to ignore the request.
std::optional<ShortcutEntry> shortcut_catalog_entry(ShortcutScope scope, std::string_view id)
{
    // The id must match exactly, including case. The walk is linear, which is cheap as no table
    // has more than 15 rows.
    for (auto const& entry : shortcut_catalog(scope))
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

} // namespace kovex::app
