// The chart and TV pages of canvas windows in the signed-in window: they take the canvas's zoom
// and hand tool, hear when a wheel pan of the canvas starts and ends, and their gestures move
// the canvas, except from a page in its own pop-out window; a notification over a page shows the
// page's picture in its place until it goes, unless the page has the keys: then the card is cut
// out of the live page.
#include "../web_chart/cover_test_support.h"
#include "canvas_harness.h"

#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/web_page_covers.h>
#include <kovex/features/web_chart/web_chart_view.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::canvas_window;
using testing::Workspace;

// The ids are the keys into canvas_widgets. Some tests below open a TV window under chart_id, so
// the id does not settle the kind of page.
constexpr std::uint64_t chart_id = 5;
constexpr std::uint64_t tv_id = 6;

// The chart spans x 40 to 440 and the TV page 460 to 860, so neither window covers the other and
// neither page starts with a hole or a picture in its place.
Workspace chart_and_tv()
{
    return Workspace(testing::web_charts_on_canvas({ canvas_window(chart_id, PanelKind::Chart, 40, 40, 400, 250),
        canvas_window(tv_id, PanelKind::Tv, 460, 40, 400, 250) }));
}

// Needs a web chart in that window: `at` throws if the widget is missing and std::get if it is of
// another kind.
gui::TestWebView& chart_page(Workspace& w)
{
    auto const& widget = w.view().canvas_widgets.at(chart_id);
    return w.web_view(std::get<gui::Entity<web_chart::WebChartView>>(widget).read(w.app()).page->web_view().get());
}

gui::TestWebView& tv_page(Workspace& w)
{
    return w.web_view(canvas_widget_tv(w.view().canvas_widgets.at(tv_id))->read(w.app()).web_view.get());
}

// `page` is a function and not a reference, because the page belongs to a workspace that doesn't
// exist yet when the table is built. `boot` holds the messages to post, in order.
struct CanvasPage {
    std::string_view name;
    std::uint64_t id;
    gui::TestWebView& (*page)(Workspace&);
    std::vector<std::string_view> boot;
};

// The chart reports boot and then ready, the TV page boot alone. The wheel pan test takes the
// entries by index, so the chart must stay first.
std::vector<CanvasPage> const canvas_pages {
    { "chart", chart_id, chart_page, { R"({"t":"boot"})", R"({"t":"ready"})" } },
    { "tv", tv_id, tv_page, { R"({"t":"boot"})" } },
};

gui::TestWebView& booted(Workspace& w, CanvasPage const& at)
{
    auto& page = at.page(w);
    for (auto const message : at.boot)
        page.post_from_page(std::string(message));
    // One frame after the messages, so that what the view sends to a booted page during a draw is
    // already out when the test begins.
    w.redraw();
    return page;
}

// Counts over all scripts the page still holds, so the numbers add up through a test: an expected
// 1 after several frames means that nothing was sent twice.
std::size_t scripts_with(gui::TestWebView const& page, std::string_view part)
{
    return static_cast<std::size_t>(std::count_if(page.scripts.begin(), page.scripts.end(),
        [&](auto const& script) { return script.find(part) != std::string::npos; }));
}

void set_canvas_zoom(Workspace& w, float zoom)
{
    w.update([zoom](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = zoom;
        // Writing the field draws nothing by itself. The notify marks the view as changed and the
        // redraw then passes the zoom on to the pages.
        cx.notify();
    });
    w.redraw();
}

void toggle_hand_tool(Workspace& w)
{
    w.update([](MainView& view, gui::Context<MainView>& cx) { toggle_pan_tool(view, cx); });
    w.redraw();
}

// Runs `body` once for each kind of page, in a signed-in workspace of its own with that page booted.
template<typename Body>
void for_each_canvas_page(Body const& body)
{
    for (auto const& at : canvas_pages) {
        SCOPED_TRACE(at.name);
        // Built anew for each kind of page, so script counts, zoom and hand tool start the same.
        // Signing in comes before the page is looked up and booted.
        auto w = chart_and_tv();
        w.sign_in();
        body(w, at, booted(w, at));
    }
}

TEST(CanvasWebPages, EveryCanvasPageTakesTheCanvasZoomAndTheHandTool)
{
    for_each_canvas_page([](Workspace& w, CanvasPage const&, gui::TestWebView& page) {
        set_canvas_zoom(w, 1.2F);
        EXPECT_FLOAT_EQ(static_cast<float>(page.zoom), 1.2F) << "the part at or above 1 is the page's own zoom";
        set_canvas_zoom(w, 0.5F);
        EXPECT_DOUBLE_EQ(page.zoom, 1.0);
        w.redraw();
        // The zoom is split in two: at 0.5 the page's own zoom stays 1 and the script carries the
        // scale of 0.5. The extra frame before this check shows that the script isn't sent again
        // while nothing changes.
        EXPECT_EQ(scripts_with(page, ",scale:0.5,pageZoom:1})"), 1u) << "below 1 the page scales itself";

        // A page is not told that the hand tool is off until it has been on, so the first toggle
        // accounts for the first message.
        EXPECT_EQ(scripts_with(page, R"("t":"panMode")"), 0u);
        toggle_hand_tool(w);
        EXPECT_EQ(scripts_with(page, R"({"t":"panMode","on":true})"), 1u);
        w.redraw();
        EXPECT_EQ(scripts_with(page, R"("t":"panMode")"), 1u) << "told once, not every frame";
        toggle_hand_tool(w);
        EXPECT_EQ(scripts_with(page, R"({"t":"panMode","on":false})"), 1u);
    });
}

TEST(CanvasWebPages, AWheelPanOfTheCanvasIsToldToEveryPageWhenItStartsAndEnds)
{
    auto w = chart_and_tv();
    w.sign_in();
    auto& chart = booted(w, canvas_pages[0]);
    auto& tv = booted(w, canvas_pages[1]);
    auto const origin = w.bounds("canvas-viewport")->origin;
    // The windows end 290 units down, so a point 650 px below the viewport's top lies on bare
    // canvas, and the wheel pans the canvas instead of reaching a page.
    w.test().scroll_wheel(w.window(), { origin.x + 300, origin.y + 650 }, gui::ScrollDelta::lines({ 0, -1 }), {});
    w.redraw();
    ASSERT_TRUE(w.view().wheel_panning);
    for (auto const* page : { &chart, &tv })
        EXPECT_EQ(scripts_with(*page, R"({"t":"canvasPan","on":true})"), 1u);
    // No event ends a wheel pan; it is over once the wheel has been quiet for a while, which the
    // clock brings about here.
    w.test().advance_clock(1s);
    ASSERT_FALSE(w.view().wheel_panning);
    for (auto const* page : { &chart, &tv })
        EXPECT_EQ(scripts_with(*page, R"({"t":"canvasPan","on":false})"), 1u);
}

TEST(CanvasWebPages, PageGesturesMoveTheCanvasButNotFromAPageInItsOwnWindow)
{
    for_each_canvas_page([](Workspace& w, CanvasPage const& at, gui::TestWebView& page) {
        // A copy, as the view's canvas changes below and the results are measured against the
        // start.
        auto const start = w.view().canvas;
        page.post_from_page(R"({"t":"pan","dx":40,"dy":-20})");
        w.test().run_until_parked();
        // Page gestures come in pixels and the pan is in canvas units, so the distance is divided
        // by the zoom: at zoom 0.5 a move of 40 px would take 80 off pan_x.
        EXPECT_FLOAT_EQ(w.view().canvas.pan_x, start.pan_x - 40 / start.zoom);
        page.post_from_page(R"({"t":"zoom","dy":30,"x":10,"y":10})");
        w.test().run_until_parked();
        EXPECT_FLOAT_EQ(w.view().canvas.zoom, start.zoom * 1.1F);

        // The hand tool and a zoom of 1.2 are set before the window is popped out, so that
        // returning to zoom 1 and to no hand tool are visible changes.
        toggle_hand_tool(w);
        set_canvas_zoom(w, 1.2F);
        w.update([&](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, at.id, cx); });
        w.redraw();
        EXPECT_DOUBLE_EQ(page.zoom, 1.0) << "a page in its own window is drawn at zoom 1";
        EXPECT_EQ(scripts_with(page, R"({"t":"panMode","on":false})"), 1u) << "and without the hand tool";
        // Taken after the pop-out, so that the comparisons below measure the page's messages
        // alone.
        auto const moved = w.view().canvas;
        for (auto const message : { R"({"t":"pan","dx":40,"dy":-20})", R"({"t":"zoom","dy":30,"x":10,"y":10})",
                 R"({"t":"dragstart","x":10,"y":10})", R"({"t":"dragmove","x":70,"y":10})", R"({"t":"dragend"})" })
            page.post_from_page(message);
        w.test().run_until_parked();
        w.redraw();
        EXPECT_EQ(w.view().canvas.pan_x, moved.pan_x);
        EXPECT_EQ(w.view().canvas.pan_y, moved.pan_y);
        EXPECT_EQ(w.view().canvas.zoom, moved.zoom);
        EXPECT_FALSE(w.view().canvas_drag);
        // The single message is the one from the toggle before the pop-out. A second one would
        // mean that drawing the main window had switched the hand tool on again in the popped-out
        // page.
        EXPECT_EQ(scripts_with(page, R"({"t":"panMode","on":true})"), 1u) << "the main window's frames leave it alone";
    });
}

// Goes by what the widget holds and not by its id, since the tests below swap the kinds of the
// windows. Anything that isn't a web chart is taken as a TV page.
gui::TestWebView& page_in(Workspace& w, std::uint64_t id)
{
    auto const& widget = w.view().canvas_widgets.at(id);
    if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget))
        return w.web_view(chart->read(w.app()).page->web_view().get());
    return w.web_view(canvas_widget_tv(widget)->read(w.app()).web_view.get());
}

TEST(CanvasWebPages, ANotificationOverAPageShowsThePagesPictureUntilItGoes)
{
    for (auto const kind : { PanelKind::Chart, PanelKind::Tv }) {
        SCOPED_TRACE(kind == PanelKind::Chart ? "chart" : "tv");
        // A window reaching below the window's bottom-right corner, where notifications show.
        Workspace w(testing::web_charts_on_canvas({ canvas_window(chart_id, kind, 0, 100, 1180, 800) }));
        w.sign_in();
        auto& page = page_in(w, chart_id);
        ASSERT_TRUE(page.visible);
        EXPECT_EQ(page.capture_calls, 0);

        kit::push_notification(w.window(), kit::info_notification("Layout saved"), w.app());
        w.redraw();
        // Hiding the page takes two steps: the notification makes it ask for a picture, and only
        // when that is answered is the page hidden and the picture drawn. Answering late would
        // leave the page visible meanwhile.
        ASSERT_EQ(page.capture_calls, 1);
        ASSERT_TRUE(page.answer_capture(web_chart::testing::png_picture(60, 40)));
        w.redraw();
        EXPECT_FALSE(page.visible);
        EXPECT_EQ(web_chart::testing::drawn_pictures(w.window()).size(), 1u);

        w.test().advance_clock(10s); // the notification dismisses itself
        w.redraw();
        EXPECT_TRUE(page.visible);
        EXPECT_TRUE(web_chart::testing::drawn_pictures(w.window()).empty());
        EXPECT_EQ(page.capture_calls, 1);

        // A page that has the keys stays live under a notification, the card cut out of it, so
        // that keys typed into it meanwhile reach it.
        page.keyboard_focus = true;
        kit::push_notification(w.window(), kit::info_notification("Layout saved"), w.app());
        // Two frames, as the place of the card is known only after it has been painted once, and
        // the hole is cut to that place.
        w.redraw();
        w.redraw();
        EXPECT_EQ(page.capture_calls, 1) << "no picture was taken";
        EXPECT_TRUE(page.visible);
        EXPECT_TRUE(web_chart::testing::drawn_pictures(w.window()).empty());
        auto const card = w.bounds("notification");
        ASSERT_TRUE(card);
        ASSERT_EQ(page.holes.size(), 1u);
        // The hole is the card's box limited to the page's own bounds, so a card reaching past the
        // page cuts no more than the shared part.
        EXPECT_EQ(page.holes.front(), gui::intersect(*card, page.bounds)) << "the card shows through the page";
        w.test().advance_clock(10s);
        w.redraw();
        EXPECT_TRUE(page.visible);
        EXPECT_TRUE(page.holes.empty());
    }
}

TEST(CanvasWebPages, AWindowStackedAboveAPageCutsAHoleAndTheViewportsEdgeShiftsThePage)
{
    for (auto const kind : { PanelKind::Chart, PanelKind::Tv }) {
        SCOPED_TRACE(kind == PanelKind::Chart ? "chart" : "tv");
        // The page's window first (below), a watchlist window over its right part, then the page
        // window of another kind above everything.
        Workspace w(testing::web_charts_on_canvas({ canvas_window(chart_id, kind, 40, 40, 400, 250),
            canvas_window(7, PanelKind::Watchlist, 300, 100, 300, 200),
            canvas_window(tv_id, kind == PanelKind::Chart ? PanelKind::Tv : PanelKind::Chart, 320, 120, 100, 100) }));
        w.sign_in();
        auto& below = page_in(w, chart_id);
        auto& above = page_in(w, tv_id);
        for (auto* page : { &below, &above })
            for (auto const message : { R"({"t":"boot"})", R"({"t":"ready"})" })
                page->post_from_page(message);
        w.redraw();
        ASSERT_TRUE(below.visible && above.visible);
        // The id counts places in the window list from 0, so the watchlist is canvas-win-1
        // although its window id is 7.
        auto const watchlist = w.bounds("canvas-win-1");
        ASSERT_TRUE(watchlist);
        ASSERT_EQ(below.holes.size(), 2u) << "the watchlist's window and the upper page's";
        // Laid out, the watchlist covers x 300 to 600 and the page's window 40 to 440, so the hole
        // is the shared part and not the whole watchlist. The upper window lies within both and
        // still gets a hole of its own.
        EXPECT_EQ(below.holes[0], gui::intersect(*watchlist, below.bounds));
        EXPECT_TRUE(above.holes.empty()) << "nothing lies above the top window";

        // Panned so that the viewport's left edge cuts 100 px off the page's window.
        auto const viewport = w.bounds("canvas-viewport");
        ASSERT_TRUE(viewport);
        // Copied before the pan, because `below` refers to the live page, whose bounds change with
        // the next frame.
        auto const body_left = below.bounds.origin.x;
        w.update([&](MainView& view, gui::Context<MainView>& cx) {
            // At zoom 1 a canvas unit is a pixel. A page starting 40 px inside the viewport needs
            // a pan of 40 to reach the edge and 100 more to lose that much, so 140 in all.
            view.canvas.pan_x += body_left - viewport->origin.x + 100;
            cx.notify();
        });
        w.redraw();
        w.redraw();
        EXPECT_FLOAT_EQ(below.bounds.origin.x, viewport->origin.x) << "the view starts at the viewport's edge";
        EXPECT_EQ(scripts_with(below, ",clipLeft:100,clipTop:0,scale:1,pageZoom:1})"), 1u)
            << "the page shifts its stage by the part cut off: " << below.scripts.back();
    }
}

TEST(CanvasWebPages, WhileWindowsMoveOrAWidgetWaitsToBePlacedThePagesShowTheirPictures)
{
    auto w = chart_and_tv();
    w.sign_in();
    auto& chart = chart_page(w);
    auto& tv = tv_page(w);
    // A gesture names its window by its place in the list and not by its id, so the index is
    // looked up.
    auto const chart_index
        = static_cast<std::size_t>(std::find_if(w.view().canvas.windows.begin(), w.view().canvas.windows.end(),
                                       [](auto const& window) { return window.id == chart_id; })
            - w.view().canvas.windows.begin());
    // Sets the gesture and the waiting widget directly, without mouse events, so that a case tests
    // only how the pages answer to that state.
    auto const set = [&](std::optional<CanvasGesture> drag, std::optional<PanelKind> placement) {
        w.update([&](MainView& view, gui::Context<MainView>& cx) {
            view.canvas_drag = drag;
            view.placement = placement;
            cx.notify();
        });
        w.redraw();
    };
    struct Case {
        char const* name;
        std::optional<CanvasGesture> drag;
        std::optional<PanelKind> placement;
        bool chart_covered;
        bool tv_covered;
    };
    // A resize leaves the resized window's own page live and covers the other, a move covers both,
    // and a pan covers neither. A widget waiting to be placed covers both without any gesture.
    for (auto const& c : std::vector<Case> {
             { "the chart's window resized", CanvasGesture { CanvasGestureKind::WindowResize, {}, chart_index },
                 std::nullopt, false, true },
             { "a window moved", CanvasGesture { CanvasGestureKind::WindowMove, {}, chart_index }, std::nullopt, true,
                 true },
             { "the canvas panned", CanvasGesture { CanvasGestureKind::Pan }, std::nullopt, false, false },
             { "a widget waiting", std::nullopt, PanelKind::Watchlist, true, true },
         }) {
        SCOPED_TRACE(c.name);
        // The capture counts grow from case to case, so a case is judged by the increase over its
        // own start.
        auto const chart_before = chart.capture_calls;
        auto const tv_before = tv.capture_calls;
        set(c.drag, c.placement);
        EXPECT_EQ(chart.capture_calls > chart_before, c.chart_covered);
        EXPECT_EQ(tv.capture_calls > tv_before, c.tv_covered);
        // Answers until no request is waiting, which answer_capture reports by returning false. A
        // request left open would keep the page visible and carry over into the next case.
        for (auto* page : { &chart, &tv })
            while (page->answer_capture(web_chart::testing::png_picture(60, 40)))
                ;
        w.redraw();
        EXPECT_EQ(!chart.visible, c.chart_covered);
        EXPECT_EQ(!tv.visible, c.tv_covered);
        set(std::nullopt, std::nullopt);
        EXPECT_TRUE(chart.visible && tv.visible) << "shown again when the gesture ends";
    }
}

// Draws an empty box, so the pages give way because a dialog is open and not because something
// large was painted over them.
struct BlankDialog {
    gui::AnyElement render(gui::Window&, gui::Context<BlankDialog>&) { return gui::AnyElement(gui::div()); }
};

TEST(CanvasWebPages, AnOpenDialogShowsThePagesPicturesUntilItCloses)
{
    auto w = chart_and_tv();
    w.sign_in();
    auto& chart = chart_page(w);
    auto& tv = tv_page(w);
    auto const root = kit::root_of(w.window(), w.app());
    ASSERT_TRUE(root);
    auto const dialog = [&](bool open) {
        // Works on the root's list of dialogs directly, with a notify, as opening one takes no
        // more than an entry in that list.
        root->update(w.app(), [&](kit::Root& r, gui::Context<kit::Root>& cx) {
            if (open)
                r.open_dialogs.push_back(kit::OpenDialog { gui::AnyView(w.app().new_entity(BlankDialog {})) });
            else
                r.open_dialogs.clear();
            cx.notify();
        });
        w.redraw();
        w.redraw();
    };
    auto const chart_before = chart.capture_calls;
    auto const tv_before = tv.capture_calls;
    dialog(true);
    EXPECT_GT(chart.capture_calls, chart_before);
    EXPECT_GT(tv.capture_calls, tv_before);
    for (auto* page : { &chart, &tv })
        while (page->answer_capture(web_chart::testing::png_picture(60, 40)))
            ;
    // The pages stay up until their pictures have arrived, so the visibility is checked only after
    // the answers and one more frame.
    w.redraw();
    EXPECT_FALSE(chart.visible);
    EXPECT_FALSE(tv.visible);
    dialog(false);
    EXPECT_TRUE(chart.visible && tv.visible) << "shown again when it closes";
}

} // namespace
} // namespace kovex::features
