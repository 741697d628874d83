// The positions totals' sum tree.
#include <kovex/features/positions/positions_totals.h>

namespace kovex::features::positions {

namespace {

std::optional<double> sum_present(std::optional<double> a, std::optional<double> b)
{
    if (a && b)
        return *a + *b;
    return a ? a : b;
}

} // namespace

RowTotals combine_totals(RowTotals const& a, RowTotals const& b)
{
    return {
        sum_present(a.pnl_open, b.pnl_open),
        sum_present(a.pnl_today, b.pnl_today),
        sum_present(a.pnl_realized, b.pnl_realized),
        sum_present(a.market_value, b.market_value),
        sum_present(a.cost_basis, b.cost_basis),
    };
}

TotalsTree totals_tree(std::vector<RowTotals> const& leaves)
{
    TotalsTree tree;
    tree.size = leaves.size();
    tree.nodes.resize(2 * tree.size);
    for (std::size_t i = 0; i < tree.size; ++i)
        tree.nodes[tree.size + i] = leaves[i];
    for (std::size_t i = tree.size; i-- > 1;)
        tree.nodes[i] = combine_totals(tree.nodes[2 * i], tree.nodes[2 * i + 1]);
    return tree;
}

void set_totals_leaf(TotalsTree& tree, std::size_t index, RowTotals const& leaf)
{
    auto node = tree.size + index;
    tree.nodes[node] = leaf;
    for (node /= 2; node >= 1; node /= 2)
        tree.nodes[node] = combine_totals(tree.nodes[2 * node], tree.nodes[2 * node + 1]);
}

RowTotals tree_total(TotalsTree const& tree)
{
    return tree.size == 0 ? RowTotals {} : tree.nodes[1];
}

} // namespace kovex::features::positions
