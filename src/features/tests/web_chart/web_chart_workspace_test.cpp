// The web chart in the signed-in workspace: chosen as the chart renderer it is the main view's
// chart, follows the symbol feeds, gets its proxied answers and gives way to the native chart
// when the preference changes.
#include "../main_view/workspace_harness.h"

#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/chart_exits.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/symbol_feeds.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/features/web_chart/web_chart_widget.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/test_platform.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::features {
namespace {

using core::PanelKind;

// The seed callback writes the renderer preference into the stores the workspace starts with, so
// its main chart is a web chart from the beginning. No dock is given, which leaves the built-in
// layout in place.
testing::WorkspaceOptions web_chart_chosen()
{
    return { .dock = std::nullopt, .size = { 1200, 800 }, .seed = [](storage::Stores& files) {
                storage::set_chart_renderer(storage::ChartRenderer::Web, files.prefs_store());
            } };
}

// Null when the main chart is not a web chart. The pointer leads into the view's own map of
// widgets, so ask again after the chart has been rebuilt.
gui::Entity<web_chart::WebChartView> const* web_chart_of(testing::Workspace& w)
{
    return std::get_if<gui::Entity<web_chart::WebChartView>>(&w.view().primaries.at(PanelKind::Chart));
}

// The main chart's page, booted and ready.
gui::TestWebView& ready_page(testing::Workspace& w)
{
    // The web view comes into being with a drawing, so this redraw must come before the first one
    // is taken from the list.
    w.redraw();
    auto& page = *w.test().platform().web_views.front();
    page.post_from_page(R"({"t":"boot"})");
    page.post_from_page(R"({"t":"ready"})");
    w.redraw();
    return page;
}

// Counts the scripts sent so far that hold the text. The list is not cleared between steps, so
// tests compare totals.
std::size_t scripts_with(gui::TestWebView const& page, std::string_view part)
{
    return static_cast<std::size_t>(std::count_if(page.scripts.begin(), page.scripts.end(),
        [&](auto const& script) { return script.find(part) != std::string::npos; }));
}

// The ticket opens in the sidebar for a watchlist order of `symbol`.
void stage_ticket(testing::Workspace& w, std::string symbol)
{
    auto const* list = std::get_if<gui::Entity<watchlist::WatchlistView>>(&w.view().primaries.at(PanelKind::Watchlist));
    // This returns from the helper alone; the calling test goes on and fails at its own checks.
    ASSERT_TRUE(list);
    list->update(w.app(), [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& cx) {
        watchlist::stage_watchlist_order(v, symbol, false, cx);
    });
    w.redraw();
}

// Needs an open ticket, as the ticket is read without a check. Read the field anew after each
// message.
order_ticket::ExitField const& ticket_exit(testing::Workspace& w, core::ExitKind kind)
{
    return order_ticket::exit_field(w.view().ticket->read(w.app()), kind);
}

// The texts of all notifications in the window, in list order with the newest at the end. One
// without a message gives an empty string, so the count still matches.
std::vector<std::string> warnings(testing::Workspace& w)
{
    std::vector<std::string> texts;
    auto const root = kit::root_of(w.window(), w.app());
    for (auto const& shown : root->read(w.app()).notification_list.read(w.app()).notifications)
        texts.push_back(shown.read(w.app()).message.value_or(""));
    return texts;
}

TEST(WebChartWorkspace, IsTheMainChartWhenChosenAndFollowsTheFeeds)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto const* chart = web_chart_of(w);
    ASSERT_NE(chart, nullptr);
    w.update([](MainView& view, gui::Context<MainView>& cx) { feed_primary_views(view, "NVDA", cx); });
    // The symbol has to arrive in two places: the page's session, which the page is served from,
    // and the symbol the workspace reads from its chart widget.
    EXPECT_EQ(chart->read(w.app()).page->session().symbol(), "NVDA");
    EXPECT_EQ(canvas_widget_symbol(w.view().primaries.at(PanelKind::Chart), w.app()), "NVDA");
}

TEST(WebChartWorkspace, ProxiedAnswersReachOnlyThePageThatAsked)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto const* chart = web_chart_of(w);
    ASSERT_NE(chart, nullptr);
    // The chart's tab is behind another in the built-in layout, so it is brought forward first.
    w.update([](MainView& view, gui::Context<MainView>& cx) { show_dock_tab(view, PanelKind::Chart, cx); });
    w.redraw();
    auto const& views = w.test().platform().web_views;
    ASSERT_EQ(views.size(), 1u) << "the main chart is on screen";
    views.front()->post_from_page(R"({"t":"boot"})");
    w.test().run_until_parked();
    auto const id = chart->read(w.app()).page->view_id();
    auto const answers = [&] {
        auto const& scripts = views.front()->scripts;
        return std::count_if(scripts.begin(), scripts.end(),
            [](auto const& s) { return s.find(R"({"t":"http","id":3,)") != std::string::npos; });
    };
    // Both answers carry request id 3 and differ only in the view id. The first belongs to no page
    // here and must vanish; the second must arrive once. The page did not ask for request 3 in
    // this test, so the view id alone decides the way.
    w.harness->deliver(net::event::ChartHttpResponse { id + 1, 3, true, "{}" });
    EXPECT_EQ(answers(), 0);
    w.harness->deliver(net::event::ChartHttpResponse { id, 3, true, "{}" });
    EXPECT_EQ(answers(), 1);
}

TEST(WebChartWorkspace, TheMainChartBootsItsPageWhileItsTabIsBehindAnother)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto const* chart = web_chart_of(w);
    ASSERT_NE(chart, nullptr);
    w.redraw();
    // The built-in layout shows the option chain in front of the chart.
    auto const& views = w.test().platform().web_views;
    ASSERT_EQ(views.size(), 1u) << "the hidden chart has its web view";
    EXPECT_FALSE(views.front()->visible);
    // A page must be able to boot while hidden, so that the chart is already running when its tab
    // is brought forward.
    views.front()->post_from_page(R"({"t":"boot"})");
    w.redraw();
    EXPECT_TRUE(chart->read(w.app()).page->session().booted());
    auto const& scripts = views.front()->scripts;
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(), [](auto const& s) {
        return s.starts_with("window.__kovexInit(");
    })) << "the booted page gets its init document";
}

TEST(WebChartWorkspace, RendererChangeRebuildsTheMainChart)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    ASSERT_NE(web_chart_of(w), nullptr);
    // Writing the preference does not change the view. The call that follows compares it with the
    // current chart and rebuilds the widget.
    storage::set_chart_renderer(storage::ChartRenderer::Native, w.files->prefs_store());
    w.update([](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
    // The flag has to follow the change as well, not just the widget.
    EXPECT_FALSE(w.view().web_chart_at_start);
    EXPECT_TRUE(
        std::holds_alternative<gui::Entity<native_chart::NativeChartView>>(w.view().primaries.at(PanelKind::Chart)));
    storage::set_chart_renderer(storage::ChartRenderer::Web, w.files->prefs_store());
    w.update([](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
    // Asked for again instead of kept from the start, since the widget in the map has been
    // replaced twice.
    EXPECT_NE(web_chart_of(w), nullptr);
}

TEST(WebChartWorkspace, ShiftAndAltClicksOnThePageSetTheDockedTicketsExits)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    // A docked ticket lives in the main window, which is the case tested here. The preference is
    // set before the ticket opens.
    storage::set_ticket_floating(false, w.files->prefs_store());
    // Gives the chart the same symbol as the ticket staged below, so that a click on the chart
    // concerns the ticket's order.
    w.update([](MainView& view, gui::Context<MainView>& cx) { feed_primary_views(view, "AAPL", cx); });
    auto& page = ready_page(w);
    EXPECT_EQ(scripts_with(page, R"({"t":"exitClicks","on":false})"), 1u) << "no ticket open";
    stage_ticket(w, "AAPL");
    EXPECT_EQ(scripts_with(page, R"({"t":"exitClicks","on":true})"), 1u) << "the page is told at once";

    // The message names the exit, the price and the symbol. It must switch on the stop loss in
    // price mode with 101.25 as its text, and leave the take profit alone.
    page.post_from_page(R"({"t":"exitClick","kind":"stop","price":101.25,"symbol":"AAPL"})");
    w.redraw();
    auto const& stop = ticket_exit(w, core::ExitKind::StopLoss);
    EXPECT_TRUE(stop.enabled);
    EXPECT_EQ(stop.mode, order_ticket::ExitMode::Price);
    EXPECT_EQ(order_ticket::field_text(stop.input, w.app()), "101.25");
    EXPECT_FALSE(ticket_exit(w, core::ExitKind::TakeProfit).enabled);

    // A price of zero is dropped before the ticket sees it, so there is no warning and no change.
    page.post_from_page(R"({"t":"exitClick","kind":"target","price":0})");
    w.redraw();
    EXPECT_TRUE(warnings(w).empty()) << "a price of 0 is dropped without a word";
    // The ticket's own refusal is shown in the chart's window.
    page.post_from_page(R"({"t":"exitClick","kind":"target","price":12345678})");
    w.redraw();
    // The whole list is compared, so this is also the only warning up to here. A refused price
    // leaves the exit switched off.
    EXPECT_EQ(warnings(w), (std::vector<std::string> { "That price is outside what the ticket can take." }));
    EXPECT_FALSE(ticket_exit(w, core::ExitKind::TakeProfit).enabled);
    // The ticket is open, so toggling closes it. The page is told at once, which makes this the
    // second "off" after the one sent before the ticket opened.
    w.update([](MainView& view, gui::Context<MainView>& cx) { toggle_order_ticket(view, cx); });
    EXPECT_EQ(scripts_with(page, R"({"t":"exitClicks","on":false})"), 2u) << "the ticket closed";
}

TEST(WebChartWorkspace, AnExitClickWhileTheMainWindowIsMinimizedAsksToRestoreIt)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    storage::set_ticket_floating(false, w.files->prefs_store());
    w.update([](MainView& view, gui::Context<MainView>& cx) { feed_primary_views(view, "AAPL", cx); });
    auto& page = ready_page(w);
    stage_ticket(w, "AAPL");
    // The harness's window has no native window, which answers as a shown one.
    gui::TestPlatformWindow native(w.app(), w.window().id(), gui::WindowOptions {}, {});
    // The window now answers with this local object's state. The object is destroyed before the
    // workspace, so it is detached again below before the test ends.
    w.window().set_native(&native);
    // One variable drives both cases. True gives a minimized window that still counts as visible;
    // false gives one that is not minimized but hidden. Both must refuse the click.
    for (auto const minimized : { true, false }) {
        // Minimized, or hidden.
        native.minimized = minimized;
        native.visible = minimized;
        page.post_from_page(R"({"t":"exitClick","kind":"target","price":120.5})");
        w.redraw();
        EXPECT_FALSE(ticket_exit(w, core::ExitKind::TakeProfit).enabled) << minimized;
        auto const shown = warnings(w);
        ASSERT_FALSE(shown.empty()) << minimized;
        // The warning of the first round may still be listed in the second, so the newest one is
        // compared.
        EXPECT_EQ(shown.back(), restore_for_chart_exits_text) << minimized;
    }
    w.window().set_native(nullptr);
    // The very click refused above now works, which shows that the window's state was the reason
    // and not the price.
    page.post_from_page(R"({"t":"exitClick","kind":"target","price":120.5})");
    w.redraw();
    EXPECT_TRUE(ticket_exit(w, core::ExitKind::TakeProfit).enabled) << "in sight again";
}

TEST(WebChartWorkspace, AnApplicationKeyTypedInThePageRunsTheProgramsAction)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto& page = ready_page(w);
    // The page receives its list of application keys when it says it is ready. The two keys below
    // differ in whether they are on that list.
    ASSERT_EQ(scripts_with(page, R"({"t":"appKeys","keys":[)"), 1u);
    EXPECT_EQ(scripts_with(page, R"("ctrl-3")"), 1u);
    // The built-in layout has the chart's tab behind the option chain's.
    ASSERT_FALSE(page.visible);
    page.post_from_page(R"({"t":"appKey","key":"ctrl-q"})");
    w.redraw();
    EXPECT_FALSE(page.visible) << "a key the page was not given does nothing";
    // The chart's tab is behind another, so the page turning visible proves that the action ran in
    // the workspace and not just in the chart.
    page.post_from_page(R"({"t":"appKey","key":"ctrl-3"})");
    w.redraw();
    EXPECT_TRUE(page.visible) << "Show chart brought the chart's tab forward";
}

TEST(WebChartWorkspace, APressInThePageTakesTheKeyboardLockAway)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto& page = ready_page(w);
    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        lock_widget(view, widget_ref::Primary { PanelKind::Watchlist }, true, window, cx);
    });
    // Checked first, as the last check would pass without meaning if the lock had not been taken.
    ASSERT_TRUE(w.view().locked);
    page.post_from_page(R"({"t":"press"})");
    // The press has to travel from the page through the chart's event to the workspace, which then
    // gives up the lock on the watchlist.
    w.test().run_until_parked();
    EXPECT_FALSE(w.view().locked);
}

TEST(WebChartWorkspace, LockingAWidgetTakesTheKeyboardBackFromThePage)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto& page = ready_page(w);
    // Starting up may already have returned the focus, so the count is compared with this value.
    // Locking must add exactly one return.
    auto const before = page.focus_returns;
    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        lock_widget(view, widget_ref::Primary { PanelKind::Watchlist }, true, window, cx);
    });
    EXPECT_EQ(page.focus_returns, before + 1);
}

TEST(WebChartWorkspace, PageGesturesMoveTheCanvasOnlyInCanvasMode)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto& page = ready_page(w);
    // A copy, not a reference, so it keeps the values from before the gesture.
    auto const before = w.view().canvas;
    page.post_from_page(R"({"t":"pan","dx":40,"dy":-20})");
    w.test().run_until_parked();
    EXPECT_EQ(w.view().canvas.pan_x, before.pan_x) << "the dock has no canvas to move";

    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_workspace_mode(view, window, cx);
    });
    w.redraw();
    ASSERT_EQ(w.view().mode, core::WorkspaceMode::Canvas);
    auto const start = w.view().canvas;
    float const zoom = start.zoom;
    page.post_from_page(R"({"t":"pan","dx":40,"dy":-20})");
    w.test().run_until_parked();
    // The canvas moves against the hand, and window points become canvas units when divided by the
    // zoom. At a zoom of 0.5, a pan of 40 across and -20 down takes 80 off pan_x and adds 40 to
    // pan_y.
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, start.pan_x - 40 / zoom);
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, start.pan_y + 20 / zoom);

    auto const panned = w.view().canvas;
    // Only the way between the points counts: from x 10 to x 70 is 60 to the right, which takes 60
    // / zoom off pan_x. The pan from before stays in.
    page.post_from_page(R"({"t":"dragstart","x":10,"y":10})");
    page.post_from_page(R"({"t":"dragmove","x":70,"y":10})");
    page.post_from_page(R"({"t":"dragend"})");
    w.test().run_until_parked();
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, panned.pan_x - 60 / zoom) << "dragged like the hand tool";
    // The end message must close the drag, or later moves would go on dragging the canvas.
    EXPECT_FALSE(w.view().canvas_drag);

    page.post_from_page(R"({"t":"zoom","dy":30,"x":10,"y":10})");
    w.test().run_until_parked();
    // This step multiplies the zoom by 1.1 and keeps it between 0.2 and 1.2. A zoom of 1 becomes
    // 1.1, while 1.15 would give 1.265 and is held at 1.2.
    EXPECT_FLOAT_EQ(w.view().canvas.zoom, std::clamp(zoom * 1.1F, 0.2F, 1.2F));
}

} // namespace
} // namespace kovex::features
