// The dock island's pop-out button in the signed-in window: its tooltip by the popped-out state,
// what a click asks the pop-out windows to open (view, title, sizes at the font scale, web page)
// or bring back, and the focus a widget gives up when it leaves.
#include "workspace_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/dock_tab_buttons.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kovex::features {
namespace {

using core::PanelKind;
using core::TabId;
using namespace std::chrono_literals;
using testing::Workspace;

// Stands in for the code that opens and brings back windows and keeps what it was asked for. The
// lists are shared pointers, so the callbacks write to the same lists the test reads, even through
// a copy of the actions.
struct Recorded {
    std::shared_ptr<std::vector<PopoutRequest>> opened { std::make_shared<std::vector<PopoutRequest>>() };
    std::shared_ptr<std::vector<WidgetRef>> brought_back { std::make_shared<std::vector<WidgetRef>>() };
    DockPopoutActions actions;

    Recorded()
    {
        // The list pointers already exist here, as member initialisers run before the
        // constructor's body. Each callback captures its own pointer and not this object.
        actions.open_popout = [opened = opened](MainView&, PopoutRequest const& request, gui::Window&,
                                  gui::Context<MainView>&) { opened->push_back(request); };
        actions.bring_back_popout = [brought_back = brought_back](MainView&, WidgetRef const& ref, gui::Window&,
                                        gui::Context<MainView>&) { brought_back->push_back(ref); };
    }
};

// Runs the toggle with the view, window and context it needs. The popped-out state is passed as
// given, so a test that says true also puts the matching entry into view.popouts itself.
void toggle(Workspace& w, TabId tab, bool popped_out, DockPopoutActions const& actions)
{
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_dock_tab_popout(view, tab, popped_out, actions, window, cx);
    });
}

TEST(DockTabButtons, TheShownTabsPopOutButtonSaysWhatAClickWouldDo)
{
    Workspace w;
    w.sign_in();
    TabId const watchlist { PanelKind::Watchlist, 0 };
    // The button belongs to the tab its island shows, so the test first makes sure that the
    // watchlist is that tab.
    ASSERT_TRUE(core::dock_tab_is_shown(w.view().dock, watchlist));
    auto const island = core::dock_find_island_of_tab(w.view().dock, watchlist);
    ASSERT_TRUE(island);
    gui::ElementId const id("island-" + std::to_string(*island) + "-popout");
    // The pointer goes to the dock's centre first. On the second call it still rests on the
    // button, and without leaving it there would be no new hover to show the changed text. Each
    // 600 ms wait gives the tooltip time to go or to appear.
    auto hover = [&] {
        w.test().mouse_move(w.window(), w.centre("dock-root"));
        w.test().advance_clock(600ms);
        w.test().mouse_move(w.window(), w.centre(id));
        w.test().advance_clock(600ms);
        w.redraw();
    };
    hover();
    EXPECT_TRUE(w.drew_text("Open in a window"));
    // The entry is put in by hand and no window opens: the tooltip depends on the view's state
    // alone.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        view.popouts[widget_ref::Primary { PanelKind::Watchlist }] = PopoutEntry {};
        cx.notify();
    });
    hover();
    EXPECT_TRUE(w.drew_text("Bring back"));
}

TEST(DockTabButtons, PoppingOutAsksForTheKindsWindowAtTheFontScale)
{
    // Both sizes are already scaled: size is the window's first size, least the smallest it may
    // get.
    struct Case {
        TabId tab;
        char const* title;
        core::CanvasSize size;
        core::CanvasSize least;
        PopoutWebView web_view;
    };
    // The font scale is seeded before signing in, so it is in the stored preferences when the
    // workspace comes up.
    Workspace w({ .dock = std::nullopt, .size = { 1200, 800 }, .seed = [](storage::Stores& files) {
                     storage::set_font_scale(1.25f, files.prefs_store());
                 } });
    w.sign_in();
    Recorded recorded;
    // The expected sizes are the unscaled ones times 1.25: the option chain's 860 by 654 becomes
    // 1075 by 817.5, and its minimum of 450 by 300 becomes 562.5 by 375. These products are exact
    // in binary floating point, so plain equality works. The watchlist opens at its minimum.
    for (auto const& c : std::array<Case, 3> { {
             { { PanelKind::Watchlist, 0 }, "Watchlist", { 300, 585 }, { 300, 585 }, PopoutWebView::None },
             { { PanelKind::OptionChain, 0 }, "Option Chain", { 1075, 817.5f }, { 562.5f, 375 }, PopoutWebView::None },
             { { PanelKind::News, 0 }, "News", { 1125, 700 }, { 425, 400 }, PopoutWebView::None },
         } }) {
        // The recorder is shared by the three cases, so the list is emptied to let the count of 1
        // speak for this click.
        recorded.opened->clear();
        toggle(w, c.tab, false, recorded.actions);
        // The check must end the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(recorded.opened->size(), 1u) << c.title;
        auto const& request = recorded.opened->front();
        EXPECT_EQ(request.widget, widget_ref_of_tab(c.tab)) << c.title;
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.size, c.size) << c.title;
        EXPECT_EQ(request.min_size, c.least) << c.title;
        EXPECT_EQ(request.web_view, c.web_view) << c.title;
        // The view handed over must be the widget's own, not merely the right title and size.
        EXPECT_EQ(canvas_widget_kind(request.view), c.tab.kind) << c.title;
    }
}

TEST(DockTabButtons, AWidgetWithoutAViewOpensNothingButLeavesTheFocus)
{
    Workspace w;
    w.sign_in();
    Recorded recorded;
    // Two ways to have no view: the TV, whose view does not exist yet, and chart instance 7, which
    // the dock does not hold.
    for (auto const tab : { TabId { PanelKind::Tv, 0 }, TabId { PanelKind::Chart, 7 } }) {
        w.update([&](MainView& view, gui::Context<MainView>& cx) {
            // The focus is set again in each pass, because the toggle clears it; otherwise the
            // second pass would find it empty from the start.
            view.focused = widget_ref_of_tab(tab);
            cx.notify();
        });
        toggle(w, tab, false, recorded.actions);
        EXPECT_TRUE(recorded.opened->empty()) << tab_id_text(tab);
        EXPECT_EQ(w.view().focused, std::nullopt) << tab_id_text(tab);
    }
    EXPECT_EQ(dock_popout_request(w.view(), { PanelKind::Tv, 0 }), std::nullopt) << "the TV before its view exists";
}

TEST(DockTabButtons, APoppedOutTabIsBroughtBack)
{
    Workspace w;
    w.sign_in();
    Recorded recorded;
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        view.popouts[widget_ref::Primary { PanelKind::Watchlist }] = PopoutEntry {};
        cx.notify();
    });
    toggle(w, { PanelKind::Watchlist, 0 }, true, recorded.actions);
    // Comparing the whole list also proves that there was a single call. The tab with instance 0
    // is reported as the kind's primary widget.
    EXPECT_EQ(*recorded.brought_back, (std::vector<WidgetRef> { widget_ref::Primary { PanelKind::Watchlist } }));
    EXPECT_TRUE(recorded.opened->empty());
}

} // namespace
} // namespace kovex::features
