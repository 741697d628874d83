// Linked groups from staged orders, their value estimate and their position checks.
#include <kovex/core/order_entry/order_entry_linked.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <variant>
#include <vector>

using namespace kovex::core;

namespace {

// Nothing here ties the prices to the order type. A stop order has to pass nullopt for the limit
// to reach the stop argument, and a market order leaves both out.
StagedOrder order(OrderSide side, double quantity, OrderType type, std::optional<double> limit = std::nullopt,
    std::optional<double> stop = std::nullopt, std::string symbol = "AAPL")
{
    StagedOrder staged;
    staged.limit_price = limit;
    staged.stop_price = stop;
    staged.symbol = std::move(symbol);
    staged.quantity = quantity;
    staged.side = side;
    staged.order_type = type;
    return staged;
}

// The quote is for AAPL, the default symbol of order(). The position comes second here but last in
// QuoteSnapshot, and it is signed: a negative number is a short.
QuoteBook book_of(std::optional<double> last, double position, std::optional<double> bid = std::nullopt,
    std::optional<double> ask = std::nullopt)
{
    return with_quote(new_quote_book(), "AAPL", QuoteSnapshot { last, bid, ask, position });
}

} // namespace

// The entry is passed apart from the others, so the counts in the errors leave it out.
TEST(BuildLinkedOrders, RefusesShapesThatDoNotMakeTheKind)
{
    auto const entry = order(OrderSide::Buy, 100, OrderType::Limit, 50);
    auto const limit = order(OrderSide::Sell, 100, OrderType::Limit, 55);
    auto const stop = order(OrderSide::Sell, 100, OrderType::Stop, std::nullopt, 45);
    struct Case {
        LinkKind kind;
        std::vector<StagedOrder> others;
        LinkGroupError expected;
    };
    // A bracket needs one limit and one stop besides the entry, so two limits fail just as an
    // extra stop does. OCO wants one other order, OTO one and OTOCO two; Single can't form a group
    // at all.
    for (auto const& [kind, others, expected] : std::array<Case, 6> { {
             { LinkKind::Bracket, { limit, limit }, BracketIncomplete {} },
             { LinkKind::Bracket, { limit, stop, stop }, BracketIncomplete {} },
             { LinkKind::Oco, { limit, stop }, WrongChildCount { LinkKind::Oco, 2 } },
             { LinkKind::Oto, {}, WrongChildCount { LinkKind::Oto, 0 } },
             { LinkKind::Otoco, { limit }, WrongChildCount { LinkKind::Otoco, 1 } },
             { LinkKind::Single, { limit }, NotAGroup {} },
         } }) {
        auto const result = build_linked_orders(kind, entry, others);
        // The enum is cast to an integer to give the failure message something printable, and the
        // assertion keeps error() from being read on a success.
        ASSERT_FALSE(result.has_value()) << static_cast<int>(kind);
        EXPECT_EQ(result.error(), expected) << static_cast<int>(kind);
    }
    // The message counts the entry again: two others and the entry make the 3 that the text
    // reports.
    EXPECT_EQ(fmt_link_group_error(WrongChildCount { LinkKind::Oco, 2 }), "An OCO takes 2 orders, not 3");
}

TEST(BuildLinkedOrders, BracketKeepsTheTimeInForceOfEachStagedExit)
{
    auto const entry = order(OrderSide::Buy, 100, OrderType::Limit, 50);
    auto limit = order(OrderSide::Sell, 100, OrderType::Limit, 55);
    // Only the limit is changed to Gtc, so the two exits can be told apart by their time in force.
    limit.time_in_force = TimeInForce::Gtc;
    auto const stop = order(OrderSide::Sell, 100, OrderType::Stop, std::nullopt, 45);
    // The stop is listed first on purpose: each exit must be placed by its order type and not by
    // its position in the list.
    std::vector<StagedOrder> const others { stop, limit };

    auto const result = build_linked_orders(LinkKind::Bracket, entry, others);
    ASSERT_TRUE(result.has_value());
    // The result holds one of several group types, and get_if gives null if it isn't a Bracket,
    // hence the check before the fields are read.
    auto const* bracket = std::get_if<Bracket>(&*result);
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->take_profit.limit_price, 55);
    EXPECT_EQ(bracket->take_profit.time_in_force, TimeInForce::Gtc);
    EXPECT_EQ(bracket->stop_loss.stop_price, 45);
    // The Gtc of the other exit must not spread to the stop, which was staged without a time in
    // force of its own.
    EXPECT_EQ(bracket->stop_loss.time_in_force, TimeInForce::Day);
}

TEST(SingleOrderValue, PricesByOrderType)
{
    // Valued from its limit price, so an empty book is enough. One contract covers 100 shares: 2 x
    // 1.50 x 100 = 300.
    auto option = order(OrderSide::Buy, 2, OrderType::Limit, 1.50, std::nullopt, "AAPL250117C00150000");
    struct Case {
        StagedOrder staged;
        QuoteBook book;
        std::optional<double> expected;
    };
    // A market buy is priced at the ask, 10 x 5.0 = 50, and a market sell at the bid, 10 x 4.9 =
    // 49. Without quotes there is no value, unless the quantity is zero: then the answer is 0 and
    // no price is needed.
    for (auto const& [staged, book, expected] : std::array<Case, 5> { {
             { order(OrderSide::Buy, 10, OrderType::Market), book_of(std::nullopt, 0, 4.9, 5.0), 50.0 },
             { order(OrderSide::Sell, 10, OrderType::Market), book_of(std::nullopt, 0, 4.9, 5.0), 49.0 },
             { order(OrderSide::Buy, 10, OrderType::Market), book_of(std::nullopt, 0), std::nullopt },
             { order(OrderSide::Buy, 0, OrderType::Market), book_of(std::nullopt, 0), 0.0 },
             { option, new_quote_book(), 300.0 },
         } }) {
        auto const value = single_order_value(staged, book);
        // Compares presence first, so that inside the branch below both values are known to exist.
        ASSERT_EQ(value.has_value(), expected.has_value()) << staged.symbol << " " << staged.quantity;
        if (value) {
            EXPECT_NEAR(*value, *expected, 1e-9) << staged.symbol << " " << staged.quantity;
        }
    }
}

TEST(EstimateOrderValue, ChildClosingTheParentIsWorthNothing)
{
    // The child sells the 100 shares that the parent buys, so it adds nothing: the total is 100 x
    // 10 = 1000, not 2100. The book is empty, so the parent's fill alone provides the shares to
    // close.
    LinkedGroup const oto
        = Oto { order(OrderSide::Buy, 100, OrderType::Limit, 10), order(OrderSide::Sell, 100, OrderType::Limit, 11) };
    EXPECT_EQ(estimate_order_value(oto, new_quote_book()), 1000.0);

    // The market child buys more and has no quote. One order without a price makes the whole
    // estimate unknown; the parent's 1000 isn't returned as a partial sum.
    LinkedGroup const unpriced
        = Oto { order(OrderSide::Buy, 100, OrderType::Limit, 10), order(OrderSide::Buy, 100, OrderType::Market) };
    EXPECT_EQ(estimate_order_value(unpriced, new_quote_book()), std::nullopt);
}

TEST(EstimateOrderValue, WorksEachOrderInExactCents)
{
    struct Case {
        LinkedGroup group;
        double expected;
    };
    // The binary products lie just below the half cent that the exact ones reach.
    for (auto const& [group, expected] : std::array<Case, 3> { {
             { Oco { order(OrderSide::Buy, 10, OrderType::Limit, 0.0445),
                   order(OrderSide::Buy, 7, OrderType::Limit, 0.285) },
                 2.0 },
             { Oto { order(OrderSide::Buy, 10, OrderType::Limit, 0.0445),
                   order(OrderSide::Buy, 10, OrderType::Limit, 0.6365) },
                 6.82 },
             { Bracket { order(OrderSide::Buy, 13, OrderType::Limit, 0.285), {}, {} }, 3.71 },
         } })
        EXPECT_EQ(estimate_order_value(group, new_quote_book()), expected) << expected;
}

// An OCO selling held shares (a take profit and a stop on 100 of 200) uses no buying power; one
// that sells more than is held, or buys, is valued at its larger order as before.
TEST(EstimateOrderValue, AnOcoThatOnlyClosesHeldSharesIsWorthNothing)
{
    struct Case {
        char const* what;
        double held;
        OrderSide side;
        double quantity;
        std::optional<double> expected;
    };
    // Selling 300 against 200 held is valued in full at 300 x 595, not just for the 100 shares in
    // excess. Closing works in both directions: buying 100 against a short of 100 is worth 0 as
    // well.
    for (auto const& c : std::array<Case, 5> { {
             { "100 of 200 held", 200, OrderSide::Sell, 100, 0.0 },
             { "all 200 held", 200, OrderSide::Sell, 200, 0.0 },
             { "more than held", 200, OrderSide::Sell, 300, 300 * 595.0 },
             { "a short sale", 0, OrderSide::Sell, 100, 100 * 595.0 },
             { "covering a short", -100, OrderSide::Buy, 100, 0.0 },
         } }) {
        // The stop sits on the side of the 590 market where it waits: 580 for a sell, 600 for a
        // buy.
        LinkedGroup const oco = Oco { order(c.side, c.quantity, OrderType::Limit, 595),
            order(c.side, c.quantity, OrderType::Stop, std::nullopt, c.side == OrderSide::Sell ? 580 : 600) };
        EXPECT_EQ(estimate_order_value(oco, book_of(590, c.held)), c.expected) << c.what;
    }
}

// Held shares of one symbol do not cover a sale of another: only an OCO whose every order closes
// held shares of its own symbol uses no buying power, whichever order comes first.
TEST(EstimateOrderValue, AnOcoIsWorthNothingOnlyWhenEachOrderClosesSharesHeldInItsOwnSymbol)
{
    struct Case {
        char const* what;
        double abc_held;
        StagedOrder first;
        StagedOrder second;
        std::optional<double> expected;
    };
    auto const sell = [](double quantity, char const* symbol, double limit) {
        return order(OrderSide::Sell, quantity, OrderType::Limit, limit, std::nullopt, symbol);
    };
    // XYZ has 100 held throughout, so what decides is ABC, with 0 or 20. The nonzero figures equal
    // the value of the first order: 10 x 50 = 500, 10 x 40 = 400 and 30 x 40 = 1200.
    for (auto const& c : std::array<Case, 6> { {
             { "held XYZ first, unheld ABC second", 0, sell(10, "XYZ", 50), sell(10, "ABC", 40), 500.0 },
             { "unheld ABC first, held XYZ second", 0, sell(10, "ABC", 40), sell(10, "XYZ", 50), 400.0 },
             { "each held in its own symbol", 20, sell(10, "XYZ", 50), sell(10, "ABC", 40), 0.0 },
             { "the second for more than its symbol holds", 20, sell(10, "XYZ", 50), sell(30, "ABC", 40), 500.0 },
             { "the first for more than its symbol holds", 20, sell(30, "ABC", 40), sell(10, "XYZ", 50), 1200.0 },
             { "a buy of the other symbol", 0, sell(10, "XYZ", 50),
                 order(OrderSide::Buy, 10, OrderType::Limit, 40, std::nullopt, "ABC"), 500.0 },
         } }) {
        // Each with_quote call returns a book, so the calls are nested to get both symbols into
        // one.
        auto const book = with_quote(with_quote(new_quote_book(), "XYZ", QuoteSnapshot { 50, 49.9, 50.1, 100 }), "ABC",
            QuoteSnapshot { 40, 39.9, 40.1, c.abc_held });
        EXPECT_EQ(estimate_order_value(Oco { c.first, c.second }, book), c.expected)
            << c.what << " (" << c.abc_held << " ABC held)";
    }
}

TEST(GroupPositionIssues, StopAtOrBeyondTheMarketTriggersAtOnce)
{
    struct Case {
        double stop;
        bool triggers;
    };
    // A sell stop triggers at once when it is at or above the last price of 49.99. Equality
    // counts, and one cent lower, at 49.98, it waits.
    for (auto const& [stop, triggers] :
        std::array<Case, 3> { { { 50.00, true }, { 49.98, false }, { 49.99, true } } }) {
        LinkedGroup const oto = Oto { order(OrderSide::Buy, 100, OrderType::Limit, 49),
            order(OrderSide::Sell, 100, OrderType::Stop, std::nullopt, stop) };
        auto const issues = group_position_issues(oto, book_of(49.99, 0));
        // The issue names the order by its role and index in the group, here the first child,
        // along with the stop and the price it was compared with.
        AdvancedOrderIssue const expected { AdvancedOrderIssue::StopTriggersAtOnce {
            { GroupRoleTag::Child, 0 }, stop, 49.99, OrderSide::Sell } };
        // Searches the list instead of comparing all of it, so other issues found for the same
        // group don't disturb this test.
        EXPECT_EQ(std::find(issues.begin(), issues.end(), expected) != issues.end(), triggers) << stop;
    }
}

TEST(GroupPositionIssues, ChildrenMayNotCloseMoreThanIsHeldAfterTheParent)
{
    // With 100 held and 20 bought by the parent, 120 can be closed. Children of 150 each exceed
    // that and are reported one by one. Children of 120 pass although they add up to 240, so each
    // is measured on its own.
    for (auto const& [child_quantity, expected_issues] : std::array<std::pair<double, int>, 2> { {
             { 150, 2 },
             { 120, 0 },
         } }) {
        LinkedGroup const otoco = Otoco { order(OrderSide::Buy, 20, OrderType::Limit, 10),
            { order(OrderSide::Sell, child_quantity, OrderType::Limit, 12),
                order(OrderSide::Sell, child_quantity, OrderType::Limit, 13) } };
        // The book has a position but no prices, so the check has to work without a quote.
        auto const issues = group_position_issues(otoco, book_of(std::nullopt, 100));
        int exceeds = 0;
        for (auto const& issue : issues)
            exceeds += std::holds_alternative<AdvancedOrderIssue::ExceedsPosition>(issue.value);
        EXPECT_EQ(exceeds, expected_issues) << child_quantity;
    }
}

TEST(ClosesHeldPosition, BothOrdersMustCloseThePosition)
{
    // Two sells close a long of 100, and the answer is the symbol they close. Against a short of
    // 100 the same sells would only enlarge it, and in the mixed pair the buy adds to the long, so
    // both give nullopt.
    Oco const sells { order(OrderSide::Sell, 100, OrderType::Limit, 55),
        order(OrderSide::Sell, 100, OrderType::Stop, std::nullopt, 45) };
    Oco const mixed { order(OrderSide::Sell, 100, OrderType::Limit, 55),
        order(OrderSide::Buy, 100, OrderType::Stop, std::nullopt, 60) };
    EXPECT_EQ(closes_held_position(sells, book_of(50, 100)), "AAPL");
    EXPECT_EQ(closes_held_position(sells, book_of(50, -100)), std::nullopt);
    EXPECT_EQ(closes_held_position(mixed, book_of(50, 100)), std::nullopt);
}
