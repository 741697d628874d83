// The chart page's watchlist edits against the application's lists. The page sends its whole
// set, but it may not yet have read the newest lists pushed to it: another view may just have
// made a list or added a symbol. So each list is taken from the page only when the page changed
// it from a version it was sent, a list is deleted only when the page was sent it in both of the
// last two pushes, and lists the page has not been sent stay as the store holds them.
#pragma once

#include <kovex/core/market/watchlist.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kovex::features::web_chart {

// The lists of the last two watchlist pushes, oldest first.
struct PushedWatchlists {
    std::deque<std::vector<core::Watchlist>> recent;

    void remember(std::vector<core::Watchlist> lists);
};

// What the page's set changes once read this way, then reconciled as every page set is (symbols
// cleaned, a new list named apart from the others, a blank name repaired, "Default" never
// deleted, the page's selection taken when the store holds it).
core::PageWatchlistMerge page_watchlist_changes(std::span<core::Watchlist const> store, PushedWatchlists const& pushed,
    std::span<core::Watchlist const> page, std::optional<std::int64_t> page_selected,
    std::optional<std::int64_t> store_selected);

} // namespace kovex::features::web_chart
