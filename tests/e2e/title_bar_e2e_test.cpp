// The main window's own title bar under a window manager: dragging its free area moves the
// window, a double click maximises it, and dragging from one of its controls moves nothing.
#include "child_process.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

std::string at(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

TEST_F(TerminalOnScreen, DraggingTheTitleBarMovesTheWindowAndADoubleClickMaximisesIt)
{
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager({ *window_manager }, desktop.environment(), desktop.artefact("openbox.out.log"),
        desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(manager.started());
    ASSERT_TRUE(desktop.wait_for_window_manager(30s)) << "openbox did not take the screen";

    ChildProcess terminal({ KOVEX_E2E_TERMINAL }, desktop.environment(), desktop.artefact("terminal.out.log"),
        desktop.artefact("terminal.err.log"));
    ASSERT_TRUE(terminal.started());
    std::vector<std::string> windows;
    ASSERT_TRUE(wait_until(60s, [&] {
        windows = desktop.visible_windows();
        return !windows.empty() && terminal.err().find("first frame presented") != std::string::npos;
    })) << terminal.err();
    auto const window = windows.front();
    // The intro is over once the sign-in's outcome is known; the bar is drawn then.
    std::this_thread::sleep_for(3s);
    auto const start = desktop.geometry(window);
    ASSERT_TRUE(start);

    // A press on the bar's free area, a move, a release.
    int const bar_y = start->y + 20;
    desktop.xdotool("mousemove " + at(start->x + 800, bar_y) + " mousedown 1");
    for (int step = 1; step <= 4; ++step) {
        desktop.xdotool("mousemove " + at(start->x + 800 + 25 * step, bar_y + 25 * step));
        std::this_thread::sleep_for(50ms);
    }
    desktop.xdotool("mouseup 1");
    std::optional<WindowGeometry> moved;
    EXPECT_TRUE(wait_until(10s, [&] {
        moved = desktop.geometry(window);
        return moved && (moved->x != start->x || moved->y != start->y);
    })) << "the window did not move";
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->width, start->width);

    // A drag that starts on the bar's menu button moves nothing.
    int const button_x = moved->x + 108;
    int const button_y = moved->y + 21;
    desktop.xdotool("mousemove " + at(button_x, button_y) + " mousedown 1");
    for (int step = 1; step <= 4; ++step) {
        desktop.xdotool("mousemove " + at(button_x + 25 * step, button_y + 25 * step));
        std::this_thread::sleep_for(50ms);
    }
    desktop.xdotool("mouseup 1");
    std::this_thread::sleep_for(500ms);
    auto const after_control = desktop.geometry(window);
    ASSERT_TRUE(after_control);
    EXPECT_EQ(after_control->x, moved->x);
    EXPECT_EQ(after_control->y, moved->y);
    desktop.xdotool("key Escape");

    // A double click on the free area maximises the window to the screen.
    desktop.xdotool(
        "mousemove " + at(after_control->x + 800, after_control->y + 20) + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(wait_until(10s, [&] {
        auto const now = desktop.geometry(window);
        return now && now->width == 1920 && now->height == 1080;
    })) << "the window was not maximised";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("maximised.png")));

    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(30s), 0) << terminal.err();
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

} // namespace
} // namespace kovex::e2e
