// A native chart's shortcuts by id: routing to the focused cell, the engine's zoom keys, the
// interval steps, the exact match of ids, and the widget's symbol search with its picks.
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/native_chart/chart_widget_search.h>

#include "chart_widget_fixture.h"

#include <kovex/chart/chart.h>
#include <kovex/storage/prefs/prefs_accessors.h>

namespace kovex::features::native_chart {
namespace {

using chart_testing::Widget;

// Gives the id to the widget's own view, whichever cell has the focus; routing to a cell is left
// to the handler. The result says whether the id was handled.
bool shortcut(Widget& w, std::string_view id)
{
    return w.view.update(w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        return handle_native_chart_shortcut(v, id, *w.window, cx);
    });
}

// The spacing the chart's zoom heads for (a keyboard zoom animates towards it).
double spacing(NativeChartView const& view)
{
    // While a zoom is running, bar_spacing is still on its way, so a check made right after the
    // key would see an in-between value. The target is the spacing at which the zoom ends.
    auto const& engine = view.chart->engine();
    return engine.motion.running ? engine.motion.target_spacing : engine.bar_spacing;
}

// Index 0 is the primary chart and the cells follow from 1, the same numbering as w.cell(n).
void focus_cell(Widget& w, std::size_t n)
{
    w.view.update(
        w.t.app(), [n](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_focused_cell(v, n, cx); });
}

TEST(NativeChartShortcuts, TheFocusedCellZoomsWhileTheSymbolSearchStaysTheWidgets)
{
    Widget w;
    w.open();
    w.pick_layout("4");
    w.t.run_until_parked();
    focus_cell(w, 2); // the third chart
    // All four spacings are taken beforehand, so the test can show that the focused chart changed
    // and that the other three did not.
    std::vector<double> before { spacing(w.primary()), spacing(w.cell(1)), spacing(w.cell(2)), spacing(w.cell(3)) };
    EXPECT_TRUE(shortcut(w, "zoom_in"));
    EXPECT_GT(spacing(w.cell(2)), before[2]);
    EXPECT_EQ(spacing(w.primary()), before[0]);
    EXPECT_EQ(spacing(w.cell(1)), before[1]);
    EXPECT_EQ(spacing(w.cell(3)), before[3]);

    // The third chart still has the focus here, yet the search opens on the primary chart.
    EXPECT_TRUE(shortcut(w, "symbol_search"));
    w.t.run_until_parked();
    EXPECT_TRUE(w.primary().search_open);
}

TEST(NativeChartShortcuts, ZoomingOutPastTheWidestIsNotHandled)
{
    Widget w;
    w.open();
    // The loop ends at the first zoom that is not handled. The limit of 200 stops it from running
    // forever if the engine kept accepting steps.
    int steps = 0;
    while (shortcut(w, "zoom_out") && steps < 200)
        ++steps;
    ASSERT_LT(steps, 200) << "the engine has a widest zoom";
    double const widest = spacing(w.primary());
    // At the limit the key is refused and the spacing stays exactly where it was, so no small step
    // is hidden behind the false result.
    EXPECT_FALSE(shortcut(w, "zoom_out"));
    EXPECT_EQ(spacing(w.primary()), widest);
}

TEST(NativeChartShortcuts, IdsMatchExactlyAndUnknownOnesAreNotHandled)
{
    Widget w;
    w.open();
    // Wrong case, a trailing space and an empty id are all refused, so ids are neither trimmed nor
    // folded.
    for (auto const id : { "ZOOM_IN", "Zoom_in", "zoom_in ", "", "select_next_line", "no_such_action" })
        EXPECT_FALSE(shortcut(w, id)) << "'" << id << "'";
    // A known id succeeds on the same widget, which shows that the refusals above come from the
    // ids and not from the widget's state.
    EXPECT_TRUE(shortcut(w, "auto_scale"));
}

TEST(NativeChartShortcuts, IntervalStepsWalkTheTimeframeList)
{
    struct Case {
        ChartInterval from;
        char const* id;
        std::optional<ChartInterval> to; // none: not handled, the interval stays
    };
    // Steps cross units, from 240 minutes to 1 day and back. At either end of the list, 1 minute
    // and 1 day, the step is refused instead of wrapping round.
    std::vector<Case> const cases {
        { { 240, IntervalUnit::Minutes }, "next_timeframe", ChartInterval { 1, IntervalUnit::Days } },
        { { 1, IntervalUnit::Days }, "prev_timeframe", ChartInterval { 240, IntervalUnit::Minutes } },
        { { 1, IntervalUnit::Minutes }, "prev_timeframe", std::nullopt },
        { { 1, IntervalUnit::Days }, "next_timeframe", std::nullopt },
        { { 2, IntervalUnit::Minutes }, "next_timeframe", ChartInterval { 5, IntervalUnit::Minutes } },
    };
    Widget w;
    w.open();
    for (auto const& c : cases) {
        w.view.update(
            w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.chart->set_interval(c.from); });
        EXPECT_EQ(shortcut(w, c.id), c.to.has_value()) << format_chart_interval(c.from) << " " << c.id;
        // For a refused step value_or falls back to the starting interval, so the same check
        // proves that nothing moved.
        EXPECT_EQ(w.primary().chart->interval(), c.to.value_or(c.from));
    }

    // Saved timeframes join the list; days and weeks only with the count 1.
    storage::add_chart_timeframe("2D", w.prefs);
    storage::add_chart_timeframe("90", w.prefs);
    // The saved 90 is sorted in by length, between 60 and 240 minutes, and is reached from both
    // sides. The saved 2D is left out, so 1 day is still the last step.
    std::vector<Case> const saved {
        { { 60, IntervalUnit::Minutes }, "next_timeframe", ChartInterval { 90, IntervalUnit::Minutes } },
        { { 240, IntervalUnit::Minutes }, "prev_timeframe", ChartInterval { 90, IntervalUnit::Minutes } },
        { { 1, IntervalUnit::Days }, "next_timeframe", std::nullopt },
    };
    for (auto const& c : saved) {
        w.view.update(
            w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.chart->set_interval(c.from); });
        EXPECT_EQ(shortcut(w, c.id), c.to.has_value()) << format_chart_interval(c.from) << " " << c.id;
        EXPECT_EQ(w.primary().chart->interval(), c.to.value_or(c.from));
    }
}

// The symbols the primary chart announced.
struct Announced {
    // The callback captures this, so the object must stay where it was made for as long as the
    // subscription lives.
    explicit Announced(Widget& w)
        : subscription(
            w.t.app().subscribe(w.view, [this](gui::Entity<NativeChartView>, NativeChartEvent const& event, gui::App&) {
                // std::get throws if the event holds another alternative, so an unexpected event
                // does not pass unnoticed.
                symbols.push_back(std::get<NativeChartSymbolChosen>(event).symbol);
            }))
    {
    }
    // Declared before the subscription, so the list exists before the callback can run and is
    // destroyed after the subscription has ended.
    std::vector<std::string> symbols;
    gui::Subscription subscription;
};

// Applies a pick as the widget's search would, then lets the fixture answer before a test looks at
// the charts.
void choose(Widget& w, std::string symbol)
{
    w.view.update(w.t.app(),
        [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_widget_search_pick(v, symbol, cx); });
    w.answer();
}

std::vector<std::string> symbols(Widget& w)
{
    std::vector<std::string> out { w.primary().chart->symbol() };
    // Cells are numbered from 1 because the primary chart has the first place in the result;
    // cells[0] is w.cell(1).
    for (std::size_t n = 1; n <= w.primary().cells.size(); ++n)
        out.push_back(w.cell(n).chart->symbol());
    return out;
}

TEST(NativeChartWidgetSearch, APickGoesToTheFocusedCellOfAnUnlinkedWidgetOnly)
{
    Widget w;
    w.open();
    w.pick_layout("4");
    // The widget starts out linked, and a pick would then reach every chart. Once unlinked, only
    // the focused last chart takes MSFT and nothing is announced, since the primary chart keeps
    // its symbol.
    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, false, cx); });
    focus_cell(w, 3);
    Announced announced(w);
    choose(w, "MSFT");
    EXPECT_EQ(symbols(w), (std::vector<std::string> { "AAPL", "AAPL", "AAPL", "MSFT" }));
    EXPECT_TRUE(announced.symbols.empty());
}

TEST(NativeChartWidgetSearch, ALinkedWidgetTakesThePickInEveryChartAndAnnouncesIt)
{
    Widget w;
    w.open();
    w.pick_layout("4");
    focus_cell(w, 3);
    Announced announced(w);
    choose(w, "MSFT");
    EXPECT_EQ(symbols(w), (std::vector<std::string>(4, "MSFT")));
    // Four charts change but the symbol is announced once, not once for each chart.
    EXPECT_EQ(announced.symbols, (std::vector<std::string> { "MSFT" }));

    choose(w, "");
    EXPECT_EQ(symbols(w), (std::vector<std::string>(4, "MSFT"))) << "an empty pick only closes the search";
    EXPECT_EQ(announced.symbols.size(), 1u);
    EXPECT_FALSE(w.primary().search_open);
}

TEST(NativeChartWidgetSearch, ACharacterTypedOnACellOpensThePrimaryChartsSearch)
{
    Widget w;
    w.open();
    w.pick_layout("2h");
    w.t.run_until_parked();
    // The key is forwarded from the cell's own view, and the search must still open on the primary
    // chart.
    w.primary().cells[0].update(w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        forward_key_to_widget_search(v, "m", *w.window, cx);
    });
    w.t.run_until_parked();
    ASSERT_TRUE(w.primary().search);
    EXPECT_TRUE(w.primary().search_open);
    EXPECT_FALSE(w.cell(1).search) << "the cells have no search of their own";
    auto const& search = w.primary().search->read(w.t.app());
    // Forwarded text arrives as it was given, in lower case; the upper case in the next test comes
    // from the key press path.
    EXPECT_EQ(*kit::input_text(search.input.read(w.t.app())), "m");
    EXPECT_TRUE(search.open) << "the query started";
}

// Only a single letter with no modifier held opens the search, in upper case; the key is then the
// search's.
TEST(NativeChartWidgetSearch, OnlyALetterTypedWithNoModifierOpensTheSearchInUpperCase)
{
    struct Case {
        char const* keys;
        std::optional<std::string> opened_with;
    };
    Case const cases[] = {
        { "m", "M" },
        { "shift-m", std::nullopt },
        { "alt-m", std::nullopt },
        { "?", std::nullopt },
        { "_", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new widget for each case, so that a search opened by one key cannot affect the next.
        Widget w;
        w.open();
        // The click puts the keyboard on the chart, since the press is sent to the window and not
        // directly to a view.
        w.t.click(*w.window, gui::ElementId("native-chart-body"));
        bool const taken = w.t.press(*w.window, c.keys);
        EXPECT_EQ(w.primary().search_open, c.opened_with.has_value());
        // The refused keys have no search text to look at, so the remaining checks are for the
        // letter alone.
        if (!c.opened_with)
            continue;
        EXPECT_TRUE(taken);
        ASSERT_TRUE(w.primary().search);
        EXPECT_EQ(*kit::input_text(w.primary().search->read(w.t.app()).input.read(w.t.app())), *c.opened_with);
    }
}

} // namespace
} // namespace kovex::features::native_chart
