// The stores' owner: each store saves where the options say, tells the owner's sync channel,
// the chart-state writer keeps the owner's clock, and going writes what is pending.
#include <kovex/storage/stores.h>

#include <kovex/core/clock.h>
#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: only a writer that never writes makes a test wait this long.
constexpr auto wait_limit = 30s;

// Stores on files of their own temporary folder, on a driven clock, with a sync listener.
struct StoresFixture {
    // The order of the members matters. The stores take the address of the clock and read the
    // paths through `this`, so these come first. Destruction runs in reverse, so the write that
    // the stores do on going still finds the clock, the paths and the folder.
    testing::TempFolder temp { "kovex-stores" };
    fs::path prefs_file { temp.path() / "prefs.json" };
    fs::path chart_state_file { temp.path() / "chart_state.json" };
    core::ManualClock clock { 1'700'000'000'000 };
    // The lambdas hold `this`, so a fixture has to stay where it was built; a copy would still
    // point at the paths of the first one.
    std::unique_ptr<Stores> stores { std::make_unique<Stores>(StoresOptions {
        .prefs_file = [this] { return std::optional(prefs_file); },
        .chart_state_file = [this] { return std::optional(chart_state_file); },
        .clock = &clock,
    }) };
    // It is registered before a test makes its first change, so no signal is missed. Registration
    // can yield nothing, which is why tests that use the receiver first assert that it is there.
    std::optional<SyncReceiver> receiver { register_sync_listener(stores->sync_channel()) };

    // This changes the state and leaves the file to the writer: nothing is on disk until the clock
    // passes the delay, a flush runs or the stores go.
    void set_dock_symbol(std::string symbol)
    {
        update_chart_prefs(
            dock_chart_slot(), [&](ChartPrefs& prefs) { prefs.symbol = symbol; }, stores->chart_state_store());
    }
    // No file, a text that does not parse and a state without a symbol all give an empty result,
    // so a comparison with a symbol fails in each of these cases.
    std::optional<std::string> stored_dock_symbol() const
    {
        if (!fs::exists(chart_state_file))
            return std::nullopt;
        auto const state = parse_chart_state(testing::read_file(chart_state_file));
        return state ? state->dock.symbol : std::nullopt;
    }
};

// No signal and a signal of another kind both give an empty list. A wrong signal thus fails the
// comparison in the test instead of throwing from std::get.
std::vector<SyncCategory> local_edit_categories(std::optional<SyncSignal> const& signal)
{
    if (!signal || !std::holds_alternative<SyncLocalEdit>(*signal))
        return {};
    return std::get<SyncLocalEdit>(*signal).categories;
}

// Unlike chart state, prefs are written before update_prefs returns: the clock never moves here.
// The flag is flipped rather than set, so the update is a real change whatever the default is. One
// update sends one signal that names both categories.
TEST(Stores, APrefsChangeIsSavedToTheirFileAndToldToTheirSyncListener)
{
    StoresFixture fixture;
    ASSERT_TRUE(fixture.receiver);
    update_prefs([](Prefs& prefs) { prefs.quit_on_close = !prefs.quit_on_close; }, fixture.stores->prefs_store());

    EXPECT_TRUE(fs::exists(fixture.prefs_file));
    EXPECT_EQ(local_edit_categories(fixture.receiver->try_receive()),
        (std::vector { SyncCategory::DesktopPrefs, SyncCategory::DesktopHotkeys }));
    EXPECT_FALSE(fixture.receiver->try_receive());
    EXPECT_EQ(fixture.stores->prefs_store().read([](Prefs const& prefs) { return prefs.quit_on_close; }),
        !default_prefs().quit_on_close);
}

// The quiet period is 400 ms of the driven clock. At 399 ms neither file nor signal may exist, and
// one more millisecond releases the write.
TEST(Stores, AChartChangeIsWrittenOnceTheirClockPassesTheQuietPeriod)
{
    StoresFixture fixture;
    ASSERT_TRUE(fixture.receiver);
    fixture.set_dock_symbol("AAPL");
    // The writer waits on the clock once it holds the request; moving the clock before that
    // would start its delay later.
    ASSERT_TRUE(fixture.clock.wait_for_alarms(1, wait_limit));

    fixture.clock.advance(399ms);
    EXPECT_FALSE(fixture.receiver->try_receive());
    EXPECT_FALSE(fs::exists(fixture.chart_state_file));

    fixture.clock.advance(1ms);
    // The write is not finished when advance returns, so this waits in real time. The signal
    // follows the write, which lets the next line read the file without waiting again.
    EXPECT_EQ(
        local_edit_categories(fixture.receiver->receive_for(wait_limit)), std::vector { SyncCategory::DesktopCharts });
    EXPECT_EQ(fixture.stored_dock_symbol(), "AAPL");
    EXPECT_FALSE(fixture.receiver->try_receive()) << "written once";
}

TEST(Stores, AFlushWritesAtOnceWithoutTheClockMoving)
{
    StoresFixture fixture;
    fixture.set_dock_symbol("MSFT");
    // The call returns only once the file is written, since the next line reads it at once.
    flush_chart_state_writer(fixture.stores->chart_state_writer());
    EXPECT_EQ(fixture.stored_dock_symbol(), "MSFT");
}

TEST(Stores, GoingWritesWhatIsPendingAndTellsTheChannelBeforeItGoes)
{
    StoresFixture fixture;
    ASSERT_TRUE(fixture.receiver);
    fixture.set_dock_symbol("SPY");
    // Only the stores go here. The receiver stays and still hands out the signal that was sent
    // while they were going.
    fixture.stores.reset();

    EXPECT_EQ(fixture.stored_dock_symbol(), "SPY");
    EXPECT_EQ(local_edit_categories(fixture.receiver->try_receive()), std::vector { SyncCategory::DesktopCharts });
}

// Both fixtures use the same folder prefix and file names, so the test also rests on each
// temporary folder getting a path of its own.
TEST(Stores, TwoStoresShareNothing)
{
    StoresFixture first;
    StoresFixture second;
    update_prefs([](Prefs& prefs) { prefs.quit_on_close = !prefs.quit_on_close; }, first.stores->prefs_store());

    EXPECT_TRUE(fs::exists(first.prefs_file));
    EXPECT_FALSE(fs::exists(second.prefs_file));
    EXPECT_EQ(second.stores->prefs_store().read([](Prefs const& prefs) { return prefs.quit_on_close; }),
        default_prefs().quit_on_close);
    EXPECT_TRUE(first.receiver->try_receive());
    EXPECT_FALSE(second.receiver->try_receive());
}

// GoogleTest runs suites whose name ends in DeathTest before the others, so that the child process
// is started before other tests have left threads behind.
TEST(StoresDeathTest, EachStoreBuiltWithoutAClockStopsTheProgramNamingIt)
{
    auto const no_file = [] { return std::optional<fs::path>(); };
    struct Case {
        char const* message;
        // The construction is wrapped in a function so that it runs inside EXPECT_DEATH, in the
        // child process, and not while the table is being built.
        std::function<void()> build;
    };
    // Each message is matched as a regular expression against the child's error output. Stores has
    // to name itself, so it must check the clock before it builds a store that would stop under
    // its own name.
    for (auto const& [message, build] : std::vector<Case> {
             { "no clock was given to Stores",
                 [&] { Stores const stores(StoresOptions { .prefs_file = no_file, .chart_state_file = no_file }); } },
             { "no clock was given to PrefsStore",
                 [&] { PrefsStore const store(PrefsStoreOptions { .file_path = no_file }); } },
             { "no clock was given to ChartStateStore",
                 [&] { ChartStateStore const store(ChartStateStoreOptions { .file_path = no_file }); } },
             { "no clock was given to ChartStateWriter",
                 [] { ChartStateWriter const writer(ChartStateWriterOptions {}); } },
         })
        EXPECT_DEATH(build(), message);
}

} // namespace
} // namespace kovex::storage
