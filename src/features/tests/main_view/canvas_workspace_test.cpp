// The signed-in main window's canvas drawn by the real main view: the switch from the dock, the
// windows left out of a frame and those that stop streaming, window ids by stacking order, moving
// a window by its title (the moves of one frame applied once, the landing snapped), panning, the
// wheel and the pinch, placing a kind at a click, the minimap's click and drag, the hand tool, and
// what reaches canvas.json and when, on the harness's clock.
#include "canvas_harness.h"

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_reconcile.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::canvas_saves;
using testing::opened_on_canvas;
using testing::stored_canvas;
using testing::Workspace;

// Gives the canvas viewport's top left corner in window coordinates, which the tests add to canvas
// offsets to get pointer positions. The bounds are checked with EXPECT since the function returns
// a value, which ASSERT does not allow. With no viewport drawn the test is marked failed and goes
// on from (0, 0).
gui::Point<float> viewport_origin(Workspace& w)
{
    auto const bounds = w.bounds("canvas-viewport");
    EXPECT_TRUE(bounds);
    return bounds ? bounds->origin : gui::Point<float> {};
}

// Sends one wheel event and draws again, so that the checks and the next event meet the canvas as
// the wheel left it. A line delta and a pixel delta take the same path, and the modifiers decide
// between zooming and panning.
void wheel(Workspace& w, gui::Point<float> at, gui::ScrollDelta delta, gui::Modifiers modifiers = {})
{
    w.test().scroll_wheel(w.window(), at, delta, modifiers);
    w.redraw();
}

gui::Modifiers ctrl()
{
    gui::Modifiers modifiers;
    modifiers.control = true;
    return modifiers;
}

// Goes from the dock to the canvas and back through the same title bar button. The clock is
// stepped to just before and then exactly to the half second, which pins the save delay on both
// sides.
TEST(CanvasWorkspace, TheTitleBarSwitchShowsTheCanvasAndTheModeIsWrittenOnceAfterward)
{
    Workspace w;
    w.sign_in();
    ASSERT_TRUE(w.shows("dock-root"));
    w.test().click(w.window(), gui::ElementId("toggle-mode"));
    w.redraw();
    EXPECT_EQ(w.view().mode, core::WorkspaceMode::Canvas);
    ASSERT_TRUE(w.shows("canvas-viewport"));
    EXPECT_TRUE(w.shows("canvas-surface"));
    EXPECT_FALSE(w.shows("dock-root"));
    auto const windows = w.view().canvas.windows.size();
    ASSERT_GT(windows, 0u) << "the default canvas";
    // The views are looked up by window id and not by index, because an index changes with the
    // stacking order while the id stays with its window.
    for (std::size_t i = 0; i < windows; ++i)
        EXPECT_EQ(w.view().canvas_widgets.count(w.view().canvas.windows[i].id), 1u) << "window " << i << " has a view";
    EXPECT_TRUE(w.shows("canvas-title-0"));
    EXPECT_TRUE(w.drew_text(std::string(panel_short_label(w.view().canvas.windows[0].kind))))
        << "the first window's title";

    EXPECT_EQ(canvas_saves(w), 0u) << "written once the run of changes is over";
    w.test().advance_clock(499ms);
    EXPECT_EQ(canvas_saves(w), 0u);
    w.test().advance_clock(1ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    EXPECT_EQ(stored_canvas(w).mode, core::WorkspaceMode::Canvas);

    w.test().click(w.window(), gui::ElementId("toggle-mode"));
    w.redraw();
    EXPECT_TRUE(w.shows("dock-root"));
    EXPECT_TRUE(w.view().canvas_widgets.size() == windows) << "the windows keep their views";
}

// The cull margin is 32 px, and a right edge exactly on it counts as out: the first window spans
// -372 to -32 and is skipped, and one unit further right it is drawn. Element ids carry the index
// in the stacking order, so a skipped window must still use up its index, or the second window
// would be drawn as canvas-win-0.
TEST(CanvasWorkspace, AWindowFarOutOfViewIsLeftOutButKeepsItsPlaceInTheIds)
{
    // The first window's right edge lies 32 px left of the viewport.
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, -32 - 340, 0, 340, 320),
        testing::canvas_window(2, PanelKind::News, 100, 100, 340, 320) }));
    w.sign_in();
    EXPECT_FALSE(w.shows("canvas-win-0"));
    EXPECT_FALSE(w.shows("canvas-title-0"));
    ASSERT_TRUE(w.shows("canvas-win-1")) << "the second window keeps index 1";
    auto const origin = viewport_origin(w);
    // At zoom 1 and no pan a canvas point is its own offset from the viewport's corner, so (100,
    // 100) needs no scaling.
    EXPECT_EQ(w.bounds("canvas-win-1")->origin, (gui::Point<float> { origin.x + 100, origin.y + 100 }));
    EXPECT_EQ(w.view().canvas_widgets.size(), 2u) << "the culled window still has its view";

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.canvas.windows[0].x += 1;
        cx.notify();
    });
    w.redraw();
    EXPECT_TRUE(w.shows("canvas-win-0")) << "its right edge at -31 is drawn";
}

// Culling leaves out a window's frame but must not drop its view, which holds state such as the
// symbol. The test marks the view with a symbol, pans away and back, and checks both the identity
// of the view and the mark.
TEST(CanvasWorkspace, AWindowPannedFarOutOfViewIsNotBuiltAndComesBackWithItsViewAndSymbol)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::TimeSales, 100, 100, 340, 320),
        testing::canvas_window(2, PanelKind::News, 2000, 100, 340, 320) }));
    w.sign_in();
    // Looks the view up afresh on each call, so that a view replaced during the pan would differ
    // from the handle kept below.
    auto tape = [&] { return std::get<gui::Entity<time_and_sales::TimeSalesView>>(w.view().canvas_widgets.at(1)); };
    auto const kept = tape();
    kept.update(w.app(), [](time_and_sales::TimeSalesView& v, auto&) { v.symbol = "ZZKEPT"; });
    w.redraw();
    ASSERT_TRUE(w.shows("canvas-win-0"));
    ASSERT_TRUE(w.shows("canvas-title-0"));

    auto pan_to = [&](float pan_x) {
        w.update([pan_x](MainView& v, gui::Context<MainView>& cx) {
            v.canvas.pan_x = pan_x;
            cx.notify();
        });
        w.redraw();
    };
    // At pan 1900 the first window's right edge is at 440 - 1900 = -1460, far past the margin, and
    // the second window's left edge is at 2000 - 1900 = 100.
    pan_to(1900);
    EXPECT_FALSE(w.shows("canvas-win-0")) << "the frame of the window left of the view is not built";
    EXPECT_FALSE(w.shows("canvas-title-0"));
    EXPECT_TRUE(w.shows("canvas-win-1")) << "the window panned into view is";

    pan_to(0);
    ASSERT_TRUE(w.shows("canvas-win-0")) << "panned back, it is built again";
    EXPECT_TRUE(w.shows("canvas-title-0"));
    EXPECT_TRUE(tape() == kept) << "with the view it had";
    EXPECT_EQ(tape().read(w.app()).symbol, "ZZKEPT");
}

// Streaming follows a stricter rule than drawing: a window streams while it overlaps the viewport
// itself, without the cull margin, or while it is popped out. The steps pass through in view, out
// of view, popped out and back in view.
TEST(CanvasWorkspace, AWindowPannedOutOfViewStopsItsMarketDataUnlessPoppedOut)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(7, PanelKind::News, 100, 100, 340, 320) }));
    w.sign_in();
    // The wish for the symbol is registered under the window's own subscriber, found by window id
    // 7, so the view's visibility decides whether the registry counts it.
    auto const subscriber = w.view().canvas_widget_subscribers.at(7);
    app::want_market_data(subscriber, { net::SubscriptionEntry { "ZZCANVAS", 0, 1, 0, 0 } });
    w.redraw();
    auto const& registry = *w.view().registry;
    EXPECT_TRUE(net::symbol_wanted(registry, "ZZCANVAS", net::MarketDataKind::Quotes));

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        // A pan of 440 puts the window's right edge at 100 + 340 - 440 = 0, so it touches the
        // viewport without overlapping it.
        v.canvas.pan_x = 100 + 340;
        cx.notify();
    });
    EXPECT_FALSE(net::symbol_wanted(registry, "ZZCANVAS", net::MarketDataKind::Quotes))
        << "its right edge at 0 no longer overlaps the viewport";
    EXPECT_TRUE(w.shows("canvas-win-0")) << "while still drawn inside the cull margin";

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.popouts[widget_ref::Canvas { 7 }] = PopoutEntry {};
        cx.notify();
    });
    EXPECT_TRUE(net::symbol_wanted(registry, "ZZCANVAS", net::MarketDataKind::Quotes)) << "popped out it streams";

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        // The popout goes away in the same update that pans back, so from here on the overlap with
        // the viewport is the sole reason to stream.
        v.popouts.clear();
        v.canvas.pan_x = 0;
        cx.notify();
    });
    EXPECT_TRUE(net::symbol_wanted(registry, "ZZCANVAS", net::MarketDataKind::Quotes)) << "back in view";
}

// Follows one move from press to file. The press raises the window and focuses it, the moves
// change its position once per frame and keep the snapped landing apart in pending_geometry, and
// the release puts that landing in place and lets the layout be written.
TEST(CanvasWorkspace, ATitleDragRaisesTheWindowFollowsThePointerOncePerFrameAndLandsSnapped)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 340, 320),
                                     testing::canvas_window(2, PanelKind::News, 600, 0, 340, 320),
                                     testing::canvas_window(3, PanelKind::AccountDetails, 0, 400, 360, 950) },
        { 0.5f }));
    w.sign_in();
    auto const title = w.bounds("canvas-title-0");
    ASSERT_TRUE(title);
    // Clear of the tool rail over the canvas's left edge and of the top resize handle.
    gui::Point<float> const press { title->left() + 70, title->center().y };
    w.test().mouse_down(w.window(), press);
    // The vector is in stacking order with the topmost window last, so raising window 1 moves it
    // to the back and the others down by one. The reference is to the vector itself, so it shows
    // each later reordering.
    auto const& windows = w.view().canvas.windows;
    ASSERT_EQ(windows.back().id, 1u) << "raised to the top";
    EXPECT_EQ(windows[0].id, 2u);
    EXPECT_EQ(w.view().focused, (WidgetRef { widget_ref::Canvas { 1 } }));
    w.redraw();
    EXPECT_TRUE(w.shows("canvas-title-2")) << "its title now carries the top index";

    // Three moves before a frame: the window follows the last one only, when the frame starts.
    for (float dx : { 20.0f, 60.0f, 127.0f })
        w.window().dispatch_mouse_event(gui::MouseMoveEvent { { press.x + dx, press.y }, gui::MouseButton::Left, {} });
    EXPECT_EQ(windows.back().x, 0) << "nothing moved between frames";
    w.test().run_until_parked();
    EXPECT_FLOAT_EQ(windows.back().x, 254) << "127 px at zoom 0.5";
    ASSERT_TRUE(w.view().pending_geometry);
    // At x 254 the window's right edge is at 594, 6 units from the neighbour at 600. The landing
    // moves it to 595 to leave a gap of 5, so x becomes 255, but the window itself stays at 254
    // until the release.
    EXPECT_FLOAT_EQ(w.view().pending_geometry->x, 600 - 340 - 5) << "lands 5 units short of the neighbour";
    EXPECT_EQ(canvas_saves(w), 0u) << "nothing written while the pointer moves";

    w.test().mouse_up(w.window(), { press.x + 127, press.y });
    w.redraw();
    EXPECT_FLOAT_EQ(windows.back().x, 255);
    EXPECT_FALSE(w.view().pending_geometry);
    EXPECT_FALSE(w.view().canvas_drag);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    auto const stored = stored_canvas(w);
    ASSERT_EQ(stored.windows.size(), 3u);
    // The raised order is stored along with the position, so the moved window is last in the file
    // too.
    EXPECT_EQ(stored.windows.back().id, 1u);
    EXPECT_FLOAT_EQ(stored.windows.back().x, 255);
}

TEST(CanvasWorkspace, APressOnTheEmptySurfacePansAndAPressInAWindowDoesNot)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::AccountDetails, 0, 0, 360, 950) }, { 0.5f }));
    w.sign_in();
    auto const origin = viewport_origin(w);
    // The window is 360 by 950 units, or 180 by 475 px at zoom 0.5, so a press at (400, 300) meets
    // the empty surface. Content follows the pointer, so a drag to the left and up raises the pan:
    // 100 / 0.5 = 200 and 50 / 0.5 = 100.
    w.drag({ origin.x + 400, origin.y + 300 }, { origin.x + 300, origin.y + 250 });
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, 200) << "100 px left at zoom 0.5";
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, 100);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);

    auto const body = w.bounds("canvas-win-0");
    ASSERT_TRUE(body);
    // Taken from the drawn bounds, since the pan above has moved the window on screen, and 20 px
    // in from the corner to land in its body.
    gui::Point<float> const inside { body->right() - 20, body->bottom() - 20 };
    w.drag(inside, { inside.x + 80, inside.y });
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, 200) << "a press in a window never pans";
    EXPECT_FALSE(w.view().canvas_drag);
}

TEST(CanvasWorkspace, CtrlWheelZoomsAboutThePointerAndAPlainWheelPansOnlyOverTheSurface)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::AccountDetails, 0, 0, 360, 950) }));
    w.sign_in();
    auto const origin = viewport_origin(w);
    gui::Point<float> const over_window { origin.x + 100, origin.y + 100 };
    gui::Point<float> const over_surface { origin.x + 700, origin.y + 300 };

    wheel(w, over_window, gui::ScrollDelta::lines({ 0, 1 }), ctrl());
    EXPECT_FLOAT_EQ(w.view().canvas.zoom, 1.08f) << "one line is 24 px";
    // The canvas point under the pointer is the pan plus the pointer's offset over the zoom. It
    // was 0 + 100 / 1 = 100 before the step, so afterwards the pan must be 100 - 100 / 1.08, about
    // 7.4.
    EXPECT_NEAR(w.view().canvas.pan_x + 100 / 1.08f, 100, 1e-3) << "the point under the pointer stays";
    wheel(w, over_window, gui::ScrollDelta::pixels({ 0, -300 }), ctrl());
    EXPECT_FLOAT_EQ(w.view().canvas.zoom, 0.54f) << "-300 px halves";
    wheel(w, over_window, gui::ScrollDelta::pixels({ 0, 150 }), ctrl());
    EXPECT_FLOAT_EQ(w.view().canvas.zoom, 0.81f) << "150 px is the largest step, 1.5";

    auto const pan = w.view().canvas.pan_y;
    wheel(w, over_window, gui::ScrollDelta::lines({ 0, -1 }));
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, pan) << "a plain wheel over a window is the widget's";
    // The pause lets the earlier wheel events run out, so that the next one begins a run of its
    // own.
    w.test().advance_clock(1s);
    wheel(w, over_surface, gui::ScrollDelta::lines({ 0, -1 }));
    EXPECT_NEAR(w.view().canvas.pan_y, pan + 24 / 0.81f, 1e-3) << "over the surface it pans, content up";
    EXPECT_TRUE(w.view().wheel_panning);
    w.test().advance_clock(1s);
    EXPECT_FALSE(w.view().wheel_panning) << "400 ms after the last wheel event";

    gui::Modifiers alt;
    alt.alt = true;
    auto const pan_x = w.view().canvas.pan_x;
    // 81 px at zoom 0.81 are 100 canvas units. A positive delta moves the content right, which
    // lowers the pan.
    wheel(w, over_window, gui::ScrollDelta::pixels({ 81, 0 }), alt);
    EXPECT_NEAR(w.view().canvas.pan_x, pan_x - 100, 1e-3) << "with Alt it pans over a window too";

    // Reading the count also starts it anew. This read drops the writes made during the one second
    // waits above, so that the next one counts the Alt pan alone.
    canvas_saves(w);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u) << "the wheel's run is written once";
    EXPECT_FLOAT_EQ(stored_canvas(w).zoom, 0.81f);
}

// A pinch of -0.2 scales the zoom by 0.8, and keeping the point at x 500 fixed gives a pan of 500
// - 625 = -125. Unlike the wheel, a pinch is written only after its ended phase, so half a second
// of waiting in mid-gesture writes nothing.
TEST(CanvasWorkspace, APinchZoomsAboutThePointerAndItsEndIsWritten)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 340, 320) }));
    w.sign_in();
    auto const origin = viewport_origin(w);
    gui::Point<float> const at { origin.x + 500, origin.y + 200 };
    w.test().pinch(w.window(), at, -0.2f);
    EXPECT_FLOAT_EQ(w.view().canvas.zoom, 0.8f);
    EXPECT_NEAR(w.view().canvas.pan_x, 500 - 500 / 0.8f, 1e-3);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 0u);
    // The delta of 0 leaves the zoom as it is, so this event does nothing but end the gesture.
    w.test().pinch(w.window(), at, 0, gui::TouchPhase::Ended);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
}

// Arms the placement three times, once for each way out: a right press, Escape, and a left press
// that adds the window. Each way must clear the placement, or the overlay would go on taking the
// presses meant for the canvas.
TEST(CanvasWorkspace, AWaitingKindIsPlacedAtALeftPressAndARightPressOrEscapeCancelsIt)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(4, PanelKind::News, 0, 0, 340, 320) }));
    w.sign_in();
    auto const origin = viewport_origin(w);
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.placement = PanelKind::Watchlist;
        cx.notify();
    });
    ASSERT_TRUE(w.shows("canvas-placement-overlay"));
    // The ghost is drawn at the pointer, so the pointer has to be over the canvas before the label
    // is looked for.
    w.test().mouse_move(w.window(), { origin.x + 600, origin.y + 400 });
    EXPECT_TRUE(w.drew_text("Watchlist")) << "the ghost's label";
    w.test().mouse_down(w.window(), { origin.x + 600, origin.y + 400 }, gui::MouseButton::Right);
    w.redraw();
    EXPECT_FALSE(w.view().placement);
    EXPECT_FALSE(w.shows("canvas-placement-overlay"));
    EXPECT_EQ(w.view().canvas.windows.size(), 1u) << "nothing placed";

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.placement = PanelKind::Watchlist;
        cx.notify();
    });
    w.test().press(w.window(), "escape");
    EXPECT_FALSE(w.view().placement);

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.placement = PanelKind::Watchlist;
        cx.notify();
    });
    // Read before the press, because placing takes this id for the new window.
    auto const next = w.view().canvas.next_id;
    w.test().mouse_down(w.window(), { origin.x + 600, origin.y + 400 });
    w.test().mouse_up(w.window(), { origin.x + 600, origin.y + 400 });
    w.redraw();
    EXPECT_FALSE(w.view().placement);
    auto const& windows = w.view().canvas.windows;
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows.back().id, next);
    EXPECT_EQ(windows.back().kind, PanelKind::Watchlist);
    // At zoom 1 and no pan the click is the canvas point (600, 400). The window's corner lies 120
    // units left of it and 234 above, at (480, 166).
    EXPECT_FLOAT_EQ(windows.back().x, 600 - 120);
    EXPECT_FLOAT_EQ(windows.back().y, 400 - 234);
    EXPECT_EQ(w.view().canvas_widgets.count(next), 1u);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    EXPECT_EQ(stored_canvas(w).windows.size(), 2u);
}

// A minimap drag pans as it goes, and the release decides whether it was a click: a travel of 2 px
// centres the view on the pressed point, while 3 px is already a plain drag.
TEST(CanvasWorkspace, AMinimapReleaseWithinThreePixelsCentresTheViewAndALongerOneOnlyDrags)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 1520, 920) }));
    w.sign_in();
    auto begin = [&](gui::Point<float> at) {
        // Starts the drag through its own function, while the moves and the release that follow go
        // through the window as real mouse events.
        w.update([&](MainView& v, gui::Context<MainView>&) { begin_minimap_drag(v, at); });
    };
    auto const viewport = *w.bounds("canvas-viewport");
    // Inside the minimap's border, where it paints and where its probe records it.
    auto const minimap = *w.view().chrome_bounds->minimap;
    // The content starts 8 px inside the minimap. The 1520 by 920 window is 152 by 92 px there, so
    // adding 76 and 46 presses its middle.
    gui::Point<float> const press { minimap.left() + 8 + 76, minimap.top() + 8 + 46 };
    begin(press);
    w.test().mouse_move(w.window(), { press.x + 2, press.y }, gui::MouseButton::Left);
    w.test().mouse_up(w.window(), { press.x + 2, press.y });
    // Scale 0.1: the pressed point is the canvas point (760, 460), now the viewport's centre.
    EXPECT_NEAR(w.view().canvas.pan_x, 760 - viewport.size.width / 2, 1e-3);
    EXPECT_NEAR(w.view().canvas.pan_y, 460 - viewport.size.height / 2, 1e-3);
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);

    auto const pan_x = w.view().canvas.pan_x;
    begin(press);
    w.test().mouse_move(w.window(), { press.x + 3, press.y }, gui::MouseButton::Left);
    w.test().mouse_up(w.window(), { press.x + 3, press.y });
    // The pan is compared with its value before this drag, so a centring on release would show
    // here as well.
    EXPECT_NEAR(w.view().canvas.pan_x, pan_x + 30, 1e-3) << "3 px of the minimap at scale 0.1";
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
}

// The hand tool lays an overlay over the windows, so presses and wheel events that would otherwise
// go to the widget below pan the canvas. It belongs to the canvas mode and must not outlive it.
TEST(CanvasWorkspace, TheHandToolPansThroughWindowsAndLeavingTheCanvasTurnsItOff)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::AccountDetails, 0, 0, 360, 950) }));
    w.sign_in();
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_pan_tool(v, cx); });
    ASSERT_TRUE(w.shows("canvas-pan-overlay"));
    auto const body = *w.bounds("canvas-win-0");
    gui::Point<float> const inside { body.left() + 150, body.top() + 200 };
    w.drag(inside, { inside.x - 40, inside.y });
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, 40) << "the press inside the window pans";
    wheel(w, inside, gui::ScrollDelta::pixels({ 0, -50 }));
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, 50) << "the wheel over the window pans too";

    w.update([](MainView& v, gui::Context<MainView>& cx) {
        // Armed along with the hand tool so that the one switch to the dock has both to clear.
        v.placement = PanelKind::Chart;
        cx.notify();
    });
    w.test().click(w.window(), gui::ElementId("toggle-mode"));
    w.redraw();
    EXPECT_EQ(w.view().mode, core::WorkspaceMode::Dock);
    EXPECT_FALSE(w.view().pan_tool);
    EXPECT_FALSE(w.view().placement);
    // The toggle is refused outside the canvas. Without that the tool would already be on at the
    // next switch to the canvas.
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_pan_tool(v, cx); });
    EXPECT_FALSE(w.view().pan_tool) << "no hand tool in the dock";
}

// The delay runs from the first change and is not restarted by later ones. The steps come at 0,
// 100, 200 and 300 ms and the write at 500 ms, only 200 ms after the last, so a long run of
// changes cannot put it off forever.
TEST(CanvasWorkspace, ABurstOfZoomStepsIsWrittenOnceWithinHalfASecond)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 340, 320) }));
    w.sign_in();
    for (int i = 0; i < 4; ++i) {
        w.update([](MainView& v, gui::Context<MainView>& cx) { zoom_canvas_out(v, cx); });
        w.test().advance_clock(100ms);
    }
    EXPECT_EQ(canvas_saves(w), 0u);
    w.test().advance_clock(100ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    // The write holds the state at the time of writing and not that of the first step: four steps
    // of 1 / 1.2 give about 0.482.
    EXPECT_NEAR(stored_canvas(w).zoom, std::pow(0.8333333f, 4), 1e-5);

    // The main window's zoom keys reach the canvas through the application's port, a held key
    // giving a step per repeat.
    auto port = w.harness->read().views.main_view;
    // Ten repeats 30 ms apart take 300 ms and so fit inside one delay, although each of them asks
    // for a save.
    for (int i = 0; i < 10; ++i) {
        port->set_canvas_zoom_and_pan(w.app(), 1.0f, { 0, 0 });
        port->save_canvas_layout(w.app());
        w.test().advance_clock(30ms);
    }
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    EXPECT_FLOAT_EQ(stored_canvas(w).zoom, 1.0f);
}

// Focuses the window before closing it, so that the check on the focus has something to clear.
TEST(CanvasWorkspace, TheCloseButtonRemovesItsWindowWithItsFocusAndViewAndTheRestKeepTheirOrder)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 100, 0, 340, 320),
        testing::canvas_window(2, PanelKind::News, 500, 0, 340, 320),
        testing::canvas_window(3, PanelKind::AccountDetails, 900, 0, 360, 500) }));
    w.sign_in();
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.focused = widget_ref::Canvas { 2 };
        cx.notify();
    });
    // The close button is named by window id, unlike the frame and title, which go by index.
    // Window 2 is at index 1, and index 2 would be window 3.
    w.test().click(w.window(), gui::ElementId("canvas-close-2"));
    w.redraw();
    std::vector<std::uint64_t> order;
    for (auto const& window : w.view().canvas.windows)
        order.push_back(window.id);
    EXPECT_EQ(order, (std::vector<std::uint64_t> { 1, 3 })) << "no raise, the others in their order";
    EXPECT_EQ(w.view().focused, std::nullopt);
    EXPECT_EQ(w.view().canvas_widgets.count(2), 0u);
    EXPECT_FALSE(w.view().canvas_drag) << "the press started no move";
    w.test().advance_clock(500ms);
    EXPECT_EQ(canvas_saves(w), 1u);
    EXPECT_EQ(stored_canvas(w).windows.size(), 2u);
}

TEST(CanvasWorkspace, TheChartAndTheTableWindowsTakeTheCanvasZoom)
{
    for (auto const kind : { PanelKind::Chart, PanelKind::Positions, PanelKind::OrderHistory, PanelKind::TimeSales }) {
        SCOPED_TRACE(std::string(core::panel_kind_name(kind)));
        Workspace w(opened_on_canvas({ testing::canvas_window(1, kind, 0, 0, 800, 550) }, { 0.5f }));
        w.sign_in();
        auto width_scale = [&] {
            auto const& widget = w.view().canvas_widgets.at(1);
            // The pointer is null when the window holds a view of another type. The result is then
            // -1, which no zoom equals, so the check fails with a readable value instead of
            // reading through null.
            auto scale_of = [&](auto const* view) {
                return view ? view->read(w.app()).table_state.read(w.app()).width_scale : -1.0f;
            };
            // The chart draws its axes, labels and tags at its zoom.
            if (kind == PanelKind::Chart) {
                auto const* chart = std::get_if<gui::Entity<native_chart::NativeChartView>>(&widget);
                return chart ? chart->read(w.app()).canvas->zoom : -1.0f;
            }
            if (kind == PanelKind::Positions)
                return scale_of(std::get_if<gui::Entity<positions::PositionsView>>(&widget));
            if (kind == PanelKind::OrderHistory)
                return scale_of(std::get_if<gui::Entity<order_history::OrderHistoryView>>(&widget));
            return scale_of(std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&widget));
        };
        EXPECT_FLOAT_EQ(width_scale(), 0.5f);
        w.update([](MainView& v, gui::Context<MainView>& cx) { zoom_canvas_in(v, cx); });
        w.redraw();
        EXPECT_FLOAT_EQ(width_scale(), 0.6f);
    }
}

// A group's symbol wins over a plain symbol of the window's own, but an option contract is kept,
// since taking the group's symbol would lose the contract. With neither there is no starting
// symbol. The table checks the rule alone, and the workspace then checks that new views use it.
TEST(CanvasWorkspace, ANewLinkableViewStartsOnItsOwnSymbolOrItsGroupsAndAnOptionKeepsItsContract)
{
    struct Case {
        std::optional<std::string> own;
        std::optional<std::string> group;
        std::optional<std::string> expected;
    };
    for (auto const& [own, group, expected] : std::array<Case, 5> { {
             { "AAPL240315C00150000", "AAPL", "AAPL240315C00150000" },
             { "MSFT", "AAPL", "AAPL" },
             { "MSFT", std::nullopt, "MSFT" },
             { std::nullopt, "AAPL", "AAPL" },
             { std::nullopt, std::nullopt, std::nullopt },
         } })
        EXPECT_EQ(canvas_starting_symbol(own, group), expected) << own.value_or("-") << " / " << group.value_or("-");

    Workspace w(opened_on_canvas({ testing::canvas_window(3, PanelKind::News, 0, 0, 340, 320) }));
    // Done before signing in, so that the saved symbol is there when window 3 gets its first view.
    // Window 4 has a saved symbol before it exists, which lets the later check tell the group's
    // QQQ from its own MSFT.
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.canvas.symbols[3] = "MSFT";
        v.canvas.symbols[4] = "MSFT";
        v.link_symbols[core::link_color_index(core::LinkColor::Green)] = "QQQ";
        cx.notify();
    });
    w.sign_in();
    auto const symbol_of
        = [&](std::uint64_t id) { return canvas_widget_symbol(w.view().canvas_widgets.at(id), w.app()); };
    EXPECT_EQ(symbol_of(3), "MSFT") << "its own saved symbol";
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        auto grouped = testing::canvas_window(4, PanelKind::News, 400, 0, 340, 320);
        grouped.group = core::LinkColor::Green;
        v.canvas.windows.push_back(grouped);
        // The id stays 3 while the kind changes, so finding a view under that id is not enough:
        // its kind has to match the window too, or it is replaced.
        v.canvas.windows[0].kind = PanelKind::AccountDetails;
        cx.notify();
    });
    w.redraw();
    EXPECT_EQ(symbol_of(4), "QQQ") << "the group's symbol";
    EXPECT_EQ(canvas_widget_kind(w.view().canvas_widgets.at(3)), PanelKind::AccountDetails) << "a new view of the kind";
}

// The views, observers and subscribers are kept in separate maps beside the layout, so each has to
// be emptied when its window goes. An entry left behind would keep a removed window's view or its
// market data alive.
TEST(CanvasWorkspace, RemovingEveryWindowDropsTheirViewsSubscribersAndObservers)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 340, 320),
        testing::canvas_window(2, PanelKind::AccountDetails, 400, 0, 360, 950) }));
    w.sign_in();
    EXPECT_EQ(w.view().canvas_widgets.size(), 2u);
    EXPECT_EQ(w.view().canvas_widget_observers.size(), 2u);
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.canvas.windows.clear();
        cx.notify();
    });
    w.redraw();
    EXPECT_TRUE(w.view().canvas_widgets.empty());
    EXPECT_TRUE(w.view().canvas_widget_observers.empty());
    EXPECT_TRUE(w.view().canvas_widget_subscribers.empty());
    EXPECT_TRUE(w.shows("canvas-surface"));
}

TEST(CanvasWorkspace, TheWidgetPickerOpensOverTheCanvasAndEnterAddsTheKindFocusedAndInView)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(1, PanelKind::News, 0, 0, 340, 320) }));
    // This is the one test here that types into a field, so it binds the text input's keys itself.
    kit::bind_text_input_keys(w.app());
    w.sign_in();
    auto port = w.harness->read().views.main_view;
    port->open_widget_picker(w.app());
    w.redraw();
    ASSERT_TRUE(w.shows("widget-picker")) << "drawn by the canvas";
    // Starts the count anew, so that the check below sees just the writes that follow the picker's
    // choice.
    canvas_saves(w);
    w.test().type(w.window(), "positions");
    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_FALSE(w.view().widget_picker);
    auto const& windows = w.view().canvas.windows;
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows.back().kind, PanelKind::Positions);
    EXPECT_EQ(w.view().focused, (WidgetRef { widget_ref::Canvas { windows.back().id } }));
    EXPECT_TRUE(w.view().focus_display);
    EXPECT_EQ(w.view().canvas_widgets.count(windows.back().id), 1u);
    w.test().advance_clock(1s);
    EXPECT_EQ(canvas_saves(w), 1u) << "the placement and its reveal make one write";

    port->open_widget_picker(w.app());
    w.redraw();
    // Nothing is typed this time, so the picker's standing choice, Watchlist, is taken. With shift
    // the kind waits for a click on the canvas instead of being added at once.
    w.test().press(w.window(), "shift-enter");
    w.redraw();
    EXPECT_EQ(w.view().placement, PanelKind::Watchlist) << "armed for a click";
    EXPECT_TRUE(w.shows("canvas-placement-overlay"));
}

TEST(CanvasWorkspace, LeavingATabKeepsEachWindowsSymbolAndDropsWhatBelongsToTheShownCanvas)
{
    Workspace w(opened_on_canvas({ testing::canvas_window(6, PanelKind::News, 0, 0, 340, 320) }));
    w.sign_in();
    // The symbol is set on the view alone. Leaving the tab has to copy it into the layout's
    // symbols under the window's id, or it would be lost with the view.
    canvas_widget_set_symbol(w.view().canvas_widgets.at(6), "IBM", w.app());
    // Fills in the focus, the waiting kind, a running pan and a pending landing at once. Each
    // refers to the canvas on show, and one carried over to another tab could act on a window that
    // is not there.
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.focused = widget_ref::Canvas { 6 };
        v.placement = PanelKind::Chart;
        begin_canvas_pan(v, { 10, 10 });
        v.pending_geometry = core::CanvasRect { 1, 2, 3, 4 };
    });
    w.harness->read().views.main_view->leave_canvas_tab(w.app());
    auto const& view = w.view();
    EXPECT_EQ(view.canvas.symbols.at(6), "IBM");
    EXPECT_FALSE(view.focused);
    EXPECT_FALSE(view.placement);
    EXPECT_FALSE(view.canvas_drag);
    EXPECT_FALSE(view.pending_geometry);
}

} // namespace
} // namespace kovex::features
