// The checks every order passes before it goes to the broker: the hostile values a page or a
// server could put in an order are refused with the ticket's texts, and sound orders pass.
#include <kovex/core/orders/order_gate.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::core {
namespace {

Json stock_limit(Json qty, Json price)
{
    return Json { { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", std::move(qty) },
        { "price", std::move(price) }, { "timeInForce", "DAY" } };
}

Json with_legs(int count, Json ratio)
{
    auto body = stock_limit("1", "1.25");
    body["securityType"] = "OPT";
    body["legs"] = Json::array();
    for (int i = 0; i < count; ++i)
        body["legs"].push_back(
            Json { { "symbol", "KVXA  270108C00190000" }, { "side", "BUY" }, { "ratioQty", ratio } });
    return body;
}

TEST(OrderGate, HostileBodiesAreRefusedWithTheTicketsTextsAndSoundOnesPass)
{
    auto market_ext = stock_limit("1", nullptr);
    market_ext["type"] = "MARKET";
    market_ext["timeInForce"] = "EXT";
    struct Case {
        Json body;
        std::optional<std::string> problem;
    };
    std::vector<Case> const cases {
        { stock_limit("1000000", "10.00"), "Must be 999,999 or less" },
        { stock_limit(1e12, "10.00"), "Must be 999,999 or less" },
        { stock_limit(1e308, "10.00"), "Must be 999,999 or less" },
        { stock_limit("0.0000001", "10.00"), "Use at most 4 decimals" },
        { stock_limit("0", "10.00"), "Must be more than 0" },
        { stock_limit("-5", "10.00"), "Must be more than 0" },
        { stock_limit("1e", "10.00"), "Enter a number" },
        { stock_limit("inf", "10.00"), "Enter a number" },
        { stock_limit("1", "10.123456789"), "Prices go in steps of $0.01" },
        { stock_limit("1", "0.123456"), "Prices go in steps of $0.0001" },
        { stock_limit("1", "-1"), "Price must be above zero" },
        { stock_limit("1", nullptr), "Enter a limit price" },
        { with_legs(5, "1"), "Too many legs (max 4)" },
        { with_legs(2, "-1"), "Must be at least 1" },
        { with_legs(2, "1.5"), "Whole contracts only" },
        { market_ext, "EXT is for limit orders on stocks only" },
        { stock_limit("2.5", "41.05"), std::nullopt },
        { stock_limit(100, 0.5123), std::nullopt },
        { with_legs(4, "1"), std::nullopt },
    };
    for (auto const& [body, problem] : cases)
        EXPECT_EQ(order_body_problem(body), problem) << body.dump();

    auto spread = with_legs(2, "1");
    spread["price"] = "-1.25";
    EXPECT_EQ(order_body_problem(spread), std::nullopt) << "a spread may be priced as a credit";
}

TEST(OrderGate, TheWireRequestsOfEveryKindPassTheSameChecks)
{
    PlaceOrdRequest place;
    place.symbol = "KVXA";
    place.side = "BUY";
    place.type = "LIMIT";
    place.qty = "100";
    place.price = "187.42";
    place.time_in_force = "DAY";
    EXPECT_EQ(order_problem(place), std::nullopt);
    place.qty = "1000000";
    EXPECT_EQ(order_problem(place), "Must be 999,999 or less");

    ReplaceOrdRequest replace;
    static_cast<OrderTermsWire&>(replace) = place;
    replace.qty = "10";
    replace.price = "187.425";
    EXPECT_EQ(order_problem(replace), "Prices go in steps of $0.01");

    AdvancedLegWire member;
    static_cast<OrderTermsWire&>(member) = place;
    member.qty = "10";
    OcoWire oco;
    oco.orders = { member, member };
    oco.orders[1].qty = "0";
    EXPECT_EQ(order_problem(AdvancedOrderWire { "OCO", oco }), "Must be more than 0");
}

} // namespace
} // namespace kovex::core
