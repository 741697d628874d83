// Signing in through the real window: the launcher starts the sandbox back end and the
// terminal, whose sign-in screen takes the demo user's email and password as typed keys, then
// the verification code the sandbox printed, and the main window follows with both of the
// sandbox's sockets streaming to it and a quote reaching the market store.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(TerminalOnScreen, TheDemoUserSignsInWithTypedKeysAndReachesTheMainWindow)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, true));
    // Both sockets of the sandbox the launcher started take the session: the market socket's
    // upgrade and its in-band sign-in, then the account socket's.
    EXPECT_TRUE(wait_until(30s, [&] {
        auto const log = launcher.err();
        return log.find("net: WebSocket authenticated") != std::string::npos
            && log.find("net: account WS authenticated") != std::string::npos;
    })) << launcher.err();
    // The account details in front in the default layout want the quotes of the demo account's
    // holdings; the sandbox answers the subscription with a snapshot of each, and its feed moves.
    EXPECT_TRUE(wait_until(30s, [&] {
        return launcher.err().find("market: first quote applied") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("main-window.png")));

    launcher.signal(SIGTERM);
    EXPECT_EQ(launcher.wait_for_exit(30s), 0) << launcher.err();
}

} // namespace
} // namespace kovex::e2e
