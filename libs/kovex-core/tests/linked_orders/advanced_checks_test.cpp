// Checks of linked groups and of orders that protect a held position.
#include <kovex/core/linked_orders/advanced_checks.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using Issue = AdvancedOrderIssue;

namespace {

// NaN compares false with everything, so a plain test such as quantity <= 0 would let it through.
// The cases below feed it in as a quantity, a limit price, a mark and a held quantity.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();
// The root is padded with spaces to six characters, followed by the expiry as YYMMDD, C for call
// and the strike in thousandths, so 00150000 is 150. The two spaces are part of the symbol. The
// same contract is spelled out again in option_order, and the two have to agree.
constexpr std::string_view option_symbol = "AAPL  240315C00150000";

GroupRole const entry_role { GroupRoleTag::Entry };
GroupRole const take_profit_role { GroupRoleTag::TakeProfit };
GroupRole const stop_loss_role { GroupRoleTag::StopLoss };

// Limit comes before stop and both are optional doubles, so a swapped pair still compiles. An
// order with a stop price alone has to pass an empty limit first. The contract field is left
// untouched here, even when the symbol names an option.
StagedOrder order_of(OrderSide side, double quantity, OrderType type, std::optional<double> limit = std::nullopt,
    std::optional<double> stop = std::nullopt, TimeInForce time_in_force = TimeInForce::Day,
    std::string_view symbol = "AAPL")
{
    StagedOrder order;
    order.limit_price = limit;
    order.stop_price = stop;
    order.symbol = std::string(symbol);
    order.quantity = quantity;
    order.side = side;
    order.order_type = type;
    order.time_in_force = time_in_force;
    return order;
}

// Builds on order_of with the option symbol and has no default arguments, so each caller states
// its prices, time in force and position effect.
StagedOrder option_order(OrderSide side, double quantity, OrderType type, std::optional<double> limit,
    std::optional<double> stop, TimeInForce time_in_force, PositionEffect effect)
{
    auto order = order_of(side, quantity, type, limit, stop, time_in_force, option_symbol);
    // Expiry, strike and call repeat what option_symbol encodes. Changing one without the other
    // would give an order whose symbol and contract disagree.
    order.contract = ContractFields { "2024-03-15", 150, PutCall::Call, effect };
    return order;
}

// The entry is a buy limit at 50, which makes 50 the price a take profit is measured against. Both
// exits sell the same 100 shares, so quantity raises no issue and the two arguments decide the
// result.
Bracket long_bracket(double take_profit, double stop_loss)
{
    return Bracket {
        order_of(OrderSide::Buy, 100, OrderType::Limit, 50),
        order_of(OrderSide::Sell, 100, OrderType::Limit, take_profit),
        order_of(OrderSide::Sell, 100, OrderType::Stop, std::nullopt, stop_loss),
    };
}

// A negative quantity means a short position. Quantity comes first here but last in
// PositionContext, so take care when swapping this helper for a direct initializer. Without a mark
// there is no market price to judge against.
PositionContext holding(double quantity, std::optional<double> mark = std::nullopt, std::string symbol = "AAPL")
{
    return PositionContext { mark, std::move(symbol), quantity };
}

// Keeps the order of the issues, so comparing the result with a Texts list checks the wording, the
// number of issues and their sequence at once. An empty list stands for an order with no issues.
std::vector<std::string> messages(AdvancedOrderIssues const& issues)
{
    std::vector<std::string> texts;
    for (auto const& issue : issues)
        texts.push_back(fmt_advanced_order_issue(issue));
    return texts;
}

using Texts = std::vector<std::string>;

} // namespace

// Builds the issues by hand and formats them directly, so a failure here points to the wording and
// not to the rules that raise the issues.
TEST(AdvancedOrderIssueText, WritesEachSentence)
{
    // The index counts from 0 while the text counts from 1, so index 1 reads "Child order 2". The
    // OcoOrder roles below work the same way.
    GroupRole const child_two { GroupRoleTag::Child, 1 };
    struct Case {
        Issue issue;
        std::string_view expected;
    };
    // Some issues change their sentence with their values. MoreThanHeld with 0.00004 left to close
    // counts as nothing left and says the order would open a position, while 100 left gives the
    // comparison of quantities. ExitPriceSide picks below or above from the test and the closing
    // side: a sell stop must be below, a buy limit below, a buy stop above. Prices under 1 can
    // show four decimals, as 0.1235 does, while 0.5 shows as 0.50.
    std::vector<Case> const cases {
        { { Issue::QuantityNotPositive { child_two } }, "Child order 2 needs a quantity above 0" },
        { { Issue::FractionalContracts { entry_role } }, "Entry must be a whole number of contracts" },
        { { Issue::MissingLimitPrice { take_profit_role } }, "Take profit needs a limit price" },
        { { Issue::MissingStopPrice { stop_loss_role } }, "Stop loss needs a stop price" },
        { { Issue::OptionNotDayOrGtc { { GroupRoleTag::Parent } } },
            "Parent order is an option order, so it must be DAY or GTC" },
        { { Issue::ExtNotStockLimit { { GroupRoleTag::OcoOrder, 0 } } },
            "Order 1 is an EXT order, so it must be a limit order on a stock" },
        { { Issue::OptionExitsNeedOpening {} },
            "Take profit and stop loss need an option order that opens the contract. To exit a contract you hold, "
            "protect the position" },
        { { Issue::OptionExitsNeedDay {} }, "An option order with take profit or stop loss must be DAY" },
        { { Issue::MixedTimeInForce {} }, "Every order in an advanced order needs the same time in force" },
        { { Issue::AdvancedNotDayOrGtc { TimeInForce::Fok } }, "Advanced orders are DAY or GTC, not FOK" },
        { { Issue::ChildCount { 2, 3, 1 } }, "This order takes 2 to 3 child orders, not 1" },
        { { Issue::NoPositionToProtect {} }, "There's no open position to protect" },
        { { Issue::OtherSymbol { stop_loss_role } }, "Stop loss is for a different symbol than the position" },
        { { Issue::SameSide { take_profit_role } },
            "Take profit must be on the other side of the position to close it" },
        { { Issue::MoreThanHeld { stop_loss_role, 150, 100 } }, "Stop loss is for 150, more than the 100 it closes" },
        { { Issue::MoreThanHeld { stop_loss_role, 1.5, 0.00004 } },
            "Stop loss would open a position: the entry only closes the one held" },
        { { Issue::OptionExitOpens { take_profit_role } }, "Take profit must close the option position" },
        { { Issue::NotLimit { take_profit_role } }, "Take profit must be a limit order" },
        { { Issue::NotStop { stop_loss_role } }, "Stop loss must be a stop order" },
        { { Issue::MarketExit { { GroupRoleTag::OcoOrder, 1 } } },
            "Order 2 is a market order, which would close the position at once" },
        { { Issue::ExitPriceSide { stop_loss_role, 49, 49, ExitTest::Stop, OrderSide::Sell } },
            "Stop loss at 49.00 must be below 49.00 for a long" },
        { { Issue::ExitPriceSide { take_profit_role, 0.1235, 0.5, ExitTest::Limit, OrderSide::Buy } },
            "Take profit at 0.1235 must be below 0.50 for a short" },
        { { Issue::ExitPriceSide { stop_loss_role, 51, 52, ExitTest::Stop, OrderSide::Buy } },
            "Stop loss at 51.00 must be above 52.00 for a short" },
        { { Issue::ExceedsPosition { child_two, std::string(option_symbol), OrderSide::Sell } },
            "Child order 2 would sell more AAPL Call 15/03/24 at $150 than you hold" },
        { { Issue::ExceedsPosition { child_two, "MSFT", OrderSide::Buy } },
            "Child order 2 would buy more MSFT than you're short" },
        { { Issue::StopTriggersAtOnce { child_two, 50, 49.99, OrderSide::Sell } },
            "Child order 2 at 50.00 must be below the market at 49.99, or the stop triggers at once" },
        { { Issue::StopTriggersAtOnce { child_two, 49, 49.99, OrderSide::Buy } },
            "Child order 2 at 49.00 must be above the market at 49.99, or the stop triggers at once" },
    };
    for (auto const& [issue, expected] : cases)
        EXPECT_EQ(fmt_advanced_order_issue(issue), expected);
}

// The exact text is left open; the formatter just has to return something. 1e308 is finite but
// close to the largest double, so scaling it by 10000 to round to four decimals would overflow to
// infinity.
TEST(AdvancedOrderIssueText, SurvivesPricesThatAreNotNumbers)
{
    for (double price : { nan_value, inf_value, -inf_value, 1e308 })
        EXPECT_FALSE(fmt_advanced_order_issue(
            { Issue::ExitPriceSide { stop_loss_role, price, price, ExitTest::Stop, OrderSide::Sell } })
                         .empty())
            << price;
}

// Runs the rules that need nothing but the order itself: no group, position or mark takes part.
TEST(StagedOrderIssues, ListsTheProblemsOfOneOrder)
{
    struct Case {
        std::string_view name;
        StagedOrder order;
        Texts expected;
    };
    // Values are judged after rounding. A stock quantity or price of 0.00004 becomes 0 at four
    // decimals and is refused, while 0.0004 stays above 0 and passes. An option price is rounded
    // to cents, so 0.004 counts as no price. "contracts by symbol alone" sets no contract fields,
    // which shows that the symbol is enough to apply the whole-contract rule. The EXT option gets
    // the option message and not the EXT one as well.
    std::vector<Case> const cases {
        { "valid limit", order_of(OrderSide::Buy, 10, OrderType::Limit, 50), {} },
        { "zero quantity", order_of(OrderSide::Buy, 0, OrderType::Market), { "Entry needs a quantity above 0" } },
        { "quantity rounding to 0", order_of(OrderSide::Buy, 0.00004, OrderType::Market),
            { "Entry needs a quantity above 0" } },
        { "NaN quantity", order_of(OrderSide::Buy, nan_value, OrderType::Market),
            { "Entry needs a quantity above 0" } },
        { "infinite quantity", order_of(OrderSide::Buy, inf_value, OrderType::Market),
            { "Entry needs a quantity above 0" } },
        { "negative quantity", order_of(OrderSide::Buy, -1, OrderType::Market), { "Entry needs a quantity above 0" } },
        { "fractional shares", order_of(OrderSide::Buy, 1.5, OrderType::Market), {} },
        { "fractional contracts",
            option_order(
                OrderSide::Buy, 1.5, OrderType::Limit, 2, std::nullopt, TimeInForce::Day, PositionEffect::Open),
            { "Entry must be a whole number of contracts" } },
        { "contracts by symbol alone", order_of(OrderSide::Buy, 1.5, OrderType::Market, {}, {}, {}, option_symbol),
            { "Entry must be a whole number of contracts" } },
        { "limit without price", order_of(OrderSide::Buy, 1, OrderType::Limit), { "Entry needs a limit price" } },
        { "limit of 0", order_of(OrderSide::Buy, 1, OrderType::Limit, 0), { "Entry needs a limit price" } },
        { "NaN limit", order_of(OrderSide::Buy, 1, OrderType::Limit, nan_value), { "Entry needs a limit price" } },
        { "stock limit rounding to 0", order_of(OrderSide::Buy, 1, OrderType::Limit, 0.00004),
            { "Entry needs a limit price" } },
        { "sub-penny stock limit", order_of(OrderSide::Buy, 1, OrderType::Limit, 0.0004), {} },
        { "option limit rounding to 0",
            option_order(
                OrderSide::Buy, 1, OrderType::Limit, 0.004, std::nullopt, TimeInForce::Day, PositionEffect::Open),
            { "Entry needs a limit price" } },
        { "stop limit without prices", order_of(OrderSide::Buy, 1, OrderType::StopLimit),
            { "Entry needs a limit price", "Entry needs a stop price" } },
        { "stop without price", order_of(OrderSide::Buy, 1, OrderType::Stop, 50), { "Entry needs a stop price" } },
        { "IOC option",
            option_order(OrderSide::Buy, 1, OrderType::Limit, 2, std::nullopt, TimeInForce::Ioc, PositionEffect::Open),
            { "Entry is an option order, so it must be DAY or GTC" } },
        { "EXT option market",
            option_order(OrderSide::Buy, 1, OrderType::Market, {}, {}, TimeInForce::Ext, PositionEffect::Open),
            { "Entry is an option order, so it must be DAY or GTC" } },
        { "EXT stock stop", order_of(OrderSide::Buy, 1, OrderType::Stop, {}, 50, TimeInForce::Ext),
            { "Entry is an EXT order, so it must be a limit order on a stock" } },
        { "EXT stock limit", order_of(OrderSide::Buy, 1, OrderType::Limit, 50, {}, TimeInForce::Ext), {} },
    };
    // The role affects the text alone in these cases: passing entry_role is why the expected
    // sentences start with "Entry".
    for (auto const& [name, order, expected] : cases)
        EXPECT_EQ(messages(staged_order_issues(entry_role, order)), expected) << name;
}

TEST(CheckStagedOrder, AppendsToTheList)
{
    // Starts with an unrelated issue already in the list, to prove that the check adds behind it
    // and neither clears nor reorders what the caller has collected.
    AdvancedOrderIssues issues { { Issue::MixedTimeInForce {} } };
    check_staged_order(take_profit_role, order_of(OrderSide::Buy, 0, OrderType::Market), issues);
    // The expected list sits in its own parentheses because the preprocessor does not treat braces
    // as grouping: a comma inside them would split the macro argument. Texts lists with several
    // entries are wrapped for the same reason.
    EXPECT_EQ(issues,
        (AdvancedOrderIssues { { Issue::MixedTimeInForce {} }, { Issue::QuantityNotPositive { take_profit_role } } }));
}

// Separates three rules: the one for a single option order, the one for equal times in force
// across the group, and the one that limits a group to DAY or GTC.
TEST(ValidateAdvancedOrder, TimeInForceRules)
{
    struct Case {
        std::string_view name;
        LinkedGroup group;
        Texts expected;
    };
    // Used for both members, so the times in force match and the mixed rule stays quiet. A lone
    // IOC stock order is not what is refused here; the message is about the group.
    auto const ioc_stock = order_of(OrderSide::Sell, 1, OrderType::Limit, 50, {}, TimeInForce::Ioc);
    // Each option member already reports its own time in force, so the group message about IOC is
    // not expected on top of the two order messages.
    auto const ioc_option
        = option_order(OrderSide::Sell, 1, OrderType::Limit, 2, std::nullopt, TimeInForce::Ioc, PositionEffect::Close);
    auto const day_entry = order_of(OrderSide::Buy, 1, OrderType::Limit, 50);
    // Serves twice: as the odd one out between two DAY orders, and as both parent and child of the
    // all-GTC group, where its name no longer fits its part.
    auto const gtc_take_profit = order_of(OrderSide::Sell, 1, OrderType::Limit, 55, {}, TimeInForce::Gtc);
    auto const day_stop_loss = order_of(OrderSide::Sell, 1, OrderType::Stop, {}, 45);
    std::vector<Case> const cases {
        { "two IOC stock orders", Oco { ioc_stock, ioc_stock }, { "Advanced orders are DAY or GTC, not IOC" } },
        { "two IOC option orders", Oco { ioc_option, ioc_option },
            { "Order 1 is an option order, so it must be DAY or GTC",
                "Order 2 is an option order, so it must be DAY or GTC" } },
        { "one GTC among DAY orders", Bracket { day_entry, gtc_take_profit, day_stop_loss },
            { "Every order in an advanced order needs the same time in force" } },
        { "all GTC", Oto { gtc_take_profit, gtc_take_profit }, {} },
    };
    for (auto const& [name, group, expected] : cases)
        EXPECT_EQ(messages(validate_advanced_order(group)), expected) << name;
}

// Tries both limits and the counts just outside them: 1 and 4 fail, 2 and 3 pass, and an empty
// list is reported like any other wrong count.
TEST(ValidateAdvancedOrder, OtocoTakesTwoOrThreeChildren)
{
    auto const parent = order_of(OrderSide::Buy, 100, OrderType::Limit, 50);
    // Each copy sells the parent's full 100. Three of them still pass, so this validation does not
    // add up the children's quantities.
    auto const child = order_of(OrderSide::Sell, 100, OrderType::Limit, 55);
    struct Case {
        std::size_t children;
        Texts expected;
    };
    for (auto const& [children, expected] : std::array<Case, 5> { {
             { 0, { "This order takes 2 to 3 child orders, not 0" } },
             { 1, { "This order takes 2 to 3 child orders, not 1" } },
             { 2, {} },
             { 3, {} },
             { 4, { "This order takes 2 to 3 child orders, not 4" } },
         } })
        EXPECT_EQ(
            messages(validate_advanced_order(Otoco { parent, std::vector<StagedOrder>(children, child) })), expected)
            << children;
}

// The parent's issues come first, then those of the children in list order. Callers that show the
// list rely on this sequence, and the comparison fails if it changes.
TEST(ValidateAdvancedOrder, ListsOrderProblemsInSendingOrder)
{
    // A market order needs no price, so the zero quantity is its single problem and each child
    // adds exactly one line.
    auto const bad = order_of(OrderSide::Sell, 0, OrderType::Market);
    auto const group = Otoco { order_of(OrderSide::Buy, 1, OrderType::Limit), { bad, bad } };
    EXPECT_EQ(messages(validate_advanced_order(group)),
        (Texts { "Parent order needs a limit price", "Child order 1 needs a quantity above 0",
            "Child order 2 needs a quantity above 0" }));
}

// Covers two rules about the entry of an option bracket: it must open the contract and it must be
// DAY. They are reported independently, so an entry can break both.
TEST(ValidateAdvancedOrder, OptionExitsNeedAnOpeningDayEntry)
{
    // The effect applies to the entry alone, while the exits always close. The time in force goes
    // to all three orders; otherwise a GTC case would also raise the mixed time in force issue.
    auto bracket_for = [](PositionEffect effect, TimeInForce time_in_force) {
        return Bracket {
            option_order(OrderSide::Buy, 1, OrderType::Limit, 2, std::nullopt, time_in_force, effect),
            option_order(OrderSide::Sell, 1, OrderType::Limit, 3, std::nullopt, time_in_force, PositionEffect::Close),
            option_order(OrderSide::Sell, 1, OrderType::Stop, std::nullopt, 1, time_in_force, PositionEffect::Close),
        };
    };
    std::string const opening
        = "Take profit and stop loss need an option order that opens the contract. To exit a contract you hold, "
          "protect the position";
    std::string const day = "An option order with take profit or stop loss must be DAY";

    EXPECT_EQ(messages(validate_advanced_order(bracket_for(PositionEffect::Open, TimeInForce::Day))), Texts {});
    EXPECT_EQ(
        messages(validate_advanced_order(bracket_for(PositionEffect::Close, TimeInForce::Day))), Texts { opening });
    // A closing GTC entry breaks both rules, and the one about opening is listed before the one
    // about DAY.
    EXPECT_EQ(messages(validate_advanced_order(bracket_for(PositionEffect::Close, TimeInForce::Gtc))),
        (Texts { opening, day }));

    // A child on the entry's side is an independent order, not an exit.
    auto const adding = Oto {
        option_order(OrderSide::Buy, 1, OrderType::Limit, 2, std::nullopt, TimeInForce::Gtc, PositionEffect::Close),
        option_order(OrderSide::Buy, 1, OrderType::Limit, 3, std::nullopt, TimeInForce::Gtc, PositionEffect::Open),
    };
    // The parent here closes and is GTC, which would break both rules above if the child counted
    // as an exit. Both orders buy, so neither rule applies.
    EXPECT_EQ(messages(validate_advanced_order(adding)), Texts {});
}

// A take profit is measured against the entry's limit of 50, and a stop loss against the lower of
// that limit and the mark of 49. Equality fails on both sides.
TEST(ValidateAdvancedOrderWithPosition, JudgesBracketExitsAgainstTheEntryAndMark)
{
    // Carries a mark but no symbol and no quantity: nothing is held, yet the market price still
    // counts.
    PositionContext const mark_49 { 49, std::nullopt, 0 };
    struct Case {
        double take_profit;
        double stop_loss;
        Texts expected;
    };
    // A stop at 49 equals the reference and fails, while 48.99 passes. A take profit of 50.004 is
    // above 50 as a raw number but rounds to 50.00, so it is judged as equal and refused.
    for (auto const& [take_profit, stop_loss, expected] : std::array<Case, 4> { {
             { 55, 48.99, {} },
             { 55, 49, { "Stop loss at 49.00 must be below 49.00 for a long" } },
             { 50, 48.99, { "Take profit at 50.00 must be above 50.00 for a long" } },
             { 50.004, 48.99, { "Take profit at 50.00 must be above 50.00 for a long" } },
         } })
        EXPECT_EQ(
            messages(validate_advanced_order_with_position(long_bracket(take_profit, stop_loss), mark_49)), expected)
            << take_profit << " " << stop_loss;
}

// What a child may close depends on what the entry leaves behind, not on the entry's quantity
// alone.
TEST(ValidateAdvancedOrderWithPosition, EntryAgainstAnEqualPositionLeavesNothingToClose)
{
    Oto const group {
        order_of(OrderSide::Buy, 30, OrderType::Limit, 50),
        order_of(OrderSide::Sell, 30, OrderType::Limit, 55),
    };
    // Buying 30 against a short of 30 only brings the position to 0, so the child's sale of 30
    // would open a new short. The prices are in order, 55 being above 50, which leaves quantity as
    // the one issue.
    EXPECT_EQ(messages(validate_advanced_order_with_position(group, holding(-30))),
        Texts { "Child order 1 would open a position: the entry only closes the one held" });
    // With 20 already held long, the entry raises the position to 50, which covers the child's 30.
    EXPECT_EQ(messages(validate_advanced_order_with_position(group, holding(20))), Texts {});
}

// A child counts as an exit when it has the entry's symbol and the opposite side. All three
// children are limits at 49, under the entry's 50, but the MSFT sale and the AAPL purchase are
// independent orders and pass.
TEST(ValidateAdvancedOrderWithPosition, TestsOnlyChildrenThatCloseTheEntry)
{
    Otoco const group {
        order_of(OrderSide::Buy, 10, OrderType::Limit, 50),
        {
            order_of(OrderSide::Sell, 10, OrderType::Limit, 49),
            order_of(OrderSide::Sell, 10, OrderType::Limit, 49, {}, TimeInForce::Day, "MSFT"),
            order_of(OrderSide::Buy, 10, OrderType::Limit, 49),
        },
    };
    // The empty context has no mark, so the reference of 50 comes from the entry's limit price.
    EXPECT_EQ(messages(validate_advanced_order_with_position(group, {})),
        Texts { "Child order 1 at 49.00 must be above 50.00 for a long" });
}

// A market child has no price to compare, but the limits on quantity and position effect still
// hold.
TEST(ValidateAdvancedOrderWithPosition, MarketChildGetsOnlyTheRulesWithoutAPrice)
{
    // It sells the contract that the entry buys, so it is judged as an exit even though its effect
    // says Open. That is what leads to the second message.
    auto opening_child = option_order(
        OrderSide::Sell, 5, OrderType::Market, std::nullopt, std::nullopt, TimeInForce::Day, PositionEffect::Open);
    Oto const group {
        option_order(OrderSide::Buy, 1, OrderType::Limit, 2, std::nullopt, TimeInForce::Day, PositionEffect::Open),
        opening_child,
    };
    // The quantity issue, 5 against the entry's 1, comes before the one about the effect. In this
    // group the market type itself is no issue, unlike for an OCO that protects a held position.
    EXPECT_EQ(messages(validate_advanced_order_with_position(group, {})),
        (Texts {
            "Child order 1 is for 5, more than the 1 it closes", "Child order 1 must close the option position" }));
}

// With no entry in the group, both members are judged against the position in the context, and the
// mark is the price reference.
TEST(ValidateAdvancedOrderWithPosition, OcoProtectsAHeldPosition)
{
    // Limit 60 and stop 40 lie on either side of a mark of 50, so the valid case needs both tests
    // to pass. Each order sells the full 100: quantities are compared with the position one order
    // at a time, not as a sum.
    Oco const exits {
        order_of(OrderSide::Sell, 100, OrderType::Limit, 60),
        order_of(OrderSide::Sell, 100, OrderType::Stop, {}, 40),
    };
    // Each member breaks a different rule on a long position: the first would fill at once, and
    // the second buys where closing needs a sale.
    Oco const with_market {
        order_of(OrderSide::Sell, 100, OrderType::Market),
        order_of(OrderSide::Buy, 100, OrderType::Stop, {}, 40),
    };
    struct Case {
        std::string_view name;
        Oco group;
        PositionContext context;
        Texts expected;
    };
    // A position of 0.00004 rounds to 0 and NaN counts as none; both give one message for the
    // group instead of one for each member. A NaN mark turns the price test off. With the mark at
    // 65 the limit at 60 is on the wrong side, while the stop at 40 still passes. Symbols match
    // regardless of case.
    std::vector<Case> const cases {
        { "long of 100", exits, holding(100, 50), {} },
        { "symbol in another case", exits, holding(100, 50, "aapl"), {} },
        { "no position", exits, {}, { "There's no open position to protect" } },
        { "position of 0 at 4 decimals", exits, holding(0.00004, 50), { "There's no open position to protect" } },
        { "NaN position", exits, holding(nan_value, 50), { "There's no open position to protect" } },
        { "mark beyond both", exits, holding(100, 65), { "Order 1 at 60.00 must be above 65.00 for a long" } },
        { "NaN mark", exits, holding(100, nan_value), {} },
        { "other symbol", exits, holding(100, 50, "MSFT"),
            { "Order 1 is for a different symbol than the position",
                "Order 2 is for a different symbol than the position" } },
        { "market member and wrong side", with_market, holding(100, 50),
            { "Order 1 is a market order, which would close the position at once",
                "Order 2 must be on the other side of the position to close it" } },
    };
    for (auto const& [name, group, context, expected] : cases)
        EXPECT_EQ(messages(validate_advanced_order_with_position(group, context)), expected) << name;
}

// The role supplies the name in the message and the ExitTest decides which order type and price
// rule apply. The role stays at stop loss throughout, hence the text "Stop loss must be a limit
// order".
TEST(CheckProtectOrder, JudgesOneOrderAgainstTheHeldPosition)
{
    struct Case {
        std::string_view name;
        ExitTest which;
        StagedOrder order;
        PositionContext context;
        Texts expected;
    };
    auto const sell_stop = [](double quantity, double stop, std::string_view symbol = "AAPL") {
        return order_of(OrderSide::Sell, quantity, OrderType::Stop, {}, stop, TimeInForce::Day, symbol);
    };
    auto const option_stop = [](double stop) {
        return option_order(
            OrderSide::Sell, 1, OrderType::Stop, std::nullopt, stop, TimeInForce::Day, PositionEffect::Close);
    };
    // The order's own problems come first, and without a position there is no further comparison.
    // Both prices are rounded before the test: the stock stop 0.12345 becomes 0.1235, equal to the
    // mark, and fails, while 0.12344 becomes 0.1234 and passes. The option stop 0.125 goes to the
    // cent grid as 0.13 and fails against 0.13, though the raw number is lower. For a short the
    // direction flips, so a buy stop at 49 is refused under a mark of 50.
    std::vector<Case> const cases {
        { "more than held", ExitTest::Stop, sell_stop(150, 40), holding(100, 50),
            { "Stop loss is for 150, more than the 100 it closes" } },
        { "no position", ExitTest::Stop, sell_stop(150, 60), {}, { "There's no open position to protect" } },
        { "own problems first", ExitTest::Stop, sell_stop(0, 40), {},
            { "Stop loss needs a quantity above 0", "There's no open position to protect" } },
        { "limit where a stop is wanted", ExitTest::Stop, order_of(OrderSide::Sell, 100, OrderType::Limit, 40),
            holding(100, 50), { "Stop loss must be a stop order" } },
        { "stop where a limit is wanted", ExitTest::Limit, sell_stop(100, 60), holding(100, 50),
            { "Stop loss must be a limit order" } },
        { "stock price below 1 on the 4-decimal grid", ExitTest::Stop, sell_stop(100, 0.12345), holding(100, 0.1235),
            { "Stop loss at 0.1235 must be below 0.1235 for a long" } },
        { "stock price below 1 just under the mark", ExitTest::Stop, sell_stop(100, 0.12344), holding(100, 0.1235),
            {} },
        { "option price on the cent grid", ExitTest::Stop, option_stop(0.125),
            holding(1, 0.13, std::string(option_symbol)), { "Stop loss at 0.13 must be below 0.13 for a long" } },
        { "short position", ExitTest::Stop, order_of(OrderSide::Buy, 10, OrderType::Stop, {}, 49), holding(-10, 50),
            { "Stop loss at 49.00 must be above 50.00 for a short" } },
    };
    for (auto const& [name, which, order, context, expected] : cases)
        EXPECT_EQ(messages(check_protect_order(stop_loss_role, which, order, context)), expected) << name;
}

// The ticket uses the names take profit and stop loss where validate_advanced_order_with_position
// says "Order 1" and "Order 2" for the same kind of group.
TEST(ValidateTicketOrder, NamesOcoMembersAsTakeProfitAndStopLoss)
{
    // The limit member buys, which is the wrong side for a long, so the side is reported and no
    // price message follows for it. The stop at 55 has the right side but lies above the mark of
    // 50.
    Oco const group {
        order_of(OrderSide::Buy, 100, OrderType::Limit, 60),
        order_of(OrderSide::Sell, 100, OrderType::Stop, {}, 55),
    };
    EXPECT_EQ(messages(validate_ticket_order(TicketOrder { LinkedGroup { group } }, holding(100, 50))),
        (Texts { "Take profit must be on the other side of the position to close it",
            "Stop loss at 55.00 must be below 50.00 for a long" }));
}

// One order is validated twice with a different chosen exit, so the choice sets both the name and
// the rule, whatever the order's type suggests.
TEST(ValidateTicketOrder, JudgesASingleOrderAsTheChosenExit)
{
    auto const take_profit = order_of(OrderSide::Sell, 100, OrderType::Limit, 45);
    EXPECT_EQ(messages(validate_ticket_order(ProtectingOrder { take_profit, ExitTest::Limit }, holding(100, 50))),
        Texts { "Take profit at 45.00 must be above 50.00 for a long" });
    // As a stop loss the limit order fails on its type. Its price of 45 is below the mark of 50
    // and gives no second message.
    EXPECT_EQ(messages(validate_ticket_order(ProtectingOrder { take_profit, ExitTest::Stop }, holding(100, 50))),
        Texts { "Stop loss must be a stop order" });
}

// Children of this group are named by order type instead of "Child order 1": the stop limit reads
// as stop loss and the limit as take profit. The market child has no price to tell by and appears
// under the role passed in.
TEST(ValidateExitGroup, NamesOrdersByWhatTheyAre)
{
    // The entry has no limit price, so the mark of 50 becomes the reference for both kinds of
    // exit. The stop limit is judged by its stop of 51, which is not below 50, and the limit at 49
    // is not above it.
    Otoco const group {
        order_of(OrderSide::Buy, 10, OrderType::Limit),
        {
            order_of(OrderSide::Sell, 10, OrderType::StopLimit, 52, 51),
            order_of(OrderSide::Sell, 10, OrderType::Limit, 49),
            order_of(OrderSide::Sell, 0, OrderType::Market),
        },
    };
    // Problems of single orders are listed first, for the entry and then the market child,
    // followed by the price comparisons in child order. The last child's quantity issue therefore
    // precedes the first child's price issue.
    EXPECT_EQ(messages(validate_exit_group(group, take_profit_role, holding(0, 50))),
        (Texts { "Entry needs a limit price", "Take profit needs a quantity above 0",
            "Stop loss at 51.00 must be below 50.00 for a long",
            "Take profit at 49.00 must be above 50.00 for a long" }));
}

// Checks the two prices that exits are compared with: one for limit exits and one for stop exits.
// They differ when the market or a stop limit entry pulls them apart.
TEST(ExitReference, TakesReferencesFromTheEntryAndMark)
{
    struct Case {
        std::string_view name;
        StagedOrder entry;
        std::optional<double> mark;
        std::optional<double> limit_reference;
        std::optional<double> stop_reference;
    };
    // A limit entry gives its own price for limit exits. For stops it takes the lower of price and
    // mark when buying, so 50 and 49 give 49, and the higher when selling, so 50 and 51 give 51. A
    // stop entry uses its trigger for both. A stop limit splits them: limit 50, stop 51. Prices
    // that don't belong to the order type are ignored, so the market entry with 50 and 51 still
    // uses the mark. Without a usable price or mark the reference is empty.
    std::vector<Case> const cases {
        { "buy limit without mark", order_of(OrderSide::Buy, 1, OrderType::Limit, 50), std::nullopt, 50, 50 },
        { "buy limit above mark", order_of(OrderSide::Buy, 1, OrderType::Limit, 50), 49, 50, 49 },
        { "buy limit below mark", order_of(OrderSide::Buy, 1, OrderType::Limit, 50), 51, 50, 50 },
        { "sell limit below mark", order_of(OrderSide::Sell, 1, OrderType::Limit, 50), 51, 50, 51 },
        { "limit with NaN mark", order_of(OrderSide::Buy, 1, OrderType::Limit, 50), nan_value, 50, 50 },
        { "limit without price", order_of(OrderSide::Buy, 1, OrderType::Limit), 49, 49, 49 },
        { "market", order_of(OrderSide::Buy, 1, OrderType::Market, 50, 51), 49, 49, 49 },
        { "stop", order_of(OrderSide::Buy, 1, OrderType::Stop, 50, 51), 49, 51, 51 },
        { "stop without price", order_of(OrderSide::Buy, 1, OrderType::Stop), 49, 49, 49 },
        { "stop limit", order_of(OrderSide::Buy, 1, OrderType::StopLimit, 50, 51), 49, 50, 51 },
        { "stop limit without prices", order_of(OrderSide::Buy, 1, OrderType::StopLimit), std::nullopt, std::nullopt,
            std::nullopt },
    };
    for (auto const& [name, entry, mark, limit_reference, stop_reference] : cases) {
        auto const reference = exit_reference(entry, PositionContext { mark, std::nullopt, 0 });
        // Both sides are optionals, so an empty reference matches an empty expectation and differs
        // from a reference of 0.
        EXPECT_EQ(reference.limit_reference, limit_reference) << name;
        EXPECT_EQ(reference.stop_reference, stop_reference) << name;
    }
}

// Checks how much an exit may close once the entry has filled, given what is held before it.
TEST(ExitReference, ClosableQuantityFollowsTheHeldPosition)
{
    struct Case {
        std::string_view name;
        OrderSide side;
        PositionContext context;
        double expected;
    };
    // The entry is 30 throughout. A position on the same side adds to it, 30 + 100 = 130. One on
    // the other side is used up first, 30 - 10 = 20, and the result stops at 0 when 100 is held
    // instead of going negative. Another symbol, a zero position or NaN leaves the 30 unchanged.
    std::vector<Case> const cases {
        { "nothing held", OrderSide::Buy, {}, 30 },
        { "other symbol", OrderSide::Buy, holding(100, std::nullopt, "MSFT"), 30 },
        { "position of 0", OrderSide::Buy, holding(0), 30 },
        { "adds to a long", OrderSide::Buy, holding(100, std::nullopt, "aapl"), 130 },
        { "adds to a short", OrderSide::Sell, holding(-100), 130 },
        { "reduces a long", OrderSide::Sell, holding(10), 20 },
        { "more than the entry", OrderSide::Sell, holding(100), 0 },
        { "NaN position", OrderSide::Sell, holding(nan_value), 30 },
    };
    for (auto const& [name, side, context, expected] : cases) {
        auto const reference = exit_reference(order_of(side, 30, OrderType::Market), context);
        EXPECT_EQ(reference.closable_quantity, expected) << name;
        // The symbol comes from the entry and not from the position, so it stays "AAPL" even where
        // the context says "aapl" or "MSFT".
        EXPECT_EQ(reference.symbol, "AAPL") << name;
        // The closing side is opposite to the entry's, even when the entry itself reduces a held
        // position.
        EXPECT_NE(reference.closing_side, side) << name;
    }
}
