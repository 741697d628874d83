// Tests of the data table's column layout: frozen columns, widths, scaling and the state's measured
// widths.
#include "test_tables.h"

#include <kovex/kit/table/table_model.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using testing::frozen_symbol_rows;
using testing::order_rows;
using testing::position_rows;
using testing::tape_rows;

// Collects the left edges of the columns, so a test can compare the whole placement at once.
std::vector<float> xs(TableLayout const& layout)
{
    std::vector<float> out;
    for (auto const& c : layout.columns)
        out.push_back(c.x);
    return out;
}

TEST(TableModelTest, TheTapeLaysOutItsThreeColumnsEndToEndWithNoFrozenPart)
{
    auto const state = new_table_state(tape_rows(5));
    auto const layout = column_layout(state);
    // Widths of 132, 84 and 72 give left edges 0, 132 and 132 + 84 = 216, and a total of 216 + 72
    // = 288.
    EXPECT_EQ(xs(layout), (std::vector<float> { 0, 132, 216 }));
    EXPECT_EQ(layout.total_width, 288);
    EXPECT_EQ(frozen_count(layout), 0U);
    EXPECT_EQ(frozen_width(layout), 0);
    EXPECT_TRUE(layout.reorderable);
    EXPECT_FALSE(layout.column_menu);
}

TEST(TableModelTest, OrderAndPositionTablesLeadWithAFrozenSymbolColumn)
{
    auto const orders = column_layout(new_table_state(order_rows(3)));
    EXPECT_EQ(frozen_count(orders), 1U);
    EXPECT_EQ(frozen_width(orders), 220);
    EXPECT_FALSE(orders.column_menu);

    auto const positions = column_layout(new_table_state(position_rows(3)));
    EXPECT_EQ(frozen_count(positions), 1U);
    EXPECT_EQ(frozen_width(positions), 232);
    EXPECT_TRUE(positions.column_menu);
}

TEST(TableModelTest, AFrozenColumnAfterAScrollingOneDoesNotCount)
{
    TableLayout layout;
    // Built by hand, as a frozen column behind a scrolling one. Only an unbroken run of frozen
    // columns from the first one on counts, so "a" ends the run at zero and the flag on "b" has no
    // effect.
    layout.columns = { { { "a", "A", 50, false, 0 }, 0, 50 }, { { "b", "B", 60, true, 0 }, 50, 60 } };
    EXPECT_EQ(frozen_count(layout), 0U);
    EXPECT_EQ(frozen_width(layout), 0);
}

TEST(TableModelTest, UserWidthsAreStoredUnscaledWithA40PxFloor)
{
    struct Case {
        float scale;
        float dragged_to;
        float stored;
        float drawn;
    };
    // The stored width is the dragged one divided by the scale, with 40 as the least: 100 / 1.25 =
    // 80, drawn again as 100. A width that is not a number also ends at 40. With a scale of 0 or
    // below the width is stored undivided, and drawing still multiplies, giving 120 * 0 = 0 and
    // 120 * -1 = -120.
    for (auto const& c : std::vector<Case> {
             { 1.0F, 25, 40, 40 },
             { 1.25F, 100, 80, 100 },
             { 1.0F, std::numeric_limits<float>::quiet_NaN(), 40, 40 },
             { 0.0F, 120, 120, 0 }, // a scale of 0 is no divisor
             { -1.0F, 120, 120, -120 },
         }) {
        // A new state per case, so a width stored by the one before cannot satisfy the checks.
        auto state = new_table_state(tape_rows(1));
        state.width_scale = c.scale;
        ASSERT_TRUE(store_column_width(state, 1, c.dragged_to));
        EXPECT_EQ(state.column_widths.at("price"), c.stored) << c.scale << " " << c.dragged_to;
        EXPECT_EQ(column_layout(state).columns[1].width, c.drawn) << c.scale << " " << c.dragged_to;
    }
}

TEST(TableModelTest, AWidthForAColumnPastTheEndIsIgnored)
{
    auto state = new_table_state(tape_rows(1));
    // The tape has columns 0 to 2, so 3 is the first index past the end. The result is false and
    // nothing is stored under any key.
    EXPECT_FALSE(store_column_width(state, 3, 200));
    EXPECT_TRUE(state.column_widths.empty());
}

TEST(TableModelTest, AMeasuredWidthIsAFloorThatAUserWidthCanExceed)
{
    auto state = new_table_state(tape_rows(1));
    (*state.content_widths)["price"] = 150;
    // The measured 150 px beat the column's own 84 px. Drawing takes the larger of the measured
    // width and the user's: 200 stays 200, while 90 is raised to 150.
    EXPECT_EQ(column_layout(state).columns[1].width, 150);
    ASSERT_TRUE(store_column_width(state, 1, 200));
    EXPECT_EQ(column_layout(state).columns[1].width, 200);
    ASSERT_TRUE(store_column_width(state, 1, 90));
    EXPECT_EQ(column_layout(state).columns[1].width, 150);
    (*state.content_widths)["price"] = std::numeric_limits<float>::quiet_NaN();
    // A measurement that is not a number is ignored. The 90 px the user set were kept in the state
    // all along and now show.
    EXPECT_EQ(column_layout(state).columns[1].width, 90);
}

TEST(TableModelTest, AStoredWidthWaitsForItsColumnToReturn)
{
    auto state = new_table_state(tape_rows(1));
    state.column_widths["gone"] = 300;
    // A stored width whose key matches no column adds nothing to the total, nor is it dropped.
    EXPECT_EQ(column_layout(state).total_width, 288);
    state.rows_as<testing::TestRows>().columns.push_back({ "gone", "Gone", 50, 0 });
    // The returning column is defined 50 px wide, but the width stored under its key wins.
    EXPECT_EQ(column_layout(state).columns[3].width, 300);
}

TEST(TableModelTest, HoverFollowsTheLastRowEnteredWhicheverNoticeComesFirst)
{
    auto state = new_table_state(order_rows(10));
    // The result says whether the hovered row changed, so entering row 3 a second time gives
    // false.
    EXPECT_TRUE(store_row_hovered(state, 3, true));
    EXPECT_FALSE(store_row_hovered(state, 3, true));

    auto leave_first = new_table_state(order_rows(10));
    leave_first.hovered_row = 3;
    // The leave comes first here: row 3 is cleared, then row 4 is entered, and each of the two is
    // a change.
    EXPECT_TRUE(store_row_hovered(leave_first, 3, false));
    EXPECT_TRUE(store_row_hovered(leave_first, 4, true));
    EXPECT_EQ(leave_first.hovered_row, 4U);

    // The other order: `state` still has row 3 hovered when row 4 is entered. The late leave names
    // 3, which is no longer the hovered row, so it must not clear 4.
    EXPECT_TRUE(store_row_hovered(state, 4, true));
    EXPECT_FALSE(store_row_hovered(state, 3, false)); // a late leave of the old row changes nothing
    EXPECT_EQ(state.hovered_row, 4U);
}

TEST(TableModelTest, OnlyAPagedListNearItsEndAsksForMore)
{
    auto const orders = order_rows(100);
    // With 100 rows the end counts as near from row 90 on, ten before the row count. The tape and
    // the positions never ask, even at an index equal to their row count.
    EXPECT_TRUE(near_end(*orders, 90));
    EXPECT_FALSE(near_end(*orders, 89));
    EXPECT_FALSE(near_end(*tape_rows(100), 100));
    EXPECT_FALSE(near_end(*position_rows(100), 100));
}

TEST(TableModelTest, TheEntityOperationsNotifyOnlyOnAChange)
{
    gui::TestApp t;
    auto& app = t.app();
    auto state = app.new_entity(new_table_state(order_rows(10)));
    int notices = 0;
    auto const observing = app.observe(state, [&](gui::Entity<TableState>, gui::App&) { ++notices; });
    std::vector<TableEvent> events;
    auto const subscribed
        = app.subscribe(state, [&](gui::Entity<TableState>, TableEvent const& e, gui::App&) { events.push_back(e); });

    // Only this first call changes the state: row 5 is not the hovered row, and column 9 is past
    // the table's last. That leaves one notice for the three calls.
    set_row_hovered(state, app, 2, true);
    set_row_hovered(state, app, 5, false);
    set_column_width(state, app, 9, 100);
    t.run_until_parked();
    EXPECT_EQ(notices, 1);

    set_column_width(state, app, 1, 100);
    emit_table_event(state, app, table_event::ColumnMoved { 1, 3 });
    t.run_until_parked();
    // The stored width brings the second notice. Emitting an event reaches the subscriber but
    // counts as no change for the observer.
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0], TableEvent(table_event::ColumnMoved { 1, 3 }));
    EXPECT_EQ(state.read(app).column_widths.at("side"), 100);
}

// Each column's key and drawn width, "…" after a column drawn narrower than its width.
std::string shown_widths(TableLayout const& layout)
{
    std::string out;
    // The cast cuts off any fraction, so the text compares whole pixels only; the exact sums are
    // left to `expect_placed_end_to_end`.
    for (auto const& c : layout.columns)
        out += c.def.key + "=" + std::to_string(static_cast<int>(c.width)) + (c.narrowed ? "\u2026 " : " ");
    return out;
}

// Checks that the columns leave no gap and no overlap after some were narrowed: each starts where
// the one before ended, and the total is the sum of the drawn widths.
void expect_placed_end_to_end(TableLayout const& layout)
{
    float x = 0;
    for (auto const& column : layout.columns) {
        EXPECT_EQ(column.x, x) << column.def.key;
        x += column.width;
    }
    EXPECT_EQ(layout.total_width, x);
}

TEST(TableColumnFit, TheFrozenOneGivesWayFirstToItsLeastAndNoColumnIsDrawnWiderThanTheAreaLeftBesideIt)
{
    struct Case {
        float width;
        float scale;
        // The user's width of the symbol, unscaled.
        std::optional<float> symbol_set;
        std::string columns;
    };
    // The widest scrolling column, 140 px, decides how much the symbol gives. At 340 px there is
    // room for exactly 200 + 140; at 330 the symbol drops to 190; at 212 it reaches 72. Below that
    // the scrolling columns are cut to what is left: 200 - 72 = 128 and 100 - 72 = 28. At scale 2
    // the least is 144, which leaves 300 - 144 = 156.
    std::array<Case, 11> const cases { {
        { 600, 1, {}, "symbol=200 side=60 qty=60 type=100 time=140 " },
        // Narrower than the columns: they scroll sideways, none narrows.
        { 480, 1, {}, "symbol=200 side=60 qty=60 type=100 time=140 " },
        { 340, 1, {}, "symbol=200 side=60 qty=60 type=100 time=140 " },
        // 330 px leave the time 130 px beside the symbol: the symbol gives 10 px.
        { 330, 1, {}, "symbol=190 side=60 qty=60 type=100 time=140 " },
        // It gives way to its least, 72 px, and no further.
        { 212, 1, {}, "symbol=72 side=60 qty=60 type=100 time=140 " },
        // Beside it the time is drawn as wide as the area left, and so is every wider column.
        { 200, 1, {}, "symbol=72 side=60 qty=60 type=100 time=128\u2026 " },
        { 100, 1, {}, "symbol=72 side=28\u2026 qty=28\u2026 type=28\u2026 time=28\u2026 " },
        // A width the user set gives way alike, and one set below the least stands.
        { 200, 1, 150, "symbol=72 side=60 qty=60 type=100 time=128\u2026 " },
        { 200, 1, 50, "symbol=50 side=60 qty=60 type=100 time=140 " },
        // The least and the widths scale alike.
        { 300, 2, {}, "symbol=144 side=120 qty=120 type=156\u2026 time=156\u2026 " },
        { 1200, 2, {}, "symbol=400 side=120 qty=120 type=200 time=280 " },
    } };
    for (auto const& c : cases) {
        auto state = new_table_state(frozen_symbol_rows());
        state.width_scale = c.scale;
        // Set directly, in drawn pixels: unlike the symbol's stored width, it is not multiplied by
        // the scale.
        state.fit_width = c.width;
        if (c.symbol_set)
            state.column_widths["symbol"] = *c.symbol_set;
        auto const layout = column_layout(state);
        EXPECT_EQ(shown_widths(layout), c.columns)
            << c.width << " px at " << c.scale << ", the symbol set to " << c.symbol_set.value_or(0);
        expect_placed_end_to_end(layout);
    }
    // With no frozen column, a column wider than the whole table is drawn as wide as the table.
    auto tape = new_table_state(tape_rows(3));
    tape.fit_width = 100;
    // Only the 132 px time column exceeds the 100 px table and is cut. The others keep their
    // widths although the sum, 256, is still wider than the table.
    EXPECT_EQ(shown_widths(column_layout(tape)), "time=100\u2026 price=84 size=72 ");
}

TEST(TableColumnFit, AResizeStopsAtFortyPixelsAndTheTableWidthIsStoredOnChange)
{
    auto state = new_table_state(frozen_symbol_rows());
    // The floor for a resize is 40 px, lower than the 72 px at which the symbol stops giving way
    // to a narrow table.
    EXPECT_TRUE(store_column_width(state, 0, 25));
    EXPECT_EQ(state.column_widths.at("symbol"), 40);
    EXPECT_TRUE(store_fit_width(state, 300));
    // A difference of 0.2 px counts as the same width and a width of 0 is refused, so both report
    // no change and 300 stays.
    EXPECT_FALSE(store_fit_width(state, 300.2F));
    EXPECT_FALSE(store_fit_width(state, 0));
    EXPECT_EQ(state.fit_width, 300);
}

} // namespace
} // namespace kovex::kit
