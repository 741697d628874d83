// Working exits of a position: matching, classification, prices, sums, drafts and lists.
#include <kovex/core/orders/working_orders.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string_view>

namespace kovex::core {

// GoogleTest finds PrintTo through the namespace of its argument, so this and the overload below
// must stay in kovex::core; in the unnamed namespace further down they would not be found.
void PrintTo(ExitKind kind, std::ostream* out)
{
    *out << "ExitKind " << static_cast<int>(kind);
}

// The price is optional and has no stream operator, so it goes through GoogleTest's own printer,
// which also shows a missing price.
void PrintTo(PositionExitEntry const& entry, std::ostream* out)
{
    *out << "price=" << testing::PrintToString(entry.price) << " order_id=" << entry.order_id
         << " remaining=" << entry.remaining << " held=" << entry.held;
}

} // namespace kovex::core

using namespace kovex::core;

namespace {

// Prices that compare oddly or never end; the exit list must show them as no price.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// The starting point of most cases: a working AAPL stock order with no price, role, list or legs
// set. The type is passed as text because the record keeps the text it was given, and reading that
// text is part of what is tested.
OrderRecord stock_order(std::string id, OrderSide side, std::string_view type, double quantity)
{
    OrderRecord order;
    order.id = std::move(id);
    order.symbol = "AAPL";
    order.security_type = "CS";
    order.side = side;
    order.order_type = std::string(type);
    order.status = OrderStatus::New;
    order.quantity = quantity;
    return order;
}

// Works on its own copy, so one order can serve as the base of several cases. The list id is
// overwritten even when it is left out: calling this without one clears an id set earlier.
OrderRecord with_role(OrderRecord order, AdvancedOrderRole role, std::optional<std::string> list_id = std::nullopt)
{
    order.advanced_order_role = role;
    order.list_id = std::move(list_id);
    return order;
}

OrderRecord with_status(OrderRecord order, OrderStatus status)
{
    order.status = status;
    return order;
}

// The order's symbol stays "AAPL", the underlying, and the contract is described by its single leg
// alone. The put/call text and the expiry are taken as given, so cases can pass odd spellings or a
// put despite the function's name.
OrderRecord call_order(std::string_view put_call, double strike, std::string expiry)
{
    auto order = stock_order("O1", OrderSide::Sell, "LMT", 1);
    order.security_type = "OPT";
    OrderLeg leg;
    leg.put_call = std::string(put_call);
    leg.strike = strike;
    leg.expiry = std::move(expiry);
    leg.side = OrderSide::Sell;
    order.legs = { leg };
    return order;
}

// For a stock the symbol and the underlying are the same text, and the missing option part marks
// the position as a stock.
SymbolParts stock_position(std::string symbol = "AAPL")
{
    return SymbolParts { .symbol = symbol, .underlying = symbol, .option = std::nullopt };
}

// The symbol splits into underlying AAPL, expiry 2024-03-15, a call, and a strike in thousandths:
// 00150000 is 150. The option orders below are measured against these values.
SymbolParts call_position()
{
    return split_contract_symbol("AAPL240315C00150000");
}

PositionExitEntry exit_entry(std::string id, std::optional<double> price, double remaining, bool held = false)
{
    return PositionExitEntry { .price = price, .order_id = std::move(id), .remaining = remaining, .held = held };
}

} // namespace

// A limit word means a take profit, a stop word with or without a limit means a stop loss.
// Trimming also removes a no-break space, as after "stp lmt". "STOPLIMIT" gives None here although
// parse_order_type_text reads it as StopLimit, so the two readers are not interchangeable. A
// letter outside ASCII inside the word spoils the match.
TEST(ExitKindFromTypeText, ReadsLimitAndStopWordsOnly)
{
    struct Case {
        std::string_view text;
        ExitKind expected;
    };
    for (auto [text, expected] : std::array<Case, 12> { {
             { "LMT", ExitKind::TakeProfit },
             { " limit ", ExitKind::TakeProfit },
             { "STP", ExitKind::StopLoss },
             { "Stop", ExitKind::StopLoss },
             { " stop-limit ", ExitKind::StopLoss },
             { "\tstp lmt\u00a0", ExitKind::StopLoss },
             { "STP_LMT", ExitKind::StopLoss },
             { "STOPLIMIT", ExitKind::None },
             { "MARKET", ExitKind::None },
             { "MKT", ExitKind::None },
             { "", ExitKind::None },
             { "L\xc3\xa9MT", ExitKind::None },
         } })
        EXPECT_EQ(exit_kind_from_type_text(text), expected) << '"' << text << '"';
}

// Without a role, an order is an exit only if it is on the closing side, its remaining quantity
// fits the position, and its type names a kind. The closing side follows the sign of the position:
// selling closes 100, buying closes -100. A position of zero or none at all leaves nothing to
// close.
TEST(ClassifyExitOrder, PlainOrdersMustCloseAndFitThePosition)
{
    struct Case {
        std::string_view name;
        OrderRecord order;
        std::optional<double> position;
        ExitKind expected;
    };
    auto filled_half = stock_order("F", OrderSide::Sell, "LMT", 150);
    // The remaining quantity is what must fit: 150 - 60 = 90 is within 100, although the full 150
    // is not, as the "too large" case shows.
    filled_half.filled_quantity = 60;
    // The cases are bound by reference to avoid copying the records; the temporary array lives
    // until the loop has ended.
    for (auto const& [name, order, position, expected] :
        std::array<Case, 9> { {
            { "sell limit on a long", stock_order("A", OrderSide::Sell, "LMT", 100), 100, ExitKind::TakeProfit },
            { "too large", stock_order("A", OrderSide::Sell, "LMT", 150), 100, ExitKind::None },
            { "within tolerance", stock_order("A", OrderSide::Sell, "LMT", 100.0000000005), 100, ExitKind::TakeProfit },
            { "remaining fits", filled_half, 100, ExitKind::TakeProfit },
            { "buy stop on a long", stock_order("A", OrderSide::Buy, "STP", 100), 100, ExitKind::None },
            { "buy stop on a short", stock_order("A", OrderSide::Buy, "STOP", 100), -100, ExitKind::StopLoss },
            { "flat position", stock_order("A", OrderSide::Sell, "LMT", 1), 0, ExitKind::None },
            { "no position", stock_order("A", OrderSide::Sell, "LMT", 1), std::nullopt, ExitKind::None },
            { "market order", stock_order("A", OrderSide::Sell, "MKT", 100), 100, ExitKind::None },
        } })
        EXPECT_EQ(classify_exit_order(order, position, std::nullopt), expected) << name;
}

// Roles loosen the rules for plain orders. A held target or child may count on a flat position if
// it is opposite its entry, since the entry has yet to fill; once it is working it must close a
// real position. Orders with an exit role, and children whose entry is known, may be larger than
// the position. A child without a known entry falls back to the size check, so 500 against 100
// gives None.
TEST(ClassifyExitOrder, RoleOrdersFollowTheirEntry)
{
    struct Case {
        std::string_view name;
        OrderRecord order;
        std::optional<double> position;
        std::optional<OrderSide> entry_side;
        ExitKind expected;
    };
    auto profit_target = with_role(stock_order("A", OrderSide::Sell, "LMT", 100), AdvancedOrderRole::ProfitTarget);
    auto held_target = with_status(profit_target, OrderStatus::Held);
    // Its type is a limit, so only the role can make it a stop loss. Its 500 shares against a
    // position of 100 show that the size is not checked for this role.
    auto stop_loss = with_role(stock_order("A", OrderSide::Sell, "LMT", 500), AdvancedOrderRole::StopLoss);
    // Child does not say which kind of exit it is, so the kind comes from the type text, here STP.
    auto child = with_role(stock_order("A", OrderSide::Sell, "STP", 500), AdvancedOrderRole::Child);
    // The held target on its entry's own side fails while flat but passes with a position of 100:
    // closing the position is enough by itself, and the entry matters only when there is nothing
    // to close.
    for (auto const& [name, order, position, entry_side, expected] : std::array<Case, 10> { {
             { "held target opposite its entry, flat", held_target, 0, OrderSide::Buy, ExitKind::TakeProfit },
             { "working target, flat", profit_target, 0, OrderSide::Buy, ExitKind::None },
             { "held target on its entry's side, flat", held_target, 0, OrderSide::Sell, ExitKind::None },
             { "held target closing, on its entry's side", held_target, 100, OrderSide::Sell, ExitKind::TakeProfit },
             { "target on the buy side of a long",
                 with_role(stock_order("A", OrderSide::Buy, "LMT", 1), AdvancedOrderRole::ProfitTarget), 100,
                 std::nullopt, ExitKind::None },
             { "stop loss larger than the position", stop_loss, 100, std::nullopt, ExitKind::StopLoss },
             { "child opposite its entry, closing", child, 100, OrderSide::Buy, ExitKind::StopLoss },
             { "child opposite its entry, not closing", child, -100, OrderSide::Buy, ExitKind::None },
             { "held child opposite its entry", with_status(child, OrderStatus::Held), 0, OrderSide::Buy,
                 ExitKind::StopLoss },
             { "child without entry must fit", child, 100, std::nullopt, ExitKind::None },
         } })
        EXPECT_EQ(classify_exit_order(order, position, entry_side), expected) << name;
}

// Case is ignored, but blanks count: "AAPL " is a different symbol. An option order on the same
// underlying must not match the stock, or its contracts would be taken for exits of the shares.
TEST(OrderMatchesPosition, StockPositionsCompareSymbolsIgnoringCase)
{
    auto option = call_order("C", 150, "2024-03-15");
    auto with_leg = stock_order("A", OrderSide::Sell, "LMT", 1);
    // A single leg, even an empty one, keeps the order from matching a stock position, although
    // its security type still says stock.
    with_leg.legs.emplace_back();
    EXPECT_TRUE(order_matches_position(stock_order("A", OrderSide::Sell, "LMT", 1), stock_position("aapl")));
    EXPECT_FALSE(order_matches_position(stock_order("A", OrderSide::Sell, "LMT", 1), stock_position("AAPL ")));
    EXPECT_FALSE(order_matches_position(stock_order("A", OrderSide::Sell, "LMT", 1), stock_position("MSFT")));
    EXPECT_FALSE(order_matches_position(option, stock_position("AAPL")));
    EXPECT_FALSE(order_matches_position(with_leg, stock_position("AAPL")));
}

// The order must be an option order on the position's underlying with exactly one leg, and that
// leg must agree in put/call, strike and expiry. A missing strike or put/call is a mismatch, not a
// wildcard. Strikes may differ by rounding: 150.0000005 matches 150, while 150.00001 does not.
TEST(OrderMatchesPosition, OptionPositionsCompareTheLegsContract)
{
    struct Case {
        std::string_view name;
        OrderRecord order;
        bool expected;
    };
    auto two_legs = call_order("C", 150, "2024-03-15");
    // The second leg is a copy of the first, so both describe the right contract and only the
    // number of legs can cause the mismatch.
    two_legs.legs.push_back(two_legs.legs.front());
    auto no_strike = call_order("C", 150, "2024-03-15");
    no_strike.legs.front().strike.reset();
    auto no_put_call = call_order("C", 150, "2024-03-15");
    no_put_call.legs.front().put_call.reset();
    auto stock_type = call_order("C", 150, "2024-03-15");
    stock_type.security_type = "CS";
    auto other_symbol = call_order("C", 150, "2024-03-15");
    // The full contract symbol is refused even though it names the position itself, because the
    // order's symbol is compared with the underlying.
    other_symbol.symbol = "AAPL240315C00150000";
    // Only the date at the start of an expiry is compared, so "2024-03-15T00:00:00Z" matches. In
    // the multi-byte case the tenth byte is the first half of a two-byte letter, which checks that
    // a cut after ten bytes ends in a plain mismatch.
    for (auto const& [name, order, expected] : std::array<Case, 12> { {
             { "blanks around call, time after date", call_order(" call ", 150.0000005, "2024-03-15T00:00:00Z"), true },
             { "lower-case put/call", call_order("c", 150, "2024-03-15"), true },
             { "strike too far", call_order("C", 150.00001, "2024-03-15"), false },
             { "put", call_order("PUT", 150, "2024-03-15"), false },
             { "other expiry", call_order("C", 150, "2024-03-16"), false },
             { "short expiry", call_order("C", 150, "2024-03-1"), false },
             { "multi-byte at the date's end", call_order("C", 150, "2024-03-1\xc3\xa9"), false },
             { "two legs", two_legs, false },
             { "no strike", no_strike, false },
             { "no put/call", no_put_call, false },
             { "not an option order", stock_type, false },
             { "symbol is not the underlying", other_symbol, false },
         } })
        EXPECT_EQ(order_matches_position(order, call_position()), expected) << name;
}

// Orders are sorted into the two lists by kind, and each list keeps the order of the input. An
// order without a usable price is still listed, with its price missing, because it still takes up
// quantity.
TEST(PositionExitOrders, ListsExitsWithTheirPricesInOrder)
{
    auto take_profit = stock_order("TP", OrderSide::Sell, "LMT", 100);
    take_profit.limit_price = 190;
    auto stop_limit = stock_order("SLL", OrderSide::Sell, "stop-limit", 100);
    // A stop-limit order has two prices, and the stop price is the one shown: 95, not 94.5.
    stop_limit.stop_price = 95;
    stop_limit.limit_price = 94.5;
    // A stop loss by role that has only a limit price shows that price, 94, as there is no stop
    // price to take.
    auto stop_by_limit = with_role(stock_order("SL", OrderSide::Sell, "LMT", 100), AdvancedOrderRole::StopLoss);
    stop_by_limit.limit_price = 94;
    // Zero, NaN, infinity and negative numbers, each used in one of the orders below, all lead to
    // a missing price.
    auto zero_price = stock_order("Z", OrderSide::Sell, "LMT", 100);
    zero_price.limit_price = 0;
    auto nan_price = stock_order("N", OrderSide::Sell, "STP", 100);
    nan_price.stop_price = not_a_number;
    // More was filled than ordered, so 10 - 12 would leave -2; the remaining quantity is held at
    // 0. The order also shows that a pending cancel is still listed.
    auto overfilled = with_status(stock_order("P", OrderSide::Sell, "STP", 10), OrderStatus::PendingCancel);
    overfilled.filled_quantity = 12;
    overfilled.stop_price = infinite;
    auto held = with_status(stock_order("H", OrderSide::Sell, "LMT", 40), OrderStatus::Held);
    held.limit_price = -1;

    // The four copies of the take profit differ from it only in status, so they are left out
    // because they have ended. The buy order at the end is left out because it would add to a long
    // position.
    std::vector<OrderRecord> orders { take_profit, stop_limit, stop_by_limit, zero_price, nan_price, overfilled, held,
        with_status(take_profit, OrderStatus::Filled), with_status(take_profit, OrderStatus::Canceled),
        with_status(take_profit, OrderStatus::Rejected), with_status(take_profit, OrderStatus::Expired),
        stock_order("B", OrderSide::Buy, "LMT", 100) };
    auto exits = position_exit_orders(orders, stock_position(), 100);

    EXPECT_EQ(exits.take_profits,
        (std::vector {
            exit_entry("TP", 190, 100), exit_entry("Z", std::nullopt, 100), exit_entry("H", std::nullopt, 40, true) }));
    EXPECT_EQ(exits.stop_losses,
        (std::vector { exit_entry("SLL", 95, 100), exit_entry("SL", 94, 100), exit_entry("N", std::nullopt, 100),
            exit_entry("P", std::nullopt, 0) }));
}

// With a flat position nothing can be closed, so the target is listed only because
// position_exit_orders finds the entry E through the shared list id L1 and sees that it buys while
// the target sells. The entry itself is not listed as an exit.
TEST(PositionExitOrders, HeldRoleOrdersUseTheirLinkedEntry)
{
    auto entry = with_role(stock_order("E", OrderSide::Buy, "LMT", 100), AdvancedOrderRole::Entry, "L1");
    auto target = with_role(with_status(stock_order("T", OrderSide::Sell, "LMT", 100), OrderStatus::Held),
        AdvancedOrderRole::ProfitTarget, "L1");
    target.limit_price = 200;
    std::vector<OrderRecord> orders { entry, target };

    auto exits = position_exit_orders(orders, stock_position(), 0);

    EXPECT_EQ(exits.take_profits, (std::vector { exit_entry("T", 200, 100, true) }));
    EXPECT_TRUE(exits.stop_losses.empty());
}

// Only exits of the asked kind are added up: 60 + 50 = 110 for the take profits, which exceeds
// 100. The size of the position counts, not its sign, so -100 gives the same answer. A sum over
// the position by mere rounding, 100 against 99.9999999995, does not exceed it.
TEST(ExitQuantity, SumsExitsThatAreNotHeld)
{
    PositionExits exits;
    exits.take_profits = { exit_entry("A", 190, 60), exit_entry("B", 195, 50) };
    exits.stop_losses = { exit_entry("C", 90, 100) };

    EXPECT_EQ(exit_quantity(exits, ExitKind::TakeProfit), 110);
    EXPECT_TRUE(exits_exceed_position(exits, ExitKind::TakeProfit, 100));
    EXPECT_TRUE(exits_exceed_position(exits, ExitKind::TakeProfit, -100));
    EXPECT_FALSE(exits_exceed_position(exits, ExitKind::StopLoss, 100));
    EXPECT_FALSE(exits_exceed_position(exits, ExitKind::StopLoss, 99.9999999995));

    // Holding the order for 60 leaves 50, which no longer exceeds 100. Held orders are still
    // listed as exits but do not count towards the sum.
    exits.take_profits.front().held = true;
    EXPECT_EQ(exit_quantity(exits, ExitKind::TakeProfit), 50);
    EXPECT_FALSE(exits_exceed_position(exits, ExitKind::TakeProfit, 100));
    EXPECT_EQ(exit_quantity(PositionExits {}, ExitKind::StopLoss), 0);
}

// A later entry with the same list id replaces the earlier one, so L1 gives E2. Children do not
// create an entry, and an entry without a list id is skipped, as nothing could be linked to it.
// That leaves two lists out of five orders.
TEST(EntryOrderMap, KeepsTheLastEntryOrParentOfEachList)
{
    std::vector<OrderRecord> orders {
        with_role(stock_order("E1", OrderSide::Buy, "LMT", 1), AdvancedOrderRole::Entry, "L1"),
        with_role(stock_order("E2", OrderSide::Sell, "LMT", 1), AdvancedOrderRole::Entry, "L1"),
        with_role(stock_order("P1", OrderSide::Buy, "LMT", 1), AdvancedOrderRole::Parent, "L2"),
        with_role(stock_order("C1", OrderSide::Sell, "LMT", 1), AdvancedOrderRole::Child, "L3"),
        with_role(stock_order("E3", OrderSide::Buy, "LMT", 1), AdvancedOrderRole::Entry),
    };
    // The values are read through get(), as references to the orders, so the vector must outlive
    // the map and must not be resized while the map is in use.
    auto entries = entry_order_map(orders);

    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("L1").get().id, "E2");
    EXPECT_EQ(entries.at("L2").get().id, "P1");
}

// Sharing a list id is not enough: the exit for MSFT gets no side from the AAPL entry. A missing
// list id, an unknown one and an empty map all give no side either, not a default.
TEST(LinkedEntrySide, NeedsAListIdAnEntryAndTheSameInstrument)
{
    auto option_entry = with_role(call_order("C", 150, "2024-03-15"), AdvancedOrderRole::Entry, "L2");
    option_entry.side = OrderSide::Buy; // its only leg says Sell
    std::vector<OrderRecord> orders {
        with_role(stock_order("E", OrderSide::Buy, "LMT", 1), AdvancedOrderRole::Entry, "L1"),
        option_entry,
    };
    auto entries = entry_order_map(orders);
    auto exit = [](AdvancedOrderRole role, std::optional<std::string> list_id) {
        return with_role(stock_order("X", OrderSide::Sell, "STP", 1), role, std::move(list_id));
    };
    auto other_symbol = exit(AdvancedOrderRole::StopLoss, "L1");
    other_symbol.symbol = "MSFT";
    auto option_exit = with_role(call_order("C", 150, "2024-03-15"), AdvancedOrderRole::ProfitTarget, "L2");

    EXPECT_EQ(linked_entry_side(exit(AdvancedOrderRole::StopLoss, "L1"), entries), OrderSide::Buy);
    // For an option the side is taken from the entry's single leg, so the answer is Sell even
    // though the order itself says Buy.
    EXPECT_EQ(linked_entry_side(option_exit, entries), OrderSide::Sell);
    EXPECT_EQ(linked_entry_side(other_symbol, entries), std::nullopt);
    EXPECT_EQ(linked_entry_side(exit(AdvancedOrderRole::StopLoss, "L9"), entries), std::nullopt);
    EXPECT_EQ(linked_entry_side(exit(AdvancedOrderRole::StopLoss, std::nullopt), entries), std::nullopt);
    EXPECT_EQ(linked_entry_side(exit(AdvancedOrderRole::StopLoss, "L1"), EntryOrderMap {}), std::nullopt);
}

// The result is a variant with one alternative for none, one or both exits, so a caller must
// handle each case and cannot meet a half-filled pair. A price that is not set means that the exit
// is not wanted.
TEST(ExitOrdersOfDraft, BuildsTheExitsThatHaveAPrice)
{
    auto none = exit_orders_of_draft(stock_position(), OrderSide::Sell, 100, ExitPrices {}, TimeInForce::Day);
    EXPECT_TRUE(std::holds_alternative<NoExitOrders>(none));

    auto stop_only = exit_orders_of_draft(stock_position(), OrderSide::Sell, 100,
        ExitPrices { .take_profit_price = {}, .stop_loss_price = 90 }, TimeInForce::Gtc);
    // std::get throws if the variant holds another alternative, so the test stops here first with
    // a clear failure.
    ASSERT_TRUE(std::holds_alternative<OneExitOrder>(stop_only));
    auto const& one = std::get<OneExitOrder>(stop_only);
    EXPECT_EQ(one.kind, ExitKind::StopLoss);
    // A stop loss becomes a plain stop order at the given price, without a limit price being asked
    // for, and takes over the time in force of the draft.
    EXPECT_EQ(one.order.order_type, OrderType::Stop);
    EXPECT_EQ(one.order.stop_price, 90);
    EXPECT_EQ(one.order.time_in_force, TimeInForce::Gtc);

    auto take_only = exit_orders_of_draft(stock_position(), OrderSide::Sell, 100,
        ExitPrices { .take_profit_price = 200, .stop_loss_price = {} }, TimeInForce::Day);
    ASSERT_TRUE(std::holds_alternative<OneExitOrder>(take_only));
    EXPECT_EQ(std::get<OneExitOrder>(take_only).kind, ExitKind::TakeProfit);
}

// Both exits carry the full quantity of 2 and are not split between them, since each has to be
// able to close the whole position.
TEST(ExitOrdersOfDraft, OptionExitsCloseTheFullContract)
{
    auto both = exit_orders_of_draft(call_position(), OrderSide::Sell, 2,
        ExitPrices { .take_profit_price = 5, .stop_loss_price = 1 }, TimeInForce::Day);
    ASSERT_TRUE(std::holds_alternative<BothExitOrders>(both));
    auto const& orders = std::get<BothExitOrders>(both);
    // The contract fields are derived from the position's symbol; the position effect is added so
    // that the orders close the position and do not open a new one.
    ContractFields contract {
        .expiry = "2024-03-15", .strike = 150, .put_call = PutCall::Call, .position_effect = PositionEffect::Close
    };
    for (auto const* order : { &orders.take_profit, &orders.stop_loss }) {
        EXPECT_EQ(order->symbol, "AAPL240315C00150000");
        EXPECT_EQ(order->contract, contract);
        EXPECT_EQ(order->quantity, 2);
        EXPECT_EQ(order->side, OrderSide::Sell);
    }
    EXPECT_EQ(orders.take_profit.limit_price, 5);
    EXPECT_EQ(orders.stop_loss.stop_price, 1);
}

// The take profits are gone through before the stop losses, and the first working order of a list
// stands for all of it. For L1 the canceled order is passed over, "tp" is kept and "sl" is
// dropped. Orders without a list id have nothing in common, so both are kept.
TEST(WorkingOrdersByList, KeepsTheFirstWorkingOrderOfEachList)
{
    auto order = [](std::string id, OrderStatus status, std::optional<std::string> list_id) {
        return with_role(with_status(stock_order(std::move(id), OrderSide::Sell, "LMT", 1), status),
            AdvancedOrderRole::None, std::move(list_id));
    };
    std::vector<OrderRecord> take_profits {
        order("canceled", OrderStatus::Canceled, "L1"),
        order("tp", OrderStatus::New, "L1"),
        order("free1", OrderStatus::Held, std::nullopt),
        order("unknown", OrderStatus::Unknown, "L2"),
    };
    // The unknown order above did not claim L2, so "l2" is kept and "l2b" dropped. Replaced counts
    // as working here, while PendingCancel does not, although position_exit_orders still lists
    // such an order.
    std::vector<OrderRecord> stop_losses {
        order("sl", OrderStatus::PartiallyFilled, "L1"),
        order("free2", OrderStatus::Sent, std::nullopt),
        order("l2", OrderStatus::Replaced, "L2"),
        order("l2b", OrderStatus::Pending, "L2"),
        order("pending-cancel", OrderStatus::PendingCancel, "L3"),
    };

    std::vector<std::string> ids;
    // The results are references to the orders passed in, so both vectors are named variables that
    // outlive the loop.
    for (auto const& kept : working_orders_by_list(take_profits, stop_losses))
        ids.push_back(kept.get().id);

    EXPECT_EQ(ids, (std::vector<std::string> { "tp", "free1", "free2", "l2" }));
}
