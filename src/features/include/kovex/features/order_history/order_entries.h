// The blotter's entries, kept between rebuilds: each source order filed under its entry (an order
// with its legs, or a linked group of two or more loaded orders with its members), the entries in
// table order, and the rows each holds there. A change of a few orders rebuilds and moves only
// their entries' rows.
#pragma once

#include <kovex/features/order_history/order_rows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::order_history {

struct OrderEntry {
    std::string key; // the order id, or the group key of a group
    std::optional<std::string> list_id; // the group id its orders carry
    std::vector<std::size_t> members; // its orders' indices among the sources, newest first; two or more: a group
    std::size_t first_row { 0 };
    std::size_t row_count { 0 };
};

struct OrderEntries {
    std::vector<OrderEntry> entries; // in table order
    std::vector<std::size_t> entry_of; // for each source order, the index of its entry
    std::vector<std::optional<std::int64_t>> instants; // for each source order, the instant of its time
    std::size_t timeless { 0 }; // source orders whose time does not read as an instant
};

struct FiledOrderRows {
    OrderEntries filed;
    std::vector<OrderRow> rows;
};

// How the sources stand in the table: as given (newest first already), or newest first by
// order_newer, stably.
enum class SourceOrder : std::uint8_t { Kept, NewestFirst };

// Files the sources and builds every row: a group of two or more loaded orders stands where its
// newest order stands.
FiledOrderRows file_order_rows(
    std::span<core::OrderRecord const> sources, SourceOrder order, std::set<std::string> const& collapsed);

// What a refiling did to the table's rows: the `count` rows from `from` left, and `rows` stand
// from `at` (an index of the rows without those that left).
struct OrderRowSplice {
    std::size_t from { 0 };
    std::size_t count { 0 };
    std::size_t at { 0 };
    std::vector<OrderRow> rows;
};

// Files the changed source order again, in a table of entries newest first: its entry's rows
// rebuilt and the entry moved to where its newest order now stands. A source past the filed ones
// is a new order. None, the entries unchanged, when every entry must be filed again: the order's
// group id changed, a new order belongs to a group, or a time does not read as an instant.
std::optional<OrderRowSplice> refile_order(OrderEntries& filed, std::span<core::OrderRecord const> sources,
    std::size_t index, std::set<std::string> const& collapsed);

// The rows of the entry that holds `row`, rebuilt where they stand (after its fold changed).
OrderRowSplice rebuild_entry_rows(OrderEntries& filed, std::span<core::OrderRecord const> sources, std::size_t row,
    std::set<std::string> const& collapsed);

} // namespace kovex::features::order_history
