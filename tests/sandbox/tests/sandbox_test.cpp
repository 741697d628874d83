// The sandbox over real loopback sockets: sign-in with the RSA-encrypted password, tokens and
// their expiry, accounts and positions, orders against the feed, linked groups, history pages,
// and bad input answered with 400.
#include "running.h"
#include "sandbox.h"
#include "socket_clients.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

namespace kovex::sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::string encrypt(std::string const& pem, std::string const& plain)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EXPECT_NE(key, nullptr);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_encrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    std::size_t size = 0;
    EVP_PKEY_encrypt(context, nullptr, &size, reinterpret_cast<unsigned char const*>(plain.data()), plain.size());
    std::vector<unsigned char> out(size);
    EVP_PKEY_encrypt(context, out.data(), &size, reinterpret_cast<unsigned char const*>(plain.data()), plain.size());
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    std::string encoded(4 * ((size + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), out.data(), static_cast<int>(size));
    return encoded;
}

std::vector<std::string> keys_of(Json const& object)
{
    std::vector<std::string> keys;
    for (auto const& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

struct Session {
    std::string access;
    std::string refresh;
};

Session sign_in(Running& sandbox, std::string const& password = "sandbox-demo")
{
    auto const key = sandbox.get("/v1/auth/rsa/public").json();
    EXPECT_EQ(keys_of(key), (std::vector<std::string> { "pub_key", "sid" }));
    auto const init = sandbox.post("/v1/auth/init",
        Json { { "email", "demo@kovex.example" }, { "password", encrypt(key["pub_key"], password) },
            { "sid", key["sid"] } });
    if (init.status != 200)
        return {};
    auto const verify = sandbox.post("/v1/auth/verify",
        Json { { "email", "demo@kovex.example" }, { "next_step_auth_id", init.json()["next_step_auth_id"] },
            { "verification_code", "123456" } });
    EXPECT_EQ(verify.status, 200) << verify.body;
    auto const tokens = verify.json();
    EXPECT_EQ(keys_of(tokens), (std::vector<std::string> { "access_token", "refresh_token", "role" }));
    return { tokens["access_token"], tokens["refresh_token"] };
}

TEST(Sandbox, SignsInThenListsAccountsAndPositionsAndPlacesAndCancelsAnOrder)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    ASSERT_FALSE(session.access.empty());

    auto const accounts = sandbox.get("/v1/users/me/accounts", session.access).json();
    ASSERT_EQ(accounts["accounts"].size(), 2u);
    EXPECT_EQ(keys_of(accounts["accounts"][0]),
        (std::vector<std::string> {
            "sterling_account_id", "apex_account_id", "is_sim", "status", "account_class", "id" }));
    EXPECT_FALSE(accounts["accounts"][0]["is_sim"].get<bool>());
    EXPECT_TRUE(accounts["accounts"][1]["is_sim"].get<bool>()) << "one live, one simulated";
    EXPECT_TRUE(accounts["accounts"][0]["id"].is_number_integer());
    std::string const account = accounts["accounts"][0]["sterling_account_id"];

    auto const positions = sandbox.get("/v1/accounts/" + account + "/positions", session.access).json();
    ASSERT_FALSE(positions["positions"].empty());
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

TEST(Sandbox, ChecksTheKeyThePasswordAndTheTokenAndRefreshesAnExpiredOne)
{
    Running sandbox;
    auto const refused = sandbox.call(http::verb::get, "/v1/auth/rsa/public", {}, {}, "another-key");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["error"], "invalid API key");

    auto const key = sandbox.get("/v1/auth/rsa/public").json();
    auto const wrong = sandbox.post("/v1/auth/init",
        Json { { "email", "demo@kovex.example" }, { "password", encrypt(key["pub_key"], "not-the-password") },
            { "sid", key["sid"] } });
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.json()["error"], "Invalid email or password");

    auto const session = sign_in(sandbox);
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts").status, 401) << "no token";
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200);
    EXPECT_EQ(sandbox.post("/__sandbox/expire-tokens", Json::object()).status, 200);
    auto const expired = sandbox.get("/v1/users/me/accounts", session.access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json()["error"], "token expired");
    auto const renewed = sandbox.post(
        "/v1/auth/refresh", Json { { "email", "demo@kovex.example" }, { "refresh_token", session.refresh } });
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", renewed.json()["access_token"]).status, 200);
    EXPECT_EQ(sandbox.post("/v1/auth/refresh", Json { { "email", "demo@kovex.example" }, { "refresh_token", "rt-x" } })
                  .status,
        401);
}

TEST(Sandbox, FillsAMarketableLimitAtTheFeedAndTheSameSeedGivesTheSameFills)
{
    auto const fill_price = [](std::uint64_t seed) {
        Running sandbox(seed);
        auto const session = sign_in(sandbox);
        sandbox.post("/__sandbox/feed/step", Json { { "steps", 25 } });
        auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
        auto const placed = sandbox.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "LIMIT" },
                { "qty", "5" }, { "price", "999.00" }, { "timeInForce", "DAY" } },
            session.access);
        EXPECT_EQ(placed.status, 200);
        auto const orders = sandbox.get("/__sandbox/orders").json();
        auto const& order = orders.back();
        EXPECT_EQ(order["ordStatus"], "FILLED");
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
    EXPECT_EQ(fill_price(11), fill_price(11));
    EXPECT_NE(fill_price(11), fill_price(12)) << "another seed walks another way";
}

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
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 25 } });

    auto const positions = sandbox.get("/v1/accounts/KVX10001/positions", session.access).json()["positions"];
    auto const position = [&](std::string const& symbol) {
        for (auto const& held : positions)
            if (held["symbol"] == symbol)
                return held;
        ADD_FAILURE() << symbol << " is not held";
        return Json();
    };
    auto const held = position("KVXA");
    auto const kvxa = sandbox.get("/__sandbox/quote/KVXA").json();
    EXPECT_NEAR(held["dailyPl"].get<double>(),
        (kvxa["last"].get<double>() - kvxa["previousClose"].get<double>()) * held["quantity"].get<double>(), 0.006)
        << "held from before today: since the previous close";
    auto const bought = position("QQQN");
    auto const qqqn = sandbox.get("/__sandbox/quote/QQQN").json();
    EXPECT_NEAR(bought["dailyPl"].get<double>(),
        (qqqn["last"].get<double>() - bought["averagePrice"].get<double>()) * 10, 0.006)
        << "bought today: since the fill";
}

TEST(Sandbox, AnOcoFillCancelsItsSiblingAndABracketReleasesItsExitsOnTheEntry)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const quote = sandbox.get("/__sandbox/quote/BRKT").json();
    double const ask = quote["ask"];
    auto const leg = [](char const* side, char const* type, double price) {
        Json order { { "symbol", "BRKT" }, { "side", side }, { "type", type }, { "qty", "10" } };
        order[std::string(type) == "STOP" ? "stopPrice" : "price"] = std::to_string(price);
        order["timeInForce"] = "GTC";
        order["securityType"] = "CS";
        return order;
    };
    auto const oco = sandbox.post("/v1/orders/advanced",
        Json { { "type", "OCO" },
            { "payload",
                { { "accountId", "KVX10001" },
                    { "orders", Json::array({ leg("BUY", "LIMIT", ask + 1), leg("BUY", "LIMIT", ask - 5) }) } } } },
        session.access);
    ASSERT_EQ(oco.status, 200) << oco.body;
    auto const results = oco.json()["orders"];
    ASSERT_EQ(results.size(), 2u);
    auto const orders = sandbox.get("/__sandbox/orders").json();
    auto const status_of = [&](Json const& list, std::string const& id) {
        for (auto const& order : list) {
            if (order["clOrdId"] == id)
                return order["ordStatus"].get<std::string>();
        }
        return std::string("missing");
    };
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
    EXPECT_EQ(bracket.json()["entry"]["status"], "NEW");
    EXPECT_EQ(bracket.json()["stopLoss"]["status"], "PENDING_NEW") << "held until the entry fills";
    auto const entry = bracket.json()["entry"]["clOrdId"].get<std::string>();
    auto const cancel = sandbox.post("/v1/orders/cancel",
        Json { { "origClOrdId", entry }, { "accountId", "KVX10001" }, { "symbol", "BRKT" }, { "side", "BUY" },
            { "securityType", "CS" } },
        session.access);
    EXPECT_EQ(cancel.status, 200);
    auto const after = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(status_of(after, bracket.json()["profitTarget"]["clOrdId"]), "CANCELED") << "the exits go with the entry";

    // An entry that cannot fill at once and must (IOC) takes its exits with it.
    auto ioc_entry = leg("BUY", "LIMIT", ask - 10);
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
    auto const replace_to = [&](Json const& result, Json changes) {
        changes["origClOrdId"] = result["clOrdId"];
        changes["accountId"] = "KVX10001";
        return sandbox.post("/v1/orders/replace", changes, session.access).json();
    };
    auto const moved_stop = replace_to(live["stopLoss"], leg("SELL", "STOP", ask - 20));
    ASSERT_TRUE(moved_stop["success"].get<bool>()) << moved_stop.dump();
    replace_to(live["profitTarget"], leg("SELL", "LIMIT", ask - 40)); // marketable now: it fills
    auto const final_orders = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(status_of(final_orders, moved_stop["clOrdId"]), "CANCELED") << "the fill cancels the moved stop";
}

TEST(Sandbox, TakesOneOrderOrGroupPerClientOrderIdAndRejectsTheNext)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    Json const order { { "accountId", "KVX10001" }, { "clientId", "desk-7" }, { "symbol", "BRKT" }, { "side", "BUY" },
        { "type", "MARKET" }, { "qty", "1" }, { "timeInForce", "DAY" } };
    auto const first = sandbox.post("/v1/orders", order, session.access).json();
    EXPECT_TRUE(first["success"].get<bool>()) << first.dump();
    EXPECT_EQ(first["clOrdId"], "desk-7") << "the client's id is kept";
    auto const again = sandbox.post("/v1/orders", order, session.access).json();
    EXPECT_FALSE(again["success"].get<bool>());
    EXPECT_EQ(again["text"], "Duplicate order: client order id desk-7 was used before");

    Json member { { "symbol", "BRKT" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", "1" }, { "price", "1.00" },
        { "timeInForce", "GTC" } };
    Json const group { { "type", "OCO" },
        { "payload", { { "accountId", "KVX10001" }, { "clientId", "desk-8" }, { "orders", { member, member } } } } };
    EXPECT_TRUE(sandbox.post("/v1/orders/advanced", group, session.access).json()["success"].get<bool>());
    auto const group_again = sandbox.post("/v1/orders/advanced", group, session.access).json();
    EXPECT_FALSE(group_again["success"].get<bool>()) << group_again.dump();
    auto reused = order;
    reused["clientId"] = "desk-8";
    EXPECT_FALSE(sandbox.post("/v1/orders", reused, session.access).json()["success"].get<bool>())
        << "places and groups share the ids";
    std::size_t held = 0;
    for (auto const& stored : sandbox.get("/__sandbox/orders").json())
        held += stored["clOrdId"] == "desk-7" ? 1 : 0;
    EXPECT_EQ(held, 1u);
}

TEST(Sandbox, RefusesWhatABrokerRefusesWithA400AndBooksNothing)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const base = R"("accountId":"KVX10001","symbol":"BRKT","side":"BUY","timeInForce":"DAY")";
    auto const leg = [](char const* ratio) {
        return std::string(R"({"symbol":"KVXA  270108C00190000","side":"BUY","ratioQty":)") + ratio + "}";
    };
    auto const legs = [&](int count, char const* ratio) {
        std::string out = R"(,"legs":[)";
        for (int i = 0; i < count; ++i)
            out += (i ? "," : "") + leg(ratio);
        return out + "]";
    };
    std::string deep;
    for (int i = 0; i < 10'000; ++i)
        deep += R"({"a":)";
    deep += "1" + std::string(10'000, '}');
    struct Case {
        std::string body;
        std::string_view why;
    };
    std::vector<Case> const cases {
        { std::string("{") + base + R"(,"type":"MARKET","qty":"0.0000001"})", "qty allows at most 4 decimals" },
        { std::string("{") + base + R"(,"type":"MARKET","qty":"1000000"})", "qty must be 999,999 or less" },
        { std::string("{") + base + R"(,"type":"MARKET","qty":"1e12"})", "qty must be 999,999 or less" },
        { std::string("{") + base + R"(,"type":"MARKET","qty":1e308})", "qty must be 999,999 or less" },
        { std::string("{") + base + R"(,"type":"MARKET","qty":"1","qty":"1000000"})",
            "the member qty is given more than once" },
        { std::string("{") + base + R"(,"type":"LIMIT","qty":"1","price":"41.123456789"})",
            "price 41.123456789 is finer than its increment" },
        { std::string("{") + base + R"(,"type":"LIMIT","qty":"1","price":"1.25","securityType":"OPT")" + legs(5, "1")
                + "}",
            "an order has at most 4 legs" },
        { std::string("{") + base + R"(,"type":"LIMIT","qty":"1","price":"1.25","securityType":"OPT")" + legs(2, "-1")
                + "}",
            "a leg's ratioQty must be a whole number above 0" },
        { std::string("{") + base + R"(,"type":"MARKET","qty":"1","extra":)" + deep + "}",
            "the body nests deeper than 32 levels" },
        { R"({"accountId":"KVX10001","symbol":"BRKT","side":"BUY","timeInForce":"EXT","type":"MARKET","qty":"1"})",
            "EXT is for limit orders on stocks only" },
    };
    auto const before = sandbox.get("/__sandbox/orders").json().size();
    for (auto const& [body, why] : cases) {
        auto const answer = sandbox.call(boost::beast::http::verb::post, "/v1/orders", body, session.access);
        EXPECT_EQ(answer.status, 400) << why;
        EXPECT_EQ(answer.json().value("error", ""), why) << body.substr(0, 200);
    }
    EXPECT_EQ(sandbox.get("/__sandbox/orders").json().size(), before) << "nothing booked";
    auto const sound = sandbox.call(boost::beast::http::verb::post, "/v1/orders",
        std::string("{") + base + R"(,"type":"LIMIT","qty":"2.5","price":"41.05"})", session.access);
    EXPECT_TRUE(sound.json()["success"].get<bool>()) << sound.body;
}

TEST(Sandbox, HistoryPagesOfAHundredCoverEveryOrderOnce)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    std::set<std::string> seen;
    std::size_t cursor = 0;
    int pages = 0;
    do {
        auto const page = sandbox.get("/v2/accounts/KVX10001/orders/history?order_by=desc&exclude_today=true&limit=100"
                                      "&cursor="
                + std::to_string(cursor) + "&from=2000-01-01T00:00:00Z&to=2100-01-01T00:00:00Z",
            session.access);
        ASSERT_EQ(page.status, 200) << page.body;
        auto const json = page.json();
        for (auto const& order : json["orders"])
            EXPECT_TRUE(seen.insert(order["ordId"].get<std::string>()).second) << "twice: " << order["ordId"];
        cursor = json.value("nextCursor", std::size_t { 0 });
        ++pages;
        ASSERT_LT(pages, 10);
    } while (cursor != 0);
    EXPECT_EQ(seen.size(), 250u);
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
    auto const oversized
        = sandbox.call(http::verb::post, "/v1/orders", std::string((1 << 20) + 10, 'x'), session.access);
    EXPECT_EQ(oversized.status, 400);
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200) << "still serving";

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
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200) << "the faults were used up";
}

TEST(Sandbox, PreviewsAndReplacesAnOrderAndSearchesSymbols)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    Json const order { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "LIMIT" },
        { "qty", "10" }, { "price", "50.00" }, { "timeInForce", "DAY" } };
    auto const preview = sandbox.post("/v1/orders/preview", order, session.access).json();
    EXPECT_DOUBLE_EQ(preview["estimatedCost"].get<double>(), 500.0);
    EXPECT_TRUE(preview["warnings"].is_array());
    auto const placed = sandbox.post("/v1/orders", order, session.access).json();
    auto replace = order;
    replace["origClOrdId"] = placed["clOrdId"];
    replace["qty"] = "20";
    auto const replaced = sandbox.post("/v1/orders/replace", replace, session.access).json();
    EXPECT_TRUE(replaced["success"].get<bool>());
    EXPECT_EQ(replaced["origClOrdId"], placed["clOrdId"]);
    EXPECT_NE(replaced["clOrdId"], placed["clOrdId"]);
    auto const orders = sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(orders.back()["qty"].get<double>(), 20);
    EXPECT_EQ(orders.back()["origClOrdId"], placed["clOrdId"]);
    EXPECT_EQ(orders.back()["clOrdId"], replaced["clOrdId"]);
    EXPECT_EQ(orders.back()["ordStatus"], "NEW") << "the new version works";

    auto const found = sandbox.get("/v1/marketdata/search?query=kvxa&limit=1", session.access).json();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(keys_of(found[0]), (std::vector<std::string> { "symbol", "description", "type", "tag" }));
    EXPECT_EQ(found[0]["symbol"], "KVXA") << "the exact match first";
    EXPECT_GE(sandbox.get("/v1/marketdata/search?query=a&limit=50", session.access).json().size(), 20u);
}

TEST(Sandbox, KeepsWatchlistsSettingsLayoutsTermsAndChats)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const call = [&](http::verb verb, std::string const& target, Json const& body = nullptr) {
        return sandbox.call(verb, target, body.is_null() ? std::string() : body.dump(), session.access);
    };
    auto const saved = call(http::verb::put, "/v1/config/watchlist",
        Json::parse(R"([{"id":1,"name":"Default","symbols":["KVXA"]},{"id":0,"name":"Tech 2","symbols":["QQQN"]}])"))
                           .json();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1]["name"], "Tech 2");
    EXPECT_GT(saved[1]["id"].get<std::int64_t>(), 1) << "the new list got an id";
    auto const remaining
        = call(http::verb::delete_, "/v1/config/watchlist/" + std::to_string(saved[1]["id"].get<std::int64_t>()))
              .json();
    EXPECT_EQ(remaining.size(), 1u);
    EXPECT_EQ(call(http::verb::put, "/v1/config/watchlist", Json { { "id", 1 } }).status, 400);

    Json const entry { { "v", 1 }, { "updatedAt", 1767225600000 }, { "app", "0.1.0" },
        { "data", { { "theme", "dark" } } }, { "dataGz", nullptr } };
    EXPECT_EQ(call(http::verb::put, "/v1/config/desktop-prefs/user-settings", Json { { "state", entry } }).status, 200);
    auto const fetched
        = call(http::verb::get, "/v1/config/user-settings?categories=desktop-prefs,desktop-hotkeys").json();
    EXPECT_EQ(fetched["desktop-prefs"]["state"], entry) << "kept as it came";
    EXPECT_FALSE(fetched.contains("desktop-hotkeys"));
    EXPECT_EQ(call(http::verb::post, "/v1/config/desktop-prefs/user-settings/reset").status, 200);
    EXPECT_TRUE(call(http::verb::get, "/v1/config/user-settings?categories=desktop-prefs").json().empty());
    EXPECT_EQ(
        call(http::verb::put, "/v1/config/desktop-nothing/user-settings", Json { { "state", entry } }).status, 404);

    EXPECT_TRUE(call(http::verb::get, "/v1/config/layout/import/morning1").json()["shapes"].is_array());
    auto const missing = call(http::verb::get, "/v1/config/layout/import/NOPE0000");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["error"], "Share code not found");

    auto const terms = call(http::verb::get, "/v1/terms/status").json();
    EXPECT_FALSE(terms["accepted"].get<bool>());
    EXPECT_EQ(call(http::verb::post, "/v1/terms/accept", Json { { "version", terms["current_version"] } }).status, 200);
    EXPECT_TRUE(call(http::verb::get, "/v1/terms/status").json()["up_to_date"].get<bool>());

    auto const chats = call(http::verb::get, "/v1/chats?limit=20&offset=0").json();
    ASSERT_EQ(chats["chats"].size(), 1u);
    EXPECT_FALSE(chats["has_more"].get<bool>());
    std::string const chat = chats["chats"][0]["chat_id"];
    EXPECT_EQ(call(http::verb::get, "/v1/chats/" + chat + "/messages").json()["conversations"].size(), 1u);
    EXPECT_EQ(call(http::verb::delete_, "/v1/chats/" + chat).status, 200);
    EXPECT_EQ(call(http::verb::delete_, "/v1/chats/" + chat).status, 404);
}

TEST(AccountSocket, AuthenticatesGivesTheSnapshotsAndTellsAnOrdersStepsAndThePositionAfterTheFill)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    EXPECT_FALSE(AccountClient(sandbox.port(), "another-key").open()) << "the handshake needs the API key";

    AccountClient refused(sandbox.port());
    ASSERT_TRUE(refused.open());
    refused.send(auth_frame("at-not-a-token"));
    EXPECT_EQ((*refused.next())["payload"]["action"], "authRequired");

    AccountClient client(sandbox.port());
    client.send(Json { { "type", "subscribe" }, { "id", "kovex-terminal" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } });
    EXPECT_EQ((*client.next())["payload"]["status"], 401) << "nothing before authentication";
    client.send(auth_frame(session.access));
    EXPECT_EQ((*client.next())["payload"]["action"], "authSuccess");

    client.send(Json { { "type", "subscribe" }, { "id", "kovex-terminal" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } });
    auto const snapshot = *client.next();
    EXPECT_EQ(snapshot["type"], "subscribed");
    EXPECT_EQ(snapshot["payload"]["topic"], "account");
    EXPECT_FALSE(snapshot["payload"]["data"]["positions"].empty());
    EXPECT_TRUE(snapshot["payload"]["data"]["ordersV2"].is_array());
    EXPECT_TRUE(snapshot["payload"]["data"]["account"]["totalEquity"].is_number());
    client.send(Json { { "type", "subscribe" }, { "id", "kovex-terminal-pnl-15m" },
        { "payload",
            { { "topic", "pnl" }, { "id", "kovex-terminal-pnl-15m" },
                { "params",
                    { { "accountId", "KVX10001" }, { "interval", "15m" },
                        { "startTime", "2026-12-20T00:00:00Z" } } } } } });
    auto const pnl = *client.next();
    EXPECT_EQ(pnl["payload"]["data"]["interval"], "15m");
    EXPECT_EQ(pnl["payload"]["data"]["t"].size(), pnl["payload"]["data"]["c"].size());
    client.send(Json { { "type", "subscribe" }, { "id", "watchlistSubscriptionRequest" },
        { "payload", { { "topic", "watchlist" } } } });
    EXPECT_EQ((*client.next())["payload"]["data"][0]["name"], "Default");
    client.send(Json { { "type", "ping" } });
    EXPECT_EQ((*client.next())["type"], "pong");

    // A marketable order: new, working, filled, then the position it moved.
    sandbox.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "MARKET" },
            { "qty", "3" }, { "timeInForce", "DAY" } },
        session.access);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        auto const event = client.next_event("account.order");
        ASSERT_TRUE(event);
        steps.push_back((*event)["payload"]["data"]["ordStatus"]);
    }
    EXPECT_EQ(steps, (std::vector<std::string> { "PENDING_NEW", "NEW", "FILLED" }));
    auto const position = client.next_event("account.position");
    ASSERT_TRUE(position);
    EXPECT_EQ((*position)["payload"]["data"]["symbol"], "TAPE");
    EXPECT_EQ((*position)["payload"]["data"]["quantity"], 3);
}

TEST(AccountSocket, AReplaceEndsTheOldIdAsReplacedAndTheOrderWorksOnUnderTheNewOne)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    AccountClient client(sandbox.port());
    client.send(auth_frame(session.access));
    client.next();
    Json const subscribe { { "type", "subscribe" }, { "id", "kovex-terminal" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } };
    client.send(subscribe);
    client.next();

    Json const order { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "LIMIT" },
        { "qty", "3" }, { "price", "1.00" }, { "timeInForce", "DAY" } };
    auto const placed = sandbox.post("/v1/orders", order, session.access).json();
    client.next_event("account.order");
    client.next_event("account.order");
    auto change = order;
    change["origClOrdId"] = placed["clOrdId"];
    change["qty"] = "5";
    change["price"] = "1.05";
    auto const replaced = sandbox.post("/v1/orders/replace", change, session.access).json();
    ASSERT_TRUE(replaced["success"].get<bool>()) << replaced.dump();
    EXPECT_EQ(replaced["origClOrdId"], placed["clOrdId"]);
    EXPECT_EQ(replaced["ordId"], placed["ordId"]);

    // The old id ends as it stood; the same order then works under the new id.
    auto const ended = client.next_event("account.order");
    auto const working = client.next_event("account.order");
    ASSERT_TRUE(ended && working);
    auto const& old_version = (*ended)["payload"]["data"];
    EXPECT_EQ(old_version["ordStatus"], "REPLACED");
    EXPECT_EQ(old_version["clOrdId"], placed["clOrdId"]);
    EXPECT_EQ(old_version["price"].get<double>(), 1.0);
    auto const& new_version = (*working)["payload"]["data"];
    EXPECT_EQ(new_version["ordStatus"], "NEW");
    EXPECT_EQ(new_version["ordId"], placed["ordId"]);
    EXPECT_EQ(new_version["clOrdId"], replaced["clOrdId"]);
    EXPECT_EQ(new_version["origClOrdId"], placed["clOrdId"]);
    EXPECT_EQ(new_version["price"].get<double>(), 1.05);
    EXPECT_EQ(new_version["qty"].get<double>(), 5);

    client.send(subscribe);
    auto const snapshot = *client.next();
    auto const& orders = snapshot["payload"]["data"]["ordersV2"];
    ASSERT_EQ(orders.size(), 1u) << "one working order, under its new id";
    EXPECT_EQ(orders[0]["clOrdId"], replaced["clOrdId"]);

    // The old id names no working order any more; the new one cancels it.
    Json cancel { { "accountId", "KVX10001" }, { "origClOrdId", placed["clOrdId"] } };
    EXPECT_EQ(sandbox.post("/v1/orders/cancel", cancel, session.access).status, 404);
    cancel["origClOrdId"] = replaced["clOrdId"];
    EXPECT_TRUE(sandbox.post("/v1/orders/cancel", cancel, session.access).json()["success"].get<bool>());
    EXPECT_EQ((*client.next_event("account.order"))["payload"]["data"]["ordStatus"], "CANCELED");
}

TEST(AccountSocket, AFrameOverOneMebibyteClosesTheSocketAndOthersGoOn)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    AccountClient big(sandbox.port());
    big.send_text(std::string((1 << 20) + 16, 'x'));
    EXPECT_FALSE(big.next());
    EXPECT_EQ(big.closed, 1009) << "too big";
    AccountClient other(sandbox.port());
    other.send(auth_frame(session.access));
    EXPECT_EQ((*other.next())["payload"]["action"], "authSuccess");
}

TEST(AccountSocket, GivesNewsAndStoriesAndEachFaultAsAsked)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    AccountClient client(sandbox.port());
    client.send(auth_frame(session.access));
    client.next();
    client.send(Json { { "type", "subscribe" }, { "id", "kovex-terminal-news" },
        { "payload",
            { { "topic", "news" }, { "params", { { "symbols", { "KVXA" } }, { "topics", Json::array() } } } } } });
    auto const news = *client.next();
    ASSERT_EQ(news["payload"]["data"].size(), 3u);
    auto const& item = news["payload"]["data"][0];
    EXPECT_TRUE(item["id"].is_number_integer());
    EXPECT_FALSE(item.contains("body")) << "the body comes with the story";
    auto const story_id = "news_" + std::to_string(item["id"].get<std::int64_t>()) + "_news";
    client.send(Json { { "type", "request" }, { "id", story_id },
        { "payload",
            { { "method", "GET" }, { "path", "/v1/news/" + std::to_string(item["id"].get<std::int64_t>()) },
                { "query", { { "news_type", "news" } } } } } });
    auto const story = *client.next();
    EXPECT_EQ(story["id"], story_id);
    EXPECT_TRUE(story["payload"]["data"]["body"].is_string());
    client.send(Json { { "type", "request" }, { "id", "news_1_news" }, { "payload", { { "path", "/v1/news/1" } } } });
    EXPECT_EQ((*client.next())["payload"]["status"], 404);

    sandbox.post("/__sandbox/account-socket", Json { { "action", "auth-expired" } });
    EXPECT_EQ((*client.next())["payload"]["action"], "authExpired");
    sandbox.post(
        "/__sandbox/account-socket", Json { { "action", "close" }, { "code", 4401 }, { "reason", "token expired" } });
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closed, 4401);

    AccountClient dropped(sandbox.port());
    dropped.send(auth_frame(session.access));
    dropped.next();
    sandbox.post("/__sandbox/account-socket", Json { { "action", "drop" } });
    EXPECT_FALSE(dropped.next());
    EXPECT_EQ(dropped.closed, 0) << "no close frame";

    AccountClient silent(sandbox.port());
    silent.send(auth_frame(session.access));
    silent.next();
    sandbox.post("/__sandbox/account-socket", Json { { "action", "silence" } });
    auto const pings_received = [&] {
        std::size_t count = 0;
        for (auto const& request : sandbox.get("/__sandbox/received").json())
            count += request["method"] == "WS" && request["body"] == R"({"type":"ping"})" ? 1 : 0;
        return count;
    };
    auto const pings_before = pings_received();
    silent.send(Json { { "type", "ping" } });
    // Once the ping is handled, any answer to it is queued: the close asked for then comes after it.
    for (int i = 0; i < 1000 && pings_received() == pings_before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(pings_received(), pings_before + 1);
    sandbox.post("/__sandbox/account-socket", Json { { "action", "close" }, { "code", 4000 }, { "reason", "" } });
    auto const after_ping = silent.next();
    EXPECT_FALSE(after_ping) << "no pong: " << after_ping.value_or(Json()).dump();
    EXPECT_EQ(silent.closed, 4000) << "the close asked for after the ping is the next frame";
    EXPECT_EQ(sandbox.post("/__sandbox/account-socket", Json { { "action", "explode" } }).status, 400);
}

// The object of each server-sent event, in order.
std::vector<Json> stream_frames(std::string const& stream)
{
    std::vector<Json> frames;
    for (std::size_t at = 0; (at = stream.find("data: ", at)) != std::string::npos;) {
        auto const end = stream.find('\n', at);
        frames.push_back(Json::parse(stream.substr(at + 6, end - at - 6)));
        at = end;
    }
    return frames;
}

// The "type" of each server-sent event, in order.
std::vector<std::string> event_types(std::string const& stream)
{
    std::vector<std::string> types;
    for (auto const& frame : stream_frames(stream))
        types.push_back(frame["type"]);
    return types;
}

// The results of the stream's finished tool calls, in order.
std::vector<Json> tool_results(std::string const& stream)
{
    std::vector<Json> results;
    for (auto const& frame : stream_frames(stream)) {
        if (frame["type"] == "tool_end")
            results.push_back(frame);
    }
    return results;
}

TEST(ChatStream, AScenarioGivesItsEventsInOrderWithOneDoneAndTheNoDoneFaultStopsShort)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const answer = sandbox.post("/v1/chat/stream",
        Json { { "user_message", "A quote and a chart of KVXA" }, { "idempotency_key", "k-1" } }, session.access);
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto const types = event_types(answer.body);
    ASSERT_GE(types.size(), 8u);
    EXPECT_EQ(types[0], "meta");
    EXPECT_EQ(types[1], "agent_phase");
    EXPECT_EQ((std::vector<std::string>(types.begin() + 2, types.begin() + 6)),
        (std::vector<std::string> { "tool_start", "tool_end", "tool_start", "tool_end" }));
    EXPECT_EQ(std::count(types.begin(), types.end(), "done"), 1);
    EXPECT_EQ(types.back(), "done");
    // The results carry a table payload and a line chart of time and value points.
    auto const results = tool_results(answer.body);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["result"]["table"]["type"], "table");
    EXPECT_EQ(results[0]["result"]["table"]["data"]["headers"].size(),
        results[0]["result"]["table"]["data"]["rows"][0].size());
    EXPECT_EQ(results[1]["tool_name"], "get_historical_bars");
    EXPECT_EQ(results[1]["result"]["type"], "line");
    EXPECT_TRUE(results[1]["result"]["data"][0].contains("time") && results[1]["result"]["data"][0].contains("value"));
    EXPECT_EQ(sandbox.get("/v1/chats?limit=20&offset=0", session.access).json()["chats"].size(), 2u) << "a new chat";

    auto const cut = sandbox.post("/v1/chat/stream", Json { { "user_message", "tell me [no-done]" } }, session.access);
    auto const cut_types = event_types(cut.body);
    EXPECT_EQ(std::count(cut_types.begin(), cut_types.end(), "done"), 0);
    EXPECT_EQ(cut_types.back(), "token");
    EXPECT_EQ(
        event_types(sandbox.post("/v1/chat/stream", Json { { "user_message", "error" } }, session.access).body).back(),
        "error");
    EXPECT_EQ(sandbox.post("/v1/chat/stream", Json { { "user_message", "hi" } }).status, 401);
}

TEST(ChatStream, EachOfferedPromptGetsOneChartOfItsKindATableAndTheNextTwoPromptsAsSuggestions)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    struct Case {
        std::string prompt;
        std::string chart_tool; // empty: the chart rides in the answer's text
        std::string chart_type;
        std::string first_time; // of a candle chart: a date or a clock time
    };
    // In the order the suggestions walk through them.
    std::vector<Case> const cases {
        { "Get AAPL quote", "get_historical_bars", "candlestick", "2027-01-04" },
        { "Market movers today", "get_stocks_aggregates", "bar", "" },
        { "Analyze TSLA ownership", "", "pie", "" },
        { "What's the S&P 500 doing?", "get_indices_chart_bars", "candlestick", "09:30" },
        { "Show unusual options activity", "get_volatility_surface", "3d_surface", "" },
        { "Compare BRKT and TAPE", "get_historical_bars", "multi_line", "" },
        { "Show me a chart of KVXA", "get_historical_bars", "line", "" },
        { "Top gainer this week", "get_historical_bars", "area", "" },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        // Letter case and blanks around the prompt do not matter.
        auto const asked = i == 0 ? "  GET aapl Quote " : c.prompt;
        auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", asked } }, session.access).body;
        std::size_t tables = 0;
        std::vector<Json> charts;
        for (auto const& result : tool_results(stream)) {
            if (result["result"].contains("table")) {
                ++tables;
                EXPECT_EQ(result["result"]["table"]["type"], "table") << c.prompt;
            } else {
                charts.push_back(result);
            }
        }
        EXPECT_EQ(tables, 1u) << c.prompt;
        auto const done = stream_frames(stream).back();
        ASSERT_EQ(done["type"], "done") << c.prompt;
        if (c.chart_tool.empty()) {
            EXPECT_TRUE(charts.empty()) << c.prompt;
            auto const text = done["response"].get<std::string>();
            auto const open = text.find("```viz\n");
            ASSERT_NE(open, std::string::npos) << text;
            auto const payload = Json::parse(text.substr(open + 7, text.find("\n```", open + 7) - open - 7));
            EXPECT_EQ(payload["type"], c.chart_type) << text;
        } else {
            ASSERT_EQ(charts.size(), 1u) << c.prompt;
            EXPECT_EQ(charts[0]["tool_name"], c.chart_tool) << c.prompt;
            EXPECT_EQ(charts[0]["result"]["type"], c.chart_type) << c.prompt;
            if (!c.first_time.empty()) {
                EXPECT_EQ(charts[0]["result"]["data"][0]["time"], c.first_time) << c.prompt;
            }
        }
        EXPECT_EQ(done["suggestions"],
            Json::array({ Json { { "text", cases[(i + 1) % cases.size()].prompt } },
                Json { { "text", cases[(i + 2) % cases.size()].prompt } } }))
            << c.prompt;
    }
}

// A number's decimals in a cell's text ("$3.45B", "+1.25%", "187.40"); none when it holds none.
std::optional<std::size_t> decimals_in(std::string const& text)
{
    static std::regex const number(R"(^[$+-]?[0-9,]+(\.([0-9]+))?[%BMx]?$)");
    std::smatch found;
    if (!std::regex_match(text, found, number))
        return std::nullopt;
    return found[2].length();
}

TEST(ChatStream, TheNumbersOfItsTablesAreCountsOrTextsOnTheirIncrement)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    // Steps of a cent add up to binary noise in the feed's doubles (187.42000000000002).
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 37 } });
    std::vector<std::string> questions { "A quote table" };
    for (auto const* prompt : { "Get AAPL quote", "Market movers today", "Analyze TSLA ownership",
             "What's the S&P 500 doing?", "Show unusual options activity", "Compare BRKT and TAPE",
             "Show me a chart of KVXA", "Top gainer this week" })
        questions.emplace_back(prompt);
    for (auto const& question : questions) {
        auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", question } }, session.access);
        for (auto const& result : tool_results(stream.body)) {
            if (!result["result"].contains("table"))
                continue;
            for (auto const& row : result["result"]["table"]["data"]["rows"]) {
                for (auto const& cell : row) {
                    if (cell.is_number()) {
                        EXPECT_TRUE(cell.is_number_integer()) << question << ": " << cell.dump();
                    } else if (auto const decimals = decimals_in(cell.get<std::string>())) {
                        EXPECT_LE(*decimals, 4u) << question << ": " << cell.dump();
                    }
                }
            }
        }
    }

    // The quote's prices are the feed's, on its grid of cents.
    auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
    auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", "Get AAPL quote" } }, session.access);
    auto const row = tool_results(stream.body)[0]["result"]["table"]["data"]["rows"][0];
    for (auto const& [column, key] :
        std::array<std::pair<std::size_t, char const*>, 3> { { { 1, "last" }, { 2, "bid" }, { 3, "ask" } } }) {
        auto const text = row[column].get<std::string>();
        EXPECT_EQ(decimals_in(text), 2u) << text;
        EXPECT_NEAR(std::stod(text), quote[key].get<double>(), 1e-9) << key;
    }
}

} // namespace
} // namespace kovex::sandbox
