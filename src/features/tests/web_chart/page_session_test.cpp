// One chart page's session: the init document, symbols, subscriptions, the bridge and the
// pushes it schedules, against a host that records every effect.
#include <kovex/features/web_chart/page_session.h>

#include "quote_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

class RecordingHost final : public ChartPageHost {
public:
    bool has_web_view() const override { return web_view; }
    void evaluate(std::string script) override { scripts.push_back(std::move(script)); }
    void send_request(std::uint64_t id, PageRequest request) override { requests.emplace_back(id, std::move(request)); }
    void want_market_data(std::vector<app::MarketDataWish> list) override { wishes = std::move(list); }
    void run_app_key(std::string const& key) override { keys_run.push_back(key); }
    void schedule_flush() override { ++flushes_scheduled; }
    std::int64_t now_ms() const override { return 42; }
    std::optional<core::Quote> quote(std::string const& symbol) const override
    {
        return testing::quote_lookup(quotes)(symbol);
    }
    app::DomStore const* dom() const override { return &dom_store; }
    flow::FlowData const* flow(std::string const&) const override { return nullptr; }
    void acquire_flow(std::string const& symbol) override { ++flow_refs[symbol]; }
    void release_flow(std::string const& symbol) override { --flow_refs[symbol]; }
    bool positions_loaded() const override { return true; }
    double position_quantity(std::string const&) const override { return held; }
    std::optional<Json> market_status() const override { return status; }
    void symbol_changed(std::string const& symbol) override { changed_symbols.push_back(symbol); }
    void chart_settings_changed() override { ++saves; }
    void gesture(PageGesture kind, float a, float b, float c) override { gestures.push_back({ kind, a, b, c }); }
    void pressed() override { ++presses; }
    void exit_clicked(page::ExitClickKind kind, double price) override { exit_clicks.emplace_back(kind, price); }
    Json theme_document() const override { return Json::object(); }
    std::vector<std::string> timeframes() const override { return { "1", "5" }; }
    std::vector<std::string> app_keys() const override { return { "ctrl-t" }; }
    bool exit_clicks_on() const override { return exits_on; }
    std::vector<Json> account_pushes() const override { return {}; }
    std::optional<bool> save_watchlists(page::WatchlistSave const&) override { return watchlists_changed; }
    Json watchlists_push(bool error) const override
    {
        Json push = Json::object();
        push["t"] = "watchlists";
        push["error"] = error;
        return push;
    }

    bool web_view { true };
    bool exits_on { false };
    std::vector<PageCanvasGesture> gestures;
    int presses { 0 };
    std::vector<std::pair<page::ExitClickKind, double>> exit_clicks;
    std::vector<std::string> scripts;
    std::vector<std::pair<std::uint64_t, PageRequest>> requests;
    std::vector<app::MarketDataWish> wishes;
    std::vector<std::string> keys_run;
    int flushes_scheduled { 0 };
    testing::QuoteTable quotes;
    app::DomStore dom_store = app::new_dom_store();
    std::map<std::string, int> flow_refs;
    std::vector<std::string> changed_symbols;
    int saves { 0 };
    std::optional<bool> watchlists_changed { false };
    double held { 0 };
    std::optional<Json> status;

    std::size_t count_starting(std::string_view prefix) const
    {
        return static_cast<std::size_t>(
            std::count_if(scripts.begin(), scripts.end(), [&](auto const& s) { return s.starts_with(prefix); }));
    }
};

void send(ChartPageSession& session, std::string_view text)
{
    auto message = parse_chart_page_message(text);
    ASSERT_TRUE(message.has_value()) << text;
    session.handle(std::move(*message));
}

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

TEST(ChartPageSession, PendingSymbolsKeepTheLastEight)
{
    RecordingHost host;
    ChartPageSession session(host, "S0");
    for (int i = 1; i <= 9; ++i)
        session.set_symbol("S" + std::to_string(i));
    ASSERT_EQ(session.pending_symbols().size(), 8u);
    EXPECT_EQ(session.pending_symbols().front(), "S2");
    session.set_symbol("S9");
    EXPECT_EQ(host.count_starting("window.__kovexSetSymbol("), 9u);
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexSetSymbol("S9"))");

    send(session, R"({"t":"symbol","symbol":"S4"})");
    EXPECT_EQ(session.pending_symbols().front(), "S5");
    EXPECT_TRUE(host.changed_symbols.empty());
    send(session, R"({"t":"symbol","symbol":"MSFT"})");
    EXPECT_TRUE(session.pending_symbols().empty());
    EXPECT_EQ(host.changed_symbols, std::vector<std::string> { "MSFT" });
}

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
    EXPECT_EQ(host.flow_refs["AAPL"], 1);
    send(session, R"({"t":"flowUnsub","symbol":"AAPL"})");
    EXPECT_TRUE(host.wishes.empty());
    EXPECT_EQ(host.flow_refs["AAPL"], 0);
}

TEST(ChartPageSession, ReloadReleasesThePreviousPagesSubscriptions)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"boot"})");
    send(session, R"({"t":"sub","symbol":"AAPL","symbolType":"option"})");
    send(session, R"({"t":"flowSub","symbol":"MSFT"})");
    ASSERT_EQ(host.wishes.size(), 2u);
    EXPECT_EQ(host.wishes[0].is_option, 1);
    send(session, R"({"t":"boot"})");
    EXPECT_TRUE(host.wishes.empty());
    EXPECT_EQ(host.flow_refs["MSFT"], 0);
}

TEST(ChartPageSession, AppKeysOnlyForKeysThePageWasHanded)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"appKey","key":"ctrl-t"})");
    EXPECT_TRUE(host.keys_run.empty());
    send(session, R"({"t":"ready"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"appKeys","keys":["ctrl-t"]}))"), 1u);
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
    auto const cases = std::to_array<Case>({
        { true, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"XNAS:aapl"})", 1 },
        { true, R"({"t":"exitClick","kind":"target","price":99.5})", 1 },
        { true, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"MSFT"})", 0 },
        { false, R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"AAPL"})", 0 },
    });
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
    EXPECT_EQ(host.exit_clicks[0], std::pair(page::ExitClickKind::StopLoss, 101.25));
    EXPECT_EQ(host.exit_clicks[1], std::pair(page::ExitClickKind::TakeProfit, 99.5));
}

TEST(ChartPageSession, TheExitClickSwitchGoesOutOnReadyAndWheneverAsked)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"ready"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"exitClicks","on":false}))"), 1u);
    host.exits_on = true;
    session.push_exit_clicks();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"exitClicks","on":true}))"), 1u);
}

TEST(ChartPageSession, TheHandToolAndTheWheelPanGoOutOnChangeAndAgainOnReady)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_pan_mode(true);
    session.set_pan_mode(true);
    session.set_canvas_pan(true);
    session.set_canvas_pan(false);
    EXPECT_EQ(host.scripts,
        (std::vector<std::string> { R"(window.__kovexPush({"t":"panMode","on":true}))",
            R"(window.__kovexPush({"t":"canvasPan","on":true}))",
            R"(window.__kovexPush({"t":"canvasPan","on":false}))" }));
    host.scripts.clear();
    session.set_canvas_pan(true);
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
    EXPECT_EQ(host.gestures,
        (std::vector<PageCanvasGesture> { { PageGesture::Pan, -4, 12, 0 }, { PageGesture::Zoom, -3, 10, 20 },
            { PageGesture::DragStart, 5, 6, 0 }, { PageGesture::DragMove, 7, 8, 0 },
            { PageGesture::DragEnd, 0, 0, 0 } }));
    EXPECT_EQ(host.presses, 1);
}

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
    EXPECT_EQ(host.requests[0].second.path, "/v1/orders/advanced");
    EXPECT_NE(host.requests[0].second.body->find("ACC1"), std::string::npos);
}

TEST(ChartPageSession, BridgeKeepsToTheAllowListAndForcesTheAccount)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    struct Case {
        std::string_view message;
        std::string_view refusal; // empty: sent
    };
    Case const cases[] {
        { R"({"t":"http","id":1,"method":"GET","path":"/v1/chart/history?symbol=AAPL"})", "" },
        { R"({"t":"http","id":2,"method":"GET","path":"/v1/users/me"})", "path not allowed: /v1/users/me" },
        { R"({"t":"http","id":3,"method":"GET","path":"/v1/chart/../users"})", "path not allowed: /v1/chart/../users" },
        { R"({"t":"http","id":4,"method":"GET","path":"/v1/chart/%2E%2E/x"})", "path not allowed: /v1/chart/%2E%2E/x" },
        { R"({"t":"http","id":5,"method":"GET","path":"/v1/chart//history"})", "path not allowed: /v1/chart//history" },
        { R"({"t":"http","id":6,"method":"GET","path":"/v1/chart\\history"})", "path not allowed: /v1/chart\\history" },
        { R"({"t":"http","id":7,"method":"POST","path":"/v1/orders/advanced","body":{}})",
            "path not allowed: /v1/orders/advanced" },
        { R"({"t":"http","id":8,"method":"POST","path":"/v1/orders","body":{"qty":"0"}})", "Must be more than 0" },
        // What the ticket refuses, the page cannot send either, and it hears the ticket's text.
        { R"({"t":"http","id":10,"method":"POST","path":"/v1/orders","body":{"qty":1000000}})",
            "Must be 999,999 or less" },
        { R"({"t":"http","id":11,"method":"POST","path":"/v1/orders","body":{"qty":1e12}})",
            "Must be 999,999 or less" },
        { R"({"t":"http","id":12,"method":"POST","path":"/v1/orders","body":{"qty":1e308}})",
            "Must be 999,999 or less" },
        { R"({"t":"http","id":13,"method":"POST","path":"/v1/orders","body":{"qty":"1","type":"LIMIT","price":"10.123456789"}})",
            "Prices go in steps of $0.01" },
        { R"({"t":"http","id":14,"method":"POST","path":"/v1/orders","body":{"qty":"1","legs":[{"ratioQty":"1"},{"ratioQty":"1"},{"ratioQty":"1"},{"ratioQty":"1"},{"ratioQty":"1"}]}})",
            "Too many legs (max 4)" },
        { R"({"t":"http","id":15,"method":"POST","path":"/v1/orders","body":{"qty":"1","legs":[{"ratioQty":-1},{"ratioQty":"1"}]}})",
            "Must be at least 1" },
        { R"({"t":"http","id":16,"method":"POST","path":"/v1/orders/replace","body":{"qty":"1","type":"LIMIT","price":"-3"}})",
            "Price must be above zero" },
        { R"({"t":"http","id":17,"method":"POST","path":"/v1/orders/cancel","body":{"origClOrdId":"C-1"}})", "" },
        { R"({"t":"http","id":9,"method":"POST","path":"/v1/orders","body":{"accountId":"OTHER","qty":"5"}})", "" },
    };
    for (auto const& item : cases) {
        auto const before = host.requests.size();
        send(session, item.message);
        if (item.refusal.empty()) {
            EXPECT_EQ(host.requests.size(), before + 1) << item.message;
        } else {
            EXPECT_EQ(host.requests.size(), before) << item.message;
            auto const body = Json::parse(host.scripts.back().substr(19, host.scripts.back().size() - 20));
            EXPECT_EQ(body["body"]["text"], item.refusal) << item.message;
        }
    }
    EXPECT_EQ(Json::parse(*host.requests.back().second.body)["accountId"], "ACC1");
}

TEST(ChartPageSession, GridKeepsASavedLayoutThePageShowsAsOneByThree)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.settings.layout = "3h";
    send(session, R"({"t":"chartState","grid":{"layout":"g1x3","cells":[{"cell":2,"symbol":"MSFT"}]}})");
    EXPECT_EQ(session.settings.layout, "3h");
    ASSERT_EQ(session.settings.cells.size(), 2u);
    EXPECT_EQ(session.settings.cells[1].symbol, "MSFT");
    send(session, R"({"t":"chartState","grid":{"layout":"1"}})");
    EXPECT_FALSE(session.settings.layout.has_value());
}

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
    session.flush();
    ASSERT_EQ(host.scripts.size(), 1u);
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"ticks")"), 1u);
    EXPECT_NE(host.scripts[0].find(R"("hi":10.2,"lo":10.0)"), std::string::npos);
    session.flush();
    EXPECT_EQ(host.scripts.size(), 1u);
}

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
    int const before = host.flushes_scheduled;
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
    send(session, R"({"t":"watchlistSave","lists":[]})");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"watchlists","error":false}))");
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
    big["state"] = std::string(max_page_state_bytes + 1, 'x');
    send(session, core::json_dump(big));
    EXPECT_FALSE(session.settings.zazo_state.has_value());
    Json appearance = Json::object();
    appearance["t"] = "appearance";
    appearance["settings"] = Json::object();
    appearance["settings"]["big"] = std::string(max_page_state_bytes, 'y');
    send(session, core::json_dump(appearance));
    EXPECT_TRUE(session.settings.appearance.empty());
    EXPECT_EQ(host.saves, 0);
    send(session, R"({"t":"zazoState","state":"{\"a\":1}"})");
    EXPECT_EQ(host.saves, 1);
}

TEST(ChartPageSession, AdvancedAnswerIsReadOnceThenPlain)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    host.held = 1; // the OCO's two sells protect a long share
    send(session,
        R"({"t":"advanced","id":6,"kind":"OCO","legs":[{"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":11},{"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":9}]})");
    session.deliver_http_response(6, false, "  ");
    EXPECT_NE(host.scripts.back().find("OCO order: no response"), std::string::npos);
    session.deliver_http_response(6, true, "not json");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"http","id":6,"ok":true,"body":"not json"}))");
}

TEST(ChartPageSession, AdvancedOrderGoesThroughTheTicketsGroupChecks)
{
    RecordingHost host;
    ChartPageSession session(host, "AAPL");
    session.set_account("ACC1", false);
    core::Quote quote;
    quote.last = 100;
    host.quotes["AAPL"] = quote;
    // A bracket to buy whose stop lies above the price: refused before anything is sent.
    send(session,
        R"({"t":"advanced","id":8,"dryRun":true,"kind":"BRACKET","legs":[)"
        R"({"symbol":"AAPL","side":"BUY","qty":1,"type":"LIMIT","price":100},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":110},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":105}]})");
    auto const refused = Json::parse(host.scripts.back().substr(19, host.scripts.back().size() - 20));
    EXPECT_EQ(refused["ok"], false);
    EXPECT_FALSE(refused["body"]["text"].get<std::string>().empty());
    send(session,
        R"({"t":"advanced","id":9,"dryRun":true,"kind":"BRACKET","legs":[)"
        R"({"symbol":"AAPL","side":"BUY","qty":1,"type":"LIMIT","price":100},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"LIMIT","price":110},)"
        R"({"symbol":"AAPL","side":"SELL","qty":1,"type":"STOP","stopPrice":90}]})");
    EXPECT_EQ(host.scripts.back(), R"(window.__kovexPush({"t":"http","id":9,"ok":true,"body":{"success":true}}))");
    EXPECT_TRUE(host.requests.empty()) << "a dry run sends nothing";
}

TEST(ChartPageSession, MarketStatusGoesOutOnBootAndWhenItChanges)
{
    RecordingHost host;
    host.status = Json::parse(R"({"market":"open"})");
    ChartPageSession session(host, "AAPL");
    send(session, R"({"t":"boot"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 1u);
    session.market_changed();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 1u);
    host.status = Json::parse(R"({"market":"closed"})");
    session.market_changed();
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 2u);
    send(session, R"({"t":"boot"})");
    EXPECT_EQ(host.count_starting(R"(window.__kovexPush({"t":"marketStatus")"), 3u);
}

} // namespace
} // namespace kovex::features::web_chart
