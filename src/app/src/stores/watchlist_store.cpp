// The watchlist store: the server's lists, the selection kept in the preferences, the save
// state, and the display names learnt from symbol lookups.
#include <kovex/app/stores/watchlist_store.h>

#include <kovex/app/stores/store_log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>

namespace kovex::app {

namespace {

// Whether a name was added.
bool learn_name(WatchlistStore& store, std::string const& symbol, std::string_view description)
{
    auto const name = core::trim(description);
    // The first name learnt for a symbol stays; later descriptions don't replace it. Blank
    // descriptions are refused, so a stored name is not empty.
    if (symbol.empty() || name.empty() || store.names.contains(symbol))
        return false;
    store.names.emplace(symbol, std::string(name));
    return true;
}

} // namespace

WatchlistStore new_watchlist_store(storage::PrefsStore* prefs)
{
    WatchlistStore store;
    // The preferences may be null, in which case the selection lives only in this store. Otherwise
    // they must outlive it, as only the pointer is kept.
    store.prefs = prefs;
    if (prefs)
        store.selected = storage::prefs_selected_watchlist(*prefs);
    return store;
}

void set_watchlists(WatchlistStore& store, std::vector<core::Watchlist> lists, gui::Context<WatchlistStore>& cx)
{
    store.lists = std::move(lists);
    ++store.lists_revision;
    store.loading = false;
    store.load_error.reset();
    // Lists can arrive while a save is still waiting for its answer. The busy state then stays
    // until the save is confirmed or fails.
    if (!store.awaiting_answer) {
        store.pending.reset();
        store.busy = false;
    }
    store.error.reset();

    auto const chosen = core::choose_watchlist_id(store.lists, store.selected, store.select_name);
    // The wanted name is used for the choice above before it is dropped, and it is dropped only
    // once a list with that name is present. Lists that arrive before the new one therefore leave
    // the wish in place for the next set.
    if (store.select_name) {
        bool const arrived = std::any_of(store.lists.begin(), store.lists.end(),
            [&](core::Watchlist const& list) { return list.name == *store.select_name; });
        if (arrived)
            store.select_name.reset();
    }
    // The preferences are written only when the selection really moved, not on each refresh of the
    // lists.
    if (chosen != store.selected) {
        store.selected = chosen;
        if (store.prefs)
            storage::set_selected_watchlist(chosen, *store.prefs);
    }
    cx.notify();
}

void watchlists_saved(WatchlistStore& store, gui::Context<WatchlistStore>& cx)
{
    // Cleared even when nothing else is pending, so that the next lists may again end the busy
    // state themselves.
    store.awaiting_answer = false;
    if (!store.pending && !store.busy)
        return;
    store.pending.reset();
    store.busy = false;
    cx.notify();
}

void watchlist_update_failed(WatchlistStore& store, std::string message, gui::Context<WatchlistStore>& cx)
{
    store_log()->warn("watchlist update failed: {}", message);
    // With a save under way the failure is the save's; otherwise, before any lists, the load's.
    bool const load = store.loading && !store.awaiting_answer;
    // Whose failure this is was settled above, since it depends on the waiting flag that is
    // cleared here.
    store.pending.reset();
    store.busy = false;
    store.awaiting_answer = false;
    if (load) {
        store.loading = false;
        // Copied, not moved, because the same message is also moved into the general error below.
        store.load_error = message;
    }
    store.error = std::move(message);
    cx.notify();
}

void retry_watchlist_load(WatchlistStore& store, gui::Context<WatchlistStore>& cx)
{
    if (!store.load_error)
        return;
    store.load_error.reset();
    store.error.reset();
    // Must be set again, or a second failure would not be recognised as the load's and no further
    // retry would be possible.
    store.loading = true;
    if (store.reload)
        store.reload();
    cx.notify();
}

// Marks the save as under way; its end comes through the saved or failed call, or a reset. An
// empty symbol means no single symbol is pending.
void start_watchlist_save(WatchlistStore& store, std::optional<std::string> symbol, gui::Context<WatchlistStore>& cx)
{
    store.pending = std::move(symbol);
    store.busy = true;
    store.awaiting_answer = true;
    store.error.reset();
    cx.notify();
}

void start_watchlist_create(WatchlistStore& store, std::string name, gui::Context<WatchlistStore>& cx)
{
    // Recorded before the save so that the lists bringing the new one can select it by name.
    store.select_name = std::move(name);
    start_watchlist_save(store, std::nullopt, cx);
}

void select_watchlist(WatchlistStore& store, std::int64_t id, gui::Context<WatchlistStore>& cx)
{
    if (store.selected == id)
        return;
    store.selected = id;
    if (store.prefs)
        storage::set_selected_watchlist(id, *store.prefs);
    cx.notify();
}

void learn_symbol_names(
    WatchlistStore& store, std::span<std::pair<std::string, std::string> const> names, gui::Context<WatchlistStore>& cx)
{
    bool added = false;
    // The non-short-circuiting "or" makes sure each pair is tried even after one was added, and
    // observers are told once per batch.
    for (auto const& [symbol, description] : names)
        added |= learn_name(store, symbol, description);
    if (added)
        cx.notify();
}

void learn_symbol_names(
    WatchlistStore& store, std::span<net::SymbolSearchResult const> results, gui::Context<WatchlistStore>& cx)
{
    bool added = false;
    for (auto const& result : results)
        added |= learn_name(store, result.symbol, result.description);
    if (added)
        cx.notify();
}

void note_refused_symbols(WatchlistStore& store, std::span<std::string const> symbols, gui::Context<WatchlistStore>& cx)
{
    bool added = false;
    // Insertion reports whether the symbol is new, so a batch of symbols already refused causes no
    // notification.
    for (auto const& symbol : symbols)
        added |= store.refused.insert(symbol).second;
    if (added)
        cx.notify();
}

std::vector<std::string> symbols_needing_names(WatchlistStore& store, std::span<std::string const> symbols)
{
    std::vector<std::string> needed;
    for (auto const& symbol : symbols) {
        if (core::is_option_symbol(symbol) || symbol_display_name(store, symbol))
            continue;
        // The insert doubles as the record of what was asked for. Given the same unnamed symbol
        // twice, or again in a later call, only the first yields a request, even if no name ever
        // came back.
        if (store.name_requests.insert(symbol).second)
            needed.push_back(symbol);
    }
    return needed;
}

std::optional<std::string> symbol_display_name(WatchlistStore const& store, std::string_view symbol)
{
    // A built-in name takes precedence over a learnt one.
    if (auto builtin = core::builtin_symbol_name(symbol))
        return builtin;
    if (auto found = store.names.find(symbol); found != store.names.end())
        return found->second;
    return std::nullopt;
}

// The selection, the learnt names, the refused symbols and the record of name requests survive a
// reset. Loading is set because the store then waits for lists again.
void reset_watchlists(WatchlistStore& store, gui::Context<WatchlistStore>& cx)
{
    store.lists.clear();
    ++store.lists_revision;
    store.loading = true;
    store.pending.reset();
    store.busy = false;
    store.awaiting_answer = false;
    store.error.reset();
    store.load_error.reset();
    store.select_name.reset();
    cx.notify();
}

} // namespace kovex::app
