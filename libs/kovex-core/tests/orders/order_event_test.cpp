// Order events: which keys an event carries, and how events fold into the orders list.
#include <kovex/core/orders/order_event.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// The read is checked with EXPECT because the fatal ASSERT macros need a function that returns
// void. After a failed read the test goes on with an empty record and is already marked as failed.
OrderEventRecord event_of(std::string_view text)
{
    auto event = read_order_event(json_parse(text).value());
    EXPECT_TRUE(event) << text;
    return event.value_or(OrderEventRecord {});
}

// Starts from an empty list and merges the events in the order given, so the position of a text in
// the vector is its arrival order.
std::vector<OrderRecord> fold(std::vector<std::string_view> const& texts)
{
    std::vector<OrderRecord> orders;
    for (auto text : texts)
        merge_order_event(orders, event_of(text));
    return orders;
}

std::vector<double> ratios_of(OrderRecord const& order)
{
    std::vector<double> ratios;
    for (auto const& leg : order.legs)
        ratios.push_back(leg.ratio);
    return ratios;
}

} // namespace

TEST(OrderEvent, FlagsCountOnlyTheFirstKeyName)
{
    // Each value here sits under the key name that raises its flag. The flags matter later, when a
    // merge copies just the flagged members onto an existing order.
    auto full = event_of(R"({"ordId":"1","clOrdId":"A","ordStatus":"NEW","qty":5,"cumQty":1,"avgPrice":2,
        "price":10,"stopPrice":9,"updatedAt":"t","text":"x","symbol":"AAPL","timeInForce":"DAY","type":"STOP_LIMIT"})");
    EXPECT_TRUE(full.has_status && full.has_quantity && full.has_filled_quantity && full.has_average_price);
    EXPECT_TRUE(full.has_limit_price && full.has_stop_price && full.has_updated_at && full.has_reject_text);
    EXPECT_TRUE(full.has_symbol && full.has_time_in_force && full.has_order_type && full.has_order_id);
    EXPECT_FALSE(full.event_leg);

    // The same facts under other key names fill the record, as the quantity of 5 shows, but raise
    // no flag. A null ordStatus and a price of 0 raise none either, although their key names are
    // the right ones.
    auto alternative = event_of(R"({"id":"1","status":"NEW","quantity":5,"quantityFilled":1,"averagePrice":2,
        "orderType":"LIMIT","orderDuration":"DAY","ordStatus":null,"price":0})");
    EXPECT_FALSE(alternative.has_status || alternative.has_quantity || alternative.has_filled_quantity);
    EXPECT_FALSE(alternative.has_average_price || alternative.has_order_type || alternative.has_time_in_force);
    EXPECT_FALSE(alternative.has_limit_price || alternative.has_order_id);
    EXPECT_EQ(alternative.record.quantity, 5);
}

TEST(OrderEvent, ReadsTheContractFromTheOrderOrFromAnOccSymbol)
{
    // The compact maturity becomes a dashed date and the strike text a number, while put_call
    // keeps the case it was written in. A ratio of 0 counts as no ratio.
    auto written = event_of(R"({"clOrdId":"S","maturity":"20250117","putCall":"call","strikePrice":"150",
        "ratioQty":0,"positionEffect":"to open","symbol":"AAPL"})");
    ASSERT_TRUE(written.event_leg);
    EXPECT_EQ(written.event_leg->expiry, "2025-01-17");
    EXPECT_EQ(written.event_leg->put_call, "call");
    EXPECT_EQ(written.event_leg->strike, 150);
    EXPECT_FALSE(written.event_leg->ratio);
    EXPECT_FALSE(written.event_leg->expiry_key_absent);
    EXPECT_EQ(written.event_leg->position_effect, PositionEffect::Open);
    EXPECT_EQ(written.record.symbol, "AAPL");

    // Without contract keys the leg is read out of the symbol: root SPY, expiry 240621, P for put,
    // and the strike in thousandths, so 00500000 is 500. The record's symbol is then cut to the
    // root, and expiry_key_absent records that no maturity key was there.
    auto occ = event_of(R"({"clOrdId":"S","symbol":"SPY240621P00500000","ratioQty":2})");
    ASSERT_TRUE(occ.event_leg);
    EXPECT_EQ(occ.event_leg->put_call, "PUT");
    EXPECT_EQ(occ.event_leg->expiry, "2024-06-21");
    EXPECT_EQ(occ.event_leg->strike, 500);
    EXPECT_EQ(occ.event_leg->ratio, 2);
    EXPECT_TRUE(occ.event_leg->expiry_key_absent);
    EXPECT_EQ(occ.record.symbol, "SPY");
    EXPECT_EQ(occ.record.security_type, "OPTION");

    // A maturity key that is present but null still makes the event a leg event, with an empty
    // expiry.
    auto null_maturity = event_of(R"({"clOrdId":"S","maturity":null})");
    ASSERT_TRUE(null_maturity.event_leg);
    EXPECT_EQ(null_maturity.event_leg->expiry, "");
}

TEST(OrderEventList, PrefersOrdersV2EvenWhenItIsNotAList)
{
    // The presence of ordersV2 settles which list is read, so an empty or malformed one hides the
    // three orders beside it. In the orders list the entry with an empty id is skipped, leaving 2
    // of 3. A bare array has neither key and gives nothing.
    auto list = [](std::string_view text) { return read_order_event_list(json_parse(text).value()).size(); };
    EXPECT_EQ(list(R"({"ordersV2":[],"orders":[{"id":"1"},{"id":"2"},{"id":"3"}]})"), 0u);
    EXPECT_EQ(list(R"({"ordersV2":{},"orders":[{"id":"1"}]})"), 0u);
    EXPECT_EQ(list(R"({"orders":[{"id":"1"},{"id":""},{"clOrdId":"3"}]})"), 2u);
    EXPECT_EQ(list(R"([{"id":"1"}])"), 0u);
}

TEST(MergeOrderEvent, StatusOnlyEventChangesOnlyTheStatus)
{
    // The second event has no ordId and is matched by clOrdId. Members it leaves out must keep
    // their values; copying the whole record would wipe the quantity, price and symbol.
    auto orders
        = fold({ R"({"ordId":"1","clOrdId":"A","symbol":"AAPL","qty":10,"ordStatus":"NEW","type":"LIMIT","price":5})",
            R"({"clOrdId":"A","ordStatus":"FILLED"})" });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].status, OrderStatus::Filled);
    EXPECT_EQ(orders[0].quantity, 10);
    EXPECT_EQ(orders[0].limit_price, 5);
    EXPECT_EQ(orders[0].symbol, "AAPL");

    // `status` is not the first key name: it fills the record but is not copied.
    auto second = fold({ R"({"ordId":"1","clOrdId":"A","ordStatus":"NEW"})", R"({"clOrdId":"A","status":"FILLED"})" });
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].status, OrderStatus::New);
    // With no order to match, the record is added whole as a second order, so the missing flag
    // does not hold it back.
    auto unmatched
        = fold({ R"({"ordId":"1","clOrdId":"A","ordStatus":"NEW"})", R"({"clOrdId":"B","status":"FILLED"})" });
    EXPECT_EQ(unmatched.size(), 2u);
}

TEST(MergeOrderEvent, ReplaceRenamesTheReplacedOrder)
{
    // The second event matches through origClOrdId, not through its own ids. The existing order
    // takes the new clOrdId, which keeps the list at one entry instead of showing A and B side by
    // side.
    auto orders = fold({ R"({"ordId":"1","clOrdId":"A","ordStatus":"NEW","qty":10})",
        R"({"ordId":"2","clOrdId":"B","origClOrdId":"A","ordStatus":"REPLACED","qty":12})" });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].cl_ord_id, "B");
    EXPECT_EQ(orders[0].orig_cl_ord_id, "A");
    EXPECT_EQ(orders[0].status, OrderStatus::Replaced);
    EXPECT_EQ(orders[0].quantity, 12);
}

TEST(MergeOrderEvent, HeldStaysHeldUntilTheBrokerMovesOn)
{
    // PENDING_NEW with this text reads as Held. A later plain PENDING_NEW lacks the text and would
    // lose that state if its status were simply copied; NEW does end it.
    auto held = R"({"ordId":"1","clOrdId":"A","ordStatus":"PENDING_NEW","text":"CONDITIONAL_PENDING_NEW"})";
    EXPECT_EQ(fold({ held, R"({"clOrdId":"A","ordStatus":"PENDING_NEW"})" })[0].status, OrderStatus::Held);
    EXPECT_EQ(fold({ held, R"({"clOrdId":"A","ordStatus":"NEW"})" })[0].status, OrderStatus::New);
}

TEST(MergeOrderEvent, LegEventsBuildOneSpread)
{
    // No event gives a ratio, so the ratios come from the leg quantities 2, 2 and 4. Their
    // greatest common divisor is 2, which becomes the order quantity, and dividing by it leaves 1,
    // 1 and 2.
    auto orders = fold({
        R"({"clOrdId":"S","symbol":"SPY","maturity":"2025-03-21","putCall":"CALL","strikePrice":500,"qty":2,"side":"BUY"})",
        R"({"clOrdId":"S","symbol":"SPY","maturity":"2025-03-21","putCall":"CALL","strikePrice":505,"qty":2,"side":"SELL"})",
        R"({"clOrdId":"S","symbol":"SPY","maturity":"2025-03-21","putCall":"PUT","strikePrice":490,"qty":4,"side":"BUY"})",
    });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].quantity, 2);
    EXPECT_EQ(ratios_of(orders[0]), (std::vector<double> { 1, 1, 2 }));
    EXPECT_EQ(orders[0].security_type, "OPTION");
    EXPECT_EQ(orders[0].legs[1].side, OrderSide::Sell);
}

TEST(MergeOrderEvent, LegRatiosReduceToTheirGreatestCommonDivisor)
{
    // The quantity is pasted in without quotes, so it reaches the reader as a JSON number and may
    // be fractional.
    auto leg = [](int strike, std::string_view qty) {
        return std::string(R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":)")
            + std::to_string(strike) + R"(,"qty":)" + std::string(qty) + "}";
    };
    auto first = leg(100, "2"), second = leg(105, "3"), third = leg(110, "1.5");
    // Quantities 2 and 3 share no divisor above 1, so the order counts one spread with the
    // quantities themselves as ratios.
    auto two = fold({ first, second });
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].quantity, 1);
    EXPECT_EQ(ratios_of(two[0]), (std::vector<double> { 2, 3 }));

    // A quantity of 1.5 has no whole divisor to share. The order quantity stays 1 and the fraction
    // is kept as the ratio.
    auto three = fold({ first, second, third });
    EXPECT_EQ(three[0].quantity, 1);
    EXPECT_EQ(ratios_of(three[0]), (std::vector<double> { 2, 3, 1.5 }));
}

TEST(MergeOrderEvent, LegFillsAndAveragesMakeTheSpreadsFillAndNetPrice)
{
    // Four contracts at ratio 2 and six at ratio 3 both make two spreads. The third event gives
    // neither side nor ratio; it finds the first leg by expiry, type and strike, and that leg
    // keeps what it had.
    auto orders = fold({
        R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":100,"ratioQty":2,"qty":4,"side":"BUY"})",
        R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":105,"ratioQty":3,"qty":6,"side":"SELL"})",
        R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":100,"cumQty":4,"avgPrice":1.20})",
    });
    ASSERT_EQ(orders.size(), 1u);
    // The second leg has no fill yet: the order's filled quantity stays.
    EXPECT_EQ(orders[0].filled_quantity, 0);
    // The one leg with an average so far counts with its ratio: 2 x 1.20 = 2.40.
    EXPECT_DOUBLE_EQ(orders[0].average_price.value_or(-1), 2.40);

    merge_order_event(orders,
        event_of(
            R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":105,"cumQty":6,"avgPrice":0.5})"));
    // Both legs now cover two spreads, 4 / 2 and 6 / 3. The net price takes the sold leg off the
    // bought one: 2 x 1.20 - 3 x 0.50 = 0.90.
    EXPECT_EQ(orders[0].filled_quantity, 2);
    EXPECT_DOUBLE_EQ(orders[0].average_price.value_or(-1), 0.90);
}

TEST(MergeOrderEvent, NetAverageCountsSellsAgainstBuys)
{
    auto orders = fold({
        R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":100,"ratioQty":1,"qty":1,"side":"BUY","avgPrice":1.20})",
        R"({"clOrdId":"S","maturity":"2025-03-21","putCall":"C","strikePrice":105,"ratioQty":2,"qty":2,"side":"SELL","avgPrice":0.50})",
    });
    ASSERT_EQ(orders.size(), 1u);
    // 1 x 1.20 - 2 x 0.50 = 0.20. The averages count here although no event gives a filled
    // quantity. The tolerance absorbs the rounding of the subtraction.
    EXPECT_NEAR(orders[0].average_price.value_or(-1), 0.20, 1e-12);
}

TEST(MergeOrderEvent, UnmatchedReplaceOfAWrittenContractIsDropped)
{
    std::vector<OrderRecord> orders;
    auto written
        = event_of(R"({"clOrdId":"X","origClOrdId":"Y","maturity":"2025-03-21","putCall":"C","strikePrice":1})");
    // The merge can add nothing and return null, so a caller has to check the pointer before using
    // it.
    EXPECT_EQ(merge_order_event(orders, written), nullptr);
    EXPECT_TRUE(orders.empty());

    // The same unmatched replace is added when its contract comes from the symbol instead of from
    // written keys. The two events differ in how they name the contract, and that decides between
    // dropping and adding.
    auto from_symbol = event_of(R"({"clOrdId":"X","origClOrdId":"Y","symbol":"AAPL250117C00150000","qty":1})");
    auto* added = merge_order_event(orders, from_symbol);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(added->symbol, "AAPL");
    ASSERT_EQ(added->legs.size(), 1u);
    EXPECT_EQ(added->legs[0].strike, 150);
    EXPECT_EQ(added->quantity, 1);
}

TEST(MergeOrderEvent, EventsNeverClearPricesAndNormaliseByType)
{
    // A price of 0 raises no flag, so the limit of 10 stays, while the text of the same event is
    // still taken over as the reject reason.
    auto orders = fold({ R"({"ordId":"1","clOrdId":"A","type":"STOP_LIMIT","price":10,"stopPrice":9})",
        R"({"clOrdId":"A","price":0,"text":"late"})" });
    EXPECT_EQ(orders[0].limit_price, 10);
    EXPECT_EQ(orders[0].reject_reason, "late");

    // The event names no price at all. Both prices go because the order's new type uses neither,
    // which is a separate step from copying flagged members.
    auto market = fold({ R"({"ordId":"1","clOrdId":"A","type":"STOP_LIMIT","price":10,"stopPrice":9})",
        R"({"clOrdId":"A","type":"MARKET"})" });
    EXPECT_EQ(market[0].order_type, "MARKET");
    EXPECT_FALSE(market[0].limit_price || market[0].stop_price);
}

TEST(OrdersFromEvents, FoldsInUpdatedAtOrder)
{
    // The events are listed newest first on purpose. Sorted by updatedAt, A arrives first as
    // REPLACED and B then takes its place as NEW. Folded as listed, B would come before the order
    // it replaces.
    std::vector<OrderEventRecord> events {
        event_of(
            R"({"ordId":"2","clOrdId":"B","origClOrdId":"A","ordStatus":"NEW","updatedAt":"2025-03-05T10:00:02Z"})"),
        event_of(R"({"ordId":"1","clOrdId":"A","ordStatus":"REPLACED","updatedAt":"2025-03-05T10:00:01Z"})"),
    };
    auto orders = orders_from_events(events);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].cl_ord_id, "B");
    EXPECT_EQ(orders[0].status, OrderStatus::New);
}
