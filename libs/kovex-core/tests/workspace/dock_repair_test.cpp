// Tests of the repair of a read dock layout, the migration of the older seven-group layout and
// the built-in default.
#include <kovex/core/workspace/dock_legacy_layout.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/core/workspace/dock_repair.h>

#include "dock_test_trees.h"

#include <gtest/gtest.h>

#include <set>

namespace kovex::core {
namespace {

using namespace dock_test;
using enum PanelKind;

// Every tab made here has instance 0, the form that the repair treats as a kind's primary widget.
std::vector<TabId> primaries(std::initializer_list<PanelKind> kinds)
{
    std::vector<TabId> tabs;
    for (auto const kind : kinds)
        tabs.push_back(tab(kind));
    return tabs;
}

// Every primary widget once in the tree or hidden, ids unique and below next_id.
void expect_consistent(DockLayout const& layout)
{
    // One set serves both loops, so a widget that is in the tree and also hidden fails just as a
    // repeat within either of them does.
    std::set<TabId> seen;
    for (auto const each : dock_all_tabs(layout))
        EXPECT_TRUE(seen.insert(each).second) << tab_id_text(each);
    // Only primaries may be hidden; a hidden entry with an instance above 0 breaks the rule.
    for (auto const each : layout.hidden) {
        EXPECT_EQ(each.instance, 0u);
        EXPECT_TRUE(seen.insert(each).second) << tab_id_text(each);
    }
    for (auto const kind : all_panel_kinds)
        EXPECT_TRUE(seen.contains(tab(kind))) << panel_kind_name(kind);
    // Equality is allowed because next_id holds the last id given out, not the next free one: an
    // island 5 alone repairs to next_id 5.
    EXPECT_GE(layout.next_id, dock_max_node_id(layout.root));
}

TEST(DockRepair, PlacesMissingPrimaryWidgets)
{
    // The layout comes in with next_id 0, below its only node id. All missing kinds join the one
    // island, so no node is made and next_id rises just to 5.
    auto alone = repair_dock_layout(layout_of(island(5, { tab(Chart) }), 0));
    EXPECT_EQ(alone.root,
        island(5,
            primaries({ Chart, AccountDetails, Watchlist, OptionChain, Positions, OrderHistory, ActiveTrader, Level2,
                TimeSales, OrderEntry, News })));
    EXPECT_EQ(alone.hidden, primaries({ Tv }));
    EXPECT_EQ(alone.next_id, 5u);

    // OrderEntry joins the Positions island when met; News finds no TimeSales island yet.
    auto pair = repair_dock_layout(layout_of(island(5, { tab(Chart), tab(Positions) }), 0));
    // OrderEntry now directly follows Positions, ahead of AccountDetails, while in the case above
    // it came near the end. News still ends the list.
    EXPECT_EQ(pair.root,
        island(5,
            primaries({ Chart, Positions, OrderEntry, AccountDetails, Watchlist, OptionChain, OrderHistory,
                ActiveTrader, Level2, TimeSales, News })));
    expect_consistent(pair);
}

TEST(DockRepair, DropsRepeatsBadHiddenEntriesLinksAndSymbols)
{
    // Watchlist is repeated within island 2 and Chart is repeated across the two islands. The
    // first occurrence in tree order stays, so island 3 keeps just News#2.
    auto layout = layout_of(split(1, Axis::Row,
                                { { 1, island(2, { tab(Watchlist), tab(Chart), tab(Watchlist) }, 2) },
                                    { 1, island(3, { tab(Chart), tab(News, 2) }) } }),
        3);
    // Chart#4 goes because it is no primary, Watchlist because it is already in the tree, and the
    // second Tv because it is a repeat.
    layout.hidden = { tab(Chart, 4), tab(Watchlist), tab(Watchlist), tab(Tv), tab(Tv) };
    layout.links = { { tab(Chart), 3 }, { tab(Positions), 1 }, { tab(Chart, 9), 2 }, { tab(News), 6 },
        { tab(News, 2), 5 }, { tab(Level2), 0 } };
    layout.symbols
        = { { tab(Level2), "KVXA" }, { tab(TimeSales, 7), "AAPL" }, { tab(News, 2), "MSFT" }, { tab(OrderEntry), "" } };
    auto const repaired = repair_dock_layout(layout);
    auto const& row = std::get<Split>(repaired.root);
    auto const& first = std::get<Island>(row.children[0].node);
    // Just the first two tabs are compared, since primaries placed by the repair may follow them.
    EXPECT_EQ(std::vector(first.tabs.begin(), first.tabs.begin() + 2), primaries({ Watchlist, Chart }));
    // Active index 2 pointed at the repeated Watchlist. The repair brings the index into the range
    // of the two tabs left, giving 1, which is Chart; it does not follow the widget to its first
    // place at 0.
    EXPECT_EQ(first.active, 1u);
    EXPECT_EQ(row.children[1].node, island(3, { tab(News, 2) }));
    EXPECT_EQ(repaired.hidden, primaries({ Tv }));
    // Three of the six links stay. Positions is not a linkable kind, Chart#9 is not in the tree,
    // and colour 6 of News is past the last index, 5. Level2 was absent from the given tree but
    // keeps its link, because the repair places it.
    std::map<TabId, std::uint8_t> const links { { tab(Chart), 3 }, { tab(News, 2), 5 }, { tab(Level2), 0 } };
    EXPECT_EQ(repaired.links, links);
    // A widget's symbol stays with a widget that is still there (a primary always is).
    std::map<TabId, std::string> const symbols { { tab(Level2), "KVXA" }, { tab(News, 2), "MSFT" } };
    EXPECT_EQ(repaired.symbols, symbols);
    // The highest instance left in the tree is News#2. The dropped Chart#4, Chart#9 and
    // TimeSales#7 do not count.
    EXPECT_EQ(repaired.next_instance, 2u);
    expect_consistent(repaired);
}

TEST(DockRepair, GivesFreshIdsToRepeatedAndZeroIds)
{
    // The root takes id 4 first, so the island that repeats it and the island with id 0 both need
    // new ids. Counting goes on from the greatest id in the tree, 4, and not from the given
    // next_id of 1, giving 5 and 6; island 2 keeps its id.
    auto layout = layout_of(
        split(4, Axis::Column,
            { { 1, island(4, { tab(Chart) }) }, { 1, island(0, { tab(News) }) }, { 1, island(2, { tab(Tv) }) } }),
        1);
    auto const repaired = repair_dock_layout(layout);
    auto const& column = std::get<Split>(repaired.root);
    EXPECT_EQ(column.id, 4u);
    EXPECT_EQ(dock_node_id(column.children[0].node), 5u);
    EXPECT_EQ(dock_node_id(column.children[1].node), 6u);
    EXPECT_EQ(dock_node_id(column.children[2].node), 2u);
    EXPECT_EQ(repaired.next_id, 6u);
    // Sizes come out as shares of their sum: 1, 1 and 1 become a third each.
    for (auto const& child : column.children)
        EXPECT_NEAR(child.size, 1.0 / 3, 1e-6);
}

TEST(DockRepair, ATreeWithoutTabsGivesTheDefault)
{
    // An empty island is not filled with the missing primaries; the whole layout gives way to the
    // default, and the given next_id of 9 goes with it.
    EXPECT_EQ(repair_dock_layout(layout_of(split(1, Axis::Row, { { 1, island(2, {}) } }), 9)), default_dock_layout());
}

TEST(DockDefaultLayout, HoldsEveryKindButTvAndIsAlreadyRepaired)
{
    auto const layout = default_dock_layout();
    expect_consistent(layout);
    EXPECT_EQ(layout.hidden, primaries({ Tv }));
    // Repairing the default must change nothing, otherwise a default layout that is stored and
    // read back would differ from a fresh one.
    EXPECT_EQ(repair_dock_layout(layout), layout);
    for (auto const& child : std::get<Split>(layout.root).children)
        EXPECT_EQ(std::get<Split>(child.node).children.size(), 2u);
}

LegacyPartition group(std::initializer_list<PanelKind> kinds)
{
    return LegacyPartition { std::vector<PanelKind>(kinds), 0 };
}

TEST(DockLegacyLayout, BecomesTheTreeOfTwelveNodes)
{
    LegacyDockLayout legacy { group({ AccountDetails }), group({ Watchlist }), group({ OptionChain, Chart }),
        group({ Positions, OrderEntry }), group({ OrderHistory }), group({ ActiveTrader, Level2 }),
        group({ TimeSales, News }), 300, 300, 0.5F, 0.5F, 0.5F, 0.5F };
    auto const migrated = repair_dock_layout(migrate_legacy_dock_layout(legacy));
    auto const& row = std::get<Split>(migrated.root);
    // Seven groups give seven islands, and five splits join them, which makes twelve nodes; the
    // root row has the last id.
    EXPECT_EQ(row.id, 12u);
    ASSERT_EQ(row.children.size(), 3u);
    EXPECT_NEAR(row.children[0].size, 0.2, 1e-6);
    EXPECT_NEAR(row.children[1].size, 0.6, 1e-6);
    EXPECT_NEAR(row.children[2].size, 0.2, 1e-6);
    EXPECT_EQ(migrated.next_id, 12u);
    EXPECT_EQ(migrated.hidden, primaries({ Tv }));
    expect_consistent(migrated);

    // A share of 0.02 is raised to 0.1 and its neighbour gets the remaining 0.9.
    legacy.left_top_frac = 0.02F;
    legacy.center_bottom_right.tabs.clear();
    auto const changed = repair_dock_layout(migrate_legacy_dock_layout(legacy));
    auto const& left = std::get<Split>(std::get<Split>(changed.root).children[0].node);
    EXPECT_NEAR(left.children[0].size, 0.1, 1e-6);
    EXPECT_NEAR(left.children[1].size, 0.9, 1e-6);
    auto const& centre = std::get<Split>(std::get<Split>(changed.root).children[1].node);
    // With one of the two bottom groups empty, their split would hold a single child. Node 4
    // therefore stands directly under the centre split in its place.
    EXPECT_EQ(dock_node_id(centre.children[1].node), 4u);
}

} // namespace
} // namespace kovex::core
