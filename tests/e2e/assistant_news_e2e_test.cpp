// News and the assistant in the signed-in window: the News tab lists the sandbox's stories of a
// watchlist's symbols, and
// the assistant panel, opened with its shortcut, takes the terms and answers a prompt from the
// sandbox's stream with a table and a chart.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The largest count of the log's lines "{prefix}{count}{suffix}".
unsigned long largest_logged(std::string const& log, std::string const& prefix, std::string const& suffix)
{
    unsigned long largest = 0;
    std::regex const line(prefix + "([0-9]+)" + suffix);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        largest = std::max(largest, std::stoul((*it)[1].str()));
    return largest;
}

TEST_F(TerminalOnScreen, TheNewsTabListsStoriesAndTheAssistantAnswersWithATableAndAChart)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, terminal, launched.window, false));
    auto const frame = desktop.geometry(launched.window);
    ASSERT_TRUE(frame);
    auto const wait_for = [&](std::string const& label) {
        return wait_until(20s, [&] { return last_logged_position(terminal.err(), label).has_value(); });
    };
    auto const click_label = [&](std::string const& label) {
        auto const at = last_logged_position(terminal.err(), label);
        if (at)
            desktop.xdotool("mousemove " + std::to_string(frame->x + at->first) + " "
                + std::to_string(frame->y + at->second) + " click 1");
        return at.has_value();
    };

    // The news shows the first watchlist's symbols, chosen from its Sources menu.
    ASSERT_TRUE(wait_for("dock tab News")) << terminal.err();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(click_label("dock tab News"));
    ASSERT_TRUE(wait_for("news sources")) << terminal.err();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click_label("news sources"));
    ASSERT_TRUE(wait_for("news source watchlist 0")) << terminal.err();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click_label("news source watchlist 0"));
    ASSERT_TRUE(wait_until(30s, [&] { return largest_logged(terminal.err(), "news lists ", R"( story\(ies\))") > 0; }))
        << terminal.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("news.png")));

    desktop.xdotool("key ctrl+j");
    ASSERT_TRUE(wait_for("ai terms agree")) << terminal.err();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click_label("ai terms agree"));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click_label("ai terms accept"));
    ASSERT_TRUE(wait_for("ai composer")) << terminal.err();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(click_label("ai composer"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("type --delay 40 'Show a table and a chart of KVXA'");
    desktop.xdotool("key Return");
    ASSERT_TRUE(wait_until(30s, [&] {
        return largest_logged(terminal.err(), "ai chat answer shows ", R"( table\(s\) and [0-9]+ chart\(s\))") > 0
            && largest_logged(terminal.err(), R"(ai chat answer shows [0-9]+ table\(s\) and )", R"( chart\(s\))") > 0;
    })) << terminal.err();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("assistant.png")));
    EXPECT_TRUE(quit_launched(launched));
}

} // namespace
} // namespace kovex::e2e
