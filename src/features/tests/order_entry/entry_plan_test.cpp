// The send plan builders: the count rule, rows as orders or problems, the parent's price for
// its children with and without a pin, linked groups and the multi-leg order with its checks.
#include "entry_rows.h"

#include <kovex/features/order_entry/entry_plan.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::EntryCell;
using core::Grouping;
using testing::FakeMarket;
using testing::option_row;
using testing::stock_row;

// A failed plan carries either one message about the whole plan or a list of row problems. Success
// is ruled out first, because error() may only be read on a failure. The placeholder keeps a wrong
// kind of result from passing as an empty message.
std::string failure_message(PlanResult const& result)
{
    if (result || !std::holds_alternative<std::string>(result.error()))
        return "(not a message)";
    return std::get<std::string>(result.error());
}

// Success and a whole-plan message both come back as an empty list, so callers check the size, or
// compare with a list that isn't empty, before they conclude anything.
std::vector<RowProblem> failure_problems(PlanResult const& result)
{
    if (result || !std::holds_alternative<std::vector<RowProblem>>(result.error()))
        return {};
    return std::get<std::vector<RowProblem>>(result.error());
}

TEST(SendPlan, TheCountRuleComesFirst)
{
    FakeMarket market;
    struct Case {
        Grouping grouping;
        std::size_t rows;
        std::string message;
    };
    // The rows themselves are valid here, so only their number or the grouping can fail.
    // FirstTriggersAll is refused with two good rows, and OCO reports the three it found along
    // with the two it needs.
    std::vector<Case> const cases {
        { Grouping::Single, 0, "No orders staged" },
        { Grouping::FirstTriggersAll, 2, "Not supported by the broker yet" },
        { Grouping::Oco, 3, "3 are staged: OCO takes exactly 2 orders" },
    };
    for (auto const& c : cases) {
        std::vector<core::EntryRow> rows;
        for (std::size_t index = 0; index < c.rows; ++index)
            rows.push_back(stock_row(index + 1, "AAA"));
        auto const plan = assemble_send_plan(rows, c.grouping, core::default_multileg_order(), market.reads());
        EXPECT_EQ(failure_message(plan), c.message) << c.rows;
    }
    // Single with two rows looks at no row.
    std::vector<core::EntryRow> const two { stock_row(1, ""), stock_row(2, "") };
    auto const single = assemble_send_plan(two, Grouping::Single, core::default_multileg_order(), market.reads());
    ASSERT_FALSE(single);
    EXPECT_TRUE(std::holds_alternative<std::string>(single.error()));
}

TEST(SendPlan, BlastAllGivesOneOrderPerRowOrOnlyTheRowsProblems)
{
    FakeMarket market;
    std::vector<core::EntryRow> rows { stock_row(1, "AAA"), stock_row(2, "BBB", "5", "20.50", true),
        stock_row(3, "CCC") };
    auto const plan = assemble_send_plan(rows, Grouping::BlastAll, core::default_multileg_order(), market.reads());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->staged.rows.size(), 3u);
    EXPECT_EQ(plan->staged.rows[0].row_id, 1u);
    EXPECT_EQ(plan->staged.rows[1].order.symbol, "BBB");
    EXPECT_EQ(plan->staged.rows[1].order.side, core::OrderSide::Sell);
    EXPECT_EQ(plan->staged.rows[1].order.limit_price, std::optional<double>(20.5));
    // Independent orders form no group and carry no value estimate, and each keeps the default
    // role.
    EXPECT_FALSE(plan->staged.linked_group);
    EXPECT_FALSE(plan->staged.value_estimate);
    EXPECT_EQ(plan->roles[2], PlanRoleOf {});

    // One bad row is enough to fail the whole plan, and the failure names only the bad rows. Row
    // two lacks a quantity and row three lacks both quantity and symbol, hence at least three
    // problems, listed in row order with nothing about row one.
    rows[1].quantity = "";
    rows[2].quantity = "";
    rows[2].symbol = "";
    auto const failed = assemble_send_plan(rows, Grouping::BlastAll, core::default_multileg_order(), market.reads());
    auto const problems = failure_problems(failed);
    ASSERT_GE(problems.size(), 3u);
    EXPECT_EQ(problems.front().row_id, 2u);
    EXPECT_EQ(problems.front().cell, EntryCell::Quantity);
    for (auto const& problem : problems)
        EXPECT_NE(problem.row_id, 1u);
    EXPECT_EQ(problems.back().row_id, 3u);
}

// With no price text of its own, this buy can be priced only from the market or from a pin.
core::EntryRow market_parent()
{
    auto parent = stock_row(1, "AAA");
    parent.order_type = core::EntryOrderType::Market;
    parent.price = {};
    return parent;
}

// A sell whose limit is the parent's price plus 0.50. The price text given to stock_row is
// replaced at once and plays no part.
core::EntryRow trg_child()
{
    auto child = stock_row(2, "AAA", "100", "1%", true);
    child.price = { "0.50", core::PriceSource::Trg };
    return child;
}

TEST(SendPlan, AMarketParentIsPricedAtItsAskUnlessAPinHoldsIt)
{
    FakeMarket market;
    // Bid and ask differ so that the side used can be told from the result: a buy pays the ask,
    // 10.20.
    market.quote("AAA", 10.10, 10.20);
    std::vector<core::EntryRow> const rows { market_parent(), trg_child() };

    struct Case {
        std::optional<PinnedEstimate> pin;
        double parent_price;
    };
    // The child's limit follows the price in use. With no pin it is 10.20 + 0.50 = 10.70, and an
    // ask pin of 10.00 gives 10.50. A bid pin doesn't fit a buying parent, so the live ask applies
    // and the limit is 10.70 again.
    std::vector<Case> const cases {
        { std::nullopt, 10.20 },
        { PinnedEstimate { 10.00, core::ParentPriceKind::Ask }, 10.00 },
        // A pin of the other kind is ignored for a buy.
        { PinnedEstimate { 10.00, core::ParentPriceKind::Bid }, 10.20 },
    };
    for (auto const& c : cases) {
        auto const context = resolve_price_context(rows, Grouping::FirstTriggersSecond, market.reads(), c.pin);
        ASSERT_TRUE(context.parent.parent_price);
        EXPECT_EQ(context.parent.parent_price->kind, core::ParentPriceKind::Ask);
        EXPECT_DOUBLE_EQ(context.parent.parent_price->price, c.parent_price);
        // Overrides are pairs that start with the row id, and only the child that follows the
        // parent has one.
        ASSERT_EQ(context.overrides.size(), 1u);
        EXPECT_EQ(context.overrides.front().first, 2u);

        auto const plan = assemble_send_plan(
            rows, Grouping::FirstTriggersSecond, core::default_multileg_order(), market.reads(), c.pin);
        ASSERT_TRUE(plan) << failure_message(plan);
        ASSERT_TRUE(plan->staged.linked_group);
        ASSERT_TRUE(plan->staged.rows[1].limit);
        // Compared with a tolerance because the sum of two doubles need not equal the rounded
        // limit bit for bit.
        EXPECT_NEAR(plan->staged.rows[1].limit->price, c.parent_price + 0.50, 1e-9);
        EXPECT_EQ(plan->roles[0].role, PlanRole::Parent);
        EXPECT_EQ(plan->roles[1].role, PlanRole::Child);
        // The plan gives back the parent price it was built with. Passing that on as the next pin
        // keeps the children's prices still while the market moves; a pin that was ignored is not
        // handed on.
        auto const pin = plan_pinned_estimate(*plan);
        ASSERT_TRUE(pin);
        EXPECT_DOUBLE_EQ(pin->price, c.parent_price);
    }

    // A pin never moves a limit parent.
    std::vector<core::EntryRow> limit_rows { stock_row(1, "AAA", "100", "9.50"), trg_child() };
    auto const context = resolve_price_context(limit_rows, Grouping::FirstTriggersSecond, market.reads(),
        PinnedEstimate { 10.00, core::ParentPriceKind::Ask });
    ASSERT_TRUE(context.parent.parent_price);
    EXPECT_DOUBLE_EQ(context.parent.parent_price->price, 9.50);
}

TEST(SendPlan, TheParentPricesOnlyItsChildrenOnItsOwnContractOrSaysWhyItCannot)
{
    // Every child asks for TRG, so a missing override comes from the row's place or contract and
    // not from its price source.
    auto child = [](RowId id, std::string symbol) {
        auto row = trg_child();
        row.id = id;
        row.symbol = std::move(symbol);
        return row;
    };
    auto parent = market_parent();
    // GTC on the parent is what should come back as first_tif.
    parent.tif = core::EntryTif::Gtc;
    // Rows two to four are the OCO's children; the fifth row is beyond them and BBB is another contract.
    std::vector<core::EntryRow> const rows { parent, child(2, "AAA"), child(3, "BBB"), child(4, "AAA"),
        child(5, "AAA") };
    FakeMarket market;
    market.quote("AAA", 10.10, 10.20);
    auto const oco = resolve_price_context(rows, Grouping::FirstTriggersOco, market.reads());
    EXPECT_EQ(oco.parent.parent_contract, "AAA");
    EXPECT_EQ(oco.parent.first_tif, core::EntryTif::Gtc);
    // Row three is a child but trades BBB, and row five trades AAA but is past the last child.
    // That leaves rows two and four.
    ASSERT_EQ(oco.overrides.size(), 2u);
    EXPECT_EQ(oco.overrides[0].first, 2u);
    EXPECT_EQ(oco.overrides[1].first, 4u);
    auto const second = resolve_price_context(rows, Grouping::FirstTriggersSecond, market.reads());
    // The same rows under FirstTriggersSecond have only row two as a child, so row four drops out.
    ASSERT_EQ(second.overrides.size(), 1u);
    EXPECT_EQ(second.overrides[0].first, 2u);

    // With no quote a market parent has no price. Its children then get no override, and the
    // context carries the reason in the wording core has for that parent.
    FakeMarket no_market;
    auto const unpriced = resolve_price_context(rows, Grouping::FirstTriggersSecond, no_market.reads());
    EXPECT_FALSE(unpriced.parent.parent_price);
    EXPECT_EQ(unpriced.parent.unpriced_message, core::trg_unpriced_message(parent));
    EXPECT_TRUE(unpriced.overrides.empty());
    // These groupings have no parent, so even rows set to TRG get neither a parent contract nor an
    // override.
    for (auto const grouping : { Grouping::Single, Grouping::MultiLeg, Grouping::Oco }) {
        auto const context = resolve_price_context(rows, grouping, market.reads());
        EXPECT_FALSE(context.parent.parent_contract) << core::grouping_name(grouping);
        EXPECT_TRUE(context.overrides.empty()) << core::grouping_name(grouping);
    }
}

// No position is held, so each sell of 100 would exceed the holdings if judged alone. The parent's
// buy of 100 has to be counted first. The two sells are alternatives, so they are not added up to
// 200.
TEST(SendPlan, AChildClosingWhatItsParentBuysIsNotSellingMoreThanHeld)
{
    FakeMarket market;
    market.quote("AAA", 9.90, 10.10);
    auto take_profit = stock_row(2, "AAA", "100", "11.00", true);
    auto stop = stock_row(3, "AAA", "100", "9.00", true);
    stop.order_type = core::EntryOrderType::Stop;
    std::vector<core::EntryRow> const rows { stock_row(1, "AAA", "100", "10.00"), take_profit, stop };
    auto const plan
        = assemble_send_plan(rows, Grouping::FirstTriggersOco, core::default_multileg_order(), market.reads());
    ASSERT_TRUE(plan) << failure_message(plan);
    EXPECT_TRUE(plan->staged.linked_group);
    EXPECT_TRUE(plan->staged.value_estimate);
    // The number beside a role counts from 0 among rows with that role. Row three is the second
    // child, hence 1.
    EXPECT_EQ(plan->roles[2], (PlanRoleOf { PlanRole::Child, 1 }));
}

TEST(SendPlan, AnOcoPairIsOneGroup)
{
    FakeMarket market;
    // An OCO has no parent to supply the shares, so the 100 sold by either order must already be
    // held.
    market.positions["AAA"] = 100;
    auto stop = stock_row(2, "AAA", "100", "9.00", true);
    stop.order_type = core::EntryOrderType::Stop;
    std::vector<core::EntryRow> const rows { stock_row(1, "AAA", "100", "11.00", true), stop };
    auto const plan = assemble_send_plan(rows, Grouping::Oco, core::default_multileg_order(), market.reads());
    ASSERT_TRUE(plan) << failure_message(plan);
    EXPECT_TRUE(plan->staged.linked_group);
    // Both rows are members here, so the second row is member 1.
    EXPECT_EQ(plan->roles[1], (PlanRoleOf { PlanRole::OcoMember, 1 }));
}

TEST(QuoteBook, TwoRowsOfOneContractGiveOneSnapshot)
{
    FakeMarket market;
    market.quote("AAA", 1.0, 1.2, 1.1);
    market.positions["AAA"] = -5;
    // Symbols are matched without regard to case, so AAA and aaa share one snapshot, and the row
    // with no symbol adds none.
    std::vector<core::EntryRow> const rows { stock_row(1, "AAA"), stock_row(2, "aaa"), stock_row(3, "") };
    auto const book = build_quote_book(rows, market.reads());
    ASSERT_EQ(book.quotes.size(), 1u);
    auto const snapshot = core::quote_for_symbol(book, "AAA");
    EXPECT_EQ(snapshot.bid, std::optional<double>(1.0));
    // The position keeps its sign: -5 is a short one.
    EXPECT_EQ(snapshot.position, -5);
}

// A buy call at 1.00 / 1.10 and a sell call at 0.40 / 0.45.
struct Spread {
    FakeMarket market;
    std::vector<core::EntryRow> rows;

    // The ids are handed out again after the swap, so row one is the first leg in either order.
    // Problems about the net price are reported on row 1, which makes this matter.
    explicit Spread(bool sell_first = false)
    {
        auto buy = option_row(1, "XYZ", "100", false);
        auto sell = option_row(2, "XYZ", "110", true);
        // Quotes are filed under the contract and not the row. Changing a row's strike, expiry or
        // symbol afterwards leaves it without a quote until a new one is added.
        market.quote(testing::contract_of(buy), 1.00, 1.10);
        market.quote(testing::contract_of(sell), 0.40, 0.45);
        rows = sell_first ? std::vector<core::EntryRow> { sell, buy } : std::vector<core::EntryRow> { buy, sell };
        if (sell_first) {
            rows[0].id = 1;
            rows[1].id = 2;
        }
    }
};

TEST(MultiLeg, TheNetQuoteIsWorkedInExactCents)
{
    Spread const spread;
    // The mids are 1.05 and 0.425, so the net is 0.625, which rounds to 0.63. This is a tie at
    // half a cent, where a small error in doubles could tip it to 0.62. The natural price buys at
    // the ask and sells at the bid: 1.10 - 0.40 = 0.70.
    EXPECT_EQ(leg_net_quote(spread.rows, spread.market.reads()), (LegNetQuote { 0.63, 0.70 }));
    Spread const sell_first(true);
    // The first leg sets the sign. With the sell first the net is 0.425 - 1.05 = -0.625, rounded
    // away from zero to -0.63, and the natural price is 0.40 - 1.10 = -0.70.
    EXPECT_EQ(leg_net_quote(sell_first.rows, sell_first.market.reads()), (LegNetQuote { -0.63, -0.70 }));
}

TEST(MultiLeg, TheNetPriceFollowsItsMode)
{
    Spread const spread;
    auto const net = leg_net_quote(spread.rows, spread.market.reads());
    struct Case {
        core::PriceInput input;
        std::optional<double> price;
        std::string message; // when there is no price
    };
    // An offset is added to the rounded mark, so +0.05 gives 0.68 and -0.63 lands on zero, which
    // is refused. A typed price is rounded before the zero check, so 0.001 fails just as 0 does. A
    // typed price may be negative, for a credit. An offset by mistake in percent has its own
    // message, apart from text that is no number.
    std::vector<Case> const cases {
        { { "+0.05", core::PriceSource::Mark }, 0.68, "" },
        { { "", core::PriceSource::Mark }, 0.63, "" },
        { { "", core::PriceSource::Nat }, 0.70, "" },
        { { "5%", core::PriceSource::Mark }, std::nullopt, "A net price takes a $ offset, not a %" },
        { { "abc", core::PriceSource::Mark }, std::nullopt, "Enter a $ offset like +0.05" },
        { { "-0.63", core::PriceSource::Mark }, std::nullopt, "The net price comes to 0 (even money)" },
        { { "-0.85", std::nullopt }, -0.85, "" },
        { { "0.001", std::nullopt }, std::nullopt, "The net price can't be 0 (even money)" },
        { { "0", std::nullopt }, std::nullopt, "The net price can't be 0 (even money)" },
        { { "", std::nullopt }, std::nullopt, "Enter a net price like 0.85 or -0.85 (a credit keeps its sign)" },
        { { "1", core::PriceSource::Bid }, std::nullopt, "Choose Static, MARK or NAT" },
    };
    for (auto const& c : cases) {
        // The pricing function is checked by itself first and then through the plan, so the two
        // can't drift apart.
        EXPECT_EQ(multileg_net_price(c.input, net), c.price) << c.input.text;
        auto settings = core::default_multileg_order();
        settings.net_price = c.input;
        auto const plan = assemble_send_plan(spread.rows, Grouping::MultiLeg, settings, spread.market.reads());
        if (c.price) {
            ASSERT_TRUE(plan) << c.input.text << ": " << failure_message(plan);
            ASSERT_TRUE(plan->staged.multileg_order);
            EXPECT_EQ(plan->staged.multileg_order->limit_price, c.price);
            continue;
        }
        auto const problems = failure_problems(plan);
        ASSERT_EQ(problems.size(), 1u) << c.input.text;
        // The net price belongs to the whole order but is typed in row one, so its problem points
        // there. The count of one shows that the legs add no problems of their own.
        EXPECT_EQ(problems[0], (RowProblem { 1, c.message, EntryCell::OrderPrice }));
    }
}

TEST(MultiLeg, QuantitiesBecomeAnOrderQuantityAndRatios)
{
    struct Case {
        std::vector<std::string> quantities;
        std::vector<RowProblem> problems;
        double order_quantity;
    };
    // The order quantity is the largest number that divides every leg: 2 and 4 make an order of 2
    // with ratios 1 and 2. A ratio of 99 is still accepted and 100 is not. Commas are read as
    // thousands separators, so 1,000,000 is a number that is too large, while 1e3 is not taken as
    // a number at all. Each bad quantity gives a single problem.
    std::vector<Case> const cases {
        { { "2", "4" }, {}, 2 },
        { { "99", "1" }, {}, 1 },
        { { "100", "1" }, { { 1, "Ratio 100 is over 99: use a smaller quantity", EntryCell::Quantity } }, 0 },
        { { "1.5", "1" }, { { 1, "Options trade in whole contracts", EntryCell::Quantity } }, 0 },
        { { "0", "1" }, { { 1, "Enter a quantity above 0", EntryCell::Quantity } }, 0 },
        { { "x", "1" }, { { 1, "Enter a number", EntryCell::Quantity } }, 0 },
        { { "1e3", "1" }, { { 1, "Enter a number", EntryCell::Quantity } }, 0 },
        { { "1,000,000", "1" }, { { 1, "Must be 999,999 or less", EntryCell::Quantity } }, 0 },
    };
    for (auto const& c : cases) {
        // Made afresh for each case, since the quantities are written into its rows.
        Spread spread;
        spread.rows[0].quantity = c.quantities[0];
        spread.rows[1].quantity = c.quantities[1];
        auto settings = core::default_multileg_order();
        // A mark price needs no typing and can be worked out from the quotes, so only the
        // quantities can make the plan fail.
        settings.net_price = { "", core::PriceSource::Mark };
        auto const plan = assemble_send_plan(spread.rows, Grouping::MultiLeg, settings, spread.market.reads());
        if (c.problems.empty()) {
            ASSERT_TRUE(plan) << c.quantities[0] << ": " << failure_message(plan);
            EXPECT_EQ(plan->staged.multileg_order->quantity, c.order_quantity);
            continue;
        }
        EXPECT_EQ(failure_problems(plan), c.problems) << c.quantities[0];
    }
}

TEST(MultiLeg, TheOrderHasOneLegPerRow)
{
    Spread spread;
    // One contract held long in the leg that sells, which is what turns that leg into a closing
    // one.
    spread.market.positions[testing::contract_of(spread.rows[1])] = 1;
    spread.rows[0].strike = "12.5";
    // The new strike makes row one a different contract, so it needs a quote of its own; the one
    // added by Spread belongs to strike 100.
    spread.market.quote(testing::contract_of(spread.rows[0]), 1.00, 1.10);
    auto settings = core::default_multileg_order();
    settings.order_type = core::EntryOrderType::Market;
    auto const plan = assemble_send_plan(spread.rows, Grouping::MultiLeg, settings, spread.market.reads());
    ASSERT_TRUE(plan) << failure_message(plan);
    auto const& order = *plan->staged.multileg_order;
    EXPECT_EQ(order.symbol, "XYZ");
    // A market order carries no net limit.
    EXPECT_FALSE(order.limit_price);
    EXPECT_EQ(order.routing_tag, std::optional<std::string>("MNGD"));
    ASSERT_EQ(order.legs.size(), 2u);
    // The strike was typed as 12.5 and is written with two decimals.
    EXPECT_EQ(order.legs[0].display_text, "XYZ 12.50C 2030-01-18");
    // Nothing is held in this contract, so buying it opens a position.
    EXPECT_EQ(order.legs[0].position_effect, core::PositionEffect::Open);
    // A sell against a long position closes it.
    EXPECT_EQ(order.legs[1].position_effect, core::PositionEffect::Close);
    ASSERT_TRUE(plan->multi_leg);
    EXPECT_EQ(plan->multi_leg->leg_quotes.size(), 2u);
    // The staged rows are kept one per leg even though they go out as a single order, so each row
    // can still be traced to its leg.
    EXPECT_EQ(plan->staged.rows.size(), 2u);
}

} // namespace
} // namespace kovex::features::order_entry
