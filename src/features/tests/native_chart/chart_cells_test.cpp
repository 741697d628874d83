// A native chart widget of several charts: the cells its layout makes and their intervals, the
// saved records a dropped cell comes back with, the layout menu, linking, the focused cell and
// the crosshair the cells share, the zoom every cell takes, the answers and quotes that reach
// each cell, and the gap a jump of the live feed leaves.
#include "chart_widget_fixture.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>

namespace kovex::features::native_chart {
namespace {

using chart_testing::Widget;

constexpr ChartInterval minutes(std::uint32_t count)
{
    return { count, IntervalUnit::Minutes };
}
constexpr ChartInterval one_day { 1, IntervalUnit::Days };

TEST(NativeChartCells, FourChartsFromOneOnADailyChartGetAnHourFifteenAndFiveMinutes)
{
    Widget w;
    w.open();
    ASSERT_EQ(w.primary().chart->interval(), one_day);
    w.pick_layout("4");
    // The layout's place in the menu is 5, while the saved record holds its id "4". The two are
    // different numbers for the same choice.
    EXPECT_EQ(w.primary().layout, 5);
    EXPECT_EQ(w.saved().layout, "4");
    EXPECT_EQ(w.cell_intervals(), (std::vector { minutes(60), minutes(15), minutes(5) }));
    // Numbering starts at 1 because cell 0 is the primary chart itself. The cells vector holds
    // just the added charts, so cell(n) is cells[n - 1].
    for (std::size_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(w.cell(n).chart->symbol(), "AAPL");
        EXPECT_EQ(w.cell(n).chart->engine().bars.size(), 40u) << "cell " << n << " loaded its history";
        EXPECT_TRUE(w.t.bounds(*w.window, gui::ElementId("native-chart-cell-" + std::to_string(n))));
    }
    // Two by two: cells 0 and 1 on top, 2 and 3 below.
    auto const at = [&](std::size_t n) {
        // The bounds are dereferenced without a test. That holds for cells 1 to 3 because the loop
        // above has found them.
        return w.t.bounds(*w.window, gui::ElementId("native-chart-cell-" + std::to_string(n)))->origin;
    };
    EXPECT_EQ(at(0).y, at(1).y);
    EXPECT_LT(at(0).x, at(1).x);
    EXPECT_EQ(at(0).x, at(2).x);
    EXPECT_LT(at(0).y, at(2).y);
    EXPECT_FALSE(w.primary().layout_menu_open) << "choosing closes the menu";
}

TEST(NativeChartCells, DroppedCellsComeBackWithTheirSavedRecords)
{
    Widget w;
    w.open();
    w.pick_layout("4");
    // The cells are unlinked first so that one of them can take a symbol of its own. While linked
    // they follow the primary chart.
    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, false, cx); });
    EXPECT_TRUE(w.saved().unlinked);
    // Index 2 is cell 3, the last of the four, and it goes away when the layout shrinks. Its
    // symbol and indicator must then survive in the saved record.
    w.primary().cells[2].update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        set_native_chart_view_symbol(v, "MSFT", cx);
        v.chart->add_indicator("ema");
    });
    w.primary().cells[1].update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>&) {
        v.chart->set_interval({ 30, IntervalUnit::Minutes });
    });
    w.view.update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_focused_cell(v, 3, cx); });
    // This layout has two charts, so one added cell remains. Cells 2 and 3 are dropped, and the
    // focus set just above was on one of them.
    w.pick_layout("2h");
    ASSERT_EQ(w.primary().cells.size(), 1u);
    EXPECT_EQ(w.primary().focused_cell, 0u) << "the focus on a dropped cell returns to the primary chart";
    w.pick_layout("4");
    ASSERT_EQ(w.primary().cells.size(), 3u);
    // A fresh third chart would start at fifteen minutes, as the test above shows. Thirty proves
    // that the cell was rebuilt from its record.
    EXPECT_EQ(w.cell(2).chart->interval(), minutes(30));
    EXPECT_EQ(w.cell(3).chart->symbol(), "MSFT");
    ASSERT_EQ(w.cell(3).chart->indicators().size(), 1u);
    EXPECT_EQ(w.cell(3).chart->indicators()[0].kind, "ema");
    EXPECT_EQ(w.primary().chart->symbol(), "AAPL") << "a cell's symbol stays in the cell";

    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, true, cx); });
    EXPECT_EQ(w.cell(3).chart->symbol(), "AAPL") << "linking gives every cell the primary chart's symbol";

    // The symbol is set on the cell alone while the cells are linked. It gives the unlinking below
    // something to overwrite, since otherwise the cell would show AAPL in any case.
    w.primary().cells[2].update(w.t.app(),
        [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_native_chart_view_symbol(v, "TSLA", cx); });
    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, false, cx); });
    EXPECT_EQ(w.cell(3).chart->symbol(), "AAPL") << "unlinking starts every cell from it too";
}

TEST(NativeChartCells, PickingTheCurrentLayoutSavesNothing)
{
    Widget w;
    w.open();
    w.pick_layout("2v");
    // The count is read after the first pick, which does save. The second pick of the same layout
    // still has to close the menu.
    int const saves = w.saves;
    w.pick_layout("2v");
    EXPECT_EQ(w.saves, saves);
    EXPECT_FALSE(w.primary().layout_menu_open);
    w.pick_layout("1");
    EXPECT_FALSE(w.saved().layout) << "the single chart is saved as no value";
    EXPECT_TRUE(w.primary().cells.empty());
}

TEST(NativeChartCells, AnActiveChartIsRedrawnEverySecond)
{
    Widget w;
    w.open();
    int redraws = 0;
    // The returned handle is kept in a variable so that the observation lasts to the end of the
    // test.
    auto const counting = w.t.app().observe(w.view, [&](gui::Entity<NativeChartView>, gui::App&) { ++redraws; });
    for (int second = 1; second <= 3; ++second) {
        // The count restarts with each second, so several redraws in the first second cannot make
        // up for a missing one later.
        redraws = 0;
        w.t.advance_clock(std::chrono::milliseconds(1000));
        EXPECT_GE(redraws, 1) << "second " << second;
    }
}

TEST(NativeChartCells, TheZoomReachesEveryCellAndANewOneAndOnlyAChangeRedraws)
{
    Widget w;
    w.open();
    w.pick_layout("2v");
    int redraws = 0;
    auto const counting = w.t.app().observe(w.view, [&](gui::Entity<NativeChartView>, gui::App&) { ++redraws; });
    // The counter is cleared before the change, so it reports on that one call. The zoom is set on
    // the primary view, which has to pass it on to its cells.
    auto zoom_to = [&](float zoom) {
        redraws = 0;
        w.view.update(w.t.app(),
            [zoom](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_native_chart_zoom(v, zoom, cx); });
    };
    struct Case {
        float given;
        float stored;
        bool redrawn;
    };
    // The rows depend on their order, because a row is redrawn only if it changes the value stored
    // by the row before. Zero, negative and NaN zooms are all stored as 1. The NaN row follows one
    // that already stored 1, so it changes nothing and must not redraw.
    for (auto const& c : std::array<Case, 6> { {
             { 0.5f, 0.5f, true },
             { 0.5f, 0.5f, false },
             { 0.0f, 1.0f, true },
             { 0.25f, 0.25f, true },
             { -2.0f, 1.0f, true },
             { std::numeric_limits<float>::quiet_NaN(), 1.0f, false },
         } }) {
        zoom_to(c.given);
        EXPECT_EQ(w.primary().canvas->zoom, c.stored) << c.given;
        EXPECT_EQ(w.cell(1).canvas->zoom, c.stored) << c.given;
        EXPECT_EQ(redraws > 0, c.redrawn) << c.given;
    }
    // Two of the three cells checked below do not exist yet. They are made by the layout change
    // and must start at the current zoom, without another call to set it.
    zoom_to(0.75f);
    w.pick_layout("4");
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_EQ(w.cell(n).canvas->zoom, 0.75f) << "cell " << n;
}

// The boxes of one colour a frame painted.
std::vector<gui::Bounds> painted_boxes(gui::Window const& window, gui::Hsla color)
{
    // Colours are matched exactly, which works because the test and the picture take them from the
    // same theme. Quads with another kind of background are passed over.
    std::vector<gui::Bounds> boxes;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind))
            if (auto const* fill = std::get_if<gui::Hsla>(&quad->background); fill && *fill == color)
                boxes.push_back(quad->bounds);
    return boxes;
}

TEST(NativeChartLayoutMenu, ALayoutsPictureHasABoxPerCellInTheAccentColourWhenSelected)
{
    kit::testing::ThemeGuard theme;
    gui::TestApp t;
    auto const accent = kit::theme_color(&kit::ThemePalette::accent, t.app());
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, t.app());
    // Boxes expected for layouts 0 to 5, in menu order. Its length has to match the loop's bound.
    std::size_t const cells[] = { 1, 2, 2, 3, 3, 4 };
    for (std::size_t layout = 0; layout < 6; ++layout)
        for (bool const selected : { false, true }) {
            // Each window may draw again while later ones open: its build holds copies.
            auto& window
                = t.draw({ 60, 40 }, [&t, layout, selected] { return layout_preview_icon(layout, selected, t.app()); });
            auto const boxes = painted_boxes(window, selected ? accent : muted);
            EXPECT_EQ(boxes.size(), cells[layout]) << layout << " " << selected;
            // The other colour must be absent, so a picture with a few boxes left in the wrong
            // state fails as well.
            EXPECT_TRUE(painted_boxes(window, selected ? muted : accent).empty());
        }
    auto& four = t.draw({ 60, 40 }, [&] { return layout_preview_icon(5, true, t.app()); });
    auto const boxes = painted_boxes(four, accent);
    ASSERT_EQ(boxes.size(), 4u);
    for (auto const& box : boxes)
        EXPECT_EQ(box.size, boxes[0].size) << "four equal boxes";
    // Equal sizes alone would also allow four flat strips on top of one another. In a picture at
    // least half as wide as it is high, such strips would be at least twice as wide as high and
    // fail here.
    EXPECT_LT(boxes[0].size.width, boxes[0].size.height * 2);
    auto const& stacked = t.draw({ 60, 40 }, [&] { return layout_preview_icon(2, false, t.app()); });
    auto const two = painted_boxes(stacked, muted);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].origin.x, two[1].origin.x) << "one column";
    EXPECT_LT(two[0].origin.y, two[1].origin.y);
}

void give_quote(Widget& w, std::string symbol, double last)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    quote.last = last;
    // The quote goes through the market store and not straight to a chart, so the test also covers
    // how the widget passes it on to its cells.
    w.market.update(w.t.app(),
        [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) { app::apply_quote(store, quote, cx); });
    // Lets the work that the store's change sets off finish, so the caller can read the charts at
    // once.
    w.t.run_until_parked();
}

// The chart redraws for a quote of its symbol that moves its live bar or its quote line's price or
// change, and for nothing else of any quote.
TEST(NativeChartCells, TheQuoteLineRedrawsForItsOwnSymbolsPriceAndChangeAlone)
{
    Widget w;
    w.open();
    int notices = 0;
    auto const counting = w.t.app().observe(w.view, [&](gui::Entity<NativeChartView>, gui::App&) { ++notices; });
    auto const redraws = [&](char const* symbol, double last, std::optional<double> change, double bid) {
        core::Quote quote;
        quote.symbol = symbol;
        quote.last = last;
        quote.net_change = change;
        quote.bid = bid;
        // Cleared just before the quote is applied, so the answer concerns this quote alone.
        notices = 0;
        w.market.update(w.t.app(),
            [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) { app::apply_quote(store, quote, cx); });
        w.t.run_until_parked();
        return notices > 0;
    };
    struct Case {
        char const* symbol;
        double last;
        std::optional<double> change;
        double bid;
        bool redraws;
    };
    // The rows build on one another, since a quote is judged against the last one for its symbol.
    // Row two repeats the price and differs in the bid, so nothing is drawn anew. Row three keeps
    // price 140 but its change goes from none to 1.25, which the quote line shows. The MSFT row
    // carries new values, yet for a symbol this chart does not have.
    for (auto const& k : std::array<Case, 5> { {
             { "AAPL", 140, std::nullopt, 139.9, true },
             { "AAPL", 140, std::nullopt, 139.8, false }, // the bid alone
             { "AAPL", 140, 1.25, 139.8, true },
             { "MSFT", 99, 0.5, 98.9, false },
             { "AAPL", 140.5, 1.75, 139.8, true },
         } })
        EXPECT_EQ(redraws(k.symbol, k.last, k.change, k.bid), k.redraws) << k.symbol << " " << k.last;
}

TEST(NativeChartCells, EachCellGetsItsOwnAnswersAndQuotesUnderTheWidgetsOneSubscription)
{
    Widget w;
    w.open();
    w.pick_layout("4");
    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, false, cx); });
    w.primary().cells[1].update(w.t.app(),
        [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_native_chart_view_symbol(v, "MSFT", cx); });
    w.answer();
    ASSERT_EQ(w.cell(2).chart->engine().bars.size(), 40u) << "the cell's own reload was answered to it";
    // Collects the distinct view ids. Four charts must give four, however many requests a chart
    // has sent.
    std::vector<std::uint64_t> owners;
    for (auto const& request : w.requests)
        if (std::find(owners.begin(), owners.end(), request.view_id) == owners.end())
            owners.push_back(request.view_id);
    EXPECT_EQ(owners.size(), 4u) << "every chart asks under its own view id";
    // The check inside the loop is skipped if no request names MSFT, so this flag proves that one
    // did.
    bool msft_asked = false;
    for (auto const& request : w.requests)
        if (request.path.find("symbol=MSFT") != std::string::npos) {
            EXPECT_EQ(request.view_id, w.cell(2).chart->view_id());
            msft_asked = true;
        }
    EXPECT_TRUE(msft_asked);

    std::vector<std::string> wanted;
    for (auto const& entry : w.primary().wanted)
        wanted.push_back(entry.symbol);
    // The order is the primary chart, then cells 1 to 3. A symbol that several charts show is
    // listed once per chart and not merged.
    EXPECT_EQ(wanted, (std::vector<std::string> { "AAPL", "AAPL", "MSFT", "AAPL" }))
        << "the primary chart asks for its own quotes and every cell's";
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_TRUE(w.cell(n).wanted.empty()) << "cell " << n << " leaves the asking to the primary chart";

    // Cell 2 is the one chart on MSFT. The others have to keep the close of 139 that their history
    // gave them.
    give_quote(w, "MSFT", 123.5);
    EXPECT_EQ(w.cell(2).chart->engine().bars.back().close, 123.5);
    EXPECT_EQ(w.primary().chart->engine().bars.back().close, 139) << "another symbol's quote";
    EXPECT_EQ(w.cell(1).chart->engine().bars.back().close, 139);
}

// Five-minute bars ending at `last` (Unix ms), closes counting up from 10.
std::string five_minute_bars(std::size_t count, std::int64_t last)
{
    std::string t, c;
    // Times count back from the last bar and are written in seconds. With 10 bars the first lies 9
    // × 5 = 45 minutes before `last`, and the final one falls exactly on it. Times and closes are
    // parallel columns, so they must have the same length.
    for (std::size_t i = 0; i < count; ++i) {
        auto const sep = i ? "," : "";
        t += sep + std::to_string((last - static_cast<std::int64_t>(count - 1 - i) * 300'000) / 1000);
        c += sep + std::to_string(10 + i);
    }
    return R"({"s":"ok","t":[)" + t + "],\"c\":[" + c + "]}";
}

TEST(NativeChartGapFill, ThreeSecondsAfterTheFeedJumpsTheMissedBarsAreAskedForAndMerged)
{
    // 2026-03-02 10:00 in New York; the history ends half an hour earlier.
    constexpr std::int64_t now = 1'772'463'600'000;
    // Six bars' worth of time. After the 9:30 bar, those of 9:35, 9:40, 9:45, 9:50 and 9:55 are
    // missing when the 10:00 bar opens.
    constexpr std::int64_t half_hour = 1'800'000;
    // Declared before the widget because the history callback refers to it. The widget is
    // destroyed first, so the callback never outlives the flag.
    bool moved = false;
    Widget w;
    // The wall clock stands one second into the 10:00 bar and stays there. Advancing the test's
    // clock runs the timers but does not move this time, so all quotes land in the same bar.
    w.now_ms = [&] { return now + 1000; };
    w.history = [&](net::command::ChartHttpRequest const&) {
        return moved ? five_minute_bars(20, now) : five_minute_bars(10, now - half_hour);
    };
    w.open();
    w.view.update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>&) {
        v.chart->set_interval({ 5, IntervalUnit::Minutes });
    });
    w.answer();
    ASSERT_EQ(w.primary().chart->engine().bars.size(), 10u);
    // The requests sent for opening and for the change of interval are counted here, so that the
    // later checks see just the one for the gap.
    auto const asked = w.requests.size();

    // From here on the history also holds the missed bars: 20 of them, from 8:25 to 10:00. Set any
    // earlier, the first load would have left no gap.
    moved = true;
    give_quote(w, "AAPL", 25);
    ASSERT_EQ(w.primary().chart->engine().bars.size(), 11u) << "the live bar opens at 10:00";
    // 2,900 ms and then 100 ms add up to the three seconds. Calling answer() between them shows
    // that no request went out early.
    w.t.advance_clock(std::chrono::milliseconds(2900));
    w.answer();
    EXPECT_EQ(w.requests.size(), asked) << "not yet";
    w.t.advance_clock(std::chrono::milliseconds(100));
    w.answer();
    ASSERT_EQ(w.requests.size(), asked + 1);
    EXPECT_NE(w.requests.back().path.find("countback=500"), std::string::npos) << w.requests.back().path;
    auto const& bars = w.primary().chart->engine().bars;
    // The chart held 8:45 to 9:30 and the live bar. With the five missed bars it runs from 8:45 to
    // 10:00, which is 16. The reply's four older bars, 8:25 to 8:40, are not added.
    ASSERT_EQ(bars.size(), 16u) << "the five bars between 9:30 and 10:00 came in";
    // An equal step throughout also proves that the bars are in order and that none appears twice
    // where the reply overlaps the bars already held.
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].time - bars[i - 1].time, 300'000) << i;
    // The reply has a 10:00 bar too, with close 10 + 19 = 29. The price from the quote must win
    // over it.
    EXPECT_EQ(bars.back().close, 25) << "the live bar keeps its price";

    give_quote(w, "AAPL", 26);
    // Five seconds is longer than the three-second wait, so a request started by this quote would
    // have shown up by now.
    w.t.advance_clock(std::chrono::milliseconds(5000));
    w.answer();
    EXPECT_EQ(w.requests.size(), asked + 1) << "a tick in the same bar leaves no gap";
}

} // namespace
} // namespace kovex::features::native_chart
