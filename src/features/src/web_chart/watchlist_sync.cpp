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

WatchlistChanges page_watchlist_changes(
    std::span<core::Watchlist const> store, PushedWatchlists const& pushed, std::span<core::Watchlist const> page)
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
    WatchlistChanges changes;
    std::vector<core::Watchlist> merged;
    bool changed = false;
    for (auto const& list : store) {
        auto const* edited = list.id ? with_id(page, *list.id) : nullptr;
        if (!edited) {
            if (list.id && sent_in_every_push(*list.id))
                changes.deletes.push_back(*list.id);
            else
                merged.push_back(list); // made after the page last heard
            continue;
        }
        if (as_sent(*edited) || *edited == list) {
            merged.push_back(list);
            continue;
        }
        merged.push_back(core::Watchlist { list.id, edited->name, edited->symbols });
        changed = true;
    }
    // A list with an id the store no longer holds was deleted meanwhile: it is not brought back.
    for (auto const& list : page)
        if (!list.id) {
            merged.push_back(list);
            changed = true;
        }
    if (changed)
        changes.save = std::move(merged);
    return changes;
}

} // namespace kovex::features::web_chart
