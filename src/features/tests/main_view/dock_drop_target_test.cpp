// Tests of the dock's drop targets: the island zones and dock edges a dragged tab aims at, the
// strip gap, the hover kept across moves, and the drop indicator drawn in a headless window.
#include <kovex/features/main_view/dock_drop_target.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace kovex::features {
namespace {

using core::DockSide;
using enum core::PanelKind;

// Instance 0 is the default because the tabs in the layouts below all carry it.
core::TabId tab(core::PanelKind kind, std::uint64_t instance = 0)
{
    return core::TabId { kind, instance };
}

// Island 2 (three tabs) left of island 3 (a watchlist alone), in a row.
core::DockLayout two_islands()
{
    // The row and the islands in it have ids of their own: 1 for the split, 2 and 3 for the
    // islands. The tests name islands by these ids, not by their place in the row.
    core::Split row { 1, core::Axis::Row, {} };
    row.children.push_back({ 0.5F, core::Island { 2, { tab(Positions), tab(OrderHistory), tab(TimeSales) }, 0 } });
    row.children.push_back({ 0.5F, core::Island { 3, { tab(Watchlist) }, 0 } });
    return core::DockLayout { row, 3, {}, {}, 0 };
}

gui::Bounds bounds(float x, float y, float w, float h)
{
    return gui::Bounds { { x, y }, { w, h } };
}

// Writes a target as a short text for comparisons and failure messages. Sides appear as the number
// of their enum value: Bottom is 1, Left 2 and Right 3, so "island 2 2" is the left side of island
// 2 and "edge 1" the bottom edge of the dock.
std::string text_of(DockDropTarget const& target)
{
    if (auto const* island = std::get_if<IslandDropTarget>(&target))
        return "island " + std::to_string(island->island) + " "
            + (island->side ? std::to_string(static_cast<int>(*island->side)) : std::string("centre"));
    if (auto const* edge = std::get_if<EdgeDropTarget>(&target))
        return "edge " + std::to_string(static_cast<int>(edge->side));
    return "none";
}

class DockDropTargetTest : public ::testing::Test {
protected:
    core::DockLayout layout { two_islands() };

    // A watchlist dragged from island 3 over island 2 at 300 x 600 from (100, 50), with no dock
    // bounds known; at font scale 0.5 every side of that island takes it.
    DropTargetInputs over_island_2(float fx, float fy, float font_scale = 0.5F) const
    {
        // fx and fy are fractions of the island's width and height, so (0.5, 0.5) puts the pointer
        // at (250, 350). Values below 0 or above 1 place it outside the island.
        DropTargetInputs in;
        in.layout = &layout;
        in.tab = DraggedTab { 0, Watchlist, false };
        in.island = 2;
        in.island_bounds = bounds(100, 50, 300, 600);
        in.pointer = { 100 + fx * 300, 50 + fy * 600 };
        in.font_scale = font_scale;
        return in;
    }
};

TEST_F(DockDropTargetTest, TakesTheNearestSideWithinAThirdElseTheCentre)
{
    struct Case {
        float fx;
        float fy;
        DockDropTarget expected;
    };
    IslandDropTarget const centre { 2, std::nullopt };
    // Distances are compared as fractions of the island, not in pixels: (0.1, 0.1) is 30 px from
    // the left and 60 px from the top, yet it counts as a tie and goes to Top. A side reaches a
    // third of the way in, so 0.3 is still Left while 110 of 300 px, about 0.37, is the centre.
    for (auto const& [fx, fy, expected] : std::array<Case, 9> { {
             { 0.3F, 0.5F, IslandDropTarget { 2, DockSide::Left } },
             { 110.0F / 300, 0.5F, centre },
             { 0.2F, 0.1F, IslandDropTarget { 2, DockSide::Top } },
             // Top and Left at 0.1: the first in the order Top, Bottom, Left, Right.
             { 0.1F, 0.1F, IslandDropTarget { 2, DockSide::Top } },
             { 0.9F, 0.5F, IslandDropTarget { 2, DockSide::Right } },
             { 0.8F, 0.9F, IslandDropTarget { 2, DockSide::Bottom } },
             { 0.5F, 0.5F, centre },
             // Pointers beyond the island count as its border.
             { -0.5F, 0.5F, IslandDropTarget { 2, DockSide::Left } },
             { 0.5F, 1.5F, IslandDropTarget { 2, DockSide::Bottom } },
         } })
        EXPECT_EQ(text_of(compute_dock_drop_target(over_island_2(fx, fy))), text_of(expected)) << fx << ", " << fy;
}

TEST_F(DockDropTargetTest, TheHeaderAndTheOnlyTabOfTheIslandAimAtTheCentre)
{
    IslandDropTarget const centre { 2, std::nullopt };
    // At 0.02 of the width the pointer is close to the left side, and at the top border closer
    // still to Top. The centre can therefore only come from the header being tested before the
    // sides.
    auto header = over_island_2(0.02F, 0);
    for (float const below_top : { 0.0F, 24.9F }) {
        header.pointer.y = 50 + below_top;
        EXPECT_EQ(compute_dock_drop_target(header), DockDropTarget(centre)) << below_top;
    }
    // The header ends just before 25 px: at 24.9 it still gives the centre, and at 25 the sides
    // apply. The left is nearest there, at 0.02 against about 0.04 for the top.
    header.pointer.y = 50 + 25;
    EXPECT_EQ(compute_dock_drop_target(header), DockDropTarget(IslandDropTarget { 2, DockSide::Left }));

    // The watchlist alone in island 3, dragged over it, offers its centre only; a new watchlist
    // from the add menu is a tab of no island and takes the side.
    auto own = over_island_2(0.1F, 0.5F);
    // Only the id changes and the bounds stay those used for island 2, since the function takes
    // the geometry from its inputs and the tabs from the layout.
    own.island = 3;
    EXPECT_EQ(compute_dock_drop_target(own), DockDropTarget(IslandDropTarget { 3, std::nullopt }));
    // Same kind of widget, same pointer, but instance 1 is not in the layout. Island 3 keeps its
    // own tab when this one is dropped, so there is something to split.
    own.tab = DraggedTab { 1, Watchlist, true };
    EXPECT_EQ(compute_dock_drop_target(own), DockDropTarget(IslandDropTarget { 3, DockSide::Left }));

    auto empty = over_island_2(0.1F, 0.5F);
    empty.island_bounds.size.width = 0;
    // Puts the pointer well below the header, so the answer depends on the missing width and not
    // on the header rule.
    empty.pointer.y = 400;
    EXPECT_EQ(text_of(compute_dock_drop_target(empty)), "none") << "an island without width takes nothing";
}

TEST_F(DockDropTargetTest, ASideThatDoesNotFitFallsBackToTheCentreThenToNothing)
{
    // At font scale 1 a watchlist (240 wide) fits the 300 px island but not half of it.
    EXPECT_EQ(compute_dock_drop_target(over_island_2(0.1F, 0.5F, 1)), DockDropTarget(IslandDropTarget { 2, {} }));
    // At 200 px the island is narrower than the 240 px a watchlist needs, so the centre is refused
    // as well. The pointer moves to x = 110 to stay near the left side.
    auto narrow = over_island_2(0.1F, 0.5F, 1);
    narrow.island_bounds.size.width = 200;
    narrow.pointer.x = 110;
    EXPECT_EQ(text_of(compute_dock_drop_target(narrow)), "none");
    // Ten pixels below the top is inside the header, which would otherwise mean the centre: the
    // size check applies there too.
    narrow.pointer.y = 60;
    EXPECT_EQ(text_of(compute_dock_drop_target(narrow)), "none") << "not even in the header";
    // The bounds and the pointer are good ones; the result is empty because the layout has no
    // island 9.
    auto unknown = over_island_2(0.5F, 0.5F);
    unknown.island = 9;
    EXPECT_EQ(text_of(compute_dock_drop_target(unknown)), "none");
}

TEST_F(DockDropTargetTest, AnEdgeOfTheDockNeedsTheIslandOnItAndThePointerNear)
{
    // The dock spans 1200 x 800; island 2 its left half, island 3 its right half; a Positions tab
    // (220 wide) fits 22 % of the dock at font scale 1, a Chart (420) does not.
    struct Case {
        std::uint64_t island;
        gui::Bounds island_bounds;
        gui::Point<float> pointer;
        core::PanelKind kind;
        std::string expected;
    };
    // The left island starts at x = 1, not 0, so the cases also cover an island that does not
    // quite touch the dock's border.
    auto const left = bounds(1, 0, 599, 800);
    auto const right = bounds(600, 0, 600, 800);
    // An edge takes the tab when the pointer is less than 28 px from it and the island lies within
    // 2 px of it; at 3 px the island's own side is used. 22 % of 1200 is 264 px, enough for
    // Positions at 220 but not for a Chart at 420, and half of the 599 px island is too narrow for
    // the chart as well. In the last case the island ends 10 px above the dock's bottom, so its
    // own bottom side wins.
    for (auto const& [island, island_bounds, pointer, kind, expected] : std::array<Case, 12> { {
             { 2, left, { 20, 400 }, Positions, "edge 2" },
             { 2, left, { 27.9F, 400 }, Positions, "edge 2" },
             { 2, left, { 28, 400 }, Positions, "island 2 2" },
             { 2, bounds(2, 0, 598, 800), { 20, 400 }, Positions, "edge 2" },
             { 2, bounds(3, 0, 597, 800), { 20, 400 }, Positions, "island 2 2" },
             { 3, right, { 1190, 400 }, Positions, "edge 3" },
             { 2, left, { 300, 790 }, Positions, "edge 1" },
             // Nearest edge wins, Left on a tie; there is no top edge.
             { 2, left, { 10, 795 }, Positions, "edge 1" },
             { 2, left, { 5, 795 }, Positions, "edge 2" },
             { 2, left, { 300, 5 }, Positions, "island 2 centre" },
             // The edge does not take a chart: the island's zones do, and its side neither.
             { 2, left, { 20, 400 }, Chart, "island 2 centre" },
             { 3, bounds(600, 0, 600, 790), { 900, 785 }, Positions, "island 3 1" },
         } }) {
        DropTargetInputs in;
        in.layout = &layout;
        in.tab = DraggedTab { 0, kind, false };
        in.island = island;
        in.island_bounds = island_bounds;
        in.pointer = pointer;
        in.dock_bounds = bounds(0, 0, 1200, 800);
        EXPECT_EQ(text_of(compute_dock_drop_target(in)), expected) << pointer.x << ", " << pointer.y;
        // The same input without the dock's bounds must never give an edge, even for the cases
        // that gave one a moment ago.
        in.dock_bounds.reset();
        EXPECT_NE(text_of(compute_dock_drop_target(in)).substr(0, 4), "edge") << "no edge without the dock's bounds";
    }
}

// Island 2's tabs at 80 px each from x = 100, in its header.
TabBoundsMap island_2_tabs()
{
    // The key is the island and the tab's index. The midpoints lie at x = 140, 220 and 300, the
    // numbers the strip tests below are built around.
    TabBoundsMap tabs;
    for (std::size_t i = 0; i < 3; ++i)
        tabs[{ 2, i }] = bounds(100 + 80 * static_cast<float>(i), 50, 80, 25);
    return tabs;
}

TEST_F(DockDropTargetTest, StripIndexIsTheFirstTabWhoseMidpointLiesRightOfThePointer)
{
    auto const tabs = island_2_tabs();
    struct Case {
        float x;
        std::size_t expected;
    };
    // A midpoint exactly under the pointer is no longer to its right: 139.9 inserts before the
    // first tab and 140 after it. At 310 every midpoint is passed, and the index equals the number
    // of tabs, which means append.
    for (auto const [x, expected] : std::array<Case, 5> { {
             { 50, 0 },
             { 139.9F, 0 },
             { 140, 1 },
             { 270, 2 },
             { 310, 3 },
         } })
        EXPECT_EQ(tab_insert_index(layout, 2, x, tabs), expected) << x;
    auto without_first = tabs;
    // With tab 0 missing from the map, the first midpoint to the right of 50 is that of tab 1. The
    // result stays an index into the island's tabs, not into the recorded bounds.
    without_first.erase({ 2, 0 });
    EXPECT_EQ(tab_insert_index(layout, 2, 50, without_first), 1u) << "tabs without bounds are passed over";
    EXPECT_EQ(tab_insert_index(layout, 9, 50, tabs), 0u) << "unknown island";
    EXPECT_EQ(tab_insert_index(layout, 3, 50, tabs), 1u) << "island 3 has no recorded tabs: append";
}

TEST_F(DockDropTargetTest, HoverInsideTakesTheTargetAndTheStripOnlyInTheHeader)
{
    auto const tabs = island_2_tabs();
    auto in = over_island_2(0, 0);
    // Ten pixels below the island's top, so in its header: the target is the centre, and 270 lies
    // between the midpoints 220 and 300, which gives the gap before tab 2.
    in.pointer = { 270, 60 };
    auto const header = dock_hover_after_move(DockHover {}, in, tabs);
    EXPECT_EQ(header, (DockHover { IslandDropTarget { 2, std::nullopt }, StripInsertion { 2, 2 } }));
    in.pointer = { 310, 60 };
    EXPECT_EQ(dock_hover_after_move(header, in, tabs).strip, (StripInsertion { 2, 3 }));
    // The middle of the island's body. The hover passed in still has a strip gap, and the move has
    // to drop it rather than carry it along.
    in.pointer = { 250, 350 };
    EXPECT_EQ(dock_hover_after_move(header, in, tabs), (DockHover { IslandDropTarget { 2, std::nullopt }, {} }));
    // x = 130 is a tenth of the width in from the left, so the target changes from the centre to
    // that side.
    in.pointer = { 130, 350 };
    EXPECT_EQ(dock_hover_after_move(header, in, tabs), (DockHover { IslandDropTarget { 2, DockSide::Left }, {} }));

    // The header of an island that cannot take the kind: no target, no strip.
    in.font_scale = 3;
    in.pointer = { 270, 60 };
    EXPECT_EQ(dock_hover_after_move(header, in, tabs), DockHover {});
}

TEST_F(DockDropTargetTest, HoverOutsideLetsGoOnlyOfItsOwnIslandAndOfAnEdgeLeftBehind)
{
    // Three earlier hovers: one on the island that handles the move, one on another island and one
    // on a dock edge. Each follows its own rule once the pointer is outside island 2.
    DockHover const on_2 { IslandDropTarget { 2, std::nullopt }, StripInsertion { 2, 1 } };
    DockHover const on_3 { IslandDropTarget { 3, DockSide::Top }, std::nullopt };
    DockHover const on_edge { EdgeDropTarget { DockSide::Left }, std::nullopt };
    auto in = over_island_2(0, 0);
    in.dock_bounds = bounds(0, 0, 1200, 800);
    in.pointer = { 700, 400 };
    struct Case {
        DockHover current;
        gui::Point<float> pointer;
        bool dock_known;
        DockHover expected;
    };
    // Island 2 clears its own target but leaves island 3's alone, so handling a move for one
    // island cannot wipe the target another has set. The edge is kept at x = 700, far from it but
    // inside the 1200 px dock, and let go at 1300 or when the dock's bounds are unknown.
    for (auto const& [current, pointer, dock_known, expected] : std::array<Case, 6> { {
             { on_2, { 700, 400 }, true, DockHover {} },
             { on_3, { 700, 400 }, true, on_3 },
             { on_edge, { 700, 400 }, true, on_edge },
             { on_edge, { 1300, 400 }, true, DockHover {} },
             { on_edge, { 700, 400 }, false, DockHover {} },
             { DockHover {}, { 700, 400 }, true, DockHover {} },
         } }) {
        in.pointer = pointer;
        if (!dock_known)
            in.dock_bounds.reset();
        EXPECT_EQ(dock_hover_after_move(current, in, island_2_tabs()), expected)
            << text_of(current.target) << " at " << pointer.x;
        // Puts back the bounds that a case with an unknown dock removed, so the next case does not
        // inherit the gap.
        in.dock_bounds = bounds(0, 0, 1200, 800);
    }
}

// A minimal view around the indicator. Its parent is positioned and fills the window, so the
// indicator's bounds can be read directly as parts of the 400 x 300 window.
struct IndicatorPage {
    std::optional<DockSide> side;
    float fraction;

    gui::AnyElement render(gui::Window&, gui::Context<IndicatorPage>& cx)
    {
        return gui::AnyElement(
            gui::div().id("target").relative().size_full().child(render_drop_indicator(side, fraction, cx.app())));
    }
};

TEST(DropIndicator, CoversTheFractionOfItsTargetOnTheSideInTheFocusRingColour)
{
    struct Case {
        std::optional<DockSide> side;
        float fraction;
        gui::Bounds expected;
    };
    // The fraction applies across the side's own direction: 0.22 of 400 is 88 px, so Right starts
    // at 400 - 88 = 312, while Top at 0.5 takes 150 of the 300 px height. Without a side the
    // fraction is ignored and the whole target is covered.
    for (auto const& [side, fraction, expected] : std::array<Case, 5> { {
             { DockSide::Top, 0.5F, bounds(0, 0, 400, 150) },
             { DockSide::Bottom, 0.5F, bounds(0, 150, 400, 150) },
             { DockSide::Left, 0.22F, bounds(0, 0, 88, 300) },
             { DockSide::Right, 0.22F, bounds(312, 0, 88, 300) },
             { std::nullopt, 0.5F, bounds(0, 0, 400, 300) },
         } }) {
        // Each case gets an app of its own, and the palette is set before the window opens because
        // the indicator takes its colours from the theme when it is rendered.
        gui::TestApp t;
        kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), t.app());
        auto& window = t.open_window({ 400, 300 }, gui::AnyView(t.app().new_entity(IndicatorPage { side, fraction })));
        t.run_until_parked();
        auto const* indicator = t.element(window, "drop-indicator");
        // A fatal check, since the pointer is read on the next line and is null when nothing was
        // drawn under that id.
        ASSERT_TRUE(indicator);
        auto const& drawn = indicator->bounds;
        // The bounds are products of floats such as 0.22 * 400, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(drawn.origin.x, expected.origin.x, 0.01);
        EXPECT_NEAR(drawn.origin.y, expected.origin.y, 0.01);
        EXPECT_NEAR(drawn.size.width, expected.size.width, 0.01);
        EXPECT_NEAR(drawn.size.height, expected.size.height, 0.01);

        auto const ring = kit::theme_color(&kit::ThemePalette::focus_ring, t.app());
        auto const& style = indicator->style;
        // Absolute positioning keeps the indicator out of the layout, so showing it does not move
        // what lies beneath.
        EXPECT_EQ(style.position, gui::Position::Absolute);
        EXPECT_EQ(style.border_color, ring);
        EXPECT_EQ(style.border_widths.left, gui::px(2));
        EXPECT_EQ(style.corner_radii.top_left, gui::px(4));
        ASSERT_TRUE(style.background);
        // The background is optional and may hold something other than a plain colour, so both are
        // checked before its parts are read.
        auto const* fill = std::get_if<gui::Hsla>(&*style.background);
        ASSERT_TRUE(fill);
        // The fill shares the ring's lightness but has an alpha of 0.14, so the content under it
        // still shows through.
        EXPECT_EQ(fill->l, ring.l);
        EXPECT_NEAR(fill->a, 0.14, 1e-6);
    }
}

} // namespace
} // namespace kovex::features
