// The order entry's notices, refusals, one-line descriptions and cell texts.
#include "entry_rows.h"

#include <kovex/features/order_entry/entry_texts.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::EntryCell;
using testing::stock_row;

// The first two numbers of a tally add up to the orders sent, and the third is the part of the
// second whose send failed. So { 1, 2, 2 } reads as 1 of 3 in and 2 that may have gone in, while {
// 2, 1, 0 } has one plain refusal, which is safe to fix and send again.
TEST(EntryTexts, SendResultSummaries)
{
    struct Case {
        SendTally tally;
        std::string text;
    };
    std::vector<Case> const cases {
        { { 2, 1, 0 }, "2 of 3 orders went in. The rows below weren't accepted; fix them and send again." },
        { { 0, 1, 1 }, "The order's send failed, so it may have gone in. Check Orders before sending it again." },
        { { 1, 2, 2 },
            "1 of 3 orders went in; 2 may have gone in (the send failed). Check Orders before sending them again." },
        { { 0, 1, 0 }, "The order wasn't accepted. Fix it and send again." },
    };
    for (auto const& c : cases)
        EXPECT_EQ(send_result_summary(c.tally), c.text);
    EXPECT_EQ(full_entry_refusal(), "Order Entry holds at most 12 orders; the order wasn't added");
}

TEST(EntryTexts, PlanFailuresNameTheFirstProblemsRow)
{
    // The ids differ from the positions, so the texts below show which of the two is printed: id 9
    // is in third place and reads as "Row 3".
    std::vector<core::EntryRow> const rows { stock_row(4, "A"), stock_row(7, "B"), stock_row(9, "C") };
    EXPECT_EQ(plan_failure_text(PlanFailure(std::string("No orders staged")), rows), "No orders staged");
    // The list's order decides, not the grid's: row 9's problem is named although row 4 stands
    // above it.
    std::vector<RowProblem> const problems { { 9, "Enter a price above 0", EntryCell::OrderPrice },
        { 4, "other", EntryCell::Quantity } };
    EXPECT_EQ(plan_failure_text(PlanFailure(problems), rows), "Row 3 can't be priced now: Enter a price above 0");
    // No row has id 99. Positions count from 1, so 0 stands for a row that isn't in the list.
    std::vector<RowProblem> const gone { { 99, "gone", EntryCell::Quantity } };
    EXPECT_EQ(plan_failure_text(PlanFailure(gone), rows), "Row 0 can't be priced now: gone");
}

TEST(EntryTexts, GroupNotices)
{
    // The reason's closing full stops are dropped, however many, since it goes inside parentheses
    // in mid-sentence. The flag picks the noun: false gives "group", true gives "order". Without a
    // reason the parentheses go too.
    EXPECT_EQ(group_refused_text("1st triggers OCO", false, "Too far.."),
        "The 1st triggers OCO group wasn't accepted (Too far); nothing went in. Fix it and send again.");
    EXPECT_EQ(group_refused_text("Multi-leg", true, std::nullopt),
        "The Multi-leg order wasn't accepted; nothing went in. Fix it and send again.");
    EXPECT_EQ(group_send_failed_text("OCO", false, "Timed out."),
        "The OCO group's send failed (Timed out), so it may have gone in. Check Orders before sending it again.");
}

// Time in force is left at the draft's default, which the expected lines read as "Day".
core::OrderDraft draft(core::OrderType type, std::optional<double> limit, std::optional<double> stop,
    double quantity = 100, core::OrderSide side = core::OrderSide::Buy)
{
    core::OrderDraft order;
    order.symbol = "AAA";
    order.order_type = type;
    order.limit_price = limit;
    order.stop_price = stop;
    order.quantity = quantity;
    order.side = side;
    return order;
}

TEST(OrderLines, SingleOrders)
{
    struct Case {
        core::OrderDraft order;
        std::string line;
    };
    auto option = draft(core::OrderType::Limit, 0.4567, std::nullopt, 2.5);
    core::LegDraft leg;
    leg.contract_symbol = "XYZ300118C00100000";
    option.legs.push_back(leg);
    auto gtc = draft(core::OrderType::Market, std::nullopt, std::nullopt);
    gtc.time_in_force = core::TimeInForce::Gtc;
    // A stop order's only price follows its type directly, while a stop limit marks its stop with
    // a word, so that 9.50 can't be taken for the limit when the limit is absent.
    std::vector<Case> const cases {
        { draft(core::OrderType::Limit, 12.5, std::nullopt), "BUY 100 AAA Lmt 12.50 Day" },
        { draft(core::OrderType::StopLimit, 10, 9.5, 100, core::OrderSide::Sell),
            "SELL 100 AAA Stp Lmt 10.00 · stop 9.50 Day" },
        { draft(core::OrderType::StopLimit, std::nullopt, 9.5), "BUY 100 AAA Stp Lmt · stop 9.50 Day" },
        { draft(core::OrderType::Stop, std::nullopt, 9.5), "BUY 100 AAA Stp 9.50 Day" },
        { gtc, "BUY 100 AAA Mkt GTC" },
        { draft(core::OrderType::Limit, 0.4567, std::nullopt, 2.50), "BUY 2.5 AAA Lmt 0.4567 Day" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(single_order_line(c.order), c.line);
    // The same 0.4567 that a stock line shows in full is rounded to 0.46 once the order has an
    // option leg. Only the price part is matched, which leaves the contract's wording free.
    EXPECT_TRUE(single_order_line(option).find(" Lmt 0.46 Day") != std::string::npos) << single_order_line(option);
}

TEST(OrderLines, MultiLegOrdersAndCounts)
{
    // The sign of the limit becomes a suffix, "cr" below zero and "db" above, and the number
    // itself is printed without it.
    auto order = draft(core::OrderType::Limit, -1.2, std::nullopt, 2);
    order.legs.resize(3);
    EXPECT_EQ(multi_leg_order_line(order), "BUY 2 AAA 3-leg Lmt 1.20 cr Day");
    order.limit_price = 1.2;
    EXPECT_EQ(multi_leg_order_line(order), "BUY 2 AAA 3-leg Lmt 1.20 db Day");
    order.limit_price.reset();
    EXPECT_EQ(multi_leg_order_line(order), "BUY 2 AAA 3-leg Lmt Day");
    // With true, a positive value reads as a credit. 0.625 is an exact tie in binary, so this also
    // pins rounding up to 0.63, not to the even 0.62.
    EXPECT_EQ(format_signed_offset(0.625, true), "0.63 cr");
    EXPECT_EQ(format_signed_offset(0, false), "0.00");
    // The suffix follows the value before rounding: -0.004 prints as 0.00 yet keeps "cr", unlike a
    // true zero.
    EXPECT_EQ(format_signed_offset(-0.004, false), "0.00 cr") << "as the grid's net value cell reads it";
    EXPECT_EQ(order_count_text(0), "0 orders");
    EXPECT_EQ(order_count_text(1), "1 order");
    EXPECT_EQ(order_count_text(12), "12 orders");
}

TEST(CellTexts, SixCellsAndNothingElse)
{
    auto row = stock_row(1, "AAA", "5", "1.25");
    row.stop = { "0.90", core::PriceSource::Bid };
    std::array<EntryCell, 4> const cells { EntryCell::Quantity, EntryCell::OrderPrice, EntryCell::StopPrice,
        EntryCell::OrderType };
    std::vector<std::pair<EntryCell, std::string>> values;
    for (auto const cell : cells)
        values.emplace_back(cell, entry_row_cell_text(row, cell));
    EXPECT_EQ(values,
        (std::vector<std::pair<EntryCell, std::string>> {
            { EntryCell::Quantity, "5" },
            { EntryCell::OrderPrice, "1.25" },
            { EntryCell::StopPrice, "0.90" },
            { EntryCell::OrderType, "" },
        }));
    auto const before = row;
    // The order type has no text of its own: it reads as empty, and writing to it must leave the
    // whole row as it was.
    set_entry_row_cell_text(row, EntryCell::OrderType, "x");
    EXPECT_EQ(row, before);
    // Only the text is replaced; the stop keeps its Bid source.
    set_entry_row_cell_text(row, EntryCell::StopPrice, "1");
    EXPECT_EQ(row.stop, (core::PriceInput { "1", core::PriceSource::Bid }));
}

TEST(EntryLists, SubscriptionsAndIssuesPerRow)
{
    auto option = testing::option_row(3, "XYZ", "100");
    std::vector<core::EntryRow> const rows { stock_row(1, "BBB"), stock_row(2, "AAA"), option, stock_row(4, "AAA"),
        stock_row(5, "") };
    auto const symbols = entry_row_symbols(rows);
    ASSERT_EQ(symbols.size(), 4u);
    auto const entries = entry_subscription_entries(symbols);
    // The four symbols shrink to three entries, as AAA is on two rows. AAA comes first although
    // BBB is on the first row, so the entries don't follow the rows' order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].symbol, "AAA");
    EXPECT_EQ(entries[0].is_option, 0);
    EXPECT_EQ(entries[0].quotes, 1);
    EXPECT_EQ(entries[2].is_option, 1);

    std::vector<RowProblem> const problems { { 2, "same", EntryCell::Quantity }, { 4, "same", EntryCell::Symbol } };
    // The result runs parallel to the rows, not the ids: the problem of id 2 lands at index 1 and
    // that of id 4 at index 3, and rows without problems get an empty list.
    auto const per_row = issues_by_row(rows, problems);
    ASSERT_EQ(per_row.size(), 5u);
    EXPECT_TRUE(per_row[0].empty());
    ASSERT_EQ(per_row[1].size(), 1u);
    EXPECT_EQ(per_row[3].front().second, EntryCell::Symbol);
}

} // namespace
} // namespace kovex::features::order_entry
