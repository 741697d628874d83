// The signed-in main window's canvas through the real window: after the demo user signs in, the
// title bar's mode switch shows the default canvas, a window dragged by its title bar moves there
// and Ctrl with a wheel notch away from the user zooms in; canvas.json holds both afterwards.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;
// The main window's title bar above the workspace.
constexpr int title_bar_height = 42;
// The default canvas's second window, a chart (the first lies under the tool rail and the zoom
// toolbar), and its title bar's height at zoom 1.
constexpr int chart_window_x = 256;
constexpr int chart_window_y = 8;
constexpr int chart_window_width = 800;
constexpr int canvas_title_height = 35;
// How far the test drags it: clear of every neighbour's edges, so that nothing snaps.
constexpr int drag_x = 37;
constexpr int drag_y = 53;

std::string at(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

std::optional<core::CanvasLayout> stored_canvas(std::filesystem::path const& folder)
{
    std::ifstream file(folder / "canvas.json");
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    auto layout = storage::parse_canvas_layout(text.str(), 1);
    if (!layout)
        return std::nullopt;
    return *layout;
}

// Whether canvas.json holds the moved chart and the zoom of one notch (1.08).
bool holds_moved_window_and_zoom(std::filesystem::path const& folder)
{
    auto const layout = stored_canvas(folder);
    if (!layout || layout->mode != core::WorkspaceMode::Canvas)
        return false;
    auto const chart = std::find_if(layout->windows.begin(), layout->windows.end(),
        [](core::CanvasWindow const& window) { return window.kind == core::PanelKind::Chart; });
    return chart != layout->windows.end() && chart->x == chart_window_x + drag_x && chart->y == chart_window_y + drag_y
        && std::abs(layout->zoom - 1.08f) < 1e-4f;
}

TEST_F(TerminalOnScreen, TheCanvasShowsAfterTheModeSwitchAndAMovedWindowAndTheZoomAreSaved)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(wait_until(30s, [&] { return launcher.err().find("dock workspace shown") != std::string::npos; }))
        << launcher.err();
    // The intro is gone and the accounts are in the title bar a moment after the sign-in.
    std::this_thread::sleep_for(3s);
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);

    // The mode switch sits in the title bar's right group, left of the order ticket and AI chat
    // buttons, the account picker, the settings and the dock presets buttons and the three window
    // controls: 520 px from the right edge with the account picker, 319 px without it.
    int const right = frame->x + frame->width;
    int const bar_y = frame->y + title_bar_height / 2;
    bool shown = false;
    for (int const from_right : { 520, 319 }) {
        desktop.xdotool("mousemove " + at(right - from_right, bar_y) + " click 1");
        shown = wait_until(5s, [&] { return launcher.err().find("canvas workspace shown") != std::string::npos; });
        if (shown)
            break;
    }
    ASSERT_TRUE(shown) << launcher.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("canvas.png")));

    // The chart's title bar, dragged in steps.
    int const top = frame->y + title_bar_height;
    int const from_x = frame->x + chart_window_x + chart_window_width / 2;
    int const from_y = top + chart_window_y + canvas_title_height / 2;
    drag_on_screen(desktop, from_x, from_y, from_x + drag_x, from_y + drag_y);
    std::this_thread::sleep_for(300ms);

    // One notch away from the user with Ctrl held, over the chart beside it.
    desktop.xdotool("mousemove " + at(frame->x + 600, top + 300) + " keydown ctrl click 4 keyup ctrl");

    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
    EXPECT_TRUE(wait_until(10s, [&] { return holds_moved_window_and_zoom(folder); }))
        << "canvas.json does not hold the moved window and the zoom";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("canvas-after-drag-and-zoom.png")));

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
