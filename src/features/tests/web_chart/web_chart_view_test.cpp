// The web chart's frame through the framework's test platform: the page is built once, told
// its full size and the zoom split, and follows the theme once per change.
#include <kovex/features/web_chart/web_chart_view.h>

#include <gui/test.h>
#include <gui/test_platform.h>

#include "quote_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>

namespace kovex::features::web_chart {
namespace {

// A web chart in a window with a fake web view behind it. The page's quote source looks into
// `quotes`, so a test can change the table later and have the next drawing show it.
struct Chart {
    gui::TestApp t;
    testing::QuoteTable quotes;
    gui::Entity<WebChartView> view;
    gui::Window* window { nullptr };

    explicit Chart(double zoom)
    {
        ChartPageSources sources;
        sources.quote = testing::quote_lookup(quotes);
        WebChartView state;
        state.page = ChartWebPage::make(t.app(), std::move(sources), "AAPL");
        state.canvas_zoom = zoom;
        view = t.app().new_entity(std::move(state));
        window = &t.open_window({ 800, 628 }, gui::AnyView(view));
        // Drawing the window is what creates the web view, so this run has to come before the
        // first call of fake().
        t.run_until_parked();
        // The page loads and boots; what the frame sent it before then runs now.
        fake().post_from_page(R"({"t":"boot"})");
        t.run_until_parked();
    }

    gui::TestWebView& fake() { return *t.platform().web_views.back(); }

    // The script list keeps growing over a test, so the count covers everything sent since the
    // page was made, not just the latest step.
    std::size_t scripts_starting(std::string_view prefix)
    {
        auto const& scripts = fake().scripts;
        return static_cast<std::size_t>(
            std::count_if(scripts.begin(), scripts.end(), [&](auto const& s) { return s.starts_with(prefix); }));
    }
};

TEST(WebChartView, BuildsItsPageOnceAndTellsItTheZoomSplit)
{
    Chart chart(0.5);
    ASSERT_EQ(chart.t.platform().web_views.size(), 1u);
    auto const body = chart.t.bounds(*chart.window, gui::ElementId("chart-body"));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(chart.scripts_starting("window.setLayout("), 1u);
    auto const& scripts = chart.fake().scripts;
    auto const layout = std::find_if(
        scripts.begin(), scripts.end(), [](auto const& s) { return s.starts_with("window.setLayout("); });
    ASSERT_NE(layout, scripts.end());
    // The body's bounds are already zoomed, so the full width is the drawn width divided by 0.5. A
    // body drawn 800 wide is told as fullW:1600. The comma in the searched text stops a longer
    // number from matching.
    auto const width = static_cast<int>(body->size.width * 2);
    EXPECT_NE(layout->find("fullW:" + std::to_string(width) + ","), std::string::npos) << *layout;
    // At a zoom of 0.5 the whole zoom goes into the scale and the page's own zoom stays 1.
    EXPECT_NE(layout->find(",scale:0.5,pageZoom:1})"), std::string::npos) << *layout;

    // A redraw with the same size and theme must send nothing again, so both counts stay at one.
    chart.window->refresh();
    chart.t.run_until_parked();
    EXPECT_EQ(chart.t.platform().web_views.size(), 1u);
    EXPECT_EQ(chart.scripts_starting("window.setLayout("), 1u) << "nothing changed";
    EXPECT_EQ(chart.scripts_starting(R"(window.__kovexPush({"t":"theme")"), 1u);
}

TEST(WebChartView, ChangeShowsOnlyWhenTheQuoteHasOne)
{
    Chart chart(1);
    // The quote table is still empty, so the lookup has nothing to give and the header leaves the
    // element out.
    EXPECT_EQ(chart.t.element(*chart.window, gui::ElementId("chart-change")), nullptr);
    core::Quote quote;
    quote.last = 10;
    quote.net_change = -0.5;
    chart.quotes["AAPL"] = quote;
    // The refresh has the header drawn again, this time with the quote's net change of -0.5.
    chart.window->refresh();
    chart.t.run_until_parked();
    EXPECT_NE(chart.t.element(*chart.window, gui::ElementId("chart-change")), nullptr);
}

} // namespace
} // namespace kovex::features::web_chart
