// Render timing in the signed-in window: with measuring on, the line logged once a second
// counts the frames the real frame loop drew in the main window and times the main view in each.
#include "canvas_harness.h"

#include <kovex/app/perf/perf_switch.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::Workspace;

TEST(MainViewPerf, WithMeasuringOnEachSecondsLineCountsTheMainWindowsFramesAndTimesTheMainView)
{
    // The switch is read once, on first use: this test turns it on unless the run set it.
    ::setenv("KOVEX_PERF", "1", 0);
    if (!app::perf_enabled())
        GTEST_SKIP() << "measuring is off for this run";
    kovex::testing::CapturedLog log("kovex::app::perf");
    Workspace w;
    w.sign_in();
    for (int frame = 0; frame < 25; ++frame) {
        w.test().advance_clock(100ms);
        w.window().refresh();
        w.test().run_until_parked();
    }
    auto const lines = log.at(spdlog::level::info);
    ASSERT_GE(lines.size(), 2u) << "a line a second of frames";
    // "perf: N frames, frame avg …ms p95 …ms max …ms | … | main N×…ms | …"
    std::smatch found;
    auto const& line = lines.back();
    ASSERT_TRUE(std::regex_search(line, found, std::regex(R"(^perf: (\d+) frames, frame avg [0-9.]+ms p95 )"))) << line;
    auto const frames = std::stoi(found[1]);
    EXPECT_GE(frames, 10) << "at least the frames asked for in the last second";
    EXPECT_THAT(line, HasSubstr(" | main " + std::to_string(frames) + "\u00D7"))
        << "the main view renders once a frame";
}

} // namespace
} // namespace kovex::features
