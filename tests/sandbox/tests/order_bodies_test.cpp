// Order bodies posted straight to the sandbox over loopback, read as a broker's gateway reads
// them: a body no real broker would book is answered 400 with its reason and books nothing, in
// plain, preview, replace and linked orders alike, and sound bodies of every kind are booked.
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::sandbox {
namespace {

constexpr char const* listed = "KVXA  270108C00190000";

// A stock order of the live account with the members given, written as they stand.
std::string order(std::string const& members, std::string const& symbol = "BRKT")
{
    return R"({"accountId":"KVX10001","symbol":")" + symbol + R"(","side":"BUY","timeInForce":"DAY",)" + members + "}";
}

std::string limit(std::string const& qty, std::string const& price)
{
    return order(R"("type":"LIMIT","qty":)" + qty + R"(,"price":)" + price);
}

// A limit order on KVXA with `count` legs of the contract, the ratio and the side written as given.
std::string spread(int count, std::string const& price, std::string const& ratio = "1",
    std::string const& contract = listed, std::string const& side = "BUY")
{
    std::string legs;
    for (int i = 0; i < count; ++i)
        legs += std::string(i ? "," : "") + R"({"symbol":")" + contract + R"(","side":")" + side + R"(","ratioQty":)"
            + ratio + R"(,"securityType":"OPT","positionEffect":"OPEN","putCall":"CALL"})";
    std::string const priced = price.empty() ? "" : R"("price":)" + price + ",";
    return order(R"("type":"LIMIT","qty":"1",)" + priced + R"("securityType":"OPT","legs":[)" + legs + "]", "KVXA");
}

// A linked order of the live account; `payload` holds its members.
std::string linked(std::string const& type, std::string const& payload)
{
    return R"({"type":")" + type + R"(","payload":{"accountId":"KVX10001",)" + payload + "}}";
}

std::string member(std::string const& side, std::string const& terms)
{
    return R"({"symbol":"BRKT","side":")" + side + R"(","timeInForce":"GTC","securityType":"CS",)" + terms + "}";
}

std::string bracket(std::string const& profit_price)
{
    return linked("BRACKET",
        R"("entry":)" + member("BUY", R"("type":"LIMIT","qty":"10","price":"1.00")") + R"(,"profitTarget":)"
            + member("SELL", R"("type":"LIMIT","qty":"10","price":)" + profit_price) + R"(,"stopLoss":)"
            + member("SELL", R"("type":"STOP","qty":"10","stopPrice":"0.50")"));
}

struct Case {
    char const* path;
    std::string body;
    std::string why;
};

TEST(SandboxOrderBodies, AnOrderNoBrokerWouldBookIsAnswered400WithItsReasonAndBooksNothing)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const post = [&](char const* path, std::string const& body) {
        return sandbox.call(http::verb::post, path, body, session.access);
    };
    auto const working = post("/v1/orders", limit(R"("10")", R"("1.00")")).json();
    ASSERT_TRUE(working["success"].get<bool>()) << working.dump();
    // A replace of the working order with the terms given.
    auto const replace = [&](std::string const& terms) {
        return R"({"origClOrdId":")" + working["clOrdId"].get<std::string>() + R"(",)" + order(terms).substr(1);
    };
    std::string deep;
    for (int i = 0; i < 10'000; ++i)
        deep += R"({"a":)";
    deep += "1" + std::string(10'000, '}');

    std::vector<Case> const cases {
        // Numbers: a JSON number or a plain decimal text, judged on the digits written.
        { "/v1/orders", limit(R"("0x10")", R"("1.00")"), R"(qty is not a plain decimal number: "0x10")" },
        { "/v1/orders", limit(R"("0x1p4")", R"("1.00")"), R"(qty is not a plain decimal number: "0x1p4")" },
        { "/v1/orders", limit(R"(" 5")", R"("1.00")"), R"(qty is not a plain decimal number: " 5")" },
        { "/v1/orders", limit(R"("\n5")", R"("1.00")"), R"(qty is not a plain decimal number: "\n5")" },
        { "/v1/orders", limit(R"("+5")", R"("1.00")"), R"(qty is not a plain decimal number: "+5")" },
        { "/v1/orders", limit(R"("1e12")", R"("1.00")"), R"(qty is not a plain decimal number: "1e12")" },
        { "/v1/orders", limit(R"("1,000")", R"("1.00")"), R"(qty is not a plain decimal number: "1,000")" },
        { "/v1/orders", limit(R"("0.0000001")", R"("1.00")"), "qty allows at most 4 decimals" },
        { "/v1/orders", limit(R"("1.00000000000000001")", R"("1.00")"), "qty allows at most 4 decimals" },
        { "/v1/orders", limit("1.00000000000000001", R"("1.00")"), "qty allows at most 4 decimals" },
        { "/v1/orders", limit(R"("999999.0000000000001")", R"("1.00")"), "qty allows at most 4 decimals" },
        { "/v1/orders", limit(R"("1000000")", R"("1.00")"), "qty must be 999,999 or less" },
        { "/v1/orders", limit("1e12", R"("1.00")"), "qty must be 999,999 or less" },
        { "/v1/orders", limit("1e308", R"("1.00")"), "qty must be 999,999 or less" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1","qty":"1000000")"),
            "the member qty is given more than once" },
        // Prices: on the increment and no more than a ticket's price field holds.
        { "/v1/orders", limit(R"("1")", R"("41.123456789")"), "price 41.123456789 is finer than its increment" },
        { "/v1/orders", limit(R"("1")", R"("10.0000000000000001")"),
            "price 10.0000000000000001 is finer than its increment" },
        { "/v1/orders", limit(R"("1")", "10.0000000000000001"),
            "price 10.0000000000000001 is finer than its increment" },
        { "/v1/orders", limit(R"("1")", R"("0.123456")"), "price 0.123456 is finer than its increment" },
        { "/v1/orders", limit(R"("1")", "1e20"), "price 1e20 is above 9,999,999.99" },
        { "/v1/orders", limit(R"("1")", R"("10000000.00")"), "price 10000000.00 is above 9,999,999.99" },
        { "/v1/orders", limit(R"("1")", R"("1e20")"), R"(price is not a plain decimal number: "1e20")" },
        { "/v1/orders", spread(2, R"("-10000000")"), "price -10000000 is above 9,999,999.99" },
        { "/v1/orders", order(R"("type":"LIMIT","qty":"1")"), "a limit order needs a price" },
        { "/v1/orders", spread(2, ""), "a limit order needs a price" },
        { "/v1/orders", spread(1, R"("-1.25")"), "only an order of two or more legs may be priced below zero" },
        { "/v1/orders", limit(R"("1")", R"("-1.25")"), "only an order of two or more legs may be priced below zero" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1","price":"-5")"), "a MARKET order takes no price" },
        { "/v1/orders", order(R"("type":"LIMIT","qty":"1","price":"1.00","stopPrice":"0.90")"),
            "a LIMIT order takes no stopPrice" },
        { "/v1/orders", order(R"("type":"STOP","qty":"1","price":"1.00","stopPrice":"0.90")"),
            "a STOP order takes no price" },
        // Legs.
        { "/v1/orders", spread(5, R"("1.25")"), "an order has at most 4 legs" },
        { "/v1/orders", spread(2, R"("1.25")", "-1"), "a leg's ratioQty must be a whole number above 0" },
        { "/v1/orders", spread(2, R"("1.25")", "1.5"), "a leg's ratioQty must be a whole number above 0" },
        { "/v1/orders", spread(2, R"("1.25")", R"("0x2")"), R"(ratioQty is not a plain decimal number: "0x2")" },
        { "/v1/orders", spread(2, R"("1.25")", R"(" 1")"), R"(ratioQty is not a plain decimal number: " 1")" },
        { "/v1/orders", spread(2, R"("1.25")", "1", "KVXA  270108C09990000"), "unknown symbol KVXA  270108C09990000" },
        { "/v1/orders", spread(2, R"("1.25")", "1", listed, "SHORT"),
            R"(a leg's side must be BUY or SELL, not "SHORT")" },
        // Names the API does not know.
        { "/v1/orders", order(R"("type":"TRAILING","qty":"1")"), "type must be LIMIT, MARKET, STOP or STOP_LIMIT" },
        { "/v1/orders", order(R"("type":"LIMIT","qty":"1","price":"1.00","securityType":"FUT")"),
            R"(securityType is CS or OPT, not "FUT")" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1")", "NOPE"), "unknown symbol NOPE" },
        { "/v1/orders",
            R"({"accountId":"KVX10001","symbol":"BRKT","side":"BUY","timeInForce":"GTX","type":"MARKET","qty":"1"})",
            "timeInForce must be DAY, GTC, IOC, FOK or EXT" },
        // A contract named by its symbol alone counts contracts.
        { "/v1/orders", order(R"("type":"LIMIT","qty":"1.5","price":"1.25")", listed), "qty must be whole contracts" },
        { "/v1/orders",
            R"({"accountId":"KVX10001","symbol":"BRKT","side":"BUY","timeInForce":"EXT","type":"MARKET","qty":"1"})",
            "EXT is for limit orders on stocks only" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1","extra":)" + deep), "the body nests deeper than 32 levels" },
        // A preview reads its body the same way.
        { "/v1/orders/preview", limit(R"("+5")", R"("1.00")"), R"(qty is not a plain decimal number: "+5")" },
        { "/v1/orders/preview", limit(R"("1")", "1e20"), "price 1e20 is above 9,999,999.99" },
        { "/v1/orders/preview", spread(2, R"("1.25")", "1", listed, "SHORT"),
            R"(a leg's side must be BUY or SELL, not "SHORT")" },
        // Replaces to such values.
        { "/v1/orders/replace", replace(R"("type":"LIMIT","qty":"0x10","price":"1.00")"),
            R"(qty is not a plain decimal number: "0x10")" },
        { "/v1/orders/replace", replace(R"("type":"LIMIT","qty":"10","price":1e20)"),
            "price 1e20 is above 9,999,999.99" },
        { "/v1/orders/replace", replace(R"("type":"LIMIT","qty":"10","price":"-1.25")"),
            "only an order of two or more legs may be priced below zero" },
        { "/v1/orders/replace", replace(R"("type":"MARKET","qty":"10","price":"-5")"),
            "a MARKET order takes no price" },
        { "/v1/orders/replace", replace(R"("type":"LIMIT","qty":"10")"), "a limit order needs a price" },
        // Every order of a linked one.
        { "/v1/orders/advanced", bracket("1e20"), "price 1e20 is above 9,999,999.99" },
        { "/v1/orders/advanced", bracket(R"("99999999")"), "price 99999999 is above 9,999,999.99" },
        { "/v1/orders/advanced",
            linked("OCO",
                R"("orders":[)" + member("BUY", R"("type":"LIMIT","qty":"+5","price":"1.00")") + ","
                    + member("BUY", R"("type":"LIMIT","qty":"5","price":"1.10")") + "]"),
            R"(qty is not a plain decimal number: "+5")" },
        { "/v1/orders/advanced",
            linked("OTO",
                R"("parent":)" + member("BUY", R"("type":"LIMIT","qty":"5","price":"1.00")") + R"(,"children":[)"
                    + member("SELL", R"("type":"MARKET","qty":"5","price":"-5")") + "]"),
            "a MARKET order takes no price" },
        { "/v1/orders/advanced",
            linked("OCO",
                R"("orders":[)" + member("BUY", R"("type":"LIMIT","qty":"5","price":"1.00")") + ","
                    + std::string(R"({"symbol":"KVXA  270108C09990000","side":"BUY","timeInForce":"GTC",)")
                    + R"("securityType":"OPT","type":"LIMIT","qty":"1","price":"1.25"}])"),
            "unknown symbol KVXA  270108C09990000" },
    };
    auto const before = sandbox.get("/__sandbox/orders").json();
    for (auto const& [path, body, why] : cases) {
        auto const answer = post(path, body);
        EXPECT_EQ(answer.status, 400) << path << " " << body.substr(0, 300);
        EXPECT_EQ(answer.json().value("error", ""), why) << path << " " << body.substr(0, 300);
    }
    EXPECT_TRUE(sandbox.get("/__sandbox/orders").json() == before) << "nothing booked, nothing replaced";
}

TEST(SandboxOrderBodies, SoundOrdersOfEveryKindAreStillBooked)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const post = [&](char const* path, std::string const& body) {
        return sandbox.call(http::verb::post, path, body, session.access);
    };
    auto const before = sandbox.get("/__sandbox/orders").json().size();
    std::vector<std::string> const placed {
        limit(R"("2.5")", R"("1.05")"),
        limit("3", "1.05"),
        limit(R"("2.50000")", R"("1.0500")"),
        limit("2.5", "1.05e0"),
        limit(R"("100")", R"("0.5123")"),
        spread(2, R"("-1.25")"),
        spread(4, R"("1.25")", "2"),
        order(R"("type":"LIMIT","qty":"2","price":"1.25")", listed),
        order(R"("type":"STOP_LIMIT","qty":"1","price":"9999999.99","stopPrice":"9999999.00")"),
    };
    for (auto const& body : placed) {
        auto const answer = post("/v1/orders", body);
        ASSERT_EQ(answer.status, 200) << body << ": " << answer.body;
        EXPECT_TRUE(answer.json()["success"].get<bool>()) << body << ": " << answer.body;
    }
    auto const preview = post("/v1/orders/preview", limit(R"("10")", R"("1.00")"));
    EXPECT_EQ(preview.status, 200) << preview.body;
    auto const linked_order = post("/v1/orders/advanced", bracket(R"("9999999.99")"));
    ASSERT_EQ(linked_order.status, 200) << linked_order.body;
    EXPECT_TRUE(linked_order.json()["success"].get<bool>()) << linked_order.body;

    auto const working = post("/v1/orders", limit(R"("10")", R"("1.00")")).json();
    auto const replaced = post("/v1/orders/replace",
        R"({"origClOrdId":")" + working["clOrdId"].get<std::string>() + R"(",)"
            + order(R"("type":"LIMIT","qty":"20","price":1.1)").substr(1))
                              .json();
    EXPECT_TRUE(replaced["success"].get<bool>()) << replaced.dump();
    auto const orders = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(orders.size(), before + placed.size() + 3 + 1) << "each place one order, the bracket three";
    EXPECT_EQ(orders.back()["price"].get<double>(), 1.1);
    EXPECT_EQ(orders.back()["qty"].get<double>(), 20);
}

} // namespace
} // namespace kovex::sandbox
