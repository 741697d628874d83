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

void set_totals_leaves(TotalsTree& tree, std::span<std::size_t const> indices, std::span<RowTotals const> leaves)
{
    std::vector<std::size_t> level;
    level.reserve(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        auto const node = tree.size + indices[i];
        tree.nodes[node] = leaves[i];
        if (node > 1 && (level.empty() || level.back() != node / 2))
            level.push_back(node / 2);
    }
    // A step sums the nodes of `level` and moves up to their parents: ascending nodes have
    // ascending parents, so repeats lie side by side. When the leaves are no power of two they
    // lie at two depths, and a node may be summed before a deeper child of it; the walk up from
    // that child reaches it again later, so every node is last summed after its children.
    while (!level.empty()) {
        std::size_t kept = 0;
        for (auto const node : level) {
            tree.nodes[node] = combine_totals(tree.nodes[2 * node], tree.nodes[2 * node + 1]);
            if (node > 1 && (kept == 0 || level[kept - 1] != node / 2))
                level[kept++] = node / 2;
        }
        level.resize(kept);
    }
}

RowTotals tree_total(TotalsTree const& tree)
{
    return tree.size == 0 ? RowTotals {} : tree.nodes[1];
}

} // namespace kovex::features::positions
