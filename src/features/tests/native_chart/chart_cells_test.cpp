// A native chart widget of several charts: the cells its layout makes and their intervals, the
// saved records a dropped cell comes back with, the layout menu, linking, the focused cell and
// the crosshair the cells share.
#include "chart_widget_fixture.h"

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
    EXPECT_EQ(w.primary().layout, 5);
    EXPECT_EQ(w.saved().layout, "4");
    EXPECT_EQ(w.cell_intervals(), (std::vector { minutes(60), minutes(15), minutes(5) }));
    for (std::size_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(w.cell(n).chart->symbol(), "AAPL");
        EXPECT_EQ(w.cell(n).chart->engine().bars.size(), 40u) << "cell " << n << " loaded its history";
        EXPECT_TRUE(w.t.bounds(*w.window, gui::ElementId("native-chart-cell-" + std::to_string(n))));
    }
    // Two by two: cells 0 and 1 on top, 2 and 3 below.
    auto const at = [&](std::size_t n) {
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
    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, false, cx); });
    EXPECT_TRUE(w.saved().unlinked);
    w.primary().cells[2].update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        set_native_chart_view_symbol(v, "MSFT", cx);
        v.chart->add_indicator("ema");
    });
    w.primary().cells[1].update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>&) {
        v.chart->set_interval({ 30, IntervalUnit::Minutes });
    });
    w.view.update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_focused_cell(v, 3, cx); });
    w.pick_layout("2h");
    ASSERT_EQ(w.primary().cells.size(), 1u);
    EXPECT_EQ(w.primary().focused_cell, 0u) << "the focus on a dropped cell returns to the primary chart";
    w.pick_layout("4");
    ASSERT_EQ(w.primary().cells.size(), 3u);
    EXPECT_EQ(w.cell(2).chart->interval(), minutes(30));
    EXPECT_EQ(w.cell(3).chart->symbol(), "MSFT");
    ASSERT_EQ(w.cell(3).chart->indicators().size(), 1u);
    EXPECT_EQ(w.cell(3).chart->indicators()[0].kind, "ema");
    EXPECT_EQ(w.primary().chart->symbol(), "AAPL") << "a cell's symbol stays in the cell";

    w.view.update(
        w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_cells_linked(v, true, cx); });
    EXPECT_EQ(w.cell(3).chart->symbol(), "AAPL") << "linking gives every cell the primary chart's symbol";
}

TEST(NativeChartCells, PickingTheCurrentLayoutSavesNothing)
{
    Widget w;
    w.open();
    w.pick_layout("2v");
    int const saves = w.saves;
    w.pick_layout("2v");
    EXPECT_EQ(w.saves, saves);
    EXPECT_FALSE(w.primary().layout_menu_open);
    w.pick_layout("1");
    EXPECT_FALSE(w.saved().layout) << "the single chart is saved as no value";
    EXPECT_TRUE(w.primary().cells.empty());
}

} // namespace
} // namespace kovex::features::native_chart
