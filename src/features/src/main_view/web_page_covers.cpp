// The cover decisions of the workspace's web pages, once per frame.
#include <kovex/features/main_view/web_page_covers.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/web_chart/web_chart_widget.h>

namespace kovex::features {

namespace {

web_chart::Rect rect_of(gui::Bounds const& bounds)
{
    return { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
}

// Whether the workspace lays the widget out in this frame.
bool laid_out(MainView const& view, WidgetRef const& ref)
{
    if (view.maximized_chart)
        return ref == *view.maximized_chart;
    if (view.mode == core::WorkspaceMode::Canvas)
        return std::holds_alternative<widget_ref::Canvas>(ref);
    if (auto const* primary = std::get_if<widget_ref::Primary>(&ref))
        return core::dock_primary_is_shown(view.dock, primary->kind);
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return core::dock_tab_is_shown(view.dock, dock->tab);
    return false;
}

// The widget's page, when it has one built.
gui::PlatformWebView const* page_web_view(CanvasWidget const& widget, gui::App& app)
{
    if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget)) {
        auto const& page = chart->read(app).page;
        return page ? page->web_view().get() : nullptr;
    }
    if (auto const tv = canvas_widget_tv(widget))
        return tv->read(app).web_view.get();
    return nullptr;
}

void sync_widget(MainView const& view, CanvasWidget const& widget, WidgetRef const& ref,
    web_chart::Covering const& covering, gui::Window& window, gui::App& app)
{
    // A page in a window of its own is never covered (a TV's page sees to that itself).
    bool const popped = popped_or_popping_out(view, ref);
    auto shown = !popped && laid_out(view, ref) ? covering : web_chart::Covering {};
    // The keys typed into a page go nowhere while its picture stands in for it, and a
    // notification comes by itself, between two keys: it never covers a page that has the
    // keys. Its card occludes the page, which is cut around it instead.
    if (auto const* page = page_web_view(widget, app); page && page->has_keyboard_focus() && view.notification_rect)
        shown.overlays = workspace_overlays(view, false);
    if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        chart->update(app, [&](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>& cx) {
            web_chart::sync_chart_webview_bounds(v, shown, window, cx);
        });
    else if (auto const tv = canvas_widget_tv(widget); tv && !popped)
        tv->update(app,
            [&](tv::TvView& v, gui::Context<tv::TvView>& cx) { tv::sync_tv_webview_bounds(v, shown, window, cx); });
}

// While a popup holds the focus, a widget waits to be placed, or a canvas window moves or another
// one is resized, the canvas's windows shift under the pages: each page shows its picture meanwhile.
bool canvas_gesture_covers(MainView const& view, std::uint64_t id)
{
    if (view.placement || view.dialog_open)
        return true;
    if (!view.canvas_drag)
        return false;
    auto const& drag = *view.canvas_drag;
    if (drag.kind == CanvasGestureKind::WindowMove)
        return true;
    if (drag.kind != CanvasGestureKind::WindowResize)
        return false;
    return drag.index >= view.canvas.windows.size() || view.canvas.windows[drag.index].id != id;
}

} // namespace

std::vector<web_chart::Rect> workspace_overlays(MainView const& view, bool notifications)
{
    std::vector<web_chart::Rect> overlays;
    overlays.reserve(view.open_menu_rects.size() + 1);
    for (auto const& menu : view.open_menu_rects)
        overlays.push_back(rect_of(menu));
    if (notifications && view.notification_rect)
        overlays.push_back(rect_of(*view.notification_rect));
    return overlays;
}

void sync_web_page_covers(MainView const& view, gui::Window& window, gui::App& app)
{
    bool const dragging = !view.maximized_chart && view.mode == core::WorkspaceMode::Dock && window.has_active_drag();
    web_chart::Covering const covering { workspace_overlays(view), view.dialog_open || dragging, true, false };
    for (auto const& [kind, widget] : view.primaries)
        sync_widget(view, widget, widget_ref::Primary { kind }, covering, window, app);
    for (auto const& [id, widget] : view.canvas_widgets) {
        if (!canvas_gesture_covers(view, id)) {
            sync_widget(view, widget, widget_ref::Canvas { id }, covering, window, app);
            continue;
        }
        auto forced = covering;
        forced.force = true;
        sync_widget(view, widget, widget_ref::Canvas { id }, forced, window, app);
    }
    for (auto const& [tab, widget] : view.dock_instances)
        sync_widget(view, widget, widget_ref::Dock { tab }, covering, window, app);
}

} // namespace kovex::features
