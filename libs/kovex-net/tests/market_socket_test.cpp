// The market socket's supervision against the sandbox on a driven clock: connecting,
// authenticating, streaming, heartbeats, silence, drops and back-off, token refreshes, reconnect
// reasons, sign-out and option requests.
#include "net_harness.h"
#include "refusing_port.h"
#include "socket_run.h"
#include "subscription_wants.h"

#include <kovex/core/clock.h>
#include <kovex/core/hash.h>
#include <kovex/net/market_socket.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/net/ws_client.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <set>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds to the shared run what these tests need of the market socket: faults the sandbox plays on
// it, the messages the sandbox got from it, and its health slot.
class MarketRun : public SocketRun {
public:
    explicit MarketRun(RunOptions options = {})
        : SocketRun(std::move(options), "net-market")
    {
    }

    // `code` and `reason` are posted with any action; "silence" leaves them at 0 and empty,
    // "close" gives the close code and reason the client will report.
    void fault(std::string const& action, int code = 0, std::string const& reason = {})
    {
        sandbox.post("/__sandbox/market", Json { { "action", action }, { "code", code }, { "reason", reason } });
    }
    // The hex of each market socket message the sandbox received, and how many protocol pings.
    std::vector<std::string> messages() { return received("WS", market_path); }
    std::size_t pings() { return received("WS-PING", market_path).size(); }
    // Returns a copy taken at the time of the call. A wait must therefore call it anew inside
    // `eventually`; a copy kept in a local does not change.
    SocketHealth market() const { return health(HealthSlot::Market); }

    static constexpr std::string_view market_path = "/market/ws/binary";
};

// Lower case matters: the results are compared as text with what the sandbox recorded and with
// literals such as "0b".
std::string hex(std::string_view bytes)
{
    return core::lower_hex({ reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size() });
}

// Shifts put the lowest byte first whatever the byte order of the machine: le32(14) is "0e000000".
std::string le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return hex(bytes);
}

// A subscribe record among the messages: its request id and mask in hex, its symbols, and how
// many authentications went before it.
struct SubscribeRecord {
    std::string id;
    std::string mask;
    std::vector<std::string> symbols;
    // Tells the connections apart, as each one authenticates once before it subscribes: 1 marks
    // the records of the first connection, 2 those of the second.
    std::size_t authentications { 0 };
};

// Offsets here count hex digits, two to a byte, so the type at byte 4 sits at digit 8. Messages of
// other types are skipped, but authentications are counted on the way. Each message must hold at
// least its 4 length bytes, or `substr` throws.
std::vector<SubscribeRecord> subscribe_records(std::vector<std::string> const& messages)
{
    std::vector<SubscribeRecord> records;
    std::size_t authentications = 0;
    for (auto const& message : messages) {
        // The comparison adds 0 or 1. It has to come before the `continue`, which skips the
        // authentication messages themselves.
        authentications += message.substr(8, 4) == "a101";
        // Length (4 bytes), a1 02, the request id (4), the mask (1), the count (2, little-endian),
        // then each symbol after its length (1).
        if (message.size() < 26 || message.substr(8, 4) != "a102")
            continue;
        SubscribeRecord record { message.substr(12, 8), message.substr(20, 2), {}, authentications };
        // The two count bytes are swapped before parsing: 500 arrives as "f401" and is read as
        // "01f4".
        auto const count = std::stoul(message.substr(24, 2) + message.substr(22, 2), nullptr, 16);
        // Stops at the announced count or at the end of the message, whichever comes first. For
        // KVXA the length "04" is read at digit 26, and `at` then moves on by 2 + 2 * 4 = 10
        // digits.
        for (std::size_t at = 26; record.symbols.size() < count && at + 2 <= message.size();) {
            auto const length = std::stoul(message.substr(at, 2), nullptr, 16);
            std::string symbol;
            for (std::size_t i = 0; i < length; ++i)
                symbol.push_back(static_cast<char>(std::stoul(message.substr(at + 2 + 2 * i, 2), nullptr, 16)));
            record.symbols.push_back(std::move(symbol));
            at += 2 + 2 * length;
        }
        records.push_back(std::move(record));
    }
    return records;
}

TEST(MarketSocket, ConnectsAuthenticatesAndStreamsQuotes)
{
    MarketRun run;
    EXPECT_TRUE(std::holds_alternative<socket_state::SignedOut>(run.market().state));
    // Wanted before sign-in: subscribed once authenticated.
    send_net_command(run.net, command::SubscriptionDelta { { wants("KVXA", true, false, false) } });
    run.sign_in_now();
    auto const url = "ws://127.0.0.1:" + std::to_string(run.sandbox.port()) + "/market/ws/binary";
    // The sandbox's port is chosen at run time, so the expected address is built from it; the rest
    // shows that the path was added to the configured base.
    ASSERT_EQ(run.notice("connecting WebSocket: "), "connecting WebSocket: " + url);
    ASSERT_TRUE(run.notice("WebSocket connected"));
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    EXPECT_TRUE(std::holds_alternative<socket_state::Connected>(run.market().state));
    // Set only while the socket is down; the back-off test below sees it filled after a drop.
    EXPECT_FALSE(run.market().down_since);

    auto snapshot = run.next<event::QuoteUpdate>();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->quote.symbol, "KVXA");
    EXPECT_TRUE(snapshot->quote.bid && snapshot->quote.ask);
    // The snapshot carries the 52-week range the watchlist's 52-week columns show.
    ASSERT_TRUE(snapshot->quote.high52 && snapshot->quote.low52);
    EXPECT_LT(*snapshot->quote.low52, *snapshot->quote.high52);
    // A step of the feed must bring a further quote after the snapshot.
    run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
    ASSERT_TRUE(run.next<event::QuoteUpdate>());

    // Trades wanted while authenticated: the backlog first, then live prints of the symbol.
    send_net_command(run.net, command::SubscriptionDelta { { wants("BRKT", false, false, true) } });
    auto backlog = run.next<event::TradePrints>();
    ASSERT_TRUE(backlog);
    EXPECT_EQ(backlog->symbol, "BRKT");
    EXPECT_TRUE(backlog->backlog);
    std::optional<event::TradePrints> live;
    // A step need not print a trade of BRKT, so up to 20 are tried, each with a short wait of 500
    // ms.
    for (int step = 0; step < 20 && !live; ++step) {
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        live = run.next<event::TradePrints>(500ms);
    }
    ASSERT_TRUE(live);
    EXPECT_EQ(live->symbol, "BRKT");
    EXPECT_FALSE(live->backlog);

    // The first message is the authentication with the session's token, then the subscription.
    auto const messages = run.messages();
    ASSERT_GE(messages.size(), 2u);
    // Eight digits of length are skipped, then the type and request id 1 are compared. The token
    // that follows is left out of the comparison.
    EXPECT_EQ(messages[0].substr(8, 12), "a101" + le32(1)) << messages[0];
    // The length does not count its own 4 bytes: type 2, id 4, mask 1, count 2, symbol length 1
    // and symbol 4 make 14. Mask 03 is quotes, and id 2 follows the authentication's 1.
    EXPECT_EQ(messages[1], le32(14) + "a102" + le32(2) + "03" + "0100" + "04" + hex("KVXA"));
}

TEST(MarketSocket, HeartbeatsEveryTwentySecondsAndSilenceDrops)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    // A heartbeat is 6 bytes after its length, 2 of type and 4 of id, so the whole message can be
    // compared. It is polled for because it reaches the sandbox some time after the clock has
    // moved.
    auto heartbeat_sent = [&run](std::uint32_t id) {
        return eventually([&] {
            auto const messages = run.messages();
            return std::find(messages.begin(), messages.end(), le32(6) + "a104" + le32(id)) != messages.end();
        });
    };
    // The authentication took id 1.
    run.clock.advance(20s);
    // Nothing but heartbeats is sent from here on, so their ids rise by one each: 2, 3, 4, 5.
    ASSERT_TRUE(heartbeat_sent(2));
    EXPECT_TRUE(eventually([&] { return run.pings() == 1; }));
    // The answer must be read before the clock moves on, or the silence would count from later.
    auto const answered_at = run.clock.monotonic();
    ASSERT_TRUE(eventually([&] { return run.market().last_message == answered_at; }));

    // From here on the sandbox leaves the connection open but answers nothing, so the last message
    // stays the one read at 20 s.
    run.fault("silence");
    run.clock.advance(20s);
    ASSERT_TRUE(heartbeat_sent(3));
    // Now at 60 s: heartbeat 3, sent at 40 s, has had no answer for 20 s. The notice does not stop
    // the beat, and heartbeat 4 still goes out.
    run.clock.advance(20s);
    ASSERT_EQ(run.notice("WebSocket heartbeat unanswered"), "WebSocket heartbeat unanswered for 20s");
    ASSERT_TRUE(heartbeat_sent(4));
    // At 80 s the notice again says 20s, not 40s: the wait is counted from heartbeat 4, the latest
    // one sent. The silence is 60 s, still under the limit of 65.
    run.clock.advance(20s);
    ASSERT_EQ(run.notice("WebSocket heartbeat unanswered"), "WebSocket heartbeat unanswered for 20s");
    ASSERT_TRUE(heartbeat_sent(5));
    // 80 s after the last message.
    run.clock.advance(20s);
    // The connection lived for five advances of 20 s, hence 100s. The reason names the limit of 65
    // s, not the 80 s that went by. Round trips are 0ms because the driven clock stood still
    // between the heartbeat and its answer.
    EXPECT_EQ(run.notice("WebSocket dropped"),
        "WebSocket dropped after 100s: silent for 65s (heartbeat round trip "
        "last 0ms, max 0ms, one unanswered for 20s)");
    EXPECT_EQ(run.notice("WebSocket reconnecting"), "WebSocket reconnecting in 1s\u2026");
    auto const health = run.market();
    EXPECT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(health.state));
    EXPECT_EQ(health.last_drop_reason, "silent for 65s");
    EXPECT_EQ(health.drops, 1u);
}

TEST(MarketSocket, BackOffDoublesAfterShortConnectionsAndStartsOverAfterThirtySeconds)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));

    run.fault("close", 1012, " maintenance ");
    // No heartbeat was sent yet, so the last round trip shows as a dash while the maximum shows as
    // 0ms.
    EXPECT_EQ(run.notice("WebSocket dropped"),
        "WebSocket dropped after 0s: closed by server: server restarting, "
        "maintenance (1012) (heartbeat round trip last -, max 0ms)");
    EXPECT_EQ(run.notice("WebSocket reconnecting"), "WebSocket reconnecting in 1s\u2026");
    auto health = run.market();
    ASSERT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(health.state));
    // Exact equality holds because the driven clock has not moved since the drop.
    EXPECT_EQ(std::get<socket_state::WaitingToRetry>(health.state).retry_at, run.clock.monotonic() + 1s);
    EXPECT_EQ(health.last_drop_reason, "closed by server: server restarting, maintenance (1012)");
    EXPECT_TRUE(health.down_since);

    // `wait` is the back-off pending when the step begins, `uptime` how long the new connection
    // lives, and `next` the delay announced after it drops.
    struct Step {
        std::chrono::seconds wait;
        std::chrono::seconds uptime;
        std::string next;
    };
    // The loop starts with 1 s pending. A life of 0 s doubles it to 2 s, and one of 29 s doubles
    // it to 4 s. One of exactly 30 s starts over at 1 s, so the boundary itself counts as long
    // enough.
    for (auto const& step : std::vector<Step> { { 1s, 0s, "2s" }, { 2s, 29s, "4s" }, { 4s, 30s, "1s" } }) {
        {
            // While the sandbox holds the handshake, the slot shows the attempt as connecting.
            SandboxHold const hold(run.sandbox);
            run.clock.advance(step.wait);
            ASSERT_TRUE(run.notice("connecting WebSocket"));
            EXPECT_TRUE(std::holds_alternative<socket_state::Connecting>(run.market().state));
        }
        ASSERT_TRUE(run.notice("WebSocket authenticated"));
        EXPECT_TRUE(std::holds_alternative<socket_state::Connected>(run.market().state));
        run.clock.advance(step.uptime);
        run.fault("close", 1012, "");
        auto const dropped = run.notice("WebSocket dropped");
        ASSERT_TRUE(dropped);
        // Only the start is compared: uptimes of 29 s and 30 s span a heartbeat, and whether its
        // answer was read before the close is not fixed.
        EXPECT_TRUE(dropped->starts_with("WebSocket dropped after " + std::to_string(step.uptime.count())
            + "s: closed by server: server restarting (1012) (heartbeat round trip last "))
            << *dropped;
        EXPECT_EQ(run.notice("WebSocket reconnecting"), "WebSocket reconnecting in " + step.next + "\u2026");
    }
    // One drop before the loop and one in each of its three steps.
    EXPECT_EQ(run.market().drops, 4u);
}

TEST(MarketSocket, FailedConnectsRetryAfterOneTwoFourEightSixteenThenThirtySeconds)
{
    // Declared ahead of the run, so it is destroyed after it and the port goes on refusing for as
    // long as the service can try.
    testing::RefusingPort const refusing;
    MarketRun run({ "ws://127.0.0.1:" + std::to_string(refusing.port()) });
    run.sign_in_now();
    // The delay doubles up to 16, then 32 is cut to 30. The second 30 shows that it stays there.
    for (int delay : { 1, 2, 4, 8, 16, 30, 30 }) {
        auto const failed = run.notice("WebSocket connect");
        ASSERT_TRUE(failed);
        // The middle of the notice, the system's error text, differs between platforms, so only
        // the beginning and the end are checked.
        EXPECT_TRUE(failed->starts_with("WebSocket connect failed: ")) << *failed;
        EXPECT_TRUE(failed->ends_with("(retrying in " + std::to_string(delay) + "s)")) << *failed;
        auto const health = run.market();
        ASSERT_TRUE(std::holds_alternative<socket_state::WaitingToRetry>(health.state));
        // A failed attempt records no drop.
        EXPECT_EQ(health.drops, 0u);
        // Advances by just the announced delay; the next pass fails if the attempt does not start
        // at that moment.
        run.clock.advance(std::chrono::seconds(delay));
    }
}

TEST(MarketSocket, AuthExpiredCloseRefreshesTheTokenBeforeTheNextConnect)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    // Taken before the close, so that only the refresh caused by the close is counted.
    auto const refreshes = run.refreshes();
    run.fault("close", 4401, "");
    EXPECT_EQ(run.notice("WebSocket dropped"),
        "WebSocket dropped after 0s: closed by server: auth expired (4401) (heartbeat round trip last -, max 0ms)");
    ASSERT_TRUE(run.notice("WebSocket reconnecting in 1s"));
    // The refresh does not shorten the back-off: the first retry still comes after 1 s.
    run.clock.advance(1s);
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    EXPECT_EQ(run.refreshes(), refreshes + 1);
    // The new connection authenticates with the refreshed token.
    std::vector<std::string> auths;
    // Digit 20 is where the token part begins, after 4 bytes of length, 2 of type and 4 of request
    // id. The id is cut off because two messages with the same token could still differ in it.
    for (auto const& message : run.messages())
        if (message.substr(8, 4) == "a101")
            auths.push_back(message.substr(20));
    ASSERT_EQ(auths.size(), 2u);
    EXPECT_NE(auths[0], auths[1]);
}

TEST(MarketSocket, SleepAndNetworkChangesReconnectAtOnceAndARequestOnlyEndsABackOff)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));

    // A request leaves a live connection alone.
    send_net_command(run.net, command::ReconnectSockets {});
    ASSERT_TRUE(run.notice("reconnect requested"));
    // Unlike a request, a network change drops a connection that still works and connects again
    // with no back-off; the clock is never advanced in this test.
    run.watch->publish(reconnect_reason::NetworkChanged {});
    EXPECT_EQ(run.notice("WebSocket dropped"),
        "WebSocket dropped after 0s: network changed (heartbeat round trip last -, max 0ms)");
    ASSERT_TRUE(run.notice("connecting WebSocket"));
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    run.watch->publish(reconnect_reason::Slept { 90s });
    EXPECT_EQ(run.notice("WebSocket dropped"),
        "WebSocket dropped after 0s: system woke after ~90s asleep (heartbeat round trip last -, max 0ms)");
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    // Looks at the notices collected so far, so it has to stand before the close below, which does
    // bring a back-off.
    EXPECT_THAT(run.notices, Not(Contains(HasSubstr("WebSocket reconnecting in"))));

    // During a back-off any reason starts the next attempt at once.
    run.fault("close", 1012, "");
    ASSERT_TRUE(run.notice("WebSocket reconnecting in 1s"));
    // The same command that left the live connection alone now cuts the 1 s wait short.
    send_net_command(run.net, command::ReconnectSockets {});
    EXPECT_EQ(run.notice("WebSocket reconnecting now"), "WebSocket reconnecting now: reconnect requested");
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
}

TEST(MarketSocket, SignOutDuringABackOffNeverReconnectsWithTheOldToken)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    run.fault("close", 1012, "");
    ASSERT_TRUE(run.notice("WebSocket reconnecting in 1s"));
    // Counted once the drop has been told, so a later authentication on a new connection would
    // raise the number.
    auto const messages = run.messages().size();

    send_net_command(run.net, command::SignOut {});
    ASSERT_TRUE(run.next<event::SignedOut>());
    // The event and the socket's state are reported separately, so the state is polled for instead
    // of being read once.
    EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::SignedOut>(run.market().state); }));
    // The first advance reaches the moment the pending retry was due; the second covers the
    // longest back-off of 30 s.
    run.clock.advance(1s);
    run.clock.advance(30s);
    // The absence of a notice can only be shown by waiting in real time, here half a second.
    EXPECT_EQ(run.notice("connecting WebSocket", 500ms), std::nullopt);
    EXPECT_EQ(run.messages().size(), messages);
}

TEST(MarketSocket, SignOutWhileConnectedTellsNoDropAndResetsTheHealth)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    send_net_command(run.net, command::SignOut {});
    ASSERT_TRUE(run.next<event::SignedOut>());
    EXPECT_TRUE(eventually([&] { return std::holds_alternative<socket_state::SignedOut>(run.market().state); }));
    // Signing out closes the socket on purpose, so it is neither told as a drop nor counted as
    // one.
    EXPECT_EQ(run.notice("WebSocket dropped", 500ms), std::nullopt);
    EXPECT_EQ(run.market().drops, 0u);
}

TEST(MarketSocket, EverySymbolIsSubscribedAgainAfterEachAuthentication)
{
    MarketRun run;
    std::vector<SubscriptionEntry> many;
    std::map<std::string, std::string> masks;
    // 1001 symbols need three records: 500, 500 and 1. `masks` keeps the mask expected for each
    // symbol, in hex as it is sent.
    for (int i = 0; i < 1001; ++i) {
        many.push_back(wants("ZZ" + std::to_string(i), true, false, false));
        masks["ZZ" + std::to_string(i)] = "03";
    }
    // Quotes and trades: another mask, so records of their own.
    for (auto const* symbol : { "KVXA", "BRKT" }) {
        // Quotes are 3 and trades 8, together 0b.
        many.push_back(wants(symbol, true, false, true));
        masks[symbol] = "0b";
    }
    send_net_command(run.net, command::SubscriptionDelta { many });

    // After the `n`th authentication: one record per mask and 500 symbols, each symbol once.
    auto expect_resubscribed = [&](std::size_t n) {
        // Waits for the total over all connections so far, four records for each, because records
        // arrive one by one. The assertion leaves only this lambda when it fails, not the test.
        ASSERT_TRUE(eventually([&] { return subscribe_records(run.messages()).size() == 4 * n; }));
        std::vector<std::string> shapes;
        std::set<std::string> ids;
        std::map<std::string, std::string> sent;
        for (auto const& record : subscribe_records(run.messages())) {
            // Records of earlier connections are still among the messages and would look like
            // symbols sent twice.
            if (record.authentications != n)
                continue;
            shapes.push_back(record.mask + ":" + std::to_string(record.symbols.size()));
            ids.insert(record.id);
            // `emplace` reports false if the symbol was already there, which catches one placed in
            // two records.
            for (auto const& symbol : record.symbols)
                EXPECT_TRUE(sent.emplace(symbol, record.mask).second) << symbol << " sent twice";
        }
        EXPECT_THAT(shapes, ElementsAre("03:500", "03:500", "03:1", "0b:2"));
        EXPECT_EQ(ids.size(), 4u);
        // Equal maps mean that no symbol is missing, none was added and each has its own mask.
        EXPECT_EQ(sent, masks);
    };

    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    expect_resubscribed(1);
    // The sandbox knows none of the quotes-only ones.
    EXPECT_TRUE(run.notice("subscribe rejected 500 symbol(s): ZZ"));

    run.fault("close", 1012, "");
    ASSERT_TRUE(run.notice("WebSocket reconnecting in 1s"));
    run.clock.advance(1s);
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    expect_resubscribed(2);

    // The new connection's parser tracks the trades symbols again: their live prints come through.
    std::optional<event::TradePrints> live;
    for (int step = 0; step < 20 && !live; ++step) {
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        // The backlog comes before the live prints, so each step reads on until a live one appears
        // or nothing arrives for 500 ms.
        while (auto prints = run.next<event::TradePrints>(500ms)) {
            if (!prints->backlog) {
                live = std::move(prints);
                break;
            }
        }
    }
    ASSERT_TRUE(live);
    // Only KVXA and BRKT were subscribed with trades; a print of one of the others would have the
    // mask 03 here.
    EXPECT_EQ(masks.at(live->symbol), "0b");
}

TEST(MarketSocket, ARejectedSymbolIsReportedAndARenewalAsksForItAgain)
{
    MarketRun run;
    run.sign_in_now();
    ASSERT_TRUE(run.notice("WebSocket authenticated"));
    send_net_command(run.net, command::SubscriptionDelta { { wants("ZZZZ", false, true, false) } });
    auto rejected = run.next<event::SymbolsRejected>();
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->symbols, std::vector<std::string> { "ZZZZ" });

    // Asks for quotes and book, but the table holds only the book. The rejection has not removed
    // that entry, or the renewal would send nothing.
    send_net_command(run.net, command::SubscriptionRenew { { wants("ZZZZ", true, true, false) } });
    ASSERT_TRUE(run.next<event::SymbolsRejected>()) << "asked again, rejected again";
    std::vector<std::string> masks;
    // Picks the records by their single symbol, so the first request and the renewal are both
    // found, in the order sent.
    for (auto const& record : subscribe_records(run.messages()))
        if (record.symbols == std::vector<std::string> { "ZZZZ" })
            masks.push_back(record.mask);
    EXPECT_EQ(masks, (std::vector<std::string> { "04", "04" })) << "only the book the table holds";
}

TEST(MarketSocket, OptionRequestsAnswerOrFailAndWaitForAuthentication)
{
    MarketRun run;
    // Asked before any connection: sent after the authentication.
    send_net_command(run.net, command::RequestOptionExpiries { "KVXA" });
    run.sign_in_now();
    auto expiries = run.next<event::OptionExpiries>();
    ASSERT_TRUE(expiries);
    EXPECT_EQ(expiries->answer.root, "KVXA");
    EXPECT_EQ(expiries->answer.expiries.size(), 6u);

    send_net_command(run.net, command::RequestOptionContracts { "KVXA", "2027-01-15" });
    auto contracts = run.next<event::OptionContracts>();
    ASSERT_TRUE(contracts);
    EXPECT_FALSE(contracts->answer.calls.empty());
    EXPECT_EQ(contracts->answer.calls.size(), contracts->answer.puts.size());

    // The letter in the key keeps it from being parsed. The failure comes back both as a notice
    // and as an event with the root and key that were asked for, so the caller can match it to its
    // request.
    send_net_command(run.net, command::RequestOptionContracts { "KVXA", "2025-0A-17" });
    EXPECT_EQ(run.notice("bad option request"),
        R"(bad option request: Contracts { symbol: "KVXA", expiry_key: "2025-0A-17" })");
    auto failed = run.next<event::OptionRequestFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->root, "KVXA");
    EXPECT_EQ(failed->expiry_key, "2025-0A-17");
    EXPECT_EQ(failed->message, R"(bad option request: Contracts { symbol: "KVXA", expiry_key: "2025-0A-17" })");

    // A root the server lists no options for: its refusal's status and text.
    send_net_command(run.net, command::RequestOptionExpiries { "BRKT" });
    // `value_or` turns a notice that never came into an empty text, which fails the match instead
    // of dereferencing an empty optional.
    EXPECT_THAT(run.notice("WebSocket server error").value_or(""), HasSubstr("): 404 no options for BRKT"))
        << "the notice stays";
    failed = run.next<event::OptionRequestFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->root, "BRKT");
    // A request for expiries has no key, so its failure carries none.
    EXPECT_EQ(failed->expiry_key, std::nullopt);
    EXPECT_EQ(failed->message, "404 no options for BRKT");
}

TEST(MarketSocket, AnAddressNoClientCanBeBuiltForIsLoggedAndRecorded)
{
    // The capture must exist before the run starts the service, since the error is logged without
    // any sign-in.
    kovex::testing::CapturedLog log("kovex_net::ws");
    // Plain ws is accepted only for loopback hosts, so this address is refused before any
    // connection is tried.
    MarketRun run({ "ws://stream.example" });
    ASSERT_TRUE(eventually([&] { return run.market().last_drop_reason.has_value(); }));
    EXPECT_THAT(*run.market().last_drop_reason, HasSubstr("WebSocket client could not be built: plain ws goes only"));
    EXPECT_THAT(log.errors(), Contains(HasSubstr("WebSocket client could not be built")));
    // The slot stays at connecting: a client that cannot be built is no drop with a retry to wait
    // for, and the recorded reason is what tells the two apart.
    EXPECT_TRUE(std::holds_alternative<socket_state::Connecting>(run.market().state));
}

} // namespace
} // namespace kovex::net
