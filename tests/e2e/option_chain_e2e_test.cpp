// The option chain in the signed-in window: the default layout shows the chain in its dock tab;
// a sandbox underlying typed into its own search becomes its underlying, and the sandbox's
// expiries and the first expiry's strikes come in and show.
#include "child_process.h"
#include "demo_sign_in.h"
#include "logged_counts.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(TerminalOnScreen, TheOptionChainShowsTheExpiriesAndStrikesOfASandboxUnderlying)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(type_symbol_into_logged_field(desktop, terminal, "option chain search", "KVXA"));
    ASSERT_TRUE(wait_until(30s, [&] {
        return logged_some(launcher.err(), "option chain lists ", R"( expiry\(ies\) of KVXA)");
    })) << launcher.err();
    ASSERT_TRUE(wait_until(30s, [&] {
        return logged_some(launcher.err(), "option chain shows ", " strike\\(s\\) of KVXA ");
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
