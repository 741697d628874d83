// The page's requests through one chart page's session: the bridge's allow-list and account,
// the linked orders' checks, and what the page hears of an answer (read as a linked order's
// once, refused before sending, or possibly standing at the broker).
#include <kovex/features/web_chart/page_session.h>

#include "recording_page_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace kovex::features::web_chart {
namespace {

using testing::RecordingHost;
using testing::send;

// Until set_account is called, the session answers a linked order itself, with the message's own
// id and live false, and asks nothing of the host. The same legs go out once an account is set and
// a share is held.
TEST(ChartPageSession, AdvancedWithoutAccountIsRefusedAtOnce)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session,
        R"({"t":"advanced","id":5,"kind":"OCO","legs":[{"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":11},{"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":9}]})");
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.scripts.back(),
        R"(window.__kovexPush({"t":"http","id":5,"ok":false,"body":{"success":false,"text":"No active account","live":false}}))");

    session.set_account("ACC1", false);
    host.held = 1; // the OCO's two sells protect a long share
    send(session,
        R"({"t":"advanced","id":6,"kind":"OCO","legs":[{"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":11},{"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":9}]})");
    ASSERT_EQ(host.requests.size(), 1u);
    // Linked orders reach this path only through the advanced message; a plain http message naming
    // it is refused in the allow-list test.
    EXPECT_EQ(host.requests[0].second.path, "/v1/orders/advanced");
    // The message names no account, so ACC1 in the body can only come from the session.
    EXPECT_NE(host.requests[0].second.body->find("ACC1"), std::string::npos);
}

// A request either goes to the host or is answered at once with a refusal, never both. Each case
// checks the request count, and a refused one also the pushed text.
TEST(ChartPageSession, BridgeKeepsToTheAllowListAndForcesTheAccount)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    struct Case {
        std::string_view message;
        std::string_view refusal; // empty: sent
    };
    // Paths are refused as written: dot segments, their percent-encoded form, a double slash and a
    // backslash all fail, and the refusal repeats the path undecoded. A query string after an
    // allowed path is no hindrance. The case naming account OTHER must stay last, because the
    // check after the loop reads the last request.
    Case const cases[] {
        { R"({"t":"http","id":1,"method":"GET","path":"/v1/chart/history?symbol=AAPL"})", "" },
        { R"({"t":"http","id":2,"method":"GET","path":"/v1/users/me"})", "path not allowed: /v1/users/me" },
        { R"({"t":"http","id":3,"method":"GET","path":"/v1/chart/../users"})", "path not allowed: /v1/chart/../users" },
        { R"({"t":"http","id":4,"method":"GET","path":"/v1/chart/%2E%2E/x"})", "path not allowed: /v1/chart/%2E%2E/x" },
        { R"({"t":"http","id":5,"method":"GET","path":"/v1/chart//history"})", "path not allowed: /v1/chart//history" },
        { R"({"t":"http","id":6,"method":"GET","path":"/v1/chart\\history"})", "path not allowed: /v1/chart\\history" },
        { R"({"t":"http","id":7,"method":"POST","path":"/v1/orders/advanced","body":{}})",
            "path not allowed: /v1/orders/advanced" },
        { R"({"t":"http","id":10,"method":"POST","path":"/v1/orders","body":"qty"})", "The order request has no body" },
        // The network service checks an order as it checks every order (the sandbox test of the
        // page's orders): the session sends it on for the view's account.
        { R"({"t":"http","id":11,"method":"POST","path":"/v1/orders","body":{"qty":1000000}})", "" },
        { R"({"t":"http","id":16,"method":"POST","path":"/v1/orders/replace","body":{"qty":"1","type":"LIMIT","price":"-3"}})",
            "" },
        { R"({"t":"http","id":17,"method":"POST","path":"/v1/orders/cancel","body":{"origClOrdId":"C-1"}})", "" },
        { R"({"t":"http","id":9,"method":"POST","path":"/v1/orders","body":{"accountId":"OTHER","qty":"5"}})", "" },
    };
    for (auto const& item : cases) {
        // The host gathers requests over all the cases, so each one is measured against the count
        // just before it.
        auto const before = host.requests.size();
        send(session, item.message);
        if (item.refusal.empty()) {
            EXPECT_EQ(host.requests.size(), before + 1) << item.message;
        } else {
            // A refusal leaves the count alone, so its only trace is the push read here.
            EXPECT_EQ(host.requests.size(), before) << item.message;
            auto const body = host.last_push();
            EXPECT_EQ(body["body"]["text"], item.refusal) << item.message;
        }
    }
    // The page asked for OTHER, but the session's account replaces it. An account named by the
    // page must not decide where an order goes.
    EXPECT_EQ(Json::parse(*host.requests.back().second.body)["accountId"], "ACC1");
}

// The session remembers which id belongs to a linked order, and the first answer uses that up. The
// order must be sent before the answer is delivered, or the first answer would be read as a plain
// one too.
TEST(ChartPageSession, AdvancedAnswerIsReadOnceThenPlain)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    host.held = 1; // the OCO's two sells protect a long share
    send(session,
        R"({"t":"advanced","id":6,"kind":"OCO","legs":[{"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":11},{"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":9}]})");
    // A failed answer with only blanks in it is given a text that names the order's kind, so the
    // page does not get an empty reason.
    session.deliver_http_response(6, false, "  ");
    EXPECT_NE(host.scripts.back().find("OCO order: no response"), std::string::npos);
    // The second answer for id 6 is no longer read as a linked order's. Its body is not JSON, so
    // it is passed on as a JSON string with ok true.
    session.deliver_http_response(6, true, "not json");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"http","id":6,"ok":true,"body":"not json"}))");
}

// How far a request got decides what the page is told: not sent gives live false, while possibly
// at the broker gives live true and mayHaveReachedBroker, so a lost answer does not look like an
// order that never left.
TEST(ChartPageSession, AnAnswerSaysWhetherTheOrderWasNeverSentOrMayStandAtTheBroker)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    host.held = 1; // the OCO's two sells protect a long share
    // Sends a valid OCO under the given id, so that the answer delivered next for that id is read
    // as a linked order's.
    auto const oco = [&](int id) {
        send(session,
            R"({"t":"advanced","id":)" + std::to_string(id)
                + R"(,"kind":"OCO","legs":[{"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":11},{"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":9}]})");
    };
    using net::ChartRequestReach;
    struct Case {
        bool advanced;
        ChartRequestReach reach;
        std::string_view body;
        std::string_view pushed; // the push's body
    };
    // A linked order that may have reached the broker also carries placed false, which the plain
    // one lacks. Not sent gives both the same body. An answer that did come back, reach Sent,
    // keeps its own text as a plain string with nothing added.
    auto const cases = std::to_array<Case>({
        { false, ChartRequestReach::NotSent, "Must be 999,999 or less",
            R"({"success":false,"text":"Must be 999,999 or less","live":false})" },
        { true, ChartRequestReach::NotSent, "Must be 999,999 or less",
            R"({"success":false,"text":"Must be 999,999 or less","live":false})" },
        { false, ChartRequestReach::MayHaveReachedBroker, "HTTP request failed",
            R"({"success":false,"text":"HTTP request failed","live":true,"mayHaveReachedBroker":true})" },
        { true, ChartRequestReach::MayHaveReachedBroker, "HTTP request failed",
            R"({"success":false,"text":"HTTP request failed","live":true,"placed":false,"mayHaveReachedBroker":true})" },
        { false, ChartRequestReach::Sent, "HTTP 400: refused", R"("HTTP 400: refused")" },
    });
    int id = 20;
    for (auto const& c : cases) {
        // Each case gets a fresh id, 21 to 25, so an answer cannot meet a linked order left from
        // an earlier case.
        ++id;
        // Plain cases send nothing first: the session passes on an answer for an id it has not
        // seen.
        if (c.advanced)
            oco(id);
        // Success is false in every case, so only the reach and the kind of order can cause the
        // differences in the body.
        session.deliver_http_response(static_cast<std::uint64_t>(id), false, std::string(c.body), c.reach);
        auto const push = host.last_push();
        EXPECT_EQ(push["id"], id);
        EXPECT_EQ(push["ok"], false);
        EXPECT_EQ(push["body"], Json::parse(c.pushed)) << c.pushed;
    }
}

// A dry run goes through the same checks as a real order and stops short of sending. No held
// shares are set up, since the bracket's own buy opens the position its two sells close.
TEST(ChartPageSession, AdvancedOrderGoesThroughTheTicketsGroupChecks)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    core::Quote quote;
    // The last price equals the entry limit of 100, so a sound bracket has its take profit above
    // and its stop below that one number.
    quote.last = 100;
    host.quotes["AAPL"] = quote;
    // A bracket to buy whose stop lies above the price: refused before anything is sent.
    send(session,
        R"({"t":"advanced","id":8,"dryRun":true,"kind":"BRACKET","legs":[)"
        R"({"symbol":"AAPL","side":"BUY","qty":1,"type":"LIMIT","price":100},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":110},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":105}]})");
    auto const refused = host.last_push();
    EXPECT_EQ(refused["ok"], false);
    // Only the presence of a reason is checked, so the wording of the refusal can change without
    // breaking this test.
    EXPECT_FALSE(refused["body"]["text"].get<std::string>().empty());
    // The same bracket with its stop moved from 105 to 90 now lies in order, 90 under 100 under
    // 110, and passes.
    send(session,
        R"({"t":"advanced","id":9,"dryRun":true,"kind":"BRACKET","legs":[)"
        R"({"symbol":"AAPL","side":"BUY","qty":1,"type":"LIMIT","price":100},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":110},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":90}]})");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"http","id":9,"ok":true,"body":{"success":true}}))");
    // Covers both orders above, the refused one and the accepted one.
    EXPECT_TRUE(host.requests.empty()) << "a dry run sends nothing";
}

} // namespace
} // namespace kovex::features::web_chart
