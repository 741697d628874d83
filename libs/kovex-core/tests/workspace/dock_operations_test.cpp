// Tests of the dock layout's queries and edits: normalising, drops, moves, adding widgets,
// divider drags and the fit of a drop.
#include <kovex/core/workspace/dock_operations.h>

#include "dock_test_trees.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

namespace kovex::core {
namespace {

using namespace dock_test;
using enum PanelKind;

// Checks the dock tree, in which splits share out their length among children and islands hold
// tabs. Edits such as drops, moves and detaches are compared with the tree expected afterwards,
// which has no empty islands, no split with one child and shares that add up to 1. Ids and widget
// instances come from counters in the layout, so the tests follow those too. Shares are compared
// with a small tolerance, since rescaling them rounds.
void expect_sizes(DockNode const& node, std::vector<float> const& expected)
{
    auto const sizes = sizes_of(node);
    // Protects the indexing below. It leaves only this helper, so the calling test goes on after a
    // wrong count.
    ASSERT_EQ(sizes.size(), expected.size());
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_NEAR(sizes[i], expected[i], 1e-6) << "child " << i;
}

TEST(DockNormalize, DropsEmptyIslandsMergesSameAxisSplitsAndRescalesShares)
{
    auto const column
        = split(4, Axis::Column, { { 0.5F, island(5, { tab(Chart) }) }, { 0.5F, island(6, { tab(News) }) } });
    // The empty island goes, and the shares 2 and 6 are divided by their sum of 8. The column
    // inside the row has the other axis and so stays a child of its own.
    auto normal = dock_normalize(
        split(1, Axis::Row, { { 2, island(2, { tab(Watchlist) }) }, { 0, island(3, {}) }, { 6, column } }));
    ASSERT_TRUE(normal);
    expect_sizes(*normal, { 0.25F, 0.75F });
    EXPECT_EQ(std::get<Split>(*normal).children[1].node, column);

    // The inner row has the same axis as the outer one, so its children move up, each with its
    // part of the 0.4: 0.4 * 0.5 = 0.2.
    auto merged = dock_normalize(split(1, Axis::Row,
        { { 0.4F, split(2, Axis::Row, { { 0.5F, island(3, { tab(Chart) }) }, { 0.5F, island(4, { tab(News) }) } }) },
            { 0.6F, island(5, { tab(Tv) }) } }));
    ASSERT_TRUE(merged);
    expect_sizes(*merged, { 0.2F, 0.2F, 0.6F });

    // With no positive share to scale by, the children get equal parts, which also avoids dividing
    // by zero.
    auto zeros = dock_normalize(
        split(1, Axis::Column, { { 0, island(2, { tab(Chart) }) }, { -1, island(3, { tab(News) }) } }));
    ASSERT_TRUE(zeros);
    expect_sizes(*zeros, { 0.5F, 0.5F });

    // Shares whose float sum would overflow still come back as fractions adding up to 1.
    auto const huge = std::numeric_limits<float>::max();
    auto large = dock_normalize(
        split(1, Axis::Row, { { huge, island(2, { tab(Chart) }) }, { huge / 2, island(3, { tab(News) }) } }));
    ASSERT_TRUE(large);
    expect_sizes(*large, { 2.0F / 3, 1.0F / 3 });
}

TEST(DockNormalize, CollapsesSingleChildSplitsAndClampsActive)
{
    // Once the empty island is gone the split has one child, which takes its place and keeps its
    // id 7. The active index 5 is cut back to 1, the last of two tabs.
    auto lone = dock_normalize(
        split(1, Axis::Row, { { 0.5F, island(7, { tab(Chart), tab(News) }, 5) }, { 0.5F, island(3, {}) } }));
    ASSERT_TRUE(lone);
    EXPECT_EQ(*lone, island(7, { tab(Chart), tab(News) }, 1));
    EXPECT_EQ(island_shown_tab(std::get<Island>(*lone)), tab(News));
    // A tree without a single tab normalises to no value, so callers have to check the result
    // before using it.
    EXPECT_FALSE(dock_normalize(split(1, Axis::Row, { { 1, island(2, {}) } })));
}

TEST(DockDrop, RightEdgeOfTheDockAddsAnIslandWithTheEdgeShare)
{
    auto layout
        = layout_of(split(1, Axis::Row,
                        { { 0.3F, island(2, { tab(Watchlist), tab(Chart) }, 1) }, { 0.7F, island(3, { tab(News) }) } }),
            3);
    // The true flag aims at the edge of the whole dock, not at an island. The new island takes
    // 0.22 and the others shrink by 0.78: 0.3 becomes 0.234 and 0.7 becomes 0.546.
    dock_drop_tab(layout, tab(Chart), true, 0, DockSide::Right);
    expect_sizes(layout.root, { 0.234F, 0.546F, 0.22F });
    auto const& children = std::get<Split>(layout.root).children;
    // With Chart gone, the active index 1 would point past the end, so it falls back to 0.
    EXPECT_EQ(children[0].node, island(2, { tab(Watchlist) }, 0));
    EXPECT_EQ(children[2].node, island(4, { tab(Chart) }));
    // The drop moves the counter on to 5, although only the island with id 4 is new in the tree.
    // Where a drop needs a wrapping split, as in the next test, 5 is that split's id.
    EXPECT_EQ(layout.next_id, 5u);
}

TEST(DockDrop, TopEdgeOfAnIslandWrapsItInAColumnSplit)
{
    auto layout
        = layout_of(split(1, Axis::Row,
                        { { 0.3F, island(2, { tab(Watchlist), tab(Chart) }) }, { 0.7F, island(3, { tab(News) }) } }),
            3);
    dock_drop_tab(layout, tab(Chart), false, 3, DockSide::Top);
    auto const& row = std::get<Split>(layout.root);
    // The wrapping split takes over the island's share of the row, so the neighbour keeps its
    // width. The two halves are shares of the new column only.
    EXPECT_FLOAT_EQ(row.children[1].size, 0.7F);
    auto const& wrapped = row.children[1].node;
    EXPECT_EQ(dock_node_id(wrapped), 5u);
    EXPECT_EQ(std::get<Split>(wrapped).axis, Axis::Column);
    EXPECT_EQ(std::get<Split>(wrapped).children[0].node, island(4, { tab(Chart) }));
    expect_sizes(wrapped, { 0.5F, 0.5F });
}

TEST(DockDrop, OntoIslandsAndTheirOwnEdges)
{
    auto const start = layout_of(
        split(1, Axis::Row, { { 0.5F, island(2, { tab(Chart) }) }, { 0.5F, island(3, { tab(News), tab(Tv) }) } }), 3);
    // The only tab of an island dropped on that island's own edge: nothing changes.
    auto layout = start;
    // Splitting an island off its own only tab would leave an empty island beside it, so the drop
    // is a no-op and takes no ids.
    dock_drop_tab(layout, tab(Chart), false, 2, DockSide::Left);
    EXPECT_EQ(layout, start);
    // Onto its own island: shown there.
    dock_drop_tab(layout, tab(Tv), false, 3, std::nullopt);
    EXPECT_EQ(std::get<Island>(std::get<Split>(layout.root).children[1].node).active, 1u);
    // Onto another island: moved there and shown; the emptied island goes.
    dock_drop_tab(layout, tab(Chart), false, 3, std::nullopt);
    // Island 2 lost its only tab, and the row left with one child collapses into island 3.
    EXPECT_EQ(layout.root, island(3, { tab(News), tab(Tv), tab(Chart) }, 2));
    // A tab that does not belong to the layout changes nothing.
    auto const before = layout;
    dock_drop_tab(layout, tab(Chart, 9), false, 3, std::nullopt);
    EXPECT_EQ(layout, before);
}

TEST(DockMoveTab, InsertsAtTheGapCountedBeforeTheMove)
{
    struct Case {
        std::size_t gap;
        std::vector<TabId> tabs;
        std::uint64_t active;
    };
    auto const a = tab(Watchlist), b = tab(Chart), c = tab(News);
    // The gap is counted with b still in its place at index 1. Gap 3 is after c, which is index 2
    // once b is out; gap 2 is right behind b, so the order stays. A gap past the end, 9, means the
    // end.
    for (auto const& [gap, tabs, active] : std::array<Case, 4> { {
             { 3, { a, c, b }, 2 },
             { 2, { a, b, c }, 1 },
             { 0, { b, a, c }, 0 },
             { 9, { a, c, b }, 2 },
         } }) {
        auto layout = layout_of(island(1, { a, b, c }), 1);
        dock_move_tab_to(layout, b, 1, gap);
        EXPECT_EQ(layout.root, island(1, tabs, active)) << "gap " << gap;
    }
}

TEST(DockDetach, RemovesTheTabAndKeepsTheShownTab)
{
    auto layout = layout_of(
        split(1, Axis::Row,
            { { 0.5F, island(2, { tab(Chart), tab(News), tab(Tv) }, 2) }, { 0.5F, island(3, { tab(Level2) }) } }),
        3);
    layout.hidden = { tab(Positions) };
    // News stood before the shown Tv, so the active index has to drop from 2 to 1 for Tv to stay
    // in view.
    dock_detach_tab(layout, tab(News), std::nullopt);
    EXPECT_EQ(std::get<Split>(layout.root).children[0].node, island(2, { tab(Chart), tab(Tv) }, 1));
    // A hidden tab is in no island, so it is taken from the hidden list instead.
    dock_detach_tab(layout, tab(Positions), std::nullopt);
    EXPECT_TRUE(layout.hidden.empty());
    dock_detach_tab(layout, tab(Level2), std::nullopt);
    EXPECT_EQ(layout.root, island(2, { tab(Chart), tab(Tv) }, 1));
    dock_detach_tab(layout, tab(Chart), std::nullopt);
    dock_detach_tab(layout, tab(Tv), std::nullopt);
    // The last tab leaves an empty island with id 0 as the root, so the layout still has a tree.
    // Detaching takes no new ids.
    EXPECT_EQ(layout.root, island(0, {}));
    EXPECT_EQ(layout.next_id, 3u);
}

TEST(DockQueries, ClosingOrdinalsAndShownTabs)
{
    auto layout = layout_of(
        split(1, Axis::Row,
            { { 0.5F, island(2, { tab(Chart), tab(Chart, 4) }, 1) }, { 0.5F, island(3, { tab(Chart, 2) }) } }),
        3);
    layout.hidden = { tab(Tv) };
    // Charts are numbered from 1 by instance, not by their place in the tree: instance 2 comes
    // before instance 4 although its island is further right.
    EXPECT_EQ(dock_tab_ordinal(layout, tab(Chart)), 1u);
    EXPECT_EQ(dock_tab_ordinal(layout, tab(Chart, 2)), 2u);
    EXPECT_EQ(dock_tab_ordinal(layout, tab(Chart, 4)), 3u);
    EXPECT_TRUE(dock_can_close_tab(layout, tab(Chart)));
    // A hidden tab cannot be closed, and neither can the only tab of the dock, as the last check
    // shows.
    EXPECT_FALSE(dock_can_close_tab(layout, tab(Tv)));
    EXPECT_TRUE(dock_tab_is_shown(layout, tab(Chart, 4)));
    // Island 2 shows instance 4, so the primary chart is in the tree but behind another tab.
    EXPECT_FALSE(dock_primary_is_shown(layout, Chart));
    EXPECT_EQ(dock_find_island_of_tab(layout, tab(Chart, 2)), 3u);

    auto const alone = layout_of(island(1, { tab(Chart) }), 1);
    // A lone widget of its kind gets no number, as there is nothing to tell it apart from.
    EXPECT_EQ(dock_tab_ordinal(alone, tab(Chart)), std::nullopt);
    EXPECT_FALSE(dock_can_close_tab(alone, tab(Chart)));
}

TEST(DockAddWidget, ChoosesTheIslandAndCountsInstances)
{
    auto layout = layout_of(
        split(1, Axis::Row,
            { { 0.5F, island(2, { tab(Positions), tab(Chart) }) }, { 0.5F, island(3, { tab(TimeSales) }) } }),
        3);
    layout.hidden = { tab(Tv) };
    // The counter holds the last instance given out, so the first new widget gets 5.
    layout.next_instance = 4;

    // OrderEntry joins the Positions island even though the other island is narrower.
    EXPECT_EQ(dock_add_widget(layout, OrderEntry, std::nullopt, 1), (AddedWidget { tab(OrderEntry, 5), 2 }));
    // A preferred island that is gone is passed over for the narrowest result, the first of equals.
    EXPECT_EQ(dock_add_widget(layout, Level2, 99, 1), (AddedWidget { tab(Level2, 6), 2 }));
    EXPECT_EQ(dock_add_widget(layout, OptionChain, std::nullopt, 1), (AddedWidget { tab(OptionChain, 7), 2 }));
    // An existing preferred island is taken as asked.
    EXPECT_EQ(dock_add_widget(layout, Watchlist, 3, 1), (AddedWidget { tab(Watchlist, 8), 3 }));
    // A hidden primary widget is shown instead of a new one.
    EXPECT_EQ(dock_add_widget(layout, Tv, std::nullopt, 1), (AddedWidget { tab(Tv), 2 }));
    // Four new widgets took instances 5 to 8; bringing back the hidden Tv took none.
    EXPECT_EQ(layout.next_instance, 8u);
    EXPECT_TRUE(layout.hidden.empty());
    auto const& shown = std::get<Island>(std::get<Split>(layout.root).children[0].node);
    EXPECT_EQ(island_shown_tab(shown), tab(Tv));
}

TEST(DockResizeSplit, ClampsAtTheMinimumsOrHalvesWithoutRoom)
{
    // Two Positions islands (220 wide) in a row of 1004 pixels: 1000 to share.
    auto const start = layout_of(
        split(1, Axis::Row, { { 0.5F, island(2, { tab(Positions) }) }, { 0.5F, island(3, { tab(OrderHistory) }) } }),
        3);
    struct Case {
        float delta;
        float length;
        float before;
    };
    // A drag of 100 pixels out of 1000 moves the share by 0.1. The limits are 220 / 1000 = 0.22
    // and 1 - 0.22 = 0.78. In 404 pixels only 400 remain for two minimums of 220, so both sides
    // get half.
    for (auto const& [delta, length, before] : std::array<Case, 4> { {
             { 100, 1004, 0.6F },
             { 5000, 1004, 0.78F },
             { -5000, 1004, 0.22F },
             { 0, 404, 0.5F },
         } }) {
        auto layout = start;
        dock_resize_split(layout, SplitDrag { 1, 0, 0.5F, 0.5F, delta, length }, 1);
        expect_sizes(layout.root, { before, 1 - before });
    }
    auto layout = start;
    // Two children have one handle, with index 0, so handle 1 does not exist and the layout stays
    // as it was.
    dock_resize_split(layout, SplitDrag { 1, 1, 0.5F, 0.5F, 100, 1004 }, 1);
    EXPECT_EQ(layout, start);
}

TEST(DockResizeSplit, KeepsEachSideOfTheHandleAtItsOwnMinimum)
{
    // Two watchlists (240) in 600 pixels: 596 to share; 200 to the left asks for 0.164.
    auto watchlists = layout_of(
        split(1, Axis::Row, { { 0.5F, island(2, { tab(Watchlist) }) }, { 0.5F, island(3, { tab(Watchlist, 1) }) } }),
        3);
    // The drag asks for (298 - 200) / 596 = 0.164, but the left watchlist needs 240 / 596 = 0.403
    // and stops there.
    dock_resize_split(watchlists, SplitDrag { 1, 0, 0.5F, 0.5F, -200, 600 }, 1);
    expect_sizes(watchlists.root, { 240.0F / 596, 1 - 240.0F / 596 });

    // A chart (420) and an option chain (450) cannot both keep their minimums in 700 pixels.
    auto crowded = layout_of(
        split(1, Axis::Row, { { 0.3F, island(2, { tab(Chart) }) }, { 0.7F, island(3, { tab(OptionChain) }) } }), 3);
    // 696 pixels remain after the gutter, while the two need 870. The shares before the drag and
    // its 50 pixels then no longer matter.
    dock_resize_split(crowded, SplitDrag { 1, 0, 0.3F, 0.7F, 50, 700 }, 1);
    expect_sizes(crowded.root, { 0.5F, 0.5F });

    // The first handle of three children leaves the third alone.
    auto three = layout_of(split(1, Axis::Row,
                               { { 0.25F, island(2, { tab(Positions) }) }, { 0.25F, island(3, { tab(News) }) },
                                   { 0.5F, island(4, { tab(Level2) }) } }),
        4);
    // Two gutters of 4 leave 2000 pixels, so 60 of them are a share of 0.03, taken from the second
    // child and given to the first.
    dock_resize_split(three, SplitDrag { 1, 0, 0.25F, 0.25F, 60, 2008 }, 1);
    expect_sizes(three.root, { 0.28F, 0.22F, 0.5F });
}

TEST(DockDropFits, ComparesTheNewShareWithTheWidgetsMinimum)
{
    auto const layout = layout_of(island(1, { tab(Positions) }), 1);
    DockSize const area { 800, 600 };
    // Half of an 800 wide area is at most 400, less than the chart's 420; Positions needs only
    // 220.
    EXPECT_FALSE(dock_drop_fits(layout, Chart, false, 1, DockSide::Left, area, 1));
    EXPECT_TRUE(dock_drop_fits(layout, Positions, false, 1, DockSide::Left, area, 1));
    // Without a side the tab joins the island and has its full 800 pixels. At scale 2 the chart
    // needs 840, so the same drop no longer fits.
    EXPECT_TRUE(dock_drop_fits(layout, Chart, false, 1, std::nullopt, area, 1));
    EXPECT_FALSE(dock_drop_fits(layout, Chart, false, 1, std::nullopt, area, 2));
    EXPECT_TRUE(dock_drop_fits(layout, Positions, false, 1, DockSide::Top, area, 1));
    // A drop on the whole dock needs a side, and a drop on an island needs one that exists;
    // otherwise the answer is no.
    EXPECT_FALSE(dock_drop_fits(layout, Positions, true, 0, std::nullopt, area, 1));
    EXPECT_FALSE(dock_drop_fits(layout, Positions, false, 7, std::nullopt, area, 1));
}

TEST(DockMinSize, AddsGuttersAlongTheAxis)
{
    auto const tree = split(1, Axis::Row,
        { { 0.5F, island(2, { tab(Chart), tab(Positions) }) },
            { 0.5F, split(3, Axis::Column, { { 0.5F, island(4, { tab(Watchlist) }) }, { 0.5F, island(5, {}) } }) } });
    // Tabs of one island share its space, so the widest counts: 420 for the chart, not 420 + 220.
    // Along the row, widths add up with a gutter of 4 between them; across it the larger height
    // counts.
    EXPECT_EQ(dock_min_size(tree, 1), (DockSize { 420 + 4 + 240, 240 + 33 }));
    // An empty island still needs 33 units of height but no width.
    EXPECT_EQ(dock_min_size(island(9, {}), 1), (DockSize { 0, 33 }));
}

} // namespace
} // namespace kovex::core
