// Order bodies posted straight to the sandbox over loopback, read as a broker's gateway reads
// them: a body no real broker would book is answered 400 with its reason and books nothing, in
// plain, preview, replace and linked orders alike (a replace that would change what the order
// is, a member on another account, a bracket's exits on the wrong side or larger than its entry,
// a client order id too long or with control characters), and sound bodies of every kind are
// booked.
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::sandbox {
namespace {

// The layout is the usual option symbol: the root padded with blanks to six characters, the
// expiry, C or P, then the strike in thousandths, so 00190000 is a strike of 190. The two blanks
// belong to the symbol and come back in the expected reasons, so the text must stay exactly as
// written here.
constexpr char const* listed = "KVXA  270108C00190000";

// A stock order of the live account with the members given, written as they stand.
std::string order(std::string const& members, std::string const& symbol = "BRKT")
{
    // The body is joined as text and not built as a Json object, because an object would keep one
    // of two members named qty and would rewrite numbers such as 1e20 or 1.00000000000000001
    // before they were sent. `members` must be non-empty and carry no comma at either end. The
    // account stands first, in the spelling that with_client_id and the account swap in the
    // refusal test look for.
    return R"({"accountId":"KVX10001","symbol":")" + symbol + R"(","side":"BUY","timeInForce":"DAY",)" + members + "}";
}

// Both arguments are raw JSON, so the caller chooses between text and number: limit("3", "1.05")
// sends two numbers, while a quoted "3" inside a raw string sends a text. The distinction matters
// to the cases: 1e12 as a number is read and found too large, but "1e12" as a text is refused as
// no plain decimal.
std::string limit(std::string const& qty, std::string const& price)
{
    return order(R"("type":"LIMIT","qty":)" + qty + R"(,"price":)" + price);
}

// A limit order on KVXA with `count` legs of the contract, the ratio and the side written as given.
std::string spread(int count, std::string const& price, std::string const& ratio = "1",
    std::string const& contract = listed, std::string const& side = "BUY")
{
    // All legs are alike, so spread(2, ...) has two legs on the same contract and side. `ratio` is
    // raw JSON like the quantities in limit, which lets a case send -1 as a number or "0x2" as a
    // text.
    std::string legs;
    for (int i = 0; i < count; ++i)
        legs += std::string(i ? "," : "") + R"({"symbol":")" + contract + R"(","side":")" + side + R"(","ratioQty":)"
            + ratio + R"(,"securityType":"OPT","positionEffect":"OPEN","putCall":"CALL"})";
    // An empty price leaves the member out altogether, which is how a case asks for a limit order
    // without a price; sending an empty text would test another rule.
    std::string const priced = price.empty() ? "" : R"("price":)" + price + ",";
    // The order's own symbol is KVXA and its own side stays BUY whatever side the legs are given,
    // so a case that changes `side` differs in its legs alone.
    return order(R"("type":"LIMIT","qty":"1",)" + priced + R"("securityType":"OPT","legs":[)" + legs + "]", "KVXA");
}

// A linked order of the live account; `payload` holds its members.
std::string linked(std::string const& type, std::string const& payload)
{
    // The two closing braces end the payload and then the whole body. The account is spelled as in
    // order(), so with_client_id works on linked bodies too and puts the id inside the payload.
    return R"({"type":")" + type + R"(","payload":{"accountId":"KVX10001",)" + payload + "}}";
}

// A member names no account of its own unless `terms` brings one, as other_account does. `terms`
// goes last, just before the closing brace, so it must not end in a comma.
std::string member(std::string const& side, std::string const& terms)
{
    return R"({"symbol":"BRKT","side":")" + side + R"(","timeInForce":"GTC","securityType":"CS",)" + terms + "}";
}

// A bracket of an entry and its exits, each side and terms as given.
std::string bracket_of(std::string const& entry_side, std::string const& entry, std::string const& exit_side,
    std::string const& profit, std::string const& stop)
{
    // Both exits take the same side. A case that gives the wrong one therefore has two faulty
    // exits, and its expected reason names the profitTarget.
    return linked("BRACKET",
        R"("entry":)" + member(entry_side, entry) + R"(,"profitTarget":)" + member(exit_side, profit)
            + R"(,"stopLoss":)" + member(exit_side, stop));
}

// The price is raw JSON here, quotes included if it is to be a text, unlike sale_bracket, which
// adds the quotes itself. The stop at 0.50 is already on the right side of the entry at 1.00, so a
// case built with this helper varies the profit price alone.
std::string bracket(std::string const& profit_price)
{
    return bracket_of("BUY", R"("type":"LIMIT","qty":"10","price":"1.00")", "SELL",
        R"("type":"LIMIT","qty":"10","price":)" + profit_price, R"("type":"STOP","qty":"10","stopPrice":"0.50")");
}

// A sale's bracket with its exits at these prices and of these quantities.
std::string sale_bracket(std::string const& profit_price, std::string const& stop_price, std::string const& qty = "10")
{
    // For a sale the exits are mirrored: with the entry at 1.00, 0.90 and 1.10 are a sound profit
    // and stop. `qty` sets both exits and leaves the entry at 10, so 11 is more than the entry and
    // 4 closes part of it.
    return bracket_of("SELL", R"("type":"LIMIT","qty":"10","price":"1.00")", "BUY",
        R"("type":"LIMIT","qty":")" + qty + R"(","price":")" + profit_price + R"(")",
        R"("type":"STOP","qty":")" + qty + R"(","stopPrice":")" + stop_price + R"(")");
}

// An OTO whose child carries `child_members` (an "accountId" among them, say).
std::string oto(std::string const& child_members)
{
    // `child_members` is put in front of the child's type, so it must be empty or end in a comma.
    return linked("OTO",
        R"("parent":)" + member("BUY", R"("type":"LIMIT","qty":"5","price":"1.00")") + R"(,"children":[)"
            + member("SELL", child_members + R"("type":"LIMIT","qty":"5","price":"1.10")") + "]");
}

// The trailing comma lets this go in front of further members, both in a member's terms and in
// oto().
std::string const other_account = R"("accountId":"KVX10002",)";

// The body with the first `from` in it written as `to`.
std::string with(std::string body, std::string const& from, std::string const& to)
{
    // `from` must occur in the body: if it does not, find gives npos and replace throws
    // std::out_of_range, so a helper whose wording has changed stops the test instead of sending
    // an unaltered body. The body is taken by value, so the caller's text is untouched.
    return body.replace(body.find(from), from.size(), to);
}

// The body's account followed by a client order id.
std::string with_client_id(std::string const& body, std::string const& id)
{
    // dump() adds the quotes and escapes CR, LF and tab, which may not stand raw in a JSON string.
    // It leaves characters such as U+2028 as raw UTF-8, which is why the cases that need the
    // escaped form write it out through order() instead.
    return with(body, R"("accountId":"KVX10001",)", R"("accountId":"KVX10001","clientId":)" + Json(id).dump() + ",");
}

struct Case {
    char const* path;
    std::string body;
    // The whole text of the answer's error member, compared for equality, so a change of wording
    // or of number format in a reason shows up here.
    std::string why;
};

// The two working orders are placed first, then the book is read, then all cases are sent and the
// book is read once more. One comparison at the end thus covers every case, but it does not tell
// which body changed the book; the status and reason checks in the loop are the ones that name a
// body.
TEST(SandboxOrderBodies, AnOrderNoBrokerWouldBookIsAnswered400WithItsReasonAndBooksNothing)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const post = [&](char const* path, std::string const& body) {
        return sandbox.call(http::verb::post, path, body, session.access);
    };
    // The order that most replace cases aim at: BRKT, BUY, 10 at 1.00, no legs. The reasons that
    // say what a replace keeps quote these values, so they must change together.
    auto const working = post("/v1/orders", limit(R"("10")", R"("1.00")")).json();
    // An assertion and not an expectation, since the cases below need this order's clOrdId and
    // would mean nothing without it.
    ASSERT_TRUE(working["success"].get<bool>()) << working.dump();
    // Two legs, each BUY 1 of the listed contract; the replace cases on legs differ from this in
    // the count, the side, the ratio or the contract, one at a time.
    auto const working_spread = post("/v1/orders", spread(2, R"("1.25")")).json();
    ASSERT_TRUE(working_spread["success"].get<bool>()) << working_spread.dump();
    // A replace of a working order with the body given.
    auto const replacing = [](Json const& placed, std::string const& body) {
        // substr(1) drops the body's opening brace so that the new one, with origClOrdId as its
        // first member, takes its place: {"accountId":...} becomes
        // {"origClOrdId":"...","accountId":...}.
        return R"({"origClOrdId":")" + placed["clOrdId"].get<std::string>() + R"(",)" + body.substr(1);
    };
    // order() gives the same account, symbol and side as the working order, so such a replace can
    // be refused only for its terms.
    auto const replace = [&](std::string const& terms) { return replacing(working, order(terms)); };
    // A sound set of terms, equal to the working order's own. It is used where something else is
    // the fault: the symbol, the side, the account, or the exits of a bracket with this entry.
    auto const terms = std::string(R"("type":"LIMIT","qty":"10","price":"1.00")");
    auto const client_id
        = [](std::string const& id) { return order(R"("type":"MARKET","qty":"1","clientId":)" + Json(id).dump()); };
    // This builds 10,000 objects one inside the other around the value 1. The braces balance, so
    // the text is well-formed JSON and its depth is what the case is about.
    std::string deep;
    for (int i = 0; i < 10'000; ++i)
        deep += R"({"a":)";
    deep += "1" + std::string(10'000, '}');

    // Where a body breaks more than one rule, the expected reason also fixes which check comes
    // first. The five-legged replace has its symbol rewritten to BRKT so that the legs are
    // reached, and its reason names them although its securityType differs too. Reasons about size
    // and increment quote the price as it was written, such as 1e20, while a bracket's reasons
    // format it: four decimals below 1, as 0.9000, and two from 1 up. The literal with \x7f is
    // split because a hex escape would otherwise take in the digit after it.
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
        // Replaces of what a replace keeps: refused, not dropped.
        { "/v1/orders/replace", replacing(working, order(terms, "TAPE")),
            "a replace keeps the order's symbol BRKT, not TAPE" },
        { "/v1/orders/replace", replacing(working, with(order(terms), R"("side":"BUY")", R"("side":"SELL")")),
            "a replace keeps the order's side BUY, not SELL" },
        { "/v1/orders/replace", replace(terms + R"(,"securityType":"OPT")"),
            "a replace keeps the order's securityType CS, not OPT" },
        { "/v1/orders/replace",
            replacing(working, with(spread(5, R"("1.25")"), R"("symbol":"KVXA")", R"("symbol":"BRKT")")),
            "a replace keeps the order's 0 legs, not 5" },
        { "/v1/orders/replace", replacing(working_spread, spread(3, R"("1.25")")),
            "a replace keeps the order's 2 legs, not 3" },
        { "/v1/orders/replace", replacing(working_spread, spread(2, R"("1.25")", "1", listed, "SELL")),
            "a replace keeps leg 1 as KVXA  270108C00190000 BUY 1, not KVXA  270108C00190000 SELL 1" },
        { "/v1/orders/replace", replacing(working_spread, spread(2, R"("1.25")", "2")),
            "a replace keeps leg 1 as KVXA  270108C00190000 BUY 1, not KVXA  270108C00190000 BUY 2" },
        { "/v1/orders/replace", replacing(working_spread, spread(2, R"("1.25")", "1", "KVXA  270108P00190000")),
            "a replace keeps leg 1 as KVXA  270108C00190000 BUY 1, not KVXA  270108P00190000 BUY 1" },
        // Client order ids a broker's field does not hold.
        { "/v1/orders", client_id(std::string(65, 'c')), "clientId is longer than 64 characters" },
        { "/v1/orders", client_id(std::string(5000, 'c')), "clientId is longer than 64 characters" },
        { "/v1/orders", client_id("desk-7\r\nX"), "clientId holds a control character" },
        { "/v1/orders", client_id("desk\t7"), "clientId holds a control character" },
        { "/v1/orders",
            client_id("desk\x7f"
                      "7"),
            "clientId holds a control character" },
        // C1 controls and the line and paragraph separators, raw or escaped in the JSON.
        { "/v1/orders",
            client_id("desk\u0085"
                      "7"),
            "clientId holds a control character" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1","clientId":"desk\u00857")"),
            "clientId holds a control character" },
        { "/v1/orders",
            client_id("desk\u0080"
                      "7"),
            "clientId holds a control character" },
        { "/v1/orders",
            client_id("desk\u009f"
                      "7"),
            "clientId holds a control character" },
        { "/v1/orders",
            client_id("desk\u2028"
                      "7"),
            "clientId holds a control character" },
        { "/v1/orders", order(R"("type":"MARKET","qty":"1","clientId":"desk\u20297")"),
            "clientId holds a control character" },
        { "/v1/orders/advanced",
            with_client_id(bracket(R"("1.10")"),
                "desk\u2028"
                "8"),
            "clientId holds a control character" },
        { "/v1/orders/advanced", with_client_id(bracket(R"("1.10")"), std::string(65, 'c')),
            "clientId is longer than 64 characters" },
        // A linked order's members are all on its account.
        { "/v1/orders/advanced", oto(other_account),
            "every order of an advanced order is on its account KVX10001, not KVX10002" },
        { "/v1/orders/advanced",
            linked("OTOCO",
                R"("parent":)" + member("BUY", R"("type":"LIMIT","qty":"5","price":"1.00")") + R"(,"children":[)"
                    + member("SELL", R"("type":"LIMIT","qty":"5","price":"1.10")") + ","
                    + member("SELL", other_account + R"("type":"STOP","qty":"5","stopPrice":"0.90")") + "]"),
            "every order of an advanced order is on its account KVX10001, not KVX10002" },
        { "/v1/orders/advanced",
            bracket_of("BUY", other_account + terms, "SELL", R"("type":"LIMIT","qty":"10","price":"1.10")",
                R"("type":"STOP","qty":"10","stopPrice":"0.90")"),
            "every order of an advanced order is on its account KVX10001, not KVX10002" },
        // A bracket's exits on the far side of its entry, and no larger than it.
        { "/v1/orders/advanced", bracket(R"("0.90")"),
            "a bracket's profitTarget at 0.9000 must be above its entry at 1.00 for a buy" },
        { "/v1/orders/advanced", bracket(R"("1.00")"),
            "a bracket's profitTarget at 1.00 must be above its entry at 1.00 for a buy" },
        { "/v1/orders/advanced",
            bracket_of("BUY", terms, "SELL", R"("type":"LIMIT","qty":"10","price":"1.10")",
                R"("type":"STOP","qty":"10","stopPrice":"1.05")"),
            "a bracket's stopLoss at 1.05 must be below its entry at 1.00 for a buy" },
        { "/v1/orders/advanced", sale_bracket("1.10", "0.90"),
            "a bracket's profitTarget at 1.10 must be below its entry at 1.00 for a sale" },
        { "/v1/orders/advanced", sale_bracket("0.90", "0.95"),
            "a bracket's stopLoss at 0.9500 must be above its entry at 1.00 for a sale" },
        { "/v1/orders/advanced", sale_bracket("0.90", "1.10", "11"),
            "a bracket's profitTarget is for 11, more than its entry's 10" },
        { "/v1/orders/advanced",
            bracket_of("BUY", terms, "SELL", R"("type":"LIMIT","qty":"10","price":"1.10")",
                R"("type":"STOP","qty":"10.5","stopPrice":"0.90")"),
            "a bracket's stopLoss is for 10.5, more than its entry's 10" },
        { "/v1/orders/advanced",
            bracket_of("BUY", terms, "BUY", R"("type":"LIMIT","qty":"10","price":"1.10")",
                R"("type":"STOP","qty":"10","stopPrice":"0.90")"),
            "a bracket's profitTarget must SELL what its entry buys" },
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
    // The book as each account's orders give it, and as the control interface does.
    auto const book = [&] {
        // Whole answers are kept and not just counts, so a replace that altered a price or
        // quantity in place would show as well as a new order.
        return Json::array({ sandbox.get("/__sandbox/orders").json(),
            sandbox.get("/v2/accounts/KVX10001/orders/history?limit=500", session.access).json(),
            sandbox.get("/v2/accounts/KVX10002/orders/history?limit=500", session.access).json() });
    };
    // This must be read after the two working orders are placed and before the first case is sent,
    // or the comparison at the end would see those orders as a change.
    auto const before = book();
    for (auto const& [path, body, why] : cases) {
        auto const answer = post(path, body);
        // An expectation, so one wrong answer does not keep the remaining cases from running. The
        // body is cut to 300 characters because the deeply nested one is over 60,000 long.
        EXPECT_EQ(answer.status, 400) << path << " " << body.substr(0, 300);
        // An answer without an error member reads as an empty text, which equals none of the
        // reasons and so fails too.
        EXPECT_EQ(answer.json().value("error", ""), why) << path << " " << body.substr(0, 300);
    }
    // A replace that names another account finds no order there.
    auto const elsewhere
        = post("/v1/orders/replace", with(replace(terms), R"("accountId":"KVX10001")", R"("accountId":"KVX10002")"));
    // The terms are those of the working order and only the account differs, so the answer is 404
    // for an order not found and not 400 for a bad body.
    EXPECT_EQ(elsewhere.status, 404) << elsewhere.body;
    // Read after the replace on the other account, so that one is covered as well. Comparing
    // inside EXPECT_TRUE keeps a failure to this message, where EXPECT_EQ would print both books.
    EXPECT_TRUE(book() == before) << "nothing booked, nothing replaced";
}

// The counterpart of the refusals: bodies at the edge of what is allowed, to show that the checks
// do not refuse too much. The count at the end relies on each earlier step having booked what it
// should, hence the assertions on the way.
TEST(SandboxOrderBodies, SoundOrdersOfEveryKindAreStillBooked)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const post = [&](char const* path, std::string const& body) {
        return sandbox.call(http::verb::post, path, body, session.access);
    };
    // The final count is taken relative to this one, so the test does not depend on the book being
    // empty at the start.
    auto const before = sandbox.get("/__sandbox/orders").json().size();
    // Several bodies sit on a limit: 2.50000 has five decimals written but the last are zeros, so
    // it is no finer than four; 1.05e0 is fine as a JSON number; 0.5123 uses four decimals below
    // 1; four legs and 9999999.99 are the most allowed. The client ids are near misses in UTF-8:
    // U+00A3 shares its lead byte C2 with the C1 controls, and U+2013 begins with the same E2 80
    // as U+2028.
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
        // Letters and signs beside the control characters' bytes are no control characters.
        order(R"("type":"MARKET","qty":"1","clientId":"\u00a3-desk")"),
        order(R"("type":"MARKET","qty":"1","clientId":"desk\u20137\u00ff")"),
    };
    for (auto const& body : placed) {
        auto const answer = post("/v1/orders", body);
        ASSERT_EQ(answer.status, 200) << body << ": " << answer.body;
        // The status alone does not prove a booking: a place may also answer with success false
        // and a text, as one refused for want of buying power does, so both are checked.
        EXPECT_TRUE(answer.json()["success"].get<bool>()) << body << ": " << answer.body;
    }
    // A preview must book nothing. It is left out of the count at the end, which would be one too
    // high if it did.
    auto const preview = post("/v1/orders/preview", limit(R"("10")", R"("1.00")"));
    EXPECT_EQ(preview.status, 200) << preview.body;
    // A bracket of either side whose exits stand beyond its entry, one whose exits close less
    // than it opens, and the longest client order id.
    for (auto const& body : std::vector<std::string> { bracket(R"("9999999.99")"), sale_bracket("0.90", "1.10"),
             sale_bracket("0.90", "1.10", "4"), with_client_id(bracket(R"("1.01")"), std::string(64, 'c')) }) {
        auto const linked_order = post("/v1/orders/advanced", body);
        // Each of these four bodies has to book its three orders for the count below to hold, so
        // the loop stops at the first that does not.
        ASSERT_EQ(linked_order.status, 200) << linked_order.body;
        EXPECT_TRUE(linked_order.json()["success"].get<bool>()) << linked_order.body;
    }

    // From here the order of the steps matters: this order and the spread after it must be the
    // last two booked, because the checks at the end find them by their place in the list.
    auto const working = post("/v1/orders", limit(R"("10")", R"("1.00")")).json();
    auto const replaced = post("/v1/orders/replace",
        R"({"origClOrdId":")" + working["clOrdId"].get<std::string>() + R"(",)"
            + order(R"("type":"LIMIT","qty":"20","price":1.1)").substr(1))
                              .json();
    // The replace sends its price as a number and changes both quantity and price, so the checks
    // at the end can tell the new values from the old 10 at 1.00.
    EXPECT_TRUE(replaced["success"].get<bool>()) << replaced.dump();
    // A replace of a spread that gives its legs as they are.
    auto const spread_order = post("/v1/orders", spread(2, R"("1.25")")).json();
    // The legs are built by the same call as the placed spread, so they match one for one and only
    // the price moves, from 1.25 to 1.30.
    auto const spread_replaced = post("/v1/orders/replace",
        R"({"origClOrdId":")" + spread_order["clOrdId"].get<std::string>() + R"(",)" + spread(2, R"("1.30")").substr(1))
                                     .json();
    EXPECT_TRUE(spread_replaced["success"].get<bool>()) << spread_replaced.dump();
    // Read after both replaces, so the entries show the replaced values.
    auto const orders = sandbox.get("/__sandbox/orders").json();
    // Eleven single orders, four brackets of three, and the two orders placed for replacing make
    // 11 + 12 + 1 + 1 = 25 more than before. The two replaces add nothing to the count: each
    // changes its order's entry and does not append another.
    EXPECT_EQ(orders.size(), before + placed.size() + 4 * 3 + 1 + 1) << "each place one order, a bracket three";
    // The entry before the last is the BRKT order, the last is the spread. Comparing doubles for
    // equality holds here because 1.1 in the body and 1.1 in this line are the same decimal and so
    // give the same double.
    EXPECT_EQ(orders[orders.size() - 2]["price"].get<double>(), 1.1);
    EXPECT_EQ(orders[orders.size() - 2]["qty"].get<double>(), 20);
    EXPECT_EQ(orders.back()["price"].get<double>(), 1.3);
}

} // namespace
} // namespace kovex::sandbox
