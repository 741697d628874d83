// Filing the blotter's orders under their entries, building each entry's rows, and refiling the
// entries of orders that changed.
#include <kovex/features/order_history/order_entries.h>

#include <kovex/core/orders/order_instant.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace kovex::features::order_history {

namespace {

// The order of order_newer, its times read once.
bool newer_at(std::span<core::OrderRecord const> orders, std::span<std::optional<std::int64_t> const> instants,
    std::size_t a, std::size_t b)
{
    // Instants compare as numbers, so times written in different forms still order correctly.
    if (instants[a] && instants[b])
        return *instants[a] > *instants[b];
    // If either time did not parse, both are compared as text.
    return core::order_time_text(orders[a]) > core::order_time_text(orders[b]);
}

// The instant of each order's time, none where it does not read as one.
std::vector<std::optional<std::int64_t>> order_instants(std::span<core::OrderRecord const> orders)
{
    std::vector<std::optional<std::int64_t>> instants;
    instants.reserve(orders.size());
    for (auto const& order : orders)
        instants.push_back(core::parse_order_instant(core::order_time_text(order), core::ZoneRequired::No));
    return instants;
}

// Returns indexes into the orders, not the orders themselves, so that entries can refer to a
// source by its place.
std::vector<std::size_t> table_order_of(
    std::span<core::OrderRecord const> orders, std::span<std::optional<std::int64_t> const> instants, SourceOrder order)
{
    std::vector<std::size_t> sorted(orders.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    // The stable sort leaves orders of equal time in source order, the same tie rule that before()
    // keeps by comparing indexes. Refiling relies on the two agreeing.
    if (order == SourceOrder::NewestFirst)
        std::stable_sort(sorted.begin(), sorted.end(),
            [&](std::size_t a, std::size_t b) { return newer_at(orders, instants, a, b); });
    return sorted;
}

// Table order where every time reads as an instant: newest first, then in source order.
bool before(OrderEntries const& filed, std::size_t a, std::size_t b)
{
    // Both instants must be present. refile_order ensures this by giving up while any order is
    // timeless.
    auto const x = *filed.instants[a];
    auto const y = *filed.instants[b];
    return x != y ? x > y : a < b;
}

// An entry stands where its first member stands, so members must be sorted newest first before
// this is asked.
bool entry_before(OrderEntries const& filed, OrderEntry const& a, OrderEntry const& b)
{
    return before(filed, a.members.front(), b.members.front());
}

// Builds the rows of one entry in one of three shapes: a group with its members, a multi-leg order
// with its legs, or a plain single row. The entry must have at least one member.
std::vector<OrderRow> entry_rows(
    OrderEntry const& entry, std::span<core::OrderRecord const> sources, std::set<std::string> const& collapsed)
{
    std::vector<OrderRow> rows;
    // Entries with several members come from a shared list id, so list_id is set here.
    if (entry.members.size() > 1) {
        std::vector<core::OrderRecord const*> members;
        members.reserve(entry.members.size());
        for (auto const index : entry.members)
            members.push_back(&sources[index]);
        build_group_rows(rows, *entry.list_id, std::move(members), collapsed);
        return rows;
    }
    auto const& order = sources[entry.members.front()];
    if (core::is_multi_leg_option(order)) {
        // Keys in `collapsed` mark what is folded, so an order not named there starts out
        // expanded.
        bool const expanded = !collapsed.contains(order.id);
        rows.push_back(build_order_row(order, OrderRowKind::MultiLeg, expanded));
        if (expanded)
            for (auto const& leg : order.legs)
                rows.push_back(build_leg_row(order, leg));
        return rows;
    }
    rows.push_back(build_order_row(order, OrderRowKind::Plain, false));
    return rows;
}

// The first rows of the entries [first, last), each after the one before it.
void place_rows(OrderEntries& filed, std::size_t first, std::size_t last)
{
    // Continues from the end of the entry before `first`, whose own position must already be
    // right. Row counts 1, 3, 2 give first rows 0, 1, 4.
    auto row = first == 0 ? 0 : filed.entries[first - 1].first_row + filed.entries[first - 1].row_count;
    for (auto i = first; i < last; ++i) {
        filed.entries[i].first_row = row;
        row += filed.entries[i].row_count;
    }
}

// Moves the entry at `at` to where its newest order stands among the others; its new index.
std::size_t move_entry(OrderEntries& filed, std::size_t at)
{
    // The other entries are already in order and just this one may be out of place, so a binary
    // search on either side finds its new spot.
    auto& entries = filed.entries;
    auto const it = entries.begin() + static_cast<std::ptrdiff_t>(at);
    auto const ahead = [&](OrderEntry const& other) { return !entry_before(filed, *it, other); };
    auto const behind = [&](OrderEntry const& other) { return entry_before(filed, other, *it); };
    std::size_t to = at;
    // Moving up: with the entry at 3 and the search stopping at 1, entries 1 and 2 slide one place
    // down and the entry lands at 1.
    if (auto const first = std::partition_point(entries.begin(), it, ahead); first != it) {
        to = static_cast<std::size_t>(first - entries.begin());
        auto moving = std::move(*it);
        std::move_backward(first, it, it + 1);
        *first = std::move(moving);
    } else if (auto const last = std::partition_point(it + 1, entries.end(), behind); last != it + 1) {
        // Moving down: with the entry at 1 and the search stopping at 4, entries 2 and 3 slide up
        // and the entry lands at 3, one less than the stop because its old place closes.
        to = static_cast<std::size_t>(last - entries.begin()) - 1;
        auto moving = std::move(*it);
        std::move(it + 1, last, it);
        *(last - 1) = std::move(moving);
    }
    // Entries between the two places have new indexes, so their orders must be pointed at them
    // again.
    for (auto i = std::min(at, to); i <= std::max(at, to); ++i)
        for (auto const member : entries[i].members)
            filed.entry_of[member] = i;
    return to;
}

} // namespace

// Files all orders from scratch and builds all rows. The filing it returns is what refile_order
// and rebuild_entry_rows later update in place.
FiledOrderRows file_order_rows(
    std::span<core::OrderRecord const> sources, SourceOrder order, std::set<std::string> const& collapsed)
{
    FiledOrderRows result;
    auto& filed = result.filed;
    filed.instants = order_instants(sources);
    filed.timeless = static_cast<std::size_t>(std::count(filed.instants.begin(), filed.instants.end(), std::nullopt));
    filed.entry_of.assign(sources.size(), 0);
    auto const table_order = table_order_of(sources, filed.instants, order);

    // Sizes are counted first because a list id makes a group only when two or more orders share
    // it; a lone one is filed as a single order.
    std::unordered_map<std::string, std::size_t> group_sizes;
    for (auto const index : table_order)
        if (auto const& id = sources[index].list_id)
            ++group_sizes[*id];
    std::unordered_map<std::string, std::size_t> group_entries;
    for (auto const index : table_order) {
        auto const& source = sources[index];
        if (source.list_id && group_sizes[*source.list_id] >= 2) {
            // A group takes the place of its first member in table order, and later members join
            // it there. Orders A (g1), B, C (g1) give the entries {A, C} and {B}.
            auto const [found, added] = group_entries.try_emplace(*source.list_id, filed.entries.size());
            if (added)
                filed.entries.push_back({ group_key(*source.list_id), source.list_id, {}, 0, 0 });
            filed.entries[found->second].members.push_back(index);
            filed.entry_of[index] = found->second;
            continue;
        }
        // The index is noted before the push, when the size is still the index the new entry will
        // get.
        filed.entry_of[index] = filed.entries.size();
        filed.entries.push_back({ source.id, source.list_id, { index }, 0, 0 });
    }
    result.rows.reserve(sources.size());
    for (auto& entry : filed.entries) {
        auto rows = entry_rows(entry, sources, collapsed);
        entry.first_row = result.rows.size();
        entry.row_count = rows.size();
        std::move(rows.begin(), rows.end(), std::back_inserter(result.rows));
    }
    return result;
}

// Updates the filing for one changed or newly appended order and returns the rows to swap in the
// table. None means the change does not fit and the caller must file everything again; the filing
// is untouched in that case.
std::optional<OrderRowSplice> refile_order(OrderEntries& filed, std::span<core::OrderRecord const> sources,
    std::size_t index, std::set<std::string> const& collapsed)
{
    auto const& order = sources[index];
    auto const instant = core::parse_order_instant(core::order_time_text(order), core::ZoneRequired::No);
    bool const added = index >= filed.entry_of.size();
    // Refiling needs a time on all orders, new orders arriving exactly at the end, and unchanged
    // groups. A new order with a list id is refused because it could turn a lone order into a
    // group.
    if (filed.timeless > 0 || !instant || (added && (index > filed.entry_of.size() || order.list_id))
        || (!added && filed.entries[filed.entry_of[index]].list_id != order.list_id))
        return std::nullopt;

    OrderRowSplice splice;
    std::size_t at = 0;
    if (added) {
        filed.instants.push_back(instant);
        filed.entry_of.push_back(filed.entries.size());
        auto const row = filed.entries.empty() ? 0 : filed.entries.back().first_row + filed.entries.back().row_count;
        // Appended last with no rows yet; move_entry then brings it to its place by time.
        filed.entries.push_back({ order.id, std::nullopt, { index }, row, 0 });
        at = filed.entries.size() - 1;
        splice.from = row;
    } else {
        // The new instant must be in place before the sort and the move, which both compare by it.
        filed.instants[index] = instant;
        at = filed.entry_of[index];
        auto& entry = filed.entries[at];
        std::sort(entry.members.begin(), entry.members.end(),
            [&](std::size_t a, std::size_t b) { return before(filed, a, b); });
        // Where the old rows stand and how many there are, read before the rebuild changes them.
        splice.from = entry.first_row;
        splice.count = entry.row_count;
    }
    splice.rows = entry_rows(filed.entries[at], sources, collapsed);
    filed.entries[at].row_count = splice.rows.size();
    auto const to = move_entry(filed, at);
    // Past both places the rows stand where they stood unless the entry's count changed.
    place_rows(
        filed, std::min(at, to), splice.rows.size() == splice.count ? std::max(at, to) + 1 : filed.entries.size());
    // The entry's place in the final layout, which is also where its rows go in once the old ones
    // are taken out.
    splice.at = filed.entries[to].first_row;
    return splice;
}

// Rebuilds the rows of the one entry that shows `row`, after its fold state changed. The entry
// keeps its place, so rows come out and go in at the same position. `row` must be a row of the
// filed table, or no entry is found.
OrderRowSplice rebuild_entry_rows(OrderEntries& filed, std::span<core::OrderRecord const> sources, std::size_t row,
    std::set<std::string> const& collapsed)
{
    // Finds the first entry ending past the row. With entries covering rows 0, 1 to 3 and 4, row 2
    // skips the first, which ends at 1, and stops at the second, which ends at 4.
    auto const found = std::partition_point(filed.entries.begin(), filed.entries.end(),
        [&](OrderEntry const& e) { return e.first_row + e.row_count <= row; });
    auto& entry = *found;
    OrderRowSplice splice { entry.first_row, entry.row_count, entry.first_row, entry_rows(entry, sources, collapsed) };
    entry.row_count = splice.rows.size();
    // A fold changes the row count, so all entries after this one shift.
    place_rows(filed, static_cast<std::size_t>(found - filed.entries.begin()), filed.entries.size());
    return splice;
}

} // namespace kovex::features::order_history
