// What the positions cells show: the number texts and their colours, the take-profit and
// stop-loss cells with badges and tooltips, the totals row and which cells are clickable.
#include <kovex/features/positions/positions_cells.h>

#include "../shared/number_texts.h"
#include "positions_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::positions {
namespace {

using kit::ThemePalette;
using testing::holding;
using C = PositionColumn;

// Builds a row without a quote, then gathers the exits of the whole order list and attaches those
// filed under the symbol. The symbol is fixed to AAPL, so orders for another symbol would not
// reach the row.
PositionRow row_with_exits(double quantity, std::vector<core::OrderRecord> const& orders)
{
    // These point into the caller's vector, which lives until the call returns. The exits are
    // copied into the row before the locals go.
    std::vector<core::OrderRecord const*> pointers;
    for (auto const& order : orders)
        pointers.push_back(&order);
    std::vector const open { holding("AAPL", quantity) };
    auto row = build_position_row(open.front(), nullptr, {});
    auto exits = collect_position_exits(open, pointers);
    // Without orders there is no entry for the symbol, and the row keeps its empty exits. The test
    // for no exits relies on this.
    if (auto const found = exits.find("AAPL"); found != exits.end())
        row.exits = found->second;
    return row;
}

TEST(PositionsCells, ExitCellShowsTheFirstWorkingExitAndCountsTheOthers)
{
    auto const row = row_with_exits(100,
        { testing::stock_exit("1", "AAPL", "LMT", 12.5, 100),
            testing::stock_exit("2", "AAPL", "LMT", 13, 100, core::OrderStatus::Held) });
    auto const cell = positions_exit_cell(row, core::ExitKind::TakeProfit);
    EXPECT_EQ(cell.shows, ExitCell::Shows::Exit);
    // The price is that of the first exit, and +1 counts the one behind it.
    EXPECT_EQ(cell.text, "12.50 +1");
    // The working order covers 100 of the 100 held. Counting the Held order too would give 200 and
    // set the warning.
    EXPECT_FALSE(cell.over) << "only the working quantity counts";
    // The badge stays off as long as a working exit leads the cell, although a held one stands
    // behind it.
    EXPECT_FALSE(cell.held_badge);
    EXPECT_EQ(cell.tooltip,
        (std::vector<std::string> { "Take profit 12.50 \u00D7 100",
            "Take profit 13.00 \u00D7 100 \u00B7 Held until its entry fills", "Click to protect" }));
    // A dash means that the position has exits of the other kind. A position without exits shows
    // Nothing instead, as a later test checks.
    EXPECT_EQ(positions_exit_cell(row, core::ExitKind::StopLoss).shows, ExitCell::Shows::Dash)
        << "exits, but none of this kind";
}

TEST(PositionsCells, ExitCellWarnsWhenWorkingExitsCoverMoreThanIsHeld)
{
    auto const row = row_with_exits(
        150, { testing::stock_exit("1", "AAPL", "STP", 140, 100), testing::stock_exit("2", "AAPL", "STP", 139, 100) });
    // Two working stops of 100 make 200 against 150 held, so the cell warns although neither stop
    // is too large alone.
    auto const cell = positions_exit_cell(row, core::ExitKind::StopLoss);
    EXPECT_EQ(cell.text, "140.00 +1");
    EXPECT_TRUE(cell.over);
    // Two order lines, the warning and the click hint. The size is asserted because the next line
    // indexes into the list.
    ASSERT_EQ(cell.tooltip.size(), 4u);
    EXPECT_EQ(cell.tooltip[2], "Working stop losses add up to 200, more than the 150 held");
    EXPECT_EQ(cell.tooltip.back(), "Click to protect");
}

TEST(PositionsCells, ExitOrderLinesNameEachExitsPriceQuantityAndWait)
{
    // The entries cover a plain line, a held one with grouped thousands, and one without a price,
    // which shows a dash but keeps its fractional quantity. The ids do not appear in the lines.
    std::vector<core::PositionExitEntry> const entries {
        { 145.2, "1", 100, false },
        { 1234.5, "2", 1500, true },
        { std::nullopt, "3", 2.5, false },
    };
    EXPECT_EQ(position_exit_order_lines(entries, "Stop loss"),
        (std::vector<std::string> { "Stop loss 145.20 \u00D7 100",
            "Stop loss 1,234.50 \u00D7 1,500 \u00B7 Held until its entry fills", "Stop loss \u2014 \u00D7 2.5" }));
    // The label comes from the caller, so the same entry reads as a take profit here.
    EXPECT_EQ(position_exit_order_lines(std::span(entries).first(1), "Take profit"),
        std::vector<std::string> { "Take profit 145.20 \u00D7 100" });
}

TEST(PositionsCells, ExitCellOfHeldExitsOnlyOrOfNoExits)
{
    auto const held
        = row_with_exits(100, { testing::stock_exit("2", "AAPL", "LMT", 13, 100, core::OrderStatus::Held) });
    auto const cell = positions_exit_cell(held, core::ExitKind::TakeProfit);
    // A single exit gets no count after its price.
    EXPECT_EQ(cell.text, "13.00");
    EXPECT_TRUE(cell.held_badge);
    EXPECT_TRUE(positions_cell_clickable(held, C::Tp));
    // The stop-loss cell is clickable although the one exit is a take profit. With no exits, the
    // take-profit cell below is not.
    EXPECT_TRUE(positions_cell_clickable(held, C::Sl));
    EXPECT_FALSE(positions_cell_clickable(held, C::Last));

    auto const none = row_with_exits(100, {});
    EXPECT_EQ(positions_exit_cell(none, core::ExitKind::TakeProfit).shows, ExitCell::Shows::Nothing);
    EXPECT_FALSE(positions_cell_clickable(none, C::Tp));
}

TEST(PositionsCells, TextsAndColoursOfOrdinaryCells)
{
    core::Quote quote;
    quote.last_trade = 9.5;
    quote.net_change = -0.25;
    quote.tick = 1;
    quote.bid_size = 12'300;
    quote.market_cap = 1.234e9;
    quote.pe = 15.26;
    // A short of 200 at 10 with a last trade of 9.50 gains (9.5 - 10) x -200 = +100, and its
    // market value is -200 x 9.5 = -1,900. The row refers to the quote, so the quote has to
    // outlive it.
    auto const short_row = build_position_row(holding("XYZ", -200, 10), &quote, {});
    auto const no_quote = build_position_row(holding("XYZ", 1234.5), nullptr, {});
    auto const fraction = build_position_row(holding("XYZ", 0.12345678), nullptr, {});
    struct Case {
        PositionRow const* row;
        PositionColumn column;
        std::string text;
        // A role names a member of the palette and not a colour value, so the cases hold whichever
        // theme is active.
        PaletteRole color;
    };
    // Sign alone does not colour a cell: the negative market value stays in the text colour while
    // the net change turns down. A missing last price keeps the text colour too, but a missing
    // gain or tick is muted.
    for (auto const& [row, column, text, color] : std::array<Case, 14> { {
             { &short_row, C::PlOpen, "+100.00", &ThemePalette::up },
             { &short_row, C::MktValue, "-1,900.00", &ThemePalette::text },
             { &short_row, C::Qty, "-200", &ThemePalette::text },
             { &short_row, C::Last, "9.50", &ThemePalette::text },
             { &short_row, C::NetChange, "-0.25", &ThemePalette::down },
             { &short_row, C::Tick, "\u25B2", &ThemePalette::up },
             { &short_row, C::BidSize, "12,300", &ThemePalette::text },
             { &short_row, C::MarketCap, "$1.23B", &ThemePalette::text },
             { &short_row, C::Pe, "15.3", &ThemePalette::text },
             { &no_quote, C::Qty, "1,234.5", &ThemePalette::text },
             { &no_quote, C::Last, "\u2014", &ThemePalette::text },
             { &no_quote, C::PlOpen, "\u2014", &ThemePalette::text_muted },
             { &no_quote, C::Tick, "\u2014", &ThemePalette::text_muted },
             { &fraction, C::Qty, "0.12345678", &ThemePalette::text },
         } }) {
        auto const look = positions_cell_look(*row, column);
        EXPECT_EQ(look.text, text) << position_column_key(column);
        EXPECT_EQ(look.color, color) << position_column_key(column);
    }
    EXPECT_EQ(positions_cell_look(no_quote, C::Bid).text, "\u2014") << "quote columns without a quote";
}

TEST(PositionsCells, GroupHeadersLeaveThePositionColumnsEmptyAndSumInBold)
{
    PositionRow header;
    header.kind = PositionRowKind::ExpandedGroup;
    header.label = "AAPL";
    header.pnl_open = 12;
    // These four columns describe a single holding, so a group leaves them empty and not dashed.
    for (auto const column : { C::Qty, C::AvgCost, C::Tp, C::Sl })
        EXPECT_TRUE(positions_cell_look(header, column).empty) << position_column_key(column);
    EXPECT_EQ(positions_cell_look(header, C::PlOpen).weight, 600);
    // An absent column stands for the label cell, here and in the totals row.
    EXPECT_EQ(positions_cell_look(header, std::nullopt).weight, 500);
    // The same row becomes a holding, so the weight is shown to follow the kind and not the
    // numbers.
    header.kind = PositionRowKind::Holding;
    EXPECT_EQ(positions_cell_look(header, C::PlOpen).weight, 400);
    EXPECT_EQ(positions_cell_look(header, std::nullopt).size_px, 11.0F);
}

TEST(PositionsCells, TotalsRowCountsThePositions)
{
    struct Case {
        std::size_t count;
        std::string text;
    };
    for (auto const& [count, text] :
        std::array<Case, 3> { { { 0, "0 positions" }, { 1, "1 position" }, { 7, "7 positions" } } }) {
        // Only the count is set, so the gain is absent and shows a dash, even with no positions,
        // where a zero might be expected.
        PositionsSummary summary;
        summary.open_count = count;
        EXPECT_EQ(positions_total_look(summary, std::nullopt).text, text);
        EXPECT_EQ(positions_total_look(summary, C::PlOpen).text, "\u2014");
    }
    PositionsSummary summary;
    summary.pnl_today = -5;
    summary.cost_basis = 1234;
    EXPECT_EQ(positions_total_look(summary, C::PlToday).color, &ThemePalette::down);
    EXPECT_EQ(positions_total_look(summary, C::CostBasis).text, "1,234.00");
    // Quantities are not summed across positions, so the cell is empty and not a dash.
    EXPECT_TRUE(positions_total_look(summary, C::Qty).empty);
}

TEST(PositionsCells, AverageCostIsAPriceOnItsGrid)
{
    struct Case {
        core::PositionRecord position;
        std::string text;
    };
    // The stock at 183.947065 rounds to two decimals and the one at 0.123456 to four, while the
    // contract keeps two below 1 as well. Its 0.125 is exact in binary, so 0.13 also pins the
    // rounding of ties: rounding to even would give 0.12.
    for (auto const& [position, text] : std::array<Case, 4> { {
             { holding("KVXA", 201, 183.947065), "183.95" },
             { holding("PENNY", 1000, 0.123456), "0.1235" },
             { holding("BIG", 10, 12345.5), "12,345.50" },
             { testing::contract("KVXA  261218C00185000", 3, 0.125), "0.13" },
         } })
        EXPECT_EQ(positions_cell_look(build_position_row(position, nullptr, {}), C::AvgCost).text, text)
            << position.symbol;
}

TEST(PositionsCells, EveryCellOfAwkwardNumbersIsAWellFormedText)
{
    for (double const value : features::testing::awkward_numbers) {
        core::Quote quote {};
        // The fields are named by hand, so a new number in the quote is covered once it is added
        // here. They share one braced list, which needs pointers of a single type.
        for (auto field : { &core::Quote::last, &core::Quote::last_trade, &core::Quote::net_change, &core::Quote::bid,
                 &core::Quote::ask, &core::Quote::bid_size, &core::Quote::ask_size, &core::Quote::open,
                 &core::Quote::close, &core::Quote::high, &core::Quote::low, &core::Quote::mid_price,
                 &core::Quote::spread, &core::Quote::dividend, &core::Quote::avg_volume, &core::Quote::market_cap,
                 &core::Quote::pe })
            quote.*field = value;
        // Filled by hand and not through build_position_row, so the raw value reaches the
        // formatting of each listed field without passing through arithmetic first.
        PositionRow row;
        row.quote = &quote;
        row.position = holding("XYZ", value, value);
        for (auto field : { &PositionRow::quantity, &PositionRow::last, &PositionRow::average_price,
                 &PositionRow::pnl_open, &PositionRow::pnl_today, &PositionRow::pnl_realized,
                 &PositionRow::market_value, &PositionRow::cost_basis })
            row.*field = value;
        PositionsSummary summary;
        summary.pnl_open = summary.pnl_today = summary.pnl_realized = value;
        summary.market_value = summary.cost_basis = value;
        // Walks the columns by number, which relies on the enumerators running from 0 without gaps
        // up to the count.
        for (std::size_t i = 0; i < core::position_column_count; ++i) {
            auto const column = static_cast<PositionColumn>(i);
            for (auto const& text :
                { positions_cell_look(row, column).text, positions_total_look(summary, column).text })
                EXPECT_EQ(features::testing::number_text_fault(text, 8), "")
                    << position_column_key(column) << " of " << value << ": " << text;
        }
    }
}

TEST(PositionsCells, QuoteTimesAreNewYorkClockTimes)
{
    // 2024-03-04 17:00:05 UTC is 12:00:05 in New York (standard time).
    EXPECT_EQ(format_quote_time(1'709'571'605'000), "12:00:05");
    EXPECT_EQ(format_quote_time(std::nullopt), "\u2014");
    EXPECT_EQ(format_market_cap(std::nullopt), "\u2014");
}

} // namespace
} // namespace kovex::features::positions
