// The settings page in the running terminal: opened from the title bar after signing in to the
// sandbox, its Light theme card redraws the whole window in the light palette, and the choice is
// still there after a restart.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// Drives the running terminal from outside: xdotool clicks at positions read from its log, pixel
// samples from screenshots and one line of its theme file. The helpers return an empty optional or
// a failed assertion result when a step times out or cannot be read, and the test asserts on
// these. Lightness is measured once before the theme is clicked, and each later picture is judged
// against that number. Both terminal runs get the same environment, so the second reads the
// folders the first wrote.
std::optional<std::string> main_window(TerminalDesktop& desktop, ChildProcess& terminal)
{
    std::vector<std::string> windows;
    // Both conditions count: a window can be on screen before anything is drawn in it. The list is
    // refilled on each poll, so after success it is not empty and front() is valid.
    if (!wait_until(60s, [&] {
            windows = desktop.visible_windows();
            return !windows.empty() && terminal.err().find("first frame presented") != std::string::npos;
        }))
        return std::nullopt;
    return windows.front();
}

// Clicks the control whose position the terminal logged under the label.
::testing::AssertionResult click_logged(
    TerminalDesktop& desktop, ChildProcess& terminal, std::string const& window, std::string const& label)
{
    std::optional<std::pair<int, int>> at;
    if (!wait_until(20s, [&] { return (at = last_logged_position(terminal.err(), label)).has_value(); }))
        return ::testing::AssertionFailure() << "never logged: " << label;
    // Logged positions count from the window's corner, while xdotool moves in screen coordinates:
    // a window at (100, 50) and a logged (30, 20) give a click at 130 70.
    auto const frame = desktop.geometry(window);
    if (!frame)
        return ::testing::AssertionFailure() << "no window geometry";
    desktop.xdotool(
        "mousemove " + std::to_string(frame->x + at->first) + " " + std::to_string(frame->y + at->second) + " click 1");
    // Time for the interface to react before the next step. Success means only that the click was
    // sent, not that the control answered.
    std::this_thread::sleep_for(500ms);
    return ::testing::AssertionSuccess();
}

// The mean lightness (0 .. 255) of a band across the window just under its title bar.
std::optional<double> window_lightness(TerminalDesktop& desktop, std::string const& window, std::string const& name)
{
    auto const frame = desktop.geometry(window);
    auto const png = desktop.artefact(name);
    if (!frame || !desktop.screenshot(png))
        return std::nullopt;
    QImage const image(QString::fromStdString(png.string()));
    if (image.isNull())
        return std::nullopt;
    double sum = 0;
    int count = 0;
    int const y = frame->y + 120;
    // Samples every seventh pixel of one row, leaving out 10 pixels at either side; a 1000 pixel
    // wide window at x 0 gives 140 samples, from 10 to 983. The screenshot covers the whole
    // screen, so the window's offset is part of each coordinate.
    for (int x = frame->x + 10; x < frame->x + frame->width - 10; x += 7) {
        sum += QColor(image.pixel(x, y)).lightness();
        ++count;
    }
    // A window 20 pixels wide or less yields no samples, and the empty result avoids a division by
    // zero.
    return count ? std::optional(sum / count) : std::nullopt;
}

std::string file_text(std::filesystem::path const& path)
{
    // A missing or empty file leaves the text empty, so the caller can poll before the terminal
    // has written it. getline drops the newline, so "light" matches with or without one.
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

TEST_F(TerminalOnScreen, SettingsOpenFromTheTitleBarAndTheLightThemeRedrawsAndStays)
{
    ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager(std::vector<std::string> { *window_manager }, desktop.environment(),
        desktop.artefact("openbox.out.log"), desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(desktop.wait_for_window_manager(30s));
    ChildProcess sandbox(std::vector<std::string> { KOVEX_E2E_SANDBOX, "--port", std::to_string(local_dev_port),
                             "--seed", "1", "--feed-ms", "1000" },
        desktop.environment(), desktop.artefact("sandbox.out.log"), desktop.artefact("sandbox.err.log"));
    std::optional<DemoUser> user;
    ASSERT_TRUE(wait_until(60s, [&] { return (user = sandbox_demo_user(sandbox.out())).has_value(); }))
        << sandbox.err();

    ChildProcess terminal(std::vector<std::string> { KOVEX_E2E_TERMINAL }, desktop.environment(),
        desktop.artefact("terminal.out.log"), desktop.artefact("terminal.err.log"));
    ASSERT_TRUE(terminal.started());
    auto const window = main_window(desktop, terminal);
    ASSERT_TRUE(window) << terminal.err();
    ASSERT_TRUE(sign_in_user(desktop, *user, terminal, *window, false));
    // The intro is gone a moment after the sign-in.
    std::this_thread::sleep_for(3s);
    auto const dark = window_lightness(desktop, *window, "settings-before.png");
    ASSERT_TRUE(dark);

    ASSERT_TRUE(click_logged(desktop, terminal, *window, "title bar settings"));
    ASSERT_TRUE(click_logged(desktop, terminal, *window, "settings nav appearance"));
    ASSERT_TRUE(click_logged(desktop, terminal, *window, "settings theme light"));
    auto const theme_file
        = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal" / "theme.txt";
    // The file shows that the choice was stored, not that the window was repainted, hence the
    // further pause before the picture.
    ASSERT_TRUE(wait_until(10s, [&] { return file_text(theme_file) == "light"; })) << terminal.err();
    std::this_thread::sleep_for(1s);
    auto const light = window_lightness(desktop, *window, "settings-light.png");
    ASSERT_TRUE(light);
    // Lightness ends at 255, so a starting value of 30 needs more than 110 here, and one of 175 or
    // more could never pass.
    EXPECT_GT(*light, *dark + 80) << "the window was not redrawn in the light palette";

    // Done closes the page; the workspace is light as well.
    desktop.xdotool("key Escape");
    std::this_thread::sleep_for(1s);
    // The settings page is closed again, so this picture compares the workspace with the workspace
    // measured before the theme changed.
    auto const workspace = window_lightness(desktop, *window, "settings-closed-light.png");
    ASSERT_TRUE(workspace);
    EXPECT_GT(*workspace, *dark + 40);

    // The first copy has to be gone before the next start: with the same runtime folder, a second
    // copy would hand over to it and exit without a window.
    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(30s), 0) << terminal.err();

    // The choice is kept: started again, the terminal opens light.
    ChildProcess again(std::vector<std::string> { KOVEX_E2E_TERMINAL }, desktop.environment(),
        desktop.artefact("terminal-again.out.log"), desktop.artefact("terminal-again.err.log"));
    // The second run has a log of its own, so the first run's "first frame presented" cannot end
    // this wait early.
    auto const second = main_window(desktop, again);
    ASSERT_TRUE(second) << again.err();
    std::this_thread::sleep_for(3s);
    auto const restarted = window_lightness(desktop, *second, "settings-after-restart.png");
    ASSERT_TRUE(restarted);
    EXPECT_GT(*restarted, *dark + 40);
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait_for_exit(30s), 0) << again.err();
    sandbox.signal(SIGTERM);
    sandbox.wait_for_exit(30s);
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

} // namespace
} // namespace kovex::e2e
