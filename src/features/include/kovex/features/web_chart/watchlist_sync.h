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

struct WatchlistChanges {
    // Ids of the store's lists to delete.
    std::vector<std::int64_t> deletes;
    // The set to save (the store's lists with the page's edits, new lists last); none when the
    // page changed no list.
    std::optional<std::vector<core::Watchlist>> save;

    bool empty() const { return deletes.empty() && !save; }
};

WatchlistChanges page_watchlist_changes(
    std::span<core::Watchlist const> store, PushedWatchlists const& pushed, std::span<core::Watchlist const> page);

} // namespace kovex::features::web_chart
