// The signed-in main window's canvas through the real window: after the demo user signs in, the
// title bar's mode switch shows the default canvas, a window dragged by its title bar moves there
// and Ctrl with a wheel notch away from the user zooms in; canvas.json holds both afterwards. At
// scale 2 on a 2560 x 1440 screen, a window resizes from its bottom edge, its right edge and its
// bottom-right corner, each pressed on the border line's outermost device pixel.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Signs the demo user in, then shows the canvas with the title bar's mode switch; the main
// window's frame on the screen, device pixels, or nothing when a step failed (a failure
// recorded). The mode switch sits in the title bar's right group, left of the order ticket and
// AI chat buttons, the account picker, the settings and the dock presets buttons and the three
// window controls: 520 px from the right edge with the account picker, 319 px without it.
std::optional<WindowGeometry> sign_in_and_show_canvas(TerminalDesktop& desktop, LaunchedTerminal& terminal, int scale)
{
    auto& launcher = *terminal.launcher;
    bool const signed_in = sign_in_demo_user(desktop, launcher, terminal.window, false)
        && wait_until(30s, [&] { return launcher.err().find("dock workspace shown") != std::string::npos; });
    EXPECT_TRUE(signed_in) << launcher.err();
    if (!signed_in)
        return std::nullopt;
    // The intro is gone and the accounts are in the title bar a moment after the sign-in.
    std::this_thread::sleep_for(3s);
    auto const frame = desktop.geometry(terminal.window);
    EXPECT_TRUE(frame);
    if (!frame)
        return std::nullopt;
    int const right = frame->x + frame->width;
    int const bar_y = frame->y + scale * title_bar_height / 2;
    for (int const from_right : { 520, 319 }) {
        desktop.xdotool("mousemove " + at(right - scale * from_right, bar_y) + " click 1");
        if (wait_until(5s, [&] { return launcher.err().find("canvas workspace shown") != std::string::npos; })) {
            std::this_thread::sleep_for(1s);
            EXPECT_TRUE(desktop.screenshot(desktop.artefact("canvas.png")));
            return frame;
        }
    }
    ADD_FAILURE() << "the canvas did not show\n" << launcher.err();
    return std::nullopt;
}

std::filesystem::path config_folder(TerminalDesktop const& desktop)
{
    return std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
}

TEST_F(TerminalOnScreen, TheCanvasShowsAfterTheModeSwitchAndAMovedWindowAndTheZoomAreSaved)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto const frame = sign_in_and_show_canvas(desktop, terminal, 1);
    ASSERT_TRUE(frame);

    // The chart's title bar, dragged in steps.
    int const top = frame->y + title_bar_height;
    int const from_x = frame->x + chart_window_x + chart_window_width / 2;
    int const from_y = top + chart_window_y + canvas_title_height / 2;
    drag_on_screen(desktop, from_x, from_y, from_x + drag_x, from_y + drag_y);
    std::this_thread::sleep_for(300ms);

    // One notch away from the user with Ctrl held, over the chart beside it.
    desktop.xdotool("mousemove " + at(frame->x + 600, top + 300) + " keydown ctrl click 4 keyup ctrl");

    auto const folder = config_folder(desktop);
    EXPECT_TRUE(wait_until(10s, [&] { return holds_moved_window_and_zoom(folder); }))
        << "canvas.json does not hold the moved window and the zoom";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("canvas-after-drag-and-zoom.png")));

    EXPECT_TRUE(quit_launched(terminal));
}

class CanvasAtScaleTwo : public TerminalOnScreen {
protected:
    DesktopScreen screen() const override { return { { 2560, 1440 }, 2 }; }
};

// The chart's rectangle in canvas.json, when it holds the canvas.
std::optional<core::CanvasRect> stored_chart(std::filesystem::path const& folder)
{
    auto const layout = stored_canvas(folder);
    if (!layout || layout->mode != core::WorkspaceMode::Canvas)
        return std::nullopt;
    auto const chart = std::find_if(layout->windows.begin(), layout->windows.end(),
        [](core::CanvasWindow const& window) { return window.kind == core::PanelKind::Chart; });
    if (chart == layout->windows.end())
        return std::nullopt;
    return core::CanvasRect { chart->x, chart->y, chart->w, chart->h };
}

TEST_F(CanvasAtScaleTwo, AWindowResizesFromItsEdgesAndCornerPressedOnItsBorderLine)
{
    constexpr int scale = 2;
    constexpr int chart_window_height = 550;
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto const frame = sign_in_and_show_canvas(desktop, terminal, scale);
    ASSERT_TRUE(frame);
    auto const folder = config_folder(desktop);
    // The canvas viewport starts under the title bar; the default canvas shows at zoom 1.
    int const left = frame->x;
    int const top = frame->y + scale * title_bar_height;
    struct Step {
        char const* what;
        // Grows the chart by these canvas units to the right and down.
        int right;
        int down;
        core::CanvasRect after;
    };
    constexpr float x = chart_window_x;
    constexpr float y = chart_window_y;
    constexpr float w = chart_window_width;
    constexpr float h = chart_window_height;
    // Each step presses where the one before left the chart's edge; clear of the neighbours'
    // edges, so nothing snaps.
    std::array<Step, 3> const steps { {
        { "bottom-edge", 0, 30, { x, y, w, h + 30 } },
        { "right-edge", 30, 0, { x, y, w + 30, h + 30 } },
        { "corner", 30, 30, { x, y, w + 60, h + 60 } },
    } };
    core::CanvasRect drawn { x, y, w, h };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.what);
        // The outermost device pixel of the chart's border: its right or bottom line, else the
        // middle of the edge.
        int const press_x = left
            + (step.right != 0 ? scale * static_cast<int>(drawn.x + drawn.w) - 1
                               : scale * static_cast<int>(drawn.x + drawn.w / 2));
        int const press_y = top
            + (step.down != 0 ? scale * static_cast<int>(drawn.y + drawn.h) - 1
                              : scale * static_cast<int>(drawn.y + drawn.h / 2));
        drag_on_screen(desktop, press_x, press_y, press_x + scale * step.right, press_y + scale * step.down);
        EXPECT_TRUE(wait_until(10s, [&] {
            auto const chart = stored_chart(folder);
            return chart && chart->x == step.after.x && chart->y == step.after.y && chart->w == step.after.w
                && chart->h == step.after.h;
        })) << "canvas.json does not hold the resized chart";
        EXPECT_TRUE(desktop.screenshot(desktop.artefact(std::string("resized-") + step.what + ".png")));
        drawn = step.after;
    }
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
