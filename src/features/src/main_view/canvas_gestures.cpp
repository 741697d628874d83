// Canvas gestures from press to release.
#include <kovex/features/main_view/canvas_gestures.h>

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_minimap.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_snap.h>
#include <kovex/features/main_view/canvas_view_actions.h>

#include <cmath>

namespace kovex::features {

// Runs a canvas drag from press to release. A begin function stores the press point and the
// starting geometry in canvas_drag; moves then compute the new state from that start, not from the
// previous move, so skipped moves lose nothing. Mouse moves are queued and applied once a frame,
// while gestures sent by a page are applied at once. The release flushes the queue, clears the
// drag, drops a window at its snapped landing and asks for a save.
void begin_window_move(MainView& view, CanvasMoveStart const& start, gui::Context<MainView>& cx)
{
    // The index was taken before this call, so it is checked against the current list.
    if (start.index >= view.canvas.windows.size())
        return;
    auto const& moved = view.canvas.windows[start.index];
    view.canvas_drag = CanvasGesture { CanvasGestureKind::WindowMove, {}, start.index, start.pointer,
        { start.x, start.y, moved.w, moved.h } };
    cx.notify();
}

void begin_window_resize(MainView& view, CanvasResizeStart const& start, gui::Context<MainView>& cx)
{
    if (start.index >= view.canvas.windows.size())
        return;
    view.canvas_drag
        = CanvasGesture { CanvasGestureKind::WindowResize, start.edges, start.index, start.pointer, start.rect };
    cx.notify();
}

void begin_canvas_pan(MainView& view, gui::Point<float> pointer)
{
    // For a pan the start rectangle carries only the pan in its x and y; index and edges are
    // unused.
    view.canvas_drag
        = CanvasGesture { CanvasGestureKind::Pan, {}, 0, pointer, { view.canvas.pan_x, view.canvas.pan_y } };
}

void begin_minimap_drag(MainView& view, gui::Point<float> pointer)
{
    // Same start as a pan, but the kind makes canvas_drag_move divide by the minimap's scale
    // instead of the zoom.
    view.canvas_drag
        = CanvasGesture { CanvasGestureKind::Minimap, {}, 0, pointer, { view.canvas.pan_x, view.canvas.pan_y } };
}

void queue_canvas_drag_move(MainView& view, gui::Point<float> pointer, gui::Window& window, gui::Context<MainView>& cx)
{
    if (!view.canvas_drag)
        return;
    // Read before the pointer is overwritten. Only the first move after a flush registers a frame
    // callback; later ones just replace the position it will use.
    bool const waiting = view.canvas_drag_pointer.has_value();
    view.canvas_drag_pointer = pointer;
    if (waiting)
        return;
    window.on_next_frame([self = cx.weak_entity()](gui::Window&, gui::App& app) {
        self.update(app, [](MainView& v, gui::Context<MainView>& vcx) { apply_queued_canvas_drag_move(v, vcx); });
    });
    window.refresh();
}

void apply_queued_canvas_drag_move(MainView& view, gui::Context<MainView>& cx)
{
    // Emptied before it is applied, so a frame callback that fires after the release has already
    // flushed the pointer does nothing.
    if (auto const pointer = std::exchange(view.canvas_drag_pointer, std::nullopt))
        canvas_drag_move(view, *pointer, cx);
}

void canvas_drag_move(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    if (!view.canvas_drag)
        return;
    auto const& drag = *view.canvas_drag;
    auto& layout = view.canvas;
    float const zoom = canvas_zoom_divisor(layout.zoom);
    // Pointer travel since the press, in canvas units: 20 pixels at zoom 2 is 10.
    core::CanvasPoint const moved { (pointer.x - drag.press.x) / zoom, (pointer.y - drag.press.y) / zoom };
    switch (drag.kind) {
    case CanvasGestureKind::WindowMove:
    case CanvasGestureKind::WindowResize: {
        // The list may have shrunk during the drag. The landing is dropped too, since it belonged
        // to a window no longer at this index.
        if (drag.index >= layout.windows.size()) {
            view.pending_geometry.reset();
            break;
        }
        auto& window = layout.windows[drag.index];
        float const scale = main_view_font_scale(view);
        // Stays empty for a move, which is how snap_canvas_window is told that no edges are being
        // resized.
        std::optional<CanvasEdges> resize;
        if (drag.kind == CanvasGestureKind::WindowMove) {
            window.x = drag.start.x + moved.x;
            window.y = drag.start.y + moved.y;
        } else {
            resize = drag.edges;
            auto const rect = resize_canvas_rect(drag.start, drag.edges, moved, window.kind, scale);
            window.x = rect.x;
            window.y = rect.y;
            window.w = rect.w;
            window.h = rect.h;
        }
        // The window itself follows the pointer freely; the snapped rectangle is kept apart and
        // only takes effect in end_canvas_gesture.
        view.pending_geometry = snap_canvas_window(layout.windows, drag.index, resize, scale);
        break;
    }
    case CanvasGestureKind::Pan:
        // The content follows the pointer, so the pan runs the other way: from pan 100, moving
        // right by 10 units gives 90.
        layout.pan_x = drag.start.x - moved.x;
        layout.pan_y = drag.start.y - moved.y;
        break;
    case CanvasGestureKind::Minimap: {
        auto const scale = canvas_minimap_scale(layout.windows);
        if (!scale)
            return;
        // Minimap pixels become canvas units through k, whatever the zoom: 5 pixels at k 0.1 move
        // the pan by 50. The scale depends on the windows alone, so it holds steady while the pan
        // changes.
        layout.pan_x = drag.start.x + (pointer.x - drag.press.x) / scale->k;
        layout.pan_y = drag.start.y + (pointer.y - drag.press.y) / scale->k;
        break;
    }
    }
    cx.notify();
}

void end_canvas_gesture(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    // Must come before canvas_drag is cleared, because canvas_drag_move does nothing without it
    // and the last queued move would miss the landing.
    apply_queued_canvas_drag_move(view, cx);
    auto const drag = std::exchange(view.canvas_drag, std::nullopt);
    if (!drag)
        return;
    // A minimap press that ends close to where it began counts as a click and jumps to the press
    // point instead.
    if (drag->kind == CanvasGestureKind::Minimap
        && std::hypot(pointer.x - drag->press.x, pointer.y - drag->press.y) < minimap_click_distance) {
        jump_minimap(view, drag->press, cx);
        return;
    }
    // Taken out whatever the gesture kind, so that a later gesture cannot pick up this landing.
    auto const landing = std::exchange(view.pending_geometry, std::nullopt);
    bool const window_gesture
        = drag->kind == CanvasGestureKind::WindowMove || drag->kind == CanvasGestureKind::WindowResize;
    if (window_gesture && landing && drag->index < view.canvas.windows.size()) {
        auto& window = view.canvas.windows[drag->index];
        window.x = landing->x;
        window.y = landing->y;
        window.w = landing->w;
        window.h = landing->h;
    }
    save_canvas_soon(view, cx);
    cx.notify();
}

void apply_page_canvas_gesture(MainView& view, web_chart::PageCanvasGesture const& gesture, gui::Context<MainView>& cx)
{
    if (view.mode != core::WorkspaceMode::Canvas)
        return;
    using web_chart::PageGesture;
    // The meaning of a, b and c depends on the kind: for Zoom they are the wheel distance and the
    // pointer, for DragStart and DragMove a and b are the pointer, and for Pan they are a
    // distance.
    switch (gesture.kind) {
    case PageGesture::Zoom: {
        auto const& viewport = view.canvas_bounds->viewport;
        auto const origin = viewport ? viewport->origin : gui::Point<float> {};
        zoom_canvas_about(
            view.canvas, gui::Point<float> { gesture.b, gesture.c } - origin, canvas_wheel_zoom_step(gesture.a));
        break;
    }
    case PageGesture::DragStart: begin_canvas_pan(view, { gesture.a, gesture.b }); break;
    case PageGesture::DragMove: canvas_drag_move(view, { gesture.a, gesture.b }, cx); break;
    case PageGesture::DragEnd:
        // An end without a drag under way neither saves nor repaints.
        if (!std::exchange(view.canvas_drag, std::nullopt))
            return;
        save_canvas_soon(view, cx);
        break;
    case PageGesture::Pan:
        pan_canvas_by(view.canvas, { gesture.a, gesture.b });
        // A wheel pan under way stays on while the page keeps panning.
        if (view.wheel_panning) {
            view.wheel_decided_at = cx.app().clock().now();
            view.wheel_to_canvas = true;
        }
        break;
    }
    cx.notify();
}

void canvas_pointer_moved(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    view.canvas_pointer = pointer;
    update_hovered_canvas_window(view, cx);
    // A repaint is needed during a placement even when the hovered window stays the same.
    if (view.placement)
        cx.notify();
}

void update_hovered_canvas_window(MainView& view, gui::Context<MainView>& cx)
{
    // Stays empty during a wheel pan, so a window passing under a resting pointer is not marked.
    std::optional<std::uint64_t> hovered;
    if (!view.wheel_panning && view.canvas_pointer)
        hovered = canvas_window_at(view.canvas, view.canvas_bounds->viewport, *view.canvas_pointer);
    if (hovered == view.drop_window)
        return;
    view.drop_window = hovered;
    cx.notify();
}

} // namespace kovex::features
