// The signed-in main window's dock drawn by the real main view: the islands and their tab
// strips, the split handles, tab clicks, closes, drags and drops, the add menu, the keyboard
// lock across frames, a press while the workspace is covered, the market data of hidden and
// inactive tabs, and what reaches layout.json.
#include "layer_probes.h"
#include "workspace_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/dock_add_menu.h>
#include <kovex/features/main_view/dock_tab_strip.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using core::TabId;
using testing::Workspace;
using testing::WorkspaceOptions;

// Names the share and the node, so nested braces in the layouts below stay readable; the node is
// moved in, not copied again.
core::SplitChild child(float share, core::DockNode node)
{
    return core::SplitChild { share, std::move(node) };
}

// Two islands side by side, each with its own tabs; the kinds not named stay hidden.
core::DockLayout two_islands(std::vector<TabId> left, std::vector<TabId> right, float share = 0.5f)
{
    core::DockLayout layout;
    // The root split has id 3, next to islands 1 and 2. The right island gets what the left
    // leaves, so the two shares add up to 1.
    layout.root = core::Split { 3, core::Axis::Row,
        { child(share, core::Island { 1, std::move(left), 0 }),
            child(1 - share, core::Island { 2, std::move(right), 0 }) } };
    // Like next_instance below, this holds the highest number already in use, here the root's own
    // id.
    layout.next_id = 3;
    auto const tabs = core::dock_all_tabs(layout);
    // A new tab gets next_instance + 1, so the value must not lie below an instance in use. With
    // charts 0 and 5 it becomes 5, and the next tab added is number 6.
    for (auto const& tab : tabs)
        layout.next_instance = std::max(layout.next_instance, tab.instance);
    // A kind's instance 0 is its primary widget and must be either in the tree or hidden. The
    // search is for that exact tab, so an island holding chart 5 alone still leaves chart 0 among
    // the hidden ones.
    for (auto const kind : core::all_panel_kinds)
        if (std::find(tabs.begin(), tabs.end(), TabId { kind, 0 }) == tabs.end())
            layout.hidden.push_back({ kind, 0 });
    return layout;
}

TEST(DockWorkspace, AfterSigningInTheWindowShowsTheDockWithItsTabStrips)
{
    // The workspace starts signed out, which is why the dock's absence can be checked before
    // sign_in.
    Workspace w;
    EXPECT_FALSE(w.shows("dock-root")) << "signed out: the sign-in screen's place";
    w.sign_in();
    ASSERT_TRUE(w.shows("dock-root"));
    EXPECT_TRUE(w.view().workspace_active);
    // The ids carry the island's id and the tab's position in its strip. Inactive tabs are in the
    // strip too, so the second tabs of islands 3, 4, 6 and 7 must show.
    for (char const* tab : { "island-1-tab-0", "island-2-tab-0", "island-3-tab-0", "island-3-tab-1", "island-4-tab-0",
             "island-4-tab-1", "island-5-tab-0", "island-6-tab-1", "island-7-tab-1" })
        EXPECT_TRUE(w.shows(tab)) << tab;
    for (char const* label :
        { "Account", "Watchlist", "Chain", "Chart", "Positions", "Entry", "Orders", "Trader", "L2", "T&S", "News" })
        EXPECT_TRUE(w.drew_text(label)) << label;
    EXPECT_TRUE(w.shows("widget-nav-sink"));
    // The navigation keys reach the dock through this focus, so no other element may take it at
    // sign-in.
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id()) << "the main view holds the keyboard";
}

TEST(DockWorkspace, ASplitHandleDragStopsAtTheMinimumAndWritesLayoutOnceOnRelease)
{
    // Two watchlists, instances 0 and 1, give both sides the same minimum of 240 px. In a window
    // 600 wide, less the 4 px handle, they share 596 px and start at 298 each.
    Workspace w({ .dock = two_islands({ { PanelKind::Watchlist, 0 } }, { { PanelKind::Watchlist, 1 } }),
        .size = { 600, 800 },
        .seed = {} });
    w.sign_in();
    // The numbers below hold only if the dock fills the window's width.
    ASSERT_EQ(w.bounds("dock-root")->size.width, 600);
    // The handle's id is made of the split's id, 3, and its position among the split's handles, 0.
    auto const handle = w.centre("rz-3-0");
    w.test().mouse_down(w.window(), handle);
    // The first move leaves the left side at 248 px, still above 240. The second asks for 178 and
    // the third for 98, or 98 / 596 = 0.164, and both are held at 240.
    for (float dx : { -50.0f, -120.0f, -200.0f })
        w.test().mouse_move(w.window(), { handle.x + dx, handle.y }, gui::MouseButton::Left);
    auto const& split = std::get<core::Split>(w.view().dock.root);
    EXPECT_NEAR(split.children[0].size, 240.0f / 596.0f, 1e-4) << "asked for 0.164, held at the watchlist's 240 px";
    // What the left side does not give up stays with the right: 356 of 596 px.
    EXPECT_NEAR(split.children[1].size, 1 - 240.0f / 596.0f, 1e-4);
    // dock_saves returns the writes since it was last called and starts again from zero, so the 1
    // after the release is followed by a 0 for the later move.
    EXPECT_EQ(w.dock_saves(), 0u) << "nothing is written while the pointer moves";
    EXPECT_EQ(std::get<core::Split>(w.stored_dock().root).children[0].size, 0.5f);

    w.test().mouse_up(w.window(), { handle.x - 200, handle.y });
    EXPECT_EQ(w.dock_saves(), 1u);
    EXPECT_NEAR(std::get<core::Split>(w.stored_dock().root).children[0].size, 240.0f / 596.0f, 1e-4);
    EXPECT_FALSE(w.view().split_drag);
    w.test().mouse_move(w.window(), { 10, 10 });
    EXPECT_EQ(w.dock_saves(), 0u) << "a move without a held handle writes nothing";
}

TEST(DockWorkspace, LikeTabsAreNumberedByInstanceAndTheOnlyTabHasNoCloseButton)
{
    // Instances 0 and 5 leave a gap on purpose: the labels count the charts in order of instance
    // and do not print the instance, so chart 5 is "Chart 2". News is alone of its kind and gets
    // no number.
    Workspace w({ .dock = two_islands({ { PanelKind::Chart, 0 } }, { { PanelKind::Chart, 5 }, { PanelKind::News, 0 } }),
        .size = { 1200, 800 },
        .seed = {} });
    w.sign_in();
    EXPECT_TRUE(w.drew_text("Chart 1"));
    EXPECT_TRUE(w.drew_text("Chart 2"));
    EXPECT_EQ(dock_tab_close_tooltip(w.view().dock, { PanelKind::Chart, 5 }), "Close Chart 2");
    EXPECT_EQ(dock_tab_texts(w.view().dock, { PanelKind::News, 0 }).label, "News");

    // This closes chart 5. News then moves up to position 0 of island 2, so the same button id
    // closes News the second time.
    w.test().click(w.window(), gui::ElementId("island-2-close-0"));
    w.redraw();
    EXPECT_TRUE(w.drew_text("Chart")) << "the one chart left has its plain label";
    EXPECT_FALSE(w.drew_text("Chart 1"));
    // An extra instance is gone for good when closed, its view included, unlike the primary News
    // checked at the end.
    EXPECT_FALSE(w.view().dock_instances.contains({ PanelKind::Chart, 5 })) << "its view went with it";

    w.test().click(w.window(), gui::ElementId("island-2-close-0"));
    w.redraw();
    auto const tabs = core::dock_all_tabs(w.view().dock);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_FALSE(w.shows("island-1-close-0")) << "the dock's only tab cannot be closed";
    EXPECT_TRUE(w.shows("island-1-tab-0"));
    // Chart 5 was dropped, while News, with instance 0, must be kept here for the add menu to
    // bring back.
    auto const& hidden = w.view().dock.hidden;
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), TabId { PanelKind::News, 0 }), hidden.end())
        << "a closed primary widget is only hidden";
}

TEST(DockWorkspace, OnlyAChartTabWhoseSavedStateStaysOnThisComputerCarriesTheBadge)
{
    // Ten saved extra charts beside the main one: cloud sync numbers the first ten charts only.
    Workspace w(
        { .dock = two_islands({ { PanelKind::Chart, 0 }, { PanelKind::Chart, 1 } }, { { PanelKind::Chart, 10 } }),
            .size = { 1200, 800 },
            .seed = [](storage::Stores& files) {
                // Saved charts count, not open tabs: instances 2 to 9 have saved state but no tab
                // in this dock. The main chart and instances 1 to 9 make ten, so instance 10 is
                // the eleventh.
                for (std::uint64_t instance = 1; instance <= 10; ++instance)
                    storage::update_chart_prefs(
                        storage::dock_extra_chart_slot(instance),
                        [](storage::ChartPrefs& prefs) { prefs.symbol = "AAPL"; }, files.chart_state_store());
            } });
    w.sign_in();
    EXPECT_TRUE(w.shows("island-2-unsynced-0")) << "the eleventh chart is saved on this computer only";
    EXPECT_FALSE(w.shows("island-1-unsynced-0")) << "the main chart is synced";
    EXPECT_FALSE(w.shows("island-1-unsynced-1"));
}

TEST(DockWorkspace, AnEmptyIslandAsksForATabAndAnActiveIndexPastTheEndShowsTheLastTab)
{
    Workspace w;
    w.sign_in();
    // The tree is replaced directly, past the dock's operations, to reach two states at once: an
    // active index of 5 on an island of three tabs, and an island with no tabs.
    w.update([](MainView& view, auto&) {
        view.dock.root = core::Split { 3, core::Axis::Row,
            { child(0.5f,
                  core::Island { 1,
                      { { PanelKind::AccountDetails, 0 }, { PanelKind::News, 0 }, { PanelKind::Watchlist, 0 } }, 5 }),
                child(0.5f, core::Island { 2, {}, 0 }) } };
    });
    w.redraw();
    EXPECT_TRUE(w.drew_text("Drag a tab here"));
    EXPECT_TRUE(w.shows("island-2-add")) << "the empty island still has its add button";
    // This set holds the widgets drawn in the last frame, so it is read after the redraw. Index 5
    // falls back to 2, the watchlist; News at index 1 stays behind it.
    auto const& drawn = w.view().rendered_widgets_prev;
    EXPECT_TRUE(drawn.contains(widget_ref::Primary { PanelKind::Watchlist })) << "the third tab's widget";
    EXPECT_FALSE(drawn.contains(widget_ref::Primary { PanelKind::News }));
}

TEST(DockWorkspace, TheAddMenuBringsBackAHiddenPrimaryAndOtherwiseAddsAnInstance)
{
    Workspace w;
    w.sign_in();
    // The number in the button's id is the island that receives the tab; the rows of the menu
    // carry it too, as in add-7-Tv.
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    ASSERT_TRUE(w.shows("dock-add-menu"));
    EXPECT_TRUE(w.shows("add-7-OptionChain"));
    EXPECT_TRUE(w.drew_text("Add widget"));
    EXPECT_FALSE(w.view().open_menu_rects.empty()) << "the open menu's rectangle keeps web views clear";
    // Taken before the first addition, so both results can be measured against it: no change for
    // the TV, one more for the watchlist.
    auto const instances = w.view().dock.next_instance;

    w.test().click(w.window(), gui::ElementId("add-7-Tv"));
    w.redraw();
    EXPECT_FALSE(w.shows("dock-add-menu")) << "a row's click closes the menu";
    // The TV was the one hidden primary, so it returns with instance 0 and the hidden list becomes
    // empty.
    EXPECT_EQ(core::dock_find_island_of_tab(w.view().dock, { PanelKind::Tv, 0 }), 7u);
    EXPECT_TRUE(w.view().dock.hidden.empty());
    EXPECT_EQ(w.view().dock.next_instance, instances) << "the primary came back: no new instance";
    EXPECT_EQ(w.dock_saves(), 1u);

    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.test().click(w.window(), gui::ElementId("add-7-Watchlist"));
    w.redraw();
    // The primary watchlist is already in the dock, so the row makes a new instance with the next
    // free number, one above the last one used.
    TabId const added { PanelKind::Watchlist, instances + 1 };
    EXPECT_EQ(core::dock_find_island_of_tab(w.view().dock, added), 7u);
    EXPECT_TRUE(w.view().dock_instances.contains(added)) << "the new instance has its view";
    // With two watchlists in the dock both are numbered, and the higher instance comes second.
    EXPECT_TRUE(w.drew_text("Watchlist 2"));
}

TEST(DockWorkspace, EveryAddMenuRowShowsItsKindsIconInTheMutedColour)
{
    Workspace w({ .dock = std::nullopt, .size = { 1600, 900 }, .seed = {} });
    w.sign_in();
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.test().advance_clock(std::chrono::milliseconds(500));
    w.redraw();
    ASSERT_TRUE(w.shows("dock-add-menu"));
    // The colour is read from the theme in use, so the test holds whatever the palette's values
    // are.
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, w.app());
    // The list is the menu's own, so a kind added to it is tested without a change here, and needs
    // an icon the program can serve.
    for (auto const kind : add_menu_kinds) {
        auto const path = panel_icon_path(kind);
        auto const row = w.bounds(gui::ElementId(add_menu_row_id(7, kind)));
        ASSERT_TRUE(row) << path;
        // The search covers the whole window by the icon's path, so a count of 1 also means that
        // nothing outside the menu draws the same icon in this frame.
        auto const sprites = kit::testing::sprites_of(w.window(), path);
        ASSERT_EQ(sprites.size(), 1u) << path << ": the program serves the icon and the row draws it once";
        auto const& icon = sprites.front();
        EXPECT_EQ(icon.bounds.size, (gui::Size<gui::Pixels> { 16, 16 })) << path;
        EXPECT_TRUE(row->contains(icon.bounds.center())) << path << " lies in its row";
        EXPECT_LT(icon.bounds.center().x, row->center().x) << path << " comes before the title";
        EXPECT_EQ(icon.color, muted) << path;
    }
}

TEST(DockWorkspace, TheAddMenuKeepsClearOfTheTitleBarAndEightPixelsInsideTheOtherSides)
{
    // A top of -1 is a marker, not a position: it means that the menu must hang from its button.
    struct Case {
        gui::Size<float> window;
        char const* button;
        // The menu's expected top; its right edge is checked against the window's.
        float top;
    };
    for (auto const& [size, button, top] : std::array<Case, 2> { {
             // 160 px at least, in a window too low for it below the title bar: it starts at 46.
             { { 1200, 200 }, "island-1-add", 46 },
             // Under the top-right island's button, pushed left off the window's right side.
             { { 1200, 800 }, "island-6-add", -1 },
         } }) {
        // A new workspace per case, as the window's size is set when it is made.
        Workspace w({ .dock = std::nullopt, .size = size, .seed = {} });
        w.sign_in();
        w.test().click(w.window(), gui::ElementId(button));
        w.test().advance_clock(std::chrono::milliseconds(500));
        w.redraw();
        auto const menu = w.bounds("dock-add-menu");
        ASSERT_TRUE(menu) << button;
        // A menu that starts at 46 and is at least 160 high ends at 206 or lower, below a window
        // of 200. The upper limit wins there, so the bottom is not checked.
        if (top >= 0)
            EXPECT_FLOAT_EQ(menu->top(), top) << button;
        else
            EXPECT_FLOAT_EQ(menu->top(), w.bounds(gui::ElementId(button))->bottom() + 4) << button << " hangs below";
        // The right-hand limit matters for island 6, whose button sits near the window's right
        // side; the left-hand one makes sure that the push does not go too far.
        EXPECT_LE(menu->right(), size.width - 8) << button;
        EXPECT_GE(menu->left(), 8) << button;
    }
}

TEST(DockWorkspace, LinkableWidgetsCarryALinkChipWhoseMenuPutsThemIntoAColour)
{
    Workspace w;
    w.sign_in();
    // Each id ends in the widget's kind, and a chip shows just for the tab its island has in
    // front.
    for (auto const* chip : { "link-chip-dock-Watchlist", "link-chip-dock-OptionChain", "link-chip-dock-ActiveTrader",
             "link-chip-dock-TimeSales" })
        EXPECT_TRUE(w.shows(chip)) << chip;
    for (auto const* chip :
        { "link-chip-dock-AccountDetails", "link-chip-dock-Positions", "link-chip-dock-OrderHistory" })
        EXPECT_FALSE(w.shows(chip)) << chip << ": its kind does not link";

    // Press and release are sent at one point, which the caller works out from the current frame.
    // The clock then runs on and a frame is drawn, so the next lookup finds the menu in its new
    // state.
    auto press = [&](gui::Point<float> at) {
        w.test().mouse_down(w.window(), at);
        w.test().mouse_up(w.window(), at);
        w.test().advance_clock(std::chrono::milliseconds(500));
        w.redraw();
    };
    press(w.centre("link-chip-dock-Watchlist"));
    ASSERT_TRUE(w.shows("link-menu"));
    EXPECT_EQ(w.view().link_menu_for, WidgetRef(widget_ref::Primary { PanelKind::Watchlist }));
    EXPECT_TRUE(w.drew_text("Link"));
    for (int row = 0; row <= 6; ++row)
        EXPECT_TRUE(w.shows(gui::ElementId("link-palette" + std::to_string(row)))) << row;
    // The check mark is found by its icon and then placed by geometry: lying inside row 0 is what
    // shows that no colour is chosen yet.
    auto const checks = kit::testing::sprites_of(w.window(), "icons/check.svg");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(w.bounds("link-palette0")->contains(checks.front().bounds.center())) << "\"None\" is current";

    // The menu is still open for the watchlist. A press on another widget's chip must move it in
    // one go, not just close it.
    press(w.centre("link-chip-dock-OptionChain"));
    EXPECT_EQ(w.view().link_menu_for, WidgetRef(widget_ref::Primary { PanelKind::OptionChain }))
        << "the menu moved to the other widget";
    w.test().click(w.window(), gui::ElementId("link-palette2"));
    w.redraw();
    EXPECT_FALSE(w.shows("link-menu")) << "a choice closes the menu";
    // Row 0 is "None", so row 2 stores colour 1, the one the tooltip below calls Green. A widget
    // without a link has no entry, hence a map with one element.
    EXPECT_EQ(w.view().dock.links, (std::map<TabId, std::uint8_t> { { { PanelKind::OptionChain, 0 }, 1 } }));
    EXPECT_EQ(w.dock_saves(), 1u);
    EXPECT_EQ(w.stored_dock().links, w.view().dock.links) << "layout.json holds the colour";
    // The pointer was last on the menu's row, so it is brought back to the chip; the 600 ms let
    // the tooltip appear.
    w.test().mouse_move(w.window(), w.centre("link-chip-dock-OptionChain"));
    w.test().advance_clock(std::chrono::milliseconds(600));
    w.redraw();
    EXPECT_TRUE(w.drew_text("Linked: Green. Click to change"));

    // The first press opens the menu and the second closes it. If an outside press closed it and
    // the chip then toggled it, the menu would be open again, which the empty link_menu_for rules
    // out.
    press(w.centre("link-chip-dock-Watchlist"));
    press(w.centre("link-chip-dock-Watchlist"));
    EXPECT_FALSE(w.view().link_menu_for) << "the chip's second press closes its menu";
    press(w.centre("link-chip-dock-Watchlist"));
    press(w.centre("island-3"));
    EXPECT_FALSE(w.view().link_menu_for) << "a press outside closes it";
    press(w.centre("link-chip-dock-Watchlist"));
    // The result says whether a menu was there to dismiss, so true proves that the kit knows of
    // this one.
    EXPECT_TRUE(kit::dismiss_top_menu(w.window().id(), w.app())) << "registered with the kit's menus";
    w.redraw();
    EXPECT_FALSE(w.view().link_menu_for);
    // Counted since the check after Green was chosen: opening, closing and dismissing the menu
    // write nothing.
    EXPECT_EQ(w.dock_saves(), 0u);

    // The keys choose wherever the pointer is: End goes to the last colour, Enter takes it.
    press(w.centre("link-chip-dock-Watchlist"));
    w.test().mouse_move(w.window(), w.centre("island-3"));
    EXPECT_TRUE(w.test().press(w.window(), "end"));
    EXPECT_TRUE(w.test().press(w.window(), "enter"));
    w.redraw();
    EXPECT_FALSE(w.view().link_menu_for);
    // Colours count from 0, so the last one is link_color_count - 1. The widget is the one the
    // menu was opened for, not the one under the pointer.
    EXPECT_EQ(w.view().dock.links.at({ PanelKind::Watchlist, 0 }), core::link_color_count - 1);
}

TEST(DockWorkspace, AnOptionContractDroppedOnAWidgetThatCannotShowOneIsRefusedWithAWarning)
{
    Workspace w;
    w.sign_in();
    // Reads the texts afresh from the window's notification list on each call, oldest first as the
    // final comparison expects. A notification without a message counts as an empty text.
    auto warnings = [&] {
        std::vector<std::string> texts;
        auto const root = kit::root_of(w.window(), w.app());
        for (auto const& shown : root->read(w.app()).notification_list.read(w.app()).notifications)
            texts.push_back(shown.read(w.app()).message.value_or(""));
        return texts;
    };
    // The chain's own view is looked up for its entity id, which a drag carries as its owner.
    auto const chain
        = canvas_widget_view(*widget_view_handle(w.view(), widget_ref::Primary { PanelKind::OptionChain }));
    // Sends the drop straight to the handler, without the pointer. The owner tells a contract that
    // came from the target widget itself from one that came from elsewhere.
    auto drop = [&](WidgetRef ref, gui::EntityId owner) {
        ContractDrag const drag { std::make_shared<std::string const>("AAPL240315C00150000"), "AAPL", owner };
        w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            drop_symbol_on_widget(v, ref, dropped_symbol(drag), window, cx);
        });
    };
    // The three drops must stay silent for different reasons. This one goes to an option chain, a
    // kind that refuses contracts, and is let off because the drag's owner is that same chain.
    drop(widget_ref::Primary { PanelKind::OptionChain }, chain.entity_id());
    // News would refuse a contract, but instance 42 is not in the dock, so there is no widget to
    // warn about.
    drop(widget_ref::Dock { { PanelKind::News, 42 } }, {});
    drop(widget_ref::Primary { PanelKind::Chart }, {});
    EXPECT_TRUE(warnings().empty()) << "its own chain, a widget that is gone, and a kind that takes contracts";

    drop(widget_ref::Primary { PanelKind::News }, {});
    // The same target as in the first drop, now with an empty owner, so the refusal is reported.
    // The owner alone makes the difference.
    drop(widget_ref::Primary { PanelKind::OptionChain }, {});
    EXPECT_EQ(warnings(),
        (std::vector<std::string> {
            option_contract_refusal(PanelKind::News), option_contract_refusal(PanelKind::OptionChain) }));
    EXPECT_EQ(w.dock_saves(), 0u);
}

TEST(DockWorkspace, AChartAddedBeyondTheTenCloudSyncCoversRaisesTheNotSyncedWarningOnce)
{
    std::vector<TabId> left;
    std::vector<TabId> right;
    // Charts 0 to 4 go left and 5 to 9 right: ten in the dock, the main chart among them, so the
    // next one is the first beyond the limit.
    for (std::uint64_t instance = 0; instance < 10; ++instance)
        (instance < 5 ? left : right).push_back({ PanelKind::Chart, instance });
    Workspace w({ .dock = two_islands(left, right), .size = { 1600, 900 }, .seed = {} });
    w.sign_in();
    w.test().click(w.window(), gui::ElementId("island-1-add"));
    w.test().click(w.window(), gui::ElementId("add-1-Chart"));
    w.redraw();
    EXPECT_EQ(core::dock_all_tabs(w.view().dock).size(), 11u) << "the chart is added all the same";
    auto const root = kit::root_of(w.window(), w.app());
    auto const& shown = root->read(w.app()).notification_list.read(w.app()).notifications;
    // One notification, not several for the click and the redraw; the check also guards front()
    // below.
    ASSERT_EQ(shown.size(), 1u);
    auto const& notification = shown.front().read(w.app());
    EXPECT_EQ(notification.title, "Not synced");
    EXPECT_EQ(notification.message,
        "This chart won't be synced to your account: cloud sync covers up to 10 charts. Close a synced chart and "
        "the oldest unsynced one takes its place.");
}

TEST(DockWorkspace, TheAddButtonMovesTheMenuAndClosesItsOwnAndAPressInsideKeepsIt)
{
    Workspace w;
    w.sign_in();
    // There is one menu for the whole dock, and add_menu_island says whose it is. The second click
    // comes while the menu of island 2 is open.
    w.test().click(w.window(), gui::ElementId("island-2-add"));
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    EXPECT_EQ(w.view().add_menu_island, 7u) << "the menu moved to the other island";
    // On the menu's "Add widget" header, which takes no click.
    auto const menu = *w.bounds("dock-add-menu");
    // A point just inside the menu's top left corner: 24 px in from the left and 10 px down.
    gui::Point<float> const header { menu.origin.x + 24, menu.origin.y + 10 };
    w.test().mouse_down(w.window(), header);
    w.test().mouse_up(w.window(), header);
    EXPECT_EQ(w.view().add_menu_island, 7u) << "a press inside keeps it";
    // The button is pressed while its menu is open. Closing on the press and toggling on the click
    // would leave it open again, and an empty add_menu_island shows that this does not happen.
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    EXPECT_EQ(w.view().add_menu_island, std::nullopt) << "its own button closes it once, not again";
}

// A widget body that counts its renders.
struct CountingBody {
    // The counter lives in the test, because the body is moved into an entity and the test reads
    // the count without going through it.
    int* renders;
    gui::AnyElement render(gui::Window&, gui::Context<CountingBody>&)
    {
        ++*renders;
        return gui::AnyElement(gui::div().size_full());
    }
};

TEST(DockWorkspace, WidgetBodiesAreCachedOnlyWhileNoMenuIsOpen)
{
    Workspace w;
    w.sign_in();
    int renders = 0;
    w.update([&](MainView& view, gui::Context<MainView>& cx) {
        // Replaces the watchlist's view with the counting body; the watchlist's tab is in front,
        // so the body is drawn with the dock.
        view.primaries.insert_or_assign(PanelKind::Watchlist,
            PendingWidget { PanelKind::Watchlist, gui::AnyView(cx.app().new_entity(CountingBody { &renders })) });
        cx.notify();
    });
    w.redraw();
    ASSERT_GE(renders, 1);
    // The first frames must draw the body at least once, so the comparison starts from the count
    // reached by now and not from zero.
    auto const before = renders;
    w.redraw();
    EXPECT_EQ(renders, before) << "no menu: the main view's frames leave the cached body alone";
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    ASSERT_TRUE(w.shows("dock-add-menu"));
    // Taken with the menu already open, so the increase comes from the redraw after it and not
    // from the opening.
    auto const open = renders;
    w.redraw();
    EXPECT_GT(renders, open) << "the open menu's frames draw the body with the main view";
}

TEST(DockWorkspace, ALockSetInTheFrameItsWidgetIsFirstDrawnSurvivesThatRender)
{
    Workspace w;
    w.sign_in();
    WidgetRef const news = widget_ref::Primary { PanelKind::News };
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        // News is tab 1 of island 7, behind Time & Sales. Selecting and locking happen in one
        // update with no frame between, so News is not yet among the widgets drawn last. A release
        // rule that looked only at that set would drop the lock at once.
        select_dock_tab(view, 7, 1, cx);
        lock_widget(view, news, true, window, cx);
    });
    w.redraw();
    EXPECT_EQ(w.view().locked, news);
    // After the frame News counts as drawn, so from here on the lock no longer depends on being
    // new.
    EXPECT_TRUE(w.view().rendered_widgets_prev.contains(news));
}

TEST(DockWorkspace, ALockedWidgetWhoseTabIsSwitchedAwayIsReleasedAndFocusReturnsToTheMainView)
{
    Workspace w;
    w.sign_in();
    WidgetRef const news = widget_ref::Primary { PanelKind::News };
    // The click brings News to the front before it is locked, so the release below can come only
    // from switching away.
    w.test().click(w.window(), gui::ElementId("island-7-tab-1"));
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        lock_widget(view, news, true, window, cx);
    });
    w.redraw();
    ASSERT_EQ(w.view().locked, news);
    // The focus must have left the main view, or the last check of this test would pass without
    // anything being given back.
    EXPECT_NE(w.window().focused(), w.view().focus_handle.id()) << "the lock holds the keyboard inside the widget";

    // Tab 0 is the other tab of the island. News is then no longer drawn, and the redraw is where
    // the lock is released.
    w.test().click(w.window(), gui::ElementId("island-7-tab-0"));
    w.redraw();
    EXPECT_EQ(w.view().locked, std::nullopt);
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id());
}

TEST(DockWorkspace, TheNavigationKeysMoveTheRingSwitchTabsLockAndUnlock)
{
    Workspace w;
    w.sign_in();
    // Asks the view anew at each call, since every key press may move the focus.
    auto const focused = [&] { return w.view().focused; };
    // No widget has the focus yet, so the first press only picks a starting point; the second one
    // moves to the right.
    w.test().press(w.window(), "right");
    EXPECT_EQ(focused(), WidgetRef(widget_ref::Primary { PanelKind::AccountDetails })) << "first the top-left widget";
    EXPECT_TRUE(w.view().focus_display);
    w.test().press(w.window(), "right");
    EXPECT_EQ(focused(), WidgetRef(widget_ref::Primary { PanelKind::OptionChain }));
    // The result is thrown away on purpose: the call resets the count, so the 1 below belongs to
    // the "]" key.
    w.dock_saves();
    // The key goes to the next tab of the same island, from the chain to the chart. The active tab
    // is part of the layout, hence one write.
    w.test().press(w.window(), "]");
    EXPECT_EQ(focused(), WidgetRef(widget_ref::Primary { PanelKind::Chart }));
    EXPECT_TRUE(core::dock_tab_is_shown(w.view().dock, { PanelKind::Chart, 0 }));
    EXPECT_EQ(w.dock_saves(), 1u);

    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_EQ(w.view().locked, WidgetRef(widget_ref::Primary { PanelKind::Chart }));
    // Escape works in two steps: this press ends the lock and hands the keyboard back to the main
    // view, and the next one, with nothing locked, hides the ring.
    w.test().press(w.window(), "escape");
    w.redraw();
    EXPECT_EQ(w.view().locked, std::nullopt) << "the frame's unlock key";
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id());
    EXPECT_TRUE(w.view().focus_display) << "the ring stays on the widget";
    w.test().press(w.window(), "escape");
    EXPECT_FALSE(w.view().focus_display) << "a second Escape hides the ring";
}

TEST(DockWorkspace, APressOnAWidgetTakesNoFocusWhileTheWorkspaceIsCovered)
{
    // Each case sets one of the two flags, so each must block the focus without the other's help.
    struct Case {
        bool dialog_open;
        bool web_views_hidden;
        char const* what;
    };
    for (auto const [dialog_open, web_views_hidden, what] :
        std::array { Case { true, false, "a dialog" }, Case { false, true, "the settings page" } }) {
        Workspace w;
        w.sign_in();
        auto const island = w.bounds("island-7");
        ASSERT_TRUE(island);
        // Midway across and 20 px above the island's lower edge: in the widget's body, well away
        // from the tab strip at the top.
        gui::Point<float> const inside { island->origin.x + island->size.width / 2,
            island->origin.y + island->size.height - 20 };
        ASSERT_EQ(w.view().focused, std::nullopt);
        auto const press = [&] {
            w.test().mouse_down(w.window(), inside);
            w.test().mouse_up(w.window(), inside);
        };
        // The flags are set directly, with no dialog or settings page opened, so nothing drawn on
        // top can catch the press in the widget's place.
        w.update([&](MainView& v, auto&) {
            v.dialog_open = dialog_open;
            v.web_views_hidden = web_views_hidden;
        });
        press();
        EXPECT_EQ(w.view().focused, std::nullopt) << what;
        w.update([](MainView& v, auto&) {
            v.dialog_open = false;
            v.web_views_hidden = false;
        });
        press();
        // This is the control: it proves that the point does lie on a widget, so the first result
        // is not due to a press that missed.
        EXPECT_NE(w.view().focused, std::nullopt) << "uncovered, the same press focuses the widget";
    }
}

TEST(DockWorkspace, AHiddenPrimaryStopsItsMarketDataAndAnInactiveTabKeepsItFlowing)
{
    Workspace w;
    w.sign_in();
    // The test asks for a symbol in the name of the News widget, through the subscriber the view
    // keeps for that primary.
    auto const subscriber = w.view().primary_subscribers.at(PanelKind::News);
    app::want_market_data(subscriber, { net::SubscriptionEntry { "ZZNEWS", 0, 1, 0, 0 } });
    w.redraw();
    auto const& registry = *w.view().registry;
    // The tab must be behind another one here, or the next check would say nothing about inactive
    // tabs.
    ASSERT_FALSE(core::dock_tab_is_shown(w.view().dock, { PanelKind::News, 0 })) << "behind Time & Sales";
    EXPECT_TRUE(net::symbol_wanted(registry, "ZZNEWS", net::MarketDataKind::Quotes));

    // Position 1 on island 7 is News. Closing it hides the primary, and the symbol must drop out
    // of the registry without the widget withdrawing its request.
    w.test().click(w.window(), gui::ElementId("island-7-close-1"));
    w.redraw();
    EXPECT_FALSE(net::symbol_wanted(registry, "ZZNEWS", net::MarketDataKind::Quotes)) << "hidden";

    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.test().click(w.window(), gui::ElementId("add-7-News"));
    w.redraw();
    // want_market_data was called once, at the start, so the request outlived the hidden time and
    // counts again when the widget returns.
    EXPECT_TRUE(net::symbol_wanted(registry, "ZZNEWS", net::MarketDataKind::Quotes)) << "shown again";
}

TEST(DockWorkspace, ATabDraggedOntoAnotherIslandMovesThereAndLayoutIsWrittenOnceAtTheDrop)
{
    Workspace w;
    w.sign_in();
    // Both points are taken before the press, from the same frame, because the drag may change
    // what is drawn.
    auto const from = w.centre("island-1-tab-0");
    auto const to = w.centre("island-2");
    w.test().mouse_down(w.window(), from);
    // Six equal steps, from t = 1/6 to t = 1, so the last move ends exactly at the centre of
    // island 2.
    for (int step = 1; step <= 6; ++step) {
        float const t = static_cast<float>(step) / 6;
        w.test().mouse_move(
            w.window(), { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t }, gui::MouseButton::Left);
    }
    ASSERT_TRUE(w.window().has_active_drag());
    // The pointer rests on the island's body, so the target names island 2 and leaves its second
    // field empty.
    EXPECT_EQ(w.view().dock_drop_target, DockDropTarget(IslandDropTarget { 2, std::nullopt }));
    EXPECT_EQ(w.dock_saves(), 0u) << "no write while the tab moves";
    w.test().mouse_up(w.window(), to);
    w.redraw();
    EXPECT_EQ(w.dock_saves(), 1u);
    TabId const account { PanelKind::AccountDetails, 0 };
    // The view and the stored file are checked separately: a move that was not saved would pass
    // the first check and fail the second.
    EXPECT_EQ(core::dock_find_island_of_tab(w.view().dock, account), 2u);
    EXPECT_EQ(core::dock_find_island_of_tab(w.stored_dock(), account), 2u) << "layout.json holds the new tree";
    // The target must be cleared by the drop, as no later move of this drag would do it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(w.view().dock_drop_target));
}

TEST(DockWorkspace, ADraggedTabShowsItsStripLabelAndADraggedAddMenuRowItsKindsShortLabel)
{
    Workspace w({ .dock = two_islands({ { PanelKind::Chart, 0 } }, { { PanelKind::Chart, 5 }, { PanelKind::News, 0 } }),
        .size = { 1200, 800 },
        .seed = {} });
    w.sign_in();
    // The chip's text is 12 px, the strip's 11 px: only the chip draws the label at 12 px.
    auto chip_drew = [&](std::string const& text) {
        // The label is shaped here with the chip's size and weight, and the glyphs are compared
        // with what the last frame drew. If the chip's font changes, these values must follow.
        gui::Font medium;
        medium.weight = 500;
        auto const glyphs = testing::glyphs_of(w.app(), text, 12, medium);
        return std::ranges::any_of(w.window().scene().primitives, [&](gui::Primitive const& primitive) {
            auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
            return run && run->font_size == 12 && run->glyphs == glyphs;
        });
    };
    // A null menu_button means that the source is in the tab strip already; otherwise the menu has
    // to be opened before its row can be found.
    struct Case {
        char const* menu_button;
        char const* source;
        std::string label;
    };
    // The dragged tab is chart 5, the second chart, so its label has the number. A menu row stands
    // for a kind and has no instance yet, so it shows the plain name.
    for (auto const& [menu_button, source, label] : std::array<Case, 2> { {
             { nullptr, "island-2-tab-0", "Chart 2" },
             { "island-1-add", "add-1-Chart", "Chart" },
         } }) {
        if (menu_button) {
            w.test().click(w.window(), gui::ElementId(menu_button));
            w.redraw();
        }
        auto const from = w.centre(source);
        // A press alone does not make a drag; the two moves with the button held do, and the check
        // below makes sure of it before the chip is looked for.
        w.test().mouse_down(w.window(), from);
        w.test().mouse_move(w.window(), { from.x + 40, from.y + 60 }, gui::MouseButton::Left);
        w.test().mouse_move(w.window(), { from.x + 80, from.y + 120 }, gui::MouseButton::Left);
        ASSERT_TRUE(w.window().has_active_drag()) << source;
        EXPECT_TRUE(w.shows("tab-drag-preview")) << source;
        EXPECT_TRUE(chip_drew(label)) << source;
        // The release ends this drag, so the next pass can start its own; the preview must be gone
        // in the frame after it.
        w.test().mouse_up(w.window(), { 5, 795 });
        w.redraw();
        EXPECT_FALSE(w.shows("tab-drag-preview")) << source;
    }
}

TEST(DockWorkspace, AnAddMenuRowDroppedOnAnIslandAddsANewInstanceThere)
{
    Workspace w;
    w.sign_in();
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.redraw();
    // Taken before the drop, so the new tab's number can be told in advance: one above it.
    auto const instances = w.view().dock.next_instance;
    w.drag(w.centre("add-7-Watchlist"), w.centre("island-1"));
    TabId const added { PanelKind::Watchlist, instances + 1 };
    // The tab goes to the island under the pointer, 1, and not to island 7, which the menu was
    // opened for.
    EXPECT_EQ(core::dock_find_island_of_tab(w.view().dock, added), 1u);
    EXPECT_EQ(w.view().add_menu_island, std::nullopt) << "the drop closed the menu";
    EXPECT_EQ(w.dock_saves(), 1u);
    EXPECT_EQ(core::dock_find_island_of_tab(w.stored_dock(), added), 1u);
}

TEST(DockWorkspace, AStaleWidgetRefResolvesToNothingAndChangesNothing)
{
    Workspace w;
    w.sign_in();
    // Both refs are well formed but name nothing: no News tab has instance 42, and no canvas
    // window has id 99.
    WidgetRef const gone = widget_ref::Dock { { PanelKind::News, 42 } };
    WidgetRef const no_window = widget_ref::Canvas { 99 };
    EXPECT_EQ(widget_view_handle(w.view(), gone), std::nullopt);
    EXPECT_EQ(widget_view_handle(w.view(), no_window), std::nullopt);
    EXPECT_EQ(widget_current_symbol(w.view(), gone, w.app()), std::nullopt);
    // These are copies, so they keep the state from before the calls and can be compared with it
    // afterwards.
    auto const dock_before = w.view().dock;
    auto const canvas_before = w.view().canvas;
    // The calls are made in one update, so a stray change by one of them cannot be tidied up by a
    // frame before the checks.
    w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        set_widget_link_color(view, gone, core::LinkColor::Blue, cx);
        set_widget_link_color(view, no_window, core::LinkColor::Red, cx);
        propagate_widget_symbol(view, gone, "AAPL", cx);
        lock_widget(view, gone, true, window, cx);
        close_dock_tab(view, { PanelKind::News, 42 }, cx);
        set_widget_symbol(view, gone, "AAPL", cx.app());
    });
    EXPECT_EQ(w.view().dock, dock_before);
    EXPECT_EQ(w.view().canvas, canvas_before);
    EXPECT_EQ(w.view().locked, std::nullopt);
    // The symbol passed for the missing widget must not end up in a link group's slot, where
    // linked widgets could pick it up.
    EXPECT_EQ(w.view().link_symbols[0], std::nullopt);
    EXPECT_EQ(w.dock_saves(), 0u);
}

} // namespace
} // namespace kovex::features
