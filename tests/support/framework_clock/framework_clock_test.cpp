// The models' clock following the framework's test clock, and through it the chart-state
// writer's coalescing delay elapsing as a view test advances the framework's clock.
#include <kovex/testing/framework_clock.h>

#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/stores.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <variant>

namespace kovex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FrameworkClock, MovesByEachStepOfTheFrameworksClock)
{
    gui::TestApp app;
    // Declared after the app so that it is destroyed first and can still remove its observer from
    // the app's clock.
    FrameworkClock following(app.clock(), 1'700'000'000'000);
    // Steps are measured from this reading, so the test does not depend on where the monotonic
    // clock begins.
    auto const start = following.clock().monotonic();

    app.advance_clock(250ms);
    EXPECT_EQ(following.clock().monotonic() - start, 250ms);
    // Moves the clock directly rather than through the app; the observer must see both ways. The
    // wall time ends at its starting value plus 250 + 1 ms.
    app.clock().advance(1ms);
    EXPECT_EQ(following.clock().monotonic() - start, 251ms);
    EXPECT_EQ(following.clock().wall_ms(), 1'700'000'000'251);
}

TEST(FrameworkClock, TheChartStateWritersQuietPeriodElapsesAsTheTestAppAdvances)
{
    gui::TestApp app;
    FrameworkClock following(app.clock());
    TempFolder temp("kovex-framework-clock");
    auto const file = temp.path() / "chart_state.json";
    // The stores keep using the followed clock by pointer and the file path by reference, so both
    // are declared earlier and outlive them. No preferences file is given.
    storage::Stores stores(storage::StoresOptions {
        .prefs_file = [] { return std::optional<fs::path>(); },
        .chart_state_file = [&] { return std::optional(file); },
        .clock = &following.clock(),
    });
    // Registered before the edit so that the message about it cannot be missed.
    auto receiver = storage::register_sync_listener(stores.sync_channel());
    ASSERT_TRUE(receiver);

    storage::update_chart_prefs(
        storage::dock_chart_slot(), [](storage::ChartPrefs& prefs) { prefs.symbol = "AAPL"; },
        stores.chart_state_store());
    // The writer thread holds the request and waits on the clock; only then may it move.
    ASSERT_TRUE(following.clock().wait_for_alarms(1, 30s));

    // One millisecond short of the 400 ms quiet period: neither a message nor a file may exist
    // yet.
    app.advance_clock(399ms);
    EXPECT_FALSE(receiver->try_receive());
    EXPECT_FALSE(fs::exists(file));

    app.advance_clock(1ms);
    // The write runs on the writer's own thread, so the test waits for its message, up to 30 s,
    // before it reads the file.
    auto const written = receiver->receive_for(30s);
    ASSERT_TRUE(written && std::holds_alternative<storage::SyncLocalEdit>(*written));
    EXPECT_EQ(
        std::get<storage::SyncLocalEdit>(*written).categories, std::vector { storage::SyncCategory::DesktopCharts });
    auto const state = storage::parse_chart_state(read_file(file));
    ASSERT_TRUE(state) << state.error().to_string();
    EXPECT_EQ(state->dock.symbol, "AAPL");
    EXPECT_FALSE(receiver->try_receive()) << "written once";
}

} // namespace
} // namespace kovex::testing
