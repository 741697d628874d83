// The watchlist in the signed-in window: the sandbox back end runs on its own, so that the
// terminal can be stopped and started again against the same lists. After the sign-in, the
// default layout's watchlist shows the sandbox's list with prices that move; a symbol typed into
// its empty last row is saved and, after a restart of the terminal, comes back from the sandbox.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

std::optional<DemoUser> sandbox_user(std::string const& out)
{
    static std::regex const line(R"(demo user: (\S+) password: (\S+) verification code: (\S+))");
    std::smatch found;
    if (!std::regex_search(out, found, line))
        return std::nullopt;
    return DemoUser { found[1], found[2], found[3] };
}

struct StartedTerminal {
    std::unique_ptr<ChildProcess> process;
    std::string window;
};

::testing::AssertionResult start_terminal(TerminalDesktop& desktop, std::string const& name, StartedTerminal& started)
{
    started.process = std::make_unique<ChildProcess>(std::vector<std::string> { KOVEX_E2E_TERMINAL },
        desktop.environment(), desktop.artefact(name + ".out.log"), desktop.artefact(name + ".err.log"));
    if (!started.process->started())
        return ::testing::AssertionFailure() << "the terminal did not start";
    std::vector<std::string> windows;
    if (!wait_until(60s, [&] {
            windows = desktop.visible_windows();
            return !windows.empty() && started.process->err().find("first frame presented") != std::string::npos;
        }))
        return ::testing::AssertionFailure() << "no main window: " << started.process->err();
    started.window = windows.front();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult stop(ChildProcess& child)
{
    child.signal(SIGTERM);
    auto const code = child.wait_for_exit(30s);
    if (code != 0)
        return ::testing::AssertionFailure() << "exited with " << code.value_or(-1) << ": " << child.err();
    return ::testing::AssertionSuccess();
}

TEST_F(TerminalOnScreen, TheWatchlistShowsLivePricesAndATypedSymbolComesBackAfterARestart)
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
    ASSERT_TRUE(wait_until(60s, [&] { return (user = sandbox_user(sandbox.out())).has_value(); })) << sandbox.err();

    StartedTerminal first;
    ASSERT_TRUE(start_terminal(desktop, "terminal", first));
    auto& log = *first.process;
    ASSERT_TRUE(sign_in_user(desktop, *user, log, first.window, false));
    ASSERT_TRUE(wait_until(30s, [&] {
        return log.err().find("watchlist shows 4 symbol(s): KVXA, BRKT, SPX5, QQQN") != std::string::npos;
    })) << log.err();

    // A price drawn, then another one within 3 s.
    ASSERT_TRUE(wait_until(30s, [&] { return occurrences(log.err(), "watchlist drew KVXA at") >= 1; })) << log.err();
    auto const drawn = occurrences(log.err(), "watchlist drew KVXA at");
    EXPECT_TRUE(wait_until(3s, [&] { return occurrences(log.err(), "watchlist drew KVXA at") > drawn; }))
        << "the price did not move within 3 s";
    // The intro is gone a moment after the sign-in.
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist.png")));

    auto const frame = desktop.geometry(first.window);
    ASSERT_TRUE(frame);
    auto const add_row = last_logged_position(log.err(), "watchlist add row");
    ASSERT_TRUE(add_row) << "the add row was never drawn";
    desktop.xdotool("mousemove " + std::to_string(frame->x + add_row->first) + " "
        + std::to_string(frame->y + add_row->second) + " click 1");
    std::this_thread::sleep_for(500ms);
    desktop.xdotool("type --delay 60 'NEWX'");
    desktop.xdotool("key Return");
    std::string const with_new = "watchlist shows 5 symbol(s): KVXA, BRKT, SPX5, QQQN, NEWX";
    ASSERT_TRUE(wait_until(15s, [&] { return log.err().find(with_new) != std::string::npos; })) << log.err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist-added.png")));
    ASSERT_TRUE(stop(log));

    // Started again, the terminal restores its session and the list comes from the sandbox.
    StartedTerminal second;
    ASSERT_TRUE(start_terminal(desktop, "terminal-again", second));
    auto& again = *second.process;
    ASSERT_TRUE(wait_until(30s, [&] {
        return again.err().find("logged in") != std::string::npos
            || again.err().find("sign-in screen shown") != std::string::npos;
    })) << again.err();
    if (again.err().find("logged in") == std::string::npos) {
        ASSERT_TRUE(sign_in_user(desktop, *user, again, second.window, false));
    }
    EXPECT_TRUE(wait_until(30s, [&] { return again.err().find(with_new) != std::string::npos; })) << again.err();
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("watchlist-after-restart.png")));
    EXPECT_TRUE(stop(again));
    EXPECT_TRUE(stop(sandbox));
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

} // namespace
} // namespace kovex::e2e
