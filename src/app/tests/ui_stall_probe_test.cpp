// The UI stall probe: how late a wake must be to be reported, and the probe task on a driven clock.
#include <kovex/app/probe/ui_stall_probe.h>

#include <gui/app.h>
#include <gui/test.h>
#include <kovex/net/stall_probe.h>
#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The probe means to wake every 10 ms, so lateness is the elapsed time less 10 ms, cut to whole
// milliseconds. An elapsed 83.9 ms is 73.9 ms late and reads 73, while 59.9 ms is 49.9 ms late and
// stays below the limit that 60 ms just meets.
TEST(UiStallLine, ReportsLatenessOfFiftyMillisecondsOrMoreInWholeMilliseconds)
{
    struct Case {
        gui::Duration elapsed;
        // Empty when the wake was not late enough to report.
        std::optional<std::string> line;
    };
    for (auto const& c : std::array<Case, 6> { {
             { 120ms, "stall-probe ui: main thread blocked ~110ms" },
             { 83'900us, "stall-probe ui: main thread blocked ~73ms" },
             { 59'900us, std::nullopt },
             { 60ms, "stall-probe ui: main thread blocked ~50ms" },
             { 10ms, std::nullopt },
             { 3ms, std::nullopt },
         } })
        EXPECT_EQ(ui_stall_line(c.elapsed), c.line) << c.elapsed.count();
}

TEST(RunUiStallProbe, WarnsWhenTheUiThreadWakesItLate)
{
    gui::TestApp test;
    testing::CapturedLog log("kovex::app::stall_probe");
    auto probe = test.app().foreground().spawn(run_ui_stall_probe(test.app().clock()));
    // Lets the probe run up to its first wait, so that there is a pending wake for the clock to
    // reach.
    test.run_until_parked();

    // advance_clock runs the timers as they fall due, so a whole second passes with no late wake.
    // Moving the clock directly, as below, runs nothing until the next run_until_parked.
    test.advance_clock(1s);
    EXPECT_EQ(log.warnings(), Lines {}) << "woken on time";

    // The clock moves on while nothing runs, as when the UI thread is busy.
    test.clock().advance(83'900us);
    test.run_until_parked();
    EXPECT_EQ(log.warnings(), Lines { "stall-probe ui: main thread blocked ~73ms" });

    test.clock().advance(59'900us);
    test.run_until_parked();
    // The list still holds just the earlier line, so the second delay added none.
    EXPECT_EQ(log.warnings(), Lines { "stall-probe ui: main thread blocked ~73ms" }) << "49.9 ms late";
}

TEST(StartUiStallProbe, StartsNothingWhileTheProbeIsOff)
{
    if (net::stall_probe_enabled())
        GTEST_SKIP() << "KOVEX_STALL_PROBE is set for this run";
    gui::TestApp test;
    testing::CapturedLog log("kovex::app::stall_probe");
    start_ui_stall_probe(test.app());
    test.run_until_parked();
    // A running probe would be waiting on a timer, so having none due shows that it was not
    // started.
    EXPECT_FALSE(test.app().foreground().next_timer_due());
    test.clock().advance(1s);
    test.run_until_parked();
    EXPECT_EQ(log.warnings(), Lines {});
}

} // namespace
} // namespace kovex::app
