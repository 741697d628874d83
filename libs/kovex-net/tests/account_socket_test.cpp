// The account socket against the sandbox on a driven clock: authentication and the
// subscriptions in their order, the snapshots and updates it forwards for its account, news,
// heartbeats and silence, expired authentication and the positions resync, drops and back-off,
// reconnect reasons, sign-out, and the order events of orders placed and replaced over REST.
#include "refusing_port.h"
#include "socket_run.h"

#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/net/account_frames.h>
#include <kovex/net/account_socket.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// It selects the account socket's entries in the sandbox's record of received messages and pings.
constexpr std::string_view account_path = "/accounts/ws";

// Trailing slashes of the base address are removed before the path is added, whether there are
// none, one or two.
TEST(AccountSocketRules, TheAddressHasOneSlashBeforeItsPath)
{
    EXPECT_EQ(account_socket_url("wss://api.example"), "wss://api.example/accounts/ws");
    EXPECT_EQ(account_socket_url("wss://api.example/"), "wss://api.example/accounts/ws");
    EXPECT_EQ(account_socket_url("wss://api.example//"), "wss://api.example/accounts/ws");
}

// A signed-in service with its account socket on the sandbox.
class AccountRun : public SocketRun {
public:
    explicit AccountRun(RunOptions options = {})
        : SocketRun(std::move(options), "net-account")
    {
    }

    // Signs in and waits for the authentication; the account is the one the sign-in selected.
    void sign_in_authenticated()
    {
        // The sign-in's own REST snapshot arrives before the socket's and already names the
        // account. A failed ASSERT here ends just this helper, and the calling test goes on with
        // what it has, possibly an empty `account`.
        sign_in_now();
        auto const positions = next<event::PositionsSnapshot>();
        ASSERT_TRUE(positions);
        account = positions->account_id;
        ASSERT_FALSE(account.empty());
        ASSERT_TRUE(notice("account WS authenticated"));
    }

    // The code and reason matter to the `close` action. The tests leave them at their defaults for
    // `silence` and `auth-expired`.
    void fault(std::string const& action, int code = 1000, std::string const& reason = {})
    {
        sandbox.post(
            "/__sandbox/account-socket", Json { { "action", action }, { "code", code }, { "reason", reason } });
    }
    void push(std::string const& text, bool binary = false)
    {
        sandbox.post("/__sandbox/account-socket/send", Json { { "text", text }, { "binary", binary } });
    }
    // Bytes that need not be UTF-8, in hex, as a binary message.
    void push_bytes(std::string const& hex)
    {
        // JSON text has to be valid UTF-8, so bytes such as ff fe can reach the sandbox only in an
        // encoded form.
        sandbox.post("/__sandbox/account-socket/send", Json { { "hex", hex }, { "binary", true } });
    }
    // The sandbox is asked again on each call. The list grows through a test, which is why tests
    // address frames by their position.
    std::vector<std::string> frames() { return received("WS", account_path); }
    // These are the WebSocket protocol's own pings, recorded apart from the `{"type":"ping"}` text
    // frames that `frames` returns.
    std::size_t pings() { return received("WS-PING", account_path).size(); }
    // The frames once there are `count` of them.
    std::vector<std::string> frames(std::size_t count)
    {
        (void)eventually([&] { return frames().size() >= count; });
        // Running out of time is not reported here; the caller gets the frames that came. Tests
        // therefore check the size before they index.
        return frames();
    }
    SocketHealth slot() const { return health(HealthSlot::Account); }

    // The events of type T among those kept so far.
    template<typename T>
    std::vector<T> kept() const
    {
        // This looks just at events already taken from the queue and does not wait, so an empty
        // result means "not seen so far".
        std::vector<T> out;
        for (auto const& event : seen)
            if (auto const* wanted = std::get_if<T>(&event))
                out.push_back(*wanted);
        return out;
    }

    // Whether an event of type T came, among those kept or the next ones.
    template<typename T>
    bool saw()
    {
        // The kept events come first because waiting for a notice may already have taken the event
        // off the queue. Waiting straight away could then time out on something that had arrived.
        return !kept<T>().empty() || next<T>().has_value();
    }

    // Keeps every event until one that `done` takes (kept too); false after ten seconds.
    template<typename F>
    bool keep_until(F done)
    {
        // The deadline runs on real time and not on the run's driven clock, which stands still
        // while the test waits.
        auto const deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto event = net.events().receive_for(50ms);
            if (!event)
                continue;
            // The event is stored before `done` sees it, so `done` may call `kept` and find it
            // there. Events behind the accepted one stay in the queue.
            seen.push_back(std::move(*event));
            if (done(seen.back()))
                return true;
        }
        return false;
    }

    // Empty until `sign_in_authenticated` has run; tests that call `sign_in_now` directly must
    // find the account themselves.
    std::string account;
};

// The subscriptions after each authentication, in their order, without news.
std::vector<std::string> subscriptions(std::string const& account, std::chrono::system_clock::time_point now)
{
    // One account frame, one for each of the three profit-and-loss intervals and one for the
    // watchlists make five. With the authentication in front, a fresh connection sends six, the
    // count the tests wait for. `now` sets the start dates, so it must be the run's clock.
    std::vector<std::string> frames { account_subscribe_frame(account) };
    for (auto const interval : pnl_intervals)
        frames.push_back(pnl_subscribe_frame(account, interval, now));
    frames.push_back(watchlist_subscribe_frame());
    return frames;
}

bool is_auth_frame(std::string const& frame)
{
    // The token differs from run to run, so just the text before and after it is compared.
    return frame.starts_with(R"({"type":"request","id":"auth","payload":{"method":"post","path":"/auth",)"
                             R"("body":{"action":"auth","token":")")
        && frame.ends_with(R"("}}})");
}

TEST(AccountSocket, AuthenticatesThenSubscribesInOrderAndForwardsTheSnapshotsOfItsAccount)
{
    AccountRun run;
    EXPECT_TRUE(std::holds_alternative<socket_state::SignedOut>(run.slot().state));
    run.sign_in_now();
    EXPECT_EQ(run.notice("connecting account WebSocket"),
        "connecting account WebSocket: ws://127.0.0.1:" + std::to_string(run.sandbox.port()) + "/accounts/ws");
    ASSERT_TRUE(run.notice("account WS connected"));
    ASSERT_TRUE(run.notice("account WS authenticated"));
    // Waiting for the notices has moved the earlier events into `seen`, among them the sign-in's
    // snapshot. The result of the search is used unchecked, so this must stay behind those waits.
    auto const account
        = std::get<event::PositionsSnapshot>(*std::find_if(run.seen.begin(), run.seen.end(), [](NetEvent const& e) {
              return std::holds_alternative<event::PositionsSnapshot>(e);
          })).account_id;

    // The frames are sent before their answers are read, so they are compared first. The account
    // expected in them comes from REST, independently of the socket.
    auto const frames = run.frames(6);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_TRUE(is_auth_frame(frames[0])) << frames[0];
    EXPECT_EQ(std::vector(frames.begin() + 1, frames.end()), subscriptions(account, run.clock.now()));

    // The answers, in the order of the subscriptions; each account-bound one names the account.
    ASSERT_TRUE(run.next<event::WatchlistsLoaded>());
    // The watchlists answer the last subscription. Once they have come, the answers to the earlier
    // ones are in `seen` too and can be counted without further waiting.
    auto const positions = run.kept<event::PositionsSnapshot>();
    ASSERT_EQ(positions.size(), 2u); // the sign-in's over REST, then the socket's
    EXPECT_EQ(positions[1].account_id, account);
    EXPECT_EQ(positions[1].positions.size(), positions[0].positions.size());
    auto const orders = run.kept<event::OrdersSnapshot>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].account_id, account);
    auto const balances = run.kept<event::BalancesSnapshot>();
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(balances[0].account_id, account);
    auto const pnl = run.kept<event::PnlSnapshot>();
    ASSERT_EQ(pnl.size(), 3u);
    for (auto const& series : pnl)
        EXPECT_EQ(series.account_id, account);
    EXPECT_TRUE(std::holds_alternative<socket_state::Connected>(run.slot().state));
}

TEST(AccountSocket, NewsSymbolsWantedBeforeTheAuthenticationFollowTheSubscriptionsAndStoriesAreFetched)
{
    AccountRun run;
    kovex::testing::CapturedLog log("kovex_net::account_ws");
    // The symbols are set before there is a connection, so they must be remembered until the
    // authentication. They are also normalized: the frame below carries BRKT, KVXA, sorted, in
    // upper case and without the blank one.
    send_net_command(run.net, command::SetNewsSymbols { { "kvxa", " BRKT ", "" } });
    run.sign_in_authenticated();
    // Six frames of a fresh connection and then the news subscription, which has to be the last.
    auto frames = run.frames(7);
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[6], news_subscription_frame("subscribe", { "BRKT", "KVXA" }));
    auto first = run.next<event::NewsItems>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->items.size(), 6u);
    // These items answer the subscription. Only news pushed as an event counts as live.
    EXPECT_FALSE(first->live);

    send_net_command(run.net, command::SetNewsSymbols { { "KVXA", "LMTD" } });
    // Going from BRKT, KVXA to KVXA, LMTD gives two frames, the new symbol's before the dropped
    // one's. KVXA stays subscribed and is not named again.
    frames = run.frames(9);
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[7], news_subscription_frame("subscribe", { "LMTD" }));
    EXPECT_EQ(frames[8], news_subscription_frame("unsubscribe", { "BRKT" }));
    ASSERT_TRUE(run.next<event::NewsItems>());

    // Taking the key from a received item makes sure that the sandbox has the story.
    auto const key = core::news_key(first->items.front());
    send_net_command(run.net, command::FetchNewsArticle { key });
    auto const article = run.next<event::NewsArticle>();
    ASSERT_TRUE(article);
    EXPECT_EQ(core::news_key(article->item), key);
    EXPECT_TRUE(article->item.body);
    // Six frames, three for news and this one make ten.
    EXPECT_EQ(run.frames(10).back(), news_story_frame(key));

    // The sandbox has no story under this key. The failure must come back with the key that was
    // asked for, so that the right request can be marked as failed.
    send_net_command(run.net, command::FetchNewsArticle { { 1, core::NewsKind::News } });
    auto const failed = run.next<event::NewsArticleFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->key, (core::NewsKey { 1, core::NewsKind::News }));
    EXPECT_EQ(failed->message, "not found") << "the server's text reaches the UI";
    EXPECT_THAT(log.warnings(), Contains("news article NewsKey { id: 1, kind: News } failed: not found"));
}

TEST(AccountSocket, HeartbeatsEveryTwentySecondsAndSilenceDrops)
{
    AccountRun run;
    run.sign_in_authenticated();
    (void)run.frames(6);
    // The answers to the subscriptions are read before the clock moves, so that the pong is the
    // one message of the heartbeat's moment.
    ASSERT_TRUE(run.next<event::WatchlistsLoaded>());
    run.clock.advance(20s);
    // One heartbeat sends both a text ping, the seventh frame, and a protocol ping.
    ASSERT_TRUE(eventually([&] { return run.frames().size() == 7 && run.pings() == 1; }));
    EXPECT_EQ(run.frames().back(), R"({"type":"ping"})");
    // The pong must be read before the clock moves on, or the silence would count from later.
    auto const answered_at = run.clock.monotonic();
    ASSERT_TRUE(eventually([&] { return run.slot().last_message == answered_at; }));

    // From here on the sandbox stops answering, so the last message stays the pong read at 20 s.
    run.fault("silence");
    run.clock.advance(20s);
    // Waiting for the ping makes sure the connection has handled this step before the clock moves
    // again.
    ASSERT_TRUE(eventually([&] { return run.pings() == 2; }));
    run.clock.advance(20s);
    ASSERT_TRUE(eventually([&] { return run.pings() == 3; }));
    // At 60 s the connection has been silent for 40 s, which is still allowed. The short wait is
    // real time, in which a wrong drop would show.
    EXPECT_FALSE(run.notice("account WS dropped", 200ms));
    // The clock reaches 20 + 20 + 20 + 25 = 85 s, which is 65 s after the last message at 20 s.
    // The notice gives both numbers.
    run.clock.advance(25s);
    EXPECT_EQ(run.notice("account WS dropped"), "account WS dropped after 85s: silent for 65s");
    // A connection that lived 30 s or more starts its back-off at 1 s.
    EXPECT_EQ(run.notice("account WS reconnecting"), "account WS reconnecting in 1s\u2026");
    auto const health = run.slot();
    EXPECT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(health.state));
    EXPECT_EQ(health.last_drop_reason, "silent for 65s");
}

TEST(AccountSocket, AnExpiredAuthenticationRefreshesReloadsThePositionsAndSubscribesAgain)
{
    AccountRun run;
    run.sign_in_authenticated();
    auto const before = run.frames(6);
    // The sign-in may have refreshed already, so the count is compared with this value and not
    // with zero.
    auto const refreshes = run.refreshes();

    run.fault("auth-expired");
    EXPECT_EQ(run.notice("account WS auth expired"), "account WS auth expired, refreshing");
    ASSERT_TRUE(run.notice("account WS authenticated"));
    // Position updates are held back while the connection is unauthenticated, so some may have
    // been missed. Loading the positions over REST brings them up to date.
    auto const resynced = run.notice("account WS resync");
    ASSERT_TRUE(resynced);
    EXPECT_THAT(*resynced, ::testing::MatchesRegex("account WS resynced [0-9]+ position\\(s\\) from REST"));
    EXPECT_GT(run.refreshes(), refreshes);

    // The new authentication on the same connection, then every subscription again.
    auto const after = run.frames(12);
    ASSERT_EQ(after.size(), 12u);
    EXPECT_TRUE(is_auth_frame(after[6]));
    // The refresh brought a new token, so the authentication frame has to differ. The subscription
    // frames are equal because neither the account nor the clock has changed.
    EXPECT_NE(after[6], before[0]);
    EXPECT_EQ(std::vector(after.begin() + 7, after.end()), std::vector(before.begin() + 1, before.end()));
    EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::Connected>(run.slot().state); }));
}

TEST(AccountSocket, UpdatesOfAnUnauthenticatedConnectionNeverReachTheUiAndItEndsAfterTwentySeconds)
{
    AccountRun run;
    run.sign_in_authenticated();
    (void)run.frames(6);
    // This takes the first profit-and-loss snapshots off the queue, so that the one awaited below
    // can only be the pushed one.
    ASSERT_TRUE(run.next<event::WatchlistsLoaded>());
    // The refresh fails, so the connection stays unauthenticated.
    kovex::testing::CapturedLog const rest_log("kovex_net::rest");
    // The count of 10 leaves room for more than one attempt, so that none succeeds while the test
    // needs the connection unauthenticated.
    run.sandbox.post("/__sandbox/fail",
        Json { { "path", "/v1/auth/refresh" }, { "status", 500 }, { "count", 10 }, { "shape", "error" } });
    run.fault("auth-expired");
    ASSERT_TRUE(run.notice("account WS auth expired"));
    // Refreshes of one token share one request, so the reconnect's own request below is sent
    // only once this refresh has ended.
    ASSERT_TRUE(eventually([&] { return !rest_log.warnings().empty(); }));
    EXPECT_THAT(rest_log.warnings(), ElementsAre("session restore refresh failed: sandbox fault"));
    // The TCP connection is still open, but the slot shows Connecting, because without an
    // authentication it does not count as connected.
    EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::Connecting>(run.slot().state); }));

    std::string const position = R"({"type":"event","payload":{"name":"account.position","data":)"
                                 R"({"symbol":"KVXA","securityType":"STOCK","quantity":5,"averagePrice":10}}})";
    std::string const order
        = R"({"type":"event","payload":{"name":"account.order.updated","data":{"ordId":"T1","symbol":"KVXA","ordStatus":"NEW","qty":1}}})";
    std::string const snapshot
        = R"({"type":"subscribed","payload":{"topic":"pnl","data":{"t":[1],"c":[2.5],"interval":"1d"}}})";
    // The updates are pushed before the snapshot. When the snapshot arrives, the messages before
    // it have been read, so the missing updates were held back and are not merely late.
    run.push(position);
    // One message with a ping, a blank line and an order, so the order is decoded and then
    // withheld.
    run.push("ping\n\n" + order);
    // A binary message of UTF-8 reads as text; other bytes are dropped.
    run.push(snapshot, true);
    run.push_bytes("fffe");
    // Snapshots still pass on an unauthenticated connection, while position and order updates do
    // not. The pushed text names no account; the socket adds it.
    auto const pnl = run.next<event::PnlSnapshot>();
    ASSERT_TRUE(pnl);
    EXPECT_EQ(pnl->account_id, run.account);
    EXPECT_TRUE(run.kept<event::PositionDelta>().empty());
    EXPECT_TRUE(run.kept<event::OrderUpdate>().empty());

    // The clock has not moved since the sign-in, so the connection's age and the time without
    // authentication are both 20 s.
    run.clock.advance(20s);
    EXPECT_EQ(run.notice("account WS dropped"), "account WS dropped after 20s: not authenticated after 20s");
    ASSERT_TRUE(run.notice("account WS reconnecting in"));
    // The next attempt refreshes first.
    auto const refreshes = run.refreshes();
    // The connection lived less than 30 s and this is its first drop, so the wait is 1 s.
    run.clock.advance(1s);
    ASSERT_TRUE(run.notice("connecting account WebSocket"));
    // The refresh's request may still be on its way to the sandbox's record.
    EXPECT_TRUE(eventually([&] { return run.refreshes() > refreshes; }));
}

TEST(AccountSocket, DropsBackOffByTheConnectionsLengthAndReconnectReasonsCutTheWaitShort)
{
    AccountRun run;
    run.sign_in_authenticated();
    // `uptime` is how long the connection lives before it is closed, and `next` the wait announced
    // after that.
    struct Step {
        std::chrono::seconds uptime;
        std::string next;
    };
    // Two connections of 10 s are short, so the wait doubles from 1 s to 2 s. The one of 45 s
    // passes the 30 s limit and starts over at 1 s.
    for (auto const& step : { Step { 10s, "1s" }, Step { 10s, "2s" }, Step { 45s, "1s" } }) {
        run.clock.advance(step.uptime);
        run.fault("close", 1012);
        EXPECT_EQ(run.notice("account WS dropped"),
            "account WS dropped after " + std::to_string(step.uptime.count())
                + "s: closed by server: server restarting (1012)");
        EXPECT_EQ(run.notice("account WS reconnecting"), "account WS reconnecting in " + step.next + "\u2026");
        EXPECT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(run.slot().state));
        {
            // While the sandbox holds the handshake, the slot shows the attempt as connecting.
            SandboxHold const hold(run.sandbox);
            // `std::stoi` stops at the "s", so "2s" gives 2. Moving the clock by exactly the
            // announced wait starts the next attempt.
            run.clock.advance(std::chrono::seconds(std::stoi(step.next)));
            ASSERT_TRUE(run.notice("connecting account WebSocket"));
            EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::Connecting>(run.slot().state); }));
        }
        // The hold has ended with its block, so the handshake can now finish.
        ASSERT_TRUE(run.notice("account WS authenticated"));
        EXPECT_TRUE(std::holds_alternative<socket_state::Connected>(run.slot().state));
        // Every drop resyncs the positions at the next authentication.
        ASSERT_TRUE(run.notice("account WS resynced"));
    }

    // A user's request changes nothing on a live connection; it cuts a back-off wait short.
    run.watch->publish(reconnect_reason::Requested {});
    // Nothing is announced when the request is ignored, so the test waits a short real time for a
    // drop that must not come.
    EXPECT_FALSE(run.notice("account WS dropped", 300ms));
    run.fault("close", 1012);
    // The clock has not moved since the last reconnect, so this connection lived 0 s and the wait
    // doubles from 1 s to 2 s.
    EXPECT_EQ(run.notice("account WS reconnecting in"), "account WS reconnecting in 2s\u2026");
    run.watch->publish(reconnect_reason::Requested {});
    EXPECT_EQ(run.notice("account WS reconnecting now"), "account WS reconnecting now: reconnect requested");
    ASSERT_TRUE(run.notice("account WS authenticated"));

    // A network change drops a live connection and reconnects at once.
    run.watch->publish(reconnect_reason::NetworkChanged {});
    EXPECT_EQ(run.notice("account WS dropped"), "account WS dropped after 0s: network changed");
    // Marks the notices up to the drop, so that the check below looks only at those after it.
    // Earlier ones do contain "reconnecting".
    auto const dropped_at = run.notices.size();
    ASSERT_TRUE(run.notice("account WS authenticated"));
    EXPECT_THAT(std::vector(run.notices.begin() + static_cast<std::ptrdiff_t>(dropped_at), run.notices.end()),
        Not(Contains(HasSubstr("account WS reconnecting"))));

    // A close with 4401 refreshes the tokens before the next attempt.
    auto const refreshes = run.refreshes();
    // 4401 is read as an expired authentication, and the close reason from the server is added to
    // the notice.
    run.fault("close", 4401, "token expired");
    EXPECT_EQ(run.notice("account WS dropped"),
        "account WS dropped after 0s: closed by server: auth expired, token expired (4401)");
    // The network change's reconnect started the delay over.
    EXPECT_EQ(run.notice("account WS reconnecting"), "account WS reconnecting in 1s\u2026");
    run.clock.advance(1s);
    ASSERT_TRUE(run.notice("account WS authenticated"));
    EXPECT_GT(run.refreshes(), refreshes);
}

TEST(AccountSocket, FailedConnectsRetryAfterDoublingWaitsAndANetworkChangeRetriesAtOnce)
{
    // Declared before the run and so destroyed after it: the port goes on refusing for as long as
    // the client may try to connect.
    testing::RefusingPort const refusing;
    AccountRun run({ "ws://127.0.0.1:" + std::to_string(refusing.port()) });
    run.sign_in_now();
    // Each failure doubles the wait: 1, 2, 4 s. The clock moves by just the wait announced, so one
    // step leads to one new attempt.
    for (int delay : { 1, 2, 4 }) {
        auto const failed = run.notice("account WS connect");
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->starts_with("account WS connect failed: ")) << *failed;
        EXPECT_TRUE(failed->ends_with("(retrying in " + std::to_string(delay) + "s)")) << *failed;
        ASSERT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(run.slot().state));
        // A failed attempt records no drop.
        EXPECT_EQ(run.slot().drops, 0u);
        run.clock.advance(std::chrono::seconds(delay));
    }
    // The fourth failure starts a wait that the test does not run out. The retry below comes from
    // the network change alone, with the clock standing still.
    ASSERT_TRUE(run.notice("account WS connect failed"));
    run.watch->publish(reconnect_reason::NetworkChanged {});
    EXPECT_EQ(run.notice("account WS retrying now"), "account WS retrying now: network changed");
    auto const failed = run.notice("account WS connect");
    ASSERT_TRUE(failed);
    // The network change also starts the delay over; without that the wait would have gone on
    // doubling.
    EXPECT_TRUE(failed->ends_with("(retrying in 1s)")) << *failed;
}

TEST(AccountSocket, SignOutDisconnectsWithoutABackOffAndTheNextSignInConnectsAgain)
{
    AccountRun run;
    run.sign_in_authenticated();
    send_net_command(run.net, command::SignOut {});
    EXPECT_EQ(run.notice("account WS disconnected"), "account WS disconnected (signed out)");
    // `saw` and not `next`, because the event may have been taken while waiting for the notice
    // above.
    ASSERT_TRUE(run.saw<event::SignedOut>());
    EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::SignedOut>(run.slot().state); }));
    // Leaving on purpose is not counted as a drop, so it starts no back-off either.
    EXPECT_EQ(run.slot().drops, 0u);
    EXPECT_FALSE(run.notice("account WS reconnecting", 300ms));

    // The sign-in goes through the verification code again, and the code is sent only once it has
    // been asked for.
    send_net_command(run.net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(run.next<event::VerificationRequired>());
    send_net_command(run.net, command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(run.notice("account WS authenticated"));
}

TEST(AccountSocket, AnOrderPlacedFilledAndCancelledOverRestArrivesAsItsEvents)
{
    AccountRun run;
    run.sign_in_authenticated();
    ASSERT_TRUE(run.next<event::WatchlistsLoaded>());
    // The watchlists were the last answer still due, so from here `seen` holds just what the
    // orders cause.
    run.seen.clear();

    core::PlaceOrdRequest market;
    market.account_id = run.account;
    market.symbol = "KVXA";
    market.side = "BUY";
    market.type = "MARKET";
    market.qty = "2";
    market.time_in_force = "DAY";
    send_net_command(run.net, command::PlaceOrder { market, next_request_id() });
    // The balances are the last event of the filled market order. Waiting for them keeps its
    // events from mixing with those of the limit order.
    ASSERT_TRUE(run.keep_until([](NetEvent const& e) { return std::holds_alternative<event::BalancesUpdate>(e); }));

    // The same order, but with a limit price. It has to stay open, since the test cancels it and
    // expects no fill.
    auto limit = market;
    limit.type = "LIMIT";
    limit.price = "1.00";
    send_net_command(run.net, command::PlaceOrder { limit, next_request_id() });
    std::optional<core::OrderRecord> working;
    ASSERT_TRUE(run.keep_until([&](NetEvent const& e) {
        auto const* update = std::get_if<event::OrderUpdate>(&e);
        // The limit price tells this order from the market one, and New from its earlier
        // PENDING_NEW. The record is copied because the cancel command needs it whole.
        if (update && update->order.record.status == core::OrderStatus::New && update->order.record.limit_price)
            working = update->order.record;
        return working.has_value();
    }));
    send_net_command(run.net, command::CancelOrder { *working });
    ASSERT_TRUE(run.keep_until([&](NetEvent const& e) {
        // Both id and status are compared, so another order's update cannot end the wait.
        auto const* update = std::get_if<event::OrderUpdate>(&e);
        return update && update->order.record.id == working->id
            && update->order.record.status == core::OrderStatus::Canceled;
    }));

    // The market order's statuses, its position and balances, then the limit order's.
    std::vector<std::string> order;
    // Events of different types go into one list, so the check covers their order across types:
    // the fill must come before the position, and the position before the balances.
    for (auto const& event : run.seen) {
        if (auto const* update = std::get_if<event::OrderUpdate>(&event)) {
            EXPECT_EQ(update->account_id, run.account);
            order.push_back(std::string(core::wire_text(update->order.record.status)));
        } else if (auto const* delta = std::get_if<event::PositionDelta>(&event)) {
            EXPECT_EQ(delta->account_id, run.account);
            order.emplace_back("position");
        } else if (std::holds_alternative<event::BalancesUpdate>(event)) {
            order.emplace_back("balances");
        }
    }
    EXPECT_THAT(
        order, ElementsAre("PENDING_NEW", "NEW", "FILLED", "position", "balances", "PENDING_NEW", "NEW", "CANCELED"));
}

TEST(AccountSocket, AReplacedOrderEndsItsOldIdAndWorksOnUnderItsNewOne)
{
    AccountRun run;
    run.sign_in_authenticated();
    ASSERT_TRUE(run.next<event::WatchlistsLoaded>());

    core::PlaceOrdRequest limit;
    limit.account_id = run.account;
    limit.symbol = "KVXA";
    limit.side = "BUY";
    limit.type = "LIMIT";
    limit.qty = "2";
    limit.price = "1.00";
    limit.time_in_force = "DAY";
    send_net_command(run.net, command::PlaceOrder { limit, next_request_id() });
    // A small order list, kept as the client would keep it by merging each update. PENDING_NEW and
    // NEW of one order must end up as a single record.
    std::vector<core::OrderRecord> orders;
    ASSERT_TRUE(run.keep_until([&](NetEvent const& e) {
        auto const* update = std::get_if<event::OrderUpdate>(&e);
        if (update)
            core::merge_order_event(orders, update->order);
        return update && update->order.record.status == core::OrderStatus::New;
    }));
    ASSERT_EQ(orders.size(), 1u);
    // A copy, because merging the updates of the replacement changes this record and its id.
    auto const old_id = orders.front().cl_ord_id.value_or("");

    core::ReplaceOrdRequest replace;
    // Assigns just the base part, the terms both requests share, so the replacement starts from
    // the original order. The new price must be set after this line or it would be overwritten.
    static_cast<core::OrderTermsWire&>(replace) = limit;
    replace.price = "1.05";
    replace.orig_cl_ord_id = old_id;
    replace.account_id = run.account;
    auto const request_id = next_request_id();
    // Cleared before the command is sent, so that any OrderReplaced found afterwards is the answer
    // to it.
    run.seen.clear();
    send_net_command(run.net, command::ReplaceOrder { replace, request_id });
    std::vector<core::OrderStatus> statuses;
    ASSERT_TRUE(run.keep_until([&](NetEvent const& e) {
        if (auto const* update = std::get_if<event::OrderUpdate>(&e)) {
            statuses.push_back(update->order.record.status);
            core::merge_order_event(orders, update->order);
        }
        // The REST answer and the socket's events travel separately and may arrive in either
        // order, so the wait goes on until both status updates and the answer are there.
        return statuses.size() == 2 && !run.kept<event::OrderReplaced>().empty();
    }));
    auto const answer = run.kept<event::OrderReplaced>().front();
    EXPECT_EQ(answer.request_id, request_id);
    EXPECT_TRUE(answer.ok) << answer.error.value_or("");
    // The answer names the order by the id it was asked to replace, not by the new one.
    EXPECT_EQ(answer.order_id, old_id);

    // The old id ends as replaced, then the same record works on under the new id.
    EXPECT_THAT(statuses, ElementsAre(core::OrderStatus::Replaced, core::OrderStatus::New));
    // Still one record: the update under the new id was merged into the old order and not added
    // beside it.
    ASSERT_EQ(orders.size(), 1u);
    auto const& order = orders.front();
    EXPECT_EQ(order.status, core::OrderStatus::New);
    EXPECT_NE(order.cl_ord_id, old_id);
    EXPECT_EQ(order.orig_cl_ord_id, old_id);
    EXPECT_EQ(order.limit_price, 1.05);
    // Compares addresses, so it must be the very record in `orders`. The old id leads to it even
    // though the record now carries a new one.
    EXPECT_EQ(core::current_order(orders, old_id), &order) << "followed through its newer id";
    EXPECT_FALSE(core::order_has_ended(order.status));
}

} // namespace
} // namespace kovex::net
