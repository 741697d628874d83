// A press inside a chart or TV page in the signed-in window: the window never sees it, so the
// main view does what a press on the workspace would have done: the widget searches close, the
// locked widget lets its lock go and the keyboard focus leaves it.
#include "canvas_harness.h"

#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/web_chart/web_chart_view.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::canvas_window;
using testing::Workspace;

WidgetRef const chart = widget_ref::Canvas { 5 };
WidgetRef const list = widget_ref::Canvas { 7 };

Workspace chart_tv_and_list()
{
    return Workspace(testing::web_charts_on_canvas(
        { canvas_window(5, PanelKind::Chart, 40, 40, 500, 300), canvas_window(6, PanelKind::Tv, 560, 40, 500, 300),
            canvas_window(7, PanelKind::Watchlist, 40, 360, 400, 300) }));
}

gui::TestWebView& chart_page(Workspace& w)
{
    auto const& widget = w.view().canvas_widgets.at(5);
    return w.web_view(std::get<gui::Entity<web_chart::WebChartView>>(widget).read(w.app()).page->web_view().get());
}

gui::TestWebView& tv_page(Workspace& w)
{
    return w.web_view(canvas_widget_tv(w.view().canvas_widgets.at(6))->read(w.app()).web_view.get());
}

bool list_holds_focus(Workspace& w)
{
    auto const handle = canvas_widget_focus_handle(w.view().canvas_widgets.at(7), w.app());
    return handle && handle->contains_focused(w.window());
}

void lock_the_list(Workspace& w)
{
    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        lock_widget(view, list, true, window, cx);
    });
    w.redraw();
    ASSERT_EQ(w.view().locked, list);
    ASSERT_TRUE(list_holds_focus(w));
}

TEST(WebPagePress, APressInAChartOrTvPageClosesTheSearchesAndTakesTheLockAndTheFocusAway)
{
    using Page = gui::TestWebView& (*)(Workspace&);
    for (Page const page : { Page { chart_page }, Page { tv_page } }) {
        auto w = chart_tv_and_list();
        w.sign_in();
        w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            toggle_widget_symbol_search(view, chart, window, cx);
        });
        w.redraw();
        ASSERT_TRUE(widget_symbol_search_open(w.view(), chart, w.app()));
        lock_the_list(w);

        page(w).post_from_page(R"({"t":"press"})");
        w.test().run_until_parked();
        EXPECT_EQ(w.view().locked, std::nullopt);
        EXPECT_FALSE(list_holds_focus(w));
        EXPECT_FALSE(widget_symbol_search_open(w.view(), chart, w.app()));
        w.redraw();
        EXPECT_EQ(w.view().locked, std::nullopt) << "the next frames do not give it back";
    }
}

} // namespace
} // namespace kovex::features
