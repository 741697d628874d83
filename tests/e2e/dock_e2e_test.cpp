// The signed-in main window's dock through the real window: after the demo user signs in, the
// dock draws the default layout's islands with their tab strips, and a tab dragged by the
// pointer onto another island moves there, layout.json holding the new tree after the drop.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;
// The main window's title bar above the workspace.
constexpr int title_bar_height = 42;

// Whether the stored layout shows the primary account details in the island of the watchlist.
bool account_details_beside_watchlist(std::filesystem::path const& folder)
{
    if (!std::filesystem::exists(folder / "layout.json"))
        return false;
    // Dates the copy of a file that does not read, which the test would not look at.
    core::ManualClock const clock;
    auto const layout = storage::load_dock_layout(folder, clock);
    auto const account = core::dock_find_island_of_tab(layout, { core::PanelKind::AccountDetails, 0 });
    return account && account == core::dock_find_island_of_tab(layout, { core::PanelKind::Watchlist, 0 });
}

TEST_F(TerminalOnScreen, TheSignedInWindowShowsTheDockAndATabDraggedOntoAnotherIslandIsSavedThere)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));

    // The default layout: eleven tabs in seven islands, the live TV hidden.
    ASSERT_TRUE(wait_until(30s, [&] {
        return launcher.err().find("dock workspace shown: 11 tabs") != std::string::npos;
    })) << launcher.err();
    // The intro is gone a moment after the sign-in.
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("dock.png")));
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);

    // The left column takes 19 % of the width: the account details above (42 % of the height),
    // the watchlist below. The first tab sits at the top-left corner; the drop goes to the middle
    // of the watchlist's island.
    int const top = frame->y + title_bar_height;
    int const height = frame->height - title_bar_height;
    int const column = static_cast<int>((frame->width - 8) * 0.19);
    int const from_x = frame->x + 24;
    int const from_y = top + 12;
    int const to_x = frame->x + column / 2;
    int const to_y = top + static_cast<int>(height * (0.42 + 0.58 / 2));
    drag_on_screen(desktop, from_x, from_y, to_x, to_y);

    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
    EXPECT_TRUE(wait_until(10s, [&] { return account_details_beside_watchlist(folder); }))
        << "layout.json does not hold the dropped tab";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("dock-after-drop.png")));

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
