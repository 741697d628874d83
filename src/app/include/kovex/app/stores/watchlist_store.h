// The user's watchlists as the server last sent them, the selected list, the state of a save,
// and the display names of symbols.
#pragma once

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
    std::optional<std::string> pending; // set while an edit is being saved
    std::optional<std::string> error; // why the last save failed
    std::optional<std::string> select_name; // a list to select once the server's lists hold it
    SymbolMap<std::string> names; // learnt display names
    std::unordered_set<std::string> name_requests; // symbols whose names were asked for
    bool loading { true }; // no lists since the start or the last sign-out
    bool busy { false }; // a save is in flight
    storage::PrefsStore* prefs { nullptr }; // keeps the selection; none keeps it in memory only
};

// `selected` from the preferences when there are any.
WatchlistStore new_watchlist_store(storage::PrefsStore* prefs);

// The server's lists (a save's answer or a push). Selects the list named `select_name` when it
// has an id, else keeps a selection that still exists, else "Default" or the first list; a
// new selection is saved in the preferences.
void set_watchlists(WatchlistStore& store, std::vector<core::Watchlist> lists, gui::Context<WatchlistStore>& cx);

// Ends a save; nothing when none was under way.
void watchlists_saved(WatchlistStore& store, gui::Context<WatchlistStore>& cx);
void watchlist_update_failed(WatchlistStore& store, std::string message, gui::Context<WatchlistStore>& cx);
// Called before the edited lists are sent to the server.
void start_watchlist_save(WatchlistStore& store, std::string text, gui::Context<WatchlistStore>& cx);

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

// Sign-out: forgets the lists and the save state; names, requests and the selection stay.
void reset_watchlists(WatchlistStore& store, gui::Context<WatchlistStore>& cx);

} // namespace kovex::app
