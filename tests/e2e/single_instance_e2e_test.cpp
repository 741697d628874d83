// Two copies of the terminal for one user on one screen: the later copy hands over to the
// running one and exits without a window; the running one shows its windows and quits cleanly
// on SIGTERM.
#include "child_process.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

bool logged(std::string const& log, std::string_view line)
{
    return log.find(line) != std::string::npos;
}

TEST_F(TerminalOnScreen, ASecondCopyHandsOverToTheRunningOneAndExitsWithoutAWindow)
{
    ChildProcess first({ KOVEX_E2E_TERMINAL }, desktop.environment(), desktop.artefact("first.out.log"),
        desktop.artefact("first.err.log"));
    ASSERT_TRUE(first.started());
    std::vector<std::string> windows;
    bool const up = wait_until(60s, [&] {
        windows = desktop.visible_windows();
        return !windows.empty() && logged(first.err(), "first frame presented");
    });
    ASSERT_TRUE(up) << "no window with its first frame within a minute\n" << first.err();
    ASSERT_EQ(windows.size(), 1u);

    ChildProcess second({ KOVEX_E2E_TERMINAL }, desktop.environment(), desktop.artefact("second.out.log"),
        desktop.artefact("second.err.log"));
    ASSERT_TRUE(second.started());
    // The windows on screen while the second copy runs, looked at as often as xdotool allows.
    std::size_t most_windows = 0;
    wait_until(30s, [&] {
        most_windows = std::max(most_windows, desktop.visible_windows().size());
        return !second.running();
    });
    EXPECT_EQ(second.wait_for_exit(0ms), 0) << second.err();
    EXPECT_TRUE(logged(second.err(), "single instance: Kovex is already running; bringing it to the front"))
        << second.err();
    EXPECT_FALSE(logged(second.err(), "first frame presented")) << "the second copy drew a window";
    EXPECT_EQ(most_windows, 1u) << "a window appeared while the second copy ran";
    EXPECT_EQ(desktop.visible_windows(), windows);

    EXPECT_TRUE(wait_until(10s, [&] {
        return logged(first.err(), "single instance: a later copy asked to show the windows");
    })) << first.err();
    EXPECT_TRUE(first.running());

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_for_exit(30s), 0) << first.err();
}

} // namespace
} // namespace kovex::e2e
