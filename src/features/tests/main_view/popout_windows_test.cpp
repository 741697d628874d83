// Pop-out windows in the signed-in window: the size a canvas window pops out at, the widget drawn
// in its own window with the placeholder left behind, the press that only activates the window,
// bringing it back by the placeholder, by the title bar or by closing the window, the opening
// that a bring-back overtakes, a second pop-out of the same widget, the canvas charts a renderer
// switch brings back, and every pop-out brought back at sign-out.
#include "canvas_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/chart_maximize.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::opened_on_canvas;
using testing::Workspace;

// The ref names a canvas window by its id, 5, and says nothing of its kind. Tests that use it open
// an option chain under that id.
WidgetRef const chain = widget_ref::Canvas { 5 };

// Works on a copy of the application's window list. The pointers are good only while the windows
// are open, so the tests ask again after a change that may open or close one.
std::vector<gui::Window*> popout_windows(Workspace& w)
{
    auto windows = w.app().windows();
    std::erase(windows, &w.window());
    return windows;
}

// During the update the opening is only pending. Once the call has returned the window exists,
// which is why callers can count windows right after it.
void pop_out(Workspace& w, std::uint64_t id)
{
    w.update([id](MainView& view, gui::Context<MainView>& cx) { popout_canvas_window(view, id, cx); });
}

// Pops the canvas window out and draws its window; none unless exactly one window opened.
gui::Window* pop_out_drawn(Workspace& w, std::uint64_t id)
{
    pop_out(w, id);
    auto const windows = popout_windows(w);
    if (windows.size() != 1)
        return nullptr;
    // The pop-out is refreshed before the main window is redrawn, so that both have a current
    // frame: the widget in one and the placeholder in the other.
    windows.front()->refresh();
    w.redraw();
    return windows.front();
}

// The canvas is at half zoom, so a size taken from the screen would come out as 250 by 150. The
// native window's recorded properties are compared with the unscaled size.
TEST(PopoutWindows, ACanvasWindowOpensAtItsCanvasSizeWithTheTitleBarAddedWhateverTheZoom)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300) }, { .zoom = 0.5f }));
    w.sign_in();
    pop_out(w, 5);
    auto const windows = popout_windows(w);
    ASSERT_EQ(windows.size(), 1u);
    auto const* native = w.test().platform().native(*windows.front());
    ASSERT_TRUE(native);
    EXPECT_EQ(native->title, "Option Chain");
    // The width stays at 500, and the height is 300 for the widget plus 28 for the title bar,
    // which makes 328.
    EXPECT_EQ(native->bounds.size, (gui::Size<gui::Pixels> { 500, 328 }));
    EXPECT_EQ(native->min_size, (gui::Size<gui::Pixels> { 450, 328 })) << "the kind's least size, 28 added";
    EXPECT_TRUE(native->frameless) << "as the main window";
    ASSERT_TRUE(w.view().popouts.contains(chain));
    // The main view's record holds the window's id, and it must name the very window that the
    // application lists.
    EXPECT_EQ(w.view().popouts.at(chain).window, windows.front()->id());
    EXPECT_TRUE(w.view().pending_popouts.empty());

    // Popping out what is out already opens nothing more.
    pop_out(w, 5);
    EXPECT_EQ(popout_windows(w).size(), 1u);
}

TEST(PopoutWindows, TheWidgetIsDrawnInItsWindowAndThePlaceholderBringsItBack)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300) }));
    w.sign_in();
    auto* const drawn = pop_out_drawn(w, 5);
    ASSERT_TRUE(drawn);
    auto& out = *drawn;
    EXPECT_TRUE(w.shows(gui::ElementId("popout-bring-back")));
    EXPECT_TRUE(w.drew_text("Bring back"));
    // The element is asserted before its bounds are dereferenced. The window is 328 high, so a
    // content height of 300 shows that the bar takes its 28 from the window and not from the
    // widget.
    ASSERT_TRUE(w.test().element(out, gui::ElementId("popout-content")));
    EXPECT_EQ(w.test().bounds(out, gui::ElementId("popout-content"))->size.height, 300) << "below its 28 px bar";

    // The button is in the main window, where the placeholder stands in for the widget. The record
    // and the window must go together: one without the other would leave a widget drawn twice or
    // not at all.
    w.test().click(w.window(), gui::ElementId("popout-bring-back"));
    w.redraw();
    EXPECT_FALSE(w.view().popouts.contains(chain));
    EXPECT_TRUE(popout_windows(w).empty()) << "its window closed";
    EXPECT_FALSE(w.shows(gui::ElementId("popout-bring-back")));
}

// A press that follows the activation closely is recorded with its window and position, and a
// later one is not. Two delays, 400 ms and 600 ms, fall on either side of the limit.
TEST(PopoutWindows, APressSoonAfterThePopOutWindowIsActivatedIsItsActivatingClick)
{
    using namespace std::chrono_literals;
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OrderEntry, 40, 40, 500, 300) }));
    w.sign_in();
    auto* const drawn = pop_out_drawn(w, 5);
    ASSERT_TRUE(drawn);
    auto& out = *drawn;
    // A height of 14 is the middle of the 28 px title bar, so the press does not land on the order
    // entry's own controls.
    gui::Point<gui::Pixels> const title { 60, 14 };
    struct Case {
        std::chrono::milliseconds after;
        bool activating;
    };
    for (auto const [after, activating] : std::array { Case { 400ms, true }, Case { 600ms, false } }) {
        // The desktop moves the activation away and back.
        out.set_window_active(false);
        out.set_window_active(true);
        w.test().advance_clock(after);
        w.test().mouse_down(out, title);
        // The whole record is compared, so a press noted for another window or another point would
        // fail as well.
        EXPECT_EQ(
            activating_click_slot(), activating ? std::optional(ActivatingClick { out.id(), title }) : std::nullopt)
            << after.count();
        w.test().mouse_up(out, title);
        // The clock has not moved since the first press, so this one is still 400 ms after the
        // activation in the first round. It must nevertheless clear the slot: one activation
        // accounts for one press at most.
        w.test().mouse_down(out, title);
        EXPECT_EQ(activating_click_slot(), std::nullopt) << "the next press in the active window is ordinary";
        w.test().mouse_up(out, title);
    }
    // The slot is reached without a workspace or window, so it could carry a press over into
    // another test; it is emptied here.
    record_activating_click(std::nullopt);
}

TEST(PopoutWindows, ClosingThePopOutWindowBringsTheWidgetHome)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300) }));
    w.sign_in();
    pop_out(w, 5);
    auto windows = popout_windows(w);
    ASSERT_EQ(windows.size(), 1u);
    // The close comes from the platform, as when the user closes the window, and not through the
    // main view. A true result means that the close was allowed, and the main view must then drop
    // its record by itself.
    EXPECT_TRUE(w.test().platform().user_close(*windows.front()));
    w.redraw();
    EXPECT_TRUE(w.view().popouts.empty());
    EXPECT_FALSE(w.shows(gui::ElementId("popout-bring-back")));
}

TEST(PopoutWindows, ABringBackWhileTheWindowOpensWinsAndTheLateWindowIsClosedUnrecorded)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300) }));
    w.sign_in();
    // Declared before the subscription whose callback writes to it, so it is destroyed after it.
    std::vector<gui::WindowId> closed;
    auto const listening = w.app().on_window_closed([&](gui::WindowId id, gui::App&) { closed.push_back(id); });
    // Both calls run inside one update, so the opening cannot finish between them. The bring-back
    // removes the pending entry, and the window that arrives later finds nothing waiting for it.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        popout_canvas_window(view, 5, cx);
        EXPECT_TRUE(view.pending_popouts.contains(chain)) << "opening";
        EXPECT_FALSE(view.popouts.contains(chain));
        bring_back_popout(view, chain, cx);
    });
    EXPECT_FALSE(w.view().popouts.contains(chain));
    EXPECT_TRUE(w.view().pending_popouts.empty());
    EXPECT_TRUE(popout_windows(w).empty());
    EXPECT_EQ(closed.size(), 1u) << "the window opened and was closed at once";

    // Out, back and out again before either window is open: only the newer opening records.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        popout_canvas_window(view, 5, cx);
        bring_back_popout(view, chain, cx);
        popout_canvas_window(view, 5, cx);
    });
    auto const windows = popout_windows(w);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(w.view().popouts.contains(chain));
    EXPECT_EQ(w.view().popouts.at(chain).window, windows.front()->id());
}

TEST(PopoutWindows, AnOpeningThatFailsLeavesTheWidgetHomeAndSaysSo)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300) }));
    w.sign_in();
    // The pending entry is made by hand with the number 7, and the same number is handed to
    // finish_popout_open, so no real window takes part. The first call matches and uses up the
    // entry, returning true; the second finds none and returns false, even though it brings a
    // window id.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        view.pending_popouts[chain] = 7;
        EXPECT_TRUE(finish_popout_open(view, chain, 7, std::nullopt, "app is quitting", cx));
        EXPECT_FALSE(finish_popout_open(view, chain, 7, gui::WindowId { 99 }, "", cx)) << "nothing pending now";
    });
    EXPECT_TRUE(w.view().popouts.empty());
    EXPECT_TRUE(w.view().pending_popouts.empty());
}

TEST(PopoutWindows, ClosingACanvasWindowClosesItsPopOutAndSignOutBringsEveryWidgetBack)
{
    Workspace w(opened_on_canvas({ canvas_window(5, PanelKind::OptionChain, 40, 40, 500, 300),
        canvas_window(6, PanelKind::News, 600, 40, 400, 400) }));
    w.sign_in();
    pop_out(w, 5);
    pop_out(w, 6);
    ASSERT_EQ(popout_windows(w).size(), 2u);
    // The save is flushed in the same update as the close, so the stored canvas read below already
    // reflects it without waiting for a delayed save.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        close_canvas_window(view, 5, cx);
        flush_canvas_save(view, cx.app());
    });
    w.redraw();
    // The news window, id 6, is still out; it is what the sign-out has left to bring back.
    EXPECT_EQ(popout_windows(w).size(), 1u);
    EXPECT_FALSE(w.view().popouts.contains(chain));
    auto const stored = testing::stored_canvas(w);
    EXPECT_TRUE(std::none_of(stored.windows.begin(), stored.windows.end(), [](auto const& cw) { return cw.id == 5; }))
        << "canvas.json without the window";

    w.harness->read().views.main_view->on_signed_out(w.app());
    // The windows close as part of the pending work, so that is run to its end before they are
    // counted.
    w.test().run_until_parked();
    EXPECT_TRUE(popout_windows(w).empty());
    EXPECT_TRUE(w.view().popouts.empty());
}

// Three windows cover the three situations: chart 5 is already out, option chain 6 is out but no
// chart, and chart 7 is still opening when the renderer changes.
TEST(PopoutWindows, ARendererSwitchBringsTheCanvasChartsBackAndTheirNextFrameRedrawsThem)
{
    // The charts start on the web renderer, so the later change to the native one is a real
    // switch.
    Workspace w(testing::web_charts_on_canvas({ canvas_window(5, PanelKind::Chart, 40, 40, 800, 550),
        canvas_window(6, PanelKind::OptionChain, 900, 40, 500, 300),
        canvas_window(7, PanelKind::Chart, 40, 700, 800, 550) }));
    w.sign_in();
    WidgetRef const chart = widget_ref::Canvas { 5 };
    WidgetRef const other_chain = widget_ref::Canvas { 6 };
    WidgetRef const opening_chart = widget_ref::Canvas { 7 };
    pop_out(w, 5);
    pop_out(w, 6);
    ASSERT_EQ(popout_windows(w).size(), 2u);
    // The same renderer again changes nothing.
    w.update([](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
    EXPECT_TRUE(w.view().popouts.contains(chart));

    w.update([&](MainView& view, gui::Context<MainView>& cx) {
        // The preference is written before apply_chart_renderer is called, because that function
        // gets no renderer as an argument and has to find the new one in the stored preferences.
        storage::set_chart_renderer(storage::ChartRenderer::Native, view.files->prefs_store());
        // Started in the same update as the switch, so it is still pending when the renderer is
        // applied; the pending entry must be dropped along with the finished pop-outs of charts.
        popout_canvas_window(view, 7, cx);
        ASSERT_TRUE(view.pending_popouts.contains(opening_chart));
        apply_chart_renderer(view, cx);
        EXPECT_FALSE(view.pending_popouts.contains(opening_chart));
    });
    w.redraw();
    EXPECT_FALSE(w.view().popouts.contains(chart)) << "the chart is back in the main window";
    EXPECT_FALSE(w.view().popouts.contains(opening_chart));
    EXPECT_TRUE(w.view().popouts.contains(other_chain)) << "only charts come back";
    EXPECT_EQ(popout_windows(w).size(), 1u);
    // Both charts are looked at, the one that was out and the one that was opening, since either
    // could have kept its old web view.
    for (std::uint64_t id : { 5u, 7u })
        EXPECT_TRUE(std::holds_alternative<gui::Entity<native_chart::NativeChartView>>(w.view().canvas_widgets.at(id)))
            << id << " drawn by the native renderer from the next frame";
}

// The button is found through the island that holds the watchlist's tab, so the test does not
// depend on a fixed island number. The same button pops the tab out and brings it back.
TEST(PopoutWindows, TheDockIslandsButtonPopsTheShownTabOutAndBack)
{
    Workspace w;
    w.sign_in();
    core::TabId const watchlist { PanelKind::Watchlist, 0 };
    auto const island = core::dock_find_island_of_tab(w.view().dock, watchlist);
    ASSERT_TRUE(island);
    gui::ElementId const button("island-" + std::to_string(*island) + "-popout");
    w.test().click(w.window(), button);
    w.redraw();
    WidgetRef const ref = widget_ref::Primary { PanelKind::Watchlist };
    ASSERT_TRUE(w.view().popouts.contains(ref));
    auto const windows = popout_windows(w);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(w.test().platform().native(*windows.front())->bounds.size, (gui::Size<gui::Pixels> { 240, 496 }));
    EXPECT_TRUE(w.shows(gui::ElementId("popout-bring-back")));
    // widget_window tells which window draws the widget: the pop-out's id while it is out, and the
    // main window's id again after the second click.
    EXPECT_EQ(widget_window(w.view(), ref), windows.front()->id());
    w.test().click(w.window(), button);
    w.redraw();
    EXPECT_FALSE(w.view().popouts.contains(ref));
    EXPECT_TRUE(popout_windows(w).empty());
    EXPECT_EQ(widget_window(w.view(), ref), w.window().id());
}

TEST(ChartMaximize, ASecondRequestRestoresAnotherChartReplacesAndAPoppedOutChartIsIgnored)
{
    // Only a web chart is drawn maximized; a native one is restored at the next frame.
    Workspace w(testing::web_charts_on_canvas({ canvas_window(5, PanelKind::Chart, 40, 40, 800, 550),
        canvas_window(6, PanelKind::Chart, 900, 40, 800, 550) }));
    w.sign_in();
    WidgetRef const first = widget_ref::Canvas { 5 };
    WidgetRef const second = widget_ref::Canvas { 6 };
    // Returns the maximized chart as it stands after the request, so each check below covers one
    // request and the state it leaves.
    auto toggle = [&](WidgetRef const& chart) {
        w.update([&](MainView& view, gui::Context<MainView>& cx) { toggle_chart_maximized(view, chart, cx); });
        return w.view().maximized_chart;
    };
    EXPECT_EQ(toggle(first), first);
    EXPECT_EQ(toggle(first), std::nullopt) << "toggled twice: restored";
    EXPECT_EQ(toggle(first), first);
    // There is room for one maximized chart, so a request for another replaces the first without a
    // restore in between.
    EXPECT_EQ(toggle(second), second) << "the other chart takes its place";
    EXPECT_EQ(toggle(second), std::nullopt);

    pop_out(w, 5);
    ASSERT_TRUE(w.view().popouts.contains(first));
    EXPECT_EQ(toggle(first), std::nullopt) << "a popped-out chart's request changes nothing";

    // The second chart is maximized again so that closing its window leaves a maximized chart
    // whose window no longer exists. live_maximized_chart must then give nothing.
    EXPECT_EQ(toggle(second), second);
    w.update([](MainView& view, gui::Context<MainView>& cx) { close_canvas_window(view, 6, cx); });
    EXPECT_EQ(
        w.update([](MainView& view, gui::Context<MainView>&) { return live_maximized_chart(view); }), std::nullopt)
        << "a chart that is gone is restored";
}

} // namespace
} // namespace kovex::features
