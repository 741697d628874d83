// The checks every order passes before it goes to the broker: the hostile values a page or a
// server could put in an order are refused with the ticket's texts, and sound orders pass.
#include <kovex/core/orders/order_gate.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::core {
namespace {

// An OCC option symbol: the root padded with blanks to six characters, expiry 270108, C for call,
// and the strike in thousandths, so 00190000 is 190. The two blanks belong to the symbol.
constexpr char const* contract = "KVXA  270108C00190000";

// Quantity and price are Json so that a case can send a text, a number or null. The distinction
// counts: the text "1e2" is refused as a quantity, whereas a number is judged by its value. The
// list of name and value pairs becomes a JSON object.
Json stock_limit(Json qty, Json price)
{
    return Json { { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", std::move(qty) },
        { "price", std::move(price) }, { "timeInForce", "DAY" } };
}

// Builds an option order whose legs are alike, since the cases vary just their number and their
// ratio. The price of 1.25 is sound, so a refusal comes from the legs or from a member replaced
// afterwards.
Json with_legs(int count, Json ratio)
{
    auto body = stock_limit("1", "1.25");
    body["securityType"] = "OPT";
    body["legs"] = Json::array();
    for (int i = 0; i < count; ++i)
        body["legs"].push_back(Json { { "symbol", contract }, { "side", "BUY" }, { "ratioQty", ratio } });
    return body;
}

// Takes the body by value, so shared bodies such as market and stop stay as they were. A null
// value leaves the key in place, which lets a case test a member that is present but empty.
Json with(Json body, char const* key, Json value)
{
    body[key] = std::move(value);
    return body;
}

// A single contract named by its symbol alone: no legs and no securityType.
Json lone_contract(Json qty)
{
    return with(stock_limit(std::move(qty), "1.25"), "symbol", contract);
}

TEST(OrderGate, HostileBodiesAreRefusedWithTheTicketsTextsAndSoundOnesPass)
{
    // The price is null, not left out, and the order still passes: null counts as no price given.
    // The stop order built from this one inherits the null price.
    auto const market = with(stock_limit("1", nullptr), "type", "MARKET");
    auto const stop = with(with(market, "type", "STOP"), "stopPrice", "40.00");
    // An empty problem means the body passes. Otherwise the text has to match exactly, because it
    // is what the ticket shows.
    struct Case {
        Json body;
        std::optional<std::string> problem;
    };
    // Several values look sound once turned into a double: "999999.0000000000001" becomes 999999,
    // so decimals must be counted on the text. The number 0.1 + 0.2 is 0.30000000000000004 and
    // fails the same rule, while the trailing zeros of "2.50000" do not count. A price may be
    // negative with two legs but not with one, and its size is limited either way. Where a body
    // has more than one fault, the expected text also fixes which is reported: a missing type
    // comes before a price of 1e308.
    std::vector<Case> const cases {
        // Quantities: the range, and decimals counted on the text as sent.
        { stock_limit("1000000", "10.00"), "Must be 999,999 or less" },
        { stock_limit(1e12, "10.00"), "Must be 999,999 or less" },
        { stock_limit(1e308, "10.00"), "Must be 999,999 or less" },
        { stock_limit("0.0000001", "10.00"), "Use at most 4 decimals" },
        { stock_limit("999999.0000000000001", "10.00"), "Use at most 4 decimals" },
        { stock_limit("1.00000000000000001", "10.00"), "Use at most 4 decimals" },
        { stock_limit(0.1 + 0.2, "10.00"), "Use at most 4 decimals" },
        { stock_limit("0", "10.00"), "Must be more than 0" },
        { stock_limit("-5", "10.00"), "Must be more than 0" },
        // Only a plain decimal is a number: no exponent, sign, blank, separator or hex digits.
        { stock_limit("1e", "10.00"), "Enter a number" },
        { stock_limit("1e2", "10.00"), "Enter a number" },
        { stock_limit("inf", "10.00"), "Enter a number" },
        { stock_limit("0x10", "10.00"), "Enter a number" },
        { stock_limit("0x1p4", "10.00"), "Enter a number" },
        { stock_limit(" 5", "10.00"), "Enter a number" },
        { stock_limit("\n5", "10.00"), "Enter a number" },
        { stock_limit("+5", "10.00"), "Enter a number" },
        { stock_limit("1,000,000", "10.00"), "Enter a number" },
        { stock_limit(".5", "10.00"), "Enter a number" },
        { stock_limit("1", "+5"), "Enter a price, like 12.50" },
        { stock_limit("1", "1e20"), "Enter a price, like 12.50" },
        // Prices: on their increment and no higher than the price field goes.
        { stock_limit("1", "10.123456789"), "Prices go in steps of $0.01" },
        { stock_limit("1", "10.0000000000000001"), "Prices go in steps of $0.01" },
        { stock_limit("1", "0.123456"), "Prices go in steps of $0.0001" },
        { stock_limit("1", "10000000.00"), "Must be 9,999,999.99 or less" },
        { stock_limit("1", 1e15), "Must be 9,999,999.99 or less" },
        { stock_limit("1", 1e20), "Must be 9,999,999.99 or less" },
        { stock_limit("1", 1e308), "Must be 9,999,999.99 or less" },
        { with(with_legs(2, "1"), "price", "-10000000"), "Must be 9,999,999.99 or less" },
        { stock_limit("1", "-1"), "Price must be above zero" },
        { with(with_legs(1, "1"), "price", "-1.25"), "Price must be above zero" },
        { stock_limit("1", nullptr), "Enter a limit price" },
        { with(with_legs(2, "1"), "price", nullptr), "Enter a limit price" },
        // Legs.
        { with_legs(5, "1"), "Too many legs (max 4)" },
        { with_legs(2, "-1"), "Must be at least 1" },
        { with_legs(2, "0x2"), "Must be at least 1" },
        { with_legs(2, " 1"), "Must be at least 1" },
        { with_legs(2, "1.5"), "Whole contracts only" },
        { with_legs(2, "1.00000000000000001"), "Whole contracts only" },
        // A contract known by its symbol counts whole contracts and takes no EXT.
        { lone_contract("1.5"), "Whole contracts only" },
        { with(lone_contract("1"), "timeInForce", "EXT"), "EXT is for limit orders on stocks only" },
        { with(market, "timeInForce", "EXT"), "EXT is for limit orders on stocks only" },
        // A price member the order type does not use.
        { with(stock_limit("1", "10.00"), "stopPrice", "9.00"), "A limit order takes no stop price" },
        { with(stock_limit("1", "10.00"), "stopPrice", "nonsense"), "A limit order takes no stop price" },
        { with(market, "price", "-5"), "A market order takes no limit price" },
        { with(market, "stopPrice", "40.00"), "A market order takes no stop price" },
        { with(stop, "price", "41.00"), "A stop order takes no limit price" },
        // Order words are read trimmed and in any case; a missing or unknown one is refused.
        { with(stock_limit("1", "-1"), "type", "limit"), "Price must be above zero" },
        { with(with(market, "type", " market"), "timeInForce", "ext"), "EXT is for limit orders on stocks only" },
        { with(with(market, "type", "Stop"), "price", "41.00"), "A stop order takes no limit price" },
        { with(stock_limit("1", 1e308), "type", nullptr), "Choose an order type" },
        { with(market, "type", "LIMITED"), "Unknown order type" },
        { with(market, "timeInForce", "TOMORROW"), "Unknown duration" },
        { with(market, "side", "up"), "Unknown side" },
        { with(with(stock_limit("1", "10.00"), "type", "limit"), "side", " buy"), std::nullopt },
        // Sound orders.
        { stock_limit("2.5", "41.05"), std::nullopt },
        { stock_limit("2.50000", "41.0500"), std::nullopt },
        { stock_limit(100, 0.5123), std::nullopt },
        { stock_limit("999999", "9999999.99"), std::nullopt },
        { with_legs(4, "1"), std::nullopt },
        { with(with_legs(2, "1"), "price", "-1.25"), std::nullopt },
        { lone_contract("3"), std::nullopt },
        { market, std::nullopt },
        { stop, std::nullopt },
        { with(with(stop, "type", "STOP_LIMIT"), "price", "40.50"), std::nullopt },
    };
    for (auto const& [body, problem] : cases)
        EXPECT_EQ(order_body_problem(body), problem) << body.dump();
}

// The typed requests must give the same texts as the JSON bodies above. One request is changed
// step by step, so each check relies on the earlier faults having been put right.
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
    // The quantity is made valid again first; otherwise its own problem could be reported in place
    // of the stop price.
    place.qty = "1";
    place.stop_price = "180.00";
    EXPECT_EQ(order_problem(place), "A limit order takes no stop price");
    // From here on place is a sound order again, which matters because the replace, option and
    // advanced orders are copied from it.
    place.stop_price.reset();

    ReplaceOrdRequest replace;
    // Assigns through the shared base, so just the common order terms are copied and the replace
    // request's own members keep their values.
    static_cast<OrderTermsWire&>(replace) = place;
    replace.qty = "10";
    // Half a cent is off the $0.01 step that applies to a stock at this price.
    replace.price = "187.425";
    EXPECT_EQ(order_problem(replace), "Prices go in steps of $0.01");
    replace.price = "10000000";
    EXPECT_EQ(order_problem(replace), "Must be 9,999,999.99 or less");

    // A single contract without legs or a security type, placed or replaced, counts contracts.
    auto option = place;
    option.symbol = contract;
    option.qty = "1.5";
    EXPECT_EQ(order_problem(option), "Whole contracts only");
    static_cast<OrderTermsWire&>(replace) = option;
    EXPECT_EQ(order_problem(replace), "Whole contracts only");
    // Two whole contracts clear the quantity problem, leaving the duration as the fault. EXT is
    // refused although the type is LIMIT, since the symbol names a contract and not a stock.
    replace.qty = "2";
    replace.time_in_force = "EXT";
    EXPECT_EQ(order_problem(replace), "EXT is for limit orders on stocks only");

    AdvancedLegWire member;
    static_cast<OrderTermsWire&>(member) = place;
    member.qty = "10";
    OcoWire oco;
    // The fault is put in the second of two otherwise equal orders, so a check that stopped after
    // the first would let it through.
    oco.orders = { member, member };
    oco.orders[1].qty = "0";
    EXPECT_EQ(order_problem(AdvancedOrderWire { "OCO", oco }), "Must be more than 0");

    // The entry and the stop loss are sound here, which leaves the profit target's price as the
    // one fault. Correcting it below makes the whole bracket pass.
    BracketWire bracket;
    bracket.entry = member;
    bracket.profit_target = member;
    bracket.profit_target.side = "SELL";
    bracket.profit_target.price = "100000000000000000000";
    bracket.stop_loss = member;
    bracket.stop_loss.side = "SELL";
    bracket.stop_loss.type = "STOP";
    // The stop loss was copied from a limit order. Its price has to go, because a stop order with
    // a limit price is refused.
    bracket.stop_loss.price.reset();
    bracket.stop_loss.stop_price = "180.00";
    EXPECT_EQ(order_problem(AdvancedOrderWire { "BRACKET", bracket }), "Must be 9,999,999.99 or less");
    bracket.profit_target.price = "195.00";
    EXPECT_EQ(order_problem(AdvancedOrderWire { "BRACKET", bracket }), std::nullopt);
    // A quantity of 1.5 is allowed for a stock. It is the contract symbol on the entry that turns
    // it into a fault, with no security type or legs to say so.
    bracket.entry.symbol = contract;
    bracket.entry.qty = "1.5";
    EXPECT_EQ(order_problem(AdvancedOrderWire { "BRACKET", bracket }), "Whole contracts only")
        << "a member names its contract by its symbol";
}

// Reading comes before the checks on the order: it compares a number's written digits with the
// value a double holds, because after parsing the difference can no longer be seen.
TEST(OrderGate, ABodysTextMustReadAsWrittenAndItsWordsTakeTheWiresForms)
{
    struct Case {
        char const* text;
        std::optional<std::string> problem;
    };
    // As a double 10.0000000000000001 is 10 and 99999999999999999 is 100000000000000000, so the
    // order would differ from its text. Trailing zeros, as in 10.50, change nothing. The two
    // extreme exponents fail differently: 1e400 is too large for a double and does not parse,
    // while 1e-400 parses as 0 and is caught by the digit comparison. A repeated member is refused
    // inside a leg as well as at the top, since keeping either value would be a guess.
    for (auto const& [text, problem] :
        std::vector<Case> {
            { R"({"qty":"1","price":10.0000000000000001})", "The number 10.0000000000000001 does not read as written" },
            { R"({"qty":99999999999999999})", "The number 99999999999999999 does not read as written" },
            { R"({"price":"1e20","price":"10.00"})", "The order gives a member twice" },
            { R"({"legs":[{"ratioQty":1,"ratioQty":2}]})", "The order gives a member twice" },
            { R"({"qty":"1","price":10.50,"stopPrice":-120.50})", std::nullopt },
            { R"({"qty":1e2,"price":12.25})", std::nullopt },
            { R"({"qty":)", "The order request does not read" },
            // With an exponent the digits count the same: what a double cannot hold is refused.
            { R"({"price":1.0000000000000000001e1})", "The number 1.0000000000000000001e1 does not read as written" },
            { R"({"price":1000000000000000000001E-20})",
                "The number 1000000000000000000001E- does not read as written" },
            { R"({"qty":1e400})", "The order request does not read" },
            { R"({"qty":1e-400})", "The number 1e-400 does not read as written" },
            { R"({"legs":[{"ratioQty":2.00000000000000001e0}]})",
                "The number 2.00000000000000001e0 does not read as written" },
            { R"({"qty":2.5E+0,"price":1.2345e-1,"stopPrice":-0.0,"ratio":120.50e1})", std::nullopt },
        }) {
        // Turns a successful read into an empty problem, so that both outcomes compare against the
        // same table column.
        auto const read = read_order_text(text);
        EXPECT_EQ(read ? std::nullopt : std::optional(read.error()), problem) << text;
    }
    // On a failed read value_or gives a null Json, which makes the comparison fail instead of
    // reaching for a value that is not there.
    EXPECT_EQ(
        read_order_text(R"({"qty":"1","price":10.50})").value_or(Json()), Json::parse(R"({"qty":"1","price":10.5})"))
        << "the value read";

    auto body = Json::parse(R"({"type":" limit","side":"sell_short","timeInForce":"gtc","qty":"1"})");
    // Rewrites the body in place: known words are trimmed and put in upper case, and the quantity
    // is left alone. The dump is compared as text, so the members must also keep the order they
    // were written in.
    write_order_words(body);
    EXPECT_EQ(body.dump(), R"({"type":"LIMIT","side":"SELL_SHORT","timeInForce":"GTC","qty":"1"})");
    auto unknown = Json::parse(R"({"type":"limited","side":"up"})");
    // An unknown word keeps even its lower case. Changing or dropping it would hide from the later
    // checks what was sent, and they are the ones that answer "Unknown order type" or "Unknown
    // side".
    write_order_words(unknown);
    EXPECT_EQ(unknown.dump(), R"({"type":"limited","side":"up"})") << "left for the checks to refuse";
}

} // namespace
} // namespace kovex::core
