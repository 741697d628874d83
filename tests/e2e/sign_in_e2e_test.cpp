// Signing in through the real window: the launcher starts the sandbox back end and the
// terminal, whose sign-in screen takes the demo user's email and password as typed keys, then
// the verification code the sandbox printed, and the main window follows with both of the
// sandbox's sockets streaming to it.
#include "child_process.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int local_dev_port = 18080;

struct DemoUser {
    std::string email;
    std::string password;
    std::string code;
};

std::optional<DemoUser> demo_user(std::string const& launcher_out)
{
    static std::regex const line(R"(email\s+(\S+)\s+password\s+(\S+)\s+verification code\s+(\S+))");
    std::smatch found;
    if (!std::regex_search(launcher_out, found, line))
        return std::nullopt;
    return DemoUser { found[1], found[2], found[3] };
}

TEST_F(TerminalOnScreen, TheDemoUserSignsInWithTypedKeysAndReachesTheMainWindow)
{
    ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager({ *window_manager }, desktop.environment(), desktop.artefact("openbox.out.log"),
        desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(manager.started());
    ChildProcess launcher({ KOVEX_E2E_LAUNCH_SCRIPT, "--terminal", KOVEX_E2E_TERMINAL, "--sandbox", KOVEX_E2E_SANDBOX,
                              "--port", std::to_string(local_dev_port) },
        desktop.environment(), desktop.artefact("launch.out.log"), desktop.artefact("launch.err.log"));
    ASSERT_TRUE(launcher.started());

    std::vector<std::string> windows;
    ASSERT_TRUE(wait_until(60s, [&] {
        windows = desktop.visible_windows();
        return !windows.empty() && launcher.err().find("first frame presented") != std::string::npos;
    })) << launcher.err();
    auto const user = demo_user(launcher.out());
    ASSERT_TRUE(user) << launcher.out();
    // The sign-in screen shows once the stored session is known to be missing.
    ASSERT_TRUE(wait_until(30s, [&] { return launcher.err().find("sign-in screen shown") != std::string::npos; }))
        << launcher.err();
    desktop.xdotool("windowactivate --sync " + windows.front());
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("sign-in.png")));

    desktop.xdotool("type --delay 30 '" + user->email + "'");
    desktop.xdotool("key Tab");
    desktop.xdotool("type --delay 30 '" + user->password + "'");
    desktop.xdotool("key Return");
    ASSERT_TRUE(wait_until(30s, [&] {
        return launcher.err().find("verification code step shown") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("verification-code.png")));
    desktop.xdotool("type --delay 60 '" + user->code + "'");

    EXPECT_TRUE(wait_until(30s, [&] { return launcher.err().find("logged in") != std::string::npos; }))
        << launcher.err();
    // Both sockets of the sandbox the launcher started take the session: the market socket's
    // upgrade and its in-band sign-in, then the account socket's.
    EXPECT_TRUE(wait_until(30s, [&] {
        auto const log = launcher.err();
        return log.find("net: WebSocket authenticated") != std::string::npos
            && log.find("net: account WS authenticated") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("main-window.png")));

    launcher.signal(SIGTERM);
    EXPECT_EQ(launcher.wait_for_exit(30s), 0) << launcher.err();
}

} // namespace
} // namespace kovex::e2e
