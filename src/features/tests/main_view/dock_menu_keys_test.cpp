// The keys of the dock's open menus through the program's key bindings: the add menu and the
// link menus take Down, Up, Home, End and Enter wherever the pointer is, each opens with no row
// highlighted, and an Enter with none closes the menu without a choice and goes no further: the
// widget under the focus ring is not locked by it.
#include "workspace_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/dock_add_menu.h>
#include <kovex/features/main_view/link_groups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using core::TabId;
using testing::Workspace;

TEST(DockMenuKeys, TheAddMenuTakesTheKeysWhereverThePointerIs)
{
    Workspace w({ .dock = std::nullopt, .size = { 1600, 900 }, .seed = {} });
    w.sign_in();
    w.test().click(w.window(), gui::ElementId("island-7-add"));
    w.test().advance_clock(std::chrono::milliseconds(500));
    w.redraw();
    auto const menu = w.bounds("dock-add-menu");
    ASSERT_TRUE(menu);
    gui::Point<gui::Pixels> const away { menu->left() > 200 ? menu->left() - 150 : menu->right() + 150,
        menu->center().y };
    w.test().mouse_move(w.window(), away);
    ASSERT_FALSE(menu->contains(away));
    auto const instances = w.view().dock.next_instance;
    // End goes to the last row, Home back to the first, Down to the second; Enter adds it.
    for (auto const* key : { "end", "home", "down" })
        EXPECT_TRUE(w.test().press(w.window(), key)) << key << " is the menu's";
    w.redraw();
    auto const second = add_menu_kinds[1];
    auto const* row = w.test().element(w.window(), gui::ElementId(add_menu_row_id(7, second)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->style.background) << "the highlighted row looks hovered";
    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_FALSE(w.shows("dock-add-menu")) << "Enter chose the row and closed the menu";
    bool const added = core::dock_find_island_of_tab(w.view().dock, { second, 0 }) == 7u
        || core::dock_find_island_of_tab(w.view().dock, { second, instances + 1 }) == 7u;
    EXPECT_TRUE(added) << "the second row's widget is in the island";
}

TEST(DockMenuKeys, EachAddMenuOpensWithNoRowHighlightedWhateverRowAnotherIslandsMenuEndedOn)
{
    Workspace w({ .dock = std::nullopt, .size = { 1600, 900 }, .seed = {} });
    w.sign_in();
    auto open = [&](std::uint64_t island) {
        w.test().click(w.window(), gui::ElementId("island-" + std::to_string(island) + "-add"));
        w.test().advance_clock(std::chrono::milliseconds(500));
        w.redraw();
        EXPECT_EQ(w.view().add_menu_island, island);
    };
    auto highlighted = [&](std::uint64_t island) {
        std::vector<core::PanelKind> rows;
        for (auto const kind : add_menu_kinds)
            if (auto const* row = w.test().element(w.window(), gui::ElementId(add_menu_row_id(island, kind)));
                row && row->style.background)
                rows.push_back(kind);
        return rows;
    };
    open(7);
    for (auto const* key : { "down", "down" })
        EXPECT_TRUE(w.test().press(w.window(), key)) << key;
    w.redraw();
    ASSERT_EQ(highlighted(7), std::vector { add_menu_kinds[1] });
    // Straight from island 7's menu left on a row to island 1's, and back to island 7's.
    open(1);
    EXPECT_TRUE(highlighted(1).empty()) << "island 1's menu starts unhighlighted";
    auto const layout = w.view().dock;
    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_EQ(w.view().dock, layout) << "Enter with no row highlighted adds nothing";
    EXPECT_FALSE(w.shows("dock-add-menu")) << "and closes the menu";
    open(7);
    EXPECT_TRUE(highlighted(7).empty()) << "island 7's menu starts unhighlighted again";
}

TEST(DockMenuKeys, EachLinkMenuOpensWithNoRowHighlightedWhateverRowTheLastOneEndedOn)
{
    Workspace w;
    w.sign_in();
    auto press = [&](char const* chip) {
        auto const at = w.centre(chip);
        w.test().mouse_down(w.window(), at);
        w.test().mouse_up(w.window(), at);
        w.test().advance_clock(std::chrono::milliseconds(500));
        w.redraw();
    };
    // The highlighted row, by the background only it has ("None" is row 0).
    auto highlighted = [&]() -> std::optional<int> {
        for (int row = 0; row <= 6; ++row)
            if (auto const* shown = w.test().element(w.window(), gui::ElementId("link-palette" + std::to_string(row)));
                shown && shown->style.background)
                return row;
        return std::nullopt;
    };
    auto keys = [&](std::vector<char const*> const& pressed) {
        for (auto const* key : pressed)
            EXPECT_TRUE(w.test().press(w.window(), key)) << key;
        w.redraw();
    };
    std::map<TabId, std::uint8_t> const watchlist_green { { { PanelKind::Watchlist, 0 }, 1 } };

    press("link-chip-dock-Watchlist");
    EXPECT_FALSE(highlighted());
    keys({ "down", "down", "down" });
    EXPECT_EQ(highlighted(), 2) << "Green";
    keys({ "enter" });
    ASSERT_EQ(w.view().dock.links, watchlist_green);

    // The chain's menu is open with no row highlighted; Enter closes it, linking nothing.
    auto expect_fresh_chain_menu = [&](char const* after) {
        ASSERT_TRUE(w.shows("link-menu")) << after;
        EXPECT_EQ(w.view().link_menu_for, WidgetRef(widget_ref::Primary { PanelKind::OptionChain })) << after;
        EXPECT_FALSE(highlighted()) << after;
        EXPECT_TRUE(w.test().press(w.window(), "enter")) << after;
        w.redraw();
        EXPECT_EQ(w.view().dock.links, watchlist_green) << after << ": the chain stays unlinked";
        EXPECT_FALSE(w.view().link_menu_for) << after << ": the menu closed without a choice";
    };
    press("link-chip-dock-OptionChain");
    expect_fresh_chain_menu("after a choice in the watchlist's menu");

    press("link-chip-dock-Watchlist");
    keys({ "down", "down" });
    press("link-chip-dock-OptionChain");
    expect_fresh_chain_menu("straight from the watchlist's menu left on a row");

    press("link-chip-dock-OptionChain");
    keys({ "down" });
    press("link-chip-dock-OptionChain");
    press("link-chip-dock-OptionChain");
    expect_fresh_chain_menu("after its own menu was closed on \"None\"");
    EXPECT_FALSE(w.view().link_menu_for);
}

TEST(DockMenuKeys, KeysGivenToAnOpenMenuGoNoFurtherThanItWhileTheFocusRingIsOnAWidget)
{
    Workspace w;
    w.sign_in();
    WidgetRef const chain = widget_ref::Primary { PanelKind::OptionChain };
    auto open_menu = [&](char const* trigger) {
        auto const at = w.centre(trigger);
        w.test().mouse_down(w.window(), at);
        w.test().mouse_up(w.window(), at);
        w.test().advance_clock(std::chrono::milliseconds(500));
        w.redraw();
    };
    // The ring on the chain, by the keys; no widget holds the lock.
    w.test().press(w.window(), "right");
    w.test().press(w.window(), "right");
    ASSERT_EQ(w.view().focused, chain);
    ASSERT_EQ(w.view().locked, std::nullopt);
    auto const links = w.view().dock.links;

    struct Case {
        char const* trigger;
        char const* menu;
    };
    for (auto const& [trigger, menu] : std::vector<Case> {
             { "link-chip-dock-OptionChain", "link-menu" },
             { "link-chip-dock-Watchlist", "link-menu" },
             { "island-7-add", "dock-add-menu" },
         }) {
        auto const layout = w.view().dock;
        open_menu(trigger);
        ASSERT_TRUE(w.shows(menu)) << trigger;
        EXPECT_TRUE(w.test().press(w.window(), "enter")) << trigger;
        w.redraw();
        EXPECT_FALSE(w.shows(menu)) << trigger << ": Enter with nothing highlighted closed the menu";
        EXPECT_EQ(w.view().locked, std::nullopt) << trigger << ": and locked no widget";
        EXPECT_EQ(w.view().focused, chain) << trigger << ": the ring stays where it was";
        EXPECT_EQ(w.view().dock, layout) << trigger << ": nothing was chosen";
        // Escape with the menu closed goes on to the workspace, which has nothing to unlock.
        w.test().press(w.window(), "escape");
        w.redraw();
        EXPECT_EQ(w.view().locked, std::nullopt) << trigger;
    }
    EXPECT_EQ(w.view().dock.links, links);

    // With no menu open, Enter is the workspace's again: it locks the widget under the ring.
    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_EQ(w.view().locked, chain);
}

} // namespace
} // namespace kovex::features
