// The demo user's things kept across runs in the state file: a sandbox started on the file
// goes on where the last one stopped (its prices too, its money to the cent), a new day ends what
// a broker's day ends, a file of the first version still reads, and a file that does not read is
// kept aside while the run starts anew.
#include "new_york_clock.h"
#include "running.h"
#include "sandbox_session.h"
#include "socket_clients.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace kovex::sandbox {
namespace {

namespace fs = std::filesystem;

// The names of the lists, as the account socket's watchlist topic gives them.
Json watchlist_names(Running& sandbox)
{
    return sandbox.on_state([](State& state) {
        Json names = Json::array();
        for (auto const& list : state.watchlists)
            names.push_back(list.name);
        return names;
    });
}

Json position_of(Running& sandbox, std::string const& token, std::string const& symbol)
{
    auto const positions = sandbox.get("/v1/accounts/KVX10001/positions", token).json()["positions"];
    for (auto const& position : positions)
        if (position["symbol"] == symbol)
            return position;
    return Json();
}

Json order_of(Running& sandbox, std::string const& token, std::string const& id)
{
    auto const page = sandbox
                          .get("/v2/accounts/KVX10001/orders/history?limit=1000&from=2000-01-01T00:00:00Z"
                               "&to=2100-01-01T00:00:00Z",
                              token)
                          .json();
    for (auto const& order : page["orders"])
        if (order["ordId"] == id)
            return order;
    return Json();
}

TEST(SandboxSavedState, WhatTheUserMadeIsThereInTheNextRunOnTheSameFile)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "kovex-sandbox" / "state.json";
    std::string filled;
    std::string resting;
    double average = 0;
    {
        Running first(7, file);
        auto const session = sign_in(first);
        ASSERT_EQ(first
                      .call(http::verb::put, "/v1/config/watchlist",
                          R"([{"id":1,"name":"Default","symbols":["KVXA"]},{"id":0,"name":"Tech","symbols":["QQQN"]}])",
                          session.access)
                      .status,
            200);
        auto const bought = first.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "MARKET" },
                { "qty", "10" }, { "timeInForce", "DAY" } },
            session.access);
        ASSERT_EQ(bought.status, 200) << bought.body;
        filled = bought.json()["ordId"];
        auto const rests = first.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "LIMIT" },
                { "qty", "5" }, { "price", "1.00" }, { "timeInForce", "GTC" } },
            session.access);
        resting = rests.json()["ordId"];
        average = position_of(first, session.access, "QQQN")["averagePrice"].get<double>();
    }
    ASSERT_TRUE(fs::exists(file));

    Running next(7, file);
    auto const session = sign_in(next);
    EXPECT_EQ(watchlist_names(next), Json::array({ "Default", "Tech" }));
    auto const position = position_of(next, session.access, "QQQN");
    ASSERT_FALSE(position.is_null()) << "the filled order's position";
    EXPECT_EQ(position["quantity"], 10);
    EXPECT_EQ(position["averagePrice"].get<double>(), average);
    EXPECT_EQ(order_of(next, session.access, filled)["ordStatus"], "FILLED");
    EXPECT_EQ(order_of(next, session.access, resting)["ordStatus"], "NEW") << "a GTC order works on";
    // The account's snapshot holds today's orders, done or working, as the history leaves them out.
    AccountClient socket(next.port());
    socket.send(auth_frame(session.access));
    socket.next();
    socket.send(Json { { "type", "subscribe" }, { "id", "account" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } });
    auto const snapshot = *socket.next();
    Json snapshot_ids = Json::array();
    for (auto const& order : snapshot["payload"]["data"]["ordersV2"])
        snapshot_ids.push_back(order["ordId"]);
    EXPECT_EQ(snapshot_ids, Json::array({ filled, resting }));
    // New orders take new ids, never one an earlier run gave.
    auto const another = next.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "LIMIT" },
            { "qty", "1" }, { "price", "1.00" }, { "timeInForce", "DAY" } },
        session.access);
    EXPECT_NE(another.json()["ordId"], filled);
    EXPECT_NE(another.json()["ordId"], resting);

    // Starting over gives the first run's state, whatever the file holds.
    Running fresh(7, file, true);
    auto const anew = sign_in(fresh);
    EXPECT_EQ(watchlist_names(fresh), Json::array({ "Default" }));
    EXPECT_TRUE(position_of(fresh, anew.access, "QQQN").is_null());
}

TEST(SandboxSavedState, ANewDayEndsYesterdaysFiguresAndDayOrders)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "state.json";
    std::string day_order;
    {
        Running first(7, file);
        auto const session = sign_in(first);
        // KVXA sold out (closed, with what it realised) and a DAY order left working.
        first.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "KVXA" }, { "side", "SELL" }, { "type", "MARKET" },
                { "qty", "100" }, { "timeInForce", "DAY" } },
            session.access);
        day_order = first
                        .post("/v1/orders",
                            Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" },
                                { "type", "LIMIT" }, { "qty", "5" }, { "price", "1.00" }, { "timeInForce", "DAY" } },
                            session.access)
                        .json()["ordId"];
    }
    // The file as a run of yesterday left it.
    Json saved;
    std::ifstream(file) >> saved;
    saved["day"] = date_text(new_york_day(std::chrono::system_clock::now()) - std::chrono::days { 1 });
    std::ofstream(file) << saved.dump();

    Running next(7, file);
    auto const session = sign_in(next);
    EXPECT_TRUE(position_of(next, session.access, "KVXA").is_null()) << "closed yesterday: no longer listed";
    EXPECT_EQ(position_of(next, session.access, "BRKT")["mtmRealizedPnL"], 0);
    auto const expired = order_of(next, session.access, day_order);
    EXPECT_EQ(expired["ordStatus"], "CANCELED");
}

TEST(SandboxSavedState, AnAccountSavedHoldingNothingKeepsItsPositionsRoute)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "state.json";
    {
        Running first(7, file);
        auto const session = sign_in(first);
        // Any change writes the file; the SIM account holds nothing.
        ASSERT_EQ(first
                      .call(http::verb::put, "/v1/config/watchlist",
                          R"([{"id":1,"name":"Default","symbols":["KVXA"]}])", session.access)
                      .status,
            200);
    }
    Json saved;
    std::ifstream(file) >> saved;
    ASSERT_EQ(saved["positions"]["KVXSIM01"], Json::array()) << saved["positions"].dump();

    // Read back twice (the second run reads what the first restored run wrote), and once from a
    // file that does not name the account at all.
    for (int run = 0; run < 2; ++run) {
        Running next(7, file);
        auto const session = sign_in(next);
        auto const held = next.get("/v1/accounts/KVXSIM01/positions", session.access);
        EXPECT_EQ(held.status, 200) << "run " << run << ": " << held.body;
        EXPECT_EQ(held.json()["positions"], Json::array()) << "run " << run << ": " << held.body;
        EXPECT_EQ(next.get("/v1/accounts/KVX99999/positions", session.access).status, 404)
            << "an id that is not the user's";
        next.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "LIMIT" },
                { "qty", "1" }, { "price", "1.00" }, { "timeInForce", "GTC" } },
            session.access);
    }
    std::ifstream(file) >> saved;
    saved["positions"].erase("KVXSIM01");
    std::ofstream(file) << saved.dump();
    Running last(7, file);
    auto const session = sign_in(last);
    auto const held = last.get("/v1/accounts/KVXSIM01/positions", session.access);
    EXPECT_EQ(held.status, 200) << held.body;
    EXPECT_EQ(held.json()["positions"], Json::array()) << held.body;
}

TEST(SandboxSavedState, AFileThatDoesNotReadIsKeptAsideAndTheRunStartsAnew)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "state.json";
    std::ofstream(file) << R"({"version":1,"watchlists":"not a list"})";
    Running sandbox(7, file);
    auto const session = sign_in(sandbox);
    EXPECT_EQ(watchlist_names(sandbox), Json::array({ "Default" }));
    std::string aside;
    std::getline(std::ifstream(file.string() + ".unread"), aside);
    EXPECT_EQ(aside, R"({"version":1,"watchlists":"not a list"})");
}

// Prices go on after a restart: the next run's feed starts at each symbol's last price, where its
// session opens. Cash is kept to the cent.
TEST(SandboxSavedState, PricesGoOnFromTheLastRunsAndCashIsKeptToTheCent)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "state.json";
    Json last;
    {
        Running first(7, file);
        auto const session = sign_in(first);
        first.post("/__sandbox/feed/step", Json { { "steps", 300 } });
        // A fill moves the cash, which is kept to the cent.
        first.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", "QQQN" }, { "side", "BUY" }, { "type", "MARKET" },
                { "qty", "3" }, { "timeInForce", "DAY" } },
            session.access);
        last = first.get("/__sandbox/quote/KVXA").json();
    }
    Json saved;
    std::ifstream(file) >> saved;
    for (auto const& [account, cash] : saved["cash"].items())
        EXPECT_EQ(cash.dump(), Json(std::round(cash.get<double>() * 100) / 100).dump()) << account;

    Running next(7, file);
    Running fresh(7);
    auto const resumed = next.get("/__sandbox/quote/KVXA").json();
    EXPECT_EQ(resumed["last"], last["last"]) << "the feed goes on from the last price";
    EXPECT_EQ(resumed["open"], last["last"]) << "the session opens there";
    EXPECT_NE(resumed["last"], fresh.get("/__sandbox/quote/KVXA").json()["last"]) << "not the seed's start";
}

// A file the first version wrote, without last prices, still reads: nothing saved is set aside,
// and the prices start from the seed.
TEST(SandboxSavedState, AFileOfTheFirstVersionStillReads)
{
    TestFolder folder { "kovex-sandbox-state" };
    auto const file = folder.path / "state.json";
    {
        Running first(7, file);
        auto const session = sign_in(first);
        first.post("/__sandbox/feed/step", Json { { "steps", 300 } });
        ASSERT_EQ(first
                      .call(http::verb::put, "/v1/config/watchlist", R"([{"id":1,"name":"Kept","symbols":["KVXA"]}])",
                          session.access)
                      .status,
            200);
    }
    Json saved;
    std::ifstream(file) >> saved;
    saved["version"] = 1;
    saved.erase("lastPrices");
    std::ofstream(file) << saved.dump();

    Running next(7, file);
    Running fresh(7);
    EXPECT_FALSE(fs::exists(file.string() + ".unread"));
    EXPECT_EQ(watchlist_names(next), Json::array({ "Kept" }));
    EXPECT_EQ(next.get("/__sandbox/quote/KVXA").json()["last"], fresh.get("/__sandbox/quote/KVXA").json()["last"]);
}

} // namespace
} // namespace kovex::sandbox
