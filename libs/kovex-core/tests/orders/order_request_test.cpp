// Plain order bodies: keys, order, string values and price texts.
#include <kovex/core/orders/order_request.h>

#include "member_changes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

using namespace kovex::core;

namespace {

// The common starting point has no prices, legs or routing tag, so a test sets just the members
// whose effect it checks.
OrderDraft stock_draft()
{
    OrderDraft draft;
    draft.symbol = "AAPL";
    draft.quantity = 100;
    draft.side = OrderSide::Buy;
    draft.order_type = OrderType::Market;
    draft.time_in_force = TimeInForce::Day;
    return draft;
}

LegDraft call_leg(double strike, std::uint32_t ratio, OrderSide side)
{
    LegDraft leg;
    leg.strike = strike;
    leg.contract_symbol = "SPY250321C00500000";
    leg.expiry = "2025-03-21";
    leg.ratio = ratio;
    leg.side = side;
    leg.put_call = PutCall::Call;
    return leg;
}

// Both steps are unwrapped unchecked, so the text must be valid JSON and also be accepted as an
// order record.
OrderRecord record_of(std::string_view text)
{
    return read_order_record(json_parse(text).value()).value();
}

} // namespace

// Members without a value leave no key behind: there is no clientId, price, stopPrice,
// exDestination or legs, not even as null. The quantity is written as the string "100" without
// decimals.
TEST(PlaceOrderRequest, MinimalBodyHasSixStringKeysInOrder)
{
    auto body = write_json(to_place_order_request(stock_draft(), "ACC1", std::nullopt));
    EXPECT_EQ(
        body, R"({"accountId":"ACC1","symbol":"AAPL","side":"BUY","type":"MARKET","qty":"100","timeInForce":"DAY"})");
}

TEST(PlaceOrderRequest, FullBodyKeepsTheDeclaredKeyOrder)
{
    auto draft = stock_draft();
    draft.symbol = "SPY";
    draft.order_type = OrderType::StopLimit;
    // A place request keeps the sign as drafted, and half a cent rounds away from zero, giving
    // "-1.26". The double nearest to 1.255 lies slightly below it, so simply printing two decimals
    // would give 1.25.
    draft.limit_price = -1.255;
    draft.stop_price = 2;
    draft.quantity = 1.5;
    draft.routing_tag = "MNGD";
    draft.legs = { call_leg(500, 1, OrderSide::Buy), call_leg(95.5, 3, OrderSide::Sell) };
    // PutCall::None and the missing expiry each remove their key from the second leg, so its
    // expected text has neither putCall nor maturity.
    draft.legs[1].put_call = PutCall::None;
    draft.legs[1].expiry.reset();
    draft.legs[1].position_effect = PositionEffect::Close;
    auto body = write_json(to_place_order_request(draft, "ACC1", std::string("C7")));
    EXPECT_EQ(body,
        R"({"accountId":"ACC1","clientId":"C7","symbol":"SPY","side":"BUY","type":"STOP_LIMIT","qty":"1.5",)"
        R"("price":"-1.26","stopPrice":"2.00","timeInForce":"DAY","exDestination":"MNGD","legs":[)"
        R"({"symbol":"SPY250321C00500000","side":"BUY","ratioQty":"1","securityType":"OPT","maturity":"2025-03-21",)"
        R"("strikePrice":"500.00","positionEffect":"OPEN","putCall":"CALL"},)"
        R"({"symbol":"SPY250321C00500000","side":"SELL","ratioQty":"3","securityType":"OPT",)"
        R"("strikePrice":"95.50","positionEffect":"CLOSE"}]})");
}

// Without legs, 0.1234 and 0.5 are written with four decimals, while 3 and 12.3456 get two. With
// legs it is two decimals even for a small price, so the same 0.1234 becomes "0.12". A negative
// price keeps its sign.
TEST(PlaceOrderRequest, PriceTextDependsOnLegsAndMagnitude)
{
    struct Case {
        double price;
        bool with_legs;
        std::string_view expected;
    };
    for (auto [price, with_legs, expected] : std::array<Case, 6> { {
             { 0.1234, false, "0.1234" },
             { 0.1234, true, "0.12" },
             { 0.5, false, "0.5000" },
             { 12.3456, false, "12.35" },
             { 3, false, "3.00" },
             { -1.25, true, "-1.25" },
         } }) {
        auto draft = stock_draft();
        draft.order_type = OrderType::Limit;
        draft.limit_price = price;
        if (with_legs)
            draft.legs = { call_leg(500, 1, OrderSide::Buy) };
        EXPECT_EQ(to_place_order_request(draft, "A", std::nullopt).price, expected) << price << " legs " << with_legs;
    }
}

// The draft is still a market order, yet its limit price is sent as "10.00"; a replace request
// drops the price in that case.
TEST(PlaceOrderRequest, TypeDoesNotFilterPricesAndValueTreeMatchesText)
{
    auto draft = stock_draft();
    draft.limit_price = 10;
    auto request = to_place_order_request(draft, "", std::nullopt);
    EXPECT_EQ(request.price, "10.00");
    // Equal text means that the tree holds the same keys and values in the same order as the
    // direct writer. The account id passed here is empty, and its key is written all the same.
    auto tree = to_json_value(request);
    EXPECT_EQ(json_dump(tree), write_json(request));
    EXPECT_EQ(tree.begin().key(), "accountId");
}

// For two legs the side sets the sign and the drafted sign is ignored: a sell of 1.3 becomes
// "-1.30" and a buy of -1.3 becomes "1.30". With one leg or none the price is sent as its
// magnitude. Market and stop orders carry no limit price.
TEST(ReplaceOrderRequest, SignsMultiLegPricesBySideAndFiltersByType)
{
    auto replace = [](OrderSide side, double price, int legs, OrderType type) {
        ReplaceDraft draft;
        // The cast assigns the OrderDraft part alone, which lets a replace draft start from the
        // shared stock draft; the members set below then override it.
        static_cast<OrderDraft&>(draft) = stock_draft();
        draft.orig_cl_ord_id = "OC1";
        draft.side = side;
        draft.order_type = type;
        draft.limit_price = price;
        for (int i = 0; i < legs; ++i)
            draft.legs.push_back(call_leg(500 + i, 1, OrderSide::Buy));
        return to_replace_request(draft, "ACC1");
    };
    EXPECT_EQ(replace(OrderSide::Sell, 1.3, 2, OrderType::Limit).price, "-1.30");
    EXPECT_EQ(replace(OrderSide::Buy, -1.3, 2, OrderType::Limit).price, "1.30");
    EXPECT_EQ(replace(OrderSide::Sell, 1.3, 0, OrderType::Limit).price, "1.30");
    EXPECT_EQ(replace(OrderSide::Sell, -1.3, 0, OrderType::Limit).price, "1.30");
    EXPECT_EQ(replace(OrderSide::Sell, -1.3, 1, OrderType::Limit).price, "1.30");
    EXPECT_EQ(replace(OrderSide::Buy, 10, 0, OrderType::Market).price, std::nullopt);
    EXPECT_EQ(replace(OrderSide::Buy, 10, 0, OrderType::Stop).price, std::nullopt);

    // With no legs on the draft the body has no legs key, rather than an empty array.
    auto body = write_json(replace(OrderSide::Buy, 5, 0, OrderType::Limit));
    EXPECT_EQ(body,
        R"({"origClOrdId":"OC1","accountId":"ACC1","symbol":"AAPL","side":"BUY","type":"LIMIT",)"
        R"("qty":"100","price":"5.00","timeInForce":"DAY"})");
}

// The record has no clOrdId, so its id 9 goes out as origClOrdId. It names no security type
// either, and the body says CS.
TEST(CancelOrderRequest, StockOrderHasFiveKeysAndFallsBackToTheId)
{
    auto body = write_json(to_cancel_request(record_of(R"({"id":"9","symbol":"AAPL","side":"SELL"})"), "ACC1"));
    EXPECT_EQ(body, R"({"origClOrdId":"9","accountId":"ACC1","symbol":"AAPL","side":"SELL","securityType":"CS"})");
}

// With both ids present clOrdId wins over id. The record has no side and the body says BUY. The
// contract comes from the first leg, so the put at 2.5 does not appear, and the empty maturity
// gives no key. The strike is written as short as possible, "150", unlike the "500.00" in the legs
// of a place request.
TEST(CancelOrderRequest, OptionOrderSendsItsFirstLegsContract)
{
    auto record = record_of(R"({"id":"9","clOrdId":"C9","symbol":"AAPL","securityType":"OPTION",
        "legs":[{"putCall":"C","strikePrice":150,"maturity":""},{"putCall":"P","strikePrice":2.5,"maturity":"2025-01-17"}]})");
    EXPECT_EQ(write_json(to_cancel_request(record, "A")),
        R"({"origClOrdId":"C9","accountId":"A","symbol":"AAPL","side":"BUY","securityType":"OPT",)"
        R"("putCall":"C","strikePrice":"150"})");

    // Changing the first leg in place moves the body to the new contract. An empty put_call is
    // still written as "", whereas the empty maturity above was left out.
    record.legs[0].strike = 2.5;
    record.legs[0].expiry = "2025-01-17";
    record.legs[0].put_call = "";
    EXPECT_EQ(write_json(to_cancel_request(record, "A")),
        R"({"origClOrdId":"C9","accountId":"A","symbol":"AAPL","side":"BUY","securityType":"OPT",)"
        R"("putCall":"","strikePrice":"2.5","maturity":"2025-01-17"})");
}

// Unlike the place body, this one has no exDestination although the draft has a routing tag.
TEST(ReplaceOrderRequest, FullBodyKeepsTheKeyOrder)
{
    ReplaceDraft draft;
    static_cast<OrderDraft&>(draft) = stock_draft();
    draft.orig_cl_ord_id = "OC1";
    draft.symbol = "SPY";
    draft.side = OrderSide::Sell;
    draft.order_type = OrderType::StopLimit;
    draft.time_in_force = TimeInForce::Gtc;
    // Selling two legs makes both prices negative: 1.255 rounds to "-1.26" and the stop price 2
    // becomes "-2.00". The strikes in the legs stay positive.
    draft.limit_price = 1.255;
    draft.stop_price = 2;
    draft.quantity = 1.5;
    draft.routing_tag = "MNGD";
    draft.legs = { call_leg(500, 1, OrderSide::Buy), call_leg(95.5, 3, OrderSide::Sell) };
    // Clearing is_option changes the security type to CS but does not remove the maturity or the
    // strike, which are still written.
    draft.legs[1].is_option = false;
    draft.legs[1].put_call = PutCall::None;
    EXPECT_EQ(write_json(to_replace_request(draft, "ACC1")),
        R"({"origClOrdId":"OC1","accountId":"ACC1","symbol":"SPY","side":"SELL","type":"STOP_LIMIT","qty":"1.5",)"
        R"("price":"-1.26","stopPrice":"-2.00","timeInForce":"GTC","legs":[)"
        R"({"symbol":"SPY250321C00500000","side":"BUY","ratioQty":"1","securityType":"OPT","maturity":"2025-03-21",)"
        R"("strikePrice":"500.00","positionEffect":"OPEN","putCall":"CALL"},)"
        R"({"symbol":"SPY250321C00500000","side":"SELL","ratioQty":"3","securityType":"CS","maturity":"2025-03-21",)"
        R"("strikePrice":"95.50","positionEffect":"OPEN"}]})");
}

namespace {

// Built from a complete option leg so that its optional members hold values; resetting a member
// that was already empty would change nothing and prove nothing.
OrdLegWire full_leg_wire()
{
    return to_order_leg_wire(call_leg(500, 2, OrderSide::Buy));
}

// The values are matched to members by position. They are strings throughout, so reordering the
// members could shift values into the wrong ones without a compile error.
OrderTermsWire full_terms()
{
    OrderTermsWire terms { "SPY", "BUY", "STOP_LIMIT", "2", "1.25", "1.00", "DAY" };
    return terms;
}

} // namespace

// Each entry pairs a member's name with a change to a value other than the starting one, such as
// ratio_qty from "2" to "3", or a reset of a filled optional. A member added to one of these
// bodies needs an entry here, since the list is written by hand.
TEST(OrderBodies, ChangingAnySingleMemberChangesTheBodyAndItsText)
{
    using kovex::testing::expect_every_change_written;
    using kovex::testing::order_terms_changes;
    using kovex::testing::with_changes;
    expect_every_change_written<OrdLegWire>(full_leg_wire(),
        {
            { "symbol", [](OrdLegWire& leg) { leg.symbol.reset(); } },
            { "side", [](OrdLegWire& leg) { leg.side = "SELL"; } },
            { "ratio_qty", [](OrdLegWire& leg) { leg.ratio_qty = "3"; } },
            { "security_type", [](OrdLegWire& leg) { leg.security_type = "CS"; } },
            { "maturity", [](OrdLegWire& leg) { leg.maturity = "2025-04-17"; } },
            { "strike_price", [](OrdLegWire& leg) { leg.strike_price.reset(); } },
            { "position_effect", [](OrdLegWire& leg) { leg.position_effect = "CLOSE"; } },
            { "put_call", [](OrdLegWire& leg) { leg.put_call = "PUT"; } },
        });

    // The terms shared with the replace body are assigned through the base class, and
    // order_terms_changes supplies their entries; the list below adds the members that belong to
    // the place body itself.
    PlaceOrdRequest place;
    static_cast<OrderTermsWire&>(place) = full_terms();
    place.account_id = "ACC1";
    place.client_id = "C1";
    place.ex_destination = "MNGD";
    place.legs = { full_leg_wire() };
    expect_every_change_written<PlaceOrdRequest>(place,
        with_changes(order_terms_changes<PlaceOrdRequest>(),
            {
                { "account_id", [](PlaceOrdRequest& body) { body.account_id = "ACC2"; } },
                { "client_id", [](PlaceOrdRequest& body) { body.client_id.reset(); } },
                { "ex_destination", [](PlaceOrdRequest& body) { body.ex_destination.reset(); } },
                { "legs", [](PlaceOrdRequest& body) { body.legs.clear(); } },
            }));

    // The legs entry here edits a ratio inside the first leg instead of clearing the list, so a
    // difference deep in a leg has to show as well. This needs at least one leg in the starting
    // body.
    ReplaceOrdRequest replace;
    static_cast<OrderTermsWire&>(replace) = full_terms();
    replace.orig_cl_ord_id = "OC1";
    replace.account_id = "ACC1";
    replace.legs = { full_leg_wire() };
    expect_every_change_written<ReplaceOrdRequest>(replace,
        with_changes(order_terms_changes<ReplaceOrdRequest>(),
            {
                { "orig_cl_ord_id", [](ReplaceOrdRequest& body) { body.orig_cl_ord_id = "OC2"; } },
                { "account_id", [](ReplaceOrdRequest& body) { body.account_id = "ACC2"; } },
                { "legs", [](ReplaceOrdRequest& body) { body.legs[0].ratio_qty = "5"; } },
            }));

    // The cancel body does not take the shared terms, so its entries are listed in full. The
    // contract members start filled, which makes resetting put_call or maturity a real change.
    CancelOrdRequest const cancel { "OC1", "ACC1", "SPY", "BUY", "OPT", "C", "150", "2025-01-17" };
    expect_every_change_written<CancelOrdRequest>(cancel,
        {
            { "orig_cl_ord_id", [](CancelOrdRequest& body) { body.orig_cl_ord_id = "OC2"; } },
            { "account_id", [](CancelOrdRequest& body) { body.account_id = "ACC2"; } },
            { "symbol", [](CancelOrdRequest& body) { body.symbol = "QQQ"; } },
            { "side", [](CancelOrdRequest& body) { body.side = "SELL"; } },
            { "security_type", [](CancelOrdRequest& body) { body.security_type = "CS"; } },
            { "put_call", [](CancelOrdRequest& body) { body.put_call.reset(); } },
            { "strike_price", [](CancelOrdRequest& body) { body.strike_price = "2.5"; } },
            { "maturity", [](CancelOrdRequest& body) { body.maturity.reset(); } },
        });
}
