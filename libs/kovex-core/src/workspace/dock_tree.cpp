// Helpers on dock tree nodes.
#include <kovex/core/workspace/dock_tree.h>

namespace kovex::core {

std::uint64_t dock_node_id(DockNode const& node)
{
    return std::visit([](auto const& each) { return each.id; }, node);
}

} // namespace kovex::core
