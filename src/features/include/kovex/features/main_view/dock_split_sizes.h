// The lengths a dock split lays its children out at: the room left after the handles divided by
// the children's shares, none below its minimum, the minimums scaled down together when the split
// is too small for all of them.
#pragma once

#include <kovex/core/workspace/dock_tree.h>

#include <optional>
#include <vector>

namespace kovex::features {

// The thickness of the resize handle between two children of a split.
inline constexpr float SPLIT_HANDLE = 4;

// How much of its minimum length along the axis each child keeps: 1, or less when the room after
// the handles is positive but short of the children's minimums together. 1 without an extent.
float split_min_scale(core::Split const& split, std::optional<float> extent, float font_scale);

// The length along the axis each child is laid out at, from the split's extent; none when
// the extent is unknown (the caller then lays the children out by their shares alone).
std::vector<float> split_child_lengths(core::Split const& split, std::optional<float> extent, float font_scale);

} // namespace kovex::features
