// The sandbox's REST routes over real loopback sockets: sign-in with the RSA-encrypted password,
// tokens and their expiry, accounts and positions, orders against the feed, linked groups,
// history pages, and bad input answered with 400.
#include "refresh_tokens.h"
#include "running.h"
#include "sandbox.h"
#include "sandbox_session.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <regex>
#include <set>

namespace kovex::sandbox {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// Each step feeds the next: the token opens the account list, the account's id names the positions
// route and the order, and the order's id is what the cancel refers to.
TEST(Sandbox, SignsInThenListsAccountsAndPositionsAndPlacesAndCancelsAnOrder)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    ASSERT_FALSE(session.access.empty());

    auto const accounts = sandbox.get("/v1/users/me/accounts", session.access).json();
    ASSERT_EQ(accounts["accounts"].size(), 2u);
    // The expected names are not in alphabetical order, so this pins the order in which the fields
    // are written as well as the set of them.
    EXPECT_EQ(keys_of(accounts["accounts"][0]),
        (std::vector<std::string> {
            "sterling_account_id", "apex_account_id", "is_sim", "status", "account_class", "id" }));
    EXPECT_FALSE(accounts["accounts"][0]["is_sim"].get<bool>());
    EXPECT_TRUE(accounts["accounts"][1]["is_sim"].get<bool>()) << "one live, one simulated";
    EXPECT_TRUE(accounts["accounts"][0]["id"].is_number_integer());
    std::string const account = accounts["accounts"][0]["sterling_account_id"];

    auto const positions = sandbox.get("/v1/accounts/" + account + "/positions", session.access).json();
    ASSERT_FALSE(positions["positions"].empty());
    // Only the types are checked here, because the values depend on the feed and on the demo
    // positions.
    auto const& position = positions["positions"][0];
    EXPECT_TRUE(position["symbol"].is_string());
    EXPECT_TRUE(position["quantity"].is_number());
    EXPECT_TRUE(position["averagePrice"].is_number());
    EXPECT_TRUE(position["unrealizedPl"].is_number());

    // A limit far below the market rests; its cancel goes through.
    auto const placed = sandbox.post("/v1/orders",
        Json { { "accountId", account }, { "symbol", "LMTD" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", "10" },
            { "price", "1.00" }, { "timeInForce", "DAY" } },
        session.access);
    // Stops the test on a refusal, since the steps after it read the order's id from this answer.
    ASSERT_EQ(placed.status, 200) << placed.body;
    EXPECT_TRUE(placed.json()["success"].get<bool>());
    std::string const id = placed.json()["clOrdId"];
    auto const cancelled = sandbox.post("/v1/orders/cancel",
        Json { { "origClOrdId", id }, { "accountId", account }, { "symbol", "LMTD" }, { "side", "BUY" },
            { "securityType", "CS" } },
        session.access);
    EXPECT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_TRUE(cancelled.json()["success"].get<bool>());
}

// Takes the three checks in the order a client meets them: the API key on a route that needs no
// token, then the password, then the access token. The last part lets that token expire and renews
// it with the refresh token.
TEST(Sandbox, ChecksTheKeyThePasswordAndTheTokenAndRefreshesAnExpiredOne)
{
    Running sandbox;
    auto const refused = sandbox.call(http::verb::get, "/v1/auth/rsa/public", {}, {}, "another-key");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["error"], "invalid API key");

    // The wrong password is encrypted with a key and sid the sandbox has just handed out, so the
    // password itself is the one thing wrong with the request.
    auto const key = sandbox.get("/v1/auth/rsa/public").json();
    auto const wrong = sandbox.post("/v1/auth/init",
        Json { { "email", "demo@kovex.example" }, { "password", encrypt(key["pub_key"], "not-the-password") },
            { "sid", key["sid"] } });
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.json()["error"], "Invalid email or password");

    // Signing in here also shows that the refused attempt before it does not block the right
    // password.
    auto const session = sign_in(sandbox);
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts").status, 401) << "no token";
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200);
    // Ends the access token without waiting for its lifetime to pass. The refresh token from the
    // same sign-in is still accepted further down.
    EXPECT_EQ(sandbox.post("/__sandbox/expire-tokens", Json::object()).status, 200);
    auto const expired = sandbox.get("/v1/users/me/accounts", session.access);
    EXPECT_EQ(expired.status, 401);
    // A missing token gives 401 as well, so the text is what pins this answer to the expiry.
    EXPECT_EQ(expired.json()["error"], "token expired");
    auto const renewed = sandbox.post(
        "/v1/auth/refresh", Json { { "email", "demo@kovex.example" }, { "refresh_token", session.refresh } });
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", renewed.json()["access_token"]).status, 200);
    EXPECT_EQ(sandbox.post("/v1/auth/refresh", Json { { "email", "demo@kovex.example" }, { "refresh_token", "rt-x" } })
                  .status,
        401);
}

// Both sandboxes start from the same default options and so share a signing key. The later one has
// had no sign-in and did not issue the token, so it can only accept it by its signature and
// contents.
TEST(Sandbox, HonoursARefreshTokenOfAnEarlierRunSignedWithItsKeyUntilItExpires)
{
    std::string const email = "demo@kovex.example";
    std::string refresh;
    {
        // The inner scope stops the first sandbox before the second starts; only the token string
        // outlives it.
        Running earlier;
        refresh = sign_in(earlier).refresh;
        ASSERT_FALSE(refresh.empty());
    }
    Running later;
    auto const refresh_with = [&](std::string const& token, std::string const& who) {
        return later.post("/v1/auth/refresh", Json { { "email", who }, { "refresh_token", token } });
    };
    auto const renewed = refresh_with(refresh, email);
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    EXPECT_EQ(renewed.json()["role"], "trader") << "the role a sign-in gives";
    EXPECT_EQ(later.get("/v1/users/me/accounts", renewed.json()["access_token"]).status, 200);

    using namespace std::chrono_literals;
    auto const now = std::chrono::system_clock::now();
    auto tampered = refresh;
    // Swaps the last character for a different one whatever it was: a '0' becomes '1', anything
    // else becomes '0'. Writing a fixed character could leave the token unchanged and still valid.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    struct Refused {
        std::string token;
        std::string email;
        std::string error;
    };
    // Each row breaks one thing. The first is signed with the right key but ended a second ago,
    // and is the only one to get the expiry text; the second has an hour left but another key. The
    // third is the valid token sent with someone else's email, and the last two are not properly
    // signed tokens at all.
    for (auto const& [token, who, error] : std::array<Refused, 5> { {
             { sign_refresh_token(Options {}.signing_key, email, now - 1s, 9), email, "Refresh token expired" },
             { sign_refresh_token("another-key", email, now + 1h, 9), email, "Invalid refresh token" },
             { refresh, "someone@kovex.example", "Invalid refresh token" },
             { tampered, email, "Invalid refresh token" },
             { "rt-x", email, "Invalid refresh token" },
         } }) {
        auto const answer = refresh_with(token, who);
        EXPECT_EQ(answer.status, 401) << token;
        EXPECT_EQ(answer.json()["error"], error) << token;
    }
}

// Runs a whole sandbox per call and returns the price of one fill, so that runs can be compared by
// seed alone.
TEST(Sandbox, FillsAMarketableLimitAtTheFeedAndTheSameSeedGivesTheSameFills)
{
    auto const fill_price = [](std::uint64_t seed) {
        Running sandbox(seed);
        auto const session = sign_in(sandbox);
        // Moves the feed on from its start before the quote is read. The comparison with the ask
        // further down relies on the feed standing still between that quote and the order.
        sandbox.post("/__sandbox/feed/step", Json { { "steps", 25 } });
        auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
        auto const placed = sandbox.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "LIMIT" },
                { "qty", "5" }, { "price", "999.00" }, { "timeInForce", "DAY" } },
            session.access);
        EXPECT_EQ(placed.status, 200);
        auto const orders = sandbox.get("/__sandbox/orders").json();
        // The newest order is taken to be the last in the list, which holds as long as orders are
        // listed in the order they were placed.
        auto const& order = orders.back();
        EXPECT_EQ(order["ordStatus"], "FILLED");
        // The limit of 999.00 lies far over the ask, so a fill at the limit instead of at the
        // market would show up here.
        EXPECT_DOUBLE_EQ(order["avgPrice"].get<double>(), quote["ask"].get<double>()) << "at the ask";
        // A cancel of it fails with an error body.
        auto const cancel = sandbox.post("/v1/orders/cancel",
            Json { { "origClOrdId", order["clOrdId"] }, { "accountId", "KVX10001" }, { "symbol", "KVXA" },
                { "side", "BUY" }, { "securityType", "CS" } },
            session.access);
        EXPECT_EQ(cancel.status, 400);
        EXPECT_EQ(cancel.json()["error"]["message"], "Order not cancellable");
        EXPECT_EQ(cancel.json()["error"]["details"]["reason"], "already FILLED");
        return order["avgPrice"].get<double>();
    };
    // Compares the doubles exactly, without a tolerance: the same seed has to repeat the whole
    // price path, not just come close to it.
    EXPECT_EQ(fill_price(11), fill_price(11));
    EXPECT_NE(fill_price(11), fill_price(12)) << "another seed walks another way";
}

// Compares two positions of one account that differ in when they were opened: KVXA, which the demo
// account starts with, and QQQN, which the test buys.
TEST(Sandbox, APositionsDayProfitIsItsMoveSinceThePreviousCloseOrSinceItsFillToday)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 25 } });
    auto const placed = sandbox.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "LIMIT" },
            { "qty", "10" }, { "price", "999.00" }, { "timeInForce", "DAY" } },
        session.access);
    ASSERT_EQ(placed.status, 200) << placed.body;
    // Moves the prices again after the fill, so that the bought position has a move of its own to
    // report.
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 25 } });

    auto const positions = sandbox.get("/v1/accounts/KVX10001/positions", session.access).json()["positions"];
    // Returns a copy of the matching position. A symbol that is not held is reported by name, and
    // a null value is returned in its place.
    auto const position = [&](std::string const& symbol) {
        for (auto const& held : positions)
            if (held["symbol"] == symbol)
                return held;
        ADD_FAILURE() << symbol << " is not held";
        return Json();
    };
    auto const held = position("KVXA");
    auto const kvxa = sandbox.get("/__sandbox/quote/KVXA").json();
    // The day's profit is the price move times the quantity: with a close of 100.00, a last price
    // of 101.25 and 10 shares it is 12.50. The tolerance of 0.006 is just over half a cent, enough
    // for a value rounded to cents.
    EXPECT_NEAR(held["dailyPl"].get<double>(),
        (kvxa["last"].get<double>() - kvxa["previousClose"].get<double>()) * held["quantity"].get<double>(), 0.006)
        << "held from before today: since the previous close";
    auto const bought = position("QQQN");
    auto const qqqn = sandbox.get("/__sandbox/quote/QQQN").json();
    // Uses the average price as the fill price and 10 as the quantity, which is right only while
    // the demo account starts without QQQN.
    EXPECT_NEAR(bought["dailyPl"].get<double>(),
        (qqqn["last"].get<double>() - bought["averagePrice"].get<double>()) * 10, 0.006)
        << "bought today: since the fill";
}

// Goes through the linked groups in turn: an OCO pair, a bracket whose entry is cancelled, one
// whose entry cannot fill, and one whose exits are replaced after the entry has filled. The prices
// are all set relative to one ask read at the start, so the feed must stay close to it.
TEST(Sandbox, AnOcoFillCancelsItsSiblingAndABracketReleasesItsExitsOnTheEntry)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const quote = sandbox.get("/__sandbox/quote/BRKT").json();
    double const ask = quote["ask"];
    // Builds one order of a group. A stop carries its price as stopPrice and other types as price,
    // written as text with six decimals. The account is left out because the group's payload names
    // it.
    auto const leg = [](char const* side, char const* type, double price) {
        Json order { { "symbol", "BRKT" }, { "side", side }, { "type", type }, { "qty", "10" } };
        order[std::string(type) == "STOP" ? "stopPrice" : "price"] = std::to_string(price);
        order["timeInForce"] = "GTC";
        order["securityType"] = "CS";
        return order;
    };
    // With an ask of 100 the legs are buys at 101 and 95: the first crosses the market and fills,
    // while the second would rest if it stood alone.
    auto const oco = sandbox.post("/v1/orders/advanced",
        Json { { "type", "OCO" },
            { "payload",
                { { "accountId", "KVX10001" },
                    { "orders", Json::array({ leg("BUY", "LIMIT", ask + 1), leg("BUY", "LIMIT", ask - 5) }) } } } },
        session.access);
    ASSERT_EQ(oco.status, 200) << oco.body;
    auto const results = oco.json()["orders"];
    ASSERT_EQ(results.size(), 2u);
    // Read from the sandbox's own list after the group was placed, so it shows how both orders
    // ended up.
    auto const orders = sandbox.get("/__sandbox/orders").json();
    auto const status_of = [&](Json const& list, std::string const& id) {
        for (auto const& order : list) {
            if (order["clOrdId"] == id)
                return order["ordStatus"].get<std::string>();
        }
        // An id that is not in the list gives a word that matches no status, so the failed
        // comparison says what happened.
        return std::string("missing");
    };
    // The results are taken to come in the order the legs were sent, so index 0 is the buy above
    // the ask.
    EXPECT_EQ(status_of(orders, results[0]["clOrdId"]), "FILLED");
    EXPECT_EQ(status_of(orders, results[1]["clOrdId"]), "CANCELED") << "one fill cancels the other";

    auto const bracket = sandbox.post("/v1/orders/advanced",
        Json { { "type", "BRACKET" },
            { "payload",
                { { "accountId", "KVX10001" }, { "entry", leg("BUY", "LIMIT", ask - 10) },
                    { "profitTarget", leg("SELL", "LIMIT", ask + 50) },
                    { "stopLoss", leg("SELL", "STOP", ask - 30) } } } },
        session.access);
    ASSERT_EQ(bracket.status, 200) << bracket.body;
    // The entry is 10 under the ask, so it rests and leaves the exits waiting.
    EXPECT_EQ(bracket.json()["entry"]["status"], "NEW");
    EXPECT_EQ(bracket.json()["stopLoss"]["status"], "PENDING_NEW") << "held until the entry fills";
    auto const entry = bracket.json()["entry"]["clOrdId"].get<std::string>();
    auto const cancel = sandbox.post("/v1/orders/cancel",
        Json { { "origClOrdId", entry }, { "accountId", "KVX10001" }, { "symbol", "BRKT" }, { "side", "BUY" },
            { "securityType", "CS" } },
        session.access);
    EXPECT_EQ(cancel.status, 200);
    // Fetched again because the list read earlier is a copy from before the bracket.
    auto const after = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(status_of(after, bracket.json()["profitTarget"]["clOrdId"]), "CANCELED") << "the exits go with the entry";

    // An entry that cannot fill at once and must (IOC) takes its exits with it.
    auto ioc_entry = leg("BUY", "LIMIT", ask - 10);
    // An immediate-or-cancel order may not rest, and at 10 under the ask it finds nothing to
    // match, so it ends as cancelled.
    ioc_entry["timeInForce"] = "IOC";
    auto const ioc = sandbox
                         .post("/v1/orders/advanced",
                             Json { { "type", "BRACKET" },
                                 { "payload",
                                     { { "accountId", "KVX10001" }, { "entry", ioc_entry },
                                         { "profitTarget", leg("SELL", "LIMIT", ask + 50) },
                                         { "stopLoss", leg("SELL", "STOP", ask - 30) } } } },
                             session.access)
                         .json();
    auto const ioc_orders = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(status_of(ioc_orders, ioc["entry"]["clOrdId"]), "CANCELED");
    EXPECT_EQ(status_of(ioc_orders, ioc["stopLoss"]["clOrdId"]), "CANCELED") << "never released";

    // A replaced exit is still the other exit's sibling.
    auto const live = sandbox
                          .post("/v1/orders/advanced",
                              Json { { "type", "BRACKET" },
                                  { "payload",
                                      { { "accountId", "KVX10001" }, { "entry", leg("BUY", "LIMIT", ask + 1) },
                                          { "profitTarget", leg("SELL", "LIMIT", ask + 50) },
                                          { "stopLoss", leg("SELL", "STOP", ask - 30) } } } },
                              session.access)
                          .json();
    // Sends a full order with the id of the one it replaces and the account added. The changes
    // come in by value, so adding these fields does not touch the caller's object.
    auto const replace_to = [&](Json const& result, Json changes) {
        changes["origClOrdId"] = result["clOrdId"];
        changes["accountId"] = "KVX10001";
        return sandbox.post("/v1/orders/replace", changes, session.access).json();
    };
    // The replacement has a new clOrdId, which the last check needs. The assertion guards that,
    // since a refused replace would leave no order to look up.
    auto const moved_stop = replace_to(live["stopLoss"], leg("SELL", "STOP", ask - 20));
    ASSERT_TRUE(moved_stop["success"].get<bool>()) << moved_stop.dump();
    // The stop has to be moved before this fill, or there would be no replaced order left to
    // cancel. With an ask of 100 the sell limit drops from 150 to 60, under the market, while the
    // stop at 80 is not reached.
    replace_to(live["profitTarget"], leg("SELL", "LIMIT", ask - 40)); // marketable now: it fills
    auto const final_orders = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(status_of(final_orders, moved_stop["clOrdId"]), "CANCELED") << "the fill cancels the moved stop";
}

// Sends the same ids as a single order, as a group and across the two, then counts what was
// stored.
TEST(Sandbox, TakesOneOrderOrGroupPerClientOrderIdAndRejectsTheNext)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    Json const order { { "accountId", "KVX10001" }, { "clientId", "desk-7" }, { "symbol", "BRKT" }, { "side", "BUY" },
        { "type", "MARKET" }, { "qty", "1" }, { "timeInForce", "DAY" } };
    auto const first = sandbox.post("/v1/orders", order, session.access).json();
    EXPECT_TRUE(first["success"].get<bool>()) << first.dump();
    EXPECT_EQ(first["clOrdId"], "desk-7") << "the client's id is kept";
    // The body is the same as before, so the id is the only ground for refusing it. The refusal is
    // read from the success field and the text.
    auto const again = sandbox.post("/v1/orders", order, session.access).json();
    EXPECT_FALSE(again["success"].get<bool>());
    EXPECT_EQ(again["text"], "Duplicate order: client order id desk-7 was used before");

    // Priced at 1.00, far under the market, so neither member fills and the group stays working.
    Json member { { "symbol", "BRKT" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", "1" }, { "price", "1.00" },
        { "timeInForce", "GTC" } };
    // The client id belongs to the group, not to its members. The braced pair of members becomes a
    // JSON array because its elements are objects and not pairs led by a string.
    Json const group { { "type", "OCO" },
        { "payload", { { "accountId", "KVX10001" }, { "clientId", "desk-8" }, { "orders", { member, member } } } } };
    EXPECT_TRUE(sandbox.post("/v1/orders/advanced", group, session.access).json()["success"].get<bool>());
    auto const group_again = sandbox.post("/v1/orders/advanced", group, session.access).json();
    EXPECT_FALSE(group_again["success"].get<bool>()) << group_again.dump();
    auto reused = order;
    // Only the id differs from the first order, and it is the one the group has taken.
    reused["clientId"] = "desk-8";
    EXPECT_FALSE(sandbox.post("/v1/orders", reused, session.access).json()["success"].get<bool>())
        << "places and groups share the ids";
    // Counts the stored orders with the first id, which shows that the refused repeat left nothing
    // behind.
    std::size_t held = 0;
    for (auto const& stored : sandbox.get("/__sandbox/orders").json())
        held += stored["clOrdId"] == "desk-7" ? 1 : 0;
    EXPECT_EQ(held, 1u);
}

// Follows the cursor from page to page. An id seen twice fails the insert, and a skipped order
// shows in the final count, so the two checks together prove that each order comes once.
TEST(Sandbox, HistoryPagesOfAHundredCoverEveryOrderOnce)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    std::set<std::string> seen;
    std::size_t cursor = 0;
    int pages = 0;
    do {
        // The dates run from 2000 to 2100, wide enough that the range itself leaves no order out.
        auto const page = sandbox.get("/v2/accounts/KVX10001/orders/history?order_by=desc&exclude_today=true&limit=100"
                                      "&cursor="
                + std::to_string(cursor) + "&from=2000-01-01T00:00:00Z&to=2100-01-01T00:00:00Z",
            session.access);
        ASSERT_EQ(page.status, 200) << page.body;
        auto const json = page.json();
        for (auto const& order : json["orders"])
            EXPECT_TRUE(seen.insert(order["ordId"].get<std::string>()).second) << "twice: " << order["ordId"];
        // A page without nextCursor reads as 0, which ends the loop; the first page is also asked
        // for with 0, hence the test at the bottom.
        cursor = json.value("nextCursor", std::size_t { 0 });
        ++pages;
        // Stops the test if the cursor does not come back to 0, where the loop would otherwise go
        // on without end.
        ASSERT_LT(pages, 10);
    } while (cursor != 0);
    EXPECT_EQ(seen.size(), 250u);
    // 250 orders at 100 a page make pages of 100, 100 and 50.
    EXPECT_EQ(pages, 3);
}

TEST(Sandbox, BadInputGetsAFourHundredWithAnErrorBodyAndFaultsComeInEveryShape)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    struct Case {
        std::string body;
        char const* why;
    };
    // The bodies are raw text sent through call(), since post() takes a Json value and could not
    // send one that does not parse. The cases go from unreadable text to well-formed JSON with one
    // bad field.
    for (auto const& [body, why] :
        std::vector<Case> {
            { "{not json", "malformed" },
            { "[1,2]", "not an object" },
            { R"({"accountId":"KVX10001","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":{"n":1},"price":"1","timeInForce":"DAY"})",
                "a quantity of the wrong type" },
            { R"({"accountId":"KVX10001","symbol":"KVXA","side":"BUY","type":"LIMIT","qty":"ten","price":"1","timeInForce":"DAY"})",
                "a quantity that is no number" },
        }) {
        auto const answer = sandbox.call(http::verb::post, "/v1/orders", body, session.access);
        EXPECT_EQ(answer.status, 400) << why;
        EXPECT_TRUE(answer.json()["error"].is_string()) << why << ": " << answer.body;
    }
    // The body is 1,048,576 + 10 bytes, ten over 1 MiB. The server may answer before it has read
    // all of it, which send() allows for by ignoring the write error.
    auto const oversized
        = sandbox.call(http::verb::post, "/v1/orders", std::string((1 << 20) + 10, 'x'), session.access);
    EXPECT_EQ(oversized.status, 400);
    // Shows that the refused bodies did not stop the server or end the session.
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200) << "still serving";

    // Each fault posted here spoils one later request to its path, so every post is followed by
    // exactly one get. This one names its status; the next two leave it out and get 500 for the
    // text shape and 403 for the waf shape.
    sandbox.post(
        "/__sandbox/fail", Json { { "path", "/v1/users/me/accounts" }, { "status", 503 }, { "shape", "codes" } });
    auto const failed = sandbox.get("/v1/users/me/accounts", session.access);
    EXPECT_EQ(failed.status, 503);
    EXPECT_TRUE(failed.json()["codes"].is_array());
    sandbox.post("/__sandbox/fail", Json { { "path", "/v1/users/me/accounts" }, { "shape", "text" } });
    auto const text = sandbox.get("/v1/users/me/accounts", session.access);
    EXPECT_EQ(text.status, 500);
    EXPECT_GT(text.body.size(), 200u);
    sandbox.post("/__sandbox/fail", Json { { "path", "/v1/users/me/accounts" }, { "shape", "waf" } });
    auto const waf = sandbox.get("/v1/users/me/accounts", session.access);
    EXPECT_EQ(waf.status, 403);
    EXPECT_TRUE(waf.body.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(waf.body.find("Just a moment"), std::string::npos);
    // The fourth get has no fault waiting for it. An answer other than 200 would mean that one of
    // the three had outlived its request.
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200) << "the faults were used up";
}

TEST(Sandbox, PreviewsAndReplacesAnOrderAndSearchesSymbols)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    Json const order { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "LIMIT" },
        { "qty", "10" }, { "price", "50.00" }, { "timeInForce", "DAY" } };
    auto const preview = sandbox.post("/v1/orders/preview", order, session.access).json();
    // 10 shares at a limit of 50.00 come to 500.00.
    EXPECT_DOUBLE_EQ(preview["estimatedCost"].get<double>(), 500.0);
    EXPECT_TRUE(preview["warnings"].is_array());
    auto const placed = sandbox.post("/v1/orders", order, session.access).json();
    // A replace carries the whole order again, so the copy changes the quantity alone and adds the
    // id of the order it takes over from.
    auto replace = order;
    replace["origClOrdId"] = placed["clOrdId"];
    replace["qty"] = "20";
    auto const replaced = sandbox.post("/v1/orders/replace", replace, session.access).json();
    EXPECT_TRUE(replaced["success"].get<bool>());
    EXPECT_EQ(replaced["origClOrdId"], placed["clOrdId"]);
    EXPECT_NE(replaced["clOrdId"], placed["clOrdId"]);
    auto const orders = sandbox.get("/__sandbox/orders").json();
    // The new version is listed last, as an order of its own that points back to the old one. The
    // quantity was sent as text but is listed as a number.
    EXPECT_EQ(orders.back()["qty"].get<double>(), 20);
    EXPECT_EQ(orders.back()["origClOrdId"], placed["clOrdId"]);
    EXPECT_EQ(orders.back()["clOrdId"], replaced["clOrdId"]);
    EXPECT_EQ(orders.back()["ordStatus"], "NEW") << "the new version works";

    // The query is in lower case and the limit is 1, so the single result has to be the exact
    // match, found regardless of case and placed ahead of others.
    auto const found = sandbox.get("/v1/marketdata/search?query=kvxa&limit=1", session.access).json();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(keys_of(found[0]), (std::vector<std::string> { "symbol", "description", "type", "tag" }));
    EXPECT_EQ(found[0]["symbol"], "KVXA") << "the exact match first";
    EXPECT_GE(sandbox.get("/v1/marketdata/search?query=a&limit=50", session.access).json().size(), 20u);
}

// Saves, reads back and removes each kind of stored thing within one session. Later steps build on
// earlier ones, so their order matters.
TEST(Sandbox, KeepsWatchlistsSettingsLayoutsTermsAndChats)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    // A null body stands for no body at all; dumping it would send the text "null" instead.
    auto const call = [&](http::verb verb, std::string const& target, Json const& body = nullptr) {
        return sandbox.call(verb, target, body.is_null() ? std::string() : body.dump(), session.access);
    };
    // The id 0 marks a list that has none yet, while the list with id 1 keeps its own. The answer
    // holds both, with the new id filled in.
    auto const saved = call(http::verb::put, "/v1/config/watchlist",
        Json::parse(R"([{"id":1,"name":"Default","symbols":["KVXA"]},{"id":0,"name":"Tech 2","symbols":["QQQN"]}])"))
                           .json();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1]["name"], "Tech 2");
    EXPECT_GT(saved[1]["id"].get<std::int64_t>(), 1) << "the new list got an id";
    // The delete answers with the lists that are left, so one of the two remains.
    auto const remaining
        = call(http::verb::delete_, "/v1/config/watchlist/" + std::to_string(saved[1]["id"].get<std::int64_t>()))
              .json();
    EXPECT_EQ(remaining.size(), 1u);
    // A single object where the route takes an array of lists is refused.
    EXPECT_EQ(call(http::verb::put, "/v1/config/watchlist", Json { { "id", 1 } }).status, 400);

    // Holds a nested object and a null on purpose: the comparison after the fetch covers the whole
    // value, so a dropped null or a reordered field would show.
    Json const entry { { "v", 1 }, { "updatedAt", 1767225600000 }, { "app", "0.1.0" },
        { "data", { { "theme", "dark" } } }, { "dataGz", nullptr } };
    EXPECT_EQ(call(http::verb::put, "/v1/config/desktop-prefs/user-settings", Json { { "state", entry } }).status, 200);
    auto const fetched
        = call(http::verb::get, "/v1/config/user-settings?categories=desktop-prefs,desktop-hotkeys").json();
    EXPECT_EQ(fetched["desktop-prefs"]["state"], entry) << "kept as it came";
    // A category with nothing saved is left out of the answer, not returned as null.
    EXPECT_FALSE(fetched.contains("desktop-hotkeys"));
    EXPECT_EQ(call(http::verb::post, "/v1/config/desktop-prefs/user-settings/reset").status, 200);
    // After the reset the answer is an empty object, the same as for a category that was not
    // saved.
    EXPECT_TRUE(call(http::verb::get, "/v1/config/user-settings?categories=desktop-prefs").json().empty());
    EXPECT_EQ(
        call(http::verb::put, "/v1/config/desktop-nothing/user-settings", Json { { "state", entry } }).status, 404);

    EXPECT_TRUE(call(http::verb::get, "/v1/config/layout/import/morning1").json()["shapes"].is_array());
    auto const missing = call(http::verb::get, "/v1/config/layout/import/NOPE0000");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["error"], "Share code not found");

    auto const terms = call(http::verb::get, "/v1/terms/status").json();
    EXPECT_FALSE(terms["accepted"].get<bool>());
    // Accepts the version the status answer named, so the test does not depend on a particular
    // one.
    EXPECT_EQ(call(http::verb::post, "/v1/terms/accept", Json { { "version", terms["current_version"] } }).status, 200);
    EXPECT_TRUE(call(http::verb::get, "/v1/terms/status").json()["up_to_date"].get<bool>());

    auto const chats = call(http::verb::get, "/v1/chats?limit=20&offset=0").json();
    ASSERT_EQ(chats["chats"].size(), 1u);
    EXPECT_FALSE(chats["has_more"].get<bool>());
    std::string const chat = chats["chats"][0]["chat_id"];
    EXPECT_EQ(call(http::verb::get, "/v1/chats/" + chat + "/messages").json()["conversations"].size(), 1u);
    EXPECT_EQ(call(http::verb::delete_, "/v1/chats/" + chat).status, 200);
    // The second delete of the same chat finds nothing, which proves the first one removed it.
    EXPECT_EQ(call(http::verb::delete_, "/v1/chats/" + chat).status, 404);
}

} // namespace
} // namespace kovex::sandbox
