// Advanced order bodies and the plain drafts of single staged orders.
#include <kovex/core/linked_orders/advanced_order.h>

#include "../orders/member_changes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

using namespace kovex::core;
using kovex::Json;

namespace {

// Builds a Buy of 100 AAPL for the day, with no contract, so it stands for a plain stock order.
// Both prices are stored whatever the type is, which lets a test pass a Limit order that also
// holds a stop price and check that the code under test drops it. Tests that need a sell order
// change the side on the result.
StagedOrder stock_order(OrderType type, std::optional<double> limit, std::optional<double> stop = std::nullopt)
{
    StagedOrder order;
    order.limit_price = limit;
    order.stop_price = stop;
    order.symbol = "AAPL";
    order.quantity = 100;
    order.side = OrderSide::Buy;
    order.order_type = type;
    order.time_in_force = TimeInForce::Day;
    return order;
}

// Builds a limit order for 2 SPY calls that names the option twice: in the OCC symbol and in the
// contract fields (2025-03-21, 500, Call). The two must stay in agreement when one is edited,
// since the expected texts below take the symbol from one and the maturity and strike from the
// other. The position effect appears only in the contract, as the symbol has no place for it.
StagedOrder call_order(OrderSide side, double limit, PositionEffect effect)
{
    StagedOrder order;
    order.limit_price = limit;
    order.symbol = "SPY250321C00500000";
    order.contract = ContractFields { "2025-03-21", 500, PutCall::Call, effect };
    order.quantity = 2;
    order.side = side;
    order.order_type = OrderType::Limit;
    order.time_in_force = TimeInForce::Gtc;
    return order;
}

// Runs one order through the whole path from staged order to leg record to JSON text, so comparing
// the result pins key order and left-out keys as well as values.
std::string leg_text(StagedOrder const& order)
{
    return json_dump(to_json_value(to_advanced_leg(order)));
}

} // namespace

// Compares the complete text, so a reordered, added or missing key fails the test too. No client
// id is passed, and the expected payload goes straight from accountId to entry: an absent id
// leaves out its key instead of writing null.
TEST(AdvancedOrderWire, BracketWritesPricesOnTheGrid)
{
    auto entry = stock_order(OrderType::Limit, 10);
    // Lies off the cent grid on purpose: 11.006 is rounded to the nearest cent and must come out
    // as "11.01", while the entry's 10 is padded to "10.00".
    auto take_profit = stock_order(OrderType::Limit, 11.006);
    take_profit.side = OrderSide::Sell;
    // A Stop order has no limit price, so its part of the body holds stopPrice "9.50" and no price
    // key.
    auto stop_loss = stock_order(OrderType::Stop, std::nullopt, 9.5);
    stop_loss.side = OrderSide::Sell;
    auto const wire = build_advanced_order_wire(Bracket { entry, take_profit, stop_loss }, "ACC1", std::nullopt);
    EXPECT_EQ(write_json(wire),
        R"({"type":"BRACKET","payload":{"accountId":"ACC1",)"
        R"("entry":{"symbol":"AAPL","side":"BUY","type":"LIMIT","qty":"100","price":"10.00","timeInForce":"DAY","securityType":"CS"},)"
        R"("profitTarget":{"symbol":"AAPL","side":"SELL","type":"LIMIT","qty":"100","price":"11.01","timeInForce":"DAY","securityType":"CS"},)"
        R"("stopLoss":{"symbol":"AAPL","side":"SELL","type":"STOP","qty":"100","stopPrice":"9.50","timeInForce":"DAY","securityType":"CS"}}})");
}

// An Oto holds a single child order, yet its payload uses the same list form that an Otoco needs
// for several. A reader of the body can then handle both kinds alike.
TEST(AdvancedOrderWire, OtoChildrenAreAlwaysAnArray)
{
    auto const wire = build_advanced_order_wire(
        Oto { stock_order(OrderType::Market, std::nullopt), stock_order(OrderType::Limit, 12) }, "ACC1",
        std::string("C9"));
    EXPECT_EQ(wire.type, "OTO");
    auto const value = to_json_value(wire);
    EXPECT_EQ(value["payload"]["clientId"], "C9");
    // Stops the test here if children has another shape, because the checks below index it by
    // position.
    ASSERT_TRUE(value["payload"]["children"].is_array());
    EXPECT_EQ(value["payload"]["children"].size(), 1U);
    EXPECT_EQ(value["payload"]["children"][0]["price"], "12.00");
}

// Pins the place of clientId, right after accountId, when an id is given. The market parent shows
// the other optional keys at work: it has neither price nor stopPrice, and timeInForce follows qty
// directly.
TEST(AdvancedOrderWire, OtoWithAClientIdWritesTheWholeBody)
{
    auto const wire = build_advanced_order_wire(
        Oto { stock_order(OrderType::Market, std::nullopt), stock_order(OrderType::Limit, 12) }, "ACC1",
        std::string("C9"));
    EXPECT_EQ(write_json(wire),
        R"({"type":"OTO","payload":{"accountId":"ACC1","clientId":"C9",)"
        R"("parent":{"symbol":"AAPL","side":"BUY","type":"MARKET","qty":"100","timeInForce":"DAY","securityType":"CS"},)"
        R"("children":[{"symbol":"AAPL","side":"BUY","type":"LIMIT","qty":"100","price":"12.00","timeInForce":"DAY","securityType":"CS"}]}})");
}

// Only the type text tells this body from an Oto body; the parent and children keys are the same.
// The limit child at 11 must stay ahead of the stop child at 9, since replies refer to children by
// their position. The empty account id is still written as "", unlike a client id that is not set.
TEST(AdvancedOrderWire, OtocoUsesTheOtoPayloadWithChildrenInListOrder)
{
    auto const wire = build_advanced_order_wire(
        Otoco { stock_order(OrderType::Limit, 10),
            { stock_order(OrderType::Limit, 11), stock_order(OrderType::Stop, std::nullopt, 9) } },
        "", std::nullopt);
    EXPECT_EQ(write_json(wire),
        R"({"type":"OTOCO","payload":{"accountId":"",)"
        R"("parent":{"symbol":"AAPL","side":"BUY","type":"LIMIT","qty":"100","price":"10.00","timeInForce":"DAY","securityType":"CS"},)"
        R"("children":[{"symbol":"AAPL","side":"BUY","type":"LIMIT","qty":"100","price":"11.00","timeInForce":"DAY","securityType":"CS"},)"
        R"({"symbol":"AAPL","side":"BUY","type":"STOP","qty":"100","stopPrice":"9.00","timeInForce":"DAY","securityType":"CS"}]}})");
}

// The contract keys come after securityType, and each order keeps its own position effect though
// both name the same option. The price 0.125 lies exactly halfway between two cents and goes up to
// "0.13"; the strike 500 is written with two decimals as "500.00".
TEST(AdvancedOrderWire, OcoOfCallsCarriesTheirContracts)
{
    auto const wire = build_advanced_order_wire(Oco { call_order(OrderSide::Sell, 0.125, PositionEffect::Close),
                                                    call_order(OrderSide::Buy, 3.5, PositionEffect::Open) },
        "ACC1", std::nullopt);
    EXPECT_EQ(write_json(wire),
        R"({"type":"OCO","payload":{"accountId":"ACC1","orders":[)"
        R"({"symbol":"SPY250321C00500000","side":"SELL","type":"LIMIT","qty":"2","price":"0.13","timeInForce":"GTC",)"
        R"("securityType":"OPT","putCall":"CALL","strikePrice":"500.00","maturity":"2025-03-21","positionEffect":"CLOSE"},)"
        R"({"symbol":"SPY250321C00500000","side":"BUY","type":"LIMIT","qty":"2","price":"3.50","timeInForce":"GTC",)"
        R"("securityType":"OPT","putCall":"CALL","strikePrice":"500.00","maturity":"2025-03-21","positionEffect":"OPEN"}]}})");
}

// Sends one body of each kind through text and back, then compares records rather than strings.
// The set also mixes bodies with and without a client id, with an empty account id, and with stock
// and option legs, so an optional member lost by either the writer or the reader shows up as a
// difference.
TEST(AdvancedOrderWire, ABodyReadsBackIntoTheRecordItWasWrittenFrom)
{
    auto sell = stock_order(OrderType::Limit, 11);
    sell.side = OrderSide::Sell;
    auto stop = stock_order(OrderType::Stop, std::nullopt, 9);
    stop.side = OrderSide::Sell;
    std::vector<AdvancedOrderWire> const wires {
        build_advanced_order_wire(Bracket { stock_order(OrderType::Limit, 10), sell, stop }, "ACC1", std::nullopt),
        build_advanced_order_wire(
            Oto { stock_order(OrderType::Market, std::nullopt), sell }, "ACC1", std::string("C9")),
        build_advanced_order_wire(Otoco { stock_order(OrderType::Limit, 10), { sell, stop } }, "", std::nullopt),
        build_advanced_order_wire(Oco { call_order(OrderSide::Sell, 0.125, PositionEffect::Close),
                                      call_order(OrderSide::Buy, 3.5, PositionEffect::Open) },
            "ACC1", std::nullopt),
    };
    for (auto const& wire : wires) {
        auto const text = write_json(wire);
        auto const read = read_advanced_order_wire(Json::parse(text));
        // Has to be an ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, wire) << text;
    }
}

// Starts from one valid OCO body and spoils a single thing per case, so a refusal can be traced to
// that change alone. The valid body holds a limit order at index 0 and a stop order at index 1.
TEST(AdvancedOrderWire, ABodyThatDoesNotFitItsTypeDoesNotRead)
{
    auto const oco = to_json_value(build_advanced_order_wire(
        Oco { stock_order(OrderType::Limit, 11), stock_order(OrderType::Stop, std::nullopt, 9) }, "ACC1", {}));
    // Each call edits its own copy of the body, so changes do not pile up from one case to the
    // next.
    auto changed = [&](auto change) {
        auto body = oco;
        change(body);
        return body;
    };
    // Type and payload have to agree: renaming the type to BRACKET fails because the payload still
    // holds orders and none of the bracket's members. An OCO takes exactly two orders, so a third
    // one is refused even though it is a valid copy of the first. Quantities and prices must be
    // JSON strings; the number 1000000 is not converted to a text. The stopPrice case edits index
    // 1 because that is the order which has the key.
    std::vector<std::pair<std::string_view, Json>> const cases {
        { "not an object", Json::array() },
        { "unknown type", changed([](Json& b) { b["type"] = "OCA"; }) },
        { "type not a text", changed([](Json& b) { b["type"] = 1; }) },
        { "no payload", changed([](Json& b) { b.erase("payload"); }) },
        { "a bracket's members missing", changed([](Json& b) { b["type"] = "BRACKET"; }) },
        { "three orders", changed([](Json& b) { b["payload"]["orders"].push_back(b["payload"]["orders"][0]); }) },
        { "a quantity as a number", changed([](Json& b) { b["payload"]["orders"][0]["qty"] = 1000000; }) },
        { "a price not a text", changed([](Json& b) { b["payload"]["orders"][1]["stopPrice"] = Json::object(); }) },
        { "an order without its side", changed([](Json& b) { b["payload"]["orders"][0].erase("side"); }) },
    };
    for (auto const& [name, body] : cases)
        EXPECT_FALSE(read_advanced_order_wire(body)) << name;
    // Marks the other side of the rule: a missing or mistyped known member fails the read, an
    // added unknown one does not.
    auto const extra = changed([](Json& b) { b["payload"]["note"] = "x"; });
    EXPECT_TRUE(read_advanced_order_wire(extra)) << "members it does not know are passed over";
}

// Gives every order both a limit of 12.345 and a stop of 11, so the order type alone decides which
// keys appear. For Stop, for example, the limit is dropped and only "stopPrice":"11.00" remains.
TEST(AdvancedLeg, WritesOnlyThePricesItsTypeUses)
{
    struct Case {
        OrderType type;
        // Holds the price keys as they stand between qty and timeInForce, including the trailing
        // comma, so that the empty text for Market still joins into valid JSON.
        std::string_view expected_prices;
    };
    for (auto [type, expected_prices] : std::array<Case, 4> { {
             { OrderType::Market, "" },
             { OrderType::Limit, R"("price":"12.35",)" },
             { OrderType::Stop, R"("stopPrice":"11.00",)" },
             { OrderType::StopLimit, R"("price":"12.35","stopPrice":"11.00",)" },
         } }) {
        auto const order = stock_order(type, 12.345, 11);
        auto const expected = R"({"symbol":"AAPL","side":"BUY","type":")" + std::string(wire_text(type))
            + R"(","qty":"100",)" + std::string(expected_prices) + R"("timeInForce":"DAY","securityType":"CS"})";
        EXPECT_EQ(leg_text(order), expected) << wire_text(type);
    }
}

TEST(AdvancedLeg, WritesQuantityAndPriceTexts)
{
    struct Case {
        std::string_view symbol;
        double quantity;
        double limit;
        std::string_view qty;
        std::string_view price;
    };
    for (auto [symbol, quantity, limit, qty, price] : std::array<Case, 4> { {
             { "AAPL", 2, 0.12345, "2", "0.1235" },
             { "AAPL", 1.5, -0.5, "1.5", "-0.5000" },
             { "AAPL", 0.123456, 1, "0.1235", "1.00" },
             { "SPY250321C00500000", 1, 0.125, "1", "0.13" },
         } }) {
        auto order = stock_order(OrderType::Limit, limit);
        order.symbol = std::string(symbol);
        order.quantity = quantity;
        auto const leg = to_advanced_leg(order);
        EXPECT_EQ(leg.qty, qty) << quantity;
        EXPECT_EQ(leg.price, std::string(price)) << symbol << " " << limit;
    }
}

// The form of the symbol alone is enough to set securityType to OPT. The put or call, strike and
// maturity are not taken out of the symbol here, so their keys stay absent; a request draft made
// from such an order does take them from it.
TEST(AdvancedLeg, OccSymbolWithoutContractIsAnOptionWithoutContractKeys)
{
    auto order = stock_order(OrderType::Limit, 0.5);
    order.symbol = "SPY250321P00500000";
    EXPECT_EQ(leg_text(order),
        R"({"symbol":"SPY250321P00500000","side":"BUY","type":"LIMIT","qty":"100","price":"0.50",)"
        R"("timeInForce":"DAY","securityType":"OPT"})");
}

// Fixes only that such values still produce a text, not which text. The stop-limit type is needed
// in the second half because it is the one type that writes both prices, which sends NaN through
// price and infinity through stopPrice in one go.
TEST(AdvancedLeg, HugeAndNonFiniteNumbersStillGiveTexts)
{
    auto huge = stock_order(OrderType::Limit, 1e300);
    huge.quantity = 1e300;
    auto const huge_leg = to_advanced_leg(huge);
    EXPECT_FALSE(huge_leg.qty.empty());
    EXPECT_TRUE(huge_leg.price.has_value());

    auto order = stock_order(
        OrderType::StopLimit, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    order.quantity = std::numeric_limits<double>::quiet_NaN();
    auto const leg = to_advanced_leg(order);
    EXPECT_TRUE(leg.price.has_value());
    EXPECT_TRUE(leg.stop_price.has_value());
    EXPECT_FALSE(leg.qty.empty());
}

// The order holds a stop of 9 that a Limit does not use, so the draft must come out without it. A
// stock needs no legs: its symbol stays at the top of the draft.
TEST(RequestDraft, StockLimitKeepsSymbolAndPriceWithoutLegs)
{
    auto const draft = request_draft_for(stock_order(OrderType::Limit, 10, 9));
    EXPECT_EQ(draft.symbol, "AAPL");
    EXPECT_EQ(draft.limit_price, 10);
    EXPECT_EQ(draft.stop_price, std::nullopt);
    EXPECT_TRUE(draft.legs.empty());
    EXPECT_EQ(draft.routing_tag, std::nullopt);
    EXPECT_EQ(draft.quantity, 100);
    EXPECT_EQ(draft.order_type, OrderType::Limit);
}

// Applies the same rule by type as the advanced legs, but to the draft, where an unused price must
// be empty before any body is written.
TEST(RequestDraft, KeepsOnlyThePricesItsTypeUses)
{
    struct Case {
        OrderType type;
        bool has_limit;
        bool has_stop;
    };
    for (auto [type, has_limit, has_stop] : std::array<Case, 4> { {
             { OrderType::Market, false, false },
             { OrderType::Limit, true, false },
             { OrderType::Stop, false, true },
             { OrderType::StopLimit, true, true },
         } }) {
        auto const draft = request_draft_for(stock_order(type, 10, 9));
        EXPECT_EQ(draft.limit_price.has_value(), has_limit) << wire_text(type);
        EXPECT_EQ(draft.stop_price.has_value(), has_stop) << wire_text(type);
    }
}

// Everything about the option comes from the symbol here: root SPY, date 250321 as 2025-03-21, P
// for put, and the strike in thousandths, so 00450500 becomes 450.5. The symbol says nothing about
// opening or closing; for this Sell without contract fields the draft settles on Close.
TEST(RequestDraft, OccSymbolWithoutContractGivesRootAndClosingLeg)
{
    auto order = stock_order(OrderType::Limit, 1.2);
    order.symbol = "SPY250321P00450500";
    order.side = OrderSide::Sell;
    auto const draft = request_draft_for(order);
    EXPECT_EQ(draft.symbol, "SPY");
    // Guards the access to legs[0] below, which would be undefined on an empty vector.
    ASSERT_EQ(draft.legs.size(), 1U);
    auto const& leg = draft.legs[0];
    EXPECT_EQ(leg.contract_symbol, "SPY250321P00450500");
    EXPECT_EQ(leg.display_text, "");
    EXPECT_EQ(leg.expiry, "2025-03-21");
    EXPECT_EQ(leg.strike, 450.5);
    // The ratio counts contracts per unit of the order, so it stays 1; the order's quantity is
    // kept on the draft itself.
    EXPECT_EQ(leg.ratio, 1U);
    EXPECT_EQ(leg.side, OrderSide::Sell);
    EXPECT_TRUE(leg.is_option);
    EXPECT_EQ(leg.put_call, PutCall::Put);
    EXPECT_EQ(leg.position_effect, PositionEffect::Close);
}

// With contract fields present the draft has the same form as one made from a bare symbol: the
// root at the top and one leg below. The strike is kept as the number 500 and gets its decimals
// only when a body is written.
TEST(RequestDraft, ContractFieldsWinOverTheSymbol)
{
    auto const order = call_order(OrderSide::Buy, 3.5, PositionEffect::Open);
    auto const draft = request_draft_for(order);
    EXPECT_EQ(draft.symbol, "SPY");
    ASSERT_EQ(draft.legs.size(), 1U);
    EXPECT_EQ(draft.legs[0].position_effect, PositionEffect::Open);
    EXPECT_EQ(draft.legs[0].put_call, PutCall::Call);
    EXPECT_EQ(draft.legs[0].expiry, "2025-03-21");
    EXPECT_EQ(draft.legs[0].strike, 500);
}

// Follows an option order through draft, request and text. The top symbol is the root SPY and the
// full OCC symbol moves into the leg; qty "2" stays at the top, with ratioQty "1" in the leg. The
// leg's keys have their own order, maturity first and putCall last, which differs from the order
// in an advanced leg, so the two expected texts cannot be swapped.
TEST(RequestDraft, PlainBodyOfAnOptionCarriesTheUnderlyingAndOneLeg)
{
    auto const body = write_json(to_place_order_request(
        request_draft_for(call_order(OrderSide::Buy, 3.5, PositionEffect::Open)), "ACC1", std::nullopt));
    EXPECT_EQ(body,
        R"({"accountId":"ACC1","symbol":"SPY","side":"BUY","type":"LIMIT","qty":"2","price":"3.50","timeInForce":"GTC",)"
        R"("legs":[{"symbol":"SPY250321C00500000","side":"BUY","ratioQty":"1","securityType":"OPT",)"
        R"("maturity":"2025-03-21","strikePrice":"500.00","positionEffect":"OPEN","putCall":"CALL"}]})");
}

// Changes one member at a time on a fully filled leg, to catch a member that the comparison or the
// writer leaves out. A member added to AdvancedLegWire needs a row here or in the shared order
// terms list to be covered.
TEST(AdvancedLeg, ChangingAnySingleMemberChangesTheLegAndItsText)
{
    auto const full = to_advanced_leg(call_order(OrderSide::Buy, 3.5, PositionEffect::Open));
    // The starting leg must have these four set. If strike_price were already empty, for instance,
    // resetting it below would change nothing.
    ASSERT_TRUE(full.put_call && full.strike_price && full.maturity && full.position_effect);
    using Leg = AdvancedLegWire;
    // Each row must give a value that differs from the starting leg: OPT becomes CS, CALL becomes
    // PUT, OPEN becomes CLOSE. The strike is cleared instead of replaced, so its row covers the
    // key disappearing.
    kovex::testing::expect_every_change_written<Leg>(full,
        kovex::testing::with_changes(kovex::testing::order_terms_changes<Leg>(),
            {
                { "security_type", [](Leg& leg) { leg.security_type = "CS"; } },
                { "put_call", [](Leg& leg) { leg.put_call = "PUT"; } },
                { "strike_price", [](Leg& leg) { leg.strike_price.reset(); } },
                { "maturity", [](Leg& leg) { leg.maturity = "2025-04-17"; } },
                { "position_effect", [](Leg& leg) { leg.position_effect = "CLOSE"; } },
            }));
}
