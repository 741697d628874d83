// The real chart page against a real web engine under a virtual display: it boots, asks the
// program for the symbol's history, draws the bars it is answered with, folds the live tick it
// is pushed into the last bar, and places a market order from its top bar exactly once; its top
// bar keeps the quantity box and the buttons in place through an arm, an answer and a refusal.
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
#include <string_view>
#include <utility>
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

TEST(ChartPageOnScreen, DrawsThePushedHistoryFoldsTheLiveTickAndKeepsTheOrderBarStill)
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
        bool ok = true;
        // A million shares are refused as the program's checks refuse them; other orders go out.
        if (request.method == "POST" && request.path == "/v1/orders") {
            auto const sent = request.body.value_or("");
            ok = nlohmann::json::parse(sent, nullptr, false).value("qty", "") != "1000000";
            if (ok)
                orders.push_back(sent);
            body = ok ? R"({"success":true,"orderId":"o1"})"
                      : R"({"success":false,"text":"Must be 999,999 or less","live":false})";
        }
        if (request.path.starts_with("/v1/chart/history?"))
            body = history_answer();
        else if (request.path.starts_with("/v1/chart/symbols?"))
            body = R"({"name":"AAPL","ticker":"AAPL","description":"Apple","session":"0930-1600","pricescale":100})";
        app.foreground().schedule_at(app.clock().now() + 1ms, [&page, id, ok, body] {
            if (page)
                page->deliver_http_response(page->view_id(), id, ok, body);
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
    // The bar's steps, each an action and the texts the bar shows once it is over: the quantity box
    // and the buttons must stay where they were at rest through every arm, answer and refusal.
    struct BarStep {
        std::string name;
        std::string action;
        std::string texts;
    };
    auto const click = [](std::string_view side) {
        return "document.querySelector('.zazo-order-" + std::string(side) + "').click();";
    };
    std::vector<BarStep> const bar_steps {
        { "at rest", "", "Buy|Sell|" },
        { "Buy armed", click("buy"), "Confirm buy|Sell|" },
        { "an answer", click("buy"), "Buy|Sell|Bought 1 AAPL" },
        { "Sell armed", click("sell"), "Buy|Confirm sell|Bought 1 AAPL" },
        { "a refusal",
            "var q=document.querySelector('.zazo-order-qty');q.value='1000000';"
            "q.dispatchEvent(new Event('input'));"
                + click("sell") + click("sell"),
            "Buy|Sell|Must be 999,999 or less" },
        { "Buy armed over the refusal", click("buy"), "Confirm buy|Sell|Must be 999,999 or less" },
    };
    // "Buy|Sell|answer#qty bounds buy bounds sell bounds".
    std::string const bar_probe
        = "(function(){function t(c){return document.querySelector(c).textContent;}"
          "function r(c){var b=document.querySelector(c).getBoundingClientRect();"
          "return [b.left,b.top,b.width,b.height].join(',');}"
          "return [t('.zazo-order-buy'),t('.zazo-order-sell'),t('.zazo-order-status')].join('|')+'#'"
          "+['.zazo-order-qty','.zazo-order-buy','.zazo-order-sell'].map(r).join(' ');})()";
    std::vector<std::pair<std::string, std::string>> bar_bounds;
    std::string last_bar;
    // Once the last step is over, the bar is kept in a screenshot.
    auto finish = [&] {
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
    std::function<void(std::size_t)> await_step = [&](std::size_t index) {
        page->web_view()->evaluate_script(bar_probe, [&, index](std::optional<std::string> result) {
            if (over)
                return;
            auto text = result.value_or("");
            if (text.starts_with('"'))
                text = nlohmann::json::parse(text).get<std::string>();
            last_bar = bar_steps[index].name + ": " + text;
            auto const cut = text.find('#');
            if (cut == std::string::npos || text.substr(0, cut) != bar_steps[index].texts) {
                after(100ms, [&, index] { await_step(index); });
                return;
            }
            bar_bounds.emplace_back(bar_steps[index].name, text.substr(cut + 1));
            if (index + 1 == bar_steps.size()) {
                finish();
                return;
            }
            page->web_view()->evaluate_script("(function(){" + bar_steps[index + 1].action + "return 1;})()");
            await_step(index + 1);
        });
    };
    // Buy asks for a second click before it places; then Sell is armed and refused.
    auto place_order = [&] { await_step(0); };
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
    ASSERT_FALSE(timed_out) << "the page did not draw its history and go through the bar's steps within forty "
                               "seconds; asked: "
                            << (asked.empty() ? std::string("nothing") : asked.front()) << "; the bar last showed "
                            << (last_bar.empty() ? "nothing" : last_bar);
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
    ASSERT_EQ(bar_bounds.size(), bar_steps.size());
    for (auto const& [step, bounds] : bar_bounds)
        EXPECT_EQ(bounds, bar_bounds.front().second)
            << "the quantity box, Buy and Sell (left,top,width,height) moved with " << step;
    platform.reset();
}

} // namespace
} // namespace kovex::features::web_chart
