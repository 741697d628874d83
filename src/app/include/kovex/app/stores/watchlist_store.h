// The user's watchlists as the server last sent them, the selected list, the state of a save,
// and the display names of symbols.
#pragma once

#include <kovex/app/stores/account_reload.h>
#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/net/api_records.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kovex::app {

struct WatchlistStore {
    std::optional<std::int64_t> selected; // starts from the preferences
    std::vector<core::Watchlist> lists;
    // Counts the changes of `lists`, so that what was computed from a list can tell it is current
    // without comparing the symbols.
    std::uint64_t lists_revision { 0 };
    std::optional<std::string> pending; // set while an edit is being saved
    std::optional<std::string> error; // why the last save failed
    std::optional<std::string> load_error; // why the lists did not load, until they are asked for again
    std::optional<std::string> select_name; // a list to select once the server's lists hold it
    SymbolMap<std::string> names; // learnt display names
    std::unordered_set<std::string> name_requests; // symbols whose names were asked for
    std::unordered_set<std::string> refused; // symbols the market feed refused to quote
    bool loading { true }; // no lists since the start or the last sign-out
    bool busy { false }; // a save is in flight
    // A save went out and neither its answer nor its failure has come. The account socket may
    // push the saved lists before the save's own answer; such a push does not end the save.
    bool awaiting_answer { false };
    storage::PrefsStore* prefs { nullptr }; // keeps the selection; none keeps it in memory only
    AccountReload reload;
};

// `selected` from the preferences when there are any.
WatchlistStore new_watchlist_store(storage::PrefsStore* prefs);

// The server's lists (a save's answer or a push). Selects the list named `select_name` when it
// has an id, else keeps a selection that still exists, else "Default" or the first list; a
// new selection is saved in the preferences. Ends the busy state unless a save's answer is
// still due.
void set_watchlists(WatchlistStore& store, std::vector<core::Watchlist> lists, gui::Context<WatchlistStore>& cx);

// Ends a save; nothing when none was under way.
void watchlists_saved(WatchlistStore& store, gui::Context<WatchlistStore>& cx);
// A save's failure ends the save. One that comes while the lists are loading and no save is
// under way is the load's: it ends the loading in `load_error`.
void watchlist_update_failed(WatchlistStore& store, std::string message, gui::Context<WatchlistStore>& cx);
// After a failed load: the lists are loading again and asked for (`reload`); nothing without one.
void retry_watchlist_load(WatchlistStore& store, gui::Context<WatchlistStore>& cx);
// Called before the edited lists are sent to the server; `symbol` is the one the edit adds,
// removes or replaces, if any.
void start_watchlist_save(WatchlistStore& store, std::optional<std::string> symbol, gui::Context<WatchlistStore>& cx);
// The same for lists that add a list named `name`, selected once the server's lists hold it.
void start_watchlist_create(WatchlistStore& store, std::string name, gui::Context<WatchlistStore>& cx);

// Makes the list with that id the selected one and keeps it in the preferences; notifies only
// when the selection changed.
void select_watchlist(WatchlistStore& store, std::int64_t id, gui::Context<WatchlistStore>& cx);

// (symbol, description) pairs from name lookups; the first name learnt for a symbol stays.
// Notifies only when a name was added.
void learn_symbol_names(WatchlistStore& store, std::span<std::pair<std::string, std::string> const> names,
    gui::Context<WatchlistStore>& cx);
// The same for symbol search results.
void learn_symbol_names(
    WatchlistStore& store, std::span<net::SymbolSearchResult const> results, gui::Context<WatchlistStore>& cx);

// The symbols, in order, that are no option symbols, have no display name and were never
// returned before; they count as asked for from now on. Changes nothing the views show, so it
// notifies nobody.
std::vector<std::string> symbols_needing_names(WatchlistStore& store, std::span<std::string const> symbols);

// The built-in name of a well-known symbol, else the learnt one.
std::optional<std::string> symbol_display_name(WatchlistStore const& store, std::string_view symbol);

// Symbols the market feed refused to quote, so the rows can say so; notifies when one is new.
void note_refused_symbols(
    WatchlistStore& store, std::span<std::string const> symbols, gui::Context<WatchlistStore>& cx);

// Sign-out: forgets the lists and the save state; names, requests, refusals and the selection stay.
void reset_watchlists(WatchlistStore& store, gui::Context<WatchlistStore>& cx);

} // namespace kovex::app
