// One chart page's session: the init document, symbols, subscriptions and the pushes it
// schedules, against a host that records every effect.
#include <kovex/features/web_chart/page_session.h>

#include "recording_page_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

using testing::RecordingHost;
using testing::send;

// The init script waits for two conditions, the page's boot message and set_state_ready(). Boot
// alone sends nothing, the second condition releases one script, and a later boot sends it again
// because the state is still ready.
TEST(ChartPageSession, InitGoesOutOnceBothBootAndSetUpHappened)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"boot"})");
    EXPECT_EQ(host.count_starting("window.__kovexInit("), 0u);
    session.set_state_ready();
    EXPECT_EQ(host.count_starting("window.__kovexInit("), 1u);
    EXPECT_NE(host.scripts.back().find(R"("accountId":null,"accountSim":false)"), std::string::npos);
    EXPECT_NE(host.scripts.back().find(R"("appearance":{})"), std::string::npos);
    send(session, R"({"t":"boot"})"); // a reload
    EXPECT_EQ(host.count_starting("window.__kovexInit("), 2u);
}

// Symbols sent to the page stay pending until the page reports them back, so the session can tell
// the echo of its own change from a symbol chosen in the page.
TEST(ChartPageSession, PendingSymbolsKeepTheLastEight)
{
    RecordingHost host;
    ChartPageSession session(host, "S0");
    for (int i = 1; i <= 9; ++i)
        session.set_symbol("S" + std::to_string(i));
    // S1 to S9 make nine entries for eight places, so S1 falls off the front and S2 is the oldest
    // left.
    ASSERT_EQ(session.pending_symbols().size(), 8u);
    EXPECT_EQ(session.pending_symbols().front(), "S2");
    // S9 is already the current symbol, so the script count stays at nine.
    session.set_symbol("S9");
    EXPECT_EQ(host.count_starting("window.__kovexSetSymbol("), 9u);
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexSetSymbol("S9"))");

    // An echo settles its own entry and those queued before it: S4 takes S2, S3 and S4 away and
    // leaves S5 in front. The host hears nothing, since the change began on its side.
    send(session, R"({"t":"symbol","symbol":"S4"})");
    EXPECT_EQ(session.pending_symbols().front(), "S5");
    EXPECT_TRUE(host.changed_symbols.empty());
    // MSFT was never pending, so it counts as the page's own choice: it reaches the host and
    // clears the entries still waiting for an echo.
    send(session, R"({"t":"symbol","symbol":"MSFT"})");
    EXPECT_TRUE(session.pending_symbols().empty());
    EXPECT_EQ(host.changed_symbols, std::vector<std::string> { "MSFT" });
}

// With no web view there is no page to echo the symbol, so nothing may be queued as pending. The
// session still keeps the new symbol.
TEST(ChartPageSession, SymbolChangeWithoutWebViewSendsNothing)
{
    RecordingHost host;
    host.web_view = false;
    ChartPageSession session(host, "AAPL");
    session.set_symbol("MSFT");
    EXPECT_EQ(session.symbol(), "MSFT");
    EXPECT_TRUE(session.pending_symbols().empty());
    EXPECT_TRUE(host.scripts.empty());
}

// Depth and flow subscriptions both want trade prints. Dropping depth must take the book wish away
// but leave trades wanted for as long as flow needs them.
TEST(ChartPageSession, PrintsStayWantedWhileAFlowSubscriptionHoldsThem)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"depthSub","symbol":"AAPL"})");
    send(session, R"({"t":"flowSub","symbol":"AAPL"})");
    send(session, R"({"t":"depthUnsub","symbol":"AAPL"})");
    ASSERT_EQ(host.wishes.size(), 1u);
    EXPECT_EQ(host.wishes[0].trades, 1);
    EXPECT_EQ(host.wishes[0].book, 0);
    // flow_refs is acquires minus releases, so 1 here and 0 at the end show that the session
    // balances its calls.
    EXPECT_EQ(host.flow_refs["AAPL"], 1);
    send(session, R"({"t":"flowUnsub","symbol":"AAPL"})");
    EXPECT_TRUE(host.wishes.empty());
    EXPECT_EQ(host.flow_refs["AAPL"], 0);
}

// A reloaded page sends no unsubscribe messages for what it held before, so the second boot itself
// has to release the market data wishes and the flow reference. Otherwise they would stay held
// with no page using them.
TEST(ChartPageSession, ReloadReleasesThePreviousPagesSubscriptions)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"boot"})");
    send(session, R"({"t":"sub","symbol":"AAPL","symbolType":"option"})");
    send(session, R"({"t":"flowSub","symbol":"MSFT"})");
    ASSERT_EQ(host.wishes.size(), 2u);
    // The symbolType of the sub message is carried into the wish for AAPL.
    EXPECT_EQ(host.wishes[0].is_option, 1);
    send(session, R"({"t":"boot"})");
    EXPECT_TRUE(host.wishes.empty());
    EXPECT_EQ(host.flow_refs["MSFT"], 0);
}

TEST(ChartPageSession, AppKeysOnlyForKeysThePageWasHanded)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    // The host does offer ctrl-t, but the page gets its key list in answer to ready, so the same
    // key is refused before that and run after it.
    send(session, R"({"t":"appKey","key":"ctrl-t"})");
    EXPECT_TRUE(host.keys_run.empty());
    send(session, R"({"t":"ready"})");
    // The expected text runs to the closing bracket, so this prefix check pins the whole script.
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"appKeys","keys":["ctrl-t"]}))"), 1u);
    // ctrl-q is not in the list the host gave, so it is ignored even after ready.
    send(session, R"({"t":"appKey","key":"ctrl-q"})");
    send(session, R"({"t":"appKey","key":"ctrl-t"})");
    EXPECT_EQ(host.keys_run, std::vector<std::string> { "ctrl-t" });
}

TEST(ChartPageSession, ExitClicksReachTheHostOnlyWhileOnAndForTheChartsSymbol)
{
    struct Case {
        bool on;
        std::string_view message;
        std::size_t heard;
    };
    // The symbol is compared without its exchange prefix and without regard to case, so XNAS:aapl
    // matches AAPL. A message with no symbol is accepted, another symbol is dropped, and with the
    // switch off even a matching symbol is dropped.
    auto const cases = std::to_array<Case>({
        { true, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"XNAS:aapl"})", 1 },
        { true, R"({"t":"exitClick","kind":"target","price":99.5})", 1 },
        { true, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"MSFT"})", 0 },
        { false, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"AAPL"})", 0 },
    });
    // A fresh host and session for each case keep one case's clicks out of the next one's count.
    for (auto const& c : cases) {
        RecordingHost host;
        host.exits_on = c.on;
        ChartPageSession session(host, "AAPL");
        send(session, c.message);
        EXPECT_EQ(host.exit_clicks.size(), c.heard) << c.message;
    }
    RecordingHost host;
    host.exits_on = true;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"exitClick","kind":"stop","price":101.25})");
    send(session, R"({"t":"exitClick","kind":"target","price":99.5})");
    ASSERT_EQ(host.exit_clicks.size(), 2u);
    // The page's words map to the host's kinds: stop becomes StopLoss and target becomes
    // TakeProfit, with the price passed on unchanged.
    EXPECT_EQ(host.exit_clicks[0], std::pair(page::ExitClickKind::StopLoss, 101.25));
    EXPECT_EQ(host.exit_clicks[1], std::pair(page::ExitClickKind::TakeProfit, 99.5));
}

TEST(ChartPageSession, TheExitClickSwitchGoesOutOnReadyAndWheneverAsked)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"ready"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"exitClicks","on":false}))"), 1u);
    // Changing the host's answer sends nothing by itself. push_exit_clicks() reads the switch when
    // called, so whoever flips it has to call that too.
    host.exits_on = true;
    session.push_exit_clicks();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"exitClicks","on":true}))"), 1u);
}

TEST(ChartPageSession, TheHandToolAndTheWheelPanGoOutOnChangeAndAgainOnReady)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_pan_mode(true);
    // Repeating the current value is not a change: four calls give three scripts.
    session.set_pan_mode(true);
    session.set_canvas_pan(true);
    session.set_canvas_pan(false);
    EXPECT_EQ(host.scripts,
        (std::vector<std::string> { R"(window.__kovexPush({"t":"panMode","on":true}))",
            R"(window.__kovexPush({"t":"canvasPan","on":true}))",
            R"(window.__kovexPush({"t":"canvasPan","on":false}))" }));
    host.scripts.clear();
    session.set_canvas_pan(true);
    // Clearing again leaves just what ready causes, so the counts below prove a resend of both
    // values that are on.
    host.scripts.clear();
    send(session, R"({"t":"ready"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"panMode","on":true}))"), 1u);
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"canvasPan","on":true}))"), 1u);
    session.set_pan_mode(false);
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"panMode","on":false}))");
}

TEST(ChartPageSession, GesturesAndPressesGoToTheHostAsThePageSentThem)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    for (auto const* message :
        { R"({"t":"pan","dx":-4,"dy":12})", R"({"t":"zoom","dy":-3,"x":10,"y":20})", R"({"t":"dragstart","x":5,"y":6})",
            R"({"t":"dragmove","x":7,"y":8})", R"({"t":"dragend"})", R"({"t":"press"})" })
        send(session, message);
    // Zoom puts dy first and the pointer position after it, giving -3, 10, 20. Values a message
    // does not carry arrive as 0, and a press is counted apart from the gestures.
    EXPECT_EQ(host.gestures,
        (std::vector<PageCanvasGesture> { { PageGesture::Pan, -4, 12, 0 }, { PageGesture::Zoom, -3, 10, 20 },
            { PageGesture::DragStart, 5, 6, 0 }, { PageGesture::DragMove, 7, 8, 0 },
            { PageGesture::DragEnd, 0, 0, 0 } }));
    EXPECT_EQ(host.presses, 1);
}

TEST(ChartPageSession, GridKeepsASavedLayoutThePageShowsAsOneByThree)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.settings.layout = "3h";
    // The page reports a saved 3h as g1x3, so taking its word literally would overwrite the user's
    // saved layout name.
    send(session, R"({"t":"chartState","grid":{"layout":"g1x3","cells":[{"cell":2,"symbol":"MSFT"}]}})");
    EXPECT_EQ(session.settings.layout, "3h");
    // Cell numbers from the page start at 1, so cell 2 lands at index 1 and the list grows to two
    // entries.
    ASSERT_EQ(session.settings.cells.size(), 2u);
    EXPECT_EQ(session.settings.cells[1].symbol, "MSFT");
    // The single-chart layout is stored as no layout at all.
    send(session, R"({"t":"chartState","grid":{"layout":"1"}})");
    EXPECT_FALSE(session.settings.layout.has_value());
}

// Notices between two flushes are folded into one push that still carries the range of prices
// seen. Sending just the last quote would lose the 10.2 high, as the final price is 10.1.
TEST(ChartPageSession, StoreNoticesWithinOneFlushGiveOneTicksPush)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"sub","symbol":"AAPL"})");
    EXPECT_TRUE(host.scripts.empty()); // no quote yet
    for (double price : { 10.0, 10.2, 10.1 }) {
        core::Quote quote;
        quote.last = price;
        quote.last_trade = price;
        host.quotes["AAPL"] = quote;
        session.market_changed();
    }
    EXPECT_EQ(host.flushes_scheduled, 1);
    // The host merely counts scheduled flushes, so the test runs the flush by hand.
    session.flush();
    ASSERT_EQ(host.scripts.size(), 1u);
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"ticks")"), 1u);
    EXPECT_NE(host.scripts[0].find(R"("hi":10.2,"lo":10.0)"), std::string::npos);
    // The first flush used up what was gathered, so a second one without a new notice sends
    // nothing.
    session.flush();
    EXPECT_EQ(host.scripts.size(), 1u);
}

// Without a depth or flow subscription nobody would receive the push, so these notices must not
// cost a flush.
TEST(ChartPageSession, BookNoticeWithoutDepthSymbolsSchedulesNothing)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.book_changed();
    session.flow_changed();
    EXPECT_EQ(host.flushes_scheduled, 0);
}

TEST(ChartPageSession, ManyBookAndFlowNoticesScheduleOnePushTaskUntilItRuns)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"depthSub","symbol":"AAPL"})");
    send(session, R"({"t":"flowSub","symbol":"AAPL"})");
    // Subscribing may schedule flushes of its own, so the checks count from here rather than from
    // zero.
    int const before = host.flushes_scheduled;
    // A hundred notices, half book and half flow, share one scheduled flush because the pending
    // one covers both kinds.
    for (int i = 0; i < 50; ++i) {
        session.book_changed();
        session.flow_changed();
    }
    EXPECT_EQ(host.flushes_scheduled, before + 1);
    session.flush();
    session.book_changed();
    EXPECT_EQ(host.flushes_scheduled, before + 2) << "once the task ran, the next notice schedules one again";
}

TEST(ChartPageSession, WatchlistSaveThatChangesNothingIsAnsweredWithoutError)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    // The host answers false by default, meaning nothing changed. The page still gets its reply,
    // with error false.
    send(session, R"({"t":"watchlistSave","lists":[]})");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"watchlists","error":false}))");
    // An empty answer means the save could not be judged yet. The session then stays silent, so
    // the script count remains 1.
    host.watchlists_changed = std::nullopt; // still loading
    send(session, R"({"t":"watchlistSave","lists":[]})");
    EXPECT_EQ(host.scripts.size(), 1u);
}

TEST(ChartPageSession, OversizedKitStateAndAppearanceAreRefused)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    Json big = Json::object();
    big["t"] = "zazoState";
    // One byte over the limit, the smallest state that has to be refused.
    big["state"] = std::string(max_page_state_bytes + 1, 'x');
    send(session, core::json_dump(big));
    EXPECT_FALSE(session.settings.zazo_state.has_value());
    Json appearance = Json::object();
    appearance["t"] = "appearance";
    appearance["settings"] = Json::object();
    // The string alone just fits the limit, but the key and punctuation around it make the
    // settings object longer than allowed.
    appearance["settings"]["big"] = std::string(max_page_state_bytes, 'y');
    send(session, core::json_dump(appearance));
    EXPECT_TRUE(session.settings.appearance.empty());
    // Refused input must neither change the settings nor trigger a save. The small state below
    // does save, so it is the size that made the difference.
    EXPECT_EQ(host.saves, 0);
    send(session, R"({"t":"zazoState","state":"{\"a\":1}"})");
    EXPECT_EQ(host.saves, 1);
}

TEST(ChartPageSession, MarketStatusGoesOutOnBootAndWhenItChanges)
{
    RecordingHost host;
    host.status = Json::parse(R"({"market":"open"})");
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"boot"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 1u);
    // The status is the same as the one sent on boot, so this notice adds no push.
    session.market_changed();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 1u);
    host.status = Json::parse(R"({"market":"closed"})");
    session.market_changed();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 2u);
    // A reloaded page has lost the status, so boot sends it even though it has not changed.
    send(session, R"({"t":"boot"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 3u);
}

} // namespace
} // namespace kovex::features::web_chart
