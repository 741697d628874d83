// Where a trigger's tooltip goes: above the trigger and centred on it, below when there is no
// room above, and pushed back inside the window's edges.
#pragma once

#include <gui/geometry.h>

#include <span>

namespace kovex::kit {

// The least distance between a tooltip and each window edge.
inline constexpr float tooltip_edge_margin = 4;

// The whole-pixel offset that moves content laid out at `anchor_origin`, whose children have
// the given bounds, to its place next to `trigger` inside a viewport of `viewport` with edge
// margin `margin`; none without children.
gui::Point<gui::Pixels> tooltip_offset(gui::Point<gui::Pixels> anchor_origin, std::span<gui::Bounds const> children,
    gui::Bounds trigger, gui::Size<gui::Pixels> viewport, float margin = tooltip_edge_margin);

} // namespace kovex::kit
