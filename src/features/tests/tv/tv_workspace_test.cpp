// The live TV in the signed-in workspace: the main view's own TV made and released with its dock
// tab, added dock tabs loading the page, and the pages a frame does not draw in the main window
// parked, except those that live in a pop-out window.
#include "../main_view/canvas_harness.h"

#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::opened_on_canvas;
using testing::web_charts_on_canvas;
using testing::Workspace;

// Drives a signed-in workspace over the test platform and checks which TV pages exist and which
// are visible. Tests change the workspace through the add menu, a mode switch or a pop-out, draw
// again, and then read the result from two sides: the TV view's own state and the platform's test
// page behind it. The platform's list keeps a page after its TV is released, so counting it gives
// the pages made so far, not those on show.
constexpr std::string_view tv_page = "kovex://tv/index.html";

// Counts a page only if its whole load history is this one URL, so a page that loaded the TV twice
// or went on elsewhere drops out.
std::size_t tv_pages(Workspace& w)
{
    auto const& views = w.test().platform().web_views;
    return static_cast<std::size_t>(std::count_if(views.begin(), views.end(),
        [](auto const& v) { return v->urls == std::vector<std::string> { std::string(tv_page) }; }));
}

void add_tv_from_the_menu(Workspace& w)
{
    // The menu entry has to be drawn before it can be clicked, hence the redraw between the two
    // clicks. Both ids name island 7, so the layout must have that island on show.
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    w.test().click(w.window(), gui::ElementId("add-7-Tv"));
    w.redraw();
}

tv::TvView const& tv_of(Workspace& w, CanvasWidget const& widget)
{
    auto const tv = canvas_widget_tv(widget);
    EXPECT_TRUE(tv);
    return tv->read(w.app());
}

gui::TestWebView& page_of(Workspace& w, CanvasWidget const& widget)
{
    // Finds the test page by comparing its address with the one the TV view holds, which gives
    // access to the recorded visibility and call count.
    auto const* page = tv_of(w, widget).web_view.get();
    for (auto const& v : w.test().platform().web_views)
        if (v.get() == page)
            return *v;
    ADD_FAILURE() << "no page";
    return *w.test().platform().web_views.front();
}

void set_mode(Workspace& w, core::WorkspaceMode mode)
{
    // The mode is a plain field, so the notify is what tells the view that it changed.
    w.update([mode](MainView& view, gui::Context<MainView>& cx) {
        view.mode = mode;
        cx.notify();
    });
    w.redraw();
}

TEST(TvWorkspace, ATvTabAddedToTheDockLoadsTheTvPage)
{
    Workspace w;
    w.sign_in();
    // The first brings the hidden primary back; the second adds an instance.
    add_tv_from_the_menu(w);
    EXPECT_EQ(tv_pages(w), 1u) << "the main view's own TV shows the page";
    add_tv_from_the_menu(w);
    // The main view's own TV is kept in primaries, not here, so a TV found in dock_instances comes
    // from the second add.
    auto const added = std::find_if(w.view().dock_instances.begin(), w.view().dock_instances.end(),
        [](auto const& entry) { return entry.first.kind == PanelKind::Tv; });
    ASSERT_NE(added, w.view().dock_instances.end());
    EXPECT_EQ(canvas_widget_kind(added->second), PanelKind::Tv);
    EXPECT_EQ(tv_pages(w), 2u);
}

TEST(TvWorkspace, TheMainViewsOwnTvExistsWhileTheDockShowsItsTab)
{
    Workspace w;
    w.sign_in();
    EXPECT_FALSE(w.view().primaries.contains(PanelKind::Tv)) << "its tab starts hidden";
    EXPECT_EQ(tv_pages(w), 0u);

    add_tv_from_the_menu(w);
    ASSERT_TRUE(w.view().primaries.contains(PanelKind::Tv));
    // Looked up now because the widget is gone from primaries after the switch to the canvas,
    // while the page itself can still be read.
    auto& first = page_of(w, w.view().primaries.at(PanelKind::Tv));
    EXPECT_TRUE(first.visible);
    EXPECT_TRUE(tv_of(w, w.view().primaries.at(PanelKind::Tv)).shown_in_main);

    set_mode(w, core::WorkspaceMode::Canvas);
    EXPECT_FALSE(w.view().primaries.contains(PanelKind::Tv)) << "the canvas has TV windows of its own";
    EXPECT_FALSE(first.visible);

    set_mode(w, core::WorkspaceMode::Dock);
    ASSERT_TRUE(w.view().primaries.contains(PanelKind::Tv));
    EXPECT_TRUE(page_of(w, w.view().primaries.at(PanelKind::Tv)).visible);
    // The released page still counts: one from the first showing and one from the return to the
    // dock.
    EXPECT_EQ(tv_pages(w), 2u) << "made again, with a page of its own";
}

TEST(TvWorkspace, TheDockParksTheCanvasTvsButNotOneInAPopOutWindowAndParkingAgainChangesNothing)
{
    Workspace w(opened_on_canvas(
        { canvas_window(5, PanelKind::Tv, 40, 40, 500, 300), canvas_window(6, PanelKind::Tv, 600, 40, 500, 300) }));
    w.sign_in();
    auto& home = page_of(w, w.view().canvas_widgets.at(6));
    auto& away = page_of(w, w.view().canvas_widgets.at(5));
    ASSERT_TRUE(home.visible);
    w.update([](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, 5, cx); });
    auto windows = w.app().windows();
    std::erase(windows, &w.window());
    ASSERT_EQ(windows.size(), 1u);
    windows.front()->refresh();
    w.redraw();
    ASSERT_TRUE(away.visible) << "drawn in its own window";

    set_mode(w, core::WorkspaceMode::Dock);
    // Both windows draw again after the switch, the pop-out first, so the main window's frame gets
    // its chance to park the page that the pop-out has just shown.
    windows.front()->refresh();
    w.redraw();
    EXPECT_FALSE(home.visible);
    EXPECT_FALSE(tv_of(w, w.view().canvas_widgets.at(6)).shown_in_main);
    EXPECT_FALSE(tv_of(w, w.view().canvas_widgets.at(6)).applied_visible);
    EXPECT_TRUE(away.visible) << "its pop-out window keeps showing it";
    EXPECT_TRUE(tv_of(w, w.view().canvas_widgets.at(5)).popped_out);

    // make_pair copies the counts, so the check below compares against the numbers from before the
    // extra frames; an equal pair means that no visibility call was repeated.
    auto const calls = std::make_pair(home.visibility_calls, away.visibility_calls);
    windows.front()->refresh();
    w.redraw();
    EXPECT_EQ(std::make_pair(home.visibility_calls, away.visibility_calls), calls);
    EXPECT_FALSE(home.visible);
    EXPECT_TRUE(away.visible);
}

TEST(TvWorkspace, TheTvAndTheWebChartShareOneProfileFolderWhoseHandlerServesBothPages)
{
    // The user's local data folder, in a folder of the test's.
    kovex::testing::TempFolder const data("tv-profile");
    // Points the process at the test's folder for as long as the object lives. Declared after the
    // folder and before the workspace, it is destroyed between them, so the variable holds for the
    // workspace's whole life.
    struct DataHome {
        explicit DataHome(std::filesystem::path const& folder) { ::setenv("XDG_DATA_HOME", folder.c_str(), 1); }
        ~DataHome() { ::unsetenv("XDG_DATA_HOME"); }
    } const data_home(data.path());
    Workspace w(web_charts_on_canvas(
        { canvas_window(5, PanelKind::Chart, 40, 40, 500, 300), canvas_window(6, PanelKind::Tv, 600, 40, 500, 300) }));
    w.sign_in();
    auto const& views = w.test().platform().web_views;
    auto const showing = [&](std::string_view url) {
        return std::count_if(views.begin(), views.end(), [&](auto const& v) { return v->urls.front() == url; });
    };
    ASSERT_GE(showing("kovex://chart/index.html"), 1) << "the canvas's chart and the dock's";
    ASSERT_EQ(showing(tv_page), 1);
    for (auto const& view : views) {
        auto const page = view->urls.front();
        EXPECT_EQ(view->options.profile_folder, data.path() / "kovex-terminal" / "WebView2") << page;
        // Whichever view's handler the shared profile keeps answers both pages and nothing else.
        for (auto const* url : { "kovex://chart/index.html", "kovex://tv/index.html" }) {
            auto const answer = view->request(url);
            EXPECT_EQ(answer.status, 200) << page << " asked for " << url;
            EXPECT_EQ(answer.content_type, "text/html; charset=utf-8") << page << " asked for " << url;
        }
        EXPECT_EQ(view->request("kovex://news/index.html").status, 404) << page;
    }
}

TEST(TvWorkspace, ParkingStopsAtTheFirstEmptyEntry)
{
    Workspace w;
    w.sign_in();
    add_tv_from_the_menu(w);
    add_tv_from_the_menu(w);
    auto const views = primary_and_dock_tv_views(w.view());
    ASSERT_EQ(views.size(), 2u);
    // The empty entry acts as the end of the list: views[0] is parked and views[1] is not reached.
    // Live views must therefore be packed at the front of what is passed in.
    park_tv_views({ views[0], std::nullopt, views[1] }, w.app());
    EXPECT_FALSE(views[0]->read(w.app()).applied_visible);
    EXPECT_TRUE(views[1]->read(w.app()).applied_visible) << "after the gap: untouched";
}

} // namespace
} // namespace kovex::features
