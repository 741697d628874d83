// The wheel of a region that scrolls sideways beside rows that scroll up and down: the data
// table's and the watchlist's quote columns.
#pragma once

#include <kovex/kit/prim/scroll/scrollbar.h>

#include <gui/element.h>
#include <gui/elements/div.h>

namespace kovex::kit {

// The kit's one-axis wheel for a handle, heard wherever the listener's element lies: over a
// frozen pane as well as over the scrolling area. The element's own hitbox has already decided
// that the wheel is over it, so the event is handed on as if over the handle's box.
gui::Interactivity::ScrollWheelListener one_axis_wheel(gui::ScrollHandle handle, ScrollbarAxis axis);

// A layer over its positioned parent that turns the wheel over it into sideways scrolling. A
// wheel without a sideways axis scrolls sideways with Shift held, and then never scrolls the rows.
gui::AnyElement horizontal_wheel_region(gui::ScrollHandle const& handle);

} // namespace kovex::kit
