// The chart's order lines from orders, positions and drafts.
#include <kovex/features/chart_trading/order_lines.h>

#include "chart_orders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using testing::order;

using core::OrderSide;
using core::OrderStatus;

// Pure green and pure red, both opaque, so a line's colour tells its side and a halved alpha is
// easy to see.
constexpr chart::Rgba up { 0, 1, 0, 1 };
constexpr chart::Rgba down { 1, 0, 0, 1 };

// The sign of the quantity gives the direction: below 0 is short. Without an average price the
// position has nowhere to be drawn.
core::PositionRecord position_of(double qty, std::optional<double> average, std::optional<double> pl = {})
{
    core::PositionRecord position;
    position.symbol = "XYZ";
    position.quantity = qty;
    position.average_price = average;
    position.unrealized_pl = pl;
    return position;
}

// The side isn't set, so the draft keeps its default, which the labels below show as a buy with
// selling exits.
ChartDraft draft_of(std::string symbol, double entry, std::optional<double> tp = {}, std::optional<double> sl = {})
{
    ChartDraft draft;
    draft.symbol = std::move(symbol);
    draft.quantity = 100;
    draft.entry_price = entry;
    draft.take_profit = tp;
    draft.stop_loss = sl;
    return draft;
}

// Builds the lines of the XYZ chart without a quote, so a position's profit is the one in its
// record.
std::vector<ChartOrderLine> lines_of(std::vector<core::OrderRecord> const& orders,
    std::vector<core::PositionRecord> const& positions = {}, std::vector<core::DraftLine> const& drafts = {},
    ChartDraft const* draft = nullptr)
{
    return build_order_lines({ "XYZ", orders, positions, drafts, draft, { up, down }, std::nullopt });
}

TEST(OrderLines, AStopLimitGivesTwoLinesOfItsRemainingQuantity)
{
    // The limit is 11.0 and the stop 10.5. With 40 of 100 filled, both labels show the 60 still
    // open, and the stop line comes before the limit line.
    auto stop_limit = order("abc", OrderSide::Buy, "STOP_LIMIT", 100, 11.0, 10.5);
    stop_limit.filled_quantity = 40;
    auto const lines = lines_of({ stop_limit });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, "order:abc:stop");
    EXPECT_EQ(lines[0].line.label, "BUY 60 STP");
    EXPECT_DOUBLE_EQ(lines[0].line.price, 10.5);
    EXPECT_EQ(lines[1].id, "order:abc:limit");
    EXPECT_EQ(lines[1].line.label, "BUY 60 LMT");
    for (auto const& line : lines) {
        EXPECT_EQ(line.line.color, up);
        EXPECT_EQ(line.line.line_style, static_cast<std::uint8_t>(OrderLineStyle::Dashed));
        EXPECT_TRUE(line.line.include_in_auto_scale);
        EXPECT_TRUE(line.line.show_axis_label);
    }
}

TEST(OrderLines, OnlyWorkingStockOrdersWithAPriceShow)
{
    auto held = order("h", OrderSide::Sell, "LIMIT", 10, 12.0, std::nullopt, OrderStatus::Held);
    // Filled beyond its quantity, 10 - 12, the order shows 0 and not -2. The type is read without
    // regard to spaces or case.
    auto overfilled = order("o", OrderSide::Buy, " limit ", 10, 9.0);
    overfilled.filled_quantity = 12;
    auto option = order("opt", OrderSide::Buy, "LIMIT", 1, 2.0);
    option.security_type = "OPT";
    auto legs = order("legs", OrderSide::Buy, "LIMIT", 1, 2.0);
    legs.legs.push_back({});
    auto other_symbol = order("other", OrderSide::Buy, "LIMIT", 1, 2.0);
    // Symbols are compared whole, so XYZW isn't taken for XYZ.
    other_symbol.symbol = "XYZW";
    // A replaced order with a successor gives no line (its successor does); one replaced in place
    // works on at its new price.
    auto replaced = order("r", OrderSide::Buy, "LIMIT", 1, 2.0, std::nullopt, OrderStatus::Replaced);
    replaced.cl_ord_id = "c-r";
    auto successor = order("r2", OrderSide::Buy, "LIMIT", 1, 2.5, std::nullopt, OrderStatus::PendingNew);
    // This link, from the successor's original client id to the replaced order's client id, is
    // what hides the replaced order. Without it, one order would show at both 2.0 and 2.5.
    successor.orig_cl_ord_id = "c-r";
    EXPECT_EQ(lines_of({ replaced, successor }).size(), 1u);
    EXPECT_EQ(lines_of({ replaced, successor })[0].id, "order:r2:limit");
    EXPECT_EQ(lines_of({ replaced }).size(), 1u);
    // Matches the chart despite its lower-case symbol, and still shows with an unknown type
    // because it has a price.
    auto lower_case = order("lc", OrderSide::Buy, "odd", 5, 7.0);
    lower_case.symbol = "xyz";
    // Nine orders go in and three lines come out. The option, the order with legs, the other
    // symbol, the filled order, the market order without a price and the one priced 0 are dropped;
    // the others keep their order.
    auto const lines = lines_of({ held, overfilled, option, legs, other_symbol,
        order("f", OrderSide::Buy, "LIMIT", 1, 2.0, std::nullopt, OrderStatus::Filled),

        order("m", OrderSide::Buy, "MARKET", 1, std::nullopt), order("z", OrderSide::Buy, "LIMIT", 1, 0.0),
        lower_case });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line.label, "SELL 10 LMT \u00b7 Held");
    // A held order is dotted, where a working one is dashed, and its label names the status.
    EXPECT_EQ(lines[0].line.line_style, static_cast<std::uint8_t>(OrderLineStyle::Dotted));
    EXPECT_EQ(lines[0].line.color, down);
    EXPECT_EQ(lines[1].line.label, "BUY 0 LMT");
    EXPECT_EQ(lines[2].line.label, "BUY 5"); // an unknown type leaves the type out
}

TEST(OrderLines, ExitTagsFollowThePosition)
{
    auto target = order("tp", OrderSide::Sell, "LIMIT", 50, 60.0);
    // The role alone doesn't give the TP tag: the same order without a position, further down, is
    // labelled as a plain sell.
    target.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    auto const position = position_of(100, 50, 12.5);
    auto const with_position = lines_of({ target }, { position });
    ASSERT_EQ(with_position.size(), 2u);
    EXPECT_EQ(with_position[0].line.label, "TP SELL 50 LMT");
    EXPECT_EQ(with_position[1].id, "pos:XYZ");
    EXPECT_EQ(with_position[1].line.label, "LONG 100  +12.50");
    EXPECT_EQ(with_position[1].line.line_style, static_cast<std::uint8_t>(OrderLineStyle::Solid));
    EXPECT_EQ(lines_of({ target })[0].line.label, "SELL 50 LMT");

    // No profit is known here, so the label ends after the quantity.
    auto const short_one = position_of(-20, 40);
    EXPECT_EQ(lines_of({}, { short_one })[0].line.label, "SHORT 20");
    auto const no_price = position_of(5, std::nullopt);
    EXPECT_TRUE(lines_of({}, { no_price }).empty());
}

// A quote's price beats the record's 12.50, and the last trade beats the last price. Profit is
// (price - average) * signed quantity: (57.02 - 50) * 100 = 702, and for the short (52.5 - 50) *
// -20 = -50.
TEST(OrderLines, ThePositionsProfitIsTakenAtTheQuotesPrice)
{
    struct Case {
        char const* name;
        double quantity;
        std::optional<double> last;
        std::optional<double> last_trade;
        std::string expected;
    };
    for (auto const& c : std::vector<Case> {
             { "the server's figure before a quote", 100, std::nullopt, std::nullopt, "LONG 100  +12.50" },
             { "at the last price", 100, 56.95, std::nullopt, "LONG 100  +695.00" },
             { "the last trade before the last price", 100, 56.95, 57.02, "LONG 100  +702.00" },
             { "a short under water", -20, 52.5, std::nullopt, "SHORT 20  -50.00" },
         }) {
        // The first case still passes a quote, one with neither price, so the fallback depends on
        // the prices and not on the quote being there.
        core::Quote quote;
        quote.symbol = "XYZ";
        quote.last = c.last;
        quote.last_trade = c.last_trade;
        auto const lines = build_order_lines(
            { "XYZ", {}, std::vector { position_of(c.quantity, 50, 12.5) }, {}, nullptr, { up, down }, quote });
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].line.label, c.expected) << c.name;
    }
}

TEST(OrderLines, DraftsComeLastAtHalfOpacity)
{
    core::DraftLine ticket;
    ticket.quantity = 100;
    ticket.id = "entry";
    // Spaces and lower case check that a ticket's symbol is normalised before it is compared with
    // the chart's.
    ticket.symbol = " xyz ";
    ticket.order_type = "LMT";
    ticket.price = 9;
    auto const draft = draft_of("XYZ", 10, 11, 9.5);
    auto const elsewhere = draft_of("ABC", 10);
    auto const lines = lines_of({ order("a", OrderSide::Buy, "LIMIT", 1, 8.0) }, {}, { ticket }, &draft);
    // The order first, then the ticket's line, then the chart draft's entry, take profit and stop
    // loss.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].id, "draft:entry");
    // A draft must not stretch the price scale, unlike a real order.
    EXPECT_FALSE(lines[1].line.include_in_auto_scale);
    EXPECT_EQ(lines[1].line.line_style, static_cast<std::uint8_t>(OrderLineStyle::LongDash));
    EXPECT_FLOAT_EQ(lines[1].line.color->a, 0.5f);
    EXPECT_EQ(lines[2].line.label, "Chart draft BUY 100 Lmt");
    EXPECT_EQ(lines[3].id, "cdraft:tp");
    EXPECT_EQ(lines[3].line.label, "Chart draft TP SELL 100 LMT");
    EXPECT_EQ(lines[4].line.label, "Chart draft SL SELL 100 STP");
    // The exits sell, so they take the down colour although the entry buys.
    EXPECT_FLOAT_EQ(lines[4].line.color->r, down.r);
    // A chart draft for ABC gives no line on the XYZ chart.
    EXPECT_EQ(lines_of({}, {}, {}, &elsewhere).size(), 0u);

    // Half the colour's own alpha, whatever it is.
    constexpr chart::Rgba faint_up { 0, 1, 0, 0.6F };
    std::vector const tickets { ticket };
    // The up colour's 0.6 alpha becomes 0.3, while the opaque down colour of the exit becomes 0.5.
    // A fixed alpha of 0.5 would make the faint lines stronger than their own colour.
    auto const faint = build_order_lines({ "XYZ", {}, {}, tickets, &draft, { faint_up, down }, std::nullopt });
    ASSERT_EQ(faint.size(), 4u);
    EXPECT_FLOAT_EQ(faint[0].line.color->a, 0.3f);
    EXPECT_FLOAT_EQ(faint[1].line.color->a, 0.3f) << "the chart draft's buy entry";
    EXPECT_FLOAT_EQ(faint[2].line.color->a, 0.5f) << "its sell exit in the opaque colour";
}

} // namespace
} // namespace kovex::features::chart_trading
