// Tests of the canvas record: the default canvas, the size rules and the tab names.
#include <kovex/core/workspace/canvas_layout.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

// Checks the canvas a new user starts with, the size floor of each kind tried here and the naming
// of tabs. The default layout is compared with hand-computed positions at scale 1 and then
// spot-checked at 1.3. Names are first cleaned, then read for a trailing number, from which the
// next default name follows. The helper here repeats whole strings, since the std::string fill
// constructor repeats a single char and could not repeat a two-byte character.
std::string repeated(std::string_view text, std::size_t count)
{
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(DefaultCanvas, PlacesEightWindowsInTwoRowsAtTheFontScale)
{
    auto const layout = default_canvas_layout(1.0F);
    struct Expected {
        PanelKind kind;
        float x;
        float y;
    };
    // Each x is the previous window's x plus its width plus 8: the watchlist is 240 wide, so the
    // chart starts at 8 + 240 + 8 = 256. The second row starts at 8 + 654 + 8 = 670, below the
    // tallest window of the first.
    std::array<Expected, 8> const expected { {
        { PanelKind::Watchlist, 8, 8 },
        { PanelKind::Chart, 256, 8 },
        { PanelKind::OptionChain, 1064, 8 },
        { PanelKind::ActiveTrader, 1932, 8 },
        { PanelKind::TimeSales, 2360, 8 },
        { PanelKind::Level2, 8, 670 },
        { PanelKind::Positions, 776, 670 },
        { PanelKind::OrderHistory, 1534, 670 },
    } };
    // Stops the test on a wrong count, because the loop indexes both lists up to the expected
    // size.
    ASSERT_EQ(layout.windows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto const& window = layout.windows[i];
        EXPECT_EQ(window.id, i + 1);
        EXPECT_EQ(window.kind, expected[i].kind) << i;
        EXPECT_EQ(window.x, expected[i].x) << i;
        EXPECT_EQ(window.y, expected[i].y) << i;
        EXPECT_EQ((CanvasSize { window.w, window.h }), new_window_size(window.kind, 1.0F)) << i;
        EXPECT_FALSE(window.group || window.snap_group) << i;
    }
    EXPECT_EQ(layout.next_id, 9u);
    EXPECT_EQ(layout.mode, WorkspaceMode::Dock);
    EXPECT_EQ(layout.zoom, 1.0F);
    ASSERT_EQ(layout.tabs.size(), 1u);
    EXPECT_EQ(layout.tabs[0].name, "Canvas 1");
    // The live tab's windows are held in the layout itself, so its own record stays empty.
    EXPECT_TRUE(layout.tabs[0].windows.empty());

    // Sizes scale, the 8-unit gaps do not: the second window starts after 8 + 240 * 1.3 + 8.
    auto const scaled = default_canvas_layout(1.3F);
    EXPECT_FLOAT_EQ(scaled.windows[1].x, 16 + 240 * 1.3F);
    EXPECT_FLOAT_EQ(scaled.windows[5].y, 16 + 654 * 1.3F);
}

TEST(MinWindowSize, GrowsToTheKindsMinimumAndKeepsTvPictureProportions)
{
    EXPECT_EQ(min_window_size(PanelKind::OptionChain, 1.0F), (CanvasSize { 450, 300 }));
    // The floor scales with the font: 800 * 1.3 = 1040 and 550 * 1.3 = 715.
    EXPECT_EQ(min_window_size(PanelKind::Chart, 1.3F), (CanvasSize { 1040, 715 }));

    // Width and height are raised separately: 500 goes up to 800, while 900 is above its floor and
    // stays.
    CanvasWindow chart { 1, PanelKind::Chart, 0, 0, 500, 900, {}, {} };
    apply_min_window_size(chart, 1.0F);
    EXPECT_EQ((CanvasSize { chart.w, chart.h }), (CanvasSize { 800, 900 }));

    // A Tv window's height always follows its width, also when it was taller.
    CanvasWindow tv { 2, PanelKind::Tv, 0, 0, 700, 2000, {}, {} };
    apply_min_window_size(tv, 1.0F);
    // Both heights expected here are 9/16 of the width plus 77: 700 gives 393.75 + 77, and the
    // least width of 320 gives 180 + 77 = 257.
    EXPECT_FLOAT_EQ(tv.h, 470.75F);
    CanvasWindow small_tv { 3, PanelKind::Tv, 0, 0, 10, 10, {}, {} };
    apply_min_window_size(small_tv, 1.0F);
    EXPECT_EQ(small_tv.w, 320);
    EXPECT_FLOAT_EQ(small_tv.h, 257);
}

TEST(CleanTabName, TrimsAndCutsToThirtyTwoCharacters)
{
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // 26 letters, 6 spaces and 8 letters, so the cut at 32 falls right after the spaces.
    std::string const forty = "abcdefghijklmnopqrstuvwxyz      ABCDEFGH";
    for (auto const& [text, expected] : std::vector<Case> {
             { "  Orders \t", "Orders" },
             { "   ", std::nullopt },
             { "", std::nullopt },
             // The cut leaves six spaces at the end, which are trimmed again.
             { forty, "abcdefghijklmnopqrstuvwxyz" },
             { repeated("x", 50), repeated("x", 32) },
             // Characters, not bytes.
             { repeated("\u00e9", 40), repeated("\u00e9", 32) },
         })
        EXPECT_EQ(clean_tab_name(text), expected) << text;
}

TEST(CanvasTabNames, NumberDefaultStyleNamesAndNameTheNextAboveTheLargest)
{
    struct NumberCase {
        std::string_view name;
        std::optional<std::uint32_t> number;
    };
    // Case does not matter, but the number has to end the name and fit 32 bits; 4294967296 is one
    // too many.
    for (auto const& [name, number] : std::array<NumberCase, 8> { {
             { "Canvas 3", 3 },
             { "CANVAS 12", 12 },
             { "Canvas", std::nullopt },
             { "My canvas 2", std::nullopt },
             { "Canvas 2 b", std::nullopt },
             { "Canvas -1", std::nullopt },
             { "Canvas 4294967296", std::nullopt },
             { "Canvas ", std::nullopt },
         } })
        EXPECT_EQ(canvas_tab_number(name), number) << name;

    auto tabs_named = [](std::vector<std::string> names) {
        std::vector<CanvasTab> tabs;
        for (auto& name : names)
            tabs.push_back(CanvasTab { std::move(name) });
        return tabs;
    };
    EXPECT_EQ(default_canvas_tab_name(tabs_named({ "Canvas 1", "canvas 7" })), "Canvas 8");
    // The gap at 2 is not filled; only the largest number counts.
    EXPECT_EQ(default_canvas_tab_name(tabs_named({ "Canvas 1", "Canvas 3" })), "Canvas 4");
    EXPECT_EQ(default_canvas_tab_name(tabs_named({ "Orders", "Charts" })), "Canvas 1");
    // At the largest 32-bit number the name repeats instead of wrapping round to 0.
    EXPECT_EQ(default_canvas_tab_name(tabs_named({ "Canvas 4294967295" })), "Canvas 4294967295");
}

} // namespace
} // namespace kovex::core
