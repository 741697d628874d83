// Merging the chart page's watchlist set into the store's.
#include <kovex/features/web_chart/watchlist_sync.h>

#include <algorithm>

namespace kovex::features::web_chart {

namespace {

core::Watchlist const* with_id(std::span<core::Watchlist const> lists, std::int64_t id)
{
    auto const found
        = std::find_if(lists.begin(), lists.end(), [id](core::Watchlist const& list) { return list.id == id; });
    return found == lists.end() ? nullptr : &*found;
}

} // namespace

void PushedWatchlists::remember(std::vector<core::Watchlist> lists)
{
    recent.push_back(std::move(lists));
    while (recent.size() > 2)
        recent.pop_front();
}

core::PageWatchlistMerge page_watchlist_changes(std::span<core::Watchlist const> store, PushedWatchlists const& pushed,
    std::span<core::Watchlist const> page, std::optional<std::int64_t> page_selected,
    std::optional<std::int64_t> store_selected)
{
    // Whether the page holds a version of the list that it was sent (it did not edit it).
    auto const as_sent = [&](core::Watchlist const& list) {
        return std::any_of(pushed.recent.begin(), pushed.recent.end(), [&](auto const& lists) {
            auto const* sent = with_id(lists, *list.id);
            return sent && *sent == list;
        });
    };
    auto const sent_in_every_push = [&](std::int64_t id) {
        return !pushed.recent.empty()
            && std::all_of(pushed.recent.begin(), pushed.recent.end(),
                [&](auto const& lists) { return with_id(lists, id) != nullptr; });
    };
    // The set the page meant: the store's lists with the page's edits, without what it deleted,
    // the page's new lists last. A list with an id the store no longer holds was deleted
    // meanwhile and is not brought back.
    std::vector<core::Watchlist> meant;
    for (auto const& list : store) {
        auto const* edited = list.id ? with_id(page, *list.id) : nullptr;
        if (!edited) {
            if (!list.id || !sent_in_every_push(*list.id))
                meant.push_back(list); // made after the page last heard
            continue;
        }
        meant.push_back(as_sent(*edited) ? list : core::Watchlist { list.id, edited->name, edited->symbols });
    }
    for (auto const& list : page)
        if (!list.id)
            meant.push_back(list);
    return core::merge_page_watchlists(
        std::vector<core::Watchlist>(store.begin(), store.end()), std::move(meant), page_selected, store_selected);
}

} // namespace kovex::features::web_chart
