// The title bar's connection light against the sandbox back end: green once the demo user is
// signed in, and green for a minute of streaming with the sandbox on loopback and no default
// route (the test's own network namespace has none); with the market socket dropped and new ones
// refused for a while through the sandbox's control interface, it turns red once the outage
// reaches 20 s, and green again by itself when the socket reconnects.
#include "child_process.h"
#include "demo_sign_in.h"
#include "sandbox_book.h"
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

// A request to the sandbox's control interface, through curl; whether it answered 200.
bool control(TerminalDesktop& desktop, std::string const& path, std::string const& body, std::string const& name)
{
    auto const program = kovex::testing::find_on_path("curl");
    if (!program)
        return false;
    ChildProcess curl(std::vector<std::string> { *program, "-s", "-o", "/dev/null", "-w", "%{http_code}", "-X", "POST",
                          "-H", "Content-Type: application/json", "-H", control_key_field(), "-d", body,
                          "http://127.0.0.1:" + std::to_string(local_dev_port) + path },
        desktop.environment(), desktop.artefact(name + ".out.log"), desktop.artefact(name + ".err.log"));
    return curl.wait_for_exit(10s) == 0 && curl.out() == "200";
}

std::size_t position_of(std::string const& log, std::string const& line, std::size_t from)
{
    return log.find(line, from);
}

TEST_F(TerminalOnScreen, TheConnectionLightStaysGreenForAMinuteTurnsRedWhileTheMarketSocketIsDownAndGreenByItself)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(wait_until(30s, [&] {
        return launcher.err().find("connection light: Connected") != std::string::npos;
    })) << launcher.err();
    auto const green = launcher.err().size();
    // Three of the account socket's 20 s keep-alives, and its 65 s silence limit: the light logs
    // every change it shows, and shows none.
    std::this_thread::sleep_for(70s);
    EXPECT_EQ(launcher.err().find("connection light: ", green), std::string::npos) << launcher.err().substr(green);
    EXPECT_EQ(launcher.err().find(" dropped after ", green), std::string::npos) << launcher.err().substr(green);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("connection-green-a-minute.png")));
    auto const before = launcher.err().size();

    ASSERT_TRUE(control(desktop, "/__sandbox/market/refuse", R"({"seconds":25})", "refuse"));
    ASSERT_TRUE(control(desktop, "/__sandbox/market", R"({"action":"drop"})", "drop"));
    std::size_t red = std::string::npos;
    ASSERT_TRUE(wait_until(40s, [&] {
        red = position_of(launcher.err(), "connection light: Disconnected", before);
        return red != std::string::npos;
    })) << launcher.err().substr(before);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("connection-red.png")));
    EXPECT_TRUE(wait_until(60s, [&] {
        return position_of(launcher.err(), "connection light: Connected", red) != std::string::npos;
    })) << launcher.err().substr(before);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("connection-green.png")));

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
