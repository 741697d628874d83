// The web chart as a workspace widget over real stores, a chart state kept in memory and the
// network service's command queue, through the framework's test platform.
#include <kovex/features/web_chart/web_chart_widget.h>

#include "cover_test_support.h"

#include <kovex/app/actions/app_actions.h>
#include <kovex/core/clock.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>
#include <gui/test_platform.h>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

// Test fixture that holds all the view needs and records what it sends out: commands in a queue,
// scripts in the fake page, events in a list. Member order matters. `handle` is built from the two
// queues, so they stand before it, and the clock, the chart states and the registry stand before
// the app so that they outlive it and the view.
class Widget {
public:
    Widget()
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
        , handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
              std::make_shared<net::SocketHealthRecord>(), nullptr)
    {
        auto& a = t.app();
        stores.market = a.new_entity<app::MarketStore>([](auto&) { return app::new_market_store(); });
        stores.dom = a.new_entity<app::DomStore>([](auto&) { return app::new_dom_store(); });
        // The store works with the fixture's clock, which is declared before the app and so lives
        // longer than the store.
        stores.positions = a.new_entity<app::PositionsStore>([this](auto&) { return app::new_positions_store(clock); });
        stores.orders = a.new_entity<app::OrdersStore>([](auto&) { return app::new_orders_store(); });
        stores.balance = a.new_entity<app::AccountBalanceStore>([](auto&) { return app::new_balance_store(); });
        stores.watchlists = a.new_entity<app::WatchlistStore>([](auto&) { return app::new_watchlist_store(nullptr); });
    }

    // Leaves the page created but not booted, for tests that change the slot first or need no
    // booted page. The fatal check returns from this method alone, and `page` is then still null.
    void open(std::string symbol = "AAPL")
    {
        view = new_web_chart_view(
            WebChartSetup { app::NetworkPort(handle), net::subscription_handle_new(registry), stores, std::move(symbol),
                &charts, storage::dock_chart_slot(), core::AccountSelection { "A1", true }, {}, nullptr },
            t.app());
        events = std::make_shared<std::vector<WebChartEvent>>();
        // Subscribed before the window opens, so events from the first drawing are recorded too.
        // The callback holds its own share of the list.
        heard = t.app().subscribe<WebChartEvent>(
            view, [events = events](auto, WebChartEvent const& event, gui::App&) { events->push_back(event); });
        window = &t.open_window({ 800, 600 }, gui::AnyView(view));
        t.run_until_parked();
        ASSERT_FALSE(t.platform().web_views.empty());
        page = t.platform().web_views.back().get();
    }

    // Opens the view and boots its page, as a loaded page does.
    void open_booted(std::string symbol = "AAPL")
    {
        open(std::move(symbol));
        post(R"({"t":"boot"})");
    }

    // Hands over a message as the page would send it and lets all resulting work finish, so
    // callers can check its effects right after the call.
    void post(std::string const& message)
    {
        page->post_from_page(message);
        t.run_until_parked();
    }

    // Empties the queue as it reads. A call whose result is ignored therefore discards the
    // commands queued so far, which lets a test look at one step alone.
    std::vector<net::NetCommand> commands()
    {
        std::vector<net::NetCommand> out;
        while (auto command = m_commands.receiver.try_receive())
            out.push_back(std::move(*command));
        return out;
    }

    // Counts scripts, not occurrences: a script holding the text twice counts once. Scripts add up
    // over the whole test, so a later step is judged by how far the count has grown.
    std::size_t scripts_containing(std::string_view part) const
    {
        return static_cast<std::size_t>(std::count_if(page->scripts.begin(), page->scripts.end(),
            [&](auto const& script) { return script.find(part) != std::string::npos; }));
    }

    storage::ChartPrefs saved() { return charts.chart_prefs(storage::dock_chart_slot()); }

    WebChartView const& state() { return view.read(t.app()); }

private:
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

public:
    net::NetHandle handle;
    core::SystemClock clock;
    int saves { 0 };
    // The path callback gives no path, so the store has no file and the chart states live in
    // memory.
    storage::ChartStateStore charts { storage::ChartStateStoreOptions {
        [] { return std::optional<std::filesystem::path>(); }, [this] { ++saves; }, {}, &clock } };
    // Commands of the subscription registry are swallowed here, so they do not mix with those that
    // commands() returns.
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    gui::TestApp t;
    WebChartStores stores;
    gui::Entity<WebChartView> view;
    gui::TestWebView* page { nullptr };
    gui::Window* window { nullptr };
    std::shared_ptr<std::vector<WebChartEvent>> events;
    gui::Subscription heard;
};

TEST(WebChartWidget, StartsFromItsSlotAndSavesWhatThePageChanges)
{
    Widget w;
    // The slot is filled before the view opens. Its symbol, MSFT, must win over the AAPL handed to
    // open().
    w.charts.update_chart_prefs(storage::dock_chart_slot(), [](storage::ChartPrefs& prefs) {
        prefs.symbol = "MSFT";
        prefs.interval = "5";
        prefs.indicators.push_back({});
    });
    w.open("AAPL");
    w.post(R"({"t":"boot"})");
    ASSERT_EQ(w.scripts_containing("window.__kovexInit("), 1u);
    EXPECT_EQ(w.scripts_containing(R"("symbol":"MSFT")"), 1u);
    EXPECT_EQ(w.scripts_containing(R"("accountId":"A1","accountSim":true)"), 1u);

    // The page's messages are written to the slot one by one, so each check can follow its message
    // directly.
    w.post(R"({"t":"appearance","settings":{"candleUp":"#00ff00"}})");
    EXPECT_EQ(w.saved().appearance.size(), 1u);
    // The state travels as a string inside the JSON message. After one round of unescaping,
    // {"k":1} is stored as text.
    w.post(R"({"t":"zazoState","state":"{\"k\":1}"})");
    EXPECT_EQ(w.saved().zazo, std::optional<std::string>(R"({"k":1})"));
    w.post(R"({"t":"symbol","symbol":"TSLA"})");
    // The page's symbol replaces MSFT, while the interval and the indicator set above must
    // survive: the save changes single fields and does not write a fresh record.
    auto const saved = w.saved();
    EXPECT_EQ(saved.symbol, std::optional<std::string>("TSLA"));
    EXPECT_EQ(saved.interval, std::optional<std::string>("5"));
    EXPECT_EQ(saved.indicators.size(), 1u) << "the native chart's fields are kept";
    // Of the messages posted so far, only the symbol change comes out as an event; the appearance
    // and the state are just saved.
    ASSERT_EQ(w.events->size(), 1u);
    EXPECT_EQ(std::get<WebChartSymbolChosen>(w.events->front()).symbol, "TSLA");
}

TEST(WebChartWidget, ProgramSymbolIsSavedAndSentOnce)
{
    Widget w;
    w.open_booted("AAPL");
    // The second call brings the symbol the chart already has and must not reach the page again.
    for (int i = 0; i < 2; ++i)
        w.view.update(
            w.t.app(), [](WebChartView& v, gui::Context<WebChartView>& cx) { set_web_chart_symbol(v, "NVDA", cx); });
    EXPECT_EQ(w.scripts_containing(R"(window.__kovexSetSymbol("NVDA"))"), 1u);
    EXPECT_EQ(w.saved().symbol, std::optional<std::string>("NVDA"));
    EXPECT_TRUE(w.events->empty()) << "a symbol from the program is not echoed to the link group";
}

// The header's own search: a typed query goes out once, and the chosen symbol becomes the
// chart's, reaches the page and is handed to the link group.
TEST(WebChartWidget, TheHeadersSearchSendsTheQueryAndItsChoiceBecomesTheChartsSymbol)
{
    Widget w;
    w.open_booted("AAPL");
    auto const search = w.state().search;
    ASSERT_TRUE(search) << "the header holds a search";
    auto const input = search->read(w.t.app()).input;
    // Setting the text alone does not stand for typing, so the field's change event is emitted by
    // hand for the search to hear.
    input.update(w.t.app(), [](kit::InputState& field, gui::Context<kit::InputState>& cx) {
        kit::set_input_text(field, "nvd");
        cx.emit(kit::InputEvent { kit::input_event::Change {} });
    });
    // The query is held back for a while after a change. Moving the test clock on by 250 ms makes
    // it due without real waiting.
    w.t.advance_clock(std::chrono::milliseconds(250));
    w.t.run_until_parked();
    std::vector<std::string> queries;
    // Opening the chart may have queued other commands, so the search queries are picked out.
    // Comparing the whole list then shows that exactly one went out.
    for (auto const& command : w.commands())
        if (auto const* query = std::get_if<net::command::SearchSymbols>(&command))
            queries.push_back(query->query);
    EXPECT_EQ(queries, std::vector<std::string> { "nvd" });

    search->update(
        w.t.app(), [](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { choose_widget_search_symbol(s, "NVDA", cx); });
    w.t.run_until_parked();
    EXPECT_EQ(w.scripts_containing(R"(window.__kovexSetSymbol("NVDA"))"), 1u);
    EXPECT_EQ(w.saved().symbol, std::optional<std::string>("NVDA"));
    // A choice made in the header comes out as an event, unlike a symbol set by the program, which
    // is saved and sent to the page in silence.
    ASSERT_EQ(w.events->size(), 1u);
    auto const* chosen = std::get_if<WebChartSymbolChosen>(&w.events->front());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->symbol, "NVDA") << "the link group follows";

    // An empty choice changes nothing.
    search->update(
        w.t.app(), [](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { choose_widget_search_symbol(s, "", cx); });
    w.t.run_until_parked();
    EXPECT_EQ(w.events->size(), 1u);
}

TEST(WebChartWidget, ProxiedRequestsCarryTheViewIdAndOnlyItsAnswerComesBack)
{
    Widget w;
    w.open_booted();
    // Discards what opening and booting queued, so that the next read holds the proxied request
    // alone.
    w.commands();
    w.post(R"({"t":"http","id":7,"method":"GET","path":"/v1/chart/history?symbol=AAPL"})");
    auto const sent = w.commands();
    ASSERT_EQ(sent.size(), 1u);
    auto const* request = std::get_if<net::command::ChartHttpRequest>(&sent.front());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->path, "/v1/chart/history?symbol=AAPL");
    EXPECT_EQ(request->request_id, 7u);
    // Builds an answer to request 7 for the given view and returns whether the view took it. The
    // request id is the page's own number, so the view id is what tells two pages with the same
    // number apart.
    auto const answer = [&](std::uint64_t view_id) {
        return w.view.update(w.t.app(), [&](WebChartView& v, gui::Context<WebChartView>&) {
            return route_web_chart_response(v, { view_id, 7, true, R"({"s":"ok"})" });
        });
    };
    // An answer for another view is refused, and the false tells the caller that it was not taken.
    // Nothing may reach this page, though the request id matches.
    EXPECT_FALSE(answer(request->view_id + 1));
    EXPECT_EQ(w.scripts_containing(R"({"t":"http","id":7)"), 0u);
    EXPECT_TRUE(answer(request->view_id));
    EXPECT_EQ(w.scripts_containing(R"({"t":"http","id":7,"ok":true)"), 1u);
}

TEST(WebChartWidget, StoreChangesReachThePageAsWholeStatePushes)
{
    Widget w;
    w.open_booted();
    w.stores.balance.update(w.t.app(), [](app::AccountBalanceStore& s, gui::Context<app::AccountBalanceStore>& cx) {
        core::AccountBalance balance;
        balance.total_equity = 1000;
        app::set_balances(s, balance, cx);
    });
    w.stores.watchlists.update(w.t.app(), [](app::WatchlistStore& s, gui::Context<app::WatchlistStore>& cx) {
        app::set_watchlists(s, { core::Watchlist { 1, "Default", { "AAPL" } } }, cx);
    });
    // Both stores change before the work is run, and each must still give one push of its own with
    // its whole state.
    w.t.run_until_parked();
    // The total equity of 1000 is a floating-point number, which the JSON library writes as
    // 1000.0.
    EXPECT_EQ(w.scripts_containing(R"({"t":"accountSummary","account":{"equity":1000.0)"), 1u);
    EXPECT_EQ(w.scripts_containing(R"({"t":"watchlists","lists":[{"id":1,"name":"Default")"), 1u);
}

TEST(WebChartWidget, ThemeChangeRecoloursTheDraftLines)
{
    Widget w;
    w.open_booted();
    // Booting may already have sent draft lines, so the test measures growth from here.
    auto const before = w.scripts_containing(R"({"t":"draftLines")");
    auto const started = kit::active_theme_preset(w.t.app());
    // Picks a preset that differs from the current one: Light becomes Dark, and everything else
    // becomes Light. Without a real change there would be nothing to send.
    kit::set_theme_preset(
        started == kit::ThemePreset::Light ? kit::ThemePreset::Dark : kit::ThemePreset::Light, w.t.app());
    w.window->refresh();
    w.t.run_until_parked();
    EXPECT_EQ(w.scripts_containing(R"({"t":"draftLines")"), before + 1);
    kit::set_theme_preset(started, w.t.app());
}

TEST(WebChartWidget, PageWatchlistSaveKeepsAListAnotherViewJustMade)
{
    Widget w;
    w.open_booted();
    // Replaces the whole set in the store, as a change from elsewhere in the program does, and
    // lets the page receive it.
    auto const lists = [&](std::vector<core::Watchlist> value) {
        w.stores.watchlists.update(w.t.app(),
            [&](app::WatchlistStore& s, gui::Context<app::WatchlistStore>& cx) { app::set_watchlists(s, value, cx); });
        w.t.run_until_parked();
    };
    lists({ core::Watchlist { 1, "Default", { "AAPL" } } });
    lists({ core::Watchlist { 1, "Default", { "AAPL" } }, core::Watchlist { 2, "Made elsewhere", {} } });
    // Clears the queue so that the save below is the only command found.
    w.commands();
    // The page answers from the set it had before the second push.
    w.post(R"({"t":"watchlistSave","lists":[{"id":1,"name":"Default","symbols":["AAPL","MSFT"]}],"active":1})");
    auto const sent = w.commands();
    ASSERT_EQ(sent.size(), 1u);
    auto const* save = std::get_if<net::command::SaveWatchlists>(&sent.front());
    ASSERT_NE(save, nullptr);
    // The page named list 1 alone, yet two lists are saved: list 1 with the page's symbols, and
    // list 2 kept because the page did not know of it when it answered. Taking the page's set as
    // it is would delete the other view's list.
    ASSERT_EQ(save->watchlists.size(), 2u);
    EXPECT_EQ(save->watchlists[0].symbols, (std::vector<std::string> { "AAPL", "MSFT" }));
    EXPECT_EQ(save->watchlists[1].name, "Made elsewhere");

    auto const answers = w.scripts_containing(R"("error":false)");
    // The store still holds list 1 with AAPL alone, as the first save only left as a command. This
    // message therefore equals the store's set, so no command goes out, but the page still gets
    // its answer.
    w.post(R"({"t":"watchlistSave","lists":[{"id":1,"name":"Default","symbols":["AAPL"]},)"
           R"({"id":2,"name":"Made elsewhere","symbols":[]}],"active":1})");
    EXPECT_TRUE(w.commands().empty()) << "nothing changed";
    EXPECT_EQ(w.scripts_containing(R"("error":false)"), answers + 1);
}

TEST(WebChartWidget, GesturesComeOutInWindowPointsAndPressesAndExitClicksAsEvents)
{
    Widget w;
    w.open("AAPL");
    // The origin is where the page's corner lies in the window. It is known once the chart has
    // been drawn, which open() has seen to.
    auto const origin = *w.state().page_origin;
    ASSERT_GT(origin.y, 0) << "the page lies below the header";
    w.post(R"({"t":"pan","dx":-4,"dy":12})");
    // Distances pass through unchanged, while points are moved by the page's origin. With an
    // origin of (0, 40), the point (10, 20) becomes (10, 60).
    w.post(R"({"t":"zoom","dy":-3,"x":10,"y":20})");
    w.post(R"({"t":"dragstart","x":5,"y":6})");
    w.post(R"({"t":"dragend"})");
    w.post(R"({"t":"press"})");
    ASSERT_EQ(w.events->size(), 5u);
    // The three numbers depend on the gesture: a pan holds its two distances and a zero, a zoom
    // its distance and then the point, a drag start its point and a zero.
    EXPECT_EQ(std::get<PageCanvasGesture>((*w.events)[0]), (PageCanvasGesture { PageGesture::Pan, -4, 12, 0 }));
    EXPECT_EQ(std::get<PageCanvasGesture>((*w.events)[1]),
        (PageCanvasGesture { PageGesture::Zoom, -3, 10 + origin.x, 20 + origin.y }));
    EXPECT_EQ(std::get<PageCanvasGesture>((*w.events)[2]),
        (PageCanvasGesture { PageGesture::DragStart, 5 + origin.x, 6 + origin.y, 0 }));
    EXPECT_EQ(std::get<PageCanvasGesture>((*w.events)[3]), (PageCanvasGesture { PageGesture::DragEnd, 0, 0, 0 }));
    EXPECT_TRUE(std::holds_alternative<PagePressed>((*w.events)[4]));

    w.post(R"({"t":"exitClick","kind":"stop","price":101.25})");
    // An exit click without a ticket to take it adds no event, so the count stays at the five from
    // above.
    EXPECT_EQ(w.events->size(), 5u) << "no ticket takes exits from charts";
}

TEST(WebChartWidget, TheExitClickSwitchFollowsTheTicketsFlags)
{
    Widget w;
    w.open();
    w.post(R"({"t":"boot"})");
    // The switch is sent when the page says it is ready, and it is off because no ticket is open.
    w.post(R"({"t":"ready"})");
    EXPECT_EQ(w.scripts_containing(R"({"t":"exitClicks","on":false})"), 1u);
    // Changing the flag makes the chart send the switch again, even though its value is still off.
    // That is why the count of the same text goes to two.
    order_ticket::set_ticket_floating_flag(true, w.t.app());
    w.t.run_until_parked();
    EXPECT_EQ(w.scripts_containing(R"({"t":"exitClicks","on":false})"), 2u) << "told again on a change";
}

TEST(WebChartWidget, AnApplicationKeyThePageWasGivenRunsItsAction)
{
    Widget w;
    w.open();
    int charts = 0;
    int quits = 0;
    auto const chart
        = w.t.app().on_action<app::actions::ShowChart>([&](app::actions::ShowChart const&, gui::App&) { ++charts; });
    // The quit action has a listener of its own, so a key that wrongly got through would be
    // counted and not pass unnoticed.
    auto const quit = w.t.app().on_action<app::actions::Quit>([&](app::actions::Quit const&, gui::App&) { ++quits; });
    w.post(R"({"t":"boot"})");
    w.post(R"({"t":"ready"})");
    EXPECT_EQ(w.scripts_containing(R"({"t":"appKeys","keys":[)"), 1u);
    w.post(R"({"t":"appKey","key":"ctrl-3"})");
    // The key is checked against the list the page was given before an action runs. Having an
    // action in the program is not enough.
    w.post(R"({"t":"appKey","key":"ctrl-q"})");
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(quits, 0) << "not a key the page was given";
}

// The workspace's report of one frame: what floats over the chart, and whether it is laid out.
void cover_with(Widget& w, std::vector<Rect> overlays, bool shown = true)
{
    // Stands for one frame's report, so a test calls it again for every later frame. An empty list
    // means that nothing floats over the chart any more. The two remaining flags stay false in all
    // these tests.
    w.view.update(w.t.app(), [&](WebChartView& view, gui::Context<WebChartView>& cx) {
        sync_chart_webview_bounds(view, Covering { std::move(overlays), false, shown, false }, *w.window, cx);
    });
    w.t.run_until_parked();
}

// Left, top, width and height in window points. It spans 100 to 300 across and 100 to 250 down, so
// it covers part of the page, which is enough to count as covered.
Rect const menu_over_body { 100, 100, 200, 150 };

TEST(WebChartCover, AMenuOverTheChartIsDrawnAboveThePagesPictureUntilItCloses)
{
    Widget w;
    w.open();
    ASSERT_TRUE(w.page->visible);
    // Kept from before the covering, since both the picture and the returning page must take
    // exactly this place.
    auto const page_at = w.page->bounds;

    cover_with(w, { menu_over_body });
    EXPECT_EQ(w.page->capture_calls, 1);
    EXPECT_TRUE(w.page->visible) << "shown until its picture is there";
    // A second overlay belongs to the covering that is already running, so the capture on its way
    // is not asked for again.
    cover_with(w, { menu_over_body, { 150, 120, 50, 50 } });
    EXPECT_EQ(w.page->capture_calls, 1) << "one capture per covering";

    ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30)));
    w.t.run_until_parked();
    // The page is hidden once its picture can take its place. Hiding it earlier would leave an
    // empty body for a moment.
    EXPECT_FALSE(w.page->visible);
    EXPECT_EQ(testing::drawn_pictures(*w.window), std::vector<gui::Bounds> { page_at })
        << "stretched over where the page was";

    // With the overlay gone the page returns to its old bounds, the picture is dropped, and no new
    // capture is made.
    cover_with(w, {});
    EXPECT_TRUE(w.page->visible);
    EXPECT_TRUE(testing::drawn_pictures(*w.window).empty());
    EXPECT_EQ(w.page->bounds, page_at);
    EXPECT_EQ(w.page->capture_calls, 1);
}

TEST(WebChartCover, AnUnansweredCaptureHidesThePageAtTheTimeLimitAndThePictureFollows)
{
    Widget w;
    w.open();
    auto const page_at = w.page->bounds;
    cover_with(w, { menu_over_body });
    // The limit is 350 ms. At 349 the page still waits for its picture; one more millisecond hides
    // it without one, so a slow capture cannot keep the menu covered.
    w.t.advance_clock(std::chrono::milliseconds(349));
    EXPECT_TRUE(w.page->visible);
    w.t.advance_clock(std::chrono::milliseconds(1));
    EXPECT_FALSE(w.page->visible);
    EXPECT_TRUE(testing::drawn_pictures(*w.window).empty()) << "no picture yet: the body's own background";

    // A late answer is still used while the same covering lasts: the picture fills the empty body
    // and the page stays hidden.
    ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30)));
    w.t.run_until_parked();
    EXPECT_FALSE(w.page->visible);
    EXPECT_EQ(testing::drawn_pictures(*w.window), std::vector<gui::Bounds> { page_at });
}

TEST(WebChartCover, AnswersWithoutAPictureOrForAnEarlierCoveringDrawNothing)
{
    Widget w;
    w.open();
    auto const page_at = w.page->bounds;
    cover_with(w, { menu_over_body });
    // Closing and opening the menu again starts a second capture while the first is still
    // unanswered, so two are now open.
    cover_with(w, {});
    cover_with(w, { menu_over_body });
    ASSERT_EQ(w.page->capture_calls, 2);

    // The fake answers captures in the order they were asked for. This picture belongs to a
    // covering that has ended and must neither be drawn nor hide the page.
    ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30))); // the first covering's
    w.t.run_until_parked();
    EXPECT_TRUE(w.page->visible) << "the current capture still runs";
    EXPECT_TRUE(testing::drawn_pictures(*w.window).empty());

    // Three bytes cannot be decoded into a picture. The capture still counts as answered, so the
    // page is hidden at once, as it is at the time limit.
    ASSERT_TRUE(w.page->answer_capture(std::vector<std::uint8_t> { 1, 2, 3 })); // not a picture
    w.t.run_until_parked();
    EXPECT_FALSE(w.page->visible) << "hidden without a picture";
    EXPECT_TRUE(testing::drawn_pictures(*w.window).empty());

    // A new covering starts over with its own capture, so the failed one leaves nothing behind.
    cover_with(w, {});
    cover_with(w, { menu_over_body });
    ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30)));
    w.t.run_until_parked();
    EXPECT_EQ(testing::drawn_pictures(*w.window), std::vector<gui::Bounds> { page_at });
}

TEST(WebChartCover, ABodyResizedWhileCoveredDropsThePictureAndTakesNoOther)
{
    // How many points the window grows, and whether the picture outlives it.
    struct Case {
        float grow;
        bool kept;
    };
    // A change of one point, 800 to 801, is tolerated and keeps the picture. Two points, 800 to
    // 802, drop it. Each case gets its own fixture, so no covering carries over.
    for (auto const [grow, kept] : { Case { 1, true }, Case { 2, false } }) {
        Widget w;
        w.open();
        cover_with(w, { menu_over_body });
        ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30)));
        w.t.run_until_parked();
        w.window->native()->resize({ 800 + grow, 600 });
        w.t.run_until_parked();
        // The same menu is reported again after the resize. The covering goes on, so the page
        // stays hidden and the capture count stays at one even where the picture was dropped.
        cover_with(w, { menu_over_body });
        EXPECT_EQ(testing::drawn_pictures(*w.window).size(), kept ? 1u : 0u) << "grown by " << grow;
        EXPECT_FALSE(w.page->visible) << "grown by " << grow;
        EXPECT_EQ(w.page->capture_calls, 1) << "grown by " << grow;
    }
}

TEST(WebChartCover, AChartTheWorkspaceDoesNotLayOutLetsItsPictureGo)
{
    Widget w;
    w.open();
    cover_with(w, { menu_over_body });
    ASSERT_TRUE(w.page->answer_capture(testing::png_picture(40, 30)));
    w.t.run_until_parked();
    ASSERT_FALSE(testing::drawn_pictures(*w.window).empty());
    // The menu is still reported, but the chart is not laid out. That alone must end the covering
    // and release the picture.
    cover_with(w, { menu_over_body }, false);
    EXPECT_TRUE(testing::drawn_pictures(*w.window).empty());
    EXPECT_FALSE(w.state().cover->decision().active());
}

TEST(WebChartCover, AMenuBesideTheBodyCoversNothing)
{
    Widget w;
    w.open();
    auto const body = w.page->bounds;
    // Touching the body's left edge from outside, and lying in the header above it.
    cover_with(w, { { body.origin.x - 50, 200, 50, 50 }, { 300, 0, 100, body.origin.y } });
    EXPECT_EQ(w.page->capture_calls, 0);
    EXPECT_FALSE(w.state().cover->decision().covered());
    EXPECT_TRUE(w.page->visible);
}

} // namespace
} // namespace kovex::features::web_chart
