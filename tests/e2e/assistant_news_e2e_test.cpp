// News and the assistant in the signed-in window: the News tab lists the sandbox's stories of a
// watchlist's symbols, and
// the assistant panel, opened with its shortcut, takes the terms and answers a prompt from the
// sandbox's stream with a table and a chart; its starter chip and then each answer's first
// follow-up chip walk through every kind of chart the panel draws.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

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

// The signed-in main window, pointed at by the labels its probes log.
class SignedInWindow {
public:
    SignedInWindow(TerminalDesktop& desktop, ChildProcess& terminal, WindowGeometry frame)
        : m_desktop(desktop)
        , m_terminal(terminal)
        , m_frame(frame)
    {
    }

    // Whether the label is logged after `since` characters of the log, within 20 s.
    bool wait_for(std::string const& label, std::size_t since = 0) const
    {
        return wait_until(20s, [&] {
            auto const log = m_terminal.err();
            return last_logged_position(log.substr(std::min(since, log.size())), label).has_value();
        });
    }

    bool click_label(std::string const& label) const
    {
        auto const at = last_logged_position(m_terminal.err(), label);
        if (at)
            m_desktop.xdotool("mousemove " + std::to_string(m_frame.x + at->first) + " "
                + std::to_string(m_frame.y + at->second) + " click 1");
        return at.has_value();
    }

    // Opens the assistant with its shortcut and takes its terms; whether its composer showed.
    bool open_assistant() const
    {
        m_desktop.xdotool("key ctrl+j");
        if (!wait_for("ai terms agree"))
            return false;
        std::this_thread::sleep_for(500ms);
        click_label("ai terms agree");
        std::this_thread::sleep_for(500ms);
        click_label("ai terms accept");
        return wait_for("ai composer");
    }

private:
    TerminalDesktop& m_desktop;
    ChildProcess& m_terminal;
    WindowGeometry m_frame;
};

TEST_F(TerminalOnScreen, TheNewsTabListsStoriesAndTheAssistantAnswersWithATableAndAChart)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, terminal, launched.window, false));
    auto const frame = desktop.geometry(launched.window);
    ASSERT_TRUE(frame);
    SignedInWindow const window(desktop, terminal, *frame);
    auto const wait_for = [&](std::string const& label) { return window.wait_for(label); };
    auto const click_label = [&](std::string const& label) { return window.click_label(label); };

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

    ASSERT_TRUE(window.open_assistant()) << terminal.err();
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

// The kind each chart card was last drawn as, by its key ("ai chart {key} {kind} at x,y").
std::map<std::string, std::string> drawn_charts(std::string const& log)
{
    std::map<std::string, std::string> kinds;
    std::regex const line(R"(ai chart ([0-9]+) ([a-z]+) at )");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        kinds[(*it)[1].str()] = (*it)[2].str();
    return kinds;
}

std::size_t charts_drawn_as(std::string const& log, std::string const& kind)
{
    auto const kinds = drawn_charts(log);
    return static_cast<std::size_t>(
        std::count_if(kinds.begin(), kinds.end(), [&](auto const& entry) { return entry.second == kind; }));
}

// The text with the characters a regular expression gives a meaning escaped.
std::string literally(std::string const& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST_F(TerminalOnScreen, TheAssistantsChipsWalkThroughEveryKindOfChartWithATableEach)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, terminal, launched.window, false));
    auto const frame = desktop.geometry(launched.window);
    ASSERT_TRUE(frame);
    SignedInWindow const window(desktop, terminal, *frame);
    ASSERT_TRUE(window.open_assistant()) << terminal.err();

    // Each answer suggests the next prompt first.
    struct Step {
        std::string prompt;
        std::string kind;
    };
    std::vector<Step> const steps {
        { "Get AAPL quote", "snapshot" },
        { "Market movers today", "bar" },
        { "Analyze TSLA ownership", "pie" },
        { "What's the S&P 500 doing?", "candles" },
        { "Show unusual options activity", "surface" },
        { "Compare BRKT and TAPE", "series" },
        { "Show me a chart of KVXA", "line" },
        { "Top gainer this week", "line" },
    };
    std::map<std::string, std::size_t> expected;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto const& step = steps[i];
        auto const chip = (i == 0 ? "ai prompt " : "ai follow-up ") + literally(step.prompt);
        auto const since = i == 0 ? 0 : terminal.err().size();
        ASSERT_TRUE(window.wait_for(chip)) << chip << "\n" << terminal.err();
        std::this_thread::sleep_for(700ms);
        ASSERT_TRUE(window.click_label(chip));
        auto const wanted = ++expected[step.kind];
        ASSERT_TRUE(wait_until(20s, [&] { return charts_drawn_as(terminal.err(), step.kind) >= wanted; }))
            << step.prompt << " drew no " << step.kind << " chart\n"
            << terminal.err().substr(since);
        // Its follow-up chips come with its final event.
        if (i + 1 < steps.size()) {
            ASSERT_TRUE(window.wait_for("ai follow-up " + literally(steps[i + 1].prompt), since))
                << terminal.err().substr(since);
        }
        std::this_thread::sleep_for(1s);
        EXPECT_TRUE(desktop.screenshot(desktop.artefact("assistant-" + std::to_string(i) + "-" + step.kind + ".png")));
    }
    EXPECT_EQ(occurrences(terminal.err(), "ai chat answer shows 1 table(s) and 1 chart(s)"), steps.size())
        << "each answer holds one table and one chart";
    EXPECT_TRUE(quit_launched(launched));
}

} // namespace
} // namespace kovex::e2e
