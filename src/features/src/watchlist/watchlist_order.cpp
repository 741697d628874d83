// The display order of a watchlist widget and the changes of its sort.
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_streaming.h>

#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kovex::features::watchlist {

namespace {

// The total order of doubles as a signed integer: negative values below positive ones, -0
// below +0.
std::int64_t total_order_key(double value)
{
    // The bit patterns of non-negative doubles already ascend as integers. Those of negative
    // doubles run backwards, so their lower 63 bits are flipped while the sign bit stays: -0.0
    // becomes -1 and +0.0 stays 0. NaNs get a fixed place too, which keeps the comparison in
    // value_order consistent for std::sort.
    auto const bits = std::bit_cast<std::int64_t>(value);
    return bits < 0 ? bits ^ INT64_MAX : bits;
}

// The source covers the list's id and the store's revision, so switching lists or editing one
// invalidates the cache. An empty source, as left by set_watchlist_sort, never matches.
bool cache_is_valid(OrderCache const& cache, OrderSource const& source, SortKey key, bool descending, gui::Instant now)
{
    if (cache.source != source || cache.key != key || cache.descending != descending)
        return false;
    // Alphabetical order depends on the symbols and the direction alone, so it does not age.
    if (key == SortKey::Symbol)
        return true;
    // Orders by value follow moving quotes and are rebuilt once they are a second old. Within that
    // second the rows keep their places even if the quotes change.
    return cache.computed_at && now - *cache.computed_at < std::chrono::seconds(1);
}

std::optional<double> sort_value_of(std::string const& symbol, SortKey key, app::MarketStore const& market,
    app::SymbolMap<core::Quote> const& snapshots)
{
    // A live quote wins even when it lacks the value: a snapshot is older.
    if (auto const* live = app::find_symbol(market.quotes, symbol))
        return core::sort_key_value(key, live->quote);
    // Snapshots count only for symbols without any live quote. A symbol found in neither place has
    // no value and is sorted to the end.
    if (auto const* snapshot = app::find_symbol(snapshots, symbol))
        return core::sort_key_value(key, *snapshot);
    return std::nullopt;
}

} // namespace

// Returns null when nothing is selected or the selected id is no longer among the lists. The
// pointer refers into store.lists, so it must not be kept across a change of the store.
core::Watchlist const* selected_list(app::WatchlistStore const& store)
{
    if (!store.selected)
        return nullptr;
    auto const found = std::find_if(
        store.lists.begin(), store.lists.end(), [&](core::Watchlist const& list) { return list.id == store.selected; });
    return found == store.lists.end() ? nullptr : &*found;
}

std::vector<std::string> selected_list_symbols(app::WatchlistStore const& store)
{
    auto const* list = selected_list(store);
    return list ? list->symbols : std::vector<std::string> {};
}

// Returns positions into values, not the values themselves. Entries without a value come last in
// both directions: for 3, none, 1 the result is 2, 0, 1 ascending and 0, 2, 1 descending.
std::vector<std::uint32_t> value_order(std::span<std::optional<double> const> values, bool descending)
{
    // Keyed once, so that the comparisons are of integers; the index keeps equal keys stable.
    struct Keyed {
        std::int64_t key;
        std::uint32_t index;
        bool has_value;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto const& value = values[i];
        // The 0 for a missing value is only a filler; the comparison looks at has_value first and
        // never compares the key of such an entry.
        keyed.push_back({ value ? total_order_key(*value) : 0, static_cast<std::uint32_t>(i), value.has_value() });
    }
    std::sort(keyed.begin(), keyed.end(), [descending](Keyed const& a, Keyed const& b) {
        if (a.has_value != b.has_value)
            return a.has_value;
        if (a.has_value && a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        // Equal or missing values keep the order of the list in both directions, because the index
        // is not reversed for descending. It also makes every comparison decisive, so the unstable
        // std::sort gives a repeatable result.
        return a.index < b.index;
    });
    std::vector<std::uint32_t> order;
    order.reserve(keyed.size());
    for (auto const& entry : keyed)
        order.push_back(entry.index);
    return order;
}

std::vector<std::string> order_by_symbol(std::span<std::string const> symbols, bool descending)
{
    std::vector<std::string> order(symbols.begin(), symbols.end());
    // std::string compares by unsigned bytes (char_traits<char>::compare is memcmp), a prefix first.
    std::sort(order.begin(), order.end());
    if (descending)
        std::reverse(order.begin(), order.end());
    return order;
}

DisplayOrder stamped_display_order(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const& store = view.store.read(app);
    auto const* list = selected_list(store);
    // The result refers to symbols that must outlive this call, so the case without a list needs
    // an empty vector with static lifetime. Being a const lvalue like list->symbols, it also lets
    // the conditional below bind a reference without copying the list.
    static std::vector<std::string> const none;
    auto const& symbols = list ? list->symbols : none;
    OrderSource const source { list ? list->id : std::nullopt, store.lists_revision };
    // Manual order hands out the list's own symbols with revision 0 and leaves the cache
    // untouched.
    if (view.sort_key == SortKey::Manual)
        return { symbols, { source, 0 } };

    auto const now = app.clock().now();
    auto& cache = view.order_cache;
    if (cache_is_valid(cache, source, view.sort_key, view.descending, now))
        return { cache.order, { source, cache.revision } };

    if (view.sort_key == SortKey::Symbol) {
        cache.order = order_by_symbol(symbols, view.descending);
    } else {
        auto const& market = view.market.read_untracked(app);
        std::vector<std::optional<double>> values;
        values.reserve(symbols.size());
        for (auto const& symbol : symbols)
            values.push_back(sort_value_of(symbol, view.sort_key, market, view.quote_snapshots));
        cache.order.clear();
        cache.order.reserve(symbols.size());
        for (auto const index : value_order(values, view.descending))
            cache.order.push_back(symbols[index]);
    }
    cache.source = source;
    cache.key = view.sort_key;
    cache.descending = view.descending;
    cache.computed_at = now;
    // Each rebuild gets a new revision, even if the order comes out the same. Together with the
    // source it lets a caller notice that the order may have changed without comparing symbols.
    ++cache.revision;
    return { cache.order, { source, cache.revision } };
}

// The span owns nothing: it points into the list or the view's cache and is valid only until
// either changes. Use watchlist_sorted_symbols for a copy that can be kept.
std::span<std::string const> display_order(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    return stamped_display_order(view, cx).symbols;
}

std::vector<std::string> watchlist_sorted_symbols(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto const order = display_order(view, cx);
    return { order.begin(), order.end() };
}

void set_watchlist_sort(WatchlistView& view, bool descending, SortKey key, gui::Context<WatchlistView>& cx)
{
    // An unchanged sort ends here, with no write to the preferences, no scrolling and no redraw.
    // Callers that changed something else, such as closing a menu, have to notify themselves.
    if (view.sort_key == key && view.descending == descending)
        return;
    view.sort_key = key;
    view.descending = descending;
    if (view.prefs)
        storage::set_watchlist_sort({ key, descending }, *view.prefs);
    // Needed when a key returns quickly, for example Last to Manual and back within a second.
    // Manual never updates the cache, so the old order would otherwise still pass as valid.
    view.order_cache.source.reset();
    // A live key starts the sweep at the next tick.
    resume_watchlist_stream(view, cx);
    auto const order = display_order(view, cx);
    // Re-sorting can carry the selected row out of sight, so the list scrolls to its new position.
    // A selected symbol that is not in this list leaves the scroll position alone.
    if (view.selected_symbol) {
        auto const found = std::find(order.begin(), order.end(), *view.selected_symbol);
        if (found != order.end())
            view.list_scroll.scroll_to_item(static_cast<std::size_t>(found - order.begin()));
    }
    cx.notify();
}

// Maps a column to the key that its header sorts by. Column Price sorts by Last while column Last
// sorts by RegularLast, and both change columns share ChangePercent. Columns without a key give
// nullopt, and a click on their header does nothing.
std::optional<SortKey> column_sort_key(WatchlistColumn column)
{
    switch (column) {
    case WatchlistColumn::Price: return SortKey::Last;
    case WatchlistColumn::Last: return SortKey::RegularLast;
    case WatchlistColumn::NetChange:
    case WatchlistColumn::ChangePercent: return SortKey::ChangePercent;
    case WatchlistColumn::TotalVolume: return SortKey::Volume;
    case WatchlistColumn::AvgVolume: return SortKey::AvgVolume;
    case WatchlistColumn::MarketCap: return SortKey::MarketCap;
    case WatchlistColumn::Pe: return SortKey::Pe;
    case WatchlistColumn::Off52High: return SortKey::Off52High;
    case WatchlistColumn::DivYield: return SortKey::DivYield;
    default: return std::nullopt;
    }
}

void sort_by_watchlist_column(WatchlistView& view, WatchlistColumn column, gui::Context<WatchlistView>& cx)
{
    auto const key = column_sort_key(column);
    if (!key)
        return;
    // A newly chosen column starts descending, with the largest values on top; choosing the same
    // column again flips the direction.
    bool descending = true;
    if (*key == view.sort_key)
        descending = !view.descending;
    else
        view.sort_menu_open = false;
    set_watchlist_sort(view, descending, *key, cx);
    cx.notify();
}

bool starts_descending(SortKey key)
{
    return key != SortKey::Manual && key != SortKey::Symbol;
}

void choose_watchlist_sort_key(WatchlistView& view, SortKey key, gui::Context<WatchlistView>& cx)
{
    // Choosing the current key keeps its direction, which makes the call a no-op. A new key starts
    // in its own default direction: ascending for Manual and Symbol, descending for the rest.
    bool const descending = key == view.sort_key ? view.descending : starts_descending(key);
    set_watchlist_sort(view, descending, key, cx);
}

SortKey next_cycle_sort_key(SortKey key)
{
    // DivYield must remain the last key and the values must have no gaps, or the step below would
    // skip keys or produce a value that names none.
    if (key >= SortKey::DivYield)
        return SortKey::Manual;
    return static_cast<SortKey>(static_cast<std::uint8_t>(key) + 1);
}

void cycle_watchlist_sort(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.sort_menu_open = false;
    auto const next = next_cycle_sort_key(view.sort_key);
    // Each step takes the new key's default direction, so a direction flipped by hand is not
    // carried along the cycle.
    set_watchlist_sort(view, starts_descending(next), next, cx);
    cx.notify();
}

void flip_watchlist_sort(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    set_watchlist_sort(view, !view.descending, view.sort_key, cx);
    cx.notify();
}

} // namespace kovex::features::watchlist
