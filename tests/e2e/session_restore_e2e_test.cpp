// A restart of the launcher restores the session as a broker's would: the demo user signs in,
// the launcher is quit, and the launcher run again starts a new sandbox back end, which honours
// the refresh token the last one issued; the terminal comes back signed in without the sign-in
// screen, with the role the sign-in gave, and its sockets take the restored session.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The role of the terminal's "logged in (role: …)" line; none before it logged one.
std::optional<std::string> logged_role(std::string const& log)
{
    static std::regex const line(R"(logged in \(role: ([^)]*\)?)\))");
    std::smatch found;
    if (!std::regex_search(log, found, line))
        return std::nullopt;
    return found[1].str();
}

TEST_F(TerminalOnScreen, ARestartedLauncherRestoresTheSessionWithItsRoleWithoutTheSignInScreen)
{
    std::string signed_in_role;
    {
        LaunchedTerminal terminal;
        ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
        ASSERT_TRUE(sign_in_demo_user(desktop, *terminal.launcher, terminal.window, false));
        ASSERT_TRUE(wait_until(30s, [&] { return logged_role(terminal.launcher->err()).has_value(); }));
        signed_in_role = *logged_role(terminal.launcher->err());
        EXPECT_EQ(signed_in_role, R"(Some("trader"))");
        ASSERT_TRUE(quit_launched(terminal));
    }

    // The same user's folders, a new launcher and with it a new sandbox.
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(wait_until(60s, [&] { return logged_role(launcher.err()).has_value(); }))
        << "the session was not restored\n"
        << launcher.err();
    EXPECT_EQ(logged_role(launcher.err()), signed_in_role) << "the role a sign-in gives";
    EXPECT_EQ(launcher.err().find("sign-in screen shown"), std::string::npos) << launcher.err();
    EXPECT_EQ(launcher.err().find("session restore"), std::string::npos) << "a refused or failed restore";
    // The restored session is a working one: both sockets of the new sandbox take it and the
    // account's quotes arrive.
    EXPECT_TRUE(wait_until(30s, [&] {
        auto const log = launcher.err();
        return log.find("net: WebSocket authenticated") != std::string::npos
            && log.find("net: account WS authenticated") != std::string::npos
            && log.find("market: first quote applied") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("restored.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
