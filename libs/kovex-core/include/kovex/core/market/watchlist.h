// Watchlists: the record, its JSON reader and writer, the choice of the selected list, the
// names of well-known symbols and the reconciliation with the chart page's lists.
#pragma once

#include <kovex/core/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct Watchlist {
    std::optional<std::int64_t> id; // absent until the server has stored the list
    std::string name;
    std::vector<std::string> symbols;

    bool operator==(Watchlist const&) const = default;
};

struct PageWatchlistMerge {
    bool select { false };
    std::int64_t select_id { 0 }; // meaningful only when `select` is true
    std::vector<std::int64_t> ids_to_delete;
    std::optional<std::vector<Watchlist>> lists_to_save; // absent when nothing changed
    std::optional<std::string> first_new_name;
};

// Takes a bare list, a list of symbols (one list named "Default"), a single object, and any
// of these wrapped in "watchlist" or "data" objects; unreadable lists are skipped.
std::vector<Watchlist> watchlists_from_json(Json const& value);

// {"id", "name", "symbols"} in that order; "id" is 0 for a list without one.
Json watchlist_to_json(Watchlist const& list);

// The list to select after the lists change: the first list named `preferred_name` when it
// has an id, else `preferred_id` when a list has it, else "Default" or the first list.
std::optional<std::int64_t> choose_watchlist_id(std::vector<Watchlist> const& lists,
    std::optional<std::int64_t> preferred_id, std::optional<std::string_view> preferred_name);

// The built-in display name of a few well-known symbols (exact, upper case).
std::optional<std::string> builtin_symbol_name(std::string_view symbol);

// Trimmed of white space and upper-cased with the full Unicode case mapping ("ß" -> "SS").
std::string clean_watchlist_symbol(std::string_view symbol);

// Reconciles the lists the chart page reports with the program's lists. The list named
// "Default" is never deleted: when the page drops it, it is put back where it stood.
PageWatchlistMerge merge_page_watchlists(std::vector<Watchlist> const& store_lists, std::vector<Watchlist> page_lists,
    std::optional<std::int64_t> page_selected_id, std::optional<std::int64_t> store_selected_id);

} // namespace kovex::core
