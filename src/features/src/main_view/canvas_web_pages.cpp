// The canvas's zoom, hand tool and wheel pan handed to the web pages of its widgets.
#include <kovex/features/main_view/canvas_web_pages.h>

#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/web_chart/web_chart_widget.h>

namespace kovex::features {

namespace {

// Tells the web pages inside canvas widgets how the canvas stands: its zoom, whether the hand tool
// is on and whether a wheel pan is under way. Zoom and tool are pushed together to each window
// still on the canvas, while the pan notice goes out separately when a pan starts and ends. Two
// kinds of widget are served, the web chart and the one `canvas_widget_tv` finds; others are
// passed over.
void place_chart(CanvasWidget const& widget, float zoom, bool pan_tool, gui::App& app)
{
    if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        chart->update(app, [&](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>& cx) {
            web_chart::place_web_chart_on_canvas(v, zoom, pan_tool, cx);
        });
}

} // namespace

void place_canvas_web_pages(MainView const& view, gui::App& app)
{
    float const zoom = view.canvas.zoom;
    bool const pan_tool = view.pan_tool;
    for (auto const& window : view.canvas.windows) {
        auto const widget = view.canvas_widgets.find(window.id);
        // A window may have no widget yet, and a popped out one is no longer drawn at the canvas's
        // zoom, so both are skipped. One that is still popping out counts as gone already.
        if (widget == view.canvas_widgets.end() || popped_or_popping_out(view, widget_ref::Canvas { window.id }))
            continue;
        place_chart(widget->second, zoom, pan_tool, app);
        if (auto const tv = canvas_widget_tv(widget->second))
            tv->update(app,
                [&](tv::TvView& v, gui::Context<tv::TvView>& cx) { tv::place_tv_on_canvas(v, zoom, pan_tool, cx); });
    }
}

void release_chart_page_from_canvas(CanvasWidget const& widget, gui::App& app)
{
    // Zoom 1 with the hand tool off takes the canvas's influence off the chart's page; widgets
    // other than a web chart are left as they are.
    place_chart(widget, 1, false, app);
}

void broadcast_canvas_pan(MainView const& view, bool on, gui::App& app)
{
    // No widget takes the notice for itself: every one is visited.
    route_to_first_widget(view, [&](CanvasWidget const& widget) {
        // The lambdas capture `on` by value and change only the pan flag, so the zoom and tool set
        // by `place_canvas_web_pages` stay in force.
        if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
            chart->update(app, [on](web_chart::WebChartView& v, gui::Context<web_chart::WebChartView>&) {
                web_chart::set_web_chart_canvas_pan(v, on);
            });
        else if (auto const tv = canvas_widget_tv(widget))
            tv->update(app, [on](tv::TvView& v, gui::Context<tv::TvView>&) { tv::set_tv_canvas_pan(v, on); });
        return false;
    });
}

bool page_gestures_reach_canvas(MainView const& view, WidgetRef const& ref)
{
    // This is the same test by which `place_canvas_web_pages` skips a window, so a page that no
    // longer gets the canvas's zoom cannot move the canvas either.
    return !popped_or_popping_out(view, ref);
}

} // namespace kovex::features
