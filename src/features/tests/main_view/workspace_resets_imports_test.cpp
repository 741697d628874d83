// What reaches the workspace from outside it, in the signed-in window of the real main view: the
// reset of the shown workspace with widgets popped out, the keys that move between tabs, a shared
// layout arriving by its share code, and the trade prints of the order flow.
#include "canvas_harness.h"

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::notices;
using testing::opened_on_canvas;
using testing::stored_canvas;
using testing::Workspace;

// Changes the workspace through the main view's own functions or by delivering a network event,
// then compares the view's state, and in places the stored layout, with what is expected. The
// reset tests work on the table of popped-out widgets and on a copy of the canvas, the tab test on
// a dock layout written beforehand. The import tests send a board as the network would and read
// the canvas and the last notice. The last test follows one trade print from its event into the
// order flow store. popped_out reduces the table to its keys, so a set comparison shows both lost
// and left-over entries.
std::set<WidgetRef> popped_out(Workspace& w)
{
    std::set<WidgetRef> refs;
    for (auto const& [ref, entry] : w.view().popouts)
        refs.insert(ref);
    return refs;
}

TEST(WorkspaceFeeds, AResetBringsBackThePopOutsOfTheWidgetsItReplacesAndNoOthers)
{
    Workspace w(opened_on_canvas(
        { canvas_window(1, PanelKind::News, 0, 0, 400, 400), canvas_window(2, PanelKind::Chart, 420, 0, 600, 400) }));
    w.sign_in();
    // One reference for each way a widget can be named: the chart's primary, a window of the shown
    // tab, a window id the shown tab does not have, and a further chart instance of the dock.
    WidgetRef const primary = widget_ref::Primary { PanelKind::Chart };
    WidgetRef const window = widget_ref::Canvas { 2 };
    WidgetRef const elsewhere = widget_ref::Canvas { 99 };
    WidgetRef const instance = widget_ref::Dock { { PanelKind::Chart, 3 } };
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        // Empty entries are enough, since what is checked is which keys the reset removes.
        for (auto const& ref : { primary, window, elsewhere, instance })
            v.popouts[ref] = PopoutEntry {};
        reset_workspace_layout(v, cx);
    });
    EXPECT_EQ(popped_out(w), (std::set<WidgetRef> { elsewhere, instance }))
        << "the primary widgets and the shown tab's windows come back; another tab's and the dock's stay";

    // The mode is kept in the view and in its canvas, so both are switched together before the
    // dock is reset.
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        v.mode = core::WorkspaceMode::Dock;
        v.canvas.mode = v.mode;
        // Put back because the canvas reset removed it. A dock reset leaves it popped out and
        // brings back the dock's instance instead.
        v.popouts[primary] = PopoutEntry {};
        // The counter has to come through the reset unchanged, so that a later instance does not
        // reuse an earlier number.
        v.dock.next_instance = 5;
        reset_workspace_layout(v, cx);
    });
    EXPECT_EQ(popped_out(w), (std::set<WidgetRef> { elsewhere, primary })) << "the dock's instances come back";
    EXPECT_EQ(w.view().dock.next_instance, 5u) << "the next chart is instance 6";
}

TEST(WorkspaceFeeds, ACanvasResetFitsTheDefaultWindowsToTheViewportItWasDrawnIn)
{
    Workspace w(opened_on_canvas({ canvas_window(1, PanelKind::News, 0, 0, 400, 400) }));
    w.sign_in();
    // Stops the test if no viewport was recorded, as the size is dereferenced below. It is known
    // once the window has been drawn, which sign_in sees to.
    ASSERT_TRUE(canvas_viewport_size(w.view()));
    // A copy, taken before the view's own reset. The core function applied to it with the same
    // viewport and insets gives the values the view must arrive at.
    auto expected = w.view().canvas;
    auto const size = *canvas_viewport_size(w.view());
    core::reset_canvas_tab(expected, 1, core::CanvasArea { size.width, size.height }, canvas_fit_insets(w.view()));
    w.update([](MainView& v, gui::Context<MainView>& cx) { reset_workspace_layout(v, cx); });
    // Exact comparison of the zoom and pan works because both sides come from the same calculation
    // on the same input.
    EXPECT_EQ(w.view().canvas.zoom, expected.zoom);
    EXPECT_EQ(w.view().canvas.pan_x, expected.pan_x);
    EXPECT_EQ(w.view().canvas.windows, expected.windows);
}

TEST(WorkspaceFeeds, TheNextTabKeyOnTheLastOfThreeTabsShowsTheFirst)
{
    core::DockLayout layout;
    // The last number is the active tab counted from zero, so 2 is Positions. The island uses id
    // 1, and next_id is set past it.
    layout.root
        = core::Island { 1, { { PanelKind::Chart, 0 }, { PanelKind::News, 0 }, { PanelKind::Positions, 0 } }, 2 };
    layout.next_id = 2;
    // Every kind not in the island goes to the hidden list, so that the layout accounts for each
    // kind once.
    for (auto const kind : core::all_panel_kinds)
        if (kind != PanelKind::Chart && kind != PanelKind::News && kind != PanelKind::Positions)
            layout.hidden.push_back({ kind, 0 });
    testing::WorkspaceOptions options;
    options.dock = layout;
    Workspace w(options);
    w.sign_in();
    // Focus is put on the active tab's widget, since the key acts from the focused widget. From
    // index 2 of three tabs the next one is index 0.
    w.update([](MainView& v, gui::Context<MainView>&) { v.focused = widget_ref::Primary { PanelKind::Positions }; });
    bool handled = false;
    w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
        handled = move_widget_focus(v, "next_tab", window, cx);
    });
    EXPECT_TRUE(handled);
    EXPECT_EQ(std::get<core::Island>(w.view().dock.root).active, 0u) << "it wraps to the first tab";
    EXPECT_EQ(w.view().focused, WidgetRef(widget_ref::Primary { PanelKind::Chart })) << "the ring follows";
    // Read back from the scratch folder, so this checks the save as well as the view.
    EXPECT_EQ(std::get<core::Island>(w.stored_dock().root).active, 0u) << "layout.json holds it";
}

// A board of the web application: a chart and a watch list in blue, the chart inside a group,
// and one widget the desktop has no counterpart of.
constexpr char const* shared_board = R"({"workspaceName":"Morning","shapes":[
    {"id":"g1","type":"group","x":100,"y":50},
    {"id":"s1","type":"trade-chart","x":0,"y":0,"parentId":"g1","props":{"w":800,"h":500,"tag":"blue","symbol":"kvxa"}},
    {"id":"s2","type":"watch-list","x":920,"y":50,"props":{"w":300,"h":500,"tag":"blue","symbol":"brkt"}},
    {"id":"s3","type":"earnings-calendar","x":0,"y":600}]})";

TEST(WorkspaceFeeds, AnImportedLayoutOpensInANewCanvasTabFittedWithItsGroupsSymbol)
{
    Workspace w;
    w.sign_in();
    w.update([](MainView& v, gui::Context<MainView>&) {
        // Sets the state of an import that is waiting for its answer with the dialog open; the
        // arriving layout has to clear both flags.
        v.import_in_flight = true;
        v.layout_import_open = true;
    });
    w.harness->deliver(net::event::LayoutImported { std::string(shared_board) });
    w.redraw();
    auto const& view = w.view();
    EXPECT_FALSE(view.import_in_flight);
    EXPECT_FALSE(view.layout_import_open);
    EXPECT_EQ(view.mode, core::WorkspaceMode::Canvas) << "the dock gave way to the canvas";
    ASSERT_EQ(view.canvas.tabs.size(), 2u);
    // Counted from zero: the new tab is the second and is the one shown.
    EXPECT_EQ(view.canvas.active_tab, 1u);
    EXPECT_EQ(view.canvas.tabs.back().name, "Morning");
    // Of the four shapes, the group only gives its position and the earnings calendar is left out,
    // which leaves the chart and the watch list.
    ASSERT_EQ(view.canvas.windows.size(), 2u);
    EXPECT_EQ(view.canvas.windows[0].kind, PanelKind::Chart);
    // The chart lies at 0 inside a group at 100, so its place on the canvas is the sum of the two.
    EXPECT_EQ(view.canvas.windows[0].x, 100);
    EXPECT_EQ(view.canvas.symbols.at(view.canvas.windows[0].id), "KVXA");
    // The watch list is blue as well and carries another symbol; the chart comes first in the
    // board, so its symbol becomes the group's, upper-cased.
    EXPECT_EQ(view.link_symbols[core::link_color_index(core::LinkColor::Blue)], "KVXA") << "the first blue window's";
    // Fitting the board may shrink the view but must not enlarge it past its natural size.
    EXPECT_LE(view.canvas.zoom, 1.0f);
    EXPECT_EQ(stored_canvas(w).tabs.size(), 2u) << "canvas.json holds the new tab";
    auto const shown = notices(w);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "\u201cMorning\u201d opened in a new tab. 1 widget not yet on desktop was left out.");
}

TEST(WorkspaceFeeds, AnImportIsRefusedAtFiveTabsAndForABoardWithoutDesktopWidgets)
{
    Workspace w;
    w.sign_in();
    struct Case {
        std::string board;
        std::string notice;
    };
    // A copy, so that a refused import that still touched the canvas shows up in the comparison
    // after the loop.
    auto const before = w.view().canvas;
    // Three ways to fail: text that can't be parsed, a board without shapes, and a board whose
    // shapes have no desktop widget. The last notice counts both shapes, including the one of an
    // unknown type.
    for (auto const& [board, notice] : std::vector<Case> {
             { "not json", "Couldn't import the layout: That share code isn't a valid layout" },
             { R"({"shapes":[]})", "Couldn't import the layout: The layout has no widgets" },
             { R"({"shapes":[{"type":"earnings-calendar","x":0,"y":0},{"type":"x","x":0,"y":0}]})",
                 "Couldn't import the layout: None of the layout's 2 widgets are available on desktop yet" },
         }) {
        // Set again for each case, because every refusal is expected to clear it.
        w.update([](MainView& v, gui::Context<MainView>&) { v.import_in_flight = true; });
        w.harness->deliver(net::event::LayoutImported { board });
        w.redraw();
        EXPECT_FALSE(w.view().import_in_flight);
        ASSERT_FALSE(notices(w).empty());
        EXPECT_EQ(notices(w).back(), notice);
    }
    EXPECT_EQ(w.view().canvas, before) << "the canvas is not changed";

    w.update([](MainView& v, gui::Context<MainView>&) {
        // Adds tabs until the function declines, which the assertion below shows to be at five.
        while (core::add_canvas_tab(v.canvas, std::nullopt)) { }
    });
    ASSERT_EQ(w.view().canvas.tabs.size(), 5u);
    // The same board was accepted in the test above, so the refusal here comes from the number of
    // tabs.
    w.harness->deliver(net::event::LayoutImported { std::string(shared_board) });
    w.redraw();
    EXPECT_EQ(
        notices(w).back(), "Couldn't import the layout: You have 5 canvas tabs open. Close one to import a layout.");
    EXPECT_EQ(w.view().canvas.tabs.size(), 5u);
}

TEST(WorkspaceFeeds, TradePrintsReachTheProgramsOrderFlowStoreFromTheStart)
{
    Workspace w;
    w.sign_in();
    auto const* global = w.app().try_global<app::FlowStoreGlobal>();
    ASSERT_TRUE(global && global->store) << "the main view registers the store";
    // The global holds the store under a more general type; the cast gives access to the flow
    // itself.
    auto const store = std::dynamic_pointer_cast<flow::FlowStore>(global->store);
    ASSERT_TRUE(store);
    // If the program's accessor returned another store, prints would be recorded where its readers
    // don't look.
    EXPECT_EQ(flow::program_flow_store(w.app()), store) << "one store for the program";

    // SPY is acquired in the store and subscribed to before the print is delivered, so both sides
    // know the symbol when it arrives.
    store->acquire_flow_symbol("SPY");
    auto const handle = net::subscription_handle_new(w.harness->read().subscriptions);
    net::subscription_add(handle, { { "SPY", 0, 0, 0, 1 } });
    net::TradePrint print;
    print.seq = 7;
    print.price = 10;
    print.size = 100;
    print.trade_time = 1'741'194'000'000;
    w.harness->deliver(net::event::TradePrints { "SPY", { print }, false });
    auto const* flow = store->flow("SPY");
    // Checked before the size is read, since flow returns a pointer. One delivered print must then
    // give exactly one entry.
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->size(), 1u);
}

} // namespace
} // namespace kovex::features
