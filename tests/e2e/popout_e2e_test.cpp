// A widget popped out through the real window: after the demo user signs in, the watchlist's
// island button opens it in a window of its own, where its prices keep moving while the main
// window keeps its place; the same button brings it back and the window goes.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

std::size_t count_of(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The window point of the watchlist island's pop-out button, as the main view last logged it.
std::optional<std::pair<int, int>> watchlist_popout_button(std::string const& log)
{
    static std::regex const line(R"(dock pop-out button of Watchlist at (-?\d+),(-?\d+))");
    std::optional<std::pair<int, int>> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        found = std::pair { std::stoi((*it)[1]), std::stoi((*it)[2]) };
    return found;
}

TEST_F(TerminalOnScreen, AWidgetPopsOutIntoItsOwnWindowWithLivePricesAndComesBack)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(wait_until(30s, [&] { return launcher.err().find("dock workspace shown") != std::string::npos; }))
        << launcher.err();
    ASSERT_TRUE(wait_until(30s, [&] { return count_of(launcher.err(), "watchlist drew ") >= 1; })) << launcher.err();
    // The intro is gone a moment after the sign-in.
    std::this_thread::sleep_for(3s);
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    auto const button = watchlist_popout_button(launcher.err());
    ASSERT_TRUE(button) << "the pop-out button was never drawn";

    auto const press = [&] {
        desktop.xdotool("mousemove " + std::to_string(frame->x + button->first) + " "
            + std::to_string(frame->y + button->second) + " click 1");
    };
    press();
    ASSERT_TRUE(wait_until(15s, [&] {
        return launcher.err().find("pop-out window opened for Watchlist") != std::string::npos
            && desktop.visible_windows().size() >= 2;
    })) << launcher.err();

    // Drawn in its own window now, the watchlist's prices go on moving there.
    auto const drawn = count_of(launcher.err(), "watchlist drew ");
    EXPECT_TRUE(wait_until(15s, [&] { return count_of(launcher.err(), "watchlist drew ") > drawn + 2; }))
        << "no live prices in the pop-out window";
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("popout.png")));

    // The button in the main window brings it back; its window goes.
    press();
    EXPECT_TRUE(wait_until(15s, [&] {
        return launcher.err().find("pop-out brought back: Watchlist") != std::string::npos
            && desktop.visible_windows().size() == 1;
    })) << launcher.err();
    auto const back = count_of(launcher.err(), "watchlist drew ");
    EXPECT_TRUE(wait_until(15s, [&] { return count_of(launcher.err(), "watchlist drew ") > back; }))
        << "the watchlist is not drawn in the main window again";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("popout-back.png")));

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
