// Exit orders of an entry and the linked group that carries them.
#include <kovex/core/linked_orders/exit_orders.h>

#include <gtest/gtest.h>

#include <optional>
#include <variant>

using namespace kovex::core;

namespace {

// Checks how an entry order and its optional exit prices become a linked group: one price gives an
// Oto, two give a Bracket and none gives an empty optional. stock_entry makes the entry, and
// exit_of spells out the expected exit as a whole order, so a test compares orders rather than
// picked fields. The group comes back as an optional variant, so a test first asserts that it
// holds a value and then asks for the shape it expects. The last test covers the pair builder,
// which takes the exit's side and contract from its caller.
StagedOrder stock_entry(OrderSide side, double quantity, TimeInForce time_in_force)
{
    StagedOrder order;
    order.limit_price = 50;
    order.symbol = "AAPL";
    order.quantity = quantity;
    order.side = side;
    order.order_type = OrderType::Limit;
    order.time_in_force = time_in_force;
    return order;
}

// Limit and stop are separate optionals so that an expected exit also states which price must be
// absent: a take profit carries no stop price and a stop loss no limit price.
StagedOrder exit_of(OrderType type, std::optional<double> limit, std::optional<double> stop, OrderSide side,
    double quantity, TimeInForce time_in_force, std::optional<ContractFields> contract = std::nullopt)
{
    StagedOrder order;
    order.limit_price = limit;
    order.stop_price = stop;
    order.symbol = "AAPL";
    order.contract = std::move(contract);
    order.quantity = quantity;
    order.side = side;
    order.order_type = type;
    order.time_in_force = time_in_force;
    return order;
}

} // namespace

TEST(BuildExitOrders, TakeProfitAloneGivesAnOtoWithAClosingLimitChild)
{
    // Quantity and time in force differ between the tests, which shows that the exit takes them
    // from the entry: 100 Gtc here, 20 Day in the next test.
    auto const entry = stock_entry(OrderSide::Buy, 100, TimeInForce::Gtc);
    auto const group = build_exit_orders(entry, ExitPrices { .take_profit_price = 55, .stop_loss_price = {} });

    ASSERT_TRUE(group.has_value());
    // get_if gives null when the group holds another shape, so the assertion below has to come
    // before the first dereference.
    auto const* oto = std::get_if<Oto>(&*group);
    ASSERT_NE(oto, nullptr);
    EXPECT_EQ(oto->parent, entry);
    EXPECT_EQ(oto->child, exit_of(OrderType::Limit, 55, std::nullopt, OrderSide::Sell, 100, TimeInForce::Gtc));
}

TEST(BuildExitOrders, StopLossAloneGivesAnOtoWithAClosingStopChild)
{
    // A sell entry turns the exit into a buy. The stop at 52.5 lies above the entry's 50, where a
    // short position loses.
    auto const entry = stock_entry(OrderSide::Sell, 20, TimeInForce::Day);
    auto const group = build_exit_orders(entry, ExitPrices { .take_profit_price = {}, .stop_loss_price = 52.5 });

    ASSERT_TRUE(group.has_value());
    auto const* oto = std::get_if<Oto>(&*group);
    ASSERT_NE(oto, nullptr);
    EXPECT_EQ(oto->child, exit_of(OrderType::Stop, std::nullopt, 52.5, OrderSide::Buy, 20, TimeInForce::Day));
}

TEST(BuildExitOrders, BothExitsGiveABracket)
{
    auto const entry = stock_entry(OrderSide::Buy, 10, TimeInForce::Day);
    auto const group = build_exit_orders(entry, ExitPrices { .take_profit_price = 55, .stop_loss_price = 45 });

    ASSERT_TRUE(group.has_value());
    auto const* bracket = std::get_if<Bracket>(&*group);
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->entry, entry);
    EXPECT_EQ(bracket->take_profit, exit_of(OrderType::Limit, 55, std::nullopt, OrderSide::Sell, 10, TimeInForce::Day));
    EXPECT_EQ(bracket->stop_loss, exit_of(OrderType::Stop, std::nullopt, 45, OrderSide::Sell, 10, TimeInForce::Day));
}

TEST(BuildExitOrders, OptionExitsCloseTheEntrysContract)
{
    auto entry = stock_entry(OrderSide::Sell, 2, TimeInForce::Day);
    entry.symbol = "AAPL  240315C00150000";
    entry.contract = ContractFields { "2024-03-15", 150, PutCall::Call, PositionEffect::Open };

    auto const group = build_exit_orders(entry, ExitPrices { .take_profit_price = 1.2, .stop_loss_price = 3.4 });

    ASSERT_TRUE(group.has_value());
    auto const* bracket = std::get_if<Bracket>(&*group);
    ASSERT_NE(bracket, nullptr);
    // Equal to the entry's contract except for the position effect, which turns from Open to
    // Close.
    ContractFields const closing { "2024-03-15", 150, PutCall::Call, PositionEffect::Close };
    for (auto const* exit : { &bracket->take_profit, &bracket->stop_loss }) {
        EXPECT_EQ(exit->symbol, entry.symbol);
        EXPECT_EQ(exit->side, OrderSide::Buy);
        EXPECT_EQ(exit->contract, closing);
    }
    // The entry kept in the bracket must still open the position; only the exits get the changed
    // contract.
    EXPECT_EQ(bracket->entry.contract->position_effect, PositionEffect::Open);
}

TEST(BuildExitOrders, ZeroTakeProfitStillMakesAnExit)
{
    // Presence of the optional decides, not its value. A test such as "price != 0" would drop this
    // exit.
    auto const group = build_exit_orders(
        stock_entry(OrderSide::Buy, 1, TimeInForce::Day), ExitPrices { .take_profit_price = 0, .stop_loss_price = {} });

    ASSERT_TRUE(group.has_value());
    auto const* oto = std::get_if<Oto>(&*group);
    ASSERT_NE(oto, nullptr);
    EXPECT_EQ(oto->child.limit_price, 0.0);
}

TEST(BuildExitOrders, NoPricesGiveNoGroup)
{
    EXPECT_FALSE(build_exit_orders(stock_entry(OrderSide::Buy, 1, TimeInForce::Day), ExitPrices {}).has_value());
}

TEST(BuildExitPair, BuildsOnlyTheExitsWhosePriceIsPresent)
{
    ContractFields const contract { "2024-03-15", 150, PutCall::Put, PositionEffect::Close };
    // The side is that of the exits themselves: Sell goes in and Sell comes out, whereas
    // build_exit_orders turns the entry's side round.
    auto const pair = build_exit_pair("AAPL", OrderSide::Sell, 3,
        ExitPrices { .take_profit_price = {}, .stop_loss_price = 9 }, TimeInForce::Gtc, contract);

    EXPECT_FALSE(pair.take_profit.has_value());
    ASSERT_TRUE(pair.stop_loss.has_value());
    EXPECT_EQ(
        *pair.stop_loss, exit_of(OrderType::Stop, std::nullopt, 9, OrderSide::Sell, 3, TimeInForce::Gtc, contract));
}
