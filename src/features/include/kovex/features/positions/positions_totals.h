// The positions totals kept as a sum tree over the table's top-level rows (a lone position or a
// group's header each): re-pricing one row changes only the sums on its way to the root, and a
// full build sums the same leaves in the same order, so both give exactly the same totals.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kovex::features::positions {

// The money columns a total sums; a field is absent while none of the summed rows has it.
struct RowTotals {
    std::optional<double> pnl_open;
    std::optional<double> pnl_today;
    std::optional<double> pnl_realized;
    std::optional<double> market_value;
    std::optional<double> cost_basis;

    bool operator==(RowTotals const&) const = default;
};

// The fields of both, each summed where both have it, else the present one.
RowTotals combine_totals(RowTotals const& a, RowTotals const& b);

// Leaves at [size, 2 × size), every inner node the combination of its two children.
struct TotalsTree {
    std::vector<RowTotals> nodes;
    std::size_t size { 0 };
};

TotalsTree totals_tree(std::vector<RowTotals> const& leaves);
// Replaces one leaf and sums its ancestors again.
void set_totals_leaf(TotalsTree& tree, std::size_t index, RowTotals const& leaf);
// Replaces the leaves at `indices` (ascending, each once) with `leaves`, in step, and sums each
// of their ancestors once: a tick that moves most groups costs about one full summing, not one
// walk to the root per group.
void set_totals_leaves(TotalsTree& tree, std::span<std::size_t const> indices, std::span<RowTotals const> leaves);
// Every leaf's fields summed; nothing present for no leaves.
RowTotals tree_total(TotalsTree const& tree);

} // namespace kovex::features::positions
