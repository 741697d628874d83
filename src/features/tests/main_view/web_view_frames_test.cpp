// The signed-in window's frames and the native web pages of its charts and TV widgets: once a
// page is placed, a frame that changes nothing of its bounds, holes, visibility or zoom makes no
// call on the native view, in the dock, on the canvas, with a chart maximized and with a chart
// in a pop-out window; and the canvas zoom reaches the canvas pages, whose native zoom never goes
// below 1 and is 1 in a pop-out window.
#include "canvas_harness.h"
#include "page_zoom_steps.h"

#include <kovex/features/main_view/chart_maximize.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::Workspace;
using testing::WorkspaceOptions;

// What a page's native view has been asked so far.
struct NativeCalls {
    // The counts are running totals since the page was made, so a test compares two readings and
    // does not look for zero.
    int placements;
    int visibility_calls;
    int zoom_calls;
    std::size_t scripts;
    // Compares all four counts, so a single further call of one sort makes two readings differ.
    bool operator==(NativeCalls const&) const = default;
};

// Takes one entry per native view in the platform's order. A page created between two readings
// makes the lists differ in length, so it is caught as well.
std::vector<NativeCalls> native_calls(Workspace& w)
{
    std::vector<NativeCalls> calls;
    for (auto const& view : w.test().platform().web_views)
        calls.push_back({ view->placements, view->visibility_calls, view->zoom_calls, view->scripts.size() });
    return calls;
}

// Every window of the App drawn again, as a frame that changes nothing would draw it.
void redraw_all(Workspace& w)
{
    // Goes through the App's windows and not just the main one, so a page moved to a pop-out
    // window gets its frames too.
    for (auto* window : w.app().windows())
        window->refresh();
    w.test().run_until_parked();
}

// The options are a function because each pass builds a new Workspace from them. The arranging
// step runs after sign-in, when the main view exists.
struct Setting {
    char const* name;
    std::function<WorkspaceOptions()> options;
    std::function<void(Workspace&)> arrange;
};

WorkspaceOptions docked_web_chart()
{
    WorkspaceOptions options;
    // The renderer is written to the stores as a seed, so the preference is already there when the
    // main view makes its chart.
    options.seed
        = [](storage::Stores& files) { storage::set_chart_renderer(storage::ChartRenderer::Web, files.prefs_store()); };
    return options;
}

WorkspaceOptions chart_and_tv_on_canvas()
{
    // The ids 5 and 6 are what the tests later use to find the chart and the TV widget.
    return testing::web_charts_on_canvas(
        { canvas_window(5, PanelKind::Chart, 40, 40, 500, 300), canvas_window(6, PanelKind::Tv, 560, 40, 500, 300) });
}

TEST(WebViewFrames, AFrameThatChangesNothingMakesNoNativeCall)
{
    std::vector<Setting> const settings {
        { "dock", docked_web_chart,
            [](Workspace& w) {
                w.update([](MainView& view, gui::Context<MainView>& cx) { show_dock_tab(view, PanelKind::Chart, cx); });
                // The frames between these steps matter: a click finds its target by the element
                // drawn, so the add button and then its TV entry must be on screen first.
                w.redraw();
                w.test().click(w.window(), gui::ElementId("island-7-add"));
                w.redraw();
                w.test().click(w.window(), gui::ElementId("add-7-Tv"));
            } },
        { "canvas", chart_and_tv_on_canvas, [](Workspace&) {} },
        { "maximized", chart_and_tv_on_canvas,
            [](Workspace& w) {
                w.update([](MainView& view, gui::Context<MainView>& cx) {
                    toggle_chart_maximized(view, widget_ref::Canvas { 5 }, cx);
                });
            } },
        { "popped out", chart_and_tv_on_canvas,
            [](Workspace& w) {
                w.update([](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, 5, cx); });
            } },
    };
    for (auto const& setting : settings) {
        Workspace w(setting.options());
        w.sign_in();
        setting.arrange(w);
        // Placing the pages may take several frames and legitimate native calls. These four frames
        // let that finish before the counts are read.
        for (int i = 0; i < 4; ++i)
            redraw_all(w);
        auto const& views = w.test().platform().web_views;
        // With no pages, or with hidden ones only, the two readings would be equal without proving
        // anything, so this and the next check come first.
        ASSERT_GE(views.size(), 2u) << setting.name << ": a chart page and a TV page";
        EXPECT_TRUE(std::any_of(views.begin(), views.end(), [](auto const& view) { return view->visible; }))
            << setting.name;
        auto const settled = native_calls(w);
        for (int i = 0; i < 3; ++i)
            redraw_all(w);
        EXPECT_EQ(native_calls(w), settled) << setting.name;
    }
}

// Returns the platform's own test view and no copy, so a reference taken once shows later calls.
gui::TestWebView& chart_page(Workspace& w, std::uint64_t id)
{
    auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&w.view().canvas_widgets.at(id));
    EXPECT_TRUE(chart) << "a web chart";
    return w.web_view(chart->read(w.app()).page->web_view().get());
}

// This is the zoom the chart view lays out for, which may fall below 1, unlike the zoom of its
// native page.
double chart_canvas_zoom(Workspace& w, std::uint64_t id)
{
    return std::get<gui::Entity<web_chart::WebChartView>>(w.view().canvas_widgets.at(id)).read(w.app()).canvas_zoom;
}

gui::TestWebView& tv_page(Workspace& w, std::uint64_t id)
{
    return w.web_view(canvas_widget_tv(w.view().canvas_widgets.at(id))->read(w.app()).web_view.get());
}

// Sets the zoom on the view directly, so the notify is needed to have the view drawn with it.
void zoom_canvas(Workspace& w, float zoom)
{
    w.update([zoom](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = zoom;
        cx.notify();
    });
    redraw_all(w);
}

TEST(WebViewFrames, CanvasPagesDrawAtTheCanvasZoomNeverBelowOneAndAtOneInAPopOut)
{
    Workspace w(chart_and_tv_on_canvas());
    w.sign_in();
    redraw_all(w);
    // Both references are read through the pop-out and the return, so the test relies on the
    // native pages living through the move.
    auto& chart = chart_page(w, 5);
    auto& tv = tv_page(w, 6);
    for (auto const& step : testing::page_zoom_steps) {
        zoom_canvas(w, step.canvas_zoom);
        EXPECT_NEAR(chart.zoom, step.page_zoom, 1e-6) << step.canvas_zoom;
        EXPECT_NEAR(tv.zoom, step.page_zoom, 1e-6) << step.canvas_zoom;
        EXPECT_FLOAT_EQ(static_cast<float>(chart_canvas_zoom(w, 5)), step.canvas_zoom)
            << "the page lays out for the canvas zoom";
    }
    // An exact count shows that steps which leave the page zoom at 1.0 make no call, even though
    // the canvas zoom itself changes.
    EXPECT_EQ(chart.zoom_calls, 2) << "to 1.2 and back to 1.0 only";
    EXPECT_EQ(tv.zoom_calls, 2);

    // Starting from 1.5 makes the move visible: the chart's page goes from 1.5 to 1.0 and back to
    // 1.5, while the TV page stays at 1.5.
    zoom_canvas(w, 1.5f);
    w.update([](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, 5, cx); });
    redraw_all(w);
    EXPECT_EQ(chart.zoom, 1.0) << "a pop-out window shows the page whole";
    EXPECT_EQ(chart_canvas_zoom(w, 5), 1.0);
    EXPECT_EQ(tv.zoom, 1.5) << "the TV stays on the canvas";
    w.update([](MainView& view, gui::Context<MainView>& cx) { bring_back_popout(view, widget_ref::Canvas { 5 }, cx); });
    redraw_all(w);
    EXPECT_EQ(chart.zoom, 1.5) << "back on the canvas";
}

} // namespace
} // namespace kovex::features
