// The option chain's column orders: the permutation check and the move of one column.
#include <kovex/core/market/option_chain_columns.h>

#include <algorithm>

namespace kovex::core {

namespace {

// Accepts a stored column order for calls or puts only if no column repeats or lies out of range;
// otherwise that side alone keeps its default order. A single column is moved by rotating the span
// between its two positions.
bool is_permutation_of_columns(ChainColumnOrder const& order)
{
    std::array<bool, chain_column_count> seen {};
    for (auto const column : order) {
        auto const index = static_cast<std::size_t>(column);
        if (index >= chain_column_count || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

} // namespace

ChainColumns normalise_item_orders(ChainColumns const& columns)
{
    ChainColumns result;
    if (is_permutation_of_columns(columns.calls))
        result.calls = columns.calls;
    if (is_permutation_of_columns(columns.puts))
        result.puts = columns.puts;
    return result;
}

void move_order_item(ChainColumnOrder& order, std::size_t from, std::size_t to)
{
    if (from == to || from >= order.size() || to >= order.size())
        return;
    auto const first = order.begin();
    // Moving 1 to 3 turns A B C D into A C D B; moving 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

} // namespace kovex::core
