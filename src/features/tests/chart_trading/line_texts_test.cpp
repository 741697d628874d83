// Line ids, the tick and the line number texts.
#include <kovex/features/chart_trading/line_texts.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace kovex::features::chart_trading {
namespace {

// The whole id has to match, in the case shown. A longer ending such as limits, a missing ending
// and an extra colon inside the order id are all refused, while pos: accepts whatever follows,
// even nothing.
TEST(OrderLineId, ParsesTheLineKindsExactly)
{
    struct Case {
        std::string_view id;
        std::optional<ChartLineRef> expected;
    };
    for (auto const& [id, expected] : std::array<Case, 12> { {
             { "order:abc:limit", OrderLineRef { "abc", true } },
             { "order:abc:stop", OrderLineRef { "abc", false } },
             { "order:abc:limits", std::nullopt },
             { "order:abc", std::nullopt },
             { "order:a:b:stop", std::nullopt },
             { "pos:XYZ", PositionLineRef {} },
             { "pos:", PositionLineRef {} },
             { "POS:x", std::nullopt },
             { "cdraft:entry", DraftEntryRef {} },
             { "cdraft:tp", DraftExitRef { ChartExitKind::TakeProfit } },
             { "cdraft:sl", DraftExitRef { ChartExitKind::StopLoss } },
             { "draft:entry", std::nullopt },
         } })
        EXPECT_EQ(parse_order_line_id(id), expected) << id;
}

// The builders and the parser have to agree on the format; changing one side alone breaks the way
// back from a drawn line to its order or draft.
TEST(OrderLineId, BuiltIdsReadBack)
{
    EXPECT_EQ(parse_order_line_id(order_line_id("42", true)), ChartLineRef(OrderLineRef { "42", true }));
    EXPECT_EQ(parse_order_line_id(order_line_id("42", false)), ChartLineRef(OrderLineRef { "42", false }));
    EXPECT_EQ(parse_order_line_id(chart_draft_line_id(ChartExitKind::StopLoss)),
        ChartLineRef(DraftExitRef { ChartExitKind::StopLoss }));
    EXPECT_EQ(parse_order_line_id(draft_line_id("tp")), std::nullopt);
}

TEST(LineTexts, PricesAndQuantities)
{
    EXPECT_EQ(format_line_price(0.9999), "0.9999");
    EXPECT_EQ(format_line_price(1), "1.00");
    // The decimals follow the size without the sign, so -0.5 gets four like 0.5.
    EXPECT_EQ(format_line_price(-0.5), "-0.5000");
    EXPECT_EQ(format_line_price(12.5), "12.50");
    EXPECT_EQ(format_line_quantity(300), "300");
    EXPECT_EQ(format_line_quantity(0.25), "0.25");
    // Quantities lose their sign and any trailing zeros.
    EXPECT_EQ(format_line_quantity(-2.5), "2.5");
    EXPECT_EQ(format_line_quantity(0), "0");
}

// The tick is 0.01 from 1 up and 0.0001 below, by size without the sign. Halves go away from zero:
// -1.005 gives -1.01, although the nearest double lies slightly closer to zero and a plain
// multiply, round and divide would give -1.00.
TEST(Tick, RoundsByTheSizeOfThePrice)
{
    struct Case {
        double price;
        double expected;
    };
    for (auto const [price, expected] : std::array<Case, 6> { {
             { 99.876, 99.88 },
             { 0.87654, 0.8765 },
             { 0.00004, 0 },
             { 1.004, 1.00 },
             { 0.12346, 0.1235 },
             { -1.005, -1.01 },
         } })
        EXPECT_DOUBLE_EQ(round_to_tick(price), expected) << price;
    EXPECT_DOUBLE_EQ(tick_size(10), 0.01);
    EXPECT_DOUBLE_EQ(tick_size(0.5), 0.0001);
}

} // namespace
} // namespace kovex::features::chart_trading
