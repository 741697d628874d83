// The data table's frame: which panes exist and where the scrollbars lie, how far the scrolling
// area hides columns on the right, the shared vertical scroll and the wheel, the empty state, and
// when the body list asks for the next page.
#include "table_view_fixture.h"

#include <kovex/kit/table/data_table.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace kovex::kit {
namespace {

using testing::frozen_symbol_rows;
using testing::order_rows;
using testing::position_rows;
using testing::TableView;
using testing::tape_rows;

// Two separate views show the two layouts. A table without frozen columns must have no frozen
// pane, no frozen row list and no frozen rows at all, and its sideways bar starts at x 0. With 220
// px of frozen columns the bar starts at 220 instead.
TEST(DataTableFrame, OnlyTablesWithFrozenColumnsHaveAFrozenPane)
{
    {
        TableView view;
        view.open(tape_rows(5));
        EXPECT_FALSE(view.has("frozen-rows"));
        EXPECT_FALSE(view.has("table-frozen"));
        EXPECT_FALSE(view.has(gui::ElementId("frozen-row", 0)));
        EXPECT_EQ(view.bounds("table-h-scrollbar").origin.x, 0) << "the horizontal bar starts at the left edge";
    }
    {
        TableView view;
        view.open(order_rows(5));
        EXPECT_EQ(view.bounds("table-frozen").size.width, 220);
        EXPECT_EQ(view.bounds("table-h-scrollbar").origin.x, 220) << "it spans only the scrolling area";
        // The vertical bar's overlay starts at the table's left edge even with a frozen pane,
        // unlike the sideways bar, which starts beside it.
        EXPECT_EQ(view.bounds("table-v-scrollbar").origin.x, 0);
        // The two panes draw separate row elements, so equal tops at the same index are what makes
        // them read as one row.
        EXPECT_EQ(view.bounds(gui::ElementId("frozen-row", 2)).origin.y,
            view.bounds(gui::ElementId("table-row", 2)).origin.y);
        EXPECT_EQ(view.bounds(gui::ElementId("table-row", 2)).origin.x, 220) << "the pane's border is inside it";
    }
}

// The widest quad painted in the colour of a scrollbar thumb: the sideways thumb.
std::optional<gui::Bounds> horizontal_thumb(gui::Window& window)
{
    // Finds the thumb by its paint, since a thumb is looked up here as a quad in the scene and not
    // as an element with an id. The result is empty when no such quad was painted, which callers
    // use as the sign that no sideways bar is shown.
    auto const rest = theme_color(&ThemePalette::scrollbar_thumb, window.app());
    std::optional<gui::Bounds> found;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        // A quad whose background is not a plain colour gives a null fill and is skipped. Only
        // hue, saturation and lightness are compared, so a thumb painted with another opacity
        // still matches.
        if (!fill || fill->h != rest.h || fill->s != rest.s || fill->l != rest.l)
            continue;
        // The vertical thumb has the same colour, so the shape tells them apart: only a quad wider
        // than it is high is taken.
        if (quad->bounds.size.width > quad->bounds.size.height)
            found = quad->bounds;
    }
    return found;
}

// Runs the same checks for three ways of scrolling sideways, each on a fresh view. The columns
// take 200 + 360 = 560 px in 400 px of room, so 160 px start out of view on the right and have to
// be brought in.
TEST(DataTableFrame, ANarrowTableKeepsEveryColumnAndBringsTheLastIntoViewSideways)
{
    enum class Way : std::uint8_t { Wheel, ShiftWheel, Thumb };
    struct Case {
        char const* what;
        Way way;
    };
    // 400 px of room: the symbol keeps its 200 px and the 360 px of the other columns scroll in
    // the 200 px beside it.
    for (auto const& c : std::array<Case, 3> { {
             { "a sideways wheel over the rows", Way::Wheel },
             { "a vertical wheel with Shift held", Way::ShiftWheel },
             { "a drag of the sideways scrollbar's thumb", Way::Thumb },
         } }) {
        TableView view;
        auto& window = view.open(frozen_symbol_rows(), { 400, 200 });
        view.t.run_until_parked();
        // Asserted rather than expected, because the bounds read below need these headers to
        // exist. Column 0 is the frozen symbol and 4 is the time.
        for (std::size_t column = 0; column < 5; ++column)
            ASSERT_TRUE(view.has(gui::ElementId("col-head", column))) << c.what << ": column " << column;
        EXPECT_FALSE(view.has("table-more-columns")) << c.what;
        EXPECT_EQ(view.bounds("table-frozen").size.width, 200) << c.what;
        // Unscrolled, the time ends at 560.
        EXPECT_GT(view.bounds(gui::ElementId("col-head", 4)).right(), 400) << c.what << ": the time starts out of view";

        switch (c.way) {
        // The wheel asks for 200 px while only 160 px are hidden, so it reaches the right end with
        // some to spare.
        case Way::Wheel: view.t.scroll_wheel(window, { 300, 100 }, gui::ScrollDelta::pixels({ -200, 0 })); break;
        case Way::ShiftWheel: {
            gui::Modifiers shift;
            shift.shift = true;
            // The pointer is at x 60, over the frozen symbol, so this also shows that the turned
            // wheel reaches the scrolling area from there. The delta is vertical and in lines;
            // only the held Shift makes it sideways.
            view.t.scroll_wheel(window, { 60, 100 }, gui::ScrollDelta::lines({ 0, -20 }), shift);
            break;
        }
        case Way::Thumb: {
            // The thumb is looked up in the scene as last drawn, so this comes after the table has
            // settled and before any pointer event.
            auto const thumb = horizontal_thumb(window);
            ASSERT_TRUE(thumb) << c.what;
            EXPECT_GE(thumb->left(), 200) << "the bar spans only the scrolling area";
            auto const grab = TableView::middle(*thumb);
            view.t.mouse_down(window, grab);
            // The bar is only 200 px long, so a move of 300 px takes the thumb to its end wherever
            // it was grabbed. The move carries the left button to count as a drag, and the release
            // is at the same point.
            view.t.mouse_move(window, { grab.x + 300, grab.y }, gui::MouseButton::Left);
            view.t.mouse_up(window, { grab.x + 300, grab.y });
            break;
        }
        }
        view.t.run_until_parked();
        // These four checks hold for each way of scrolling: header and body moved together, the
        // frozen row stayed at x 0, and the vertical position did not split between the panes. The
        // last one matters most for the Shift wheel, whose delta was vertical.
        EXPECT_LE(view.bounds(gui::ElementId("col-head", 4)).right(), 400) << c.what << ": the time came into view";
        EXPECT_LE(view.bounds(gui::ElementId("table-row", 1)).right(), 400) << c.what << ": the body moved with it";
        EXPECT_EQ(view.bounds(gui::ElementId("frozen-row", 1)).origin.x, 0) << c.what << ": the symbol stays";
        EXPECT_EQ(
            view.bounds(gui::ElementId("table-row", 1)).origin.y, view.bounds(gui::ElementId("frozen-row", 1)).origin.y)
            << c.what << ": the rows did not scroll";
    }
}

// Checks how the frozen column and the others share a room too small for both. The frozen column
// shrinks until the widest other column fits beside it, but not below its least width; past that,
// the other columns are cut to the room left.
TEST(DataTableFrame, TooNarrowForItsWidestColumnTheFrozenSymbolGivesWayToItsLeastAndTheRestAreReachable)
{
    struct Case {
        float width;
        float frozen;
        // The widths of side, quantity, type and time as drawn.
        std::array<float, 4> columns;
    };
    // 260 px leave the 140 px time 60 px beside the 200 px symbol: the symbol gives 80 px. In
    // 150 px it gives way to its 72 px, and the 78 px left draw the type and the time as wide.
    for (auto const& c : std::array<Case, 2> { {
             { 260, 120, { 60, 60, 100, 140 } },
             { 150, 72, { 60, 60, 78, 78 } },
         } }) {
        // In 260 px the symbol gets 260 - 140 = 120 px and the other columns keep their widths. In
        // 150 px that sum would leave 10 px, so the symbol stops at 72 px and 150 - 72 = 78 px
        // remain: side and quantity at 60 px still fit, type and time come down to 78.
        TableView view;
        auto& window = view.open(frozen_symbol_rows(), { c.width, 200 });
        view.t.run_until_parked();
        EXPECT_EQ(view.bounds("table-frozen").size.width, c.frozen) << c.width;
        for (std::size_t column = 1; column < 5; ++column)
            EXPECT_EQ(view.bounds(gui::ElementId("col-head", column)).size.width, c.columns.at(column - 1))
                << c.width << ": column " << column;
        EXPECT_TRUE(horizontal_thumb(window)) << c.width << ": the sideways bar shows that more is there";
        // The pointer is 10 px from the right edge, which is over the scrolling area at both
        // widths. A delta of 1000 px is more than either case has hidden (220 and 198 px), so the
        // scroll stops at the right end.
        view.t.scroll_wheel(window, { c.width - 10, 100 }, gui::ScrollDelta::pixels({ -1000, 0 }));
        view.t.run_until_parked();
        auto const time = view.bounds(gui::ElementId("col-head", 4));
        // With the right edge at the table's edge and the left edge no further left than the
        // frozen pane, the whole column is visible. Both checks allow 1 px.
        EXPECT_NEAR(time.right(), c.width, 1) << c.width << ": the time came into view";
        EXPECT_GE(time.left(), c.frozen - 1) << c.width << ": whole";
    }
}

// The counterpart of the narrow cases: 560 px of columns in 600 px of room, so each header is
// there without scrolling.
TEST(DataTableFrame, AWideEnoughTableHidesNothingAndShowsNoMenuButton)
{
    TableView view;
    view.open(frozen_symbol_rows(), { 600, 200 });
    view.t.run_until_parked();
    for (std::size_t column = 0; column < 5; ++column)
        EXPECT_TRUE(view.has(gui::ElementId("col-head", column))) << column;
    EXPECT_FALSE(view.has("table-more-columns"));
}

// The header's height depends on the density, and the overlays must begin exactly below it and
// fill the rest. Standard density, for example, gives a top of 26 and a height of 300 - 26 = 274.
TEST(DataTableFrame, TheScrollbarOverlaysStartBelowTheHeaderOfTheDensity)
{
    struct Case {
        storage::TableDensity density;
        float top;
    };
    for (auto const& c : std::array<Case, 3> { {
             { storage::TableDensity::Compact, 24 },
             { storage::TableDensity::Standard, 26 },
             { storage::TableDensity::Comfortable, 28 },
         } }) {
        TableView view(c.density);
        view.open(tape_rows(5), { 600, 300 });
        EXPECT_EQ(view.bounds("table-v-scrollbar").origin.y, c.top);
        EXPECT_EQ(view.bounds("table-h-scrollbar").origin.y, c.top);
        EXPECT_EQ(view.bounds("table-v-scrollbar").size.height, 300 - c.top);
    }
    // Position rows have a totals row, which takes its own height off the bottom: 300 - 28 - 27 =
    // 245 px are left for the bar.
    TableView positions(storage::TableDensity::Comfortable);
    positions.open(position_rows(5), { 600, 300 });
    EXPECT_EQ(positions.bounds("table-v-scrollbar").size.height, 300 - 28 - 27) << "they end above the totals row";
}

// The hidden width is the content less the viewport plus the offset, which is zero or negative,
// and not less than 0. Part way that is 700 - 400 - 120 = 180. In the stale case 350 - 400 - 300
// is below zero, so the result must be 0.
TEST(DataTableFrame, RightHiddenWidthIsTheScrollingContentRightOfTheVisiblePart)
{
    struct Case {
        char const* what;
        float content;
        float viewport;
        float offset;
        float hidden;
    };
    for (auto const& c : std::array<Case, 5> { {
             { "at the left edge", 700, 400, 0, 300 },
             { "part way", 700, 400, -120, 180 },
             { "fully right", 700, 400, -300, 0 },
             { "all columns visible", 300, 400, 0, 0 },
             { "a stale offset after columns went", 350, 400, -300, 0 },
         } }) {
        gui::ScrollHandle handle;
        // This first layout leaves 1700 - 1000 = 700 px to scroll, so each offset of the cases,
        // down to -300, lies within it. The second layout then changes the sizes under an offset
        // that is already set, which is how the stale case comes about.
        handle.record_layout({ { 0, 0 }, { 1000, 100 } }, { 1700, 100 });
        handle.set_offset({ c.offset, 0 });
        handle.record_layout({ { 0, 0 }, { c.viewport, 100 } }, { c.content, 100 });
        EXPECT_EQ(right_hidden_width(handle), c.hidden) << c.what;
    }
}

// The panes have a row list each, so a scroll that reached only one of them would pull the halves
// of a row apart. The wheel is tried over each pane in turn and both lists are measured after it.
TEST(DataTableFrame, BothRowListsScrollByTheSameVerticalOffset)
{
    TableView view;
    auto& window = view.open(order_rows(200), { 600, 300 });
    auto const before = view.bounds(gui::ElementId("table-row", 3)).origin.y;
    // 48 px are two rows of 24 px, few enough that row 3 is still in view to be measured.
    view.t.scroll_wheel(window, { 400, 150 }, gui::ScrollDelta::pixels({ 0, -48 }));
    EXPECT_EQ(view.bounds(gui::ElementId("table-row", 3)).origin.y, before - 48);
    EXPECT_EQ(view.bounds(gui::ElementId("frozen-row", 3)).origin.y, before - 48);
    // Over the frozen pane the wheel scrolls both as well.
    view.t.scroll_wheel(window, { 100, 150 }, gui::ScrollDelta::pixels({ 0, -24 }));
    // Row 4 began 24 px below row 3, and the two wheels add up to 48 + 24 = 72 px.
    EXPECT_EQ(view.bounds(gui::ElementId("table-row", 4)).origin.y, before + 24 - 72);
    EXPECT_EQ(view.bounds(gui::ElementId("frozen-row", 4)).origin.y, before + 24 - 72);
}

// The columns hide 220 + 350 - 450 = 120 px, so a wheel of 50 px is not cut short and the move can
// be compared exactly. The frozen row must stay at x 0 in each case.
TEST(DataTableFrame, AHorizontalWheelOverEitherPaneScrollsTheScrollingAreaSideways)
{
    struct Case {
        char const* what;
        gui::Point<gui::Pixels> at;
        gui::Point<gui::Pixels> delta;
        float moved;
    };
    // Orders: 220 px frozen, 350 px of scrolling columns in 230 px of room.
    for (auto const& c : std::array<Case, 4> { {
             { "over the frozen pane", { 100, 100 }, { -50, 0 }, -50 },
             { "over the scrolling area", { 300, 100 }, { -50, 0 }, -50 },
             { "a vertical wheel over the frozen pane", { 100, 100 }, { 0, -50 }, 0 },
             { "a diagonal mostly downwards", { 300, 100 }, { -20, -40 }, 0 },
         } }) {
        TableView view;
        auto& window = view.open(order_rows(50), { 450, 300 });
        // Row 8 is far enough down to be still drawn after the vertical cases, which take about
        // two rows off the top.
        auto const left = view.bounds(gui::ElementId("table-row", 8)).origin.x;
        view.t.scroll_wheel(window, c.at, gui::ScrollDelta::pixels(c.delta));
        EXPECT_EQ(view.bounds(gui::ElementId("table-row", 8)).origin.x, left + c.moved) << c.what;
        EXPECT_EQ(view.bounds(gui::ElementId("frozen-row", 8)).origin.x, 0) << c.what;
    }
}

TEST(DataTableFrame, WithNoRowsTheHeaderStaysAndTheEmptyMessageIsCentredBelowIt)
{
    TableView view;
    view.open(position_rows(0), { 600, 300 });
    EXPECT_FALSE(view.has("table-rows"));
    EXPECT_FALSE(view.has("frozen-rows"));
    // The row type's message, muted and 12 px, in the middle of the room under the header and
    // above the 24 px totals row.
    auto const& primitives = view.window->scene().primitives;
    // The loop's checks run only for a text found in the middle region, so without this flag a
    // missing message would pass unnoticed.
    bool found = false;
    std::size_t totals = 0;
    for (auto const& primitive : primitives) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
        // Texts are sorted into regions by the height of their first glyph: below 276 belongs to
        // the totals row, above 26 to the header, and what lies between can only be the message.
        if (run && !run->positions.empty() && run->positions.front().y > 300 - 24)
            ++totals;
        // Between the header and the totals row.
        if (!run || run->positions.empty() || run->positions.front().y < 26 || run->positions.front().y > 300 - 24)
            continue;
        found = true;
        EXPECT_EQ(run->color, testing::role(&ThemePalette::text_muted, view.t.app()));
        EXPECT_EQ(run->font_size, 12);
        auto const first = run->positions.front().x;
        auto const last = run->positions.back().x;
        // The middle of the first and last glyph stands for the middle of the text, hence the wide
        // tolerance around 300, half the table's width. Vertically the target is 26 + 250 / 2 =
        // 151.
        EXPECT_NEAR((first + last) / 2, 300, 40);
        EXPECT_NEAR(run->positions.front().y, 26 + (300 - 26 - 24) / 2.0F, 12);
    }
    EXPECT_TRUE(found) << "the empty message";
    EXPECT_EQ(totals, 4U) << "the totals row below it, one text per column";
}

// Orders, 24 px rows under a 26 px header: ten rows in view.
class EndReachedTest : public ::testing::Test {
protected:
    // Recording is switched on before the table opens, so that a request made by the very first
    // frame is counted too.
    gui::Window& open(std::unique_ptr<testing::TestRows> rows)
    {
        view.record_end_reached = true;
        return view.open(std::move(rows), { 600, 26 + 240 });
    }
    void scroll_to_row(gui::Window& window, std::size_t row)
    {
        // The wheel moves by this many rows from where the list is now, so calls add up: 79 and
        // then 1 put row 80 at the top.
        view.t.scroll_wheel(window, { 400, 100 }, gui::ScrollDelta::pixels({ 0, -24.0F * static_cast<float>(row) }));
    }
    // The events are not cleared between checks, so this is the total since the table opened.
    std::size_t asked() const { return static_cast<std::size_t>(std::ranges::count(view.event_names(), "EndReached")); }

    TableView view;
};

// The list asks once its last shown row plus ten reaches the row count. With 100 rows, [79, 89)
// gives 99 and is silent, and one row further [80, 90) gives 100 and asks.
TEST_F(EndReachedTest, TheBodyListAsksOncePerFrameWhenItShowsRowsWithinTenOfTheEnd)
{
    auto& window = open(order_rows(100));
    EXPECT_EQ(asked(), 0U) << "rows [0, 10)";
    scroll_to_row(window, 79);
    EXPECT_EQ(asked(), 0U) << "rows [79, 89): 89 + 10 < 100";
    scroll_to_row(window, 1);
    EXPECT_EQ(asked(), 1U) << "rows [80, 90)";
    // The refresh may lead to more than one frame, so the number of requests is compared with the
    // frames really drawn and not with a fixed count.
    auto const frames = window.frame_count();
    window.refresh();
    view.t.run_until_parked();
    EXPECT_EQ(asked(), 1U + (window.frame_count() - frames)) << "again in every frame that shows them";
    // With 200 rows the same view ends 110 rows before the end, so the asking must stop. The count
    // is taken after the change, and a further frame must not add to it.
    view.change_rows([](testing::TestRows& rows) { rows.rows = 200; });
    auto const settled = asked();
    window.refresh();
    view.t.run_until_parked();
    EXPECT_EQ(asked(), settled) << "the next page came";
}

// Five rows are all within ten of the end, so position alone would make these tables ask.
// Recording is on here as well, so a count of zero means the row type does not ask.
TEST_F(EndReachedTest, TablesThatDoNotLoadMoreNeverAsk)
{
    for (auto* make : { &tape_rows, &position_rows }) {
        TableView other;
        other.record_end_reached = true;
        auto& window = other.open(make(5), { 600, 266 });
        other.t.scroll_wheel(window, { 400, 100 }, gui::ScrollDelta::pixels({ 0, -100 }));
        EXPECT_EQ(std::ranges::count(other.event_names(), "EndReached"), 0);
    }
}

} // namespace
} // namespace kovex::kit
