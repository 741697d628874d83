// The scrollbar layer over a region, the one-axis wheel and the scrolling container.
#include <kovex/kit/prim/scroll/scroll_area.h>

#include <gui/window.h>

#include <cmath>
#include <utility>

namespace kovex::kit {

// Fills the positioned element around it, so the parent has to be relative, as in
// Scrollable::into_element. A caller may set the insets again afterwards.
gui::Div scrollbar_layer(Scrollbar bar)
{
    auto layer = gui::div();
    layer.absolute().top(gui::px(0)).right(gui::px(0)).bottom(gui::px(0)).left(gui::px(0)).child(std::move(bar));
    return layer;
}

// The axes argument decides which bars appear; the name does not limit it to the vertical one.
gui::AnyElement vertical_scroll_area(gui::ElementId id, gui::ScrollHandle handle, ScrollbarAxes axes)
{
    auto bar = scroll_binding_for_scroll_handle(std::move(handle));
    bar.id = std::move(id);
    bar.axes = axes;
    return gui::AnyElement(scrollbar_layer(std::move(bar)));
}

gui::Interactivity::ScrollWheelListener wheel_scroll_listener(gui::ScrollHandle handle, ScrollbarAxis axis)
{
    return [handle, axis](gui::ScrollWheelEvent const& event, gui::Window& window, gui::App&) mutable {
        if (!handle.bounds().contains(event.position))
            return;
        auto delta = event.delta.pixel_delta();
        // A diagonal move keeps only its larger part: (3, -10) becomes (0, -10), which leaves a
        // horizontal region still. Equal parts count as vertical.
        if (delta.x != 0 && delta.y != 0) {
            if (std::abs(delta.x) > std::abs(delta.y))
                delta.y = 0;
            else
                delta.x = 0;
        }
        auto const before = handle.offset();
        auto target = before;
        if (axis == ScrollbarAxis::Horizontal)
            target.x += delta.x;
        else
            target.y += delta.y;
        // The handle keeps the offset within what the content allows.
        handle.set_offset(target);
        // At the end of the content the offset does not change, and the event goes on, so a region
        // around this one can scroll instead.
        if (handle.offset() == before)
            return;
        window.refresh();
        window.stop_propagation();
    };
}

Scrollable::Scrollable(gui::ScrollHandle handle, ScrollbarAxes axes, gui::Div content)
    : handle(std::move(handle))
    , axes(axes)
    , content(std::move(content))
{
}

// Consumes the object, since its content and id are moved out. The content, the wheel listener and
// the bar all get the same handle, which keeps them in step.
gui::AnyElement Scrollable::into_element() &&
{
    content.size_full().track_scroll(handle);
    // Each test excludes only the opposite axis, so Both passes the two of them.
    if (axes != ScrollbarAxes::Horizontal)
        content.overflow_y_scroll();
    if (axes != ScrollbarAxes::Vertical)
        content.overflow_x_scroll();
    // The framework's wheel moves both axes at once; a one-axis region keeps to its own.
    if (axes != ScrollbarAxes::Both) {
        auto const axis = axes == ScrollbarAxes::Vertical ? ScrollbarAxis::Vertical : ScrollbarAxis::Horizontal;
        content.scroll_wheel_by_listeners().on_scroll_wheel(wheel_scroll_listener(handle, axis));
    }
    auto region = gui::div();
    // The caller's style goes to the outer region, and the content fills that.
    region.style().refine(m_style);
    region.id(std::move(id))
        .relative()
        .child(std::move(content))
        .child(vertical_scroll_area("scrollbar", handle, axes));
    return gui::AnyElement(std::move(region));
}

Scrollable scrollable(gui::ScrollHandle handle, ScrollbarAxes axes, gui::Div content)
{
    return Scrollable(std::move(handle), axes, std::move(content));
}

} // namespace kovex::kit
