// The children of a dock split divide the room after the handles as flex items of basis 0 that
// grow by their shares and stop at their minimums; this resolves the same lengths the layout
// gives them, freezing the children held at their minimum and sharing the rest anew.
#include <kovex/features/main_view/dock_split_sizes.h>

#include <kovex/core/workspace/dock_operations.h>

#include <cmath>
#include <cstddef>

namespace kovex::features {

namespace {

float minimum_along(core::DockNode const& node, core::Axis axis, float font_scale)
{
    auto const size = core::dock_min_size(node, font_scale);
    return axis == core::Axis::Row ? size.width : size.height;
}

float room_after_handles(core::Split const& split, float extent)
{
    return extent - SPLIT_HANDLE * static_cast<float>(split.children.size() - 1);
}

// A split's flex factor: its share a hundredfold, as the split element sets it.
float grow_factor(float share)
{
    return std::isfinite(share) && share > 0 ? share * 100 : 0.0F;
}

} // namespace

float split_min_scale(core::Split const& split, std::optional<float> extent, float font_scale)
{
    if (!extent || split.children.empty())
        return 1;
    float need = 0;
    for (auto const& child : split.children)
        need += minimum_along(child.node, split.axis, font_scale);
    auto const avail = room_after_handles(split, *extent);
    return avail > 0 && avail < need ? avail / need : 1.0F;
}

std::vector<float> split_child_lengths(core::Split const& split, std::optional<float> extent, float font_scale)
{
    if (!extent || split.children.empty())
        return {};
    auto const scale = split_min_scale(split, extent, font_scale);
    auto const count = split.children.size();
    std::vector<float> minimum(count);
    std::vector<float> grow(count);
    float held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        minimum[i] = minimum_along(split.children[i].node, split.axis, font_scale) * scale;
        grow[i] = grow_factor(split.children[i].size);
        held += minimum[i];
    }
    auto const avail = std::fmax(room_after_handles(split, *extent), 0.0F);
    std::vector<float> length(minimum);
    // Children of basis 0 over-full or not growing stay at their minimums.
    if (!(held < avail))
        return length;
    std::vector<bool> frozen(count, false);
    float initial_free = avail;
    for (std::size_t i = 0; i < count; ++i) {
        frozen[i] = grow[i] <= 0;
        if (frozen[i])
            initial_free -= length[i];
    }
    while (true) {
        float free = avail;
        float factors = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (frozen[i])
                free -= length[i];
            else
                factors += grow[i];
        }
        if (factors <= 0)
            break;
        // Factors summing below 1 hand out only that part of the free room.
        if (factors < 1 && initial_free * factors < free)
            free = initial_free * factors;
        float violation = 0;
        std::vector<bool> raised(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            if (frozen[i])
                continue;
            auto const wanted = free * grow[i] / factors;
            raised[i] = wanted < minimum[i];
            length[i] = raised[i] ? minimum[i] : wanted;
            violation += length[i] - wanted;
        }
        // The children raised to their minimums keep them and the others share the rest again;
        // without any, the lengths are final.
        if (!(violation > 0))
            break;
        for (std::size_t i = 0; i < count; ++i)
            frozen[i] = frozen[i] || raised[i];
    }
    return length;
}

} // namespace kovex::features
