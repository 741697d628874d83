// A chart page's place, replace and cancel bodies as the proxy makes them ready: each refused
// with its text, or written again from what was read.
#include "chart_orders.h"

#include <kovex/core/json.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::net::detail {
namespace {

// One row of the table. Just one of sent and refused is filled, and the loop tells the two kinds
// apart by whether refused is empty.
struct Case {
    // Decides which members the body may have: qty is taken in a place but refused in a cancel.
    std::string path;
    // Kept as raw text, because a parsed value would already have lost what many rows are about: a
    // member given twice, or the digits of a number as written.
    std::string body;
    // The body that goes out (without a place's own client order id), or the refusal's text.
    std::string sent;
    // Compared whole with the error, so a change of wording in the proxy must be made here too.
    std::string refused;
};

// A place body of the page's broker port around `extra` members.
std::string place(std::string const& extra)
{
    // The closing brace is added after `extra`, so `extra` is either empty or starts with a comma.
    // With ,"qty":"1000000" the body holds qty twice, first "1" and then "1000000".
    return R"({"accountId":"A1","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"1","timeInForce":"DAY","price":"10.00")"
        + extra + "}";
}

// The members of a place with origClOrdId in front; `extra` follows the same rule.
std::string replace(std::string const& extra)
{
    return R"({"origClOrdId":"C-1","accountId":"A1","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"1","timeInForce":"DAY","price":"10.00")"
        + extra + "}";
}

// Has no type, qty or price, so a row can add qty through `extra` and have it refused as a member
// not taken, not as one given twice.
std::string cancel(std::string const& extra)
{
    return R"({"origClOrdId":"C-1","accountId":"A1","symbol":"KVXA","side":"BUY","securityType":"CS")" + extra + "}";
}

// Compared as text with what goes out, so the order of members counts, and so does "1" in quotes
// against a bare 1.
std::string const placed
    = R"({"accountId":"A1","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"1","timeInForce":"DAY","price":"10.00"})";
std::string const replaced
    = R"({"origClOrdId":"C-1","accountId":"A1","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"1","timeInForce":"DAY","price":"10.00"})";
std::string const cancelled
    = R"({"origClOrdId":"C-1","accountId":"A1","symbol":"KVXA","side":"BUY","securityType":"CS"})";

// Keeps failure messages readable for the rows with the long symbol. The cancel body built from it
// would show its first 200 bytes and then "(10033 bytes)".
std::string shown(std::string const& text)
{
    return text.size() > 200 ? text.substr(0, 200) + "… (" + std::to_string(text.size()) + " bytes)" : text;
}

// Runs each row through ready_chart_order and checks either the refusal's text or the body that
// comes out, with the client order id of a place taken off first.
TEST(ChartOrders, APagesPlaceReplaceAndCancelAreRefusedWithTheirTextOrSentAsWrittenAgain)
{
    // Made of a letter that KVXA also has, so its length is the one thing that can get it refused.
    std::string const long_symbol(10'000, 'K');
    // In the raw strings \r\n is a JSON escape that becomes a line break when the body is read. At
    // the end of a symbol it is dropped, but with text after it the symbol is refused. A refusal
    // repeats an unknown member's name when it is short and plain, as with evil, and leaves out
    // the name of 40 letters and the one holding a line break. Among the numbers,
    // 1.0000000000000000001e1 would become 10 in a double and is refused, 2.5e0 is exactly 2.5 and
    // goes out, and 1e6 reads exactly but is over the limit.
    std::vector<Case> const cases {
        // Sound bodies go as the page wrote them.
        { "/v1/orders", place(""), placed, "" },
        { "/v1/orders/replace", replace(""), replaced, "" },
        { "/v1/orders/cancel", cancel(""), cancelled, "" },
        // A member given twice, at the top or inside legs, names two things.
        { "/v1/orders/cancel", R"({"origClOrdId":"A1","origClOrdId":"B2"})", "", "The order gives a member twice" },
        { "/v1/orders", place(R"(,"qty":"1000000")"), "", "The order gives a member twice" },
        { "/v1/orders", place(R"(,"legs":[{"ratioQty":"1","ratioQty":"2"}])"), "", "The order gives a member twice" },
        { "/v1/orders/replace", replace(R"(,"legs":[{"ratioQty":1},{"ratioQty":1,"ratioQty":9}])"), "",
            "The order gives a member twice" },
        // A member in other letter case is never read by the checks.
        { "/v1/orders/replace", replace(R"(,"Price":"1e20")"), "", "The order writes price as Price" },
        { "/v1/orders", place(R"(,"SYMBOL":"KVXB")"), "", "The order writes symbol as SYMBOL" },
        { "/v1/orders/cancel", cancel(R"(,"origclordid":"B2")"), "", "The order writes origClOrdId as origclordid" },
        { "/v1/orders", place(R"(,"OrigClOrdId":"B2")"), "", "The order writes origClOrdId as OrigClOrdId" },
        // A member the path does not take is refused, not sent.
        { "/v1/orders/replace", replace(R"(,"evil":"x\r\nY")"), "", "The order has a member it does not take: evil" },
        { "/v1/orders", place(R"(,"legs":[{"ratioQty":"1"}])"), "", "The order has a member it does not take: legs" },
        { "/v1/orders", place(R"(,"clientId":"mine")"), "", "The order has a member it does not take: clientId" },
        { "/v1/orders", place(R"(,"origClOrdId":"C-1")"), "", "The order has a member it does not take: origClOrdId" },
        { "/v1/orders/cancel", cancel(R"(,"qty":"5")"), "", "The order has a member it does not take: qty" },
        { "/v1/orders/cancel", cancel(R"(,"x\r\nY":1)"), "", "The order has a member it does not take" },
        { "/v1/orders/cancel", cancel(",\"" + std::string(40, 'a') + "\":1"), "",
            "The order has a member it does not take" },
        // The symbol by the rule every outside symbol passes.
        { "/v1/orders", R"({"symbol":"KVXA\r\n","side":"BUY","type":"MARKET","qty":"1","timeInForce":"DAY"})",
            R"({"symbol":"KVXA","side":"BUY","type":"MARKET","qty":"1","timeInForce":"DAY"})", "" },
        { "/v1/orders", R"({"symbol":")" + long_symbol + R"(","side":"BUY","type":"MARKET","qty":"1"})", "",
            "The order's symbol is not a symbol" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","symbol":"KVXA\r\nX-Evil: 1","qty":"1","type":"MARKET"})", "",
            "The order's symbol is not a symbol" },
        { "/v1/orders/cancel", R"({"origClOrdId":"C-1","symbol":")" + long_symbol + R"("})", "",
            "The order's symbol is not a symbol" },
        { "/v1/orders/cancel", R"({"origClOrdId":"C-1","symbol":"kvxa"})", R"({"origClOrdId":"C-1","symbol":"KVXA"})",
            "" },
        // An index the chart shows is a symbol (its options' orders name it).
        { "/v1/orders/cancel", R"({"origClOrdId":"C-1","symbol":"$spx"})", R"({"origClOrdId":"C-1","symbol":"$SPX"})",
            "" },
        { "/v1/orders", R"({"symbol":7,"qty":"1","type":"MARKET"})", "", "The order's symbol must be a text" },
        { "/v1/orders/cancel", R"({"origClOrdId":["A1","B2"]})", "", "The order's origClOrdId must be a text" },
        { "/v1/orders/cancel", R"({"origClOrdId":"C-1","strikePrice":{"a":1}})", "",
            "The order's strikePrice must be a number" },
        // Lower-case words go in the wire's forms, the members in their order.
        { "/v1/orders",
            R"({"timeInForce":"gtc","price":"10.00","qty":"1","type":"limit","side":"buy","symbol":"kvxa","accountId":"A1"})",
            R"({"accountId":"A1","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"1","timeInForce":"GTC","price":"10.00"})",
            "" },
        { "/v1/orders/replace",
            R"({"origClOrdId":"C-1","symbol":"nasdaq:kvxa","side":"sell","type":" stop","qty":"2","stopPrice":"9.50","timeInForce":"day"})",
            R"({"origClOrdId":"C-1","symbol":"KVXA","side":"SELL","type":"STOP","qty":"2","timeInForce":"DAY","stopPrice":"9.50"})",
            "" },
        // Numbers: with an exponent as without, what a double cannot hold is refused.
        { "/v1/orders", place(R"(,"stopPrice":1.0000000000000000001e1)"), "",
            "The number 1.0000000000000000001e1 does not read as written" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":1.0000000000000000001e1})", "",
            "The number 1.0000000000000000001e1 does not read as written" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":10.0000000000000000001})", "",
            "The number 10.0000000000000000001 does not read as written" },
        { "/v1/orders/cancel", cancel(R"(,"strikePrice":1.5000000000000000001E2)"), "",
            "The number 1.5000000000000000001E2 does not read as written" },
        { "/v1/orders",
            R"({"symbol":"KVXA","side":"BUY","type":"MARKET","qty":2.5e0,"timeInForce":"DAY","price":null})",
            R"({"symbol":"KVXA","side":"BUY","type":"MARKET","qty":2.5,"timeInForce":"DAY"})", "" },
        { "/v1/orders", R"({"symbol":"KVXA","side":"BUY","type":"MARKET","qty":1e6,"timeInForce":"DAY"})", "",
            "Must be 999,999 or less" },
        // The order checks read what goes out.
        { "/v1/orders", place(R"(,"stopPrice":"9.00")"), "", "A limit order takes no stop price" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":"1.001"})", "",
            "Prices go in steps of $0.01" },
        { "/v1/orders/cancel", "[]", "", "The order request has no body" },
        { "/v1/orders/cancel", R"({"origClOrdId":)", "", "The order request does not read" },
    };
    // Counts up for refused rows too, so no two calls in the loop share a number.
    std::uint64_t id = 0;
    for (auto const& c : cases) {
        auto const ready = ready_chart_order(c.path, c.body, ++id);
        if (!c.refused.empty()) {
            // The error is read just when there is no body. If a body came out where a refusal was
            // due, the message shows it after "sent: ".
            EXPECT_EQ(ready ? std::string("sent: ") + *ready : ready.error(), c.refused)
                << c.path << " " << shown(c.body);
            continue;
        }
        // Ends the whole test, not just this row, because the lines below read the body.
        ASSERT_TRUE(ready) << c.path << " " << shown(c.body) << ": " << ready.error();
        auto sent = core::json_read(*ready);
        ASSERT_TRUE(sent) << *ready;
        // A place gains a clientId that the table cannot foretell, so its prefix is checked and
        // the member removed before the comparison. A missing one reads as empty text and fails
        // the prefix check.
        if (c.path == "/v1/orders") {
            EXPECT_TRUE(sent->value("clientId", "").starts_with("kx-")) << *ready;
            sent->erase("clientId");
        }
        // Nothing was removed for a replace or a cancel, so a clientId in either would show up
        // here. In one row "nasdaq:kvxa" must have become "KVXA" and " stop" become "STOP", with
        // stopPrice moved behind timeInForce.
        EXPECT_EQ(core::json_dump(*sent), c.sent) << c.path << " " << shown(c.body);
    }
}

// The two places have the same body and differ only in the number passed, 1 and 2, so that number
// alone must be enough to make the ids differ.
TEST(ChartOrders, EachPlaceGetsAClientOrderIdOfItsOwn)
{
    auto const first = ready_chart_order("/v1/orders", place(""), 1);
    auto const second = ready_chart_order("/v1/orders", place(""), 2);
    ASSERT_TRUE(first && second);
    // A body that does not read, or has no clientId, gives null. Two such results are equal, so
    // the check for different ids fails instead of passing on nothing.
    auto const id = [](std::string const& text) { return core::json_read(text).value_or(Json())["clientId"]; };
    EXPECT_NE(id(*first), id(*second));
    // A replace names its order by origClOrdId and must come out without an id of its own.
    EXPECT_FALSE(core::json_read(*ready_chart_order("/v1/orders/replace", replace(""), 3))->contains("clientId"));
}

} // namespace
} // namespace kovex::net::detail
