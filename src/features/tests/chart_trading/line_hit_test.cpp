// Line hits and drags on the main pane.
#include <kovex/features/chart_trading/line_hit.h>

#include <gtest/gtest.h>

#include <vector>

namespace kovex::features::chart_trading {
namespace {

// 100 units per price from 90 at the bottom (y 1000) to 100 at the top (y 0).
PaneGeometry const pane { 0, 0, 800, 1000, 90, 100, false, false };

// Sets the id and the price alone; the rest of the order line keeps its defaults, since hit
// testing here depends on those two values.
ChartOrderLine line(std::string id, double price)
{
    return { std::move(id), chart::OrderLine { .price = price } };
}

TEST(LineHit, PriceAndYMapBothWays)
{
    // 95 lies 5 below the top, so 5 * 100 = 500, and the added half unit puts the line on the
    // centre of its row. A price outside the pane's range has no y at all, as 101 shows.
    EXPECT_EQ(price_to_y(pane, 95), 500.5);
    EXPECT_EQ(price_to_y(pane, 101), std::nullopt);
    // The way back adds no half unit: 100 - 250 / 100 = 97.5.
    EXPECT_DOUBLE_EQ(overlay_price_at_y(pane, 250), 97.5);
    // A pane of height 0 can't be divided by, so the bottom price, 3, comes back whatever the y.
    EXPECT_DOUBLE_EQ(overlay_price_at_y(PaneGeometry { 0, 0, 800, 0, 3, 5, false, false }, 10), 3);
    auto inverted = pane;
    inverted.inverted = true;
    // Upside down, 90 is at the top, so 250 units down is 90 + 2.5.
    EXPECT_DOUBLE_EQ(overlay_price_at_y(inverted, 250), 92.5);
}

TEST(LineHit, TheNearestLineWithinFiveUnits)
{
    // Line centres at y 500.5 (95) and, 7 units lower, at 507.5 (94.93).
    std::vector const lines { line("order:a:limit", 95), line("order:b:stop", 94.93), line("draft:entry", 95) };
    EXPECT_EQ(hit_test_order_lines(pane, lines, 10, 503.5), ChartLineRef(OrderLineRef { "a", true })); // 3 vs 4
    EXPECT_EQ(hit_test_order_lines(pane, lines, 10, 504.5), ChartLineRef(OrderLineRef { "b", false })); // 4 vs 3
    std::vector const twins { line("order:a:limit", 95), line("order:b:limit", 95) };
    // Both twins are 4 units away; on a tie the earlier line in the list wins.
    EXPECT_EQ(hit_test_order_lines(pane, twins, 10, 504.5), ChartLineRef(OrderLineRef { "a", true }));
    EXPECT_EQ(hit_test_order_lines(pane, twins, 10, 506.5), std::nullopt); // 6 away
    // A ticket draft's line can't be grabbed even with the pointer right on its centre.
    EXPECT_EQ(hit_test_order_lines(pane, std::vector { line("draft:entry", 95) }, 10, 500.5), std::nullopt);
    // The y matches, but x 900 is past the pane's width of 800.
    EXPECT_EQ(hit_test_order_lines(pane, twins, 900, 500.5), std::nullopt);
}

TEST(ExitChips, OfferTheExitsNotYetThere)
{
    ChipSources position { 50.0, true, false, nullptr, { { 0, 1, 0, 1 }, { 1, 0, 0, 1 } } };
    auto const chips = build_exit_chips(position);
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0].kind, ChartExitKind::StopLoss);
    EXPECT_EQ(chips[0].price, 50.0);

    ChartDraft draft;
    draft.entry_price = 95;
    draft.stop_loss = 94;
    // The draft has a stop loss and no take profit, so the take-profit chip is the one left to
    // offer. It sits at the entry price, 95, hence y 500.5 below.
    ChipSources drafted { std::nullopt, false, false, &draft, {} };
    auto const draft_chips = build_exit_chips(drafted);
    ASSERT_EQ(draft_chips.size(), 1u);
    // The take-profit chip lies 30 px left of where the stop-loss chip would be.
    EXPECT_EQ(hit_test_chips(pane, draft_chips, &draft, 800 - 34 - 30, 500.5),
        std::optional(ChipHit { true, ChartExitKind::TakeProfit }));
    // The missing stop-loss chip leaves its place empty; the take-profit chip doesn't slide into
    // it.
    EXPECT_EQ(hit_test_chips(pane, draft_chips, &draft, 800 - 8 - 30, 500.5), std::nullopt);
    EXPECT_EQ(hit_test_chips(pane, draft_chips, &draft, 800 - 40, 509), std::nullopt);
}

TEST(LineDrag, MovesAfterThreeUnitsAndCommitsOnTheTick)
{
    LineDrag drag { OrderLineRef { "a", true }, 500, 95 };
    // Two units is still a click, so there is no price to commit yet.
    EXPECT_FALSE(drag_to(drag, pane, 502));
    EXPECT_EQ(drag_commit_price(drag), std::nullopt);
    // 12.4 units down from 95 is 0.124 less, which rounds to the cent on commit.
    EXPECT_TRUE(drag_to(drag, pane, 512.4));
    EXPECT_TRUE(drag.moving);
    EXPECT_EQ(drag_commit_price(drag), 94.88); // 94.876

    LineDrag position { PositionLineRef {}, 500, 95 };
    // Well past three units, yet a position line never yields a price to commit.
    drag_to(position, pane, 600);
    EXPECT_EQ(drag_commit_price(position), std::nullopt);
}

} // namespace
} // namespace kovex::features::chart_trading
