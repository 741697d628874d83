// The default dock on the start symbol in the signed-in window: within five seconds of the
// sign-in the option chain lists the sandbox's expiries and strikes of SPY, the active trader's
// ladder anchors on its last trade, the time and sales shows its prints and the news its stories.
#include "child_process.h"
#include "demo_sign_in.h"
#include "logged_counts.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(TerminalOnScreen, TheDefaultDockIsLiveOnTheStartSymbolWithinFiveSecondsOfTheSignIn)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));

    // What each panel logs once it shows the start symbol's data.
    struct Panel {
        char const* name;
        char const* prefix;
        char const* suffix;
    };
    std::vector<Panel> const panels {
        { "the chain's expiries", "option chain lists ", R"( expiry\(ies\) of SPY)" },
        { "the chain's strikes", "option chain shows ", R"( strike\(s\) of SPY )" },
        { "the ladder on its last trade", "active trader anchored SPY at ", "" },
        { "the tape's prints", "time and sales shows ", R"( print\(s\) of SPY)" },
        { "the news", "news lists ", R"( story\(ies\))" },
    };
    auto const missing = [&] {
        std::string names;
        auto const log = launcher.err();
        for (auto const& panel : panels) {
            bool const shown = *panel.suffix == '\0' ? log.find(panel.prefix) != std::string::npos
                                                     : logged_some(log, panel.prefix, panel.suffix);
            if (!shown)
                names += std::string(names.empty() ? "" : ", ") + panel.name;
        }
        return names;
    };
    EXPECT_TRUE(wait_until(5s, [&] { return missing().empty(); }))
        << "not shown within 5 s of the sign-in: " << missing() << "\n"
        << launcher.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("start-symbol.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
