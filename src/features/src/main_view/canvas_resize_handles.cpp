// The resize handles of a canvas window, their press and the live TV's shape.
#include <kovex/features/main_view/canvas_resize_handles.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kovex::features {

namespace {

// The thickness of an edge strip and the side of a corner square, px.
constexpr float edge_thickness = 6;
constexpr float corner_side = 14;

enum class Place : std::uint8_t { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

// Ties a handle's position to the edges it drags and to its cursor, so the three cannot drift
// apart.
struct HandleSpec {
    Place place;
    CanvasResizeEdges edges;
    gui::CursorStyle cursor;
};

// A handle's number is its index in this table, so reordering the rows changes what the numbers
// passed in from outside mean. The array's length comes from the shared count: more rows than that
// do not compile, and fewer would leave empty rows at the end.
constexpr std::array<HandleSpec, canvas_resize_handle_count> handles { {
    { Place::Top, { .top = true }, gui::CursorStyle::ResizeUpDown },
    { Place::Bottom, { .bottom = true }, gui::CursorStyle::ResizeUpDown },
    { Place::Left, { .left = true }, gui::CursorStyle::ResizeLeftRight },
    { Place::Right, { .right = true }, gui::CursorStyle::ResizeLeftRight },
    { Place::TopLeft, { .left = true, .top = true }, gui::CursorStyle::ResizeUpLeftDownRight },
    { Place::TopRight, { .right = true, .top = true }, gui::CursorStyle::ResizeUpRightDownLeft },
    { Place::BottomLeft, { .bottom = true, .left = true }, gui::CursorStyle::ResizeUpRightDownLeft },
    { Place::BottomRight, { .right = true, .bottom = true }, gui::CursorStyle::ResizeUpLeftDownRight },
} };

// A number past the end gets the last row, so the lookup stays inside the table. The explicit type
// makes both sides of the comparison a size, since the handle itself is only 8 bits.
HandleSpec const& spec_of(std::uint8_t handle)
{
    return handles[std::min<std::size_t>(handle, handles.size() - 1)];
}

// A handle's place is measured from the window's outer edge: an absolute child is placed
// inside the border, so each offset steps back over it.
void place_handle(gui::Div& handle, Place place)
{
    // With a border of 1 px, for example, this offset is -1, which puts the handle flush with the
    // outer edge.
    auto const zero = gui::px(-canvas_window_border);
    // The edge strips start where the corner squares end, so the two never overlap. With the same
    // 1 px border this is 13, which is 14 px from the outer edge.
    auto const inset = gui::px(corner_side - canvas_window_border);
    switch (place) {
    // An edge strip is pinned at both ends and given only its thickness, so it stretches with the
    // window; the corners have a fixed size and are pinned on two sides.
    case Place::Top: handle.top(zero).left(inset).right(inset).h(gui::px(edge_thickness)); break;
    case Place::Bottom: handle.bottom(zero).left(inset).right(inset).h(gui::px(edge_thickness)); break;
    case Place::Left: handle.left(zero).top(inset).bottom(inset).w(gui::px(edge_thickness)); break;
    case Place::Right: handle.right(zero).top(inset).bottom(inset).w(gui::px(edge_thickness)); break;
    case Place::TopLeft: handle.top(zero).left(zero).size(gui::px(corner_side)); break;
    case Place::TopRight: handle.top(zero).right(zero).size(gui::px(corner_side)); break;
    case Place::BottomLeft: handle.bottom(zero).left(zero).size(gui::px(corner_side)); break;
    case Place::BottomRight: handle.bottom(zero).right(zero).size(gui::px(corner_side)); break;
    }
}

} // namespace

// Gives the edges for a handle number from the same table that places the handle, with the same
// fallback to the last row.
CanvasResizeEdges canvas_resize_edges(std::uint8_t handle)
{
    return spec_of(handle).edges;
}

gui::CursorStyle canvas_resize_cursor(std::uint8_t handle)
{
    return spec_of(handle).cursor;
}

// Starts a resize from a press. The rectangle is the window's geometry at the time the handle was
// rendered, and it is passed on as the start of the drag along with the pointer.
void press_canvas_resize_handle(MainView& view, std::size_t index, core::CanvasRect rect, std::uint8_t handle,
    gui::Point<float> pointer, CanvasOperation<CanvasResizeStart const&> const& begin_resize, gui::Window& window,
    gui::Context<MainView>& cx)
{
    // Raising can move the window within the list, so the resize must use the returned index; the
    // old one may then belong to another window.
    auto const raised = raise_canvas_window(view.canvas, index);
    // The operation may be unset, in which case the press only raises the window.
    if (begin_resize)
        begin_resize(view, CanvasResizeStart { canvas_resize_edges(handle), raised, pointer, rect }, window, cx);
    cx.notify();
}

// The listener copies the index, the rectangle and the operation, so it acts on the values of the
// frame it was built for and does not depend on the caller's variables.
gui::AnyElement render_canvas_resize_handle(std::size_t index, core::CanvasRect rect, std::uint8_t handle,
    CanvasChromeActions const& actions, gui::Context<MainView>& cx)
{
    auto const& spec = spec_of(handle);
    auto element = gui::div();
    // Both the window's index and the handle's number go into the id, since each window has its
    // own set of handles and their ids would otherwise clash.
    element.id(gui::ElementId("canvas-resize-" + std::to_string(index) + "-" + std::to_string(handle)))
        .absolute()
        .cursor(spec.cursor)
        .on_mouse_down(gui::MouseButton::Left,
            in_main_view<gui::MouseDownEvent>(cx.weak_entity(),
                [index, rect, handle, begin = actions.begin_window_resize](
                    MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                    // Stopped here so that the same press does not also reach handlers behind the
                    // handle, such as the canvas surface, where a left press begins a pan.
                    w.stop_propagation();
                    press_canvas_resize_handle(v, index, rect, handle, event.position, begin, w, vcx);
                }));
    place_handle(element, spec.place);
    return gui::AnyElement(std::move(element));
}

} // namespace kovex::features
