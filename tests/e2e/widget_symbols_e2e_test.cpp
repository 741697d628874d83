// A widget's symbol is kept with the layout: the tape set to another symbol is back on it after
// the terminal is quit and the launcher run again (with a new sandbox, so a new sign-in), and it
// follows the next symbol typed into it.
#include "child_process.h"
#include "demo_sign_in.h"
#include "logged_counts.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

std::string layout_text(TerminalDesktop const& desktop)
{
    auto const file
        = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal" / "layout.json";
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Signed in again: through the sign-in screen when the new sandbox asks for it, or by the
// stored session when it takes that.
::testing::AssertionResult signed_in_again(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    auto& launcher = *terminal.launcher;
    auto const said = [&](char const* line) { return launcher.err().find(line) != std::string::npos; };
    if (!wait_until(60s, [&] { return said("sign-in screen shown") || said("logged in"); }))
        return ::testing::AssertionFailure() << "neither signed in nor asked to: " << launcher.err();
    if (said("logged in"))
        return ::testing::AssertionSuccess();
    return sign_in_demo_user(desktop, launcher, terminal.window, false);
}

TEST_F(TerminalOnScreen, TheTapeIsBackOnItsSymbolAfterARestartAndFollowsTheNextOne)
{
    {
        LaunchedTerminal terminal;
        ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
        ASSERT_TRUE(sign_in_demo_user(desktop, *terminal.launcher, terminal.window, false));
        ASSERT_TRUE(wait_until(10s, [&] {
            return logged_some(terminal.launcher->err(), "time and sales shows ", R"( print\(s\) of SPY)");
        })) << terminal.launcher->err();
        ASSERT_TRUE(type_symbol_into_logged_field(desktop, terminal, "time and sales search", "KVXA"));
        EXPECT_TRUE(wait_until(10s, [&] {
            return logged_some(terminal.launcher->err(), "time and sales shows ", R"( print\(s\) of KVXA)");
        })) << terminal.launcher->err();
        EXPECT_TRUE(wait_until(5s, [&] {
            return layout_text(desktop).find(R"("TimeSales": "KVXA")") != std::string::npos;
        })) << layout_text(desktop);
        ASSERT_TRUE(quit_launched(terminal));
    }

    LaunchedTerminal again;
    ASSERT_TRUE(launch_with_sandbox(desktop, again));
    ASSERT_TRUE(signed_in_again(desktop, again));
    auto const log = [&] { return again.launcher->err(); };
    EXPECT_TRUE(wait_until(10s, [&] { return logged_some(log(), "time and sales shows ", R"( print\(s\) of KVXA)"); }))
        << "the tape is back on its symbol\n"
        << log();
    EXPECT_FALSE(logged_some(log(), "time and sales shows ", R"( print\(s\) of SPY)")) << "never on the start symbol";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("tape-after-restart.png")));

    ASSERT_TRUE(type_symbol_into_logged_field(desktop, again, "time and sales search", "SPY"));
    EXPECT_TRUE(wait_until(10s, [&] { return logged_some(log(), "time and sales shows ", R"( print\(s\) of SPY)"); }))
        << log();
    EXPECT_TRUE(wait_until(5s, [&] { return layout_text(desktop).find(R"("TimeSales": "SPY")") != std::string::npos; }))
        << layout_text(desktop);
    EXPECT_TRUE(quit_launched(again));
}

} // namespace
} // namespace kovex::e2e
