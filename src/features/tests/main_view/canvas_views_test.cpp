// The time and sales, option chain, active trader, level 2 and chart as real views in canvas
// windows: the title bar's search chooses each window's symbol, which the window shows and its
// link group follows, and the card closes as the dock tabs' searches do. The orders' tabs follow
// the font size in the dock and in a window, and the canvas zoom in a window.
#include "../shared/drawn_text.h"
#include "canvas_harness.h"

#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/native_chart/chart_widget_search.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::canvas_window;
using testing::opened_on_canvas;
using testing::Workspace;

// One window and the search made in it: `query` is the text typed, and `symbol` the result then
// picked.
struct Case {
    std::uint64_t id;
    PanelKind kind;
    std::string query;
    std::string symbol;
};

// The ids run from 1 without gaps, because the layout below works out a window's place from its
// id. Tests also name windows by these ids, such as 5 for the chart and 4 for the one left out of
// the link group.
std::vector<Case> const cases {
    { 1, PanelKind::TimeSales, "aap", "AAPL" },
    { 2, PanelKind::OptionChain, "nvd", "NVDA" },
    { 3, PanelKind::ActiveTrader, "ms", "MSFT" },
    { 4, PanelKind::Level2, "tsl", "TSLA" },
    { 5, PanelKind::Chart, "amz", "AMZN" },
};

testing::WorkspaceOptions five_windows()
{
    std::vector<core::CanvasWindow> windows;
    // Three windows to a row, with the row taken by integer division before the cast. Id 5 gives
    // column 1 and row 1, so x = 540 and y = 320. Steps of 530 and 310 leave 10 px between windows
    // of 520 by 300, so none covers another's search button.
    for (auto const& c : cases)
        windows.push_back(canvas_window(c.id, c.kind, 10 + static_cast<float>((c.id - 1) % 3) * 530,
            10 + static_cast<float>((c.id - 1) / 3) * 310, 520, 300));
    auto options = opened_on_canvas(std::move(windows));
    // The rightmost window ends at 1590 and the lower row at 620, so all five fit in the view.
    options.size = { 1800, 900 };
    return options;
}

std::string card_of(Workspace& w, WidgetRef const& ref)
{
    // The card's id carries the entity id of the view it belongs to, not the window's id. The
    // handle is dereferenced, so the widget must exist.
    return "widget-search-card-"
        + std::to_string(canvas_widget_view(*widget_view_handle(w.view(), ref)).entity_id().as_u64());
}

// Types `query` into the open search's field and answers it with `symbol` first.
void search_and_pick(Workspace& w, std::string const& query, std::string const& symbol)
{
    // An ASSERT in a helper leaves only the helper, so the calling test goes on and fails at its
    // own checks.
    ASSERT_TRUE(w.test().type(w.window(), query)) << "the field has the keyboard";
    // Typing alone is not enough: the clock is moved on so that work delayed after the last key
    // can run before the answer comes.
    w.test().advance_clock(200ms);
    w.harness->take_commands();
    // The answer carries the query it belongs to. A second result, ZZZ, follows the wanted one, so
    // clicking item 0 is a real choice between two.
    w.harness->deliver(net::event::SymbolSearchResults {
        query, { { symbol, symbol + " Inc.", "stock", "" }, { "ZZZ", "Z", "stock", "" } } });
    w.redraw();
    ASSERT_TRUE(w.shows(gui::ElementId("widget-search-item-0")));
    w.test().click(w.window(), gui::ElementId("widget-search-item-0"));
    w.redraw();
}

// Every window Blue but window 4 (Red), then signed in with the sign-in's commands taken.
void link_all_but_window_4_and_sign_in(Workspace& w)
{
    w.update([](MainView& v, gui::Context<MainView>&) {
        for (auto& window : v.canvas.windows)
            window.group = window.id == 4 ? core::LinkColor::Red : core::LinkColor::Blue;
    });
    w.sign_in();
    w.harness->take_commands();
}

TEST(CanvasViews, EachWindowIsItsRealViewAndShowsTheSymbolItsTitleBarSearchChose)
{
    Workspace w(five_windows());
    w.sign_in();
    w.harness->take_commands();
    for (auto const& c : cases) {
        SCOPED_TRACE(panel_kind_name(c.kind));
        WidgetRef const ref = widget_ref::Canvas { c.id };
        auto const widget = widget_view_handle(w.view(), ref);
        ASSERT_TRUE(widget);
        // PendingWidget is the alternative of the handle that is not a real view, so the kind
        // alone would not prove enough.
        EXPECT_FALSE(std::holds_alternative<PendingWidget>(*widget));
        EXPECT_EQ(canvas_widget_kind(*widget), c.kind);

        auto const button = gui::ElementId("canvas-search-" + std::to_string(c.id));
        ASSERT_TRUE(w.shows(button));
        w.test().click(w.window(), button);
        // Clicks and deliveries change state, while the lookups by id see what was last drawn,
        // hence a redraw between an action and its check.
        w.redraw();
        ASSERT_TRUE(widget_symbol_search_open(w.view(), ref, w.app()));
        ASSERT_TRUE(w.shows(gui::ElementId(card_of(w, ref))));
        search_and_pick(w, c.query, c.symbol);
        EXPECT_FALSE(widget_symbol_search_open(w.view(), ref, w.app())) << "the choice hides the card";
        EXPECT_FALSE(w.shows(gui::ElementId(card_of(w, ref))));
        EXPECT_EQ(widget_current_symbol(w.view(), ref, w.app()), c.symbol);
    }
    // The title bars show the symbols of the views that show one (the chart's is in its own
    // legend).
    for (auto const& c : cases) {
        if (c.kind != PanelKind::Chart) {
            EXPECT_TRUE(w.drew_text(c.symbol)) << c.symbol << " is shown";
        }
    }
    // Each window kept its own choice.
    for (auto const& c : cases)
        EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { c.id }, w.app()), c.symbol);
}

TEST(CanvasViews, AChoiceInOneWindowMovesEveryWindowOfItsLinkGroup)
{
    Workspace w(five_windows());
    link_all_but_window_4_and_sign_in(w);
    w.test().click(w.window(), gui::ElementId("canvas-search-3"));
    w.redraw();
    search_and_pick(w, "ms", "MSFT");
    // Compares two truths, so one line covers both sides: the four Blue windows must show MSFT,
    // and window 4, which is Red, must not.
    for (auto const& c : cases)
        EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { c.id }, w.app()) == "MSFT", c.id != 4)
            << panel_kind_name(c.kind);

    w.test().click(w.window(), gui::ElementId("canvas-search-5"));
    w.redraw();
    search_and_pick(w, "qq", "QQQ");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 1 }, w.app()), "QQQ") << "the chart leads too";
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "QQQ");
}

TEST(CanvasViews, TheChartsOwnSearchListsTheServersAnswerAndItsChoiceMovesItsLinkGroup)
{
    Workspace w(five_windows());
    link_all_but_window_4_and_sign_in(w);
    // std::get throws unless window 5 holds the native chart, so a different chart view would end
    // the test here.
    auto const chart
        = std::get<gui::Entity<native_chart::NativeChartView>>(*widget_view_handle(w.view(), widget_ref::Canvas { 5 }));
    // Opens the search that belongs to the chart itself, without the title bar's button. The same
    // helper then types and picks, as the field has the keyboard either way.
    chart.update(w.app(), [&](native_chart::NativeChartView& v, gui::Context<native_chart::NativeChartView>& cx) {
        native_chart::open_native_chart_widget_search(v, w.window(), cx);
    });
    w.redraw();
    search_and_pick(w, "qq", "QQQ");
    EXPECT_FALSE(chart.read(w.app()).search_open) << "the choice closes the chart's card";
    for (auto const& c : cases)
        EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { c.id }, w.app()) == "QQQ", c.id != 4)
            << panel_kind_name(c.kind);
}

TEST(CanvasViews, TheCardClosesOnASecondPressOnTheButtonAndOnAPressOutside)
{
    Workspace w(five_windows());
    w.sign_in();
    for (auto const& c : cases) {
        SCOPED_TRACE(panel_kind_name(c.kind));
        WidgetRef const ref = widget_ref::Canvas { c.id };
        auto const button = gui::ElementId("canvas-search-" + std::to_string(c.id));
        w.test().click(w.window(), button);
        w.redraw();
        ASSERT_TRUE(widget_symbol_search_open(w.view(), ref, w.app()));
        // The press falls outside the card as well as on its button. It must end with the card
        // closed, not closed by the press and opened again by the click.
        w.test().click(w.window(), button);
        w.redraw();
        EXPECT_FALSE(widget_symbol_search_open(w.view(), ref, w.app())) << "a second press on the button";
        // Past the time in which a click belongs to the press that closed the card.
        w.test().advance_clock(1s);

        w.test().click(w.window(), button);
        w.redraw();
        ASSERT_TRUE(widget_symbol_search_open(w.view(), ref, w.app()));
        // The press outside goes to another window's search button: window 1 uses window 2's, and
        // the others use window 1's.
        auto const other = gui::ElementId("canvas-search-" + std::to_string(c.id == 1 ? 2 : 1));
        w.test().click(w.window(), other);
        w.redraw();
        EXPECT_FALSE(widget_symbol_search_open(w.view(), ref, w.app())) << "a press outside";
        // That press may have opened the other window's card, so all searches are reset before the
        // next case starts.
        w.in_window([](MainView& v, gui::Window&, gui::Context<MainView>& cx) { reset_all_widget_searches(v, cx); });
        w.redraw();
        w.test().advance_clock(1s);
    }
}

TEST(CanvasViews, TheOrdersTabsGrowWithTheFontSizeAndShrinkWithTheCanvasZoom)
{
    // Hides the file's own Case within this test. No zoom means that the orders are shown in the
    // dock.
    struct Case {
        char const* where;
        std::optional<float> canvas_zoom;
        float font_scale;
    };
    std::vector<float> sizes;
    for (auto const& c : std::array<Case, 6> { {
             { "dock, Default", std::nullopt, 1 },
             { "dock, Larger", std::nullopt, 1.25f },
             { "canvas at 100 %, Default", 1, 1 },
             { "canvas at 100 %, Larger", 1, 1.25f },
             { "canvas at 43 %, Default", 0.43f, 1 },
             { "canvas at 43 %, Larger", 0.43f, 1.25f },
         } }) {
        SCOPED_TRACE(c.where);
        auto options = c.canvas_zoom ? opened_on_canvas(
                           { canvas_window(1, PanelKind::OrderHistory, 10, 10, 1000, 400) }, { .zoom = *c.canvas_zoom })
                                     : testing::WorkspaceOptions {};
        options.size = { 1800, 900 };
        // The new seed takes the old one by move and runs it first, then adds the font scale. The
        // capture is initialised before the assignment, so the layout isn't lost. In the dock
        // cases there may be no seed to run, hence the test for it.
        options.seed = [layout = std::move(options.seed), scale = c.font_scale](storage::Stores& files) {
            if (layout)
                layout(files);
            storage::set_font_scale(scale, files.prefs_store());
        };
        Workspace w(std::move(options));
        w.sign_in();
        w.redraw();
        auto const drawn = testing::drawn_text_sizes(w.window(), w.app(), "Recent");
        ASSERT_EQ(drawn.size(), 1u);
        // The base size is 12 px, and both factors apply together: 12 * 1.25 = 15 in the dock, and
        // 12 * 1.25 * 0.43 = 6.45 in a window at 43 %. The dock counts as zoom 1.
        EXPECT_NEAR(drawn.front(), 12 * c.font_scale * c.canvas_zoom.value_or(1), 0.01f);
        sizes.push_back(drawn.front());
    }
    // The indexes follow the order of the table above: two for the dock, two at 100 % and two at
    // 43 %, Default before Larger.
    EXPECT_GT(sizes[1], sizes[0]) << "Larger than Default in the dock";
    EXPECT_GT(sizes[3], sizes[2]) << "Larger than Default in a window";
    EXPECT_LT(sizes[4], sizes[2]) << "smaller at 43 % than at 100 %";
}

} // namespace
} // namespace kovex::features
