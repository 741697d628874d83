// Tests of the chart-sync limit: the count of the workspace's charts and when each warning is
// raised with which text.
#include <kovex/features/main_view/chart_sync_limit.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace kovex::features {
namespace {

using enum core::PanelKind;

// Sets only the kind and leaves the rest at its defaults, as the count depends on what a window
// holds and not on where it lies.
core::CanvasWindow window_of(core::PanelKind kind)
{
    core::CanvasWindow window;
    window.kind = kind;
    return window;
}

// Builds a dock with one island holding all the given tabs. Hidden tabs are kept apart from the
// island, which lets a test have a primary chart that no island shows.
core::DockLayout dock_of(std::vector<core::TabId> tabs, std::vector<core::TabId> hidden = {})
{
    core::DockLayout layout;
    layout.root = core::Island { 1, std::move(tabs), 0 };
    layout.next_id = 1;
    layout.hidden = std::move(hidden);
    return layout;
}

TEST(ChartSyncLimit, CountsThePrimaryChartTheDocksExtraChartsAndEveryCanvasTabsCharts)
{
    core::CanvasLayout empty_canvas;
    empty_canvas.mode = core::WorkspaceMode::Canvas;
    EXPECT_EQ(count_chart_widgets(dock_of({ { Watchlist, 0 } }, { { Chart, 0 } }), empty_canvas), 1u)
        << "the primary chart counts even when nothing shows it";

    // Chart 0 is the primary chart, so only charts 3 and 7 count as extras; the watchlist adds
    // nothing.
    auto const dock = dock_of({ { Chart, 0 }, { Chart, 3 }, { Watchlist, 1 }, { Chart, 7 } });
    core::CanvasLayout canvas;
    canvas.windows = { window_of(Chart), window_of(News), window_of(Chart) };
    // The first tab is left empty, so the live windows are counted once, from the canvas itself.
    // The news and positions windows are there to be skipped.
    canvas.tabs.resize(3);
    canvas.tabs[1].windows = { window_of(Chart), window_of(Chart), window_of(Positions) };
    canvas.tabs[2].windows = { window_of(Chart) };
    // 1 primary + 2 extra dock charts + 2 live windows + 3 windows of the inactive tabs.
    EXPECT_EQ(count_chart_widgets(dock, canvas), 8u);
}

// The argument is the count before the new chart is added. With 9 the new one is the tenth and
// still fits; with 10 it is the eleventh and warns, as does every later one.
TEST(ChartSyncLimit, WarnsForTheEleventhChartAddedOnly)
{
    struct Case {
        std::size_t before;
        bool warns;
    };
    for (auto const [before, warns] :
        std::array<Case, 4> { { { 1, false }, { 9, false }, { 10, true }, { 14, true } } })
        EXPECT_EQ(chart_added_warning(before),
            warns ? std::optional<std::string>("This chart won't be synced to your account: cloud sync covers up to "
                                               "10 charts. Close a synced chart and the oldest unsynced one takes its "
                                               "place.")
                  : std::nullopt)
            << before;
}

TEST(ChartSyncLimit, AnImportWarnsForTheChartsBeyondTheLimitOrThoseAlreadyThere)
{
    struct Case {
        std::size_t before;
        std::size_t after;
        std::optional<std::string> subject;
    };
    // The number named is the count afterwards minus the larger of the limit and the count before.
    // From 4 to 13 gives 13 - 10 = 3, while from 12 to 14 gives 14 - 12 = 2, since the first 12
    // were already there. A difference of one uses the singular wording, and an import that adds
    // none or shrinks the count says nothing.
    for (auto const& [before, after, subject] : std::array<Case, 7> { {
             { 4, 13, "3 of these charts" },
             { 4, 11, "This chart" },
             { 4, 10, std::nullopt },
             { 12, 12, std::nullopt },
             { 12, 5, std::nullopt },
             { 12, 14, "2 of these charts" },
             { 15, 16, "This chart" },
         } }) {
        auto const expected = subject
            ? std::optional<std::string>(*subject
                + " won't be synced to your account: cloud sync covers up to 10 charts. Close a synced chart and "
                  "the oldest unsynced one takes its place.")
            : std::nullopt;
        EXPECT_EQ(chart_import_warning(before, after), expected) << before << " -> " << after;
    }
}

TEST(ChartSyncLimit, TextsNameTheLimit)
{
    EXPECT_EQ(CHART_SYNC_LIMIT, 10u);
    // The argument is the number of unsynced charts, not the total. The compared prefix includes
    // the trailing space, so a plural would fail.
    EXPECT_EQ(chart_sync_warning_text(1).substr(0, 11), "This chart ");
    EXPECT_EQ(chart_sync_warning_text(25).substr(0, 18), "25 of these charts");
    EXPECT_EQ(unsynced_chart_text(),
        "Not synced: cloud sync covers up to 10 charts. This one is saved on this computer only.");
}

} // namespace
} // namespace kovex::features
