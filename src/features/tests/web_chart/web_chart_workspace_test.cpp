// The web chart in the signed-in workspace: chosen as the chart renderer it is the main view's
// chart, follows the symbol feeds, gets its proxied answers and gives way to the native chart
// when the preference changes.
#include "../main_view/workspace_harness.h"

#include <kovex/features/main_view/symbol_feeds.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/web_chart/web_chart_widget.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::features {
namespace {

using core::PanelKind;

testing::WorkspaceOptions web_chart_chosen()
{
    return { .dock = std::nullopt, .size = { 1200, 800 }, .seed = [](storage::Stores& files) {
                storage::set_chart_renderer(storage::ChartRenderer::Web, files.prefs_store());
            } };
}

gui::Entity<web_chart::WebChartView> const* web_chart_of(testing::Workspace& w)
{
    return std::get_if<gui::Entity<web_chart::WebChartView>>(&w.view().primaries.at(PanelKind::Chart));
}

TEST(WebChartWorkspace, IsTheMainChartWhenChosenAndFollowsTheFeeds)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto const* chart = web_chart_of(w);
    ASSERT_NE(chart, nullptr);
    w.update([](MainView& view, gui::Context<MainView>& cx) { feed_primary_views(view, "NVDA", cx); });
    EXPECT_EQ(chart->read(w.app()).page->session().symbol(), "NVDA");
    EXPECT_EQ(canvas_widget_symbol(w.view().primaries.at(PanelKind::Chart), w.app()), "NVDA");
}

TEST(WebChartWorkspace, ProxiedAnswersReachOnlyThePageThatAsked)
{
    testing::Workspace w(web_chart_chosen());
    w.sign_in();
    auto const* chart = web_chart_of(w);
    ASSERT_NE(chart, nullptr);
    w.update([](MainView& view, gui::Context<MainView>& cx) { show_dock_tab(view, PanelKind::Chart, cx); });
    w.redraw();
    auto const& views = w.test().platform().web_views;
    ASSERT_EQ(views.size(), 1u) << "the main chart is on screen";
    auto const id = chart->read(w.app()).page->view_id();
    auto const answers = [&] {
        auto const& scripts = views.front()->scripts;
        return std::count_if(scripts.begin(), scripts.end(),
            [](auto const& s) { return s.find(R"({"t":"http","id":3,)") != std::string::npos; });
    };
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
    storage::set_chart_renderer(storage::ChartRenderer::Native, w.files->prefs_store());
    w.update([](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
    EXPECT_FALSE(w.view().web_chart_at_start);
    EXPECT_TRUE(
        std::holds_alternative<gui::Entity<native_chart::NativeChartView>>(w.view().primaries.at(PanelKind::Chart)));
    storage::set_chart_renderer(storage::ChartRenderer::Web, w.files->prefs_store());
    w.update([](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
    EXPECT_NE(web_chart_of(w), nullptr);
}

} // namespace
} // namespace kovex::features
