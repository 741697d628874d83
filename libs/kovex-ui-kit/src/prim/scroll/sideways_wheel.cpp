/*
 * Wraps a scroll handle's wheel listener for a single axis, and lays an absolute, full-size layer
 * over its parent that turns shift-wheel movement into horizontal scrolling.
 */
#include <kovex/kit/prim/scroll/sideways_wheel.h>

#include <kovex/kit/prim/scroll/scroll_area.h>

#include <utility>

namespace kovex::kit {

gui::Interactivity::ScrollWheelListener one_axis_wheel(gui::ScrollHandle handle, ScrollbarAxis axis)
{
    return [handle, wheel = wheel_scroll_listener(handle, axis)](
               gui::ScrollWheelEvent const& event, gui::Window& window, gui::App& app) mutable {
        auto over_handle = event;
        // Read at each event, so the centre follows the handle's current bounds wherever the
        // pointer is; only the copy is moved.
        over_handle.position = handle.bounds().center();
        wheel(over_handle, window, app);
    };
}

gui::AnyElement horizontal_wheel_region(gui::ScrollHandle const& handle)
{
    auto region = gui::div();
    region.absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .w(gui::relative(1))
        .h(gui::relative(1))
        .on_scroll_wheel([wheel = one_axis_wheel(handle, ScrollbarAxis::Horizontal)](
                             gui::ScrollWheelEvent const& event, gui::Window& window, gui::App& app) mutable {
            // A delta that already has an x part goes through unswapped, even with shift held.
            if (!event.modifiers.shift || event.delta.amount.x != 0) {
                wheel(event, window, app);
                return;
            }
            auto sideways = event;
            // With shift, (0, -40) becomes (-40, 0).
            std::swap(sideways.delta.amount.x, sideways.delta.amount.y);
            wheel(sideways, window, app);
            // Keeps handlers further out from also acting on the original vertical delta.
            window.stop_propagation();
        });
    return gui::AnyElement(std::move(region));
}

} // namespace kovex::kit
