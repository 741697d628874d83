// Placing a waiting widget kind at a click.
#include <kovex/features/main_view/canvas_placement.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_snap.h>
#include <kovex/features/main_view/chart_sync_limit.h>

namespace kovex::features {

namespace {

// A tab holds at most so many windows, kept entries included.
bool live_tab_full(core::CanvasLayout const& layout)
{
    // The live windows sit in the layout itself and the kept ones in the active tab's entry, so
    // both are added up. An active index past the end of the tabs counts as no kept windows
    // instead of reading out of range.
    auto const kept = layout.active_tab < layout.tabs.size() ? layout.tabs[layout.active_tab].kept_windows.size() : 0;
    return layout.windows.size() + kept >= core::max_canvas_tab_windows;
}

} // namespace

// A full tab is refused before an id is taken or anything changes. The new window goes to the back
// of the list, which the renderer draws last and so on top. Saving is left to the caller.
std::optional<std::uint64_t> append_canvas_window(
    MainView& view, core::PanelKind kind, core::CanvasRect rect, gui::Context<MainView>& cx)
{
    if (live_tab_full(view.canvas))
        return std::nullopt;
    auto const id = core::take_canvas_window_id(view.canvas);
    view.canvas.windows.push_back(
        core::CanvasWindow { id, kind, rect.x, rect.y, rect.w, rect.h, std::nullopt, std::nullopt });
    cx.notify();
    return id;
}

// Serves both the ghost and the click, so for the same pointer and layout the window lands where
// the ghost stood. Empty when no kind waits, when the viewport's bounds are not yet recorded, or
// when the pointer is outside them.
std::optional<core::CanvasRect> placement_preview(MainView const& view, gui::Point<float> pointer)
{
    auto const& viewport = view.canvas_bounds->viewport;
    if (!view.placement || !viewport || !viewport->contains(pointer))
        return std::nullopt;
    float const scale = main_view_font_scale(view);
    auto const size = core::new_window_size(*view.placement, scale);
    auto const centre = canvas_point_at(view.canvas, viewport->origin, pointer);
    // The snap works on a copy with the candidate added as its last entry, so the view's own
    // windows stay untouched and the candidate is left out of its own snap targets by index. Its
    // id of 0 is never stored.
    auto windows = view.canvas.windows;
    // The window is centred on the pointer: a 400 by 200 window at canvas point (500, 300) starts
    // at (300, 200) before snapping.
    windows.push_back(core::CanvasWindow {
        0, *view.placement, centre.x - size.w / 2, centre.y - size.h / 2, size.w, size.h, std::nullopt, std::nullopt });
    return snap_canvas_window(windows, windows.size() - 1, std::nullopt, scale);
}

void place_widget_at(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    if (!view.placement)
        return;
    // The charts are counted before the new one joins the canvas.
    if (*view.placement == core::PanelKind::Chart)
        if (auto warning = chart_added_warning(count_chart_widgets(view.dock, view.canvas))) {
            view.sync_warning = std::move(warning);
            cx.notify();
        }
    auto const rect = placement_preview(view, pointer);
    if (!rect)
        return;
    // The waiting kind is cleared only once the window exists. With a full tab it stays set, so
    // the overlay stays up and nothing is saved.
    if (append_canvas_window(view, *view.placement, *rect, cx)) {
        view.placement.reset();
        save_canvas_soon(view, cx);
    }
}

void cancel_placement(MainView& view, gui::Context<MainView>& cx)
{
    view.placement.reset();
    cx.notify();
}

} // namespace kovex::features
