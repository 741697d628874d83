// Tests of the canvas operations: tabs, ids, symbols, the minimum-size pass, free spots and
// fitted views.
#include <kovex/core/workspace/canvas_operations.h>

#include <kovex/core/json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

// Checks the edits made to a canvas layout: its tabs, window ids, symbols, minimum sizes, free
// spots and fitted view. The live tab's windows, pan and zoom sit in the layout itself, while the
// other tabs keep theirs in their records. Switching, adding and closing tabs therefore have to
// move windows between the two places, and many checks look at both sides. Refused edits are
// tested by their return value and, for a full canvas, by comparing the whole layout with a copy
// taken before.
CanvasWindow window(std::uint64_t id, PanelKind kind, float x, float y, float w, float h)
{
    return CanvasWindow { id, kind, x, y, w, h, std::nullopt, std::nullopt };
}

// A canvas of `count` tabs named Tab 0, Tab 1, ..., each (but the live first) holding one
// window whose id is 10 + its index.
CanvasLayout canvas_with_tabs(std::size_t count)
{
    // Tab 0 is live, so its window goes into the layout and its record stays empty. The counter at
    // 20 lies above the ids used here, 10 to 14 for five tabs, so a new window cannot clash with
    // them.
    CanvasLayout layout;
    layout.windows = { window(10, PanelKind::Chart, 0, 0, 800, 550) };
    layout.next_id = 20;
    for (std::size_t i = 0; i < count; ++i) {
        CanvasTab tab { "Tab " + std::to_string(i) };
        if (i > 0)
            tab.windows = { window(10 + i, PanelKind::News, 0, 0, 900, 560) };
        // Gives each tab a different zoom, 0.5 for the first and 0.6 for the second.
        tab.zoom = 0.5F + 0.1F * static_cast<float>(i);
        layout.tabs.push_back(std::move(tab));
    }
    return layout;
}

std::vector<std::uint64_t> live_ids(CanvasLayout const& layout)
{
    std::vector<std::uint64_t> ids;
    for (auto const& each : layout.windows)
        ids.push_back(each.id);
    return ids;
}

TEST(CanvasTabs, AddingStopsAtFiveAndNamesTheNewTab)
{
    // Five tabs is the limit. Comparing with the copy shows that a refused add leaves no half-made
    // tab and does not switch away from the live one.
    auto full = canvas_with_tabs(5);
    auto const before = full;
    EXPECT_EQ(add_canvas_tab(full, "More"), std::nullopt);
    EXPECT_EQ(full, before);

    auto layout = canvas_with_tabs(4);
    // The result is the new tab's index, and the new tab becomes live at once, with no windows and
    // a zoom of 1. Its name goes through the same trim and cut to 32 characters as a rename.
    EXPECT_EQ(add_canvas_tab(layout, "  " + std::string(40, 'n')), 4u);
    EXPECT_EQ(layout.active_tab, 4u);
    EXPECT_EQ(layout.tabs[4].name, std::string(32, 'n'));
    EXPECT_TRUE(layout.windows.empty());
    EXPECT_EQ(layout.zoom, 1.0F);
    // The windows of the tab left behind went into its record.
    EXPECT_EQ(layout.tabs[0].windows.size(), 1u);

    auto unnamed = canvas_with_tabs(2);
    unnamed.tabs[0].name = "Canvas 1";
    unnamed.tabs[1].name = "canvas 7";
    // A blank name counts as no name. The second add already sees "Canvas 8", so it gets 9.
    add_canvas_tab(unnamed, "   ");
    add_canvas_tab(unnamed, std::nullopt);
    EXPECT_EQ(unnamed.tabs[2].name, "Canvas 8");
    EXPECT_EQ(unnamed.tabs[3].name, "Canvas 9");
}

TEST(CanvasTabs, SwitchingAwayAndBackRestoresWindowsAndViewWithTheZoomClamped)
{
    auto layout = canvas_with_tabs(2);
    layout.pan_x = 30;
    layout.pan_y = -40;
    layout.zoom = 0.7F;
    // Above the greatest zoom allowed, so that the switch has something to clamp; it comes out as
    // 1.2.
    layout.tabs[1].zoom = 3.0F;

    // Switching to the live tab itself or to an index past the end changes nothing and returns
    // false.
    EXPECT_FALSE(switch_canvas_tab(layout, 0));
    EXPECT_FALSE(switch_canvas_tab(layout, 2));
    ASSERT_TRUE(switch_canvas_tab(layout, 1));
    EXPECT_EQ(live_ids(layout), (std::vector<std::uint64_t> { 11 }));
    EXPECT_EQ(layout.zoom, 1.2F);
    // The windows are moved out of the record, not copied, so no window exists in two places.
    EXPECT_TRUE(layout.tabs[1].windows.empty());

    ASSERT_TRUE(switch_canvas_tab(layout, 0));
    EXPECT_EQ(live_ids(layout), (std::vector<std::uint64_t> { 10 }));
    EXPECT_EQ(layout.pan_x, 30);
    EXPECT_EQ(layout.pan_y, -40);
    EXPECT_EQ(layout.zoom, 0.7F);
    EXPECT_EQ(layout.tabs[1].windows.size(), 1u);
}

TEST(CanvasTabs, ClosingPicksTheNeighbourAndReturnsTheClosedWindows)
{
    struct Case {
        std::size_t live;
        std::size_t closed;
        std::size_t live_after;
        std::string live_name_after;
        std::vector<std::uint64_t> closed_ids;
    };
    // Closing the live last tab shows the one before it. Closing a live middle tab shows the one
    // that slides into its index. Closing an earlier tab keeps the same tab live, but its index
    // drops from 2 to 1.
    for (auto const& [live, closed, live_after, live_name_after, closed_ids] : std::vector<Case> {
             { 2, 2, 1, "Tab 1", { 12 } },
             { 1, 1, 1, "Tab 2", { 11 } },
             { 2, 0, 1, "Tab 2", { 10 } },
         }) {
        auto layout = canvas_with_tabs(3);
        // For a live index of 1 or 2 this stores window 10 in tab 0's record, which is where the
        // third case has to find it. The closed ids are 10 plus the tab's index.
        switch_canvas_tab(layout, live);
        auto const ids = close_canvas_tab(layout, closed);
        ASSERT_TRUE(ids) << closed;
        EXPECT_EQ(*ids, closed_ids) << closed;
        ASSERT_EQ(layout.tabs.size(), 2u);
        EXPECT_EQ(layout.active_tab, live_after) << closed;
        EXPECT_EQ(layout.tabs[layout.active_tab].name, live_name_after) << closed;
        EXPECT_TRUE(layout.tabs[layout.active_tab].windows.empty()) << closed;
        EXPECT_EQ(layout.windows.size(), 1u) << closed;
    }

    // The last remaining tab cannot be closed, and neither can an index past the end.
    auto only = canvas_with_tabs(1);
    EXPECT_EQ(close_canvas_tab(only, 0), std::nullopt);
    auto three = canvas_with_tabs(3);
    EXPECT_EQ(close_canvas_tab(three, 3), std::nullopt);
}

TEST(CanvasTabs, RenamingNeedsANewCleanName)
{
    auto layout = canvas_with_tabs(2);
    EXPECT_TRUE(rename_canvas_tab(layout, 1, "  Orders "));
    EXPECT_EQ(layout.tabs[1].name, "Orders");
    // The same name again is no change, so the result is false, just as for a blank name or a tab
    // that does not exist.
    EXPECT_FALSE(rename_canvas_tab(layout, 1, "Orders"));
    EXPECT_FALSE(rename_canvas_tab(layout, 1, "   "));
    EXPECT_FALSE(rename_canvas_tab(layout, 2, "Other"));
}

TEST(CanvasTabs, ImportedWindowsGetNewIdsAndTheirSymbols)
{
    auto layout = canvas_with_tabs(1);
    // A counter at 0 must not give a window the id 0, so numbering starts at 1. The ids the
    // windows bring along, 77 and 0, are discarded.
    layout.next_id = 0;
    auto chart = window(77, PanelKind::Chart, 5, 6, 800, 550);
    // The snap group is dropped on import, while the link colour set on the next line is kept.
    chart.snap_group = 4;
    chart.group = LinkColor::Red;
    // Symbols match windows by position. Window 1 gets the first; the empty second adds no entry
    // for window 2.
    std::vector<std::optional<std::string>> const symbols { " spy ", std::nullopt };
    ASSERT_TRUE(
        add_canvas_tab_with_windows(layout, "Desk", { chart, window(0, PanelKind::News, 0, 700, 900, 560) }, symbols));
    EXPECT_EQ(layout.active_tab, 1u);
    EXPECT_EQ(layout.tabs[1].name, "Desk");
    EXPECT_EQ(live_ids(layout), (std::vector<std::uint64_t> { 1, 2 }));
    EXPECT_EQ(layout.next_id, 3u);
    EXPECT_EQ(layout.windows[0].snap_group, std::nullopt);
    EXPECT_EQ(layout.windows[0].group, LinkColor::Red);
    // Stored as given: the import trimmed it already.
    EXPECT_EQ(layout.symbols, (std::map<std::uint64_t, std::string> { { 1, " spy " } }));

    auto full = canvas_with_tabs(5);
    auto const before = full;
    EXPECT_FALSE(add_canvas_tab_with_windows(full, "Desk", { chart }, { std::nullopt }));
    EXPECT_EQ(full, before);
    // One window over the limit refuses the whole import, so no tab is added, not even an empty
    // one.
    auto crowded = canvas_with_tabs(1);
    EXPECT_FALSE(
        add_canvas_tab_with_windows(crowded, "Desk", std::vector<CanvasWindow>(max_canvas_tab_windows + 1, chart), {}));
    EXPECT_EQ(crowded.tabs.size(), 1u);
}

TEST(CanvasIds, ACounterAtZeroGivesOne)
{
    CanvasLayout layout;
    layout.next_id = 0;
    EXPECT_EQ(take_canvas_window_id(layout), 1u);
    EXPECT_EQ(layout.next_id, 2u);
    EXPECT_EQ(take_canvas_window_id(layout), 2u);
}

TEST(ResetCanvasTab, GivesTheDefaultWindowsAndFitsThemToTheArea)
{
    auto layout = canvas_with_tabs(2);
    // Gives the tab a kept window, which the reset has to clear, unlike the tab's name and the
    // symbol stored for window 10.
    layout.tabs[0].kept_windows.push_back(std::make_shared<Json const>(Json::object()));
    layout.symbols[10] = "SPY";
    reset_canvas_tab(layout, 1.0F, CanvasArea { 1000, 700 });

    ASSERT_EQ(layout.windows.size(), 8u);
    // The eight new windows take ids from the layout's counter, 20 to 27, not the 1 to 8 of a
    // fresh default canvas.
    EXPECT_EQ(layout.windows.front().id, 20u);
    EXPECT_EQ(layout.windows.back().id, 27u);
    EXPECT_EQ(layout.next_id, 28u);
    EXPECT_TRUE(layout.tabs[0].kept_windows.empty());
    EXPECT_EQ(layout.tabs[0].name, "Tab 0");
    EXPECT_EQ(layout.symbols.size(), 1u);
    // The windows span (8, 8) to (2780, 1070).
    auto const zoom = std::min(952.0F / 2772.0F, 652.0F / 1062.0F);
    // The area less 24 on each side is 952 by 652. The width allows 952 / 2772 = 0.343 and the
    // height 652 / 1062 = 0.614; the smaller must win or the row would run out of view.
    EXPECT_FLOAT_EQ(layout.zoom, zoom);
    EXPECT_NEAR(layout.zoom, 0.343, 0.001);
    // The pan is the canvas point at the area's top left. The windows' middle is (8 + 2780) / 2 =
    // 1394, less half the area in canvas units, 500 / 0.343, which gives about -62.
    EXPECT_FLOAT_EQ(layout.pan_x, 1394 - 500 / zoom);
    EXPECT_FLOAT_EQ(layout.pan_y, 539 - 350 / zoom);

    // Without an area there is nothing to fit to, so the view goes back to zoom 1 at the origin.
    // The ids go on from 28.
    reset_canvas_tab(layout, 1.0F, std::nullopt);
    EXPECT_EQ(layout.zoom, 1.0F);
    EXPECT_EQ(layout.pan_x, 0);
    EXPECT_EQ(layout.windows.front().id, 28u);
}

TEST(CanvasFit, KeepsTheWindowsInsideTheAreaTheInsetsLeave)
{
    struct Case {
        char const* what;
        float right_edge; // of the windows' box, which starts at 0
        CanvasInsets insets;
    };
    CanvasArea const area { 1280, 720 };
    // The insets are given as left, top, right, bottom. With 52 taken on one side, 1280 - 52 - 48
    // = 1180 is left for a width of 2000, a zoom of 0.59.
    for (auto const& [what, right_edge, insets] : std::array<Case, 4> { {
             { "rail on the left, toolbar above", 2000, { 52, 44, 0, 0 } },
             { "rail on the right", 2000, { 0, 44, 52, 0 } },
             { "too wide even at the least zoom: from the left margin", 20000, { 52, 44, 0, 0 } },
             { "no insets", 2000, {} },
         } }) {
        CanvasLayout layout;
        layout.windows = { window(1, PanelKind::News, 0, 0, right_edge / 2, 400),
            window(2, PanelKind::News, right_edge / 2, 0, right_edge / 2, 400) };
        fit_canvas_view(layout, area, insets);
        // Turns a canvas coordinate into a screen one: subtract the pan first, then multiply by
        // the zoom.
        auto const screen = [&](float x) { return (x - layout.pan_x) * layout.zoom; };
        auto const screen_y = [&](float y) { return (y - layout.pan_y) * layout.zoom; };
        EXPECT_NEAR(screen(0), insets.left + 24, 0.01) << what;
        // Vertically the windows only have to lie inside the margins, since here the width sets
        // the zoom and leaves height to spare.
        EXPECT_GE(screen_y(0), insets.top + 24 - 0.01) << what;
        EXPECT_LE(screen_y(400), area.height - insets.bottom - 24 + 0.01) << what;
        // The 20000 wide box does not fit even at the least zoom, so it runs off to the right and
        // only its left edge is held.
        if (right_edge < 10000) {
            EXPECT_NEAR(screen(right_edge), area.width - insets.right - 24, 0.01) << what;
        }
    }
}

TEST(CanvasFit, KeepsTheWindowsOutOfTheBottomRightBlockAboveItOrLeftOfItWhicheverIsLarger)
{
    struct Case {
        char const* what;
        float width; // of the one window, at (0, 0)
        float height;
        bool above; // the windows keep above the block, else left of it
    };
    CanvasArea const area { 1280, 720 };
    CanvasInsets insets { 52, 44, 0, 0 };
    insets.bottom_right = { 180, 120 };
    // Leaving the margins aside, the wide window could have zoom 1228 / 2400 = 0.51 above the
    // block but 1048 / 2400 = 0.44 left of it. For the tall one it is 556 / 1200 = 0.46 above and
    // 1048 / 2000 = 0.52 on the left, so the choice flips.
    for (auto const& [what, width, height, above] : std::array<Case, 3> { {
             { "wide: above the block", 2400, 900, true },
             { "tall: left of the block", 2000, 1200, false },
             { "small: centred, clear of the block", 300, 200, true },
         } }) {
        CanvasLayout layout;
        layout.windows = { window(1, PanelKind::News, 0, 0, width, height) };
        fit_canvas_view(layout, area, insets);
        auto const right = (width - layout.pan_x) * layout.zoom;
        auto const bottom = (height - layout.pan_y) * layout.zoom;
        // Clearing one edge of the block is enough, because a window covers it only by crossing
        // both its left and its top edge. The 0.01 absorbs float rounding.
        EXPECT_TRUE(right <= area.width - 180 + 0.01F || bottom <= area.height - 120 + 0.01F) << what;
        if (above)
            EXPECT_LE(bottom, area.height - 120 + 0.01F) << what;
        else
            EXPECT_LE(right, area.width - 180 + 0.01F) << what;
    }
}

TEST(CanvasSymbols, StoreTheTrimmedTextOnlyWhenItChanges)
{
    CanvasLayout layout;
    EXPECT_TRUE(canvas_set_symbol(layout, 4, "  AAPL "));
    EXPECT_EQ(layout.symbols.at(4), "AAPL");
    EXPECT_FALSE(canvas_set_symbol(layout, 4, "AAPL"));
    // Blank text does not erase the stored symbol. Letter case is kept too, as "msft" shows below.
    EXPECT_FALSE(canvas_set_symbol(layout, 4, "  "));
    EXPECT_TRUE(canvas_set_symbol(layout, 4, "msft"));
    EXPECT_EQ(layout.symbols.at(4), "msft");
}

TEST(EnforceMinWindowSizes, GrowsOnlyWindowsThatAreTooSmallInEveryTab)
{
    CanvasLayout layout;
    layout.windows = { window(1, PanelKind::Tv, 0, 0, 700, 200), window(2, PanelKind::Chart, 0, 0, 799.6F, 550) };
    layout.tabs = { CanvasTab { "A" }, CanvasTab { "B" } };
    // A window in a tab that is not live: the pass has to reach the tab records as well as the
    // layout's own windows.
    layout.tabs[1].windows = { window(3, PanelKind::Chart, 0, 0, 500, 900) };

    EXPECT_TRUE(enforce_min_window_sizes(layout, 1.0F));
    EXPECT_EQ(layout.windows[0].w, 700);
    EXPECT_FLOAT_EQ(layout.windows[0].h, 470.75F);
    // Within half a unit of its minimum: left alone.
    EXPECT_EQ(layout.windows[1].w, 799.6F);
    EXPECT_EQ(layout.tabs[1].windows[0].w, 800);
    EXPECT_EQ(layout.tabs[1].windows[0].h, 900);
    // A second pass finds nothing to do, so the result can tell a caller whether something
    // changed.
    EXPECT_FALSE(enforce_min_window_sizes(layout, 1.0F));
    EXPECT_TRUE(enforce_min_window_sizes(layout, 1.3F));
    // Going back to a smaller scale does not count as a change: the minimum is a floor, not a
    // target size.
    EXPECT_FALSE(enforce_min_window_sizes(layout, 1.0F));
}

TEST(FreeCanvasSpot, TakesTheFreeCandidateNearestTheCentreElseGoesRightOfAll)
{
    CanvasLayout empty;
    CanvasRect const visible { 0, 0, 1600, 800 };
    // Step 20: x from 16 in steps of 20; the centred x would be 600, the nearest candidate 596.
    EXPECT_EQ(find_free_canvas_spot(empty, visible, { 400, 200 }), (CanvasPoint { 596, 296 }));

    CanvasLayout blocked;
    // The first window covers the whole visible region. The second lies outside it but still
    // counts for the fallback: its right edge 2500 plus 64 gives x = 2564.
    blocked.windows = { window(1, PanelKind::Chart, -10, -10, 1700, 900), window(2, PanelKind::Tv, 2000, 0, 500, 360) };
    EXPECT_EQ(find_free_canvas_spot(blocked, visible, { 400, 200 }), (CanvasPoint { 2564, 16 }));

    // Larger than the region less its margins.
    EXPECT_EQ(find_free_canvas_spot(empty, visible, { 1590, 200 }), (CanvasPoint { 16, 16 }));

    // Beside a window in the middle, the spot keeps 16 units away from it.
    CanvasLayout middle;
    // The window leaves 400 units free on its left and right. A spot 300 wide with 16 on both
    // sides needs 332, so it fits there, but not in the 100 above or below.
    middle.windows = { window(1, PanelKind::Chart, 400, 100, 800, 600) };
    auto const spot = find_free_canvas_spot(middle, visible, { 300, 300 });
    auto const& in_the_way = middle.windows[0];
    // Two rectangles are apart as soon as one of the four sides is clear, so the check does not
    // fix which side is taken.
    EXPECT_TRUE(spot.x >= in_the_way.x + in_the_way.w + 16 || spot.x + 300 + 16 <= in_the_way.x
        || spot.y >= in_the_way.y + in_the_way.h + 16 || spot.y + 300 + 16 <= in_the_way.y);
}

} // namespace
} // namespace kovex::core
