// The canvas window's frame, title bar, body and resize handles.
#include <kovex/features/main_view/canvas_windows.h>

#include <kovex/app/perf/perf_element.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_handler.h>
#include <kovex/features/main_view/canvas_resize_handles.h>
#include <kovex/features/main_view/canvas_title_bar.h>
#include <kovex/features/main_view/canvas_wheel.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_frame.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <string>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Builds the element tree for one canvas window: an absolutely placed frame holding a title bar, a
// body and resize handles. render_canvas_window picks the window by its list index, while the
// body, border and drop target are found by the window's id. The body comes from the widget stored
// under that id, or from a placeholder when the widget is popped out. canvas_window_border_role
// chooses the frame colour from the view's lock, focus and drop state, so a change there shows at
// the next render.
std::string indexed(char const* prefix, std::size_t index)
{
    return prefix + std::to_string(index);
}

gui::AnyElement window_body(
    MainView& view, core::CanvasWindow const& canvas_window, gui::Window& window, gui::Context<MainView>& cx)
{
    WidgetRef const ref = widget_ref::Canvas { canvas_window.id };
    auto body = gui::div();
    // A zero minimum height lets the body shrink below its content's height, so a tall widget
    // stays within the frame instead of pushing the column past it.
    body.flex_1().w_full().min_h(gui::px(0));
    auto const widget = view.canvas_widgets.find(canvas_window.id);
    // A window with no widget stored yet still gets a body that fills the space, so its frame and
    // title bar keep their layout.
    if (widget == view.canvas_widgets.end())
        return gui::AnyElement(std::move(body));
    // A popped-out widget is drawn in its own window; its place here offers the way back.
    if (view.popouts.contains(ref)) {
        body.child(render_popout_placeholder(view, ref, cx));
        return gui::AnyElement(std::move(body));
    }
    // Caching needs both a widget that allows it and no recorded menu rectangle, so one open menu
    // turns it off for all canvas bodies.
    bool const cache = canvas_widget_cacheable(widget->second) && view.open_menu_rects.empty();
    auto element = widget_view_element(canvas_widget_view(widget->second), cache);
    element = app::perf_wrap_element(panel_kind_key(canvas_window.kind), std::move(element));
    body.child(render_widget_frame(view, ref, canvas_window.kind, std::move(element), window, cx));
    return gui::AnyElement(std::move(body));
}

} // namespace

// Returns a palette member rather than a colour, which leaves the lookup in the current theme to
// the caller. The first match wins: a window both locked and focused gets accent, and a focused
// one under a drag keeps its focus ring.
std::uint32_t ThemePalette::*canvas_window_border_role(MainView const& view, std::uint64_t window_id)
{
    WidgetRef const ref = widget_ref::Canvas { window_id };
    // With focus display off, lock and focus leave no mark, but the drop target is still shown.
    if (view.focus_display) {
        if (view.locked == ref)
            return &ThemePalette::accent;
        if (view.focused == ref)
            return &ThemePalette::focus_ring;
    }
    if (view.drop_window == window_id)
        return &ThemePalette::text_muted;
    return &ThemePalette::border;
}

// The index must be within view.canvas.windows, since it is not checked here, and canvas_bounds
// must be set. canvas_window is a reference into that vector, so nothing called during the render
// may add or remove windows.
gui::AnyElement render_canvas_window(MainView& view, std::size_t index, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const& canvas_window = view.canvas.windows[index];
    float const zoom = view.canvas.zoom;
    auto const& viewport = view.canvas_bounds->viewport;
    auto const rect = canvas_window_on_device_pixels(canvas_window_rect(canvas_window, view.canvas),
        viewport ? viewport->origin : gui::Point<float> {}, window.scale_factor());

    auto content = gui::div();
    // Lengths in rems follow the zoom through the rem size: zoom 1.5 at font scale 1 gives 14 *
    // 1.5 = 21 pixels. Lengths in plain pixels have to be multiplied by hand, as the frame's
    // corner radius is; the border width is left unscaled.
    content.flex()
        .flex_col()
        .flex_1()
        .w_full()
        .min_h(gui::px(0))
        .with_rem_size(14 * zoom * main_view_font_scale(view))
        .child(render_canvas_title_bar(view,
            CanvasTitleBarPlace { index, canvas_window.id, canvas_window.kind, canvas_window.x, canvas_window.y },
            actions, window, cx))
        .child(window_body(view, canvas_window, window, cx));

    auto frame = gui::div();
    frame.id(gui::ElementId(indexed("canvas-win-", index)))
        .flex()
        .flex_col()
        .absolute()
        .left(gui::px(rect.left()))
        .top(gui::px(rect.top()))
        .w(gui::px(rect.size.width))
        .h(gui::px(rect.size.height))
        .overflow_hidden()
        .rounded(gui::px(6 * zoom))
        .border(gui::px(canvas_window_border))
        .border_color(theme_color(canvas_window_border_role(view, canvas_window.id), app))
        .bg(theme_color(&ThemePalette::surface, app))
        .occlude()
        .occlude_web_views()
        .on_scroll_wheel(in_canvas_view<gui::ScrollWheelEvent>(self,
            [](MainView& v, gui::ScrollWheelEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                // The window uses the wheel event first and then stops it, so that the canvas
                // behind does not act on the same turn.
                canvas_window_wheel(v, event, vcx);
                w.stop_propagation();
            }))
        .child(std::move(content));
    // The handles get the stored canvas coordinates, not the zoomed and pixel-aligned rect that
    // places the frame.
    core::CanvasRect const drawn { canvas_window.x, canvas_window.y, canvas_window.w, canvas_window.h };
    for (std::uint8_t handle = 0; handle < canvas_resize_handle_count; ++handle)
        frame.child(render_canvas_resize_handle(index, drawn, handle, actions, cx));
    WidgetRef const ref = widget_ref::Canvas { canvas_window.id };
    // While the widget is out, the frame holds only a placeholder, so it takes no symbol drops.
    if (!view.popouts.contains(ref))
        take_symbol_drops(frame, gui::styled().border_color(option_drop_tint(canvas_window.kind, app)), ref, self);
    return gui::AnyElement(std::move(frame));
}

} // namespace kovex::features
