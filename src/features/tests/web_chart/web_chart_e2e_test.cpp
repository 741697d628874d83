// The chart page's host against a real web engine under a virtual display: the engine loads a
// page from the program's files, the page boots, takes its init document, subscribes, and
// answers the tick it is pushed.
#include "page_screen.h"

#include <kovex/features/web_chart/chart_web_page.h>

#include <gui/elements/div.h>
#include <gui/elements/web_view.h>
#include <gui/platform.h>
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

// Only the chart's index page is known here; other paths get a null pointer. The file is read
// whole into an immutable shared buffer, and a file that cannot be opened gives an empty buffer,
// not null.
std::shared_ptr<std::vector<std::uint8_t> const> read_fixture(std::string_view source)
{
    if (source != "web/chart/index.html")
        return nullptr;
    std::ifstream file(std::string(KOVEX_WEB_CHART_FIXTURE_DIR) + "/index.html", std::ios::binary);
    return std::make_shared<std::vector<std::uint8_t> const>(
        std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

using testing::PageFrame;

TEST(WebChartOnScreen, FixturePageBootsAndAnswersAPushedTick)
{
    auto const xvfb = kovex::testing::find_on_path("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not on PATH";
    auto const folder = std::filesystem::current_path() / "test-artefacts";
    // Declared ahead of the app and the platform, so the virtual display is destroyed after both.
    testing::PageScreen screen;
    testing::start_page_screen(screen.display, *xvfb, folder);
    // A fatal assertion inside the helper returns from the helper alone, so the test has to ask
    // whether one failed before it goes on.
    if (HasFatalFailure())
        return;

    gui::App app;
    auto platform = gui::make_qt_platform(app);
    bool timed_out = false;
    // The run below blocks until something quits the platform. This timer does so after twenty
    // seconds, so a page that stays silent ends as a failed check instead of a hang.
    app.foreground().schedule_at(app.clock().now() + 20s, [&] {
        timed_out = true;
        platform->quit();
    });

    std::vector<std::string> reported;
    std::vector<std::vector<app::MarketDataWish>> wishes;
    ChartPageSources sources;
    // Only AAPL has a quote. Its 10.5 is the number the page must send back, which ties the answer
    // to this lookup.
    sources.quote = [](std::string const& symbol) -> std::optional<core::Quote> {
        if (symbol != "AAPL")
            return std::nullopt;
        core::Quote quote;
        quote.last = 10.5;
        quote.last_trade = 10.5;
        return quote;
    };
    sources.want_market_data = [&](std::vector<app::MarketDataWish> list) { wishes.push_back(std::move(list)); };
    // The page's answer to the tick arrives as a symbol change, here "TICK-AAPL-10.5". Receiving
    // it ends the run.
    sources.symbol_changed = [&](std::string const& symbol) {
        reported.push_back(symbol);
        platform->quit();
    };
    auto page = ChartWebPage::make(app, std::move(sources), "AAPL");
    // The window needs a root view before the page can be built, and the page needs the window.
    // The frame therefore starts empty and is given the page's view inside the run.
    auto frame = app.new_entity(PageFrame {});
    auto assets = std::make_shared<AssetServer const>(make_asset_server(chart_asset_routes(), read_fixture));

    platform->run([&](gui::App&) {
        gui::WindowOptions options;
        options.title = "Kovex e2e web chart";
        options.size = { 320, 200 };
        auto* window = app.open_window(options, [&](gui::Window&, gui::App&) { return gui::AnyView(frame); });
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(page->build(*window, assets, kit::ThemePreset::Dark));
        page->session().set_state_ready();
        frame.update(app, [&](PageFrame& state, gui::Context<PageFrame>& cx) {
            state.view = page->web_view();
            cx.notify();
        });
    });

    ASSERT_FALSE(timed_out) << "the page did not boot, subscribe and answer its tick within twenty seconds";
    EXPECT_EQ(reported, std::vector<std::string> { "TICK-AAPL-10.5" });
    ASSERT_FALSE(wishes.empty());
    ASSERT_EQ(wishes.back().size(), 1u);
    EXPECT_EQ(wishes.back()[0].symbol, "AAPL");
    EXPECT_EQ(wishes.back()[0].quotes, 1);
    // The frame lets go of the web view first, then the page goes, then the platform, all while
    // the app is still alive.
    frame.update(app, [](PageFrame& state, gui::Context<PageFrame>&) { state.view.reset(); });
    page.reset();
    platform.reset();
}

} // namespace
} // namespace kovex::features::web_chart
