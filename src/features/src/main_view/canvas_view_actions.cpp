// The canvas view's actions.
#include <kovex/features/main_view/canvas_view_actions.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_minimap.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/presets_hosting.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/widget_picker.h>
#include <kovex/features/main_view/widget_views.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Turns the canvas view's commands into changes of the view's stored canvas: zooming, fitting,
// resetting, jumping from the minimap, closing a window and switching modes. Commands that change
// what is stored follow one path: change `view.canvas`, ask for a save with `save_canvas_soon`,
// then `cx.notify()` for a new frame. Sizes come from the measured `canvas_bounds->viewport`,
// which may be empty, and the commands differ in what they do then. Switching modes and leaving a
// tab both go through `drop_canvas_interaction`, so no gesture, lock or waiting placement outlives
// the canvas it belonged to.
std::optional<core::CanvasArea> canvas_area(MainView const& view)
{
    auto const size = canvas_viewport_size(view);
    if (!size)
        return std::nullopt;
    return core::CanvasArea { size->width, size->height };
}

void zoom_step(MainView& view, bool zoom_in, gui::Context<MainView>& cx)
{
    // The viewport size goes in as an optional, so a zoom step is still made when no viewport has
    // been measured.
    step_canvas_zoom(view.canvas, zoom_in, canvas_viewport_size(view));
    save_canvas_soon(view, cx);
    cx.notify();
}

// What belongs to the canvas as it is shown now: the focus and a lock, the window under the
// pointer, a waiting placement, the widget picker, a gesture and its landing place.
void drop_canvas_interaction(MainView& view, gui::Context<MainView>& cx)
{
    view.focused.reset();
    // The exchange clears the lock and yields the old one in a single step. The old lock is queued
    // in `released_locks` with `focus_dirty` set, because the widget itself is not told here.
    if (auto const was = std::exchange(view.locked, std::nullopt)) {
        view.released_locks.push_back(*was);
        view.focus_dirty = true;
    }
    view.drop_window.reset();
    view.placement.reset();
    close_widget_picker(view, cx);
    // The drag, its pointer and the pending geometry describe one gesture and are cleared
    // together, here as in `close_canvas_window`.
    view.canvas_drag.reset();
    view.canvas_drag_pointer.reset();
    view.pending_geometry.reset();
}

} // namespace

std::optional<gui::Size<float>> canvas_viewport_size(MainView const& view)
{
    if (!view.canvas_bounds->viewport)
        return std::nullopt;
    return view.canvas_bounds->viewport->size;
}

void zoom_canvas_in(MainView& view, gui::Context<MainView>& cx)
{
    zoom_step(view, true, cx);
}

void zoom_canvas_out(MainView& view, gui::Context<MainView>& cx)
{
    zoom_step(view, false, cx);
}

void fit_canvas_to_view(MainView& view, gui::Context<MainView>& cx)
{
    auto const area = canvas_area(view);
    // Without a measured viewport there is nothing to fit to, so the canvas stays as it was and no
    // save is asked for.
    if (!area)
        return;
    core::fit_canvas_view(view.canvas, *area, canvas_fit_insets(view));
    save_canvas_soon(view, cx);
    cx.notify();
}

void reset_canvas_view(MainView& view, gui::Context<MainView>& cx)
{
    // Unlike the fit, a reset does not stop when the area is empty: the optional is handed on as
    // it is.
    core::reset_canvas_tab(view.canvas, main_view_font_scale(view), canvas_area(view), canvas_fit_insets(view));
    save_canvas_soon(view, cx);
    prune_chart_slots(view);
    cx.notify();
}

// Centres the view on the canvas point under the pointer in the minimap. With the pointer 40 px
// past the inset, `k` 0.1 and `min.x` -200, the point is 40 / 0.1 - 200 = 200. A viewport 800 wide
// at a zoom divisor of 2 shows 400 canvas units, so half of that, 200, is taken off and `pan_x`
// becomes 0, the canvas coordinate at the left edge.
void jump_minimap(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    auto const scale = canvas_minimap_scale(view.canvas.windows);
    auto const& minimap = view.chrome_bounds->minimap;
    auto const viewport = canvas_viewport_size(view);
    // The scale, the minimap's bounds and the viewport are each optional; if one is missing the
    // jump does nothing.
    if (!scale || !minimap || !viewport)
        return;
    float const zoom = canvas_zoom_divisor(view.canvas.zoom);
    view.canvas.pan_x
        = (pointer.x - minimap->origin.x - canvas_minimap_inset) / scale->k + scale->min.x - viewport->width / 2 / zoom;
    view.canvas.pan_y = (pointer.y - minimap->origin.y - canvas_minimap_inset) / scale->k + scale->min.y
        - viewport->height / 2 / zoom;
    save_canvas_soon(view, cx);
    cx.notify();
}

// Removes a window and whatever still points at it; an unknown id changes nothing. Focus and
// popout are settled by id first, while the window is still in the list, and the erase comes after
// them.
void close_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx)
{
    auto& windows = view.canvas.windows;
    auto const at = std::find_if(windows.begin(), windows.end(), [id](auto const& w) { return w.id == id; });
    if (at == windows.end())
        return;
    if (view.drop_window == id)
        view.drop_window.reset();
    WidgetRef const ref = widget_ref::Canvas { id };
    forget_widget_focus(view, ref);
    bring_back_popout(view, ref, cx);
    // A gesture on any window holds an index into the list, which the removal shifts.
    view.canvas_drag.reset();
    view.canvas_drag_pointer.reset();
    view.pending_geometry.reset();
    windows.erase(at);
    save_canvas_soon(view, cx);
    // Pruning follows the erase, so it works on a list that no longer holds the window.
    prune_chart_slots(view);
    cx.notify();
}

void toggle_pan_tool(MainView& view, gui::Context<MainView>& cx)
{
    // The tool can be switched only on the canvas, and `toggle_workspace_mode` turns it off on the
    // way to the dock.
    if (view.mode != core::WorkspaceMode::Canvas)
        return;
    // The canvas's next frame hands the tool to the web pages of its windows.
    view.pan_tool = !view.pan_tool;
    cx.notify();
}

void toggle_workspace_mode(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    view.mode = view.mode == core::WorkspaceMode::Dock ? core::WorkspaceMode::Canvas : core::WorkspaceMode::Dock;
    // The mode is held both in the view and in the canvas; the two are set together, before the
    // save is asked for.
    view.canvas.mode = view.mode;
    drop_canvas_interaction(view, cx);
    // The call is a toggle, so it runs only while the popover is open; otherwise it would open it.
    if (view.presets_popover)
        toggle_presets_popover(view, window, cx);
    if (view.mode == core::WorkspaceMode::Dock)
        view.pan_tool = false;
    save_canvas_soon(view, cx);
    cx.notify();
}

void leave_canvas_tab(MainView& view, gui::Context<MainView>& cx)
{
    // Each widget's current symbol is written back to its window, since the user may have changed
    // it inside the widget. A widget that reports no symbol leaves the stored one alone.
    for (auto const& window : view.canvas.windows)
        if (auto const symbol = widget_current_symbol(view, widget_ref::Canvas { window.id }, cx.app()))
            core::canvas_set_symbol(view.canvas, window.id, *symbol);
    drop_canvas_interaction(view, cx);
    if (view.pan_animation) {
        view.pan_animation.reset();
        // The count moves on only if an animation was running, so a number taken during that
        // animation no longer matches.
        ++view.pan_animation_generation;
    }
    cx.notify();
}

} // namespace kovex::features
