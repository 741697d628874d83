// The sandbox's account socket over a real loopback socket: the snapshots and an order's steps, a
// replace, an oversized frame, news and stories with their faults.
#include "running.h"
#include "sandbox.h"
#include "sandbox_session.h"
#include "socket_clients.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

namespace kovex::sandbox {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// Drives the account socket as a terminal would: each test starts its own sandbox, signs in over
// HTTP, opens a client and sends the auth frame before it subscribes. Orders and faults are then
// asked for over HTTP and their effects read from the socket. Frames are read in the order they
// arrive, so each expected reply has to be taken off, even one that is not checked, before the
// next read means what the test says. After a close, next() gives nothing and `closed` holds the
// code.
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
    // The same frame is sent again after authentication. The 401 leaves the connection open, and
    // it goes on to authenticate below.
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
    // "Default" is the watchlist that initial_state puts in.
    EXPECT_EQ((*client.next())["payload"]["data"][0]["name"], "Default");
    client.send(Json { { "type", "ping" } });
    EXPECT_EQ((*client.next())["type"], "pong");

    // A marketable order: new, working, filled, then the position it moved.
    sandbox.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "MARKET" },
            { "qty", "3" }, { "timeInForce", "DAY" } },
        session.access);
    // The steps are gathered first and compared as one list, so that a failure shows the whole
    // sequence and not just the first step that differs.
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
    // The starting state holds no TAPE in this account, so the position after the fill is exactly
    // the 3 bought.
    EXPECT_EQ((*position)["payload"]["data"]["quantity"], 3);
}

TEST(AccountSocket, AReplaceEndsTheOldIdAsReplacedAndTheOrderWorksOnUnderTheNewOne)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    AccountClient client(sandbox.port());
    client.send(auth_frame(session.access));
    // Takes the answer to the auth frame off the socket; the read after the subscription does the
    // same with the snapshot.
    client.next();
    Json const subscribe { { "type", "subscribe" }, { "id", "kovex-terminal" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } };
    client.send(subscribe);
    client.next();

    // The limit of 1.00 is far below the 77.77 at which TAPE starts, so the order rests unfilled
    // and is still there to be replaced.
    Json const order { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "LIMIT" },
        { "qty", "3" }, { "price", "1.00" }, { "timeInForce", "DAY" } };
    auto const placed = sandbox.post("/v1/orders", order, session.access).json();
    // These two reads take off the placement's own steps, PENDING_NEW and NEW. Without them the
    // reads after the replace would get these instead of the REPLACED event.
    client.next_event("account.order");
    client.next_event("account.order");
    // The replace carries the whole order again, with the id it replaces and the changed quantity
    // and price. At 1.05 the order is still too low to fill.
    auto change = order;
    change["origClOrdId"] = placed["clOrdId"];
    change["qty"] = "5";
    change["price"] = "1.05";
    auto const replaced = sandbox.post("/v1/orders/replace", change, session.access).json();
    ASSERT_TRUE(replaced["success"].get<bool>()) << replaced.dump();
    EXPECT_EQ(replaced["origClOrdId"], placed["clOrdId"]);
    // Two ids are at work: ordId stays with the order through the replace, while clOrdId names one
    // version of it and changes.
    EXPECT_EQ(replaced["ordId"], placed["ordId"]);

    // The old id ends as it stood; the same order then works under the new id.
    auto const ended = client.next_event("account.order");
    auto const working = client.next_event("account.order");
    ASSERT_TRUE(ended && working);
    // A reference into `ended`, as `new_version` is into `working`; both events must outlive them.
    auto const& old_version = (*ended)["payload"]["data"];
    EXPECT_EQ(old_version["ordStatus"], "REPLACED");
    EXPECT_EQ(old_version["clOrdId"], placed["clOrdId"]);
    EXPECT_EQ(old_version["price"].get<double>(), 1.0);
    auto const& new_version = (*working)["payload"]["data"];
    EXPECT_EQ(new_version["ordStatus"], "NEW");
    EXPECT_EQ(new_version["ordId"], placed["ordId"]);
    EXPECT_EQ(new_version["clOrdId"], replaced["clOrdId"]);
    EXPECT_EQ(new_version["origClOrdId"], placed["clOrdId"]);
    // Sent as the text "1.05" and returned as a number. An exact comparison holds because the same
    // decimal gives the same double.
    EXPECT_EQ(new_version["price"].get<double>(), 1.05);
    EXPECT_EQ(new_version["qty"].get<double>(), 5);

    // Subscribing again on the same connection brings a fresh snapshot, which shows what the
    // replace left behind.
    client.send(subscribe);
    auto const snapshot = *client.next();
    auto const& orders = snapshot["payload"]["data"]["ordersV2"];
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(orders.size(), 1u) << "one working order, under its new id";
    EXPECT_EQ(orders[0]["clOrdId"], replaced["clOrdId"]);

    // The old id names no working order any more; the new one cancels it.
    Json cancel { { "accountId", "KVX10001" }, { "origClOrdId", placed["clOrdId"] } };
    EXPECT_EQ(sandbox.post("/v1/orders/cancel", cancel, session.access).status, 404);
    // Only the id differs from the request just refused, so the 404 was due to the old id and not
    // to the rest of the request.
    cancel["origClOrdId"] = replaced["clOrdId"];
    EXPECT_TRUE(sandbox.post("/v1/orders/cancel", cancel, session.access).json()["success"].get<bool>());
    EXPECT_EQ((*client.next_event("account.order"))["payload"]["data"]["ordStatus"], "CANCELED");
}

TEST(AccountSocket, AFrameOverOneMebibyteClosesTheSocketAndOthersGoOn)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    AccountClient big(sandbox.port());
    // 1,048,592 bytes, 16 over the 1,048,576 that WsConnection::accept allows for a message. No
    // auth frame is sent first: the size alone ends the connection, before the content matters.
    big.send_text(std::string((1 << 20) + 16, 'x'));
    EXPECT_FALSE(big.next());
    EXPECT_EQ(big.closed, 1009) << "too big";
    // A new connection to the same sandbox shows that the close ended just the one socket.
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
    // The request id is built from the item's id, so item 42 asks for "/v1/news/42" as
    // "news_42_news". The reply must bring the same id back, which is how it is matched to its
    // request.
    auto const story_id = "news_" + std::to_string(item["id"].get<std::int64_t>()) + "_news";
    client.send(Json { { "type", "request" }, { "id", story_id },
        { "payload",
            { { "method", "GET" }, { "path", "/v1/news/" + std::to_string(item["id"].get<std::int64_t>()) },
                { "query", { { "news_type", "news" } } } } } });
    auto const story = *client.next();
    EXPECT_EQ(story["id"], story_id);
    EXPECT_TRUE(story["payload"]["data"]["body"].is_string());
    // No story has the id 1. The 404 comes back as a frame on the socket, which stays open for the
    // steps below.
    client.send(Json { { "type", "request" }, { "id", "news_1_news" }, { "payload", { { "path", "/v1/news/1" } } } });
    EXPECT_EQ((*client.next())["payload"]["status"], 404);

    // This fault only sends a frame. The connection stays open, so the close asked for next
    // reaches the same client.
    sandbox.post("/__sandbox/account-socket", Json { { "action", "auth-expired" } });
    EXPECT_EQ((*client.next())["payload"]["action"], "authExpired");
    sandbox.post(
        "/__sandbox/account-socket", Json { { "action", "close" }, { "code", 4401 }, { "reason", "token expired" } });
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closed, 4401);

    // The close above ended the first client, so each of the remaining faults gets a connection of
    // its own.
    AccountClient dropped(sandbox.port());
    dropped.send(auth_frame(session.access));
    dropped.next();
    sandbox.post("/__sandbox/account-socket", Json { { "action", "drop" } });
    EXPECT_FALSE(dropped.next());
    // A drop shuts the TCP connection without a close frame, so no code arrives and `closed` stays
    // 0. That is what tells it from the "close" fault.
    EXPECT_EQ(dropped.closed, 0) << "no close frame";

    AccountClient silent(sandbox.port());
    silent.send(auth_frame(session.access));
    silent.next();
    // From here send_as discards what it is given, but the connection still reads, so the ping
    // below is received and recorded though nothing answers it.
    sandbox.post("/__sandbox/account-socket", Json { { "action", "silence" } });
    // Counts the pings in the sandbox's record of what it received. The record covers the whole
    // sandbox and not one socket, so the test compares with the count from before its own ping.
    // The body must match the text exactly, without spaces.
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
    // The loop above gives up after 1000 waits of 10 ms, about ten seconds. This stops the test
    // there if the ping was not recorded, since the check for a missing pong would then prove
    // nothing.
    ASSERT_EQ(pings_received(), pings_before + 1);
    // Silence holds back messages but not a close: close_with doesn't look at `silent`. A pong
    // wrongly queued would be written before the close frame, and next() would return it.
    sandbox.post("/__sandbox/account-socket", Json { { "action", "close" }, { "code", 4000 }, { "reason", "" } });
    auto const after_ping = silent.next();
    EXPECT_FALSE(after_ping) << "no pong: " << after_ping.value_or(Json()).dump();
    EXPECT_EQ(silent.closed, 4000) << "the close asked for after the ping is the next frame";
    // An action that names no known fault is refused with 400 and not quietly ignored, so a
    // misspelt one shows up in the test that sent it.
    EXPECT_EQ(sandbox.post("/__sandbox/account-socket", Json { { "action", "explode" } }).status, 400);
}

} // namespace
} // namespace kovex::sandbox
