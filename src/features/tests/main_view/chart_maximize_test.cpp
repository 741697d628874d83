// A web chart maximized over the workspace in the signed-in window: its full-screen button
// shows it in place of the dock or the canvas, every other chart page and every TV page leaves
// the main window (one in a pop-out window keeps showing there), no widget keeps the focus or
// the lock, and a second press, closing the chart, popping it out or switching the chart
// renderer brings the workspace back.
#include "canvas_harness.h"

#include <kovex/features/main_view/canvas_chrome_actions.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/chart_maximize.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/widget_picker.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::web_charts_on_canvas;
using testing::Workspace;
using testing::WorkspaceOptions;

// Also names a chart when the workspace is a canvas: the last test maximizes it there, with no
// canvas window standing for it.
WidgetRef const primary_chart = widget_ref::Primary { PanelKind::Chart };

void choose_web_charts(storage::Stores& files)
{
    storage::set_chart_renderer(storage::ChartRenderer::Web, files.prefs_store());
}

WorkspaceOptions docked_web_chart()
{
    WorkspaceOptions options;
    options.seed = choose_web_charts;
    return options;
}

// The widget must hold a web chart view, because its page is read through that alternative. The
// result is a reference to the test page itself, so a test can fetch it once and watch its
// visibility and bounds change across later redraws.
gui::TestWebView& chart_page(Workspace& w, CanvasWidget const& widget)
{
    auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget);
    EXPECT_TRUE(chart) << "a web chart";
    return w.web_view(chart->read(w.app()).page->web_view().get());
}

// Works for a primary widget and a canvas window alike, as both are stored as the same widget
// type. The widget must be a TV.
gui::TestWebView& tv_page(Workspace& w, CanvasWidget const& widget)
{
    return w.web_view(canvas_widget_tv(widget)->read(w.app()).web_view.get());
}

// Calls the action directly instead of clicking the button, so a test can name a chart that is not
// on screen, such as one covered by another maximized chart. The redraw is part of the helper
// because the tests read page visibility and drawn elements right afterwards.
void toggle(Workspace& w, WidgetRef const& chart)
{
    w.update([&](MainView& view, gui::Context<MainView>& cx) { toggle_chart_maximized(view, chart, cx); });
    w.redraw();
}

// Finds the pop-outs by elimination: every window the app has open except the main one, compared
// by address. The list is a snapshot, so it is fetched again at each use.
std::vector<gui::Window*> popout_windows(Workspace& w)
{
    auto windows = w.app().windows();
    std::erase(windows, &w.window());
    return windows;
}

TEST(MaximizedChart, TheFullScreenButtonShowsTheChartOverTheDockAndASecondPressRestoresIt)
{
    Workspace w(docked_web_chart());
    w.sign_in();
    w.update([](MainView& view, gui::Context<MainView>& cx) { show_dock_tab(view, PanelKind::Chart, cx); });
    w.redraw();
    // The menu has to be drawn before its entry can be clicked, hence a redraw between the two
    // clicks. This puts a TV in the dock next to the chart, so there is a second page that must
    // give way.
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    w.test().click(w.window(), gui::ElementId("add-7-Tv"));
    w.redraw();
    auto& chart = chart_page(w, w.view().primaries.at(PanelKind::Chart));
    auto& tv = tv_page(w, w.view().primaries.at(PanelKind::Tv));
    ASSERT_TRUE(chart.visible);
    ASSERT_TRUE(tv.visible);
    // A copy, not a reference: the page's bounds change while maximized, and the restored ones are
    // compared with these.
    auto const docked = chart.bounds;

    w.test().click(w.window(), gui::ElementId("chart-fullscreen"));
    w.redraw();
    EXPECT_EQ(w.view().maximized_chart, primary_chart);
    EXPECT_TRUE(w.shows(gui::ElementId("maximized-chart")));
    EXPECT_FALSE(w.shows(gui::ElementId("dock-root"))) << "the dock is not drawn under it";
    auto const area = w.bounds(gui::ElementId("workspace-area"));
    ASSERT_TRUE(area);
    EXPECT_TRUE(chart.visible);
    EXPECT_EQ(chart.bounds.size.width, area->size.width) << "the page spans the workspace";
    // Compares bottom edges, origin plus height on both sides. The top edges are not compared, so
    // this leaves room for something drawn above the page within the workspace area.
    EXPECT_EQ(chart.bounds.origin.y + chart.bounds.size.height, area->origin.y + area->size.height);
    EXPECT_GT(chart.bounds.size.height, docked.size.height);
    EXPECT_FALSE(tv.visible) << "the TV page is parked";
    // Checks the view's own record as well as the page's visibility, so the two cannot drift
    // apart.
    EXPECT_FALSE(canvas_widget_tv(w.view().primaries.at(PanelKind::Tv))->read(w.app()).shown_in_main);

    // The same element id is clicked again, so the maximized chart must still draw its own
    // full-screen button for this to work.
    w.test().click(w.window(), gui::ElementId("chart-fullscreen"));
    w.redraw();
    EXPECT_EQ(w.view().maximized_chart, std::nullopt);
    EXPECT_TRUE(w.shows(gui::ElementId("dock-root")));
    EXPECT_TRUE(chart.visible);
    EXPECT_EQ(chart.bounds, docked) << "back in its island";
    EXPECT_TRUE(tv.visible) << "the dock shows the TV again";
}

TEST(MaximizedChart, OnTheCanvasOnlyTheMaximizedPageShowsInTheMainWindowAndAPoppedOutTvStaysInItsWindow)
{
    // Two charts and two TVs, so that each kind has a page to hide: chart 6 is maximized against
    // chart 5, and TV 7 stays home while TV 8 is popped out.
    Workspace w(web_charts_on_canvas(
        { canvas_window(5, PanelKind::Chart, 40, 40, 500, 300), canvas_window(6, PanelKind::Chart, 560, 40, 500, 300),
            canvas_window(7, PanelKind::Tv, 40, 360, 500, 300), canvas_window(8, PanelKind::Tv, 560, 360, 500, 300) }));
    w.sign_in();
    w.update([](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, 8, cx); });
    ASSERT_EQ(popout_windows(w).size(), 1u);
    // The pop-out is refreshed on its own, separately from the workspace redraw, so that its page
    // has been through a frame of its window before visibility is read.
    popout_windows(w).front()->refresh();
    w.redraw();
    auto const& widgets = w.view().canvas_widgets;
    auto& first = chart_page(w, widgets.at(5));
    auto& second = chart_page(w, widgets.at(6));
    auto& home_tv = tv_page(w, widgets.at(7));
    auto& away_tv = tv_page(w, widgets.at(8));
    ASSERT_TRUE(first.visible && second.visible && home_tv.visible && away_tv.visible);

    toggle(w, widget_ref::Canvas { 6 });
    popout_windows(w).front()->refresh();
    w.redraw();
    EXPECT_TRUE(w.shows(gui::ElementId("maximized-chart")));
    EXPECT_FALSE(w.shows(gui::ElementId("canvas-viewport"))) << "the canvas is not drawn under it";
    EXPECT_FALSE(first.visible) << "another chart's page";
    EXPECT_TRUE(second.visible);
    EXPECT_FALSE(home_tv.visible);
    EXPECT_TRUE(away_tv.visible) << "its pop-out window keeps showing it";

    // Another chart's request takes its place.
    toggle(w, widget_ref::Canvas { 5 });
    // A toggle naming a different chart replaces the maximized one; only naming the same chart
    // again restores the workspace.
    EXPECT_EQ(w.view().maximized_chart, (WidgetRef { widget_ref::Canvas { 5 } }));
    EXPECT_TRUE(first.visible);
    EXPECT_FALSE(second.visible);

    // Closing the maximized chart's window brings the canvas back in the same frame.
    w.update([](MainView& view, gui::Context<MainView>& cx) { close_canvas_window(view, 5, cx); });
    // A single redraw is enough for the canvas to return. The closed chart's page is not read
    // after this point, since its widget is gone.
    w.redraw();
    EXPECT_EQ(w.view().maximized_chart, std::nullopt);
    EXPECT_FALSE(w.shows(gui::ElementId("maximized-chart")));
    EXPECT_TRUE(second.visible);
    EXPECT_TRUE(home_tv.visible);
}

TEST(MaximizedChart, NoWidgetKeepsTheFocusOrTheLockAndNeitherTheKeysNorThePickerMoveBetweenWidgets)
{
    Workspace w(web_charts_on_canvas({ canvas_window(5, PanelKind::Chart, 40, 40, 500, 300),
        canvas_window(6, PanelKind::Watchlist, 560, 40, 400, 300) }));
    w.sign_in();
    WidgetRef const list = widget_ref::Canvas { 6 };
    // Locks the watchlist first, so the later check that nothing is locked shows a lock being
    // released and not one that was never there.
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        lock_widget(view, list, true, window, cx);
    });
    w.redraw();
    ASSERT_EQ(w.view().locked, list);

    toggle(w, widget_ref::Canvas { 5 });
    EXPECT_EQ(w.view().locked, std::nullopt);
    EXPECT_EQ(w.view().focused, std::nullopt);
    // Starts as true so that the false expected below can only come from the call's own result.
    bool moved = true;
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        moved = move_widget_focus(view, "right", window, cx);
    });
    EXPECT_FALSE(moved);
    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_widget_picker(view, canvas_widget_picker_actions(), window, cx);
    });
    EXPECT_FALSE(w.view().widget_picker) << "the picker stays shut";

    // The second toggle restores the canvas, and the same move to the right now succeeds. This
    // shows the earlier refusal came from the maximized chart and not from a layout with nowhere
    // to go.
    toggle(w, widget_ref::Canvas { 5 });
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        moved = move_widget_focus(view, "right", window, cx);
    });
    EXPECT_TRUE(moved);
}

TEST(MaximizedChart, PoppingTheChartOutOrSwitchingTheRendererRestoresTheWorkspace)
{
    Workspace w(web_charts_on_canvas({ canvas_window(5, PanelKind::Chart, 40, 40, 500, 300) }));
    w.sign_in();
    toggle(w, widget_ref::Canvas { 5 });
    ASSERT_TRUE(w.shows(gui::ElementId("maximized-chart")));
    w.update([](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, 5, cx); });
    w.redraw();
    EXPECT_EQ(w.view().maximized_chart, std::nullopt) << "the chart draws in its own window";
    EXPECT_FALSE(w.shows(gui::ElementId("maximized-chart")));

    // Window 5 is popped out by now, so the second half maximizes the primary chart instead. The
    // assertion makes sure there is a maximized chart for the renderer switch to clear.
    toggle(w, primary_chart);
    ASSERT_EQ(w.view().maximized_chart, primary_chart);
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        // The preference is written first because the call that applies it is given no renderer of
        // its own.
        storage::set_chart_renderer(storage::ChartRenderer::Native, view.files->prefs_store());
        apply_chart_renderer(view, cx);
    });
    w.redraw();
    EXPECT_EQ(w.view().maximized_chart, std::nullopt);
    EXPECT_FALSE(w.shows(gui::ElementId("maximized-chart")));
}

} // namespace
} // namespace kovex::features
