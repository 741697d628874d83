// The real chart page against a real web engine under a virtual display: it boots, asks the
// program for the symbol's history, draws the bars it is answered with, folds the live tick it
// is pushed into the last bar, and places a market order from its top bar exactly once.
#include "page_screen.h"

#include <kovex/features/web_chart/chart_web_page.h>

#include <gui/elements/div.h>
#include <gui/elements/web_view.h>
#include <gui/platform.h>
#include <gui/snapshot.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

using namespace std::chrono_literals;

// The page as the build put it together under KOVEX_WEB_DIR ("web/chart/…" below its parent).
std::shared_ptr<std::vector<std::uint8_t> const> read_built_page(std::string_view source)
{
    auto const path = std::filesystem::path(KOVEX_WEB_DIR).parent_path() / std::string(source);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    return std::make_shared<std::vector<std::uint8_t> const>(
        std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Thirty daily bars ending yesterday, climbing from 10 to 10.29.
std::string history_answer()
{
    auto const day = std::int64_t { 86400 };
    auto const today
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()
        / day * day;
    nlohmann::json t = nlohmann::json::array(), o = t, h = t, l = t, c = t, v = t;
    for (int i = 0; i < 30; ++i) {
        double const close = 10.0 + i * 0.01;
        t.push_back(today - (30 - i) * day + 14 * 3600);
        o.push_back(close - 0.005);
        h.push_back(close + 0.02);
        l.push_back(close - 0.02);
        c.push_back(close);
        v.push_back(1000 + i);
    }
    return nlohmann::json {
        { "s", "ok" }, { "t", t }, { "o", o }, { "h", h }, { "l", l }, { "c", c }, { "v", v }
    }.dump();
}

using testing::PageFrame;

TEST(ChartPageOnScreen, DrawsThePushedHistoryAndFoldsTheLiveTick)
{
    auto const xvfb = kovex::testing::find_on_path("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not on PATH";
    auto const folder = std::filesystem::current_path() / "test-artefacts";
    testing::PageScreen screen;
    testing::start_page_screen(screen.display, *xvfb, folder);
    if (HasFatalFailure())
        return;

    gui::App app;
    auto platform = gui::make_qt_platform(app);
    bool timed_out = false;
    bool over_early = false;
    app.foreground().schedule_at(app.clock().now() + 40s, [&] {
        if (over_early)
            return;
        timed_out = true;
        platform->quit();
    });

    std::vector<std::string> asked;
    std::vector<std::string> orders;
    std::shared_ptr<ChartWebPage> page;
    auto frame = app.new_entity(PageFrame {});
    ChartPageSources sources;
    sources.quote = [](std::string const& symbol) -> std::optional<core::Quote> {
        if (symbol != "AAPL")
            return std::nullopt;
        core::Quote quote;
        quote.last = 10.5;
        quote.last_trade = 10.5;
        return quote;
    };
    sources.want_market_data = [](std::vector<app::MarketDataWish>) {};
    sources.send_request = [&](std::uint64_t id, PageRequest request) {
        asked.push_back(request.path);
        std::string body = R"({"s":"error","errmsg":"unknown"})";
        if (request.method == "POST" && request.path == "/v1/orders") {
            orders.push_back(request.body.value_or(""));
            body = R"({"success":true,"orderId":"o1"})";
        }
        if (request.path.starts_with("/v1/chart/history?"))
            body = history_answer();
        else if (request.path.starts_with("/v1/chart/symbols?"))
            body = R"({"name":"AAPL","ticker":"AAPL","description":"Apple","session":"0930-1600","pricescale":100})";
        app.foreground().schedule_at(app.clock().now() + 1ms, [&page, id, body] {
            if (page)
                page->deliver_http_response(page->view_id(), id, true, body);
        });
    };
    std::optional<std::string> drawn;
    gui::Window* shown = nullptr;
    // Nothing scheduled runs once the test is over (the engine may still answer a script).
    bool over = false;
    auto after = [&](std::chrono::milliseconds delay, std::function<void()> task) {
        app.foreground().schedule_at(app.clock().now() + delay, [&over, task = std::move(task)] {
            if (!over)
                task();
        });
    };
    // Once the order went out, the page's answer line is kept in a screenshot.
    std::function<void()> wait_for_order = [&] {
        if (orders.empty()) {
            after(200ms, wait_for_order);
            return;
        }
        after(700ms, [&] {
            if (auto image = platform->capture_window(*shown))
                gui::write_png(*image, (folder / "chart_page_e2e.png").string());
            over = true;
            // The web view goes while the loop still runs, so the engine is idle when it is torn down.
            app.foreground().schedule_at(app.clock().now() + 200ms, [&] {
                frame.update(app, [](PageFrame& state, gui::Context<PageFrame>& cx) {
                    state.view.reset();
                    cx.notify();
                });
                page.reset();
                app.foreground().schedule_at(app.clock().now() + 1000ms, [&] { platform->quit(); });
            });
        });
    };
    // Buy asks for a second click before it places.
    auto place_order = [&] {
        page->web_view()->evaluate_script("(function(){var b=document.querySelector('.zazo-order-buy');"
                                          "b.click();b.click();return 1;})()");
        wait_for_order();
    };
    // Polls the page until its first chart holds the history with the live close on its last bar.
    std::function<void()> poll = [&] {
        page->web_view()->evaluate_script(
            "(function(){var c=window.__zazo&&__zazo.cells()[0].chart;"
            "return c&&c.bars.length?c.bars.length+' '+c.bars[c.bars.length-1].close:'none';})()",
            [&](std::optional<std::string> result) {
                if (over)
                    return;
                if (result && result->find(" 10.5") != std::string::npos) {
                    drawn = result;
                    place_order();
                    return;
                }
                after(200ms, poll);
            });
    };
    page = ChartWebPage::make(app, std::move(sources), "AAPL");
    auto assets = std::make_shared<AssetServer const>(make_asset_server(chart_asset_routes(), read_built_page));

    platform->run([&](gui::App&) {
        gui::WindowOptions options;
        options.title = "Kovex e2e chart page";
        options.size = { 640, 400 };
        shown = app.open_window(options, [&](gui::Window&, gui::App&) { return gui::AnyView(frame); });
        ASSERT_NE(shown, nullptr);
        // The account goes with the init document.
        page->session().set_account(std::string("A1"), true);
        ASSERT_TRUE(page->build(*shown, assets, kit::ThemePreset::Dark));
        page->session().set_state_ready();
        frame.update(app, [&](PageFrame& state, gui::Context<PageFrame>& cx) {
            state.view = page->web_view();
            cx.notify();
        });
        after(500ms, poll);
    });

    over = true;
    over_early = true;
    ASSERT_FALSE(timed_out) << "the page did not draw its history within forty seconds; asked: "
                            << (asked.empty() ? std::string("nothing") : asked.front());
    ASSERT_TRUE(drawn.has_value());
    // Thirty history bars, plus at most the new day's bar the live tick opened.
    EXPECT_TRUE(drawn->starts_with("\"30 ") || drawn->starts_with("\"31 ") || drawn->starts_with("30 ")
        || drawn->starts_with("31 "))
        << *drawn;
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.front().starts_with("/v1/chart/history?symbol=AAPL&resolution=1D")) << asked.front();
    ASSERT_EQ(orders.size(), 1u);
    auto const order = nlohmann::json::parse(orders.front());
    EXPECT_EQ(order.value("symbol", ""), "AAPL");
    EXPECT_EQ(order.value("side", ""), "BUY");
    EXPECT_EQ(order.value("type", ""), "MARKET");
    EXPECT_EQ(order.value("qty", ""), "1");
    platform.reset();
}

} // namespace
} // namespace kovex::features::web_chart
