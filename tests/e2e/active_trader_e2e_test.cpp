// The active trader in the signed-in window: the default layout shows the ladder in its dock
// tab; a symbol typed into its own search becomes its symbol, and once the sandbox's feed gives
// that symbol a last trade the ladder anchors on it.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(TerminalOnScreen, TheActiveTraderLadderAnchorsOnTheSandboxsLastTrade)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(type_symbol_into_logged_field(desktop, terminal, "active trader search", "KVXA"));
    ASSERT_TRUE(wait_until(30s, [&] {
        return launcher.err().find("active trader anchored KVXA at") != std::string::npos;
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("active-trader.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
