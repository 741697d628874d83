// Order records from the broker's varying JSON: keys, value rules, legs, lists and instruments.
#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using kovex::Json;

namespace {

// Pins how broker JSON becomes order records and when two records mean the same instrument. Each
// field is looked up under several keys in a fixed order, and the fields differ in what makes a
// key be passed over: a wrong type, an empty text or an unreadable number. Many cases therefore
// put a usable value behind a bad one to show whether the search goes on. The tests move from
// single fields to legs and whole lists, then to expiry text. The instrument comparison at the end
// builds records by hand, so it does not depend on the JSON reader.
Json json_of(std::string_view text)
{
    return json_parse(text).value();
}

// A missing record is reported with its JSON and replaced by an empty one, so the test carries on.
// After such a failure, later mismatches in the same test may only be a consequence of it.
OrderRecord record_from(std::string_view text)
{
    auto record = read_order_record(json_of(text));
    EXPECT_TRUE(record) << text;
    return record.value_or(OrderRecord {});
}

// Side, ratio and position effect keep their defaults. The texts go in unnormalised, so the
// comparison tests can pass padded rights and expiries with a time, which the JSON reader would
// partly have tidied.
OrderLeg leg_with(std::optional<double> strike, std::optional<std::string> put_call, std::string expiry)
{
    OrderLeg leg;
    leg.strike = strike;
    leg.put_call = std::move(put_call);
    leg.expiry = std::move(expiry);
    return leg;
}

// The type text "OPTION" makes the record option-like even with an empty leg list.
OrderRecord option_with(std::string symbol, std::vector<OrderLeg> legs)
{
    OrderRecord record;
    record.id = "O1";
    record.symbol = std::move(symbol);
    record.security_type = "OPTION";
    record.legs = std::move(legs);
    return record;
}

} // namespace

// The keys are tried as ordId, id, clOrdId. An empty string or a number is passed over, so
// {"ordId":5,"id":"I1"} gives I1. Without a usable id, or when the value is not an object, there
// is no record.
TEST(OrderRecordId, TakesTheFirstNonEmptyIdKey)
{
    struct Case {
        std::string_view json;
        std::optional<std::string> expected;
    };
    for (auto const& [json, expected] : std::array<Case, 8> { {
             { R"({"ordId":"O1","id":"I1","clOrdId":"C1"})", "O1" },
             { R"({"id":"I1","clOrdId":"C1"})", "I1" },
             { R"({"id":"","clOrdId":"A1"})", "A1" },
             { R"({"ordId":5,"id":"I1"})", "I1" },
             { R"({"ordId":"","id":"","clOrdId":""})", std::nullopt },
             { R"({"symbol":"AAPL"})", std::nullopt },
             { R"(["O1"])", std::nullopt },
             { R"("O1")", std::nullopt },
         } }) {
        // Calls the reader directly because an absent record is an expected outcome here, which
        // the helper would report as a failure.
        auto record = read_order_record(json_of(json));
        EXPECT_EQ(record ? std::optional(record->id) : std::nullopt, expected) << json;
    }
}

// Using the client order id as the id does not consume it: both fields hold A1. Updates need the
// client id in its own field.
TEST(OrderRecordId, EmptyIdFallsBackToClientOrderIdWhichIsAlsoKept)
{
    auto record = record_from(R"({"id":"","clOrdId":"A1"})");
    EXPECT_EQ(record.id, "A1");
    EXPECT_EQ(record.cl_ord_id, "A1");
}

TEST(OrderRecordKeys, ReadsThePreferredKeys)
{
    // Preferred keys compete with alternatives holding other values, such as qty 10 against
    // quantity 99, so a swapped lookup order shows up. The type has to be STOP_LIMIT: another
    // known type would drop the limit price, the stop price or both.
    auto record = record_from(R"({
        "ordId":"O1", "clOrdId":"C1", "origClOrdId":"C0", "symbol":"AAPL", "securityType":"CS",
        "side":"SELL", "type":"STOP_LIMIT", "timeInForce":"GTC", "ordStatus":"PARTIALLY_FILLED",
        "qty":10, "cumQty":4, "avgPrice":101.5, "price":102, "stopPrice":100,
        "createdAt":"2025-01-17T14:30:00Z", "updatedAt":"2025-01-17T14:31:00Z", "ordRejReason":"none",
        "listId":"L1", "parentClOrdId":"P1", "advancedOrderType":"bracket", "advancedOrderRole":"STOP_LOSS",
        "shareSymbol":"MSFT", "instrument":"OPTION", "orderType":"MARKET", "orderDuration":"DAY",
        "status":"FILLED", "quantity":99, "quantityFilled":98, "averagePrice":97, "limitPrice":96,
        "submittedAt":"earlier", "originalOrderId":"X0", "reason":"later", "text":"latest"
    })");
    EXPECT_EQ(record.id, "O1");
    EXPECT_EQ(record.cl_ord_id, "C1");
    EXPECT_EQ(record.orig_cl_ord_id, "C0");
    EXPECT_EQ(record.symbol, "AAPL");
    EXPECT_EQ(record.security_type, "CS");
    EXPECT_EQ(record.side, OrderSide::Sell);
    EXPECT_EQ(record.order_type, "STOP_LIMIT");
    EXPECT_EQ(record.time_in_force, "GTC");
    EXPECT_EQ(record.status, OrderStatus::PartiallyFilled);
    EXPECT_EQ(record.quantity, 10);
    EXPECT_EQ(record.filled_quantity, 4);
    EXPECT_EQ(record.average_price, 101.5);
    EXPECT_EQ(record.limit_price, 102);
    EXPECT_EQ(record.stop_price, 100);
    EXPECT_EQ(record.created_at, "2025-01-17T14:30:00Z");
    EXPECT_EQ(record.updated_at, "2025-01-17T14:31:00Z");
    // The word "none" is ordinary text here and is kept as the reason.
    EXPECT_EQ(record.reject_reason, "none");
    EXPECT_EQ(record.list_id, "L1");
    EXPECT_EQ(record.parent_cl_ord_id, "P1");
    EXPECT_EQ(record.advanced_order_type, AdvancedOrderType::Bracket);
    EXPECT_EQ(record.advanced_order_role, AdvancedOrderRole::StopLoss);
}

TEST(OrderRecordKeys, FallsBackToAlternativeKeysPastEmptyAndNonStringValues)
{
    // Each alternative sits behind a value that must be passed over: an empty text, a null, a
    // number where text is wanted or text where a number is wanted. Numeric text is accepted, so
    // quantity "3" reads as 3. The reject reason passes two empty keys before it reaches text.
    auto record = record_from(R"({
        "id":"I1", "symbol":"", "shareSymbol":"MSFT", "securityType":"", "instrument":"option",
        "type":7, "orderType":"Limit", "timeInForce":"", "orderDuration":"day", "status":"new",
        "qty":null, "quantity":"3", "cumQty":"x", "quantityFilled":1, "averagePrice":"2.5",
        "limitPrice":"2.75", "createdAt":"", "submittedAt":"t0", "origClOrdId":"",
        "originalOrderId":"X0", "ordRejReason":"", "reason":"", "text":"too late"
    })");
    EXPECT_EQ(record.id, "I1");
    // The fallback runs one way: an order id is not copied into the client id.
    EXPECT_EQ(record.cl_ord_id, std::nullopt);
    EXPECT_EQ(record.symbol, "MSFT");
    EXPECT_EQ(record.security_type, "option");
    EXPECT_EQ(record.order_type, "Limit");
    EXPECT_EQ(record.time_in_force, "day");
    EXPECT_EQ(record.status, OrderStatus::New);
    EXPECT_EQ(record.quantity, 3);
    EXPECT_EQ(record.filled_quantity, 1);
    EXPECT_EQ(record.average_price, 2.5);
    EXPECT_EQ(record.limit_price, 2.75);
    EXPECT_EQ(record.created_at, "t0");
    EXPECT_EQ(record.orig_cl_ord_id, "X0");
    EXPECT_EQ(record.reject_reason, "too late");
}

TEST(OrderRecordKeys, AbsentKeysGiveTheAbsentValues)
{
    // The wrongly typed values, a number for the advanced type and an object for the legs, read as
    // if the keys were absent. Empty list and parent ids become absent optionals and not empty
    // strings.
    auto record = record_from(R"({"id":"I1","listId":"","parentClOrdId":"","advancedOrderType":3,"legs":{}})");
    EXPECT_EQ(record.symbol, "");
    EXPECT_EQ(record.security_type, "");
    EXPECT_EQ(record.side, OrderSide::Buy);
    EXPECT_EQ(record.order_type, "");
    EXPECT_EQ(record.time_in_force, "");
    EXPECT_EQ(record.status, OrderStatus::Unknown);
    // Quantities fall back to a plain 0, while prices stay empty, so an unknown price can be told
    // from a price of zero.
    EXPECT_EQ(record.quantity, 0);
    EXPECT_EQ(record.filled_quantity, 0);
    EXPECT_EQ(record.average_price, std::nullopt);
    EXPECT_EQ(record.limit_price, std::nullopt);
    EXPECT_EQ(record.stop_price, std::nullopt);
    EXPECT_EQ(record.created_at, "");
    EXPECT_EQ(record.updated_at, "");
    EXPECT_EQ(record.reject_reason, std::nullopt);
    EXPECT_EQ(record.list_id, std::nullopt);
    EXPECT_EQ(record.parent_cl_ord_id, std::nullopt);
    EXPECT_EQ(record.advanced_order_type, AdvancedOrderType::None);
    EXPECT_EQ(record.advanced_order_role, AdvancedOrderRole::None);
    EXPECT_TRUE(record.legs.empty());
}

// Case is ignored, and "s" or "sell_short" reads as Sell. A number and the word SHORT give Buy,
// the same value as a record without a side.
TEST(OrderRecordSide, ReadsOnlyAStringSide)
{
    struct Case {
        std::string_view json;
        OrderSide expected;
    };
    for (auto const& [json, expected] : std::array<Case, 4> { {
             { R"({"id":"A","side":"sell_short"})", OrderSide::Sell },
             { R"({"id":"A","side":"s"})", OrderSide::Sell },
             { R"({"id":"A","side":1})", OrderSide::Buy },
             { R"({"id":"A","side":"SHORT"})", OrderSide::Buy },
         } })
        EXPECT_EQ(record_from(json).side, expected) << json;
}

// Unlike the id, the status search stops at the first string even if it is empty: an empty
// ordStatus hides a FILLED behind it and gives Unknown. Only a value that is not a string, such as
// 4, is passed over.
TEST(OrderRecordStatus, TakesTheFirstStatusStringEvenWhenEmpty)
{
    struct Case {
        std::string_view json;
        OrderStatus expected;
    };
    // Blanks are not trimmed, so " FILLED" is not recognised. The word HELD is not recognised
    // either; the Held status is derived from a marker in the text, as the next test shows.
    for (auto const& [json, expected] : std::array<Case, 6> { {
             { R"({"id":"A","ordStatus":4,"status":"FILLED"})", OrderStatus::Filled },
             { R"({"id":"A","ordStatus":"","status":"FILLED"})", OrderStatus::Unknown },
             { R"({"id":"A","ordStatus":"NEW","status":"FILLED"})", OrderStatus::New },
             { R"({"id":"A","status":"Cancelled"})", OrderStatus::Canceled },
             { R"({"id":"A","status":"HELD"})", OrderStatus::Unknown },
             { R"({"id":"A","status":" FILLED"})", OrderStatus::Unknown },
         } })
        EXPECT_EQ(record_from(json).status, expected) << json;
}

// The marker is matched after trimming and without regard to case. It changes only PendingNew, so
// a NEW order with the same text stays New, yet in both the marker is kept out of the reject
// reason. Other text becomes the reason whatever the status is.
TEST(OrderRecordStatus, ConditionalMarkerInTextMakesPendingNewHeldAndIsNoRejectReason)
{
    struct Case {
        std::string_view json;
        OrderStatus status;
        std::optional<std::string> reject_reason;
    };
    for (auto const& [json, status, reject_reason] : std::array<Case, 7> { {
             { R"({"id":"A","status":"PENDING_NEW","text":" conditional_pending_new "})", OrderStatus::Held,
                 std::nullopt },
             { R"({"id":"A","status":"NEW","text":" conditional_pending_new "})", OrderStatus::New, std::nullopt },
             { R"({"id":"A","ordStatus":"pending_new","text":"CONDITIONAL_PENDING_NEW"})", OrderStatus::Held,
                 std::nullopt },
             { R"({"id":"A","status":"PENDING_NEW","text":"waiting for trigger"})", OrderStatus::PendingNew,
                 "waiting for trigger" },
             { R"({"id":"A","status":"PENDING_NEW"})", OrderStatus::PendingNew, std::nullopt },
             // The marker counts only in `text`, but it hides a reject reason under any key.
             { R"({"id":"A","status":"PENDING_NEW","ordRejReason":"CONDITIONAL_PENDING_NEW","text":"other"})",
                 OrderStatus::PendingNew, std::nullopt },
             { R"({"id":"A","status":"REJECTED","reason":"","text":"insufficient funds"})", OrderStatus::Rejected,
                 "insufficient funds" },
         } }) {
        auto record = record_from(json);
        EXPECT_EQ(record.status, status) << json;
        EXPECT_EQ(record.reject_reason, reject_reason) << json;
    }
}

// Text counts as a number only if all of it is one: "1e2" gives 100, but " 10" and "10 " are
// passed over for the next key. A boolean is no number either. If no key can be read the quantity
// is 0. Negative values are kept here and refused later by the update draft.
TEST(OrderRecordNumbers, TakesJsonNumbersOrCompleteNumericText)
{
    struct Case {
        std::string_view json;
        double expected;
    };
    for (auto const& [json, expected] : std::array<Case, 11> { {
             { R"({"id":"A","qty":"abc","quantity":5})", 5 },
             { R"({"id":"A","qty":"10"})", 10 },
             { R"({"id":"A","qty":" 10","quantity":7})", 7 },
             { R"({"id":"A","qty":"10 ","quantity":7})", 7 },
             { R"({"id":"A","qty":"","quantity":7})", 7 },
             { R"({"id":"A","qty":true,"quantity":4})", 4 },
             { R"({"id":"A","qty":3})", 3 },
             { R"({"id":"A","qty":-3})", -3 },
             { R"({"id":"A","qty":2.5})", 2.5 },
             { R"({"id":"A","qty":"1e2"})", 100 },
             { R"({"id":"A","qty":"abc"})", 0 },
         } })
        EXPECT_EQ(record_from(json).quantity, expected) << json;
}

// The key is chosen before zero is turned into absent. With price 0 and limitPrice 12.5 the search
// has already stopped at price, so the result is absent and not 12.5, whereas "n/a" is no number
// and lets 12.5 through. An average price of 0 is a real value and stays.
TEST(OrderRecordPrices, ZeroLimitOrStopPriceIsAbsentButZeroAveragePriceIsKept)
{
    struct Case {
        std::string_view json;
        std::optional<double> limit;
        std::optional<double> stop;
        std::optional<double> average;
    };
    for (auto const& [json, limit, stop, average] : std::array<Case, 5> { {
             { R"({"id":"A","price":0,"limitPrice":12.5})", std::nullopt, std::nullopt, std::nullopt },
             { R"({"id":"A","price":"0.0","limitPrice":12.5})", std::nullopt, std::nullopt, std::nullopt },
             { R"({"id":"A","price":"n/a","limitPrice":12.5})", 12.5, std::nullopt, std::nullopt },
             { R"({"id":"A","stopPrice":0,"avgPrice":0})", std::nullopt, std::nullopt, 0.0 },
             { R"({"id":"A","price":-1.3,"stopPrice":"9.5","averagePrice":"0"})", -1.3, 9.5, 0.0 },
         } }) {
        auto record = record_from(json);
        EXPECT_EQ(record.limit_price, limit) << json;
        EXPECT_EQ(record.stop_price, stop) << json;
        EXPECT_EQ(record.average_price, average) << json;
    }
}

// Only a recognised type removes prices. " MARKET" with its blank, "LMT" and an empty type are not
// recognised, so both prices stay; MARKET in either case removes both.
TEST(OrderRecordPrices, OrderTypeTextDropsThePricesItDoesNotCarry)
{
    struct Case {
        std::string_view type_member;
        std::optional<double> limit;
        std::optional<double> stop;
    };
    for (auto const& [type_member, limit, stop] : std::array<Case, 9> { {
             { R"("type":"MARKET")", std::nullopt, std::nullopt },
             { R"("type":"market")", std::nullopt, std::nullopt },
             { R"("type":" MARKET")", 10.0, 9.0 },
             { R"("type":"LIMIT")", 10.0, std::nullopt },
             { R"("type":"Stop")", std::nullopt, 9.0 },
             { R"("orderType":"STOP")", std::nullopt, 9.0 },
             { R"("type":"STOP_LIMIT")", 10.0, 9.0 },
             { R"("type":"LMT")", 10.0, 9.0 },
             { R"("type":"")", 10.0, 9.0 },
         } }) {
        // The whole member is spliced in, key included, so that a case can also use orderType in
        // place of type.
        auto json = std::string(R"({"id":"A","price":10,"stopPrice":9,)") + std::string(type_member) + "}";
        auto record = record_from(json);
        EXPECT_EQ(record.limit_price, limit) << json;
        EXPECT_EQ(record.stop_price, stop) << json;
    }
}

// The order's own text comes first, then the type texts of the legs, and only then is OPTION
// inferred from a right. All legs are searched for a type text before a right counts, so CS on the
// second leg beats a right on the first.
TEST(OrderRecordSecurityType, FallsBackToLegTextsThenToPutCall)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    // For the inference a right has to be a string but may be empty; the number 5 does not count,
    // and the type stays empty. Text found on a leg is returned as written, so "Opt" is not
    // normalised.
    for (auto const& [json, expected] : std::array<Case, 7> { {
             { R"({"id":"A","legs":[{"putCall":"CALL"},{"putCall":"PUT"}]})", "OPTION" },
             { R"({"id":"A","legs":[{"putCall":""}]})", "OPTION" },
             { R"({"id":"A","legs":[{"symbol":"X"},{"instrument":"Opt"}]})", "Opt" },
             { R"({"id":"A","legs":[{"putCall":"C"},{"securityType":"CS"}]})", "CS" },
             { R"({"id":"A","securityType":"","legs":[{"securityType":"","instrument":"OPT"}]})", "OPT" },
             { R"({"id":"A","legs":[{"putCall":5},{"side":"BUY"}]})", "" },
             { R"({"id":"A","legs":[]})", "" },
         } })
        EXPECT_EQ(record_from(json).security_type, expected) << json;
}

TEST(OrderRecordLegs, ReadsEveryLegInOrder)
{
    // The last element is no object on purpose. It is kept as a default leg and not skipped,
    // unlike list entries without an id, so the positions of legs match the JSON.
    auto record = record_from(R"({"id":"A","securityType":"OPTION","symbol":"AAPL","legs":[
        {"putCall":"CALL","strikePrice":150,"maturity":"20250117","side":"BUY","ratioQty":1,"positionEffect":"OPEN"},
        {"putCall":"PUT","strikePrice":140,"maturity":"20250117","side":"SELL","ratioQty":2,"positionEffect":"CLOSE"},
        "not a leg"
    ]})");
    // The legs are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(record.legs.size(), 3u);
    EXPECT_EQ(record.legs[0].put_call, "CALL");
    EXPECT_EQ(record.legs[0].strike, 150);
    EXPECT_EQ(record.legs[1].put_call, "PUT");
    EXPECT_EQ(record.legs[1].side, OrderSide::Sell);
    EXPECT_EQ(record.legs[1].ratio, 2);
    EXPECT_EQ(record.legs[1].position_effect, PositionEffect::Close);
    EXPECT_EQ(record.legs[2].put_call, std::nullopt);
    EXPECT_EQ(record.legs[2].ratio, 1);
    EXPECT_TRUE(is_multi_leg_option(record));
}

// On a leg, type is an alternative key for the right, while on an order the same key holds the
// order type. PUT there must lose to the CALL under putCall.
TEST(OrderLegReader, ReadsThePreferredKeys)
{
    auto leg = read_order_leg(json_of(R"({
        "putCall":"CALL", "strikePrice":150, "maturity":"2025-01-17", "side":"SELL", "ratioQty":2,
        "cumQty":1, "avgPrice":3.25, "positionEffect":"OPEN",
        "type":"PUT", "strike":1, "expiry":"2030-01-01", "ratio":5, "quantityFilled":9, "averagePrice":9,
        "postEffect":"CLOSE"
    })"));
    EXPECT_EQ(leg.put_call, "CALL");
    EXPECT_EQ(leg.strike, 150);
    EXPECT_EQ(leg.expiry, "2025-01-17");
    EXPECT_EQ(leg.side, OrderSide::Sell);
    EXPECT_EQ(leg.ratio, 2);
    EXPECT_EQ(leg.filled_quantity, 1);
    EXPECT_EQ(leg.average_price, 3.25);
    EXPECT_EQ(leg.position_effect, PositionEffect::Open);
}

// No preferred key is present, so each value comes from an alternative. Numeric text is read as on
// orders, and the phrase "to close" is understood as Close. A filled quantity of 0 is present, not
// missing.
TEST(OrderLegReader, ReadsTheAlternativeKeys)
{
    auto leg = read_order_leg(json_of(R"({
        "type":"P", "strike":"95.5", "expiryDate":"2025-02-21", "ratio":"3", "filledQty":0,
        "averagePrice":"1.1", "postEffect":"to close"
    })"));
    EXPECT_EQ(leg.put_call, "P");
    EXPECT_EQ(leg.strike, 95.5);
    EXPECT_EQ(leg.expiry, "2025-02-21");
    EXPECT_EQ(leg.ratio, 3);
    EXPECT_EQ(leg.filled_quantity, 0.0);
    EXPECT_EQ(leg.average_price, 1.1);
    EXPECT_EQ(leg.position_effect, PositionEffect::Close);
}

// The fields differ in what ends the search. An empty putCall or positionEffect is taken as the
// answer and hides the next key, while an empty maturity is passed over. A null or a number where
// text is wanted is passed over in both cases.
TEST(OrderLegReader, FieldRulesForEdgeValues)
{
    struct Case {
        std::string_view json;
        std::optional<std::string> put_call;
        double ratio;
        PositionEffect effect;
        std::string_view expiry;
    };
    // A ratio of 0 ends the search and becomes 1, so the 4 behind it is never used, while "two" is
    // no number and leads on to qty. The right keeps its trailing blank, but the expiry is trimmed
    // and loses its time.
    for (auto const& [json, put_call, ratio, effect, expiry] : std::array<Case, 8> { {
             { R"({"ratio":0})", std::nullopt, 1, PositionEffect::None, "" },
             { R"({"ratioQty":0,"ratio":4})", std::nullopt, 1, PositionEffect::None, "" },
             { R"({"ratioQty":"two","qty":2})", std::nullopt, 2, PositionEffect::None, "" },
             { R"({"putCall":"","type":"PUT"})", "", 1, PositionEffect::None, "" },
             { R"({"putCall":null,"type":"call "})", "call ", 1, PositionEffect::None, "" },
             { R"({"positionEffect":"","postEffect":"CLOSE"})", std::nullopt, 1, PositionEffect::None, "" },
             { R"({"positionEffect":1,"postEffect":"C"})", std::nullopt, 1, PositionEffect::Close, "" },
             { R"({"maturity":"","expiry":" 2025-01-17T16:00:00 "})", std::nullopt, 1, PositionEffect::None,
                 "2025-01-17" },
         } }) {
        auto leg = read_order_leg(json_of(json));
        EXPECT_EQ(leg.put_call, put_call) << json;
        EXPECT_EQ(leg.ratio, ratio) << json;
        EXPECT_EQ(leg.position_effect, effect) << json;
        EXPECT_EQ(leg.expiry, expiry) << json;
    }
}

// A zero strike stays present, unlike a zero limit or stop price on an order, which becomes
// absent.
TEST(OrderLegReader, ZeroStrikeAndFilledQuantityArePresent)
{
    auto leg = read_order_leg(json_of(R"({"strikePrice":0,"cumQty":"0"})"));
    EXPECT_EQ(leg.strike, 0.0);
    EXPECT_EQ(leg.filled_quantity, 0.0);
    EXPECT_EQ(leg.average_price, std::nullopt);
}

// A leg reader cannot report failure the way the record reader does; it gives a leg with ratio 1,
// side Buy and the optional fields empty.
TEST(OrderLegReader, ValueThatIsNotAnObjectGivesTheDefaultLeg)
{
    for (auto text : { R"([1,2])", R"("CALL")", "7", "null" }) {
        auto leg = read_order_leg(json_of(text));
        EXPECT_EQ(leg.strike, std::nullopt) << text;
        EXPECT_EQ(leg.filled_quantity, std::nullopt) << text;
        EXPECT_EQ(leg.average_price, std::nullopt) << text;
        EXPECT_EQ(leg.expiry, "") << text;
        EXPECT_EQ(leg.put_call, std::nullopt) << text;
        EXPECT_EQ(leg.ratio, 1) << text;
        EXPECT_EQ(leg.side, OrderSide::Buy) << text;
        EXPECT_EQ(leg.position_effect, PositionEffect::None) << text;
    }
}

// The list is either the top-level array or the array under orders, and the order of entries is
// kept. Entries without a usable id are dropped one by one and do not spoil the rest, so six
// elements can give three records.
TEST(OrderList, ReadsAnArrayOrAnOrdersMemberAndSkipsRecordsWithoutId)
{
    struct Case {
        std::string_view json;
        std::vector<std::string> ids;
    };
    // An object under orders, an array under another key or a bare string gives an empty list. An
    // orders member is looked for only at the top: inside an array it is just an entry without an
    // id.
    for (auto const& [json, ids] : std::array<Case, 7> { {
             { R"([{"id":"B"},{"symbol":"X"},{"ordId":"A"},7,{"id":""},{"clOrdId":"C"}])", { "B", "A", "C" } },
             { R"({"orders":[{"id":"A"},{"id":"B"}],"cursor":"next"})", { "A", "B" } },
             { R"([])", {} },
             { R"({"orders":{"id":"A"}})", {} },
             { R"({"items":[{"id":"A"}]})", {} },
             { R"([{"orders":[{"id":"A"}]}])", {} },
             { R"("orders")", {} },
         } }) {
        std::vector<std::string> read;
        for (auto const& record : read_order_list(json_of(json)))
            read.push_back(record.id);
        EXPECT_EQ(read, ids) << json;
    }
}

// Exactly eight digits are taken as a compact date and given dashes; seven or nine are left alone.
// A dashed date followed by a time is cut to the date.
TEST(MaturityText, NormalisesCompactAndTimestampedDates)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Trimming also covers the no-break space and the ideographic space, not just ASCII blanks.
    // Text in another form is still trimmed but not converted, so " 2025/01/17 " keeps its
    // slashes.
    for (auto [text, expected] : std::array<Case, 12> { {
             { "20250117", "2025-01-17" },
             { " 20250117 ", "2025-01-17" },
             { "2025-01-17T00:00:00Z", "2025-01-17" },
             { "2025-01-17 16:00", "2025-01-17" },
             { "2025-01-17", "2025-01-17" },
             { "\u00A02025-01-17\u3000", "2025-01-17" },
             { "2025011", "2025011" },
             { "202501170", "202501170" },
             { "2025-1-17", "2025-1-17" },
             { " 2025/01/17 ", "2025/01/17" },
             { "   ", "" },
             { "", "" },
         } })
        EXPECT_EQ(normalize_maturity_text(text), expected) << '"' << text << '"';
}

// Only ASCII letters are folded, so the accented pair, which differs only in case, stays
// different. A trailing blank counts as part of the symbol.
TEST(SameInstrument, StockRecordsCompareSymbolsIgnoringAsciiCaseOnly)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool expected;
    };
    for (auto [a, b, expected] : std::array<Case, 4> { {
             { "aapl", "AAPL", true },
             { "AAPL", "AAPL ", false },
             { "AAPL", "MSFT", false },
             { "\u00E9", "\u00C9", false },
         } }) {
        // Security type and legs are left empty, so the records are compared as stocks, by symbol
        // alone.
        OrderRecord first;
        first.symbol = std::string(a);
        OrderRecord second;
        second.symbol = std::string(b);
        EXPECT_EQ(same_instrument(first, second), expected) << a << " / " << b;
    }
}

TEST(SameInstrument, OptionLikeRecordsMustBothBeOptionLike)
{
    OrderRecord stock;
    stock.symbol = "AAPL";
    auto with_legs = option_with("AAPL", { leg_with(150, "CALL", "2025-01-17") });
    EXPECT_FALSE(same_instrument(stock, with_legs));

    // Here the type text alone makes the record option-like. It still differs from the stock of
    // the same symbol, and two such records without legs are equal when their symbols match.
    auto option_without_legs = option_with("AAPL", {});
    EXPECT_FALSE(same_instrument(stock, option_without_legs));
    EXPECT_TRUE(same_instrument(option_without_legs, option_with("aapl", {})));

    // Legs alone make a record option-like, whatever its security type says.
    auto stock_with_legs = with_legs;
    stock_with_legs.security_type = "CS";
    EXPECT_TRUE(same_instrument(stock_with_legs, with_legs));
}

TEST(SameInstrument, ComparesLegKeysPairwise)
{
    struct Case {
        std::string_view what;
        OrderLeg a;
        OrderLeg b;
        bool expected;
    };
    // Strikes are compared after rounding to thousandths: 150.0004 meets 150, 150.001 does not.
    // Two cases guard against cutting through a character. The accented letters share their first
    // UTF-8 byte, so an expiry cut after ten bytes, or a right judged by its first byte, would
    // wrongly make the two legs equal.
    std::array<Case, 12> cases { {
        { "strike within rounding", leg_with(150.0004, "CALL", "2025-01-17"), leg_with(150.0, "CALL", "2025-01-17"),
            true },
        { "strike one thousandth apart", leg_with(150.001, "CALL", "2025-01-17"), leg_with(150.0, "CALL", "2025-01-17"),
            false },
        { "strike absent on one", leg_with(std::nullopt, "CALL", "2025-01-17"), leg_with(150, "CALL", "2025-01-17"),
            false },
        { "call and C", leg_with(150, "call", "2025-01-17"), leg_with(150, "C", "2025-01-17"), true },
        { "blank-padded right", leg_with(150, " c ", "2025-01-17"), leg_with(150, "Call", "2025-01-17"), true },
        { "call and put", leg_with(150, "C", "2025-01-17"), leg_with(150, "P", "2025-01-17"), false },
        { "empty right and absent right", leg_with(150, "  ", "2025-01-17"), leg_with(150, std::nullopt, "2025-01-17"),
            true },
        { "right absent on one", leg_with(150, std::nullopt, "2025-01-17"), leg_with(150, "C", "2025-01-17"), false },
        { "expiry with a time", leg_with(150, "C", "2025-01-17T16:00:00"), leg_with(150, "C", "2025-01-17"), true },
        { "different expiry", leg_with(150, "C", "2025-01-17"), leg_with(150, "C", "2025-01-18"), false },
        { "eleventh byte inside a character", leg_with(150, "C", "2025-01-1\u00E9"),
            leg_with(150, "C", "2025-01-1\u00E8"), false },
        { "first byte of a multi-byte right", leg_with(150, "\u00E9", ""), leg_with(150, "\u00E8", ""), false },
    } };
    // Both orders have the same symbol and one leg each, so the result depends on the legs alone.
    for (auto const& [what, a, b, expected] : cases)
        EXPECT_EQ(same_instrument(option_with("AAPL", { a }), option_with("AAPL", { b })), expected) << what;
}

TEST(SameInstrument, LegCountsMustMatchAndSideAndRatioAreIgnored)
{
    auto call = leg_with(150, "C", "2025-01-17");
    auto put = leg_with(140, "P", "2025-01-17");
    EXPECT_FALSE(same_instrument(option_with("AAPL", { call, put }), option_with("AAPL", { call })));
    // The same two legs in another order do not match, because legs are compared by position and
    // not as a set.
    EXPECT_FALSE(same_instrument(option_with("AAPL", { call, put }), option_with("AAPL", { put, call })));

    // Side and ratio describe the trade and not the contract, so selling three of the call is
    // still the same instrument as the default leg.
    auto sold_call = call;
    sold_call.side = OrderSide::Sell;
    sold_call.ratio = 3;
    EXPECT_TRUE(same_instrument(option_with("AAPL", { call, put }), option_with("AAPL", { sold_call, put })));
}
