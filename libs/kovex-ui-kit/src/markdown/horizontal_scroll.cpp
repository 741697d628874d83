// The sideways-scrolling box: the kit's one-axis wheel scrolling over a handle kept under the
// box's id, and the stop for sideways wheels.
#include "horizontal_scroll.h"

#include <kovex/kit/prim/scroll/scroll_area.h>

#include <cmath>
#include <utility>

namespace kovex::kit {

bool mostly_sideways(gui::ScrollDelta const& delta)
{
    return std::abs(delta.amount.x) > std::abs(delta.amount.y);
}

gui::Div horizontal_scroll_area(gui::ElementId id, gui::Window& window)
{
    auto key = window.global_id();
    key.path.push_back(id);
    auto const handle = *window.element_state<gui::ScrollHandle>(key, [] { return gui::ScrollHandle {}; });
    auto area = gui::div();
    area.id(std::move(id))
        .w_full()
        .overflow_x_scroll()
        .track_scroll(handle)
        .scroll_wheel_by_listeners()
        .on_scroll_wheel([handle, scroll = wheel_scroll_listener(handle, ScrollbarAxis::Horizontal)](
                             gui::ScrollWheelEvent const& event, gui::Window& w, gui::App& app) mutable {
            // One listener for both: a stop in a listener of its own would keep the scrolling
            // one from hearing the wheel.
            scroll(event, w, app);
            if (handle.bounds().contains(event.position) && mostly_sideways(event.delta))
                w.stop_propagation();
        });
    return area;
}

} // namespace kovex::kit
