// The positions rows as built from records: groups by underlying, headers and totals, profit
// and loss of one position, the in-the-money flag, tickable contracts, exits from the orders,
// the multi-leg close, and re-pricing on a quote against a full build.
#include <kovex/features/positions/positions_rows.h>

#include "positions_records.h"

#include <kovex/features/positions/positions_closing.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::features::positions {
namespace {

using namespace std::chrono;
using testing::contract;
using testing::holding;
using testing::put_quote;

// The day is fixed so that no result depends on the clock. It lies before the 21 June 2024 expiry
// in the option symbols, and it is also the date of created_at in the test of a position opened
// today, so the two must be changed together.
constexpr auto today = year_month_day { year { 2024 }, March, day { 4 } };
// An option symbol is the root, the expiry as yymmdd, C or P, and the strike in thousandths over
// eight digits: 240621, C and 00150000 make a call expiring on 21/06/24 at 150.
constexpr char const* call150 = "AAPL240621C00150000";
constexpr char const* put140 = "AAPL240621P00140000";

// The market goes in by address and the orders as a span, so both must outlive the call. The rows
// read their quotes inside the market store, so the market must also live as long as the rows that
// come back.
PositionsRowsBuild build(std::vector<core::PositionRecord> positions, app::MarketStore const& market,
    std::set<std::string> collapsed = {}, std::span<core::OrderRecord const* const> orders = {})
{
    PositionsRowsInputs inputs;
    inputs.positions = std::move(positions);
    inputs.orders = orders;
    inputs.market = &market;
    inputs.collapsed_groups = std::move(collapsed);
    inputs.today = today;
    return build_positions_rows(inputs);
}

// Comparing a list of one field checks the count and the order of the rows in a single
// expectation, and a failure prints the whole list.
std::vector<std::string> labels(std::vector<PositionRow> const& rows)
{
    std::vector<std::string> out;
    for (auto const& row : rows)
        out.push_back(row.label);
    return out;
}

std::vector<PositionRowKind> kinds(std::vector<PositionRow> const& rows)
{
    std::vector<PositionRowKind> out;
    for (auto const& row : rows)
        out.push_back(row.kind);
    return out;
}

// One stock and two options of AAPL with prices, so that every row has its P&L.
app::MarketStore aapl_market()
{
    app::MarketStore market;
    // At 151 the stock is above the call's strike of 150 and above the put's 140, so the call is
    // in the money and the put is not.
    put_quote(market, "AAPL", 151);
    put_quote(market, call150, 3);
    put_quote(market, put140, 0.5);
    return market;
}

std::vector<core::PositionRecord> aapl_positions()
{
    // The put is listed before the call on purpose: the expected rows have the call first, so a
    // build that kept the order of its input would fail.
    return { holding("AAPL", 10, 140), contract(put140, -1, 1), contract(call150, 2, 2) };
}

TEST(PositionsRows, GroupsAnUnderlyingUnderAHeaderThatCountsOnceInTheTotals)
{
    auto const market = aapl_market();
    auto const expanded = build(aapl_positions(), market);
    EXPECT_EQ(kinds(expanded.rows),
        (std::vector { PositionRowKind::ExpandedGroup, PositionRowKind::Holding, PositionRowKind::Holding,
            PositionRowKind::Holding }));
    EXPECT_EQ(
        labels(expanded.rows), (std::vector<std::string> { "AAPL", "AAPL", "Call 21/06/24 $150", "Put 21/06/24 $140" }))
        << "the stock first, then the options in symbol order";
    // (151 − 140) × 10 + (3 − 2) × 2 × 100 + (0.5 − 1) × −1 × 100
    EXPECT_DOUBLE_EQ(*expanded.rows[0].pnl_open, 110 + 200 + 50);
    EXPECT_EQ(expanded.summary.pnl_open, expanded.rows[0].pnl_open) << "the holdings are not added again";
    EXPECT_EQ(expanded.summary.market_value, expanded.rows[0].market_value);
    // The count is of the three holdings. The header is a row as well, but it is not counted as a
    // position.
    EXPECT_EQ(expanded.summary.open_count, 3u);
    EXPECT_TRUE(expanded.has_groups);
    // The positions come first in row order and the underlyings of the options follow, which is
    // why AAPL appears at both ends.
    EXPECT_EQ(expanded.symbols, (std::vector<std::string> { "AAPL", call150, put140, "AAPL" }))
        << "the underlying is subscribed for the options even beside its stock";

    // Folding takes the holdings out of the rows but not out of the sums, so the summary has to
    // equal the expanded one in every field.
    auto const collapsed = build(aapl_positions(), market, { "AAPL" });
    EXPECT_EQ(kinds(collapsed.rows), (std::vector { PositionRowKind::CollapsedGroup }));
    EXPECT_EQ(collapsed.summary, expanded.summary);
}

TEST(PositionsRows, LoneOptionIsNotGroupedAndKeepsItsDisplaySymbol)
{
    app::MarketStore market;
    // Neither the call nor MSFT has a quote. The call is flagged in the money from the underlying
    // alone, 151 against a strike of 150.
    put_quote(market, "AAPL", 151);
    auto const built = build({ contract(call150, 1), holding("MSFT", 5) }, market);
    EXPECT_EQ(kinds(built.rows), (std::vector { PositionRowKind::Position, PositionRowKind::Position }));
    // Without a header above it the label has to name the underlying. Inside a group the same
    // contract reads "Call 21/06/24 $150".
    EXPECT_EQ(built.rows[0].label, "AAPL Call 21/06/24 at $150");
    EXPECT_TRUE(built.rows[0].in_the_money);
    EXPECT_FALSE(built.has_groups);
    EXPECT_FALSE(built.any_tickable);
}

TEST(PositionsRows, InTheMoneyIsStrictlyPastTheStrike)
{
    struct Case {
        char const* symbol;
        std::optional<double> underlying;
        bool itm;
    };
    // A call needs the underlying above the strike and a put needs it below, so 150 against 150 is
    // false for both. An absent price, a stock symbol without a strike and a contract letter other
    // than C or P all give false.
    for (auto const& [symbol, underlying, itm] : std::array<Case, 7> { {
             { call150, 150.01, true },
             { call150, 150, false },
             { call150, std::nullopt, false },
             { "AAPL240621P00150000", 149.99, true },
             { "AAPL240621P00150000", 150, false },
             { "AAPL", 500, false },
             { "AAPL240621X00150000", 500, false },
         } })
        EXPECT_EQ(contract_in_the_money(contract_terms(symbol), underlying), itm)
            << symbol << " at " << underlying.value_or(-1);
}

TEST(PositionsRows, ProfitAndLossOfOnePosition)
{
    struct Case {
        core::PositionRecord position;
        std::optional<double> last;
        std::optional<double> pnl_open, market_value, cost_basis;
    };
    // The sign of the quantity carries through: short 200 at 10 and now 9.5 gives (9.5 − 10) ×
    // −200 = 100, with value and cost both negative. A contract counts 100 times: (2 − 1.5) × 2 ×
    // 100 = 100. Without an average there is still a market value, and without a last price still
    // a cost basis, but the P&L needs both.
    for (auto const& [position, last, pnl_open, market_value, cost_basis] : std::array<Case, 4> { {
             { holding("XYZ", -200, 10), 9.5, 100, -1900, -2000 },
             { contract(call150, 2, 1.5), 2, 100, 400, 300 },
             { holding("XYZ", 10), 9.5, std::nullopt, 95, std::nullopt },
             { holding("XYZ", 10, 8), std::nullopt, std::nullopt, std::nullopt, 80 },
         } }) {
        core::Quote quote;
        quote.last_trade = last;
        // A missing price is passed as no quote at all. The quote is a local of this turn of the
        // loop, so the row must not be kept beyond it.
        auto const row = build_position_row(position, last ? &quote : nullptr, today);
        EXPECT_EQ(row.pnl_open, pnl_open) << position.symbol;
        EXPECT_EQ(row.market_value, market_value) << position.symbol;
        EXPECT_EQ(row.cost_basis, cost_basis) << position.symbol;
        EXPECT_EQ(row.can_buy_more, !position.is_option);
    }
}

TEST(PositionsRows, FlatPositionsAddOnlyToTheRealizedTotal)
{
    app::MarketStore market;
    // This flat position comes in the list of open positions, while TSLA below comes in the list
    // of closed ones. Both have to reach the realized total, and neither may become a row.
    auto flat = holding("MSFT", 0);
    flat.today_realized_pnl = 25;
    auto closed = holding("TSLA", 0);
    closed.today_realized_pnl = 10;
    auto open = holding("AAPL", 1);
    open.today_realized_pnl = 5;
    // The inputs are filled here by hand because the build helper has no parameter for the closed
    // positions.
    PositionsRowsInputs inputs;
    inputs.positions = { open, flat };
    inputs.closed = { closed };
    inputs.market = &market;
    auto const built = build_positions_rows(inputs);
    EXPECT_EQ(labels(built.rows), std::vector<std::string> { "AAPL" });
    // 5 from the open position, 25 from the flat one and 10 from the closed one.
    EXPECT_EQ(built.summary.pnl_realized, 40);
    EXPECT_EQ(built.summary.open_count, 1u);
    EXPECT_EQ(built.summary.pnl_open, std::nullopt) << "absent, not 0, when no row has a value";

    auto const empty = build({}, market);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.summary, PositionsSummary {});
    EXPECT_TRUE(empty.wishes.empty());
}

TEST(PositionsRows, ContractsOfOneUnderlyingAreTickableTogether)
{
    struct Case {
        std::vector<core::PositionRecord> open;
        std::set<std::string> tickable;
    };
    // A contract is tickable when another contract of its underlying is held too. Long and short
    // count alike, but the stock, a contract with a quantity of 0 and a contract of another
    // underlying do not make up the second one.
    for (auto const& [open, tickable] : std::array<Case, 4> { {
             { { contract(call150, 2), contract(put140, -4) }, { call150, put140 } },
             { { holding("AAPL", 100), contract(call150, 2) }, {} },
             { { contract(call150, 2), contract(put140, 0) }, {} },
             { { contract(call150, 2), contract("MSFT240621C00300000", 1) }, {} },
         } })
        EXPECT_EQ(tickable_contracts(open), tickable) << open.size() << " positions";
}

TEST(PositionsRows, ExitsAreTheWorkingOrdersThatCloseThePosition)
{
    // The symbol is in lower case to show that orders are matched to positions without regard to
    // case.
    auto const tp = testing::stock_exit("1", "aapl", "LMT", 12.5, 100);
    // A held order still counts as an exit. It is told apart by the last field of its entry, which
    // is true for this order and false for the working one.
    auto const held = testing::stock_exit("2", "AAPL", "LMT", 13, 100, core::OrderStatus::Held);
    auto const done = testing::stock_exit("3", "AAPL", "STP", 9, 100, core::OrderStatus::Filled);
    auto const other = testing::stock_exit("4", "MSFT", "STP", 9, 100);
    // The list holds addresses of the orders above, so those must stay alive while the exits are
    // collected.
    std::vector<core::OrderRecord const*> const orders { &tp, &held, &done, &other };
    std::vector const open { holding("AAPL", 100), holding("TSLA", 5) };
    auto const exits = collect_position_exits(open, orders);
    ASSERT_EQ(exits.size(), 1u) << "no entry for a position without exits";
    auto const& aapl = exits.at("AAPL");
    EXPECT_EQ(aapl.take_profits,
        (std::vector<core::PositionExitEntry> { { 12.5, "1", 100, false }, { 13, "2", 100, true } }));
    EXPECT_TRUE(aapl.stop_losses.empty()) << "a filled order is no exit";
}

TEST(PositionsRows, ClosingOrderOfSelectedContracts)
{
    struct Case {
        std::vector<core::PositionRecord> positions;
        std::optional<std::uint32_t> quantity;
        std::vector<std::uint32_t> ratios;
        bool has_long_leg;
    };
    // The order's quantity is the greatest common divisor of the contracts, and each ratio is a
    // leg's count divided by it: 2 and 4 give 2 with ratios 1 and 2, 3 and 6 give 3 with the same
    // ratios. Less than one whole contract gives no order, and neither does a stock. The long leg
    // flag is true in the cases where one of the positions is held long.
    for (auto const& [positions, quantity, ratios, has_long_leg] : std::array<Case, 5> { {
             { { contract(call150, 2), contract("AAPL240621C00160000", -4) }, 2, { 1, 2 }, true },
             { { contract(call150, 3) }, 3, { 1 }, true },
             { { contract(call150, -3), contract(put140, -6) }, 3, { 1, 2 }, false },
             { { contract(call150, 0.4) }, std::nullopt, {}, false },
             { { holding("AAPL", 100) }, std::nullopt, {}, false },
         } }) {
        auto const order = build_closing_order(positions);
        // Whether there is an order is settled first, since the checks below read through both
        // optionals.
        ASSERT_EQ(order.has_value(), quantity.has_value()) << positions.front().symbol;
        if (!order)
            continue;
        EXPECT_EQ(order->quantity, *quantity);
        EXPECT_EQ(order->underlying, "AAPL");
        std::vector<std::uint32_t> got;
        for (auto const& leg : order->legs)
            got.push_back(leg.ratio);
        EXPECT_EQ(got, ratios);
        EXPECT_EQ(order->has_long_leg, has_long_leg);
    }
}

// What a re-price must agree on with a full build at the same quotes.
void expect_same_rows(std::vector<PositionRow> const& got, std::vector<PositionRow> const& want)
{
    // The loop indexes both lists by the same number, so it may only run when the sizes agree. A
    // failure here returns from this helper, not from the test that called it.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].label, want[i].label) << i;
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].last, want[i].last) << i;
        EXPECT_EQ(got[i].pnl_open, want[i].pnl_open) << i;
        EXPECT_EQ(got[i].market_value, want[i].market_value) << i;
        EXPECT_EQ(got[i].in_the_money, want[i].in_the_money) << i;
    }
}

TEST(PositionsRows, AQuoteRepricesOnlyTheRowsThatShowIt)
{
    struct Case {
        char const* symbol;
        double price;
        std::size_t rows_built;
    };
    auto positions = aapl_positions();
    positions.push_back(holding("MSFT", 5, 300));
    positions.push_back(contract("TSLA240621C00200000", 1, 4));
    // The count is of rows priced anew. A changed in-the-money flag is not part of it: AAPL
    // falling from 151 to 149 takes the 150 call out of the money, and TSLA at 250 puts its 200
    // call in, yet that second case counts 0.
    for (auto const& [symbol, price, rows_built] : std::array<Case, 4> { {
             { "MSFT", 310, 1 }, // the lone row
             { call150, 4, 2 }, // the contract and its group's header
             { "AAPL", 149, 2 }, // the stock and the header; the calls' flags follow
             { "TSLA", 250, 0 }, // an underlying held only through one option: its flag follows
         } }) {
        // Each case starts from a fresh market, otherwise the price moved by one case would still
        // be there in the next.
        auto market = aapl_market();
        put_quote(market, "MSFT", 300);
        auto before = build(positions, market);
        put_quote(market, symbol, price);
        std::array const changed { std::string(symbol) };
        // The rows and the summary are copied and then changed in place by the re-price, which
        // finds the rows to touch through the book of the same build.
        auto rows = before.rows;
        auto summary = before.summary;
        EXPECT_EQ(reprice_positions_rows(before.book, rows, summary, changed, market), rows_built) << symbol;
        auto const after = build(positions, market);
        expect_same_rows(rows, after.rows);
        EXPECT_EQ(summary, after.summary) << symbol;
    }
}

// Many groups, lone rows among them, and prices whose sums round, so that the totals' order of
// summing matters.
std::vector<core::PositionRecord> many_positions(std::size_t underlyings)
{
    std::vector<core::PositionRecord> positions;
    for (std::size_t i = 0; i < underlyings; ++i) {
        auto const root = "R" + std::to_string(i);
        // Tenths and sevenths have no exact binary form, so adding the same values in another
        // order can change the last bits of a total.
        positions.push_back(holding(root, static_cast<double>(i % 5) + 0.3, 10.1 + static_cast<double>(i) / 7));
        // Every third underlying has no option and stays a lone row. The option quantities run
        // through −1.5, −0.5, 0.5 and 1.5, so long and short are mixed and none is flat.
        if (i % 3 != 0)
            positions.push_back(contract(root + "240621C00010000", static_cast<double>(i % 4) - 1.5, 0.7));
    }
    return positions;
}

// The opening date is read when the rows are built; each tick compares it with the book's day,
// so the position is measured from its average price on the day it was opened and from the
// close after.
TEST(PositionsRows, APositionOpenedTodayIsPricedFromItsAverageUntilTheDayTurns)
{
    auto position = holding("XYZ", 10, 100);
    position.created_at = "2024-03-04T15:00:00Z";
    app::MarketStore market;
    put_quote(market, "XYZ", 101);
    // put_quote sets only the symbol and the last trade, so the close is written here by hand and
    // survives the later calls.
    market.quotes["XYZ"].quote.close = 99;
    auto state = build({ position }, market);
    ASSERT_EQ(state.rows.size(), 1u);
    // (101 − 100) × 10 from the average price. Measured from the close of 99 it would be 20.
    EXPECT_EQ(state.rows[0].pnl_today, 10);

    std::array const changed { std::string("XYZ") };
    put_quote(market, "XYZ", 102);
    reprice_positions_rows(state.book, state.rows, state.summary, changed, market);
    EXPECT_EQ(state.rows[0].pnl_today, 20);

    // Only the book's day moves on and nothing is rebuilt, so the next tick alone has to switch
    // the base: (103 − 99) × 10 = 40 from the close, where the average would give 30.
    state.book.today = year_month_day { year { 2024 }, March, day { 5 } };
    put_quote(market, "XYZ", 103);
    reprice_positions_rows(state.book, state.rows, state.summary, changed, market);
    EXPECT_EQ(state.rows[0].pnl_today, 40);
    EXPECT_EQ(state.summary.pnl_today, 40);
}

TEST(PositionsRows, TicksOneSymbolAtATimeGiveTheRowsAndTotalsOfAFullRebuild)
{
    for (std::size_t const underlyings : { 1U, 2U, 7U, 16U, 33U }) {
        auto const positions = many_positions(underlyings);
        app::MarketStore market;
        for (auto const& position : positions)
            put_quote(market, position.symbol, position.is_option ? 0.9 : 10.3);
        auto state = build(positions, market);
        for (std::size_t step = 0; step < positions.size() * 2; ++step) {
            // Steps of five jump between groups instead of walking along them: with 11 positions
            // the order begins 0, 5, 10, 4, 9.
            auto const& symbol = positions[(step * 5) % positions.size()].symbol;
            // The length tells a contract from a stock: a root such as R32 is short, and an option
            // adds 15 characters to it. Stocks then move between 10.7 and 11.5, options between
            // 0.3 and 1.1.
            put_quote(market, symbol, 0.1 * static_cast<double>(step % 9) + (symbol.size() > 8 ? 0.3 : 10.7));
            std::array const changed { symbol };
            // The state is carried from step to step and never built afresh, so an error left by
            // one tick would still show in the later comparisons.
            reprice_positions_rows(state.book, state.rows, state.summary, changed, market);
            auto const rebuilt = build(positions, market);
            expect_same_rows(state.rows, rebuilt.rows);
            // The totals are compared exactly, not within a tolerance, so re-pricing must add in
            // the same order as a full build.
            ASSERT_EQ(state.summary, rebuilt.summary) << underlyings << " underlyings, step " << step;
        }
    }
}

// Leaves replaced together leave every node of the sum tree as a tree built from the new leaves
// has it, for counts that are powers of two and counts that are not, and any set of leaves.
TEST(PositionsTotals, LeavesReplacedTogetherSumAsAFreshTree)
{
    // The shift tells new leaves from old ones. Odd leaves have no market value, so the sums also
    // have to deal with absent numbers.
    auto const leaf = [](std::size_t i, double shift) {
        RowTotals totals;
        totals.pnl_open = static_cast<double>(i) / 3 + shift;
        if (i % 2 == 0)
            totals.market_value = static_cast<double>(i) * 0.7 - shift;
        return totals;
    };
    for (std::size_t const count : { 1U, 2U, 3U, 5U, 8U, 13U, 33U }) {
        for (std::size_t const every : { 1U, 3U, 7U }) {
            std::vector<RowTotals> leaves;
            for (std::size_t i = 0; i < count; ++i)
                leaves.push_back(leaf(i, 0));
            auto tree = totals_tree(leaves);
            std::vector<std::size_t> indices;
            std::vector<RowTotals> replaced;
            // Starting at the remainder varies which leaves are hit: 13 leaves by 3 replaces 1, 4,
            // 7 and 10. With fewer leaves than the step the loop does not run, so an empty set of
            // replacements is covered as well.
            for (std::size_t i = count % every; i < count; i += every) {
                indices.push_back(i);
                replaced.push_back(leaf(i, 0.1));
                // The plain list gets the same new leaf, because the fresh tree it is compared
                // with is built from this list.
                leaves[i] = replaced.back();
            }
            // The two lists run in parallel: the totals at a place in the second replace the leaf
            // whose index stands at that place in the first.
            set_totals_leaves(tree, indices, replaced);
            EXPECT_EQ(tree.nodes, totals_tree(leaves).nodes) << count << " leaves, every " << every;
        }
    }
}

TEST(PositionsRows, AQuoteOfAFoldedGroupRepricesItsHeader)
{
    auto market = aapl_market();
    auto before = build(aapl_positions(), market, { "AAPL" });
    // The call has no row of its own while the group is folded, but its gain still belongs to the
    // header: (5 − 2) × 2 × 100 = 600 in place of 200, which takes the open P&L from 360 to 760.
    put_quote(market, call150, 5);
    std::array const changed { std::string(call150) };
    auto rows = before.rows;
    auto summary = before.summary;
    reprice_positions_rows(before.book, rows, summary, changed, market);
    auto const after = build(aapl_positions(), market, { "AAPL" });
    expect_same_rows(rows, after.rows);
    EXPECT_EQ(summary, after.summary);
}

} // namespace
} // namespace kovex::features::positions
