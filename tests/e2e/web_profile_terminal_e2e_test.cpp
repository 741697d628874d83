// The web views of the running terminal share one profile: with the web chart as the chart
// renderer and the live TV in the layout, the signed-in workspace opens the chart page and the
// live-TV page in one run, each loading through the one handler of the shared profile, whose
// folder, "WebView2" in the user's local data folder, is there and the user's own (0700).
#include "chart_on_screen.h"
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/storage/workspace/dock_layout_json.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The default dock with the chart in front of its island and the live TV in front of the
// bottom right one, and the web chart as the renderer, written before the first start.
void choose_web_chart_beside_the_tv(TerminalDesktop const& desktop)
{
    choose_web_chart(desktop);
    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";

    auto layout = core::default_dock_layout();
    auto const tv = core::TabId { core::PanelKind::Tv, 0 };
    std::erase(layout.hidden, tv);
    auto& columns = std::get<core::Split>(layout.root).children;
    auto& centre = std::get<core::Split>(columns[1].node).children;
    auto& chart_island = std::get<core::Island>(centre[0].node);
    chart_island.active = static_cast<std::uint64_t>(
        std::find(chart_island.tabs.begin(), chart_island.tabs.end(), core::TabId { core::PanelKind::Chart, 0 })
        - chart_island.tabs.begin());
    auto& right = std::get<core::Split>(columns[2].node).children;
    auto& tv_island = std::get<core::Island>(right[1].node);
    tv_island.tabs.insert(tv_island.tabs.begin(), tv);
    tv_island.active = 0;
    std::ofstream(folder / "layout.json") << storage::dock_layout_file_text(layout);
}

TEST_F(TerminalOnScreen, TheWebChartAndTheLiveTvLoadThroughOneProfileInAFolderOfTheUsersOwn)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the terminal with both pages on one stored profile never ends: as it
    // quits, its last thread waits for ever on a lock of the sanitizer's own allocator that an
    // ended thread of the web engine held. The developer's build runs this test.
    GTEST_SKIP() << "did not run: the AddressSanitizer runtime hangs as the terminal with both web pages quits";
#endif
    choose_web_chart_beside_the_tv(desktop);
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    // Each page boots only once every file it asked for came through the scheme.
    EXPECT_TRUE(wait_until(60s, [&] {
        auto const log = launcher.err();
        return log.find("chart page booted") != std::string::npos && log.find("tv page booted") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(2s); // both pages drawn for the picture
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("chart-and-tv.png")));

    auto const folder
        = std::filesystem::path(desktop.environment().at("XDG_DATA_HOME")) / "kovex-terminal" / "WebView2";
    struct stat status { };
    ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder << " is not there";
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder;
    EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
    EXPECT_EQ(launcher.err().find("web profile folder"), std::string::npos) << launcher.err();
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
