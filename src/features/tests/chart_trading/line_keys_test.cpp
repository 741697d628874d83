// Arrow-key steps, proposed exits and keyboard selection.
#include <kovex/features/chart_trading/line_keys.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

// Prices of 1 and up step by 0.01, lower ones by 0.0001, and shift takes ten ticks. From 0.0001 a
// step down would reach 0, so there is no next price.
TEST(KeyedPrice, StepsByTheTickOfThePrice)
{
    struct Case {
        double price;
        bool up;
        bool shift;
        std::optional<double> next; // none: the price stays
    };
    for (auto const& c : std::vector<Case> {
             { 10.00, true, true, 10.10 }, { 0.5, false, false, 0.4999 }, { 0.0001, false, false, std::nullopt },
             { 0.9999, true, false, 1.00 }, { 0.5000, true, false, 0.5001 }, { 0.5000, true, true, 0.5010 },
             { 12.34, false, false, 12.33 }, { 12.34, false, true, 12.24 },
             { 0.9995, true, true, 1.00 }, // 1.0005 from 1 up keeps two decimals
         })
        EXPECT_EQ(keyed_price_step(c.price, c.up, c.shift), c.next)
            << c.price << (c.shift ? " shift-" : " ") << (c.up ? "up" : "down");
}

TEST(ProposedExit, TwoPercentToGainOnePercentToLose)
{
    // The last argument is true for a long position. A long one gains upwards: 50 * 1.02 = 51.00
    // and 50 * 0.99 = 49.50. A short one is mirrored: 50 * 0.98 = 49.00 and 20 * 1.01 = 20.20.
    EXPECT_EQ(proposed_exit_price(20, ChartExitKind::StopLoss, false), 20.20); // a short position
    EXPECT_EQ(proposed_exit_price(50, ChartExitKind::TakeProfit, true), 51.00);
    EXPECT_EQ(proposed_exit_price(50, ChartExitKind::StopLoss, true), 49.50);
    EXPECT_EQ(proposed_exit_price(50, ChartExitKind::TakeProfit, false), 49.00);
}

ChartOrderLine line(std::string id, double price)
{
    return { std::move(id), chart::OrderLine { .price = price } };
}

TEST(LineSelection, WalksTheLinesByPriceAndWraps)
{
    // Given out of price order, so the walk has to sort: 105, 100, 95 from the top down. The
    // ticket's draft:entry is the highest at 110 but can't be selected, so it is passed over.
    std::vector const lines { line("pos:XYZ", 100), line("cdraft:entry", 95), line("order:a:limit", 105),
        line("draft:entry", 110) };
    ChartLineRef const order = OrderLineRef { "a", true };
    ChartLineRef const position = PositionLineRef {};
    ChartLineRef const draft = DraftEntryRef {};
    auto selected = step_line_selection(lines, std::nullopt, SelectStep::Next);
    EXPECT_EQ(selected, order);
    selected = step_line_selection(lines, selected, SelectStep::Next);
    EXPECT_EQ(selected, position);
    selected = step_line_selection(lines, selected, SelectStep::Next);
    EXPECT_EQ(selected, draft);
    // Next from the lowest line goes back to the highest.
    EXPECT_EQ(step_line_selection(lines, selected, SelectStep::Next), order);
    // With nothing selected, Next starts at the top and Previous at the bottom.
    EXPECT_EQ(step_line_selection(lines, std::nullopt, SelectStep::Previous), draft);
    // A list without a selectable line gives no selection.
    EXPECT_EQ(step_line_selection(std::vector { line("draft:tp", 1) }, std::nullopt, SelectStep::Next), std::nullopt);
}

TEST(MenuSelection, WrapsAtBothEnds)
{
    EXPECT_EQ(step_menu_selection(2, 3, true), 0u);
    EXPECT_EQ(step_menu_selection(0, 3, false), 2u);
    // An empty menu gives 0, so a caller must check the count before using the index.
    EXPECT_EQ(step_menu_selection(0, 0, true), 0u);
}

} // namespace
} // namespace kovex::features::chart_trading
